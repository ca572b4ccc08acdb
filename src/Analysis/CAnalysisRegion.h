#pragma once
// The shape of one region of the list-mode engine and its containment test.
//
// One measurement: an interval low <= v < high.  Two measurements: a polygon of n vertices (x, y)
// with its bounding box (border included) as a first test and the even-odd crossing rule inside
// it, so a self-crossing outline holds what an odd number of its loops cover.  Three measurements
// are accepted as a shape but hold no event.  The parameter indices name columns of the packet
// group "Transformed"; a shape without indices, with more than three or with a negative one is
// not valid and holds nothing.  The shape is not saved with the object: its owner gives it again.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QList>

#include <vector>

class CRegionDefinition;

class CAnalysisRegion : public CDumbObject
{
    ZV_CLASS(CAnalysisRegion)

public:
    CAnalysisRegion();

    // Copies the dynamic range, the indices and the points of the definition (see the header).
    void SetFromDefinition(const CRegionDefinition& definition);

    // The test for a row of "Transformed" values; count is the number of values, and an index at
    // or beyond it holds nothing.
    bool Contains(const float* values, int count) const;
    bool PolygonContains(double x, double y) const;

    bool IsValid() const { return m_valid; }
    const QList<int>& GetParameterIndices() const { return m_parameters; }
    double GetLow() const { return m_low; }
    double GetHigh() const { return m_high; }
    double GetBottom() const { return m_bottom; }
    double GetTop() const { return m_top; }
    double GetParameterDynamicRange() const { return m_dynamicRange; }
    int GetVertexCount() const { return int(m_x.size()); }

    QString GetSourceFileName() override;

private:
    double m_low = 0;
    double m_high = 0;
    double m_bottom = 0;
    double m_top = 1;
    double m_dynamicRange = 0;
    bool m_valid = false;
    QList<int> m_parameters;
    std::vector<double> m_x;
    std::vector<double> m_y;
};

#pragma once
// The geometry of a region drawn on a one- or two-parameter graph: its vertices in linear
// measurement values (one vertex per row, x in column 0 and y in column 1) and the indices of the
// measurements it is drawn on.  When a region goes from one measurement to two, or back, the
// geometry is converted: an interval becomes the rectangle over it from 0 to the top of the
// measurement range, and a polygon becomes the interval of its x extent.
//
// One-parameter layout: two rows, the low end (x, 0) and the high end (x, 0).

#include "SmartSystem/CDumbObject.h"
#include "mathematics/CMatrix.h"

#include <QtCore/QDataStream>
#include <QtCore/QList>

class CRegionDefinition : public CDumbObject
{
    ZV_CLASS(CRegionDefinition)
    Q_DECLARE_TR_FUNCTIONS(CRegionDefinition)

public:
    static constexpr qint32 kParameterDynamicRangeKey = zv::KeyIdOf("ParameterDynamicRange");

    CRegionDefinition();

    void SetVertices(const CMatrix<double>& vertices) { m_vertices = vertices; }
    const CMatrix<double>& GetVertices() const { return m_vertices; }
    // Replaces the list and converts the geometry when the count goes from 1 to 2 or back.
    void SetParameters(const QList<int>& parameters);
    const QList<int>& GetParameters() const { return m_parameters; }
    // Two integers kept and saved with the geometry; the owning region gives them their meaning.
    int GetFirstInteger() const { return m_firstInteger; }
    void SetFirstInteger(int value) { m_firstInteger = value; }
    int GetSecondInteger() const { return m_secondInteger; }
    void SetSecondInteger(int value) { m_secondInteger = value; }

    // The record in a binary archive stream: format (16-bit 0), rows and columns (32-bit), the
    // values row after row (doubles), the two integers, the parameter count and the parameters
    // (32-bit each).  Reading refuses, with the stream's status set to ReadCorruptData and the
    // object unchanged, shapes and counts that are negative or that the bytes left cannot hold.
    void WriteExtraRecord(QDataStream& stream) const;
    bool ReadExtraRecord(QDataStream& stream);

    void SerializeExtraData(CArchive& archive) override;
    QString GetSourceFileName() override;

private:
    CMatrix<double> m_vertices;
    int m_firstInteger = 0;
    int m_secondInteger = 0;
    QList<int> m_parameters;
};

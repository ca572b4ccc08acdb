#pragma once
// The events of the cell type on the model graph: a systematic sample of the stored rows, of
// which those of the graph's cell type that lie in a stage are drawn at (state value, chi value)
// in their stage's colour, stamped into one picture of the data area's pixels.  With the chi surface computed and enabled, and a probability of
// inclusion other than 1, only the events outside the bulk of the surface are drawn (those whose
// cell's cumulative share q satisfies inclusion >= 1 - q).  Off by default.  Everything happens
// while painting; the sample size bounds the cost, not the file size.  GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <QtGui/QImage>

class CZV_PlotModelGraphDots : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotModelGraphDots)

public:
    static constexpr qint32 kEnableDotsKey = zv::KeyIdOf("PlotModelGraphEnableDots");
    static constexpr qint32 kAutoDotSizeKey = zv::KeyIdOf("PlotModelGraphAutoDotSize");
    static constexpr qint32 kDotSizeKey = zv::KeyIdOf("PlotModelGraphDotSize");
    static constexpr qint32 kShowAllDotsKey = zv::KeyIdOf("PlotModelGraphShowAllDots");
    static constexpr qint32 kDesiredDotNumberKey = zv::KeyIdOf("PlotModelGraphDesiredDotNumber");
    static constexpr qint32 kProbabilityOfInclusionKey = zv::KeyIdOf("PlotModelGraphProbabilityOfInclusion");

    CZV_PlotModelGraphDots();
    CZV_PlotModelGraphDots(const QString& name, const QString& description);
    ~CZV_PlotModelGraphDots() override;

    // What the last paint did: the rows visited, the dots drawn and their diameter in drawing units.
    qint64 GetVisitedRows() const { return m_visited; }
    qint64 GetDrawnDots() const { return m_drawn; }
    int GetDrawnDiameter() const { return m_diameter; }
    // The picture the last paint stamped its dots into: the data area in pixels.
    const QImage& GetDotLayer() const { return m_layer; }

    // --- Layers ------------------------------------------------------------------------------------
    void Paint(QPainter* painter) override;

    // --- Object model -----------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitDotsProperties();

    CPointer m_model;
    qint64 m_visited = 0;
    qint64 m_drawn = 0;
    int m_diameter = 0;
    QImage m_layer;
};

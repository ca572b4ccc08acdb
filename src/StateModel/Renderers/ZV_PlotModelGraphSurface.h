#pragma once
// The chi surface of the model graph, its bottom layer: the graph's difference grid (chi bins by
// state bins) as a heat map over the whole data area.  Cells above the sensitivity threshold blend
// from the base colour towards the surface colour by how much of the grid's total lies in cells
// of their level or above; the others show the base colour.  The finish pass finds the largest
// cell, reports it x 100 as PlotModelMaxPValue and builds the cumulative table of the levels,
// which the model-graph dots ask through GetCumulativeProbability.  PlotSmoothChiSD is read by
// the graph, which smooths its grid with it.  The arithmetic is in ZV_PlotModelGraphKernels.h.
// GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"
#include "StateModel/Renderers/ZV_PlotModelGraphKernels.h"

#include <QtGui/QImage>

class CZV_PlotModelGraphSource;

class CZV_PlotModelGraphSurface : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotModelGraphSurface)

public:
    static constexpr qint32 kEnableSurfaceKey = zv::KeyIdOf("PlotModelEnableSurface");
    static constexpr qint32 kSurfaceProbColorKey = zv::KeyIdOf("PlotModelSurfaceProbColor");
    static constexpr qint32 kBaseProbColorKey = zv::KeyIdOf("PlotModelBaseProbColor");
    static constexpr qint32 kThresholdKey = zv::KeyIdOf("PlotModelThreshold");
    static constexpr qint32 kSensitivityKey = zv::KeyIdOf("PlotModelSensitivity");
    static constexpr qint32 kSmoothChiSDKey = zv::KeyIdOf("PlotSmoothChiSD");
    static constexpr qint32 kMaxPValueKey = zv::KeyIdOf("PlotModelMaxPValue");

    CZV_PlotModelGraphSurface();
    CZV_PlotModelGraphSurface(const QString& name, const QString& description);
    ~CZV_PlotModelGraphSurface() override;

    bool IsComputed() const { return m_computed; }
    double GetMaxDifference() const { return m_levels.dmax; }
    const zv::modelgraph::LevelTable& GetCumulativeTable() const { return m_levels.cumulative; }
    // The surface picture of the last paint: 101 x 100, chi bin 0 at the bottom.
    const QImage& GetSurfaceImage() const { return m_image; }
    // The cumulative table's entry at the level of the grid cell under (state index, chi); 0
    // before the surface was computed.
    double GetCumulativeProbability(qint32 stateIndex, double chiSquare) const;

    // --- Plot passes and layers -------------------------------------------------------------------
    void FinishData() override;
    void Paint(QPainter* painter) override;

    // --- Object model -----------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitSurfaceProperties();
    CZV_PlotModelGraphSource* GetSource() const;

    CPointer m_model;
    zv::modelgraph::SurfaceLevels m_levels;
    QImage m_image;
    bool m_computed = false;
};

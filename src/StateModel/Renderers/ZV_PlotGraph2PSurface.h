#pragma once
// The probability surface of a two-parameter graph, its bottom layer: for every pair of intensity
// bins of the graph's X and Y measurements, the probability the cell type's model gives an event
// there, summed over the states, each cell in the mean colour of the stages that contribute to it
// and shaded towards the mixing colour the deeper it lies in the distribution
// (ZV_PlotGraph2PSurfaceKernel.h holds the arithmetic).  No pass over the events: the finish pass
// reads the profiles' smoothed state distributions.  Painting resamples the grid to the canvas's
// pixels and cuts it to the visible range; a canvas of fewer than two pixels either way draws
// nothing.  The event dots ask it how far out a point lies.  GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"
#include "StateModel/Renderers/ZV_PlotGraph2PSurfaceKernel.h"

#include <QtGui/QImage>

class CZV_CellTypeMap;

class CZV_PlotGraph2PSurface : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotGraph2PSurface)

public:
    static constexpr qint32 kEnableSurfaceKey = zv::KeyIdOf("PlotEnableSurface");
    static constexpr qint32 kSurfaceProbColorKey = zv::KeyIdOf("PlotSurfaceProbColor");

    CZV_PlotGraph2PSurface();
    CZV_PlotGraph2PSurface(const QString& name, const QString& description);
    ~CZV_PlotGraph2PSurface() override;

    bool IsComputed() const { return m_computed; }
    const zv::surface2p::Grid& GetGrid() const { return m_grid; }
    qint32 GetXOffset() const { return m_xOffset; }
    qint32 GetYOffset() const { return m_yOffset; }
    // The grid as painted by the last paint (X bins x Y bins, low Y at the bottom).
    const QImage& GetSurfaceImage() const { return m_image; }
    // The cumulative probability of the point (transformed X and Y values): the bin of each value
    // is offset + the value truncated, read as the first or last bin beyond the grid.
    double GetCumulativeProbability(double x, double y) const;

    // --- Plot passes and layers -------------------------------------------------------------------
    void FinishData() override;
    void Paint(QPainter* painter) override;
    void EnterOptimizationMode() override;
    void LeaveOptimizationMode() override;

    // --- Object model -----------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitSurfaceProperties();
    // Whether the cell type, its table, two profiles and the graph are there to compute from.
    bool HasSources() const;

    CPointer m_model;
    zv::surface2p::Grid m_grid;
    QImage m_image;
    qint32 m_xOffset = 0;
    qint32 m_yOffset = 0;
    qint32 m_states = 0;
    bool m_computed = false;
    bool m_savedEnable = false;
};

#pragma once
// The options of one measurement of a Halvex graph: whether the measurement takes part in the
// analysis, how its abnormal values are classed, its colour and whether it filters the events.
// The Halvex graph keeps one per expression profile of its cell type among the children of its
// option set, named by the profile's Name, and reads them whenever it builds its included
// measurements.  Draws nothing.
//
// A colour edited by the user in a property table (notify 5) is written back to the profile's
// ParameterColor; a set from a script is not.  A change of the include switch, the mode or the
// filter recomputes the graph; every change but a loaded one (notify 4) repaints it.  GUI thread
// only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

class CZV_PlotParamHalvexGraph : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotParamHalvexGraph)

public:
    static constexpr qint32 kPlotHalvexEnableKey = zv::KeyIdOf("PlotHalvexEnable");
    static constexpr qint32 kPlotHalvexModeKey = zv::KeyIdOf("PlotHalvexMode");
    static constexpr qint32 kPlotHalvexParameterColorKey = zv::KeyIdOf("PlotHalvexParameterColor");
    static constexpr qint32 kPlotHalvexParameterFilterKey = zv::KeyIdOf("PlotHalvexParameterFilter");
    // PlotHalvexMode "Default": the option set's HalvexMode applies.
    static constexpr qint32 kDefaultMode = 3;

    CZV_PlotParamHalvexGraph();
    CZV_PlotParamHalvexGraph(const QString& name, const QString& description);
    ~CZV_PlotParamHalvexGraph() override;

    void Paint(QPainter* painter) override;
    void PaintOverlay(QPainter* painter) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 1; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    QString GetDescription() override;

private:
    void Init();
    void RecomputeGraph();
};

#pragma once
// A plot: one layer drawn inside the data area of a graph, and the contract between the graph
// framework and a renderer.
//
// A graph's plots are the children, in drawing order, of its plot container (CAllPlots), which is
// the child "AllPlots" of the graph's plots canvas (CPlotsWidget).  A refresh runs three data
// passes over every plot, each pass over all plots before the next begins: PrepareData (link
// model objects, size and clear buffers), AccumulateEvents (count the linked list-mode data; no
// events are handed over) and FinishData (smoothing, densities, levels; afterwards the plot's
// transforms carry what its data need).  Painting has four layers: Paint and PaintOverlay are
// drawn once into the canvas's cached image, PaintDynamic and PaintDynamicOverlay on every screen
// paint over it; an animated plot (AnimatePlot) has its Paint and PaintOverlay run on every screen
// paint instead, and its dynamic layers are never called.  Every painter a plot receives is in
// thousandths of an inch, origin at the top-left of the data area, antialiased; the plot sets its
// own pen, brush and font.
//
// The plot owns an X and a Y display transform; the container copies the canvas's into them after
// every prepare pass, so a plot maps a data value into drawing coordinates through its
// transform's second scale range.  Links to the canvas, the graph and the canvas's population list
// are found by requests up the object tree and are not owned.  CPlot itself computes and draws
// nothing.  GUI thread only.

#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QObject>

class CAllPlotPopulationInfo;
class CPlotsWidget;
class QPainter;

class CPlot : public QObject, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CPlot)

public:
    static constexpr qint32 kAnimatePlotKey = zv::KeyIdOf("AnimatePlot");
    static constexpr qint32 kPlotActiveKey = zv::KeyIdOf("PlotActive");

    CPlot();
    CPlot(const QString& name, const QString& description);
    ~CPlot() override;

    // The X transform (x true) or the Y transform; never null here.
    virtual CSmartTransform* GetAxisTransform(bool x);
    // The X (x true) or Y transform takes every setting of the source and rebuilds its computed
    // transformation; a null source changes nothing.
    virtual void CopyAxisTransform(bool x, CSmartTransform* source);

    virtual void Paint(QPainter* painter);
    virtual void PaintOverlay(QPainter* painter);
    virtual void PaintDynamic(QPainter* painter);
    virtual void PaintDynamicOverlay(QPainter* painter);

    virtual void PrepareData();
    virtual void AccumulateEvents();
    virtual void FinishData();

    // The graph's light display while a model is being fitted: a renderer saves what it changes on
    // entry and restores it on leaving.
    virtual void EnterOptimizationMode();
    virtual void LeaveOptimizationMode();

    bool IsAnimated() const { return GetBoolProperty(kAnimatePlotKey); }
    bool IsPlotActive() const { return GetBoolProperty(kPlotActiveKey); }

    // The links found by CreateAllCommunications; null until found or when their object is gone.
    CPlotsWidget* GetPlotsWidget() const;
    // The graph widget that answered "Graph Widget".
    CSmartObject* GetGraphWidget() const;
    CAllPlotPopulationInfo* GetPopulationInfo() const;

    // --- Object model -----------------------------------------------------------------------------
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitPlotProperties();

    CPlotsWidget* m_canvas = nullptr;
    CSmartObject* m_graph = nullptr;
    CAllPlotPopulationInfo* m_populations = nullptr;
    CSmartTransform m_xTransform;
    CSmartTransform m_yTransform;
    // The last copy into each axis's transform: the source and the value stamps of both after it,
    // so that a copy of an unchanged source onto an unchanged transform is known to change nothing.
    struct AxisCopy
    {
        const CDumbObject* source = nullptr;
        quint64 sourceStamp = 0;
        quint64 targetStamp = 0;
    };
    AxisCopy m_xCopy;
    AxisCopy m_yCopy;
};

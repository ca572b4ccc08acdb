#pragma once
// An analysed cell type's page with its cell-type frame: the frame's graph list makes one
// expression-profile graph per profile (FL1, FL2, FL3) and the frame one state-frequency graph,
// all as the application makes them, on a canvas that is the cell type's child.  The frame is
// shown offscreen; the graphs have had their first refresh.

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CanvasObjects/ZV_DragCellType.h"
#include "StateModel/CanvasObjects/ZV_AllCTParameterGraphs.h"
#include "StateModel/Graphs/ZV_CTParameterGraph.h"
#include "StateModel/Graphs/ZV_CTStateFrequencyGraph.h"
#include "StateModel/ModelGraphFixture.h"

#include <QtCore/QCoreApplication>

namespace framegraphtest {

// A layer that only counts the data passes its graph runs.
class CPassCounter : public CPlot
{
public:
    CPassCounter() : CPlot(QStringLiteral("Counter"), QString()) {}
    void PrepareData() override { ++prepares; }
    void AccumulateEvents() override { ++events; }
    void FinishData() override { ++finishes; }
    void Reset() { prepares = events = finishes = 0; }
    int prepares = 0;
    int events = 0;
    int finishes = 0;
};

struct FrameGraphs
{
    modelgraphtest::ModelGraphFixture f;
    CCanvasWidget* canvas = nullptr;
    CZV_DragCellType* frame = nullptr;

    explicit FrameGraphs(qint32 events = 600) : f(events)
    {
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        f.cellType->AddChild(canvas);
        canvas->resize(900, 1200);
        canvas->show();
        AddFrame();
    }

    // The cell type's frame deleted and a new one made in its place: graphs made anew over the
    // same model.
    void RemakeFrame()
    {
        canvas->DeleteDragWidget(frame);
        QCoreApplication::processEvents();
        AddFrame();
    }
    void AddFrame()
    {
        frame = new CZV_DragCellType(nullptr, QStringLiteral("CellTypeFrame"));
        frame->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(10, 10, 700, 1100)));
        canvas->AddDragWidget(frame, false);
        QCoreApplication::processEvents();
    }

    QList<CZV_CTParameterGraph*> ProfileGraphs() const
    {
        QList<CZV_CTParameterGraph*> graphs;
        if (CZV_AllCTParameterGraphs* list = frame->GetParameterGraphs())
            for (qint32 i = 0; i < list->GetChildCount(); ++i)
                graphs << dynamic_cast<CZV_CTParameterGraph*>(list->GetChildAt(i));
        return graphs;
    }
    CZV_CTParameterGraph* Graph(qint32 i) const { return ProfileGraphs().value(i); }
    CZV_CTStateFrequencyGraph* FrequencyGraph() const
    {
        for (qint32 i = 0; i < frame->GetChildCount(); ++i)
            if (auto* graph = dynamic_cast<CZV_CTStateFrequencyGraph*>(frame->GetChildAt(i)))
                return graph;
        return nullptr;
    }
    // A counting layer added to the graph's plots.
    static CPassCounter* AddCounter(CGraphWidget* graph)
    {
        auto* counter = new CPassCounter;
        CGraphWidget::AddPlot(graph->GetPlotsWidget(), QStringLiteral("Counter"), counter);
        return counter;
    }
};

}  // namespace framegraphtest

#pragma once
// An analysed two-parameter graph whose plots the tests of its renderers pass over and paint: the
// graph is hosted in a frame of the model-graph fixture (cell type "Blasts", FL1 rising, FL2
// constant, FL3 falling) and shown offscreen; FL1 is on X and FL2 on Y until a test changes them.

#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/Graphs/ZV_Graph2P.h"
#include "StateModel/ModelGraphFixture.h"
#include "support/RecordingPaintDevice.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace graph2ptest {

// A graph over a new cell type "Single" of the one measurement FL1, in a frame of its own.
inline CZV_Graph2P* HostSingleProfileGraph(modelgraphtest::ModelGraphFixture& f)
{
    CZV_CellType* single = f.model.AddCellType(QStringLiteral("Single"), 0);
    if (!single)
        return nullptr;
    analysistest::AnalysisFixture::AddProfile(single, QStringLiteral("FL1"), 2, {{20, 0, 3}, {80, 100, 3}});
    modelgraphtest::CModelGraphFrame* frame = f.AddFrame();
    frame->cellType = single;
    auto* graph = new CZV_Graph2P(nullptr, QStringLiteral("Graph2P"), QString());
    graph->setParent(frame);
    frame->AddChild(graph);
    return graph;
}

struct Graph2PView
{
    modelgraphtest::ModelGraphFixture f;
    CZV_Graph2P* graph = nullptr;
    CPlotsWidget* canvas = nullptr;

    explicit Graph2PView(qint32 events = 2000, QSize size = QSize(600, 400)) : f(events)
    {
        graph = f.Host(new CZV_Graph2P(nullptr, QStringLiteral("Graph2P"), QString()), size);
        canvas = graph->GetPlotsWidget();
        Refresh();
    }

    void Refresh()
    {
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
        canvas->UpdateDataAreaTransforms();
    }

    template <class Plot>
    Plot* PlotNamed(const QString& name) const
    {
        return dynamic_cast<Plot*>(CGraphWidget::FindPlotByName(canvas, name));
    }

    // What one layer of the plot draws, in drawing units.
    template <class Layer>
    CPaintRecord Record(Layer layer)
    {
        CRecordingPaintDevice device(canvas->size());
        QPainter painter(&device);
        layer(&painter);
        painter.end();
        return device.engine.record;
    }

    // The layer painted into an image of the canvas's size through the canvas's painter set-up.
    template <class Layer>
    QImage Image(Layer layer, QColor background = Qt::black)
    {
        QImage image(canvas->size(), QImage::Format_ARGB32);
        image.fill(background);
        QPainter painter(&image);
        canvas->PreparePainter(&painter);
        layer(&painter);
        painter.end();
        return image;
    }

    // Transformed values to drawing units and to pixels.
    QPointF Drawing(double x, double y) const
    {
        CTransformation* tx = canvas->GetXTransform().AcquireTransformation();
        CTransformation* ty = canvas->GetYTransform().AcquireTransformation();
        const QPointF p(tx->TransformedToScale2(x), ty->TransformedToScale2(y));
        canvas->GetXTransform().ReleaseTransformation();
        canvas->GetYTransform().ReleaseTransformation();
        return p;
    }
    QPoint Pixel(double x, double y) const
    {
        CTransformation* tx = canvas->GetXTransform().AcquireTransformation();
        CTransformation* ty = canvas->GetYTransform().AcquireTransformation();
        const QPoint p(int(std::lround(tx->TransformedToScale(x))), int(std::lround(ty->TransformedToScale(y))));
        canvas->GetXTransform().ReleaseTransformation();
        canvas->GetYTransform().ReleaseTransformation();
        return p;
    }
};

}  // namespace graph2ptest

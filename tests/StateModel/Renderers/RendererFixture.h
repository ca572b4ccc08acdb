#pragma once
// An analysed expression-profile graph whose plots the renderer tests paint onto a recording
// device or into an image: the graph is hosted in a frame of the model-graph fixture and shown
// offscreen at 600 x 400; painters are in drawing units (thousandths of an inch) as the plots
// canvas gives them.

#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/Graphs/ZV_ParameterGraph.h"
#include "StateModel/ModelGraphFixture.h"
#include "support/RecordingPaintDevice.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace renderertest {

struct ProfileGraph
{
    modelgraphtest::ModelGraphFixture f;
    CZV_ParameterGraph* graph = nullptr;
    CPlotsWidget* canvas = nullptr;

    explicit ProfileGraph(qint32 events = 2000, QSize size = QSize(600, 400)) : f(events)
    {
        graph = f.Host(new CZV_ParameterGraph(nullptr, QStringLiteral("ParamGraph"), QString()), size);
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
        CRecordingPaintDevice device(QSize(600, 400));
        QPainter painter(&device);
        layer(&painter);
        painter.end();
        return device.engine.record;
    }

    // The layer painted into an image of the canvas's size, through the canvas's own painter set-up.
    template <class Layer>
    QImage Image(Layer layer)
    {
        QImage image(canvas->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        canvas->PreparePainter(&painter);
        layer(&painter);
        painter.end();
        return image;
    }

    double X(double state) const
    {
        return canvas->GetXTransform().AcquireTransformation()->LinearToScale2(state) + Release(true);
    }
    double Y(double value) const
    {
        return canvas->GetYTransform().AcquireTransformation()->TransformedToScale2(value) + Release(false);
    }

private:
    double Release(bool x) const
    {
        (x ? canvas->GetXTransform() : canvas->GetYTransform()).ReleaseTransformation();
        return 0;
    }
};

}  // namespace renderertest

// The one-parameter graph at work, in interleaved rounds (BenchRounds.h):
//
// - Graph1PRefresh/100 and /1000: a full refresh of the one-parameter graph of an analysed cell
//   type over 1 000 000 events, with "Unclassified" and the cell type's total stage active, at 100
//   and 1000 bins (prepare, accumulate, finish, the cached canvas image rebuilt by a paint of the
//   graph's data area), beside a plain loop that bins the same column with the same cell-type and
//   stage tests into the same counts and draws the same two polygons (the same vertices in
//   pixels, fill, pen and antialiasing) into an image of the same size.  Aim: 10 ms and within
//   2 x of the loop.  refresh_ms (the passes alone), paint_ms (paints after a refresh: one
//   rebuilds the cached image, two show it) and repaint_ms (a paint whose cached image is stale)
//   are printed apart.  The graph's count reads the rows on the machine's threads (the counts are
//   the same at any number), the loop on one: the aim is the graph's 10 ms.  The peers (numpy.histogram with matplotlib's stairs, pyqtgraph) are timed
//   by reference_graph1p.py on the same events.

#include "BenchApplication.h"
#include "BenchRounds.h"
#include "Graph1PModel.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Graphs/ZV_Graph1P.h"
#include "StateModel/Graphs/ZV_Graph1PAllPlots.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ZV_PlotGraph1PHistogram.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kEvents = 1000000;
// An analysed model of one cell type over one measurement and its one-parameter graph.
struct Graph1PSetUp
{
    explicit Graph1PSetUp(int bins)
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        app.AddChild(document);
        document->SetClassificationWorkers(1);
        column = zvgraph1p::FillPacket(document->GetCurrentPacket(),
                                       app.database->FindOrCreateParameter(QStringLiteral("FL1"), QStringLiteral("FL1")),
                                       kEvents);
        cellType = zvgraph1p::AddCellType(document, QStringLiteral("FL1"), {});
        analysed = document->Analyze() == 0;

        page = new zvgraph1p::CGraphPage;
        page->document = document;
        app.AddChild(page);
        page->resize(760, 560);
        auto* frame = new zvgraph1p::CGraphFrame;
        frame->cellType = cellType;
        page->AddDragWidget(frame, false);
        graph = new CZV_Graph1P(frame, QStringLiteral("Graph1P"), QString());
        frame->AddChild(graph);
        frame->resize(720, 520);
        graph->resize(700, 480);
        page->show();
        graph->show();
        QCoreApplication::processEvents();
        graph->GetOptionSet()->SetIntProperty(CZV_Graph1PAllPlots::kResolutionKey, bins, CPropertyManager::kSilent);
        graph->RescaleAxes();
        CPlotsWidget* canvas = graph->GetPlotsWidget();
        image = QImage(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        CRCGroup* transformed = document->GetCurrentPacket()->GetTransformed();
        typeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
        zoneColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone IDs"));
    }
    ~Graph1PSetUp() { app.RemoveChildren(false); }

    void Refresh()
    {
        graph->RescaleAxes();
        CPlotsWidget* canvas = graph->GetPlotsWidget();
        canvas->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }

    zvbench::CBenchApplication app;
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    zvgraph1p::CGraphPage* page = nullptr;
    CZV_Graph1P* graph = nullptr;
    QImage image;
    qint32 column = 0;
    qint32 typeColumn = -1;
    qint32 zoneColumn = -1;
    bool analysed = false;
};

// The plain loop: two histograms of one column with the cell-type test, then each filled and
// outlined as one polygon from its counts, in pixels, as the graph draws it: the vertices where
// the graph puts them (its drawing units, thousandths of an inch, times the screen's dots per
// inch), antialiased unless the outline has more vertices than pixel columns, the graph's pen
// (one drawing unit wide) and a 40 % transparent fill.
struct PlainHistograms
{
    PlainHistograms(int bins, QSize size, double xDotsPerInch, double yDotsPerInch)
        : unclassified(bins), total(bins), image(size, QImage::Format_ARGB32_Premultiplied),
          xPixels(xDotsPerInch / 1000.0), yPixels(yDotsPerInch / 1000.0)
    {
        polygon.reserve(bins + 2);
    }
    void Run(const float* rows, qsizetype strideFloats, qint32 count, qint32 column, qint32 typeColumn,
             float cellTypeId, const CTransformation& x, const CTransformation& y)
    {
        std::fill(unclassified.begin(), unclassified.end(), 0.0);
        std::fill(total.begin(), total.end(), 0.0);
        const int bins = int(total.size());
        const double low = x.transformedLow, factor = x.scaleFactor, lowScale = x.lowScale;
        for (qint32 r = 0; r < count; ++r) {
            const float* row = rows + qsizetype(r) * strideFloats;
            const double position = (double(row[column]) - low) * factor + lowScale;
            if (!(position >= 0.0) || !(position < double(bins)))
                continue;
            const int bin = int(position);
            const float type = row[typeColumn];
            if (type == 0.0f)
                unclassified[bin] += 1.0;
            else if (type == cellTypeId)
                total[bin] += 1.0;
        }
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, std::min(xPixels, yPixels)));
        painter.setBrush(QColor(40, 90, 200, 153));
        const double y0 = y.LinearToScale2(0.0) * yPixels;
        for (const std::vector<double>* counts : {&unclassified, &total}) {
            polygon.clear();
            for (int i = 0; i < bins; ++i) {
                const double px = x.ScaleToScale2(i) * xPixels;
                if (i == 0)
                    polygon << QPointF(px, y0);
                polygon << QPointF(px, std::max(y.LinearToScale2((*counts)[i]), y.highScale2) * yPixels);
                if (i == bins - 1)
                    polygon << QPointF(px, y0);
            }
            const bool dense = double(polygon.size()) > std::fabs(polygon.last().x() - polygon.first().x()) + 1.0;
            painter.setRenderHint(QPainter::Antialiasing, !dense);
            painter.drawPolygon(polygon, Qt::OddEvenFill);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    std::vector<double> unclassified;
    std::vector<double> total;
    QImage image;
    QPolygonF polygon;
    double xPixels;
    double yPixels;
};

void BM_Graph1PRefresh(benchmark::State& state)
{
    const int bins = int(state.range(0));
    Graph1PSetUp setUp(bins);
    if (!setUp.analysed || setUp.typeColumn < 0) {
        state.SkipWithError("the model was not analysed");
        return;
    }
    CZV_Graph1PAllPlots* options = setUp.graph->GetOptionSet();
    auto* unclassified = dynamic_cast<CZV_PlotGraph1PHistogram*>(options->FindUnclassifiedPlot());
    auto* total = dynamic_cast<CZV_PlotGraph1PHistogram*>(options->GetPlotAt(1));
    if (!unclassified || !total || !total->IsPlotActive()) {
        state.SkipWithError("the plot set is not Unclassified and the total stage");
        return;
    }
    CSmartListMode* packet = setUp.document->GetCurrentPacket();
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
    const float* rows = reinterpret_cast<const float*>(span.row0);
    const qsizetype strideFloats = span.stride / qsizetype(sizeof(float));
    CSmartTransform* recordX = total->Record().GetAxisTransform(0);
    CPlotsWidget* canvas = setUp.graph->GetPlotsWidget();
    // The identifier the classification writes: the cell type's position in the model plus one.
    const float id = float(setUp.document->GetAllCellTypes()->IndexOfChild(setUp.cellType) + 1);
    PlainHistograms plain(bins, canvas->size(), canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey),
                          canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey));
    auto ours = [&] { setUp.Refresh(); };
    auto reference = [&] {
        const CTransformation* x = recordX->AcquireTransformation();
        const CTransformation* y = canvas->GetYTransform().AcquireTransformation();
        plain.Run(rows, strideFloats, kEvents, setUp.column, setUp.typeColumn, id, *x, *y);
        canvas->GetYTransform().ReleaseTransformation();
        recordX->ReleaseTransformation();
    };
    ours();
    reference();
    for (int i = 0; i < bins; ++i) {
        if (unclassified->Record().GetValues()[i] != plain.unclassified[size_t(i)] ||
            total->Record().GetValues()[i] != plain.total[size_t(i)]) {
            state.SkipWithError("the histograms' counts differ from the plain loop's");
            return;
        }
    }
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["aim_ms"] = 10;
    // The parts of ours, for the record: the refresh alone and the paint alone.
    auto refreshOnly = [&] { setUp.graph->RescaleAxes(); };
    auto paintOnly = [&] {
        canvas->render(&setUp.image);
        benchmark::DoNotOptimize(setUp.image.constBits());
    };
    // A paint of the same content whose cached image is stale (what a refresh leaves behind).
    auto repaintOnly = [&] {
        canvas->SetCacheStale();
        canvas->render(&setUp.image);
        benchmark::DoNotOptimize(setUp.image.constBits());
    };
    std::vector<double> refresh;
    std::vector<double> paint;
    std::vector<double> repaint;
    for (int i = 0; i < rounds.Count(); ++i) {
        refresh.push_back(zvbench::TimeCalls(refreshOnly, 3));
        paint.push_back(zvbench::TimeCalls(paintOnly, 3));
        repaint.push_back(zvbench::TimeCalls(repaintOnly, 3));
    }
    state.counters["refresh_ms"] = zvbench::Median(refresh) * 1e3;
    state.counters["paint_ms"] = zvbench::Median(paint) * 1e3;
    state.counters["repaint_ms"] = zvbench::Median(repaint) * 1e3;
    {
        const qint64 before = canvas->GetCacheRebuildCount();
        paintOnly();
        paintOnly();
        state.counters["rebuilds_per_paint"] = double(canvas->GetCacheRebuildCount() - before) / 2.0;
    }

    // The events for the peers' script: the column and the cell-type identifiers.
    const QString path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/graph1p_events.bin");
    QFile file(path);
    if (!QFile::exists(path) && file.open(QIODevice::WriteOnly)) {
        for (qint32 r = 0; r < kEvents; ++r) {
            const float* row = rows + qsizetype(r) * strideFloats;
            const float pair[2] = {row[setUp.column], row[setUp.typeColumn]};
            file.write(reinterpret_cast<const char*>(pair), sizeof pair);
        }
    }
}

}  // namespace

BENCHMARK(BM_Graph1PRefresh)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

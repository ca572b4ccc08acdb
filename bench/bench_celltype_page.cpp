// Repainting a cell-type page with nothing changed: the cell-type frame of a cell type with 20
// expression profiles and the design box of that cell type (20 panels) on the canvas, the whole
// canvas rendered into an image, in interleaved rounds (BenchRounds.h) beside the limit: the
// canvas's picture as it was cached once, drawn onto an image of the same size.  Both times per
// repaint, the median ratio ours / limit; the target is 16 ms, the aim 2.  A re-layout after the
// model's graphs-changed notice with unchanged graphs is counted: it makes and deletes no panel
// ("panels_made", "panels_deleted").  The canvas alone is timed the same way for comparison.
//
// What is timed is a real repaint: every widget of the page gets its paint event, as when the
// page is updated as a whole (a zoom, a resize, a dialog's change of the page's looks).  The
// graphs draw the pictures of their backgrounds and axes they keep between repaints, as they do
// in the running program, where those pictures are kept the same way until a graph's data, size
// or look changes; a repaint after such a change draws that graph's picture once more.
// "graph_pictures" counts the pictures drawn over all timed repaints: none, the page being
// unchanged.
//
// The limit is not one a repaint can come within 2 of: it is the cost of putting back pixels
// already painted (what the window system's copy of the window does), one copy of the canvas's
// pixels.  A repaint through the widgets writes the canvas's background, the frame's and the
// design box's own pictures (together nine tenths of the canvas), and in each of the 21 graphs
// its picture, its plots' cached image and the live layers drawn over it (the profiles' SD bars,
// the markers), plus the panels' labels and buttons: between two and three times the canvas's
// pixels, across some 300 visible widgets each clipped and set up on its own.  Measured with the graphs'
// pictures: ours 2.4 - 3.7 ms, the limit 0.13 - 0.17 ms, ratio 15 - 21 (load 10 - 13 on 15
// cores); before them 4.1 ms, ratio 33 (load 3).  The target of 16 ms holds with room to spare;
// the ratio stays reported to catch a repaint that grows.

#include "BenchApplication.h"
#include "BenchRounds.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "StateModel/CanvasObjects/ZV_DragCellType.h"
#include "StateModel/CanvasObjects/ZV_DragModelDesign.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

constexpr int kProfiles = 20;

void BM_CellTypePageRepaint(benchmark::State& state, bool withObjects)
{
    zvbench::CBenchApplication application;
    auto* document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
    application.AddChild(document);
    CZV_CellType* cellType = document->AddNewCellType(QStringLiteral("Blasts"));
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    for (int c = 0; c < kProfiles; ++c) {
        const QString name = QStringLiteral("CD%1").arg(c + 1);
        auto* profile = new CZV_CellTypeParameter(name, name);
        cellType->GetAllCellTypeParameters()->AddChild(profile);
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 4 + c % 3, CPropertyManager::kSilent);
        profile->SetIntProperty(CZV_CellTypeParameter::kInverseProfileKey, c % 6, CPropertyManager::kSilent);
        for (int p = 0; p < 4; ++p)
            profile->GetAllDefinitionPoints()->AddChild(new CZV_ParameterDefinitionPoint(
                QStringLiteral("P%1").arg(p), 20 + 15 * ((p + c) % 4), 33.3 * p, 4));
    }
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    cellType->AddChild(canvas);
    canvas->SetBoolProperty(CCanvasWidget::kCanvasResizeContentsKey, false, CPropertyManager::kSilent);
    canvas->resize(1200, 900);
    canvas->show();
    CZV_DragCellType* frame = nullptr;
    if (withObjects) {
        frame = new CZV_DragCellType(nullptr, QStringLiteral("CellTypeFrame"));
        frame->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(10, 10, 500, 860)));
        canvas->AddDragWidget(frame, false);
        auto* box = new CZV_DragModelDesign(nullptr, QStringLiteral("Cell Type Design"));
        box->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(530, 10, 640, 860)));
        canvas->AddDragWidget(box, false);
    }
    QCoreApplication::processEvents();

    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    auto ours = [&] {
        canvas->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    };
    QImage cached(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    canvas->render(&cached);
    QImage plain(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    auto reference = [&] {
        QPainter p(&plain);
        p.drawImage(0, 0, cached);
        p.end();
        benchmark::DoNotOptimize(plain.constBits());
    };
    const auto picturesDrawn = [&] {
        qint64 drawn = 0;
        for (const CGraphWidget* graph : canvas->findChildren<CGraphWidget*>())
            drawn += graph->GetPaintCacheBuilds();
        return drawn;
    };
    const qint64 picturesBefore = picturesDrawn();
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["graph_pictures"] = double(picturesDrawn() - picturesBefore);

    if (frame) {
        const int made = frame->PanelsMade();
        const int deleted = frame->PanelsDeleted();
        document->Notify(CZV_CellTypeMap::MODEL_NOTIFICATION, CZV_CellTypeMap::kRefreshGraphs, nullptr);
        state.counters["panels_made"] = frame->PanelsMade() - made;
        state.counters["panels_deleted"] = frame->PanelsDeleted() - deleted;
    }
    application.RemoveChildren(false);
}

}  // namespace

BENCHMARK_CAPTURE(BM_CellTypePageRepaint, FrameAndDesignBox, true)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
// The canvas alone: what a repaint costs before any page object draws.
BENCHMARK_CAPTURE(BM_CellTypePageRepaint, EmptyCanvas, false)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

// Repainting a cell-type page with nothing changed: the cell-type frame of a cell type with 20
// expression profiles and the design box of that cell type (20 panels) on the canvas, the whole
// canvas rendered into an image, in interleaved rounds (BenchRounds.h) beside the limit: the
// canvas's picture as it was cached once, drawn onto an image of the same size.  Both times per
// repaint, the median ratio ours / limit; the target is 16 ms, the aim 2.  A re-layout after the
// model's graphs-changed notice with unchanged graphs is counted: it makes and deletes no panel
// ("panels_made", "panels_deleted").  The canvas alone is timed the same way for comparison.

#include "BenchApplication.h"
#include "BenchRounds.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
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
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);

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

// One fitting step as the expression-profile graphs see it (the model's notification kinds 4104,
// 4101, 4102, 4103 and 4105) on an analysed cell type of 20 profiles whose frame shows two of its
// graphs and keeps the other 18 collapsed, over 1 000 000 events, in interleaved rounds
// (BenchRounds.h) beside the limit: the same step on a cell type of only the two visible graphs
// over the same events.  Hidden graphs skip their data passes while fitting, and their plots take
// the fit's settings only if shown during it, so the aim is 1.1.
//
// BM_StateFrequencyRepaint: the cell type's repaint notification followed by a paint of the
// state-frequency graph at 1000 states, beside a paint of the canvas's cached picture; the
// notification starts no data pass ("passes" counts them) and the paint takes at most 2 ms.

#include "BenchApplication.h"
#include "BenchRounds.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CanvasObjects/ZV_DragCellType.h"
#include "StateModel/CanvasObjects/ZV_AllCTParameterGraphs.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_CTParameterGraph.h"
#include "StateModel/Graphs/ZV_CTStateFrequencyGraph.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

constexpr int kEvents = 1000000;

double Mean(int c, double f)
{
    const double low = 15 + 9 * (c % 5);
    return c % 2 ? low + 45 * f : low + 45 * (1 - f);
}

// A counting layer: how many data passes its graph ran.
class CPassCount : public CPlot
{
public:
    CPassCount() : CPlot(QStringLiteral("Passes"), QString()) {}
    void PrepareData() override { ++count; }
    void AccumulateEvents() override { ++count; }
    void FinishData() override { ++count; }
    long long count = 0;
};

// A model of one cell type with the profiles, its frame on a canvas under the cell type, and the
// first `visible` graphs shown.
struct FittingModel
{
    explicit FittingModel(int profiles, int visible, int states = 100)
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        application.AddChild(document);
        document->SetClassificationWorkers(1);
        CSmartListMode* packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet->GetTransformed();
        const qint32 first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + profiles,
                                    CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + profiles);
        for (int c = 0; c < profiles; ++c)
            transformed->RenameColumn(first + c, QStringLiteral("CD%1").arg(c + 1));
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kEvents, CPropertyManager::kSilent);
        packet->PerformMemoryAllocations();
        if (CRowColumn::RowTable data = packet->LockData()) {
            const qint32 t = packet->GetTransformedIndex();
            for (int i = 0; i < kEvents; ++i) {
                auto* values = reinterpret_cast<float*>(data[i][t]);
                const double f = double((i * 7919LL) % kEvents) / kEvents;
                for (int c = 0; c < profiles; ++c)
                    values[first + c] = float(Mean(c, f) + ((i * (13 + c)) % 7) - 3);
            }
            packet->SetUsedRows(kEvents);
            packet->UnlockData();
        }
        cellType = document->AddNewCellType(QStringLiteral("Blasts"));
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, states, CPropertyManager::kNotifyWhenKeyNotifies);
        for (int c = 0; c < profiles; ++c) {
            const QString name = QStringLiteral("CD%1").arg(c + 1);
            auto* profile = new CZV_CellTypeParameter(name, name);
            cellType->GetAllCellTypeParameters()->AddChild(profile);
            profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, name, CPropertyManager::kSilent);
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, CPropertyManager::kSilent);
            for (int p = 0; p < 3; ++p)
                profile->GetAllDefinitionPoints()->AddChild(
                    new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(p), Mean(c, p / 2.0), 50.0 * p, 4));
        }
        document->Analyze();
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        cellType->AddChild(canvas);
        canvas->resize(900, 1400);
        canvas->show();
        frame = new CZV_DragCellType(nullptr, QStringLiteral("CellTypeFrame"));
        frame->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(10, 10, 700, 1300)));
        canvas->AddDragWidget(frame, false);
        QCoreApplication::processEvents();
        CZV_AllCTParameterGraphs* graphs = frame->GetParameterGraphs();
        for (int i = 0; graphs && i < graphs->GetChildCount(); ++i)
            if (auto* graph = dynamic_cast<QWidget*>(graphs->GetChildAt(i)))
                graph->setVisible(i < visible);
        QCoreApplication::processEvents();
    }

    void Step()
    {
        for (const qint32 kind : {4104, 4101, 4102, 4103, 4105})
            document->NotifyModelChange(kind, nullptr);
    }

    zvbench::CBenchApplication application;
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    CCanvasWidget* canvas = nullptr;
    CZV_DragCellType* frame = nullptr;
};

void BM_ProfileGraphFittingStep(benchmark::State& state)
{
    FittingModel many(20, 2);
    FittingModel two(2, 2);
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, [&] { many.Step(); }, [&] { two.Step(); });
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.1);
}
BENCHMARK(BM_ProfileGraphFittingStep)->Apply(zvbench::Rounds);

void BM_StateFrequencyRepaint(benchmark::State& state)
{
    FittingModel model(2, 2, 1000);
    CZV_CTStateFrequencyGraph* graph = nullptr;
    for (qint32 i = 0; i < model.frame->GetChildCount() && !graph; ++i)
        graph = dynamic_cast<CZV_CTStateFrequencyGraph*>(model.frame->GetChildAt(i));
    if (!graph) {
        state.SkipWithError("the frame has no state-frequency graph");
        return;
    }
    graph->show();
    graph->resize(700, 200);
    graph->RefreshGraph();
    auto* passes = new CPassCount;
    CGraphWidget::AddPlot(graph->GetPlotsWidget(), QStringLiteral("Passes"), passes);
    CPlotsWidget* canvas = graph->GetPlotsWidget();
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    const QImage cached = canvas->grab().toImage();
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(
        state,
        [&] {
            model.cellType->Notify(CZV_CTStateFrequencyGraph::CELL_TYPE_REPAINT, 0, nullptr);
            canvas->render(&image);
        },
        [&] {
            QPainter painter(&image);
            painter.drawImage(0, 0, cached);
        });
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    state.counters["passes"] = double(passes->count);
    state.counters["target_ms"] = 2.0;
}
BENCHMARK(BM_StateFrequencyRepaint)->Apply(zvbench::Rounds);

}  // namespace

// A cell-type region's release-to-updated-label: a two-parameter region on a cell type's graph,
// its state in a list-mode engine whose current packet holds 1 000 000 events of a file written
// for the benchmark and whose results are 50 equations (the region's four among them), brought up
// to date after a release (UpdateRegionState(true): the vertices into the state, the columns,
// the equations, the label's units and text, and the engine's re-run of its packet with the
// results active), beside one bare ProcessCurrentPacket of the same engine with the same work
// flagged directly (the region's state and every result: the limit, the pass the update cannot
// do without).  Both sides start with every result flagged, as a file run leaves them.  The
// results are checked equal after either side, the region to hold a part of the events ("inside")
// and no prompt to have been shown.  Aim 1.1.

#include "BenchApplication.h"
#include "BenchEngineEvents.h"
#include "BenchRounds.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/Graphs/GraphRequests.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CClusterStateGroup.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/CResultData.h"
#include "StateModel/CanvasObjects/ZV_CellTypeRegionCore.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegion.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/CScriptedPromptService.h"

#include "Graphics/PlotsTestTree.h"
#include "StateModel/CanvasObjects/CellTypeGraphHost.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <vector>

namespace {

constexpr qint64 kEvents = 1000000;
constexpr int kResults = 50;
const QStringList kNames = {QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")};
constexpr qint32 kXAxisNameKey = zv::KeyIdOf("XAxisName");
constexpr qint32 kYAxisNameKey = zv::KeyIdOf("YAxisName");
constexpr qint64 kAllInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

// The application also answers for the information object.
class CRegionApplication : public zvbench::CBenchApplication
{
public:
    CRegionApplication()
    {
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        AddChild(information);
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kAllInformationRequest) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        return CBenchApplication::ProcessRequest(sender, id, packet);
    }
    CAllInformation* information = nullptr;
};

std::vector<double> ResultValues(CAllResultsData* results)
{
    std::vector<double> values;
    for (qint32 i = 0; i < results->GetChildCount(); ++i) {
        if (auto* result = dynamic_cast<CResultData*>(results->GetChildAt(i)))
            values.push_back(result->GetDoubleProperty(CResultData::kResultValueKey));
    }
    return values;
}

void BM_RegionReleaseUpdate(benchmark::State& state)
{
    // A prompt (an equation that does not compile) would hold the benchmark: it is recorded.
    CScriptedPromptGuard prompts;
    CRegionApplication app;
    CListModeEngine* engine = app.engine;
    auto* document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
    app.AddChild(document);
    // The events are the engine's own packet's (the document made its buffer current).
    engine->ActivateOwnPacket();
    // The cluster states the equations count: the unclassified events (C0) and each cell type's
    // (C1 "Other Events", C2 "Blasts").
    auto* clusters = dynamic_cast<CClusterStateGroup*>(engine->GetClusterStateGroup());
    for (qint32 c = 0; c <= 2; ++c)
        clusters->AddClusterState(QStringLiteral("C%1").arg(c), c, false);
    zvbench::CBenchEngineEvents events(QStringLiteral("region_update.fcs"), kNames, kEvents);
    if (!events.Feed(engine)) {
        state.SkipWithError("the engine's file could not be written or read");
        return;
    }
    engine->SetHoldReprocessing(false);
    auto* transformed = engine->GetStore()->GetTransformed();
    CZV_CellType* cellType = document->AddNewCellType(QStringLiteral("Blasts"));
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    // The graph's measurements are the cell type's profiles, associated with the engine's columns.
    for (const QString& name : {kNames[0], kNames[1]}) {
        auto* profile = new CZV_CellTypeParameter(name, name);
        cellType->GetAllCellTypeParameters()->AddChild(profile);
        profile->SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey,
                                CRCGroup::FindChildIndex(transformed, name), CPropertyManager::kSilent);
    }

    auto* graph = new regiontest::CCellTypeGraphRequests;
    graph->engine = engine;
    graph->cellType = cellType;
    graph->SetStringProperty(kXAxisNameKey, kNames[0], CPropertyManager::kSilent);
    graph->SetStringProperty(kYAxisNameKey, kNames[1], CPropertyManager::kSilent);
    app.AddChild(graph);
    auto* canvas = new CPlotsWidget(nullptr, QStringLiteral("All Plots"), QString());
    canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
    canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
    canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
    graph->AddChild(canvas);
    canvas->resize(512, 512);
    QCoreApplication::processEvents();
    // The axes show the transformed range of the file's events.
    for (CSmartTransform* t : {&canvas->GetXTransform(), &canvas->GetYTransform()}) {
        plotstest::SetLinearRange(*t, 10000);
        t->SetDoubleProperty(CSmartTransform::kMaxTransformRangeKey, 10000, CPropertyManager::kSilent);
    }

    auto* region = new CZV_Drag2PRegion(QStringLiteral("R1"), CDrag2PRegion::kCustom, nullptr);
    region->SetObjectPoints({QPointF(400, 20), QPointF(600, 40), QPointF(560, 170), QPointF(420, 150)});
    canvas->AddDragWidget(region, false);
    CAllResultsData* results = dynamic_cast<CAllResultsData*>(engine->GetChild(QStringLiteral("AllResultsData")));
    if (!region->GetRegionState() || !results || !region->GetLinkedDragWidget()) {
        state.SkipWithError("the region did not take a state, results and a label");
        return;
    }
    // The other results, up to 50: counts and sums in and out of the region.
    results->AddResult(QStringLiteral("Inside"), QStringLiteral("GSUM(R1)"), true, nullptr);
    const QStringList forms = {QStringLiteral("GSUM()"), QStringLiteral("GSUM(R1)"), QStringLiteral("GSUM(;P1)"),
                               QStringLiteral("GSUM(R1;P2)"), QStringLiteral("GSUM(R1;P3)")};
    for (int i = results->GetChildCount(); i < kResults; ++i)
        results->AddResult(QStringLiteral("Other_%1").arg(i), forms[i % forms.size()], true, nullptr);
    CRegionState* regionState = region->GetRegionState();

    // Both sides start as a file run leaves the engine: every result flagged for evaluation.
    auto ours = [&] {
        results->SetUpdateFlag(true);
        region->UpdateRegionState(true);
    };
    // The pass the update asks for, flagged directly: the region's state and the results.
    auto reference = [&] {
        results->SetUpdateFlag(true);
        regionState->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, CPropertyManager::kSilent);
        engine->ProcessCurrentPacket();
    };
    ours();
    const std::vector<double> afterOurs = ResultValues(results);
    reference();
    const std::vector<double> afterReference = ResultValues(results);
    const double inside = results->GetResult(QStringLiteral("Inside"))->GetDoubleProperty(CResultData::kResultValueKey);
    if (!prompts->Prompts().isEmpty()) {
        state.SkipWithError(qPrintable(QStringLiteral("a prompt was shown: ") + prompts->UnansweredReport()));
        return;
    }
    if (qint32(afterOurs.size()) != kResults || afterOurs != afterReference) {
        state.SkipWithError("the results differ between the update and the bare pass");
        return;
    }
    if (inside <= 0 || inside >= double(kEvents)) {
        state.SkipWithError("the region does not hold a part of the events");
        return;
    }
    state.counters["inside"] = inside;
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.1);
    state.counters["results"] = double(afterOurs.size());
}

}  // namespace

BENCHMARK(BM_RegionReleaseUpdate)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

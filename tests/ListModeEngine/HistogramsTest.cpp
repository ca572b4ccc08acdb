// The engine's histograms: which histograms are filled, their bins, their gating by regions and
// gates, the count axis of one-dimensional histograms, and their part in the engine's passes.

#include "ListModeEngine/EngineTestSupport.h"

#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "ListModeEngine/CAllHistogramsData.h"
#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CResultData.h"
#include "ListModeEngine/CClusterIDGroup.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "Analysis/CRegionDefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace zvtest;

namespace {

constexpr qint64 kEvents = 400;
constexpr double kMaxLinear = 1000.0;
constexpr double kMaxTransform = 1024.0;

// An engine that has run a small three-parameter file, so that its groups have their columns.
// The test then writes the transformed values itself and drives the histograms directly.  Every
// transformed parameter gets the same linear display transform over 0 .. 1000 linear units and
// 0 .. 1024 transformed units, so a transformed value t lies at t / 1024 of every axis.
struct HistogramEngine
{
    HistogramEngine()
    {
        engine = owner.engine;
        engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false,
                                                       CPropertyManager::kSilent);
        const auto column = [](qint64 e) { return float(e); };
        if (!file.Open(FloatPlan(kEvents, {column, column, column})))
            return;
        engine->SetDataSetObject(file.dataSet.get());
        if (!engine->ProcessAllPackets())
            return;
        histograms = dynamic_cast<CAllHistogramsData*>(engine->GetAllHistogramsData());
        regions = dynamic_cast<CRegionStateGroup*>(engine->GetChild(QStringLiteral("RegionStateGroup")));
        gates = dynamic_cast<CGateStateGroup*>(engine->GetGateStateGroup());
        clusters = dynamic_cast<CClusterIDGroup*>(engine->GetChild(QStringLiteral("ClusterIDGroup")));
        CTransformedParamGroup* transformed = engine->GetTransformedParamGroup();
        parameters = transformed ? transformed->GetChildCount() : 0;
        for (qint32 p = 0; p < parameters; ++p) {
            auto* param = dynamic_cast<CTransformedParam*>(transformed->GetChildren().at(p));
            if (!param)
                continue;
            CSmartTransform& t = param->GetTransform();
            t.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::Linear, CPropertyManager::kSilent);
            for (const auto& [key, value] :
                 std::vector<std::pair<qint32, double>>{{CSmartTransform::kMaxLinearRangeKey, kMaxLinear},
                                                        {CSmartTransform::kMinLinearRangeKey, 0.0},
                                                        {CSmartTransform::kLowLinearRangeKey, 0.0},
                                                        {CSmartTransform::kHighLinearRangeKey, kMaxLinear},
                                                        {CSmartTransform::kMaxTransformRangeKey, kMaxTransform},
                                                        {CSmartTransform::kQuantSlopeKey, 1.0},
                                                        {CSmartTransform::kQuantIntKey, 0.0}})
                t.SetDoubleProperty(key, value, CPropertyManager::kSilent);
        }
        ready = histograms && regions && gates && clusters && parameters == 3;
    }

    // Writes the transformed values: row r holds values(r, p) in parameter p; rows beyond the
    // list are not used.
    void WriteRows(const std::vector<std::vector<float>>& rows)
    {
        CSmartListMode* store = engine->GetStore();
        CRowColumn::RowTable data = store->LockData();
        ASSERT_NE(data, nullptr);
        store->SetUsedRows(qint32(rows.size()));
        const qint32 t = store->GetTransformedIndex();
        for (size_t r = 0; r < rows.size(); ++r) {
            auto* values = reinterpret_cast<float*>(data[r][t]);
            for (size_t p = 0; p < rows[r].size(); ++p)
                values[p] = rows[r][p];
        }
        store->UnlockData();
    }

    CData* AddHistogram(int x, int y, int xParameter, int yParameter)
    {
        auto* histogram = new CData(x, y, 1);
        histogram->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("H%1").arg(histograms->GetChildCount()),
                                     CPropertyManager::kSilent);
        histogram->SetIntProperty(CData::kXParameterKey, xParameter, CPropertyManager::kNotifyAlways);
        histogram->SetIntProperty(CData::kYParameterKey, yParameter, CPropertyManager::kNotifyAlways);
        histograms->AddChild(histogram);
        return histogram;
    }

    // One pass of a run over the packet as it is: the engine's order of calls.
    void Run(bool flag = true)
    {
        histograms->Setup();
        histograms->BeginPass();
        if (flag)
            histograms->SetUpdateFlag(true);
        histograms->ProcessPacket();
        histograms->EndPass(false);
    }

    CRegionState* AddInterval(const QString& name, double low, double high)
    {
        CRegionDefinition definition;
        definition.SetParameters({0});
        CMatrix<double> points(2, 2);
        points[0][0] = low;
        points[1][0] = high;
        definition.SetVertices(points);
        return regions->AddRegionState(name, definition, true);
    }

    // The states of the packet as they are now: regions, then gates.
    void ProcessStates()
    {
        for (CLMGroup* group : {static_cast<CLMGroup*>(regions), static_cast<CLMGroup*>(gates)}) {
            group->BeginPass();
            group->SetUpdateFlag(true);
            group->ProcessPacket();
        }
    }

    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = nullptr;
    TestFile file;
    CAllHistogramsData* histograms = nullptr;
    CRegionStateGroup* regions = nullptr;
    CGateStateGroup* gates = nullptr;
    CClusterIDGroup* clusters = nullptr;
    qint32 parameters = 0;
    bool ready = false;
};

std::vector<double> Counts(CData* histogram)
{
    const double* values = histogram->GetValues();
    return values ? std::vector<double>(values, values + histogram->GetElementCount()) : std::vector<double>();
}

// The bin of a transformed value on an axis of n bins over transformed 0 .. span, or -1.
int BinOf(double t, int n, double span = kMaxTransform)
{
    const double position = t * n / span;
    return position >= 0 && position < n ? int(position) : -1;
}

}  // namespace

TEST(Histograms, OneDimensionalBinsAndTheCountAxisFromTheInteriorMaximum)
{
    for (const bool keepHigh : {false, true}) {
        HistogramEngine h;
        ASSERT_TRUE(h.ready);
        // 40 events in bin 100, 25 in bin 7, 60 in bin 0, 70 in bin 255, and values outside the
        // axis or not a number, which no bin takes.
        std::vector<std::vector<float>> rows;
        const auto add = [&rows](int count, float value) {
            for (int i = 0; i < count; ++i)
                rows.push_back({value, 0.0f, 0.0f});
        };
        add(40, 401.5f);
        add(25, 28.0f);
        add(60, 1.0f);
        add(70, 1023.0f);
        add(3, -0.5f);
        add(3, 1024.0f);
        add(2, std::numeric_limits<float>::quiet_NaN());
        h.WriteRows(rows);

        CData* histogram = h.AddHistogram(256, 1, 0, -1);
        histogram->SetBoolProperty(CData::kYOverrideLinearRangeKey, keepHigh, CPropertyManager::kSilent);
        CSmartTransform* counts = histogram->GetAxisTransform(1);
        counts->SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::Log, CPropertyManager::kSilent);
        counts->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, 777.0, CPropertyManager::kSilent);
        const int changes = histogram->GetChangeCounter();
        h.Run();

        std::vector<double> expected(256, 0.0);
        for (const auto& row : rows)
            if (const int bin = BinOf(row[0], 256); bin >= 0)
                expected[size_t(bin)] += 1;
        EXPECT_EQ(Counts(histogram), expected);
        EXPECT_EQ(expected[100], 40);
        EXPECT_EQ(expected[0], 60);

        EXPECT_EQ(counts->GetIntProperty(CSmartTransform::kTransformTypeKey), CTransformation::Linear);
        EXPECT_EQ(counts->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 40.0);
        EXPECT_EQ(counts->GetDoubleProperty(CSmartTransform::kMaxTransformRangeKey), 40.0);
        EXPECT_EQ(counts->GetDoubleProperty(CSmartTransform::kMinLinearRangeKey), 0.0);
        EXPECT_EQ(counts->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), keepHigh ? 777.0 : 40.0);
        // Cleared at the start of the pass and finished at its end, each announced.
        EXPECT_EQ(histogram->GetChangeCounter(), changes + 2);
        EXPECT_FALSE(histogram->GetBoolProperty(CData::kUpdateFlagKey));
        EXPECT_FALSE(h.histograms->NeedsAnotherPass());
        // The axis transformation acquired for the pass is given back.
        EXPECT_EQ(histogram->GetAxisTransform(0)->GetUseCount(), 0);
    }
}

TEST(Histograms, TheXAxisTakesTheParameterTransformAndMayKeepItsOwnLinearRange)
{
    for (const bool keepRange : {false, true}) {
        HistogramEngine h;
        ASSERT_TRUE(h.ready);
        std::vector<std::vector<float>> rows;
        for (int i = 0; i < 200; ++i)
            rows.push_back({float(i) * 5.0f + 0.25f, 0.0f, 0.0f});
        h.WriteRows(rows);
        CData* histogram = h.AddHistogram(100, 1, 0, -1);
        CSmartTransform* x = histogram->GetAxisTransform(0);
        x->SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, 0.0, CPropertyManager::kSilent);
        x->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, 500.0, CPropertyManager::kSilent);
        x->SetDoubleProperty(CSmartTransform::kMaxTransformRangeKey, 10.0, CPropertyManager::kSilent);
        histogram->SetBoolProperty(CData::kXOverrideLinearRangeKey, keepRange, CPropertyManager::kSilent);
        h.Run();

        EXPECT_EQ(x->GetDoubleProperty(CSmartTransform::kMaxTransformRangeKey), kMaxTransform);
        EXPECT_EQ(x->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), keepRange ? 500.0 : kMaxLinear);
        EXPECT_EQ(x->GetDoubleProperty(CSmartTransform::kHighScaleRangeKey), 100.0);
        // Half the linear range spans the axis: transformed 0 .. 512 instead of 0 .. 1024.
        const double span = keepRange ? kMaxTransform * 500.0 / kMaxLinear : kMaxTransform;
        std::vector<double> expected(100, 0.0);
        for (const auto& row : rows)
            if (const int bin = BinOf(row[0], 100, span); bin >= 0)
                expected[size_t(bin)] += 1;
        EXPECT_EQ(Counts(histogram), expected);
    }
}

TEST(Histograms, TwoDimensionalBinsAndHistogramsThatAreNotInUse)
{
    HistogramEngine h;
    ASSERT_TRUE(h.ready);
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({float((i * 37) % 1024), float((i * 101) % 1024), float((i * 53) % 1024)});
    h.WriteRows(rows);

    CData* plane = h.AddHistogram(16, 8, 0, 1);
    // Keeping the events takes the per-event road: the same bins.
    CData* keeping = h.AddHistogram(16, 8, 0, 1);
    keeping->SetBoolProperty(CData::kAccumulateEventsKey, true, CPropertyManager::kNotifyAlways);
    // Not in use: a second axis without parameter, a parameter beyond the three, a fourth
    // dimension.
    CData* noY = h.AddHistogram(16, 8, 0, -1);
    CData* beyond = h.AddHistogram(16, 1, 3, -1);
    CData* fourD = h.AddHistogram(16, 1, 0, -1);
    fourD->SetIntProperty(CData::kNumDimensionsKey, 4, CPropertyManager::kNotifyAlways);
    auto* cube = new CData(8, 4, 2);
    cube->SetIntProperty(CData::kXParameterKey, 0, CPropertyManager::kNotifyAlways);
    cube->SetIntProperty(CData::kYParameterKey, 1, CPropertyManager::kNotifyAlways);
    cube->SetIntProperty(CData::kZParameterKey, 2, CPropertyManager::kNotifyAlways);
    h.histograms->AddChild(cube);
    for (CData* unused : {noY, beyond, fourD})
        unused->GetValues()[3] = 9.0;
    std::map<CData*, int> changes;
    for (CData* unused : {noY, beyond, fourD})
        changes[unused] = unused->GetChangeCounter();
    h.Run();

    std::vector<double> expected(16 * 8, 0.0);
    for (const auto& row : rows)
        expected[size_t(BinOf(row[0], 16) * 8 + BinOf(row[1], 8))] += 1;
    EXPECT_EQ(Counts(plane), expected);
    EXPECT_EQ(Counts(keeping), expected);
    std::vector<double> cubic(8 * 4 * 2, 0.0);
    for (const auto& row : rows)
        cubic[size_t((BinOf(row[0], 8) * 4 + BinOf(row[1], 4)) * 2 + BinOf(row[2], 2))] += 1;
    EXPECT_EQ(Counts(cube), cubic);
    EXPECT_EQ(keeping->GetEventIndex(), int(rows.size()));
    EXPECT_TRUE(h.histograms->IsInUse(plane));
    for (CData* unused : {noY, beyond, fourD}) {
        EXPECT_FALSE(h.histograms->IsInUse(unused)) << unused->GetName().toStdString();
        EXPECT_EQ(unused->GetValues()[3], 9.0);
        EXPECT_EQ(unused->GetChangeCounter(), changes[unused]);
        // It keeps its flag, so the engine keeps asking for it.
        EXPECT_TRUE(unused->GetBoolProperty(CData::kUpdateFlagKey));
    }
}

TEST(Histograms, GatingByRegionsAndGates)
{
    HistogramEngine h;
    ASSERT_TRUE(h.ready);
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < 256; ++i)
        rows.push_back({float(i) * 4.0f + 1.0f, 0.0f, 0.0f});
    h.WriteRows(rows);
    CRegionState* r1 = h.AddInterval(QStringLiteral("R1"), 100, 300);
    CRegionState* r2 = h.AddInterval(QStringLiteral("R2"), 200, 900);
    r1->SetUIntProperty(CDumbObject::kColorKey, 0xFF112233u, CPropertyManager::kSilent);
    r2->SetUIntProperty(CDumbObject::kColorKey, 0xFF445566u, CPropertyManager::kSilent);
    CGateState* g1 = h.gates->AddGateState(QStringLiteral("G1"), QStringLiteral("R2&!R1"), true);
    g1->SetUIntProperty(CDumbObject::kColorKey, 0xFF778899u, CPropertyManager::kSilent);
    h.ProcessStates();

    struct Case
    {
        int mode, index;
        double low, high;  // the transformed values counted: [low, high)
        quint32 color;
    };
    const quint32 none = h.engine->GetUIntProperty(CListModeEngine::kNoGateColorKey);
    EXPECT_EQ(none, 0xFFA0A0A4u);
    const std::vector<Case> cases = {
        {CData::kAllEvents, 7, 0, 2000, none},
        {CData::kRegionEvents, 0, 100, 300, 0xFF112233u},
        {CData::kRegionEvents, 1, 200, 900, 0xFF445566u},
        {CData::kGateEvents, 0, 300, 900, 0xFF778899u},
        {CData::kRegionEvents, 2, 0, 0, none},  // no such region
        {3, 0, 0, 0, 0},                        // no such mode: nothing counted, colour untouched
    };
    std::vector<CData*> made;
    for (const Case& c : cases) {
        CData* histogram = h.AddHistogram(256, 1, 0, -1);
        histogram->SetIntProperty(CData::kGateModeKey, c.mode, CPropertyManager::kSilent);
        histogram->SetIntProperty(CData::kRegionGateIndexKey, c.index, CPropertyManager::kSilent);
        histogram->SetUIntProperty(CData::kGateColorKey, 0, CPropertyManager::kSilent);
        made.push_back(histogram);
    }
    h.Run();
    for (size_t k = 0; k < cases.size(); ++k) {
        std::vector<double> expected(256, 0.0);
        for (const auto& row : rows)
            if (row[0] >= cases[k].low && row[0] < cases[k].high)
                expected[size_t(BinOf(row[0], 256))] += 1;
        EXPECT_EQ(Counts(made[k]), expected) << k;
        EXPECT_EQ(made[k]->GetUIntProperty(CData::kGateColorKey), cases[k].color) << k;
    }

    // A disabled region shuts its histograms: the counts stay as the start of the pass left them.
    r1->SetBoolProperty(CGroupChild::kEnableKey, false, CPropertyManager::kSilent);
    h.Run();
    EXPECT_EQ(Counts(made[1]), std::vector<double>(256, 0.0));
    EXPECT_EQ(made[1]->GetUIntProperty(CData::kGateColorKey), none);
    EXPECT_EQ(made[2]->GetUIntProperty(CData::kGateColorKey), 0xFF445566u);
}

TEST(Histograms, OnlyDueHistogramsAreFilledAndTheCountsAreThoseOfOnePass)
{
    HistogramEngine h;
    ASSERT_TRUE(h.ready);
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back({float(i) * 10.0f, 0.0f, 0.0f});
    h.WriteRows(rows);
    CData* histogram = h.AddHistogram(64, 1, 0, -1);
    std::vector<double> once(64, 0.0);
    for (const auto& row : rows)
        once[size_t(BinOf(row[0], 64))] += 1;

    // The engine's file run: every buffer flags the histograms again, in every pass.
    h.histograms->SetUpdateFlag(true);
    h.histograms->Setup();
    for (int pass = 0; pass < 3; ++pass) {
        h.histograms->BeginPass();
        h.histograms->SetUpdateFlag(true);
        h.histograms->ProcessPacket();
        h.histograms->EndPass(false);
    }
    EXPECT_EQ(Counts(histogram), once);

    // A run that does not flag the histogram leaves its counts alone, in every pass.
    h.WriteRows({{5.0f, 0.0f, 0.0f}});
    h.histograms->Setup();
    for (int pass = 0; pass < 2; ++pass) {
        h.histograms->BeginPass();
        h.histograms->ProcessPacket();
        h.histograms->EndPass(false);
    }
    EXPECT_EQ(Counts(histogram), once);

    // Flagged in the first pass only: the counts of that pass stay through the second.
    h.histograms->Setup();
    h.histograms->SetUpdateFlag(true);
    for (int pass = 0; pass < 2; ++pass) {
        h.histograms->BeginPass();
        h.histograms->ProcessPacket();
        h.histograms->EndPass(false);
    }
    std::vector<double> single(64, 0.0);
    single[0] = 1;
    EXPECT_EQ(Counts(histogram), single);
}

TEST(Histograms, RemovingAllHistogramsAsksForAnotherPassUntilThePassEnds)
{
    HistogramEngine h;
    ASSERT_TRUE(h.ready);
    h.AddHistogram(32, 1, 0, -1);
    h.AddHistogram(32, 32, 0, 1);
    h.Run();
    EXPECT_FALSE(h.engine->NeedsAnotherPass());
    h.histograms->RemoveAllHistograms();
    EXPECT_EQ(h.histograms->GetChildCount(), 0);
    EXPECT_TRUE(h.engine->NeedsAnotherPass());
    h.histograms->EndPass(false);
    EXPECT_FALSE(h.engine->NeedsAnotherPass());

    // The engine's reset removes them too.
    h.AddHistogram(32, 1, 0, -1);
    h.engine->ResetGroups(false);
    EXPECT_EQ(h.histograms->GetChildCount(), 0);
    EXPECT_EQ(h.engine->GetAllHistogramsData()->GetIntProperty(CDumbObject::kUserDeletableKey),
              CDumbObject::kNotDeletable);
    const std::unique_ptr<CDumbObject> child(h.histograms->CreateChild());
    EXPECT_NE(dynamic_cast<CData*>(child.get()), nullptr);
    EXPECT_EQ(child->GetName(), QStringLiteral("Data"));
}

TEST(Histograms, ClusterColouringFlagsTheHistogramsAndKeptEventsCarryTheirCluster)
{
    HistogramEngine h;
    ASSERT_TRUE(h.ready);
    CData* histogram = h.AddHistogram(16, 1, 0, -1);
    h.Run();
    EXPECT_FALSE(histogram->GetBoolProperty(CData::kUpdateFlagKey));
    h.clusters->SetBoolProperty(CClusterIDGroup::kColorEventOnKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(histogram->GetBoolProperty(CData::kUpdateFlagKey));

    // The identifier columns, as the group makes them for colouring, filled by hand.
    h.engine->UpdateGroupsFrom(CListModeEngine::kClusterIDGroup);
    CSmartListMode* store = h.engine->GetStore();
    ASSERT_GE(store->GetGroup(store->GetClusterIDsIndex())->GetChildCount(), 1);
    h.WriteRows({{10.0f, 0, 0}, {20.0f, 0, 0}, {30.0f, 0, 0}, {40.0f, 0, 0}});
    const quint64 identifiers[] = {3, 3, 0, 5};
    {
        CRowColumn::RowTable data = store->LockData();
        for (int r = 0; r < 4; ++r)
            *reinterpret_cast<quint64*>(data[r][store->GetClusterIDsIndex()]) = identifiers[r];
        store->UnlockData();
    }
    h.clusters->GetClusterEntry(3).color = 0xFF0000FFu;
    h.clusters->GetClusterEntry(3).percent = 50;
    histogram->SetBoolProperty(CData::kAccumulateEventsKey, true, CPropertyManager::kNotifyAlways);
    histogram->SetIntProperty(CData::kNumberToAccumulateKey, 10, CPropertyManager::kSilent);
    h.Run();
    EXPECT_TRUE(histogram->GetBoolProperty(CData::kClusterEventOnKey));
    ASSERT_EQ(histogram->GetEventIndex(), 4);
    const CMatrix<double>& kept = histogram->GetEventMatrix();
    const double expected[4][4] = {{10, 3, double(0xFF0000FFu), 50}, {20, 3, double(0xFF0000FFu), 50},
                                   {30, 0, 0, 0}, {40, 5, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(kept[r][c], expected[r][c]) << r << "," << c;
    // An identifier met for the first time has an entry now.
    EXPECT_EQ(h.clusters->GetClusterTable().count(5), 1u);
}

// --- The histograms in the engine's runs -------------------------------------------------------

namespace {

struct EngineRun
{
    EngineRun()
    {
        engine = owner.engine;
        engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false,
                                                       CPropertyManager::kSilent);
        delete engine->GetChild(QStringLiteral("ClusterIDGroup"));
        recorder = new CRecordingGroup(engine);
        engine->AddChild(recorder);
        histograms = dynamic_cast<CAllHistogramsData*>(engine->GetAllHistogramsData());
    }
    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = nullptr;
    CRecordingGroup* recorder = nullptr;
    CAllHistogramsData* histograms = nullptr;
    TestFile file;
};

}  // namespace

TEST(Histograms, AFileRunOfSeveralPassesHasTheCountsOfOnePass)
{
    std::vector<double> first;
    for (const int passes : {1, 3}) {
        EngineRun run;
        ASSERT_NE(run.histograms, nullptr);
        // 250 events in packets of 100: three buffers per pass.
        run.engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 100, CPropertyManager::kSilent);
        run.engine->SetIntProperty(CListModeEngine::kMaxProcessIterationsKey, passes, CPropertyManager::kSilent);
        run.recorder->alwaysAnotherPass = true;
        ASSERT_TRUE(run.file.Open(FloatPlan(250, {[](qint64 e) { return float(100 + 10 * (e % 50)); }})));
        run.engine->SetDataSetObject(run.file.dataSet.get());
        auto* histogram = new CData(64, 1, 1);
        run.histograms->AddChild(histogram);
        ASSERT_TRUE(run.engine->ProcessAllPackets());
        EXPECT_EQ(run.recorder->passes, passes);
        const std::vector<double> counts = Counts(histogram);
        double total = 0;
        for (const double count : counts)
            total += count;
        EXPECT_GT(total, 0.0);
        EXPECT_LE(total, 250.0) << passes << " passes";
        if (first.empty())
            first = counts;
        else
            EXPECT_EQ(counts, first);
    }
}

namespace {

// Asks for exactly two passes and adds a result when the second begins, as a partner may do
// while a run goes on.
class CResultAddingGroup : public CRecordingGroup
{
public:
    CResultAddingGroup(CListModeEngine* engine, CAllResultsData* results) : CRecordingGroup(engine), m_results(results) {}
    void BeginPass() override
    {
        CRecordingGroup::BeginPass();
        if (passes == 2)
            m_results->AddResult(QStringLiteral("Late"), QStringLiteral("GSUM(R1)"), false, nullptr);
    }
    bool NeedsAnotherPass() override { return passes < 2; }

private:
    CAllResultsData* m_results;
};

}  // namespace

TEST(Histograms, AHistogramDataSetClosesTheResultsRunOnceAfterItsLastPass)
{
    EngineRun run;
    auto* results = dynamic_cast<CAllResultsData*>(run.engine->GetChild(QStringLiteral("AllResultsData")));
    ASSERT_NE(results, nullptr);
    results->AddResult(QStringLiteral("Events"), QStringLiteral("GSUM(R1)"), false, nullptr);
    delete run.recorder;
    auto* recorder = new CResultAddingGroup(run.engine, results);
    run.engine->AddChild(recorder);
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::HistogramKeywords("U", {16}, {"3"}, "1,2,3,4");
    plan.data = FcsFixture::IntegerData({{5}, {0}, {3}}, {16}, {1, 2, 3, 4});
    ASSERT_TRUE(run.file.Open(plan));
    run.engine->SetDataSetObject(run.file.dataSet.get());
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    // Only the first pass evaluates; the result added later waits for the next run instead of
    // making the run ask for pass after pass.
    EXPECT_EQ(recorder->passes, 2);
    EXPECT_FALSE(results->IsPrepared());
    EXPECT_EQ(run.engine->GetStore()->GetLockCount(), 0);
    EXPECT_TRUE(results->GetResult(QStringLiteral("Late"))->GetEvaluate());
}

// Results over a real file of the shared corpus: a region and a gate on the engine, and the
// statistics of results against the test's own computation over the rows the store holds.

#include "ListModeEngine/EngineTestSupport.h"

#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "ListModeEngine/CResultData.h"
#include "Analysis/CRegionDefinition.h"
#include "support/FcsCorpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zvtest;

namespace {

const QString kSaeys = QStringLiteral("cytoflow__cytoflow/docs/examples-basic/data/Saeys_11.fcs");

double ResultValue(CAllResultsData* results, const char* name)
{
    CResultData* result = results->GetResult(QString::fromLatin1(name));
    EXPECT_NE(result, nullptr) << name;
    return result ? result->GetDoubleProperty(CResultData::kResultValueKey) : std::nan("");
}

}  // namespace

TEST(ResultsCorpus, StatisticsInAGateMatchTheStoredRows)
{
    ZV_REQUIRE_FCS_CORPUS();
    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = owner.engine;
    engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false, CPropertyManager::kSilent);
    TestFile file;
    ASSERT_TRUE(file.OpenPath(FcsCorpusPath(kSaeys)));
    engine->SetDataSetObject(file.dataSet.get());
    ASSERT_TRUE(engine->ProcessAllPackets());
    CSmartListMode* store = engine->GetStore();
    const qint32 rows = store->GetUsedRows();
    ASSERT_EQ(rows, 50000);

    std::vector<float> p1 = StoreColumn(store, QStringLiteral("Transformed"), 0);
    const std::vector<float> c1 = StoreColumn(store, QStringLiteral("Compensated"), 0);
    ASSERT_EQ(p1.size(), size_t(rows));
    std::vector<float> sorted = p1;
    std::sort(sorted.begin(), sorted.end());
    // Among the positive values, where the distribution statistics have their bins.
    const double low = std::max(0.0, double(sorted[size_t(rows) * 6 / 10])), high = sorted[size_t(rows) * 95 / 100];
    ASSERT_LT(low, high);

    // R1: an interval on the first transformed parameter; G1 = R1.
    auto* regions = dynamic_cast<CRegionStateGroup*>(engine->GetChild(QStringLiteral("RegionStateGroup")));
    auto* gates = dynamic_cast<CGateStateGroup*>(engine->GetChild(QStringLiteral("GateStateGroup")));
    ASSERT_NE(regions, nullptr);
    ASSERT_NE(gates, nullptr);
    CRegionDefinition definition;
    definition.SetParameters({0});
    CMatrix<double> points(2, 2);
    points[0][0] = low;
    points[1][0] = high;
    definition.SetVertices(points);
    ASSERT_NE(regions->AddRegionState(QStringLiteral("R1"), definition, true), nullptr);
    ASSERT_NE(gates->AddGateState(QStringLiteral("G1"), QStringLiteral("R1"), true), nullptr);

    auto* results = dynamic_cast<CAllResultsData*>(engine->GetChild(QStringLiteral("AllResultsData")));
    ASSERT_NE(results, nullptr);
    results->AddResult(QStringLiteral("Count"), QStringLiteral("GSUM(G1)"), false, nullptr);
    results->AddResult(QStringLiteral("Mean"), QStringLiteral("MEAN(G1;C1)"), false, nullptr);
    results->AddResult(QStringLiteral("SD"), QStringLiteral("SD(G1;C1)"), false, nullptr);
    results->AddResult(QStringLiteral("Median"), QStringLiteral("GMED(G1;P1)"), false, nullptr);
    engine->ProcessCurrentPacket();
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << prompts->UnansweredReport().toStdString();
    EXPECT_EQ(store->GetLockCount(), 0);

    // The test's own computation over the stored rows.
    std::vector<double> inside, insideP1;
    for (qint32 r = 0; r < rows; ++r)
        if (low <= p1[size_t(r)] && p1[size_t(r)] < high) {
            inside.push_back(c1[size_t(r)]);
            insideP1.push_back(p1[size_t(r)]);
        }
    ASSERT_GT(inside.size(), 1000u);
    double mean = 0;
    for (double v : inside)
        mean += v;
    mean /= double(inside.size());
    double squares = 0;
    for (double v : inside)
        squares += (v - mean) * (v - mean);
    const double sd = std::sqrt(squares / double(inside.size() - 1));
    std::sort(insideP1.begin(), insideP1.end());
    const double median = insideP1[insideP1.size() / 2];
    const double range = std::max(100.0, std::ceil(double(sorted.back())));

    EXPECT_DOUBLE_EQ(ResultValue(results, "Count"), double(inside.size()));
    EXPECT_NEAR(ResultValue(results, "Mean"), mean, 1e-6 * std::max(1.0, std::abs(mean)));
    EXPECT_NEAR(ResultValue(results, "SD"), sd, 1e-6 * sd);
    EXPECT_NEAR(ResultValue(results, "Median"), median, range / 256);
}

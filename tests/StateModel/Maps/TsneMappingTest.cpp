#include "TsneTestSupport.h"

#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace tsnetest;
using T = CSmartTSNE;

constexpr int kDims = 12;
constexpr int kInputs = 400;
constexpr int kNew = 60;

// An engine that built a map of 400 events of 12 measurements.
std::unique_ptr<CSmartTSNE> BuiltEngine()
{
    auto engine = MakeEngine(ClusteredEvents(kInputs, kDims, 3, 17), kDims, 12, 40);
    engine->SetBoolProperty(T::kTemplateModeKey, true, kSilent);
    EXPECT_EQ(engine->Run(false), 0);
    return engine;
}

void SetNewEvents(CSmartTSNE& engine, int dims = kDims)
{
    Fill(engine.NewEvents, ClusteredEvents(kNew, dims, 3, 99), kNew, dims);
    engine.TemplateMapping = true;
}

// The sum of the k nearest input events' distances, nearest first, by brute force.
float BruteScore(const CSmartTSNE& engine, int row, int k, qint32* nearest = nullptr)
{
    std::vector<std::pair<float, int>> all;
    const float* target = engine.NewEvents.GetData() + std::size_t(row) * kDims;
    for (int i = 0; i < kInputs; ++i)
        all.emplace_back(VpDistance(engine.XData.GetData() + std::size_t(i) * kDims, target, kDims), i);
    std::sort(all.begin(), all.end());
    float sum = 0;
    for (int c = 0; c < k; ++c)
        sum += all[std::size_t(c)].first;
    if (nearest)
        *nearest = all.front().second;
    return sum;
}

TEST(TsneMapping, ScoresSumAtMostOneNeighbourPerMeasurement)
{
    for (const auto& [wanted, used] : {std::pair{3, 3}, std::pair{50, 12}, std::pair{1, 1}}) {
        SCOPED_TRACE(testing::Message() << wanted << " neighbours wanted");
        auto engine = BuiltEngine();
        engine->SetIntProperty(T::kOutlierNumNNKey, wanted, kSilent);
        SetNewEvents(*engine);
        std::vector<Packet> packets;
        engine->SetProgress(new RecordingProgress(&packets));
        ASSERT_EQ(engine->Run(false), 0);
        ASSERT_EQ(engine->OutlierScores.size(), kNew);
        for (int j = 0; j < kNew; ++j)
            EXPECT_FLOAT_EQ(engine->OutlierScores[j], BruteScore(*engine, j, used)) << j;
        EXPECT_TRUE(engine->TemplateMapping) << "stays set for the next mapping";
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_TRUE(packets[0].done);
        EXPECT_EQ(packets[0].percent, 100.0f);
        EXPECT_EQ(packets[0].iteration, engine->GetIntProperty(T::kMaxIterKey) - 1);
    }
}

TEST(TsneMapping, SpotSizeZeroPutsEventsOnTheirNearestInputEvent)
{
    for (const double spot : {0.0, 0.3}) {
        SCOPED_TRACE(spot);
        auto engine = BuiltEngine();
        engine->SetDoubleProperty(T::kTemplateSpotSizeKey, spot, kSilent);
        SetNewEvents(*engine);
        ASSERT_EQ(engine->Run(false), 0);
        ASSERT_EQ(engine->MappedEvents.GetRows(), kNew);
        ASSERT_EQ(engine->MappedEvents.GetCols(), 2);
        double spread = 0;
        for (int j = 0; j < kNew; ++j) {
            qint32 nearest = -1;
            BruteScore(*engine, j, 1, &nearest);
            for (int k = 0; k < 2; ++k) {
                const double offset = engine->MappedEvents.At(j, k) - engine->YData.At(nearest, k);
                if (spot == 0.0) {
                    EXPECT_EQ(offset, 0.0) << j;
                }
                spread += offset * offset / (2.0 * kNew);
            }
        }
        if (spot > 0.0) {
            EXPECT_NEAR(std::sqrt(spread), spot, spot * 0.3);
        }
    }
}

TEST(TsneMapping, OtherMeasurementsAreRefusedBeforeAnythingIsWritten)
{
    auto engine = BuiltEngine();
    SetNewEvents(*engine, kDims - 1);
    Fill(engine->MappedEvents, {7, 7}, 1, 2);
    engine->OutlierScores = {5.0f};
    const QByteArray newBefore = Bytes(engine->NewEvents);
    std::vector<Packet> packets;
    engine->SetProgress(new RecordingProgress(&packets));
    EXPECT_EQ(engine->Run(false), 12);
    EXPECT_EQ(engine->MappedEvents.GetRows(), 1);
    EXPECT_EQ(engine->MappedEvents.At(0, 0), 7.0f);
    EXPECT_EQ(engine->OutlierScores, QList<float>{5.0f});
    EXPECT_EQ(Bytes(engine->NewEvents), newBefore);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].errorCode, 12);
}

TEST(TsneMapping, NoNewEventsOrTooFewInputEventsAreRefused)
{
    auto engine = BuiltEngine();
    CArray2D<float> none;
    CArray2D<float> mapped;
    QList<float> scores;
    EXPECT_EQ(engine->MapNewEvents(none, mapped, scores, false), 10);
    auto small = MakeEngine(ClusteredEvents(2, 3, 1, 1), 3, 1, 10);
    Fill(small->YData, {0, 0, 1, 1}, 2, 2);
    CArray2D<float> events;
    Fill(events, {1, 2, 3}, 1, 3);
    EXPECT_EQ(small->MapNewEvents(events, mapped, scores, false), 6);
    T withoutTree;
    Fill(withoutTree.XData, ClusteredEvents(5, 3, 1, 1), 5, 3);
    Fill(withoutTree.YData, std::vector<float>(10, 0.0f), 5, 2);
    EXPECT_EQ(withoutTree.MapNewEvents(events, mapped, scores, false), 16);
    Fill(withoutTree.YData, std::vector<float>(8, 0.0f), 4, 2);
    EXPECT_EQ(withoutTree.MapNewEvents(events, mapped, scores, false), 13);
}

TEST(TsneMapping, TheThresholdIsTheQuantileOfTheInputEventsOwnSums)
{
    for (const double probability : {0.001, 0.1}) {
        SCOPED_TRACE(probability);
        auto engine = BuiltEngine();
        engine->SetDoubleProperty(T::kOutlierProbKey, probability, kSilent);
        SetNewEvents(*engine);
        ASSERT_EQ(engine->Run(false), 0);
        const int k = 3;
        std::vector<double> sums;
        for (int i = 0; i < kInputs; ++i) {
            double sum = 0;
            for (int c = 0; c < k; ++c)
                sum += engine->Distances.At(i, c);
            sums.push_back(sum);
        }
        std::sort(sums.begin(), sums.end());
        const double exact = sums[std::size_t(std::min<double>(kInputs - 1, std::floor(kInputs * (1.0 - probability))))];
        const double bin = sums.back() / 100.0;
        EXPECT_NEAR(engine->GetDoubleProperty(T::kOutlierThresholdKey), exact, 1.5 * bin);
        EXPECT_GT(engine->GetDoubleProperty(T::kOutlierThresholdKey), 0.0);
    }
}

TEST(TsneMapping, AfterALoadTheMapIsUsedAndTheStoredThresholdKept)
{
    auto engine = BuiltEngine();
    engine->SetDoubleProperty(T::kOutlierThresholdKey, 4.25, kSilent);
    T loaded;
    loaded.CreateChildren();
    ASSERT_EQ(archivetest::RoundTrip(engine.get(), &loaded, CArchive::kBinary), 0);
    ASSERT_TRUE(loaded.HasTemplateData());
    ASSERT_NE(loaded.GetTree(), nullptr);
    EXPECT_EQ(loaded.GetChildCount(), 1);
    EXPECT_EQ(loaded.GetTree()->GetPointCount(), 0) << "a tree is never saved";
    SetNewEvents(loaded);
    SetNewEvents(*engine);
    ASSERT_EQ(loaded.Run(false), 0);
    EXPECT_DOUBLE_EQ(loaded.GetDoubleProperty(T::kOutlierThresholdKey), 4.25);
    ASSERT_EQ(loaded.OutlierScores.size(), kNew);
    // The same map and input give the same scores as the engine that built them.
    ASSERT_EQ(engine->Run(false), 0);
    EXPECT_EQ(loaded.OutlierScores, engine->OutlierScores);
    EXPECT_EQ(loaded.GetTree()->GetPointCount(), kInputs);
}

}  // namespace

// The linear, compensated and transformed groups on files written for the test: names, dither,
// linear values, ranges, the spill matrix and the transforms chosen.

#include "ListModeEngine/EngineTestSupport.h"

#include "Transforms/CTransformation.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CCalculatedLinParamGroup.h"
#include "ListModeEngine/CCompensatedParam.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParam.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "mathematics/CNRPlus.h"
#include "mathematics/CRunningMedian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace zvtest;

namespace {

struct Road
{
    Road() { engine = owner.engine; }
    CLinearParamGroup* Linear() const { return engine->GetLinearParamGroup(); }
    CCompensatedParamGroup* Compensated() const { return engine->GetCompensatedParamGroup(); }
    CTransformedParamGroup* Transformed() const { return engine->GetTransformedParamGroup(); }
    bool Run(const FcsDataSetPlan& plan, bool dither = false, qint32 packet = 1000)
    {
        if (!file.Open(plan))
            return false;
        Linear()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, dither, CPropertyManager::kSilent);
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, packet, CPropertyManager::kSilent);
        engine->SetDataSetObject(file.dataSet.get());
        return engine->ProcessAllPackets();
    }
    QVariant Info(const QString& name) const
    {
        const CInformationUnit* unit = owner.information->FindUnit(name);
        return unit ? unit->GetPropertyValue(CDumbObject::kValueKey) : QVariant();
    }
    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = nullptr;
    TestFile file;
};

// An integer data set of 16-bit values with the given ranges and decades per parameter.
FcsDataSetPlan IntegerPlan(const QList<QList<quint64>>& rows, const QList<QByteArray>& ranges,
                           const QList<QByteArray>& decades, const FcsKeywordPairs& names = {})
{
    const int parameters = int(ranges.size());
    FcsDataSetPlan plan;
    plan.version = "FCS3.1";
    FcsKeywordPairs keywords = FcsFixture::ListModeKeywords(parameters, rows.size(), "I", QList<int>(parameters, 16),
                                                            "1,2");
    for (auto& [name, value] : keywords) {
        for (int p = 0; p < parameters; ++p) {
            if (name == "$P" + QByteArray::number(p + 1) + "R")
                value = ranges.at(p);
            if (name == "$P" + QByteArray::number(p + 1) + "E")
                value = decades.at(p);
        }
    }
    plan.keywords = keywords + names;
    plan.data = FcsFixture::IntegerData(rows, QList<int>(parameters, 16), {1, 2});
    return plan;
}

}  // namespace

TEST(ListModeRoadGroups, ColumnNamesFromTheFcsNames)
{
    Road road;
    const FcsKeywordPairs names = {{"$P1N", "FL1-A"}, {"$P1S", " CD4 FITC "}, {"$P2N", " SSC-A "}};
    ASSERT_TRUE(road.Run(IntegerPlan({{1, 2}}, {"1024", "1024"}, {"0,0", "0,0"}, names)));
    ASSERT_EQ(road.Linear()->GetColumnCount(), 2);
    EXPECT_EQ(road.Linear()->GetColumn(0)->GetName(), "CD4 FITC (FL1-A)");
    EXPECT_EQ(road.Linear()->GetColumn(0)->GetStringProperty(CLinearParam::kParamShortNameKey), "FL1-A");
    EXPECT_EQ(road.Linear()->GetColumn(0)->GetStringProperty(CLinearParam::kParamLongNameKey), "CD4 FITC");
    EXPECT_EQ(road.Linear()->GetColumn(1)->GetName(), "SSC-A");
    road.Linear()->SetStringProperty(CLinearParamGroup::kParameterNameFormatKey, QString(), CPropertyManager::kSilent);
    road.engine->SetDataSetObject(road.file.dataSet.get());
    EXPECT_EQ(road.Linear()->GetColumn(0)->GetName(), "CD4 FITC(FL1-A)");
    road.Linear()->SetStringProperty(CLinearParamGroup::kParameterNameFormatKey, QStringLiteral("%2"),
                                     CPropertyManager::kSilent);
    road.engine->SetDataSetObject(road.file.dataSet.get());
    EXPECT_EQ(road.Linear()->GetColumn(0)->GetName(), "FL1-A");
    EXPECT_EQ(zv::lm::RequestedColumns(road.engine->GetStore(), zv::lm::kLinParams), 2);
}

TEST(ListModeRoadGroups, IntegerDitherAndClusterIdentifiers)
{
    Road road;
    QList<QList<quint64>> rows(4, QList<quint64>{5, 5, 5});
    ASSERT_TRUE(road.Run(IntegerPlan(rows, {"1024", "1024", "1024"}, {"0,0", "0,0", "0,0"}), true));
    const QList<double>& table = road.owner.random->values();
    const std::vector<float> c0 = StoreColumn(road.engine->GetStore(), "LinParams", 0);
    const std::vector<float> c2 = StoreColumn(road.engine->GetStore(), "LinParams", 2);
    ASSERT_EQ(c0.size(), 4u);
    EXPECT_EQ(c0[0], float(5 + table[0]));
    EXPECT_EQ(c2[3], float(5 + table[5]));

    // A column carrying cluster identifiers keeps exact integers while its neighbours are dithered.
    road.Linear()->GetColumn(1)->SetBoolProperty(CLinearParam::kContainsClusterIDsKey, true, CPropertyManager::kSilent);
    road.Linear()->SetUpdateFlag(true);
    ASSERT_TRUE(road.engine->ProcessAllPackets());
    EXPECT_EQ(StoreColumn(road.engine->GetStore(), "LinParams", 1), std::vector<float>(4, 5.0f));
    EXPECT_EQ(StoreColumn(road.engine->GetStore(), "LinParams", 0)[1], float(5 + table[1]));
}

TEST(ListModeRoadGroups, FloatDitherFullOrScaledByTheResolution)
{
    Road road;
    const auto plan = [](quint64 range) {
        return FloatPlan(3, {[](qint64 e) { return float(e) + 0.5f; }, [](qint64 e) { return float(e * 10); }}, range);
    };
    ASSERT_TRUE(road.Run(plan(262144), true));
    const QList<double>& table = road.owner.random->values();
    EXPECT_EQ(StoreColumn(road.engine->GetStore(), "LinParams", 0)[2], float(2.5 + table[2]));
    Road small;
    ASSERT_TRUE(small.Run(plan(256), true));
    // Fractions get 0.256 of the dither, whole numbers all of it.
    EXPECT_EQ(StoreColumn(small.engine->GetStore(), "LinParams", 0)[2], float(float(0.256) * table[2] + 2.5));
    EXPECT_EQ(StoreColumn(small.engine->GetStore(), "LinParams", 1)[2], float(20 + table[3]));
}

// The groups take a packet a block of rows at a time: a packet of several blocks and a part block
// gives every row the dither of its own row and column, the transform of its own value, and each
// column the observed range and the median of all its rows.
TEST(ListModeRoadGroups, PacketsOfSeveralBlocksOfRowsGiveEveryRowItsValue)
{
    constexpr qint64 kEvents = 2 * zv::lm::kRoadBlockRows + 123;
    Road road;
    const std::vector<std::function<float(qint64)>> columns = {
        [](qint64 e) { return float((e * 7) % 3000) - 100.25f; },
        [](qint64 e) { return float(e) * 3.25f; },
        [](qint64 e) { return 1e6f - float(e); },  // beyond the range: clamped
    };
    ASSERT_TRUE(road.Run(FloatPlan(kEvents, columns, 262144), true, qint32(kEvents)));
    const QList<double>& table = road.owner.random->values();
    for (qint32 c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const std::vector<float> linear = StoreColumn(road.engine->GetStore(), "LinParams", c);
        const std::vector<float> comp = StoreColumn(road.engine->GetStore(), "Compensated", c);
        const std::vector<float> out = StoreColumn(road.engine->GetStore(), "Transformed", c);
        ASSERT_EQ(linear.size(), std::size_t(kEvents));
        ASSERT_EQ(out.size(), std::size_t(kEvents));
        CTransformedParam* column = road.Transformed()->GetColumn(c);
        const float maxHigh = float(column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey));
        const float minLow = float(column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey));
        float low = maxHigh;
        float high = minLow;
        for (qint64 r = 0; r < kEvents; ++r) {
            const float dithered = float(double(columns[std::size_t(c)](r)) +
                                         table[qsizetype((c + r) % table.size())]);
            ASSERT_EQ(linear[std::size_t(r)], float(std::clamp(double(dithered), -262144.0, 262144.0))) << r;
            float v = float(column->TransformValue(comp[std::size_t(r)], true));
            v = v > maxHigh ? maxHigh : std::max(minLow, v);
            ASSERT_EQ(out[std::size_t(r)], v) << r;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        EXPECT_EQ(float(column->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey)), low);
        EXPECT_EQ(float(column->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey)), high);
        // The median is rebuilt from the stored values at the end of the run: the same bins, sums
        // and extremes as the values added one by one.
        const CRunningMedian& median = column->GetMedian();
        EXPECT_EQ(median.GetCount(), int(kEvents));
        const int bins = int(median.GetBins().size());
        ASSERT_GT(bins, 0);
        CRunningMedian reference(median.GetLow(), median.GetLow() + bins / median.GetBinsPerUnit(), bins);
        for (const float v : out)
            reference.AddValue(v);
        EXPECT_EQ(median.GetBins(), reference.GetBins());
        EXPECT_EQ(median.GetMean(), reference.GetMean());
        EXPECT_EQ(median.GetStdDev(), reference.GetStdDev());
        EXPECT_EQ(median.GetMinimum(), reference.GetMinimum());
        EXPECT_EQ(median.GetMaximum(), reference.GetMaximum());
    }
}

TEST(ListModeRoadGroups, LogChannelsLinearValuesAndObservedRanges)
{
    Road road;
    ASSERT_TRUE(road.Run(IntegerPlan({{0, 0}, {512, 1000}, {768, 3}}, {"1024", "1024"}, {"4,1", "0,0"})));
    EXPECT_NEAR(road.Linear()->GetColumn(0)->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), 10000.0, 1e-6);
    EXPECT_TRUE(road.Linear()->GetColumn(0)->GetBoolProperty(CLinearParam::kLogParameterKey));
    const std::vector<float> log = StoreColumn(road.engine->GetStore(), "LinParams", 0);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_FLOAT_EQ(log[0], 1.0f);
    EXPECT_FLOAT_EQ(log[1], 100.0f);
    EXPECT_FLOAT_EQ(log[2], 1000.0f);
    const std::vector<float> linear = StoreColumn(road.engine->GetStore(), "LinParams", 1);
    EXPECT_EQ(linear, (std::vector<float>{0, 1000, 3}));
    const CLinearParam* column = road.Linear()->GetColumn(1);
    EXPECT_EQ(column->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey), 0.0);
    EXPECT_EQ(column->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey), 1000.0);
    EXPECT_EQ(column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey), -1024.0);

    // After the set-up the observed range is empty: low at the maximum, high at 0.
    road.engine->SetDataSetObject(road.file.dataSet.get());
    EXPECT_EQ(road.Linear()->GetColumn(1)->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey), 1024.0);
    EXPECT_EQ(road.Linear()->GetColumn(1)->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey), 0.0);
}

TEST(ListModeRoadGroups, SpillMatrixWithAndWithoutHardwareScaling)
{
    const FcsKeywordPairs spill = {{"$P1N", "FL1"}, {"$P2N", "FL2"}, {"$SPILLOVER", "2,FL1,FL2,1,0.1,0.2,1"}};
    for (bool hardware : {true, false}) {
        Road road;
        road.Compensated()->SetBoolProperty(CCompensatedParamGroup::kHardwareCompCompatabilityKey, hardware,
                                            CPropertyManager::kSilent);
        ASSERT_TRUE(road.Run(FloatPlan(1, {[](qint64) { return 100.0f; }, [](qint64) { return 50.0f; }}, 1024, spill)));
        EXPECT_TRUE(road.Compensated()->GetBoolProperty(CCompensatedParamGroup::kCompOnKey));
        const float c0 = StoreColumn(road.engine->GetStore(), "Compensated", 0).at(0);
        const float c1 = StoreColumn(road.engine->GetStore(), "Compensated", 1).at(0);
        if (hardware) {
            EXPECT_FLOAT_EQ(c0, 90.0f);
            EXPECT_FLOAT_EQ(c1, 40.0f);
            EXPECT_NEAR(road.Info("FL1 into FL2").toDouble(), -0.1, 1e-12);
            EXPECT_NEAR(road.Info("FL2 into FL1").toDouble(), -0.2, 1e-12);
        } else {
            EXPECT_NEAR(c0, 91.8367347, 1e-4);
            EXPECT_NEAR(c1, 40.8163265, 1e-4);
        }
        EXPECT_EQ(road.Info("AutoComp").toString(), "Comp On");
        EXPECT_TRUE(road.Compensated()->GetColumn(1)->GetBoolProperty(CCompensatedParam::kCompParamOnKey));
        EXPECT_EQ(road.Compensated()->GetColumn(1)->GetIntProperty(CCompensatedParam::kCompactMatrixIndexKey), 1);
    }
}

TEST(ListModeRoadGroups, ACompensatedGroupMadeThroughTheRegistryCompensatesThroughItsEngine)
{
    Road road;
    auto* compensated = dynamic_cast<CCompensatedParamGroup*>(
        ReplaceGroupFromRegistry(road.engine, "CCompensatedParamGroup", "CompensatedParamGroup", 2));
    ASSERT_NE(compensated, nullptr);
    ASSERT_EQ(road.Compensated(), compensated);
    EXPECT_EQ(compensated->GetEngine(), road.engine);
    compensated->SetBoolProperty(CCompensatedParamGroup::kHardwareCompCompatabilityKey, true,
                                 CPropertyManager::kSilent);
    ASSERT_TRUE(road.Run(FloatPlan(1, {[](qint64) { return 100.0f; }, [](qint64) { return 50.0f; }}, 1024,
                                   {{"$P1N", "FL1"}, {"$P2N", "FL2"}, {"$SPILLOVER", "2,FL1,FL2,1,0.1,0.2,1"}})));
    ASSERT_EQ(compensated->GetChildCount(), 2);
    EXPECT_TRUE(compensated->GetBoolProperty(CCompensatedParamGroup::kCompOnKey));
    EXPECT_FLOAT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 0).at(0), 90.0f);
    EXPECT_FLOAT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 1).at(0), 40.0f);
    // The transformed columns read the compensated values.
    ASSERT_EQ(road.Transformed()->GetChildCount(), 2);
    EXPECT_EQ(StoreColumn(road.engine->GetStore(), "Transformed", 0).size(), 1u);

    // Clearing a refinement asks the engine for a new pass.
    CMatrix<double> entries(1, 3);
    entries[0][0] = 0;
    entries[0][1] = 1;
    entries[0][2] = 0.05;
    ASSERT_TRUE(compensated->SetRefinementMatrix({0, 1}, {"FL1", "FL2"}, entries));
    road.engine->SetUpdateFlags(false, 0);
    compensated->ClearRefinement();
    EXPECT_FALSE(compensated->GetBoolProperty(CCompensatedParamGroup::kCompensationRefinementOnKey));
    EXPECT_TRUE(road.Linear()->GetUpdateFlag());
}

TEST(ListModeRoadGroups, IdentitySingularAndUnmatchedSpillMatrices)
{
    const auto plan = [](const QByteArray& spill) {
        return FloatPlan(1, {[](qint64) { return 100.0f; }, [](qint64) { return 50.0f; }}, 1024,
                         {{"$P1N", "FL1"}, {"$P2N", "FL2"}, {"$SPILLOVER", spill}});
    };
    {
        Road road;
        ASSERT_TRUE(road.Run(plan("2,FL1,FL2,1,0.000000001,0,1")));
        EXPECT_FALSE(road.Compensated()->GetBoolProperty(CCompensatedParamGroup::kCompOnKey));
        EXPECT_EQ(road.Info("AutoComp").toString(), "Comp Off");
        EXPECT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 0).at(0), 100.0f);
    }
    {
        Road road;
        ASSERT_TRUE(road.Run(plan("2,FL1,FL2,1,2,0.5,1")));
        EXPECT_FALSE(road.Compensated()->GetBoolProperty(CCompensatedParamGroup::kCompOnKey));
        EXPECT_EQ(road.Info("AutoComp").toString(), "Comp Off");
        EXPECT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 1).at(0), 50.0f);
        bool shown = false;
        for (const auto& prompt : road.prompts->Prompts())
            shown = shown || prompt.widgetClass == QLatin1String("CTimedMessage")
                    || prompt.text.contains(QStringLiteral("could not be inverted"));
        EXPECT_TRUE(shown);
    }
    {
        // Only names that match no parameter: nothing is left to compensate.
        Road road;
        ASSERT_TRUE(road.Run(plan("2,FL8,FL9,1,0.1,0.2,1")));
        EXPECT_FALSE(road.Compensated()->GetBoolProperty(CCompensatedParamGroup::kCompOnKey));
        EXPECT_EQ(road.Compensated()->GetSpillMatrix().GetRows(), 0);
        EXPECT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 0).at(0), 100.0f);
    }
}

TEST(ListModeRoadGroups, AnUnmatchedSpillNameIsLeftOutAndTheOthersAreCompensated)
{
    const auto values = std::vector<std::function<float(qint64)>>{
        [](qint64) { return 100.0f; }, [](qint64) { return 70.0f; }, [](qint64) { return 50.0f; }};
    const FcsKeywordPairs names = {{"$P1N", "FL1"}, {"$P2N", "FL2"}, {"$P3N", "FL3"}};
    // FL9 is no parameter of the file; the matrix of FL1 and FL3 alone is the reference.
    FcsKeywordPairs withUnknown = names;
    withUnknown.push_back({"$SPILLOVER", "3,FL1,FL9,FL3,1,0.7,0.1,0.8,1,0.9,0.2,0.6,1"});
    FcsKeywordPairs reduced = names;
    reduced.push_back({"$SPILLOVER", "2,FL1,FL3,1,0.1,0.2,1"});

    Road reference;
    ASSERT_TRUE(reference.Run(FloatPlan(1, values, 1024, reduced)));
    Road road;
    ASSERT_TRUE(road.Run(FloatPlan(1, values, 1024, withUnknown)));
    EXPECT_TRUE(road.Compensated()->GetBoolProperty(CCompensatedParamGroup::kCompOnKey));
    EXPECT_EQ(road.Info("AutoComp").toString(), "Comp On");
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", column),
                  StoreColumn(reference.engine->GetStore(), "Compensated", column))
            << column;
    // FL2 is not compensated; FL1 and FL3 are.
    EXPECT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 1).at(0), 70.0f);
    EXPECT_NE(StoreColumn(road.engine->GetStore(), "Compensated", 0).at(0), 100.0f);
    EXPECT_FALSE(road.Compensated()->GetColumn(1)->GetBoolProperty(CCompensatedParam::kCompParamOnKey));
    EXPECT_EQ(road.Compensated()->GetColumn(2)->GetIntProperty(CCompensatedParam::kCompactMatrixIndexKey), 1);

    // The data set says why among its read problems.
    const CFCSKeywords* keywords = road.file.dataSet->GetTextKeywords();
    ASSERT_NE(keywords, nullptr);
    EXPECT_TRUE(keywords->GetKeywordValue(QStringLiteral("FCS_READ_WARNING")).contains(QStringLiteral("FL9")));
    EXPECT_EQ(keywords->GetKeywordValue(QStringLiteral("FCS_READ_STATUS")), QStringLiteral("WARNING"));
}

TEST(ListModeRoadGroups, RefinementIgnoredWhileTheFileMatrixIsUsedAndNormalisation)
{
    Road road;
    ASSERT_TRUE(road.Run(FloatPlan(1, {[](qint64) { return 100.0f; }, [](qint64) { return 50.0f; }}, 1024,
                                   {{"$P1N", "FL1"}, {"$P2N", "FL2"}, {"$SPILLOVER", "2,FL1,FL2,1,0.1,0.2,1"}})));
    CMatrix<double> entries(1, 3);
    entries[0][0] = 0;
    entries[0][1] = 1;
    entries[0][2] = 0.5;
    EXPECT_TRUE(road.Compensated()->SetRefinementMatrix({0, 1}, {"FL1", "FL2"}, entries));
    EXPECT_FALSE(road.Compensated()->GetBoolProperty(CCompensatedParamGroup::kCompensationRefinementOnKey));

    // Normalisation needs exactly one factor per linear column.
    road.Compensated()->SetBoolProperty(CCompensatedParamGroup::kNormOnKey, true, CPropertyManager::kSilent);
    road.Compensated()->SetNormalizationFactors({2.0});
    road.Compensated()->SetUpdateFlag(true);
    road.engine->ProcessCurrentPacket();
    EXPECT_FLOAT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 0).at(0), 90.0f);
    road.Compensated()->SetNormalizationFactors({2.0, 0.5});
    road.Compensated()->SetUpdateFlag(true);
    road.engine->ProcessCurrentPacket();
    EXPECT_FLOAT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 0).at(0), 180.0f);
    EXPECT_FLOAT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 1).at(0), 20.0f);
}

TEST(ListModeRoadGroups, DefaultTransformsChosenByTheLinearRange)
{
    Road road;
    ASSERT_TRUE(road.Run(FloatPlan(200, {[](qint64 e) { return float(e * 1000 - 20000); },
                                         [](qint64 e) { return float(e % 1000); }},
                                   262144)));
    CTransformedParam* wide = road.Transformed()->GetColumn(0);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetTransform().GetIntProperty(CSmartTransform::kTransformTypeKey), CTransformation::HyperLog);
    EXPECT_FALSE(wide->IsAutoAdjustPending());
    // B was searched for a negative axis of 0.2 of the positive one.
    CTransformation* t = wide->AcquireTransformation();
    const double neg = -t->Transform(t->LinearToQuantitated(-262144));
    const double pos = t->Transform(t->LinearToQuantitated(262144));
    wide->ReleaseTransformation();
    const double b = wide->GetTransform().GetDoubleProperty(CSmartTransform::kTransformBCoefKey);
    const double bMax = std::max(std::pow(10.0, 0.55 * wide->GetTransform().GetDoubleProperty(
                                                        CSmartTransform::kTransformDecadesKey)),
                                 100.0);
    EXPECT_TRUE(std::abs(neg / pos - 0.2) / 0.2 < 0.01 || b == bMax || b == 10) << neg / pos << " B " << b;

    Road narrow;
    ASSERT_TRUE(narrow.Run(FloatPlan(10, {[](qint64 e) { return float(e); }}, 1023)));
    EXPECT_EQ(narrow.Transformed()->GetColumn(0)->GetTransform().GetIntProperty(CSmartTransform::kTransformTypeKey),
              CTransformation::Linear);
}

TEST(ListModeRoadGroups, TransformedValuesAreTheClampedTransformAndTheSpreadRepeats)
{
    Road road;
    const auto values = [](qint64 e) { return float((e % 50) * 20 - 100); };
    ASSERT_TRUE(road.Run(FloatPlan(100, {values, values}, 1023)));
    CTransformedParam* column = road.Transformed()->GetColumn(0);
    const std::vector<float> comp = StoreColumn(road.engine->GetStore(), "Compensated", 0);
    const std::vector<float> out = StoreColumn(road.engine->GetStore(), "Transformed", 0);
    ASSERT_EQ(out.size(), comp.size());
    const float maxHigh = float(column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey));
    const float minLow = float(column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey));
    for (std::size_t r = 0; r < out.size(); ++r) {
        float v = float(column->TransformValue(comp[r], true));
        v = v > maxHigh ? maxHigh : std::max(minLow, v);
        ASSERT_EQ(out[r], v) << r;
    }

    // A spread of 2 replaces the values at or below 2, by the same deviates in every column.
    road.Transformed()->SetDoubleProperty(CTransformedParamGroup::kZeroDataSpreadKey, 2.0, CPropertyManager::kSilent);
    road.Transformed()->SetUpdateFlag(true);
    road.engine->ProcessCurrentPacket();
    const std::vector<float> spread0 = StoreColumn(road.engine->GetStore(), "Transformed", 0);
    const std::vector<float> spread1 = StoreColumn(road.engine->GetStore(), "Transformed", 1);
    EXPECT_EQ(spread0, spread1);
    int replaced = 0;
    for (std::size_t r = 0; r < out.size(); ++r) {
        if (out[r] <= 2.0f)
            replaced += spread0[r] != out[r];
        else
            EXPECT_EQ(spread0[r], out[r]);
    }
    EXPECT_GT(replaced, 0);
}

TEST(ListModeRoadGroups, EmptyPacketKeepsTheAutomaticChoicePendingAndLogMinimum)
{
    Road road;
    ASSERT_TRUE(road.Run(FloatPlan(10, {[](qint64 e) { return float(e); }}, 262144)));
    EXPECT_FALSE(road.Transformed()->GetColumn(0)->IsAutoAdjustPending());
    // A new set-up makes the columns again; a packet without rows leaves their choice pending.
    road.engine->SetDataSetObject(road.file.dataSet.get());
    ASSERT_EQ(road.Transformed()->GetChildCount(), 1);
    ASSERT_TRUE(road.Transformed()->GetColumn(0)->IsAutoAdjustPending());
    road.engine->GetStore()->SetUsedRows(0);
    road.Transformed()->SetUpdateFlag(true);
    road.Transformed()->BeginPass();
    road.Transformed()->ProcessPacket();
    road.Transformed()->EndPass();
    EXPECT_TRUE(road.Transformed()->GetColumn(0)->IsAutoAdjustPending());

    CTransformedParam column(QStringLiteral("P1"), QString());
    column.GetTransform().ResetToLogDefaults();
    column.AutoAdjustTransform(nullptr, 0);
    EXPECT_DOUBLE_EQ(column.GetTransform().GetDoubleProperty(CSmartTransform::kMinLinearRangeKey), 0.9);
    EXPECT_DOUBLE_EQ(column.GetTransform().GetDoubleProperty(CSmartTransform::kLowLinearRangeKey), 0.9);
    EXPECT_FALSE(column.IsAutoAdjustPending());
}

TEST(ListModeRoadGroups, PercentOfAreaTakesTheMinimumFromTheLowestEvents)
{
    constexpr qint64 kEvents = 10000;
    struct Case
    {
        const char* label;
        std::function<float(qint64)> values;
        double lowest;   // the range MinLinearRange must fall in
        double highest;
    };
    const Case cases[] = {
        // 0.15 % of the events at -200, the rest spread over 100 .. 10000.
        {"the lowest events lie below -40", [](qint64 e) { return e < 15 ? -200.0f : float(100 + e % 9900); }, -300, -40},
        {"no negative value", [](qint64 e) { return float(100 + e % 9900); }, -1, -1},
        // Far below the axis: the minimum stops at -10 % of the maximum.
        {"the lowest events far below", [](qint64 e) { return e < 15 ? -200000.0f : float(100 + e % 9900); }, -26214.4,
         -26214.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Road road;
        ASSERT_TRUE(road.Run(FloatPlan(kEvents, {c.values}, 262144)));
        CTransformedParam* column = road.Transformed()->GetColumn(0);
        ASSERT_NE(column, nullptr);
        CSmartTransform& t = column->GetTransform();
        ASSERT_EQ(t.GetIntProperty(CSmartTransform::kTransformTypeKey), CTransformation::HyperLog);
        const double maximum = t.GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
        ASSERT_GT(maximum, 0);
        // A stale minimum that the data must replace.
        t.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, -5000.0, CPropertyManager::kSilent);
        t.SetIntProperty(CSmartTransform::kMinLinearOptionKey, CTransformedParam::kPercentOfArea,
                         CPropertyManager::kSilent);
        column->AutoAdjustTransform(road.engine, 0);
        const double minimum = t.GetDoubleProperty(CSmartTransform::kMinLinearRangeKey);
        EXPECT_GE(minimum, c.lowest) << minimum;
        EXPECT_LE(minimum, c.highest) << minimum;
        EXPECT_GE(minimum, -0.1 * maximum - 1e-9);
        EXPECT_LE(minimum, -1.0);
        // The axis of the column ends at the new minimum.
        CTransformation* tf = column->AcquireTransformation();
        EXPECT_DOUBLE_EQ(column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey),
                         tf->Transform(tf->LinearToQuantitated(minimum)));
        column->ReleaseTransformation();
    }
}

TEST(ListModeRoadGroups, RefinementMatrixReplacesAMissingSpillMatrixUntilCleared)
{
    Road road;
    ASSERT_TRUE(road.Run(FloatPlan(1, {[](qint64) { return 100.0f; }, [](qint64) { return 50.0f; }}, 1024)));
    EXPECT_FALSE(road.Compensated()->GetBoolProperty(CCompensatedParamGroup::kCompOnKey));
    CMatrix<double> entries(3, 3);
    const double rows[3][3] = {{0, 1, 0.1}, {1, 0, 0.2}, {5, 0, 0.3}};  // the last names no listed column
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            entries[r][c] = rows[r][c];
    EXPECT_TRUE(road.Compensated()->SetRefinementMatrix({0, 1}, {"FL1", "FL2"}, entries));
    EXPECT_TRUE(road.Compensated()->GetBoolProperty(CCompensatedParamGroup::kCompensationRefinementOnKey));
    road.engine->ProcessCurrentPacket();
    EXPECT_TRUE(road.Compensated()->GetBoolProperty(CCompensatedParamGroup::kCompOnKey));
    // The refinement is inverted without the diagonal scaling.
    EXPECT_NEAR(StoreColumn(road.engine->GetStore(), "Compensated", 0).at(0), 91.8367347, 1e-4);
    EXPECT_NEAR(StoreColumn(road.engine->GetStore(), "Compensated", 1).at(0), 40.8163265, 1e-4);

    road.Compensated()->ClearRefinement();
    road.engine->ProcessCurrentPacket();
    EXPECT_FALSE(road.Compensated()->GetBoolProperty(CCompensatedParamGroup::kCompOnKey));
    EXPECT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 0).at(0), 100.0f);
    EXPECT_EQ(road.Info("AutoComp").toString(), "Comp Off");
}

TEST(ListModeRoadGroups, CalculatedColumnsTakeNoSpillAndADeletionKeepsTheMatrixInOrder)
{
    Road road;
    // Two calculated measurements without equation: their columns hold 0, limited to +-5.
    auto* calculated = dynamic_cast<CCalculatedLinParamGroup*>(road.engine->GetCalculatedLinParamGroup());
    ASSERT_NE(calculated, nullptr);
    for (int k = 0; k < 2; ++k) {
        CDumbObject* column = calculated->CreateChild();
        column->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, 5, CPropertyManager::kSilent);
        column->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey, -5, CPropertyManager::kSilent);
        ASSERT_NE(calculated->AddChild(column), nullptr);
    }
    ASSERT_TRUE(road.Run(FloatPlan(1, {[](qint64) { return 100.0f; }, [](qint64) { return 50.0f; }}, 1024,
                                   {{"$P1N", "FL1"}, {"$P2N", "FL2"}, {"$SPILLOVER", "2,FL1,FL2,1,0.1,0.2,1"}})));
    ASSERT_EQ(road.Compensated()->GetChildCount(), 4);
    const CMatrix<double> before = road.Compensated()->GetCompensationMatrix();
    ASSERT_EQ(before.GetRows(), 4);
    EXPECT_NEAR(before[0][1], -0.1, 1e-12);
    EXPECT_EQ(before[2][2], 1.0);
    EXPECT_EQ(before[0][2], 0.0);
    // The linear block is compensated beside the calculated columns, which are clamped to their
    // ranges (the packet holds 0 there).
    EXPECT_FLOAT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 0).at(0), 90.0f);
    EXPECT_EQ(StoreColumn(road.engine->GetStore(), "Compensated", 2).at(0), 0.0f);

    // Deleting the first measurement removes its compensated column and its row and column of
    // the matrix.
    calculated->DeleteChild(calculated->GetChildAt(0), false, false);
    const CMatrix<double>& after = road.Compensated()->GetCompensationMatrix();
    ASSERT_EQ(after.GetRows(), 3);
    for (int r : {0, 1, 2})
        for (int c : {0, 1, 2}) {
            const int from[3] = {0, 1, 3};
            EXPECT_EQ(after[r][c], before[from[r]][from[c]]) << r << "," << c;
        }
    EXPECT_EQ(road.Compensated()->GetChildAt(2)->GetName(), "Calc2");
}

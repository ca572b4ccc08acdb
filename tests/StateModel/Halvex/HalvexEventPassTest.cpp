// The accumulate pass: how each event's measurements are classed against the normal range at its
// state, the filters and the chi-square threshold, which rows count in which stage, the codes
// written into the cluster-ID column, and the same bytes for any number of workers.

#include "StateModel/Halvex/HalvexTestModel.h"

#include "StateModel/Halvex/HalvexEventPass.h"
#include "mathematics/CStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using halvextest::HalvexModel;
using IP = CZV_HalvexIncludedParameter;

namespace {

constexpr quint64 kUnwritten = 99;

struct Measurement
{
    double value;
    qint32 mode = 0;
    qint32 filter = 0;
    bool include = true;
    bool column = true;  // with an AssociatedParameter
};

}  // namespace

TEST(HalvexEventPass, ClassesMeasurementsAgainstTheNormalRange)
{
    struct Case
    {
        const char* what;
        std::vector<Measurement> measurements;
        double threshold;  // HalvexProbabilityThreshold
        double chi;
        quint64 code;
        qint32 degree;
    };
    const double c = CStatistics::FindTailThreshold(0.01, 1);
    const Case cases[] = {
        {"low in mode 0", {{5}}, 0, 0, 1, 1},
        {"high in mode 0", {{25}}, 0, 0, 2, 1},
        {"low while high only", {{5, 1}}, 0, 0, 0, 0},
        {"high while low only", {{25, 2}}, 0, 0, 0, 0},
        {"low while low only", {{5, 2}}, 0, 0, 1, 1},
        {"on the lower limit", {{10}}, 0, 0, 0, 0},
        {"on the upper limit", {{20}}, 0, 0, 0, 0},
        {"without a column", {{5, 0, 0, true, false}}, 0, 0, 0, 0},
        {"normal only with a low value", {{5, 0, 1}}, 0, 0, 0, 0},
        {"low and high only with a normal value", {{15, 0, 4}}, 0, 0, 0, 0},
        {"low and high only with a low value", {{5, 0, 4}}, 0, 0, 1, 1},
        {"low only filter with a high value", {{25, 0, 2}}, 0, 0, 0, 0},
        {"high only filter with a high value", {{25, 0, 3}}, 0, 0, 2, 1},
        {"threshold with a chi-square below it", {{5, 0, 0}}, 0.01, c - 0.5, 0, 0},
        {"threshold replaces the filters", {{5, 0, 1}}, 0.01, c + 0.5, 1, 1},
        {"a threshold below 1e-6 is off", {{5, 0, 1}}, 5e-7, 0, 0, 0},
        {"first low and second high", {{5}, {25}}, 0, 0, 7, 2},
        {"a filter-only measurement adds no digit", {{5}, {25, 0, 4, false}}, 0, 0, 1, 1},
        {"a filter-only measurement filters", {{5}, {15, 0, 4, false}}, 0, 0, 0, 0},
        // Nine measurements: the last one's digit or filter comes after the first eight.
        {"the eighth digit of nine measurements, after a filter-only one",
         {{5, 0, 4, false}, {15}, {15}, {15}, {15}, {15}, {15}, {15}, {25}}, 0, 0, 4374, 1},
        {"a ninth measurement that only filters",
         {{5}, {15}, {15}, {15}, {15}, {15}, {15}, {15}, {15, 0, 4, false}}, 0, 0, 0, 0},
        {"a ninth measurement that only filters and lets pass",
         {{15}, {15}, {15}, {15}, {15}, {15}, {15}, {25}, {5, 0, 4, false}}, 0, 0, 4374, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const qint32 n = qint32(k.measurements.size());
        HalvexModel m(1, n);
        std::vector<double> values;
        for (qint32 i = 0; i < n; ++i) {
            CZV_CellTypeParameter* profile = m.AddProfile(QStringLiteral("P%1").arg(i), i);
            if (!k.measurements[size_t(i)].column)
                profile->SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey, -1, CPropertyManager::kSilent);
            values.push_back(k.measurements[size_t(i)].value);
        }
        m.options.firstTime = false;
        m.options.probabilityThreshold = k.threshold;
        std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
        for (qint32 i = 0; i < n; ++i) {
            choices[size_t(i)].mode = k.measurements[size_t(i)].mode;
            choices[size_t(i)].filter = k.measurements[size_t(i)].filter;
            choices[size_t(i)].include = k.measurements[size_t(i)].include;
        }
        m.Prepare(choices);
        m.SetRow(0, values, 50, 0, 1, k.chi);
        m.SetCode(0, kUnwritten);
        ASSERT_TRUE(m.Accumulate());
        EXPECT_EQ(m.Code(0), k.code);
        EXPECT_EQ(m.Events(0, k.degree, k.code), 1.0);
    }
}

TEST(HalvexEventPass, LimitsBetweenFloatsClassValuesAsTheDoublesDo)
{
    // The packet holds floats; limits that no float equals or that lie beyond the floats' range
    // class every float value as the double comparison does.
    struct Case
    {
        const char* what;
        double low;
        double high;
        float value;
        quint64 code;
    };
    const float maxFloat = std::numeric_limits<float>::max();
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"the float nearest a low limit above it", 0.1, 100, 0.1f, 0},
        {"the float below a low limit", 0.1, 100, std::nextafter(0.1f, 0.0f), 1},
        {"the float nearest a low limit below it", 0.7, 100, 0.7f, 1},
        {"the float above a low limit", 0.7, 100, std::nextafter(0.7f, 1.0f), 0},
        {"the float nearest a high limit above it", -100, 0.1, 0.1f, 2},
        {"the float below a high limit", -100, 0.1, std::nextafter(0.1f, 0.0f), 0},
        {"the float nearest a high limit below it", -100, 0.7, 0.7f, 0},
        {"the float above a high limit", -100, 0.7, std::nextafter(0.7f, 1.0f), 2},
        {"the largest float below a low limit beyond it", 1e300, 2e300, maxFloat, 1},
        {"infinity above both limits beyond the floats", 1e300, 2e300, infinity, 2},
        {"infinity above a high limit beyond the floats", -1e300, 1e300, infinity, 2},
        {"the largest float within limits beyond the floats", -1e300, 1e300, maxFloat, 0},
        {"minus infinity below a low limit beyond the floats", -1e300, 1e300, -infinity, 1},
        {"the lowest float within limits beyond the floats", -1e300, 1e300, -maxFloat, 0},
        {"a value between limits just beyond the largest float", double(maxFloat) * (1 + 1e-12),
         double(maxFloat) * (1 + 2e-12), maxFloat, 1},
        {"not-a-number limits", std::nan(""), std::nan(""), 5, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HalvexModel m(1, 1);
        m.AddProfile(QStringLiteral("CD3"), 0, k.low, k.high);
        std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
        m.Prepare(choices);
        m.SetRow(0, {double(k.value)}, 50);
        m.SetCode(0, kUnwritten);
        ASSERT_TRUE(m.Accumulate());
        EXPECT_EQ(m.Code(0), k.code);
    }
}

TEST(HalvexEventPass, MeasurementsReadTheirOwnColumnsInAnyOrder)
{
    // Values by column: low, normal, high, low, high.
    const std::vector<double> values = {5, 15, 25, 5, 25};
    struct Case
    {
        std::vector<qint32> columns;  // of the measurements in their order
        quint64 code;
    };
    const Case cases[] = {
        {{3, 2, 1, 0, 4}, 1 + 2 * 3 + 0 * 9 + 1 * 27 + 2 * 81},
        {{1, 2, 3, 4, 0}, 0 + 2 * 3 + 1 * 9 + 2 * 27 + 1 * 81},
        {{0, 1, 2, 3, 4}, 1 + 0 * 3 + 2 * 9 + 1 * 27 + 2 * 81},
        {{0, 1, 3, 4, 2}, 1 + 0 * 3 + 1 * 9 + 2 * 27 + 2 * 81},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(k.columns));
        HalvexModel m(1, 5);
        for (size_t i = 0; i < k.columns.size(); ++i)
            m.AddProfile(QStringLiteral("P%1").arg(i), k.columns[i]);
        m.options.firstTime = false;
        std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
        m.Prepare(choices);
        m.SetRow(0, values, 50);
        ASSERT_TRUE(m.Accumulate());
        EXPECT_EQ(m.Code(0), k.code);
        EXPECT_EQ(m.Events(0, 4, k.code), 1.0);
    }
}

TEST(HalvexEventPass, ACodeWithoutARecordIsWrittenButNotCounted)
{
    HalvexModel m(1, 1);
    CZV_CellTypeParameter* profile = m.AddProfile(QStringLiteral("CD3"), 0);
    std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true, IP::kHighOnly);
    m.Prepare(choices);
    // The measurement tests low values again after the list was built for high values only.
    m.included->GetIncludedParameterAt(0)->Configure(profile, 0, IP::kHighAndLow);
    m.SetRow(0, {5}, 50);
    ASSERT_TRUE(m.Accumulate());
    EXPECT_EQ(m.Code(0), 1u);
    EXPECT_EQ(m.Events(0, 1, 1), -1.0);
    EXPECT_EQ(m.Events(0, 1, 2), 0.0);
    EXPECT_EQ(m.Events(0, 0, 0), 0.0);
}

TEST(HalvexEventPass, StateRowsOfStateValues)
{
    struct Case
    {
        double state;
        qint32 resolution;
        qint32 row;
    };
    const Case cases[] = {{37.5, 100, 37}, {37.5, 20, 7}, {100, 100, 99}, {-3, 100, 0}, {250, 100, 99}};
    for (const Case& k : cases)
        EXPECT_EQ(zv::halvex::StateRowOf(k.state, k.resolution / 100.0, k.resolution), k.row) << k.state;
    EXPECT_EQ(zv::halvex::StateRowOf(std::nan(""), 1.0, 100), 0);

    // Through the pass: only state row 37 has the range [10, 20]; elsewhere everything is normal.
    HalvexModel m(2, 1);
    CZV_CellTypeParameter* profile = m.AddProfile(QStringLiteral("CD3"), 0);
    HalvexModel::SetLimits(profile, [](qint32 s) { return s == 37 ? std::pair{10.0, 20.0} : std::pair{0.0, 100.0}; });
    std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
    m.Prepare(choices);
    m.SetRow(0, {5}, 37.5);
    m.SetRow(1, {5}, 38.5);
    ASSERT_TRUE(m.Accumulate());
    EXPECT_EQ(m.Code(0), 1u);
    EXPECT_EQ(m.Code(1), 0u);
}

TEST(HalvexEventPass, RowsCountInTheirStageAndInAnInactiveTotal)
{
    // Stages S1 [0, 50) and S2 [50, 90) shown: "Total" is inactive and counts every event.
    HalvexModel m(6, 1);
    m.AddProfile(QStringLiteral("CD3"), 0);
    m.AddStage(QStringLiteral("S1"), 0, 50);
    m.AddStage(QStringLiteral("S2"), 50, 90);
    std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
    m.Prepare(choices);
    ASSERT_EQ(m.zones->GetChildCount(), 3);
    ASSERT_FALSE(m.zones->GetTotalZone()->active);
    m.SetRow(0, {5}, 25);      // S1, low
    m.SetRow(1, {25}, 50);     // S2, high
    m.SetRow(2, {15}, 95);     // no stage: "Total" only
    m.SetRow(3, {5}, 25, 0, 2);  // another cell type
    m.SetRow(4, {5}, 49.99);   // S1
    m.SetRow(5, {15}, 0);      // S1, normal
    for (qint32 r = 0; r < 6; ++r)
        m.SetCode(r, kUnwritten);
    ASSERT_TRUE(m.Accumulate());
    EXPECT_EQ(m.Events(1, 1, 1), 2.0);
    EXPECT_EQ(m.Events(1, 0, 0), 1.0);
    EXPECT_EQ(m.Events(2, 1, 2), 1.0);
    EXPECT_EQ(m.Events(0, 1, 1), 2.0);
    EXPECT_EQ(m.Events(0, 1, 2), 1.0);
    EXPECT_EQ(m.Events(0, 0, 0), 2.0);
    EXPECT_EQ(m.Code(3), kUnwritten);
    EXPECT_EQ(m.Code(2), 0u);

    // The lock: nothing counted or written.
    m.options.lock = true;
    m.Prepare(choices);
    m.SetCode(0, kUnwritten);
    EXPECT_FALSE(m.Accumulate());
    EXPECT_EQ(m.Code(0), kUnwritten);
    EXPECT_EQ(m.Events(1, 1, 1), 2.0);  // the locked counts stay
}

TEST(HalvexEventPass, StagesThatMeetInsideAStateRowTakeEachEventByItsPosition)
{
    // S1 and S2 meet inside state row 37; S3 overlaps S2, which comes first, and ends at the top
    // of the range, which no stage holds.
    HalvexModel m(6, 1);
    m.AddProfile(QStringLiteral("CD3"), 0);
    m.AddStage(QStringLiteral("S1"), 0, 37.25);
    m.AddStage(QStringLiteral("S2"), 37.25, 60);
    m.AddStage(QStringLiteral("S3"), 50, 100);
    std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
    m.Prepare(choices);
    ASSERT_EQ(m.zones->GetChildCount(), 4);
    m.SetRow(0, {5}, 37.125);  // S1
    m.SetRow(1, {5}, 37.25);   // S2
    m.SetRow(2, {5}, 37.5);    // S2
    m.SetRow(3, {5}, 55);      // S2, before S3
    m.SetRow(4, {5}, 99.5);    // S3
    m.SetRow(5, {5}, 100);     // no stage
    ASSERT_TRUE(m.Accumulate());
    EXPECT_EQ(m.Events(1, 1, 1), 1.0);
    EXPECT_EQ(m.Events(2, 1, 1), 3.0);
    EXPECT_EQ(m.Events(3, 1, 1), 1.0);
    EXPECT_EQ(m.Events(0, 1, 1), 6.0);
}

TEST(HalvexEventPass, AnInactiveStageIsSkippedWhileTotalIsActive)
{
    // S1 is active but not shown: no stage is shown, so "Total" is the active column.
    HalvexModel m(2, 1);
    m.AddProfile(QStringLiteral("CD3"), 0);
    m.AddStage(QStringLiteral("S1"), 0, 50, true, false);
    std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
    m.Prepare(choices);
    ASSERT_TRUE(m.zones->GetTotalZone()->active);
    m.SetRow(0, {5}, 25);  // in S1: skipped
    m.SetRow(1, {5}, 75);  // no stage: "Total"
    m.SetCode(0, kUnwritten);
    ASSERT_TRUE(m.Accumulate());
    EXPECT_EQ(m.Code(0), kUnwritten);
    EXPECT_EQ(m.Code(1), 1u);
    EXPECT_EQ(m.Events(0, 1, 1), 1.0);
}

TEST(HalvexEventPass, MissingColumnsOfThePacket)
{
    struct Case
    {
        const char* what;
        QStringList without;
        double threshold;
        bool runs;
        double totalLow;  // events of "1" in "Total"
    };
    const Case cases[] = {
        {"no cell-type column: every row counts", {QStringLiteral("CellType IDs")}, 0, true, 2},
        {"no stage column: all in stage 0", {QStringLiteral("Zone IDs")}, 0, true, 1},
        {"no state column", {QStringLiteral("StateIndex")}, 0, false, 0},
        {"no chi-square column with the threshold", {QStringLiteral("ChiSquare")}, 0.01, false, 0},
        {"no chi-square column without it", {QStringLiteral("ChiSquare")}, 0, true, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HalvexModel m(2, 1, 100, k.without);
        m.AddProfile(QStringLiteral("CD3"), 0);
        m.AddStage(QStringLiteral("S1"), 0, 50);
        m.options.probabilityThreshold = k.threshold;
        std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
        m.Prepare(choices);
        m.SetRow(0, {5}, 25, 0, 1);
        m.SetRow(1, {5}, 25, 0, 7);  // another cell type unless the column is missing
        EXPECT_EQ(m.Accumulate(), k.runs);
        EXPECT_EQ(m.Events(0, 1, 1), k.totalLow);
    }
}

TEST(HalvexEventPass, TheSameBytesForAnyNumberOfWorkers)
{
    const qint32 events = 20000;
    HalvexModel m(events, 3);
    for (qint32 i = 0; i < 3; ++i)
        m.AddProfile(QStringLiteral("P%1").arg(i), i, 10 + i, 20 + i);
    m.AddStage(QStringLiteral("S1"), 0, 40);
    m.AddStage(QStringLiteral("S2"), 40, 70);
    m.AddStage(QStringLiteral("S3"), 70, 100);
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> value(0, 30);
    std::uniform_real_distribution<double> state(0, 100);
    for (qint32 r = 0; r < events; ++r)
        m.SetRow(r, {value(generator), value(generator), value(generator)}, state(generator), 0,
                 r % 5 == 0 ? 2 : 1);
    std::vector<CZV_HalvexMeasurementChoice> choices = m.Choices(true);
    choices[2].include = false;
    choices[2].filter = IP::kNormalOnly;

    const auto run = [&](qint32 threads) {
        m.Prepare(choices);
        EXPECT_TRUE(m.Accumulate(threads));
        FinishHalvexAnalysis(m.zones, m.included, m.options, nullptr, QStringLiteral("CT_Host"));
        m.zones->StoreValues();
        QByteArray bytes;
        for (qint32 r = 0; r < events; ++r) {
            const quint64 code = m.Code(r);
            bytes.append(reinterpret_cast<const char*>(&code), sizeof code);
        }
        for (CDumbObject* zone : m.zones->GetChildren())
            for (CDumbObject* degree : CSmartObject::AsTree(zone)->GetChildren())
                for (CDumbObject* stat : CSmartObject::AsTree(degree)->GetChildren())
                    for (const qint32 key : {CZV_HalvexStat::kHalvexStatEventsKey,
                                             CZV_HalvexStat::kHalvexStatAbnormalEventsKey,
                                             CZV_HalvexStat::kHalvexStatPcntOfDegreeKey,
                                             CZV_HalvexStat::kHalvexStatPcntOfCellTypeKey}) {
                        const double v = stat->GetDoubleProperty(key);
                        bytes.append(stat->GetName().toUtf8());
                        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
                    }
        return bytes;
    };
    const QByteArray one = run(1);
    EXPECT_GT(m.Events(1, 1, 1), 0.0);
    for (const qint32 threads : {2, 4, 8, 16, 1})
        EXPECT_EQ(run(threads), one) << threads << " threads";
}

// The packet histogram's counting loop: for linear and log transformations the column is binned
// by a table of bin edges, which must give every value the bin the per-value mapping gives it,
// at the edges themselves, at the ends and beyond them, with and without clamping and tests, and
// the same counts whatever the number of threads that read the rows.

#include "CompactListModeSystem/PacketHistogram.h"

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Utilities/ParallelBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace zv::listmode;
using K = CSmartTransform;

// Two float columns a row: the counted value and a condition value.
struct Column
{
    std::vector<float> rows;
    void Add(float value, float condition)
    {
        rows.push_back(value);
        rows.push_back(condition);
    }
    qint32 Count() const { return qint32(rows.size() / 2); }
};

CTransformation Mapping(qint32 type, qint32 bins)
{
    CSmartTransform t(QStringLiteral("X"), 0, 262144, 100, 0, bins);
    t.SetIntProperty(K::kTransformTypeKey, type, CPropertyManager::kSilent);
    t.SetBoolProperty(K::kCalculateNumDecadesKey, false, CPropertyManager::kSilent);
    t.SetDoubleProperty(K::kTransformDecadesKey, 4, CPropertyManager::kSilent);
    t.ValidateSettings();
    CTransformation copy = *t.AcquireTransformation();
    t.ReleaseTransformation();
    return copy;
}

// The per-value rule: the bin is the position rounded down; outside 0 .. bins only with clamp.
std::vector<double> Expected(const Column& column, const CTransformation& t, const HistogramBins& b, bool fromTransformed,
                             float condition)
{
    std::vector<double> counts(std::size_t(b.countSize), 0.0);
    for (qint32 r = 0; r < column.Count(); ++r) {
        if (!std::isnan(condition) && column.rows[std::size_t(2 * r + 1)] != condition)
            continue;
        const float value = column.rows[std::size_t(2 * r)];
        const double position = fromTransformed ? t.TransformedToScale(value) : t.LinearToScale(t.LinearToQuantitated(value));
        qint32 bin = -1;
        if (position >= 0.0 && position < double(b.bins))
            bin = qint32(position);
        else if (b.clamp && !std::isnan(position))
            bin = position < 0.0 ? 0 : b.bins - 1;
        if (bin >= 0 && bin < b.countSize)
            counts[std::size_t(bin)] += 1.0;
    }
    return counts;
}

TEST(PacketHistogram, TableBinningGivesTheMappingsBins)
{
    constexpr qint32 kBins = 128;
    std::mt19937 random(5);
    std::lognormal_distribution<double> spread(std::log(2000.0), 2.0);
    std::uniform_real_distribution<double> linear(-5000.0, 270000.0);
    const float inf = std::numeric_limits<float>::infinity();
    for (const qint32 type : {CTransformation::Linear, CTransformation::Log}) {
        const CTransformation t = Mapping(type, kBins);
        Column column;
        for (int i = 0; i < 20000; ++i) {
            column.Add(float(type == CTransformation::Log ? spread(random) : linear(random)), float(i % 3));
            column.Add(float(-spread(random)), float(i % 3));
        }
        // The floats at and next to every bin edge, the ends, zero and the special values.
        for (qint32 b = 0; b <= kBins; ++b) {
            const float edge = float(t.QuantitatedToLinear(t.ScaleToLinear(double(b))));
            for (float v : {edge, std::nextafter(edge, -inf), std::nextafter(edge, inf)})
                column.Add(v, 1.0f);
        }
        for (float v : {0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()})
            column.Add(v, 1.0f);

        for (const bool fromTransformed : {false, true}) {
            for (const bool clamp : {false, true}) {
                for (const qint32 countSize : {kBins, 100}) {
                    for (const float condition : {std::nanf(""), 1.0f}) {
                        SCOPED_TRACE(testing::Message() << "type " << type << " transformed " << fromTransformed
                                                        << " clamp " << clamp << " counts " << countSize
                                                        << " condition " << condition);
                        HistogramColumns columns;
                        const auto* bytes = reinterpret_cast<const quint8*>(column.rows.data());
                        (fromTransformed ? columns.transformed : columns.compensated) = bytes;
                        (fromTransformed ? columns.transformedStride : columns.compensatedStride) = 8;
                        (fromTransformed ? columns.transformedColumns : columns.compensatedColumns) = 2;
                        if (!std::isnan(condition)) {
                            columns.transformed = bytes;
                            columns.transformedStride = 8;
                            columns.transformedColumns = 2;
                        }
                        columns.rows = column.Count();
                        HistogramTests tests;
                        if (!std::isnan(condition)) {
                            tests.conditionColumn1 = 1;
                            tests.conditionValue1 = quint64(condition);
                        }
                        HistogramBins b{0, kBins, countSize, clamp, fromTransformed};
                        std::vector<double> counts(std::size_t(countSize), 0.0);
                        const qint64 counted = CountColumnHistogram(columns, tests, b, t, counts.data(), false);
                        const std::vector<double> expected = Expected(column, t, b, fromTransformed, condition);
                        EXPECT_EQ(counts, expected);
                        double sum = 0;
                        for (double c : expected)
                            sum += c;
                        EXPECT_EQ(double(counted), sum);
                        EXPECT_GT(sum, 0.0);
                    }
                }
            }
        }
    }
}

// Several histograms counted together: each must hold what counting it alone gives, whether the
// tests read the same two columns (the shared pass), a cluster column or other columns (the
// general pass), and whatever the mapping (types the table does not serve are counted one by one).
TEST(PacketHistogram, CountingTogetherGivesEachHistogramItsOwnCount)
{
    constexpr qint32 kBins = 100;
    constexpr qint32 kColumns = 4;  // value, cell type, stage, another condition
    std::mt19937 random(11);
    std::lognormal_distribution<double> spread(std::log(2000.0), 2.0);
    std::uniform_int_distribution<int> small(0, 3);
    std::vector<float> rows;
    std::vector<quint64> clusters;
    for (int i = 0; i < 30000; ++i) {
        const float value = i % 97 == 0 ? std::numeric_limits<float>::quiet_NaN() : float(spread(random) - 300.0);
        rows.insert(rows.end(), {value, float(small(random)), float(small(random)), float(small(random))});
        clusters.push_back(quint64(small(random)));
    }
    HistogramColumns columns;
    columns.transformed = columns.compensated = reinterpret_cast<const quint8*>(rows.data());
    columns.transformedStride = columns.compensatedStride = kColumns * 4;
    columns.transformedColumns = columns.compensatedColumns = kColumns;
    columns.clusterIds = reinterpret_cast<const quint8*>(clusters.data());
    columns.clusterStride = 8;
    columns.clusterColumns = 1;
    columns.rows = qint32(clusters.size());

    const auto tests = [](qint32 c1, quint64 v1, qint32 c2, quint64 v2, qint32 cluster = -1, quint64 id = kHistogramTestOff) {
        HistogramTests t;
        t.conditionColumn1 = c1;
        t.conditionValue1 = v1;
        t.conditionColumn2 = c2;
        t.conditionValue2 = v2;
        t.clusterColumn = cluster;
        t.clusterId = id;
        return t;
    };
    // The graph's set (unclassified, a whole cell type, one of its stages, every row), then sets
    // whose tests read other columns or the clusters.
    const std::vector<std::vector<HistogramTests>> sets = {
        {tests(1, 0, 2, kHistogramTestOff), tests(1, 2, 2, kHistogramTestOff), tests(1, 2, 2, 1),
         tests(-1, kHistogramTestOff, -1, kHistogramTestOff)},
        {tests(1, 1, 2, 3), tests(3, 1, 2, 3), tests(1, 1, -1, kHistogramTestOff)},
        {tests(1, 1, -1, kHistogramTestOff, 0, 2), tests(1, 1, -1, kHistogramTestOff), tests(2, 0, 1, 3, 0, 1)},
    };
    for (const qint32 type : {CTransformation::Linear, CTransformation::Log, CTransformation::HyperLog}) {
        const CTransformation t = Mapping(type, kBins);
        for (const bool fromTransformed : {false, true}) {
            for (const bool clamp : {false, true}) {
                for (std::size_t set = 0; set < sets.size(); ++set) {
                    SCOPED_TRACE(testing::Message() << "type " << type << " transformed " << fromTransformed
                                                    << " clamp " << clamp << " set " << set);
                    const HistogramBins b{0, kBins, kBins, clamp, fromTransformed};
                    std::vector<std::vector<double>> together(sets[set].size(), std::vector<double>(kBins, 0.0));
                    std::vector<HistogramTarget> targets(sets[set].size());
                    for (std::size_t k = 0; k < targets.size(); ++k) {
                        targets[k].tests = sets[set][k];
                        targets[k].counts = together[k].data();
                        // The last histogram takes fewer bins than the count makes.
                        targets[k].countSize = k + 1 == targets.size() ? kBins - 10 : kBins;
                        targets[k].counted = -1;
                    }
                    CountColumnHistograms(columns, b, t, targets.data(), qsizetype(targets.size()));
                    for (std::size_t k = 0; k < targets.size(); ++k) {
                        HistogramBins own = b;
                        own.countSize = targets[k].countSize;
                        std::vector<double> alone(kBins, 0.0);
                        const qint64 counted = CountColumnHistogram(columns, sets[set][k], own, t, alone.data(), false);
                        EXPECT_EQ(together[k], alone) << "histogram " << k;
                        EXPECT_EQ(targets[k].counted, counted) << "histogram " << k;
                        EXPECT_GT(counted, 0) << "histogram " << k;
                    }
                }
            }
        }
    }
    // Nothing to read: every target counts nothing and says so.
    std::vector<double> counts(kBins, 0.0);
    HistogramTarget target;
    target.counts = counts.data();
    target.countSize = kBins;
    target.counted = 5;
    HistogramColumns none = columns;
    none.rows = 0;
    CountColumnHistograms(none, HistogramBins{0, kBins, kBins, false, true}, Mapping(CTransformation::Linear, kBins),
                          &target, 1);
    EXPECT_EQ(target.counted, 0);
    EXPECT_EQ(counts, std::vector<double>(kBins, 0.0));
}

// Rows enough for several parts are counted alike at one thread and at several: every histogram
// of the graph's set as the per-value rule counts it, the rows of every part once.
TEST(PacketHistogram, CountsAreTheSameAtAnyNumberOfThreads)
{
    constexpr qint32 kBins = 100;
    std::mt19937 random(5);
    std::normal_distribution<double> spread(50.0, 30.0);
    std::uniform_int_distribution<int> type(0, 2);
    Column column;
    for (int i = 0; i < 300001; ++i)
        column.Add(i % 89 == 0 ? std::numeric_limits<float>::quiet_NaN() : float(spread(random)), float(type(random)));
    HistogramColumns columns;
    columns.transformed = columns.compensated = reinterpret_cast<const quint8*>(column.rows.data());
    columns.transformedStride = columns.compensatedStride = 8;
    columns.transformedColumns = columns.compensatedColumns = 2;
    columns.rows = column.Count();
    const CTransformation t = Mapping(CTransformation::Linear, kBins);
    const float conditions[] = {0.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()};
    for (const qint32 threads : {1, 3, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const qint32 previous = zv::LimitMachineThreads(threads);
        for (const bool clamp : {false, true}) {
            const HistogramBins b{0, kBins, kBins, clamp, true};
            std::vector<std::vector<double>> counts(3, std::vector<double>(kBins, 0.0));
            std::vector<HistogramTarget> targets(3);
            for (std::size_t k = 0; k < targets.size(); ++k) {
                if (!std::isnan(conditions[k])) {
                    targets[k].tests.conditionColumn1 = 1;
                    targets[k].tests.conditionValue1 = quint64(conditions[k]);
                }
                targets[k].counts = counts[k].data();
                targets[k].countSize = kBins;
            }
            CountColumnHistograms(columns, b, t, targets.data(), qsizetype(targets.size()));
            for (std::size_t k = 0; k < targets.size(); ++k) {
                const std::vector<double> expected = Expected(column, t, b, true, conditions[k]);
                EXPECT_EQ(counts[k], expected) << "histogram " << k << " clamp " << clamp;
                double sum = 0;
                for (const double c : expected)
                    sum += c;
                EXPECT_EQ(double(targets[k].counted), sum) << "histogram " << k << " clamp " << clamp;
            }
        }
        zv::LimitMachineThreads(previous);
    }
}

}  // namespace

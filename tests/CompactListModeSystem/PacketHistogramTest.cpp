// The packet histogram's counting loop: for linear and log transformations the column is binned
// by a table of bin edges, which must give every value the bin the per-value mapping gives it,
// at the edges themselves, at the ends and beyond them, with and without clamping and tests.

#include "CompactListModeSystem/PacketHistogram.h"

#include "Graphics/CSmartTransform.h"
#include "Graphics/CTransformation.h"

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

}  // namespace

// The arithmetic of the list-mode road on plain arrays: names, dither, linearisation, the spill
// matrix and its block product, the column transform, the B search and synthetic events.

#include "ListModeEngine/ListModeKernels.h"

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "mathematics/CNRPlus.h"
#include "mathematics/CRunningMedian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace zv::lm;

namespace {

CMatrix<double> MatrixOf(std::initializer_list<std::initializer_list<double>> rows)
{
    CMatrix<double> m(int(rows.size()), int(rows.begin()->size()));
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (double v : row)
            m[r][c++] = v;
        ++r;
    }
    return m;
}

std::vector<double> Table(int n)
{
    std::vector<double> t(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        t[std::size_t(i)] = (i + 1) / double(n + 1);
    return t;
}

}  // namespace

TEST(ListModeKernels, DisplayNameFromLongAndShortNames)
{
    struct Case { const char* longName; const char* shortName; const char* format; const char* expected; };
    const Case cases[] = {
        {"", "FL1-A", "%1 (%2)", "FL1-A"},
        {"CD4 FITC", "FL1-A", "%1 (%2)", "CD4 FITC (FL1-A)"},
        {"CD4 FITC", "FL1-A", "", "CD4 FITC(FL1-A)"},
        {"CD4 FITC", "FL1-A", "%2", "FL1-A"},
        {"  CD4 FITC ", " FL1-A  ", "%1 (%2)", "CD4 FITC (FL1-A)"},
        {"   ", " SSC-A ", "%1 (%2)", "SSC-A"},
        // A place marker inside a name is not replaced a second time.
        {"has %2 inside", "S", "%1/%2", "has %2 inside/S"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinearDisplayName(QString::fromUtf8(c.longName), QString::fromUtf8(c.shortName),
                                    QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.expected))
            << c.longName << " / " << c.shortName << " / " << c.format;
}

TEST(ListModeKernels, IntegerDitherReadsTheTableAtColumnPlusRow)
{
    const std::vector<double> table = Table(7);
    // Four events of three parameters, every raw value 5.
    std::vector<quint32> raw(12, 5u);
    std::vector<float> out(12, -1.0f);
    for (qint32 c = 0; c < 3; ++c)
        CopyUIntColumn(raw.data() + c, 3, out.data() + c, 3, 4, c, table.data(), qsizetype(table.size()), true);
    EXPECT_EQ(out[0], float(5 + table[0]));            // column 0, row 0
    EXPECT_EQ(out[3 * 3 + 2], float(5 + table[5]));    // column 2, row 3
    EXPECT_EQ(out[2 * 3 + 2], float(5 + table[4]));    // column 2, row 2
    // The index wraps at the end of the table: column 2, row 3 of a table of 4 values is table[1].
    CopyUIntColumn(raw.data() + 2, 3, out.data() + 2, 3, 4, 2, table.data(), 4, true);
    EXPECT_EQ(out[3 * 3 + 2], float(5 + table[1]));

    // Cluster identifiers and a switched-off dither keep exact integers.
    std::vector<quint32> ids = {16777217u, 3u, 0u};
    std::vector<float> exact(3);
    CopyUIntColumn(ids.data(), 1, exact.data(), 1, 3, 0, table.data(), qsizetype(table.size()), false);
    EXPECT_EQ(exact[0], float(16777217u));
    EXPECT_EQ(exact[1], 3.0f);
    EXPECT_EQ(exact[2], 0.0f);
}

TEST(ListModeKernels, FloatDitherFullScaledAndFractionState)
{
    const std::vector<double> table = Table(11);
    const std::vector<float> whole = {1.0f, 2.0f, 300.0f};
    const std::vector<float> fractional = {1.0f, 2.5f, 3.0f};
    EXPECT_EQ(FractionState(whole.data(), 1, 3), 0);
    EXPECT_EQ(FractionState(fractional.data(), 1, 3), 1);
    EXPECT_EQ(FractionState(whole.data(), 1, 0), 0);
    const std::vector<float> nan = {1.0f, std::nanf("")};
    EXPECT_EQ(FractionState(nan.data(), 1, 2), 1);

    std::vector<float> out(3);
    CopyFloatColumn(fractional.data(), 1, out.data(), 1, 3, 1, table.data(), qsizetype(table.size()),
                    FloatDither::Full, 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(out[r], float(double(fractional[r]) + table[std::size_t(1 + r)]));
    CopyFloatColumn(fractional.data(), 1, out.data(), 1, 3, 1, table.data(), qsizetype(table.size()),
                    FloatDither::Scaled, 0.256);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(out[r], float(0.256 * table[std::size_t(1 + r)] + double(fractional[r])));
    CopyFloatColumn(fractional.data(), 1, out.data(), 1, 3, 1, table.data(), qsizetype(table.size()),
                    FloatDither::None, 0);
    EXPECT_EQ(out, fractional);
}

// The copy with the clamp in one pass gives what the copy and then the linearisation give, for every
// dither and for settings that take the two passes (log channels, quantitation).
TEST(ListModeKernels, CopyAndClampEqualsCopyThenLinearise)
{
    const std::vector<double> table = Table(7);
    std::vector<float> raw;
    for (int i = 0; i < 40; ++i)
        raw.push_back(float(i * 137 % 600) - 300.5f);
    // In the column walked (the even places): not a number, and a value above the range.
    raw[4] = std::numeric_limits<float>::quiet_NaN();
    raw[8] = 1e9f;
    struct Case
    {
        const char* what;
        FloatDither mode;
        double decades;
        bool quantOn;
    };
    const Case cases[] = {
        {"no dither", FloatDither::None, 0, false},      {"full", FloatDither::Full, 0, false},
        {"scaled", FloatDither::Scaled, 0, false},       {"log channels", FloatDither::Full, 2, false},
        {"quantitation", FloatDither::Scaled, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinearSettings s;
        s.decades = c.decades;
        s.resolution = 256;
        s.quantOn = c.quantOn;
        s.quantSlope = 1.5;
        s.minLow = -100;
        s.maxHigh = 400;
        // Every second value of a row of two, from table index 3 on.
        std::vector<float> expected(raw.size(), -1.0f), fused(raw.size(), -1.0f);
        double lowE = 1e300, highE = -1e300, lowF = 1e300, highF = -1e300;
        const qint32 rows = qint32(raw.size() / 2);
        CopyFloatColumn(raw.data(), 2, expected.data(), 2, rows, 3, table.data(), 7, c.mode, 0.25);
        LineariseAndClampColumn(expected.data(), 2, rows, s, lowE, highE);
        CopyAndClampFloatColumn(raw.data(), 2, fused.data(), 2, rows, 3, table.data(), 7, c.mode, 0.25, s, lowF, highF);
        for (std::size_t i = 0; i < raw.size(); ++i)
            EXPECT_TRUE(fused[i] == expected[i] || (std::isnan(fused[i]) && std::isnan(expected[i]))) << i;
        EXPECT_EQ(lowF, lowE);
        EXPECT_EQ(highF, highE);
    }
}

TEST(ListModeKernels, LogChannelsBecomeLinearValues)
{
    LinearSettings s;
    s.decades = 4;
    s.resolution = 1024;
    s.maxHigh = LinearColumnMaximum(4, 1024, false, 1, 0);
    s.minLow = -s.maxHigh;
    EXPECT_NEAR(s.maxHigh, 10000.0, 1e-9);
    std::vector<float> v = {0.0f, 512.0f, 1024.0f, 256.0f};
    double low = s.maxHigh;
    double high = 0;
    LineariseAndClampColumn(v.data(), 1, 4, s, low, high);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], 100.0f);
    EXPECT_FLOAT_EQ(v[2], 10000.0f);
    EXPECT_FLOAT_EQ(v[3], 10.0f);
    EXPECT_FLOAT_EQ(float(low), 1.0f);
    EXPECT_FLOAT_EQ(float(high), 10000.0f);

    // An exponent clamped at 1024 gives infinity, which the clamp turns into the upper bound.
    std::vector<float> huge = {1e9f};
    LineariseAndClampColumn(huge.data(), 1, 1, s, low, high);
    EXPECT_EQ(huge[0], float(s.maxHigh));
}

TEST(ListModeKernels, LinearColumnsClampToTheirResolutionAndWidenTheObservedRange)
{
    LinearSettings s;
    s.decades = 0;
    s.resolution = 1024;
    s.maxHigh = 1024;
    s.minLow = -1024;
    std::vector<float> v = {-5000.0f, 10.0f, 2000.0f, 1024.0f};
    // The empty range of a fresh column: low at the maximum, high at 0.
    double low = 1024;
    double high = 0;
    LineariseAndClampColumn(v.data(), 1, 4, s, low, high);
    EXPECT_EQ(v, (std::vector<float>{-1024.0f, 10.0f, 1024.0f, 1024.0f}));
    EXPECT_EQ(low, -1024.0);
    EXPECT_EQ(high, 1024.0);

    // A range narrower than the resolution still lets the resolution through.
    s.maxHigh = 10;
    s.minLow = -10;
    std::vector<float> w = {500.0f, -500.0f};
    low = 10;
    high = 0;
    LineariseAndClampColumn(w.data(), 1, 2, s, low, high);
    EXPECT_EQ(w, (std::vector<float>{500.0f, -500.0f}));

    // Quantitation of linear data, whatever the BD switch says.
    s.quantOn = true;
    s.quantSlope = 2;
    s.quantIntercept = 3;
    s.bdQuant = false;
    std::vector<float> q = {4.0f};
    LineariseAndClampColumn(q.data(), 1, 1, s, low, high);
    EXPECT_EQ(q[0], 11.0f);
}

TEST(ListModeKernels, LogQuantitationWithAndWithoutTheBdRule)
{
    LinearSettings s;
    s.decades = 4;
    s.resolution = 1024;
    s.maxHigh = 1e6;
    s.minLow = -1e6;
    s.quantOn = true;
    s.quantSlope = 0.5;
    s.quantIntercept = 100;
    double low = 0, high = 0;
    const double k = 4 * std::log(10.0) / 1024;
    std::vector<float> bd = {512.0f};
    s.bdQuant = true;
    LineariseAndClampColumn(bd.data(), 1, 1, s, low, high);
    EXPECT_FLOAT_EQ(bd[0], float(std::exp((0.5 * 512 + 100) * k)));
    std::vector<float> plain = {512.0f};
    s.bdQuant = false;
    LineariseAndClampColumn(plain.data(), 1, 1, s, low, high);
    EXPECT_FLOAT_EQ(plain[0], float(std::exp(512 * k) * 0.5 + 100));
}

TEST(ListModeKernels, SpillNamesThatMatchNoFreeParameterAreLeftOut)
{
    const QStringList fcs = {"FSC-A", "FL1-A", "FL2-A"};
    const auto find = [&](const QString& name) { return qint32(fcs.indexOf(name)); };
    struct Case
    {
        QStringList names;
        QList<qint32> kept;
        QList<qint32> index;
        QStringList unmatched;
    };
    const Case cases[] = {
        // The placed names come in the order of the parameters.
        {{"FL2-A", "FL1-A"}, {1, 0}, {1, 2}, {}},
        {{"FL1-A", "FL9-A"}, {0}, {1}, {"FL9-A"}},
        {{"FL9-A", "FL2-A", "FL1-A"}, {2, 1}, {1, 2}, {"FL9-A"}},
        // Two names on one column would corrupt it: the second is left out.
        {{"FL1-A", "FL1-A"}, {0}, {1}, {"FL1-A"}},
        {{"X", "Y"}, {}, {}, {"X", "Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
        const SpillPlacement placement = PlaceSpillNames(c.names, find);
        EXPECT_EQ(placement.kept, c.kept);
        EXPECT_EQ(placement.index, c.index);
        EXPECT_EQ(placement.unmatched, c.unmatched);
    }
}

TEST(ListModeKernels, SelectingSpillRowsAndColumnsKeepsTheirOrder)
{
    const CMatrix<double> spill = MatrixOf({{1, 0.1, 0.2}, {0.3, 1, 0.4}, {0.5, 0.6, 1}});
    const CMatrix<double> outer = SelectSpillRowsAndColumns(spill, {0, 2});
    ASSERT_EQ(outer.GetRows(), 2);
    ASSERT_EQ(outer.GetCols(), 2);
    EXPECT_EQ(outer[0][0], 1);
    EXPECT_EQ(outer[0][1], 0.2);
    EXPECT_EQ(outer[1][0], 0.5);
    EXPECT_EQ(outer[1][1], 1);
    EXPECT_EQ(SelectSpillRowsAndColumns(spill, {2, 1})[0][1], 0.6);
    EXPECT_EQ(SelectSpillRowsAndColumns(spill, {0, 3}).GetRows(), 0);
    EXPECT_EQ(SelectSpillRowsAndColumns(MatrixOf({{1, 0}}), {0}).GetRows(), 0);
}

TEST(ListModeKernels, PercentOfAreaMinimumLiesBetweenMinusOneAndATenthOfTheMaximum)
{
    struct Case
    {
        double x;
        double maximum;
        double minimum;
    };
    const Case cases[] = {{-200, 262144, -200}, {-0.5, 262144, -1}, {350, 1000, -1}, {-500, 1000, -100}, {-100, 1000, -100}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PercentOfAreaMinimum(c.x, c.maximum), c.minimum) << c.x << " of " << c.maximum;
}

TEST(ListModeKernels, IdentityWithinEightDecimals)
{
    EXPECT_TRUE(IsIdentityAtPrecision(MatrixOf({{1.000000001, -1e-10}, {0, 1}}), 8));
    EXPECT_FALSE(IsIdentityAtPrecision(MatrixOf({{1.0, 1e-7}, {0, 1}}), 8));
    EXPECT_FALSE(IsIdentityAtPrecision(MatrixOf({{1.0, 0, 0}, {0, 1, 0}}), 8));
}

TEST(ListModeKernels, SpillInverseWithAndWithoutHardwareScaling)
{
    const CMatrix<double> s = MatrixOf({{1, 0.1}, {0.2, 1}});
    CMatrix<double> inv;
    ASSERT_TRUE(InvertSpillMatrix(s, false, inv));
    EXPECT_NEAR(inv[0][0], 1 / 0.98, 1e-12);
    EXPECT_NEAR(inv[0][1], -0.1 / 0.98, 1e-12);
    EXPECT_NEAR(inv[1][0], -0.2 / 0.98, 1e-12);
    ASSERT_TRUE(InvertSpillMatrix(s, true, inv));
    EXPECT_NEAR(inv[0][0], 1, 1e-12);
    EXPECT_NEAR(inv[0][1], -0.1, 1e-12);
    EXPECT_NEAR(inv[1][0], -0.2, 1e-12);
    EXPECT_NEAR(inv[1][1], 1, 1e-12);

    // The scaling stops at the first diagonal element that is not above 0.
    const CMatrix<double> negative = MatrixOf({{-2, 0}, {0, 4}});
    ASSERT_TRUE(InvertSpillMatrix(negative, true, inv));
    EXPECT_DOUBLE_EQ(inv[0][0], -0.5);
    EXPECT_DOUBLE_EQ(inv[1][1], 0.25);

    EXPECT_FALSE(InvertSpillMatrix(MatrixOf({{1, 2}, {2, 4}}), true, inv));
    EXPECT_FALSE(InvertSpillMatrix(CMatrix<double>(), true, inv));
}

TEST(ListModeKernels, CompensationOfOneEvent)
{
    const CMatrix<double> s = MatrixOf({{1, 0.1}, {0.2, 1}});
    for (bool hardware : {true, false}) {
        CMatrix<double> inv;
        ASSERT_TRUE(InvertSpillMatrix(s, hardware, inv));
        // The block sits at columns 0 and 1 of three linear columns.
        CMatrix<double> m(3, 3);
        for (int i = 0; i < 3; ++i)
            m[i][i] = 1;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                m[r][c] = inv[r][c];
        const SpillBlock block = ExtractSpillBlock(m);
        ASSERT_EQ(block.columns, (std::vector<qint32>{0, 1}));
        const float linear[3] = {100, 50, 7};
        float out[3] = {};
        ColumnRange ranges[3];
        for (ColumnRange& r : ranges) {
            r.minimum = -1000;
            r.maximum = 1000;
            r.low = 1000;
            r.high = -1000;
        }
        CompensateRows(linear, 3, 3, nullptr, 0, 0, out, 3, 1, &block, nullptr, ranges);
        if (hardware) {
            EXPECT_FLOAT_EQ(out[0], 90.0f);
            EXPECT_FLOAT_EQ(out[1], 40.0f);
        } else {
            EXPECT_NEAR(out[0], 91.8367347, 1e-4);
            EXPECT_NEAR(out[1], 40.8163265, 1e-4);
        }
        EXPECT_EQ(out[2], 7.0f);
        EXPECT_EQ(ranges[2].low, 7.0);
        EXPECT_EQ(ranges[2].high, 7.0);
    }
}

TEST(ListModeKernels, BlockProductEqualsTheFullProductBitForBit)
{
    // Five linear and two calculated columns; the block covers linear columns 1, 3 and 4.  The rows
    // are more than two of the kernel's blocks of rows, the last one part filled.
    const int L = 5, K = 2, T = L + K, rows = 300;
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> value(-200.0f, 5000.0f);
    std::uniform_real_distribution<double> spill(-0.3, 0.3);
    CMatrix<double> m(T, T);
    for (int i = 0; i < T; ++i)
        m[i][i] = 1;
    const int cols[3] = {1, 3, 4};
    for (int a : cols)
        for (int b : cols)
            m[a][b] = a == b ? 1.0 + spill(gen) : spill(gen);
    std::vector<float> linear(static_cast<std::size_t>(rows * L)), calc(static_cast<std::size_t>(rows * K));
    for (float& v : linear)
        v = value(gen);
    for (float& v : calc)
        v = value(gen);
    std::vector<double> factors = {1.0, 2.0, 0.5, 1.0, 1.5};

    const SpillBlock block = ExtractSpillBlock(m);
    std::vector<float> out(static_cast<std::size_t>(rows * T));
    std::vector<ColumnRange> ranges(static_cast<std::size_t>(T));
    for (int l = 0; l < T; ++l) {
        ranges[std::size_t(l)].minimum = l < L ? -3000 : -100;
        ranges[std::size_t(l)].maximum = l < L ? 6000 : 100;
        ranges[std::size_t(l)].low = 1e300;
        ranges[std::size_t(l)].high = -1e300;
    }
    CompensateRows(linear.data(), L, L, calc.data(), K, K, out.data(), T, rows, &block, factors.data(),
                   ranges.data());
    for (int r = 0; r < rows; ++r) {
        double v[T];
        for (int c = 0; c < L; ++c)
            v[c] = linear[std::size_t(r * L + c)];
        for (int k = 0; k < K; ++k)
            v[L + k] = calc[std::size_t(r * K + k)];
        for (int l = 0; l < T; ++l) {
            double x = 0;
            for (int k = 0; k < T; ++k)
                x += v[k] * m[k][l];
            if (l < L)
                x *= factors[std::size_t(l)];
            x = std::clamp(x, ranges[std::size_t(l)].minimum, ranges[std::size_t(l)].maximum);
            ASSERT_EQ(out[std::size_t(r * T + l)], float(x)) << "row " << r << " column " << l;
        }
    }
    // The calculated columns take no spill but are clamped.
    EXPECT_LE(ranges[5].high, 100.0);
    EXPECT_GE(ranges[6].low, -100.0);
}

TEST(ListModeKernels, TransformedColumnClampsBinsAndSpreadsZeros)
{
    CSmartTransform transform;
    transform.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::HyperLog, 1);
    transform.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 262144, 1);
    transform.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, -1000, 1);
    transform.SetDoubleProperty(CSmartTransform::kMaxTransformRangeKey, 100, 1);
    CTransformation* t = transform.AcquireTransformation();
    ASSERT_NE(t, nullptr);
    const std::vector<float> in = {-5000.0f, -10.0f, 0.0f, 3.0f, 500.0f, 262144.0f, 1e7f};
    const qint32 n = qint32(in.size());
    std::vector<float> out(in.size());
    CRunningMedian median;
    median.SetRange(0, 100, 100);
    float low = 100, high = -100;
    TransformScratch scratch;
    TransformColumn(in.data(), 1, out.data(), 1, n, *t, 0.0f, -2.0f, 90.0f, &median, low, high, scratch);
    for (qint32 r = 0; r < n; ++r) {
        float v = float(t->Transform(t->LinearToQuantitated(in[std::size_t(r)])));
        v = v > 90.0f ? 90.0f : std::max(-2.0f, v);
        EXPECT_EQ(out[std::size_t(r)], v) << r;
    }
    EXPECT_EQ(median.GetCount(), n);
    EXPECT_EQ(high, 90.0f);
    EXPECT_EQ(low, -2.0f);

    // A spread of 2 replaces values at or below 2 by deviates, the same ones after the same seed.
    std::vector<float> first(in.size()), second(in.size());
    CNRPlus::SetRandomSeed(-1084638);
    TransformColumn(in.data(), 1, first.data(), 1, n, *t, 2.0f, -50.0f, 90.0f, nullptr, low, high, scratch);
    CNRPlus::SetRandomSeed(-1084638);
    TransformColumn(in.data(), 1, second.data(), 1, n, *t, 2.0f, -50.0f, 90.0f, nullptr, low, high, scratch);
    EXPECT_EQ(first, second);
    int replaced = 0;
    for (qint32 r = 0; r < n; ++r) {
        const float plain = std::clamp(float(t->Transform(t->LinearToQuantitated(in[std::size_t(r)]))), -50.0f, 90.0f);
        if (plain <= 2.0f)
            replaced += first[std::size_t(r)] != plain;
        else
            EXPECT_EQ(first[std::size_t(r)], plain);
    }
    EXPECT_GT(replaced, 0);
    transform.ReleaseTransformation();
}

TEST(ListModeKernels, BSearchStopsAtItsBoundsAndFindsTheFraction)
{
    int evaluations = 0;
    // Too much negative axis whatever B is: the search climbs and ends at Bmax.
    const double atMax = SearchBCoefficient(0.2, 4.5, [&](double, double& neg, double& pos) {
        ++evaluations;
        neg = 50;
        pos = 100;
    });
    EXPECT_DOUBLE_EQ(atMax, std::pow(10.0, 0.55 * 4.5));
    EXPECT_LE(evaluations, 52);
    // Small decades: Bmax is 100.
    EXPECT_DOUBLE_EQ(SearchBCoefficient(0.2, 2, [](double, double& neg, double& pos) { neg = 50; pos = 100; }), 100);
    // Too little negative axis: the search falls to 10.
    EXPECT_DOUBLE_EQ(SearchBCoefficient(0.2, 4, [](double, double& neg, double& pos) { neg = 1; pos = 100; }), 10);
    // A ratio that falls as B grows (as the negative axis of HyperLog does) is met within 1 %.
    const double b = SearchBCoefficient(0.2, 5, [](double b, double& neg, double& pos) {
        neg = 1000 / b;
        pos = 100;
    });
    EXPECT_NEAR((10 / b - 0.2) / 0.2, 0.0, 0.01) << b;
    // A negative neg ends the search at once.
    EXPECT_DOUBLE_EQ(SearchBCoefficient(0.2, 5, [](double, double& neg, double& pos) { neg = -1; pos = 10; }), 100);
}

TEST(ListModeKernels, OneParameterHistogramBecomesEvents)
{
    const quint32 counts[3] = {5, 0, 3};
    std::vector<quint32> values(300 * 2, 99u);
    qint64 total = 0;
    const qint32 written = SynthesizeEvents1P(counts, 3, 300, values.data(), 2, total);
    EXPECT_EQ(total, 8);
    ASSERT_EQ(written, 8);
    const quint32 expected[8] = {0, 0, 0, 0, 0, 2, 2, 2};
    for (int e = 0; e < 8; ++e) {
        EXPECT_EQ(values[std::size_t(e * 2)], expected[e]);
        EXPECT_EQ(values[std::size_t(e * 2 + 1)], 0u);
    }

    // A sum of 600000 into room for 300000 halves every count, truncated.
    const quint32 big[3] = {3, 299999, 300000 - 2};
    std::vector<quint32> room(300000);
    const qint32 halved = SynthesizeEvents1P(big, 3, 300000, room.data(), 1, total);
    EXPECT_EQ(total, 600000);
    EXPECT_EQ(halved, 1 + 149999 + 149999);
    EXPECT_EQ(room[0], 0u);
    EXPECT_EQ(room[1], 1u);
    EXPECT_EQ(room[std::size_t(halved - 1)], 2u);
}

TEST(ListModeKernels, TwoParameterHistogramBecomesEvents)
{
    const quint32 row0[2] = {1, 0};
    const quint32 row1[2] = {0, 2};
    const quint32* matrix[2] = {row0, row1};
    std::vector<quint32> values(10 * 3, 7u);
    qint64 total = 0;
    ASSERT_EQ(SynthesizeEvents2P(matrix, 2, 2, 10, values.data(), 3, total), 3);
    EXPECT_EQ(total, 3);
    EXPECT_EQ((std::vector<quint32>(values.begin(), values.begin() + 9)),
              (std::vector<quint32>{0, 0, 0, 1, 1, 0, 1, 1, 0}));
}

TEST(ListModeKernels, SamplingCarriesTheFractionOverPackets)
{
    // 1000 events in packets of 100 (the last of 50), sampled into 100 rows at step 9.5.
    std::vector<qint64> sampled;
    double position = 0;
    qint64 index = 0;
    qint64 first = 0;
    for (qint64 used : {100, 100, 100, 100, 100, 100, 100, 100, 100, 50}) {
        SampleRows(9.5, used, 100, position, index, [&](qint64 source, qint64) { sampled.push_back(first + source); });
        first += used;
    }
    ASSERT_EQ(qint64(sampled.size()), index);
    for (std::size_t i = 0; i < sampled.size(); ++i)
        EXPECT_EQ(sampled[i], qint64(double(i) * 9.5)) << i;
    // A full destination takes nothing more.
    index = 100;
    SampleRows(1.0, 10, 100, position, index, [&](qint64, qint64) { ADD_FAILURE() << "copied into a full sample"; });
    EXPECT_EQ(index, 100);
}

TEST(ListModeKernels, MissingCalculatedRowsCountAsZero)
{
    const float linear[2] = {3, 4};
    float out[3] = {-1, -1, -1};
    ColumnRange ranges[3];
    for (ColumnRange& r : ranges) {
        r.minimum = 1;
        r.maximum = 10;
        r.low = 10;
        r.high = 1;
    }
    CompensateRows(linear, 2, 2, nullptr, 0, 1, out, 3, 1, nullptr, nullptr, ranges);
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(out[1], 4.0f);
    EXPECT_EQ(out[2], 1.0f);  // 0, clamped to the column's minimum
}

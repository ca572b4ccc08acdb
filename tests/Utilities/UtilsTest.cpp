// The shared numeric and text helpers.
#include "Utilities/CUtils.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QSplashScreen>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// ---------------------------------------------------------------------------------------------
// Conversion to integers

TEST(UtilsTest, IntConversionsRoundClampAndRejectNonFinite)
{
    struct Case
    {
        const char* name;
        int (*convert)(double);
        double x;
        int expected;
    };
    const Case cases[] = {
        {"RoundToInt", &CUtils::RoundToInt, 2.5, 3},
        {"RoundToInt", &CUtils::RoundToInt, -2.5, -3},
        {"RoundToInt", &CUtils::RoundToInt, 2.4999, 2},
        {"RoundToInt", &CUtils::RoundToInt, 0.49999999999999994, 0},
        {"RoundToInt", &CUtils::RoundToInt, 2147483647.4, kIntMax},
        {"RoundToInt", &CUtils::RoundToInt, 3e9, kIntMax},
        {"RoundToInt", &CUtils::RoundToInt, -3e9, kIntMin},
        {"RoundToInt", &CUtils::RoundToInt, -2147483648.0, kIntMin},
        {"RoundToInt", &CUtils::RoundToInt, kNaN, 0},
        {"RoundToInt", &CUtils::RoundToInt, kInf, 0},
        {"RoundToInt", &CUtils::RoundToInt, -kInf, 0},
        {"FloorToInt", &CUtils::FloorToInt, -0.5, -1},
        {"FloorToInt", &CUtils::FloorToInt, 1.9, 1},
        {"FloorToInt", &CUtils::FloorToInt, -3.0, -3},
        {"FloorToInt", &CUtils::FloorToInt, 1e20, kIntMax},
        {"FloorToInt", &CUtils::FloorToInt, -1e20, kIntMin},
        {"FloorToInt", &CUtils::FloorToInt, kNaN, 0},
        {"CeilToInt", &CUtils::CeilToInt, 0.5, 1},
        {"CeilToInt", &CUtils::CeilToInt, -0.5, 0},
        {"CeilToInt", &CUtils::CeilToInt, 4.0, 4},
        {"CeilToInt", &CUtils::CeilToInt, 1e20, kIntMax},
        {"CeilToInt", &CUtils::CeilToInt, -kInf, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.convert(c.x), c.expected) << c.name << "(" << c.x << ")";
}

TEST(UtilsTest, UnsignedRoundingAndNextPowerOfTwo)
{
    const std::pair<double, quint32> uintCases[] = {
        {-1.0, 0u}, {5e9, 4294967295u}, {2.5, 3u}, {4294967295.2, 4294967295u}, {kNaN, 0u}, {kInf, 0u}};
    for (const auto& [x, expected] : uintCases)
        EXPECT_EQ(CUtils::RoundToUInt(x), expected) << x;

    const std::pair<quint32, quint32> powerCases[] = {
        {1u, 1u},           {3u, 4u},          {64u, 64u},         {65u, 128u},
        {0u, 2u},           {1000u, 1024u},    {2147483647u, 2147483648u}, {2147483648u, 2147483648u},
        {2147483649u, 1u},  {4294967295u, 1u},
    };
    for (const auto& [v, expected] : powerCases)
        EXPECT_EQ(CUtils::NextPowerOfTwo(v), expected) << v;
}

// ---------------------------------------------------------------------------------------------
// Rounding and tolerant tests

TEST(UtilsTest, RoundAndTruncateToDecimals)
{
    struct Case
    {
        double x;
        int decimals;
        double rounded;
        double truncated;
    };
    const Case cases[] = {
        {1.23456, 2, 1.23, 1.23},
        {-1.235, 0, -1.0, -1.0},
        {1.235, 2, 1.24, 1.23},
        {-1.239, 2, -1.24, -1.23},
        {0.29, 2, 0.29, 0.29},  // 0.29 * 100 is 28.999999999999996 in binary
        {2.675, 2, 2.67, 2.67},  // 2.675 is 2.67499999999999982 in binary
        {0.123456789012345, 12, 0.123456789012, 0.123456789012},
        {1e20, 3, 1e20, 1e20},
        {7.5, -3, 8.0, 7.0},     // decimals below 0 act as 0
        {-0.004, 2, 0.0, 0.0},
        {kNaN, 2, 0.0, 0.0},
        {kInf, 2, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CUtils::RoundToDecimals(c.x, c.decimals), c.rounded, 1e-15) << c.x << " @" << c.decimals;
        EXPECT_DOUBLE_EQ(CUtils::TruncateToDecimals(c.x, c.decimals), c.truncated) << c.x << " @" << c.decimals;
    }
    EXPECT_FALSE(std::signbit(CUtils::TruncateToDecimals(-0.004, 2))) << "a cut to zero must not print as -0.00";
    for (double x : {0.1234567890123456, 1.5, -98.7654321})
        EXPECT_EQ(CUtils::RoundToDecimals(x, 400), CUtils::RoundToDecimals(x, 308)) << x;
    EXPECT_NEAR(CUtils::RoundToDecimals(0.1234567890123456, 308), 0.1234567890123456, 1e-16);
}

TEST(UtilsTest, SignificantDigitsAndPowersOfTen)
{
    const std::tuple<double, int, double> digitCases[] = {
        {123456.0, 2, 120000.0}, {0.0012345, 3, 0.00123}, {-987.0, 1, -1000.0}, {155.0, 2, 160.0},
        {123456.0, 16, 0.0},     {123456.0, 0, 0.0},      {0.0, 3, 0.0},        {kNaN, 3, 0.0},
    };
    for (const auto& [x, digits, expected] : digitCases)
        EXPECT_DOUBLE_EQ(CUtils::RoundToSignificantDigits(x, digits), expected) << x << " digits " << digits;

    EXPECT_EQ(CUtils::Pow10(2), 100.0);
    EXPECT_EQ(CUtils::Pow10(-2), 0.01);
    EXPECT_EQ(CUtils::Pow10(400), 1e308);
    EXPECT_EQ(CUtils::Pow10(308), 1e308);
    EXPECT_EQ(CUtils::Pow10(kNaN), 1e-307);
    EXPECT_EQ(CUtils::Pow10(-500), 1e-307);
    EXPECT_NEAR(CUtils::Pow10(0.5), std::sqrt(10.0), 1e-15);
}

TEST(UtilsTest, TolerantPredicates)
{
    EXPECT_TRUE(CUtils::HasFraction(1.5));
    EXPECT_TRUE(CUtils::HasFraction(-2.25));
    EXPECT_FALSE(CUtils::HasFraction(3.0000001));
    EXPECT_TRUE(CUtils::HasFraction(kNaN));
    EXPECT_FALSE(CUtils::HasFraction(kInf));

    EXPECT_TRUE(CUtils::IsNearZero(9e-7));
    EXPECT_FALSE(CUtils::IsNearZero(1e-6));
    EXPECT_FALSE(CUtils::IsNearZero(kNaN));

    EXPECT_TRUE(CUtils::AreClose(1.0, 1.1, 0.1000001));
    EXPECT_FALSE(CUtils::AreClose(1.0, 1.2, 0.1));
    EXPECT_FALSE(CUtils::AreClose(kInf, kInf, 1.0));

    EXPECT_TRUE(CUtils::AreEqualAtPrecision(1.234, 1.2349, 2));
    EXPECT_FALSE(CUtils::AreEqualAtPrecision(1.234, 1.236, 2));

    // a, b, multiple?, tolerant remainder
    const std::tuple<double, double, bool, double> moduloCases[] = {
        {0.3, 0.1, true, 0.0},   // fmod leaves almost 0.1
        {1.0, 0.25, true, 0.0},  {0.35, 0.1, false, std::fmod(0.35, 0.1)},
        {-0.3, 0.1, true, 0.0},  // negative operands are multiples too
        {0.3, -0.1, true, 0.0},  {-0.35, 0.1, false, std::fmod(-0.35, 0.1)},
        {1.0, 0.0, false, kNaN}, {kNaN, 1.0, false, 0.0},
    };
    for (const auto& [a, b, multiple, remainder] : moduloCases) {
        EXPECT_EQ(CUtils::IsMultipleOf(a, b), multiple) << a << " % " << b;
        const double r = CUtils::ModuloWithTolerance(a, b);
        if (std::isnan(remainder))
            EXPECT_TRUE(std::isnan(r)) << a << " % " << b;
        else
            EXPECT_DOUBLE_EQ(r, remainder) << a << " % " << b;
    }

    double nearer = 0.0;
    double other = 0.0;
    EXPECT_TRUE(CUtils::ChooseNearer(5.0, 4.0, 6.0, nearer, other));  // a tie goes to first
    EXPECT_EQ(nearer, 4.0);
    EXPECT_EQ(other, 6.0);
    EXPECT_FALSE(CUtils::ChooseNearer(5.9, 4.0, 6.0, nearer, other));
    EXPECT_EQ(nearer, 6.0);
    EXPECT_EQ(other, 4.0);
}

// ---------------------------------------------------------------------------------------------
// Points and segments

TEST(UtilsTest, PointsOnLinesAndSegments)
{
    EXPECT_TRUE(CUtils::IsPointNearOrigin(QPointF(0.01, -0.01), 0.01));
    EXPECT_FALSE(CUtils::IsPointNearOrigin(QPointF(0.02, 0.0), 0.01));
    EXPECT_FALSE(CUtils::IsPointNearOrigin(QPointF(kNaN, 0.0), 1.0));

    struct Case
    {
        const char* label;
        double px, py, x1, y1, x2, y2;
        bool onLine, onSegment;
    };
    const Case cases[] = {
        {"vertical, inside", 1, 0.5, 1, 0, 1, 1, true, true},
        {"vertical, beyond end", 1, 5, 1, 0, 1, 1, true, false},
        {"vertical, off", 1.1, 0.5, 1, 0, 1, 1, false, false},
        {"horizontal, far", 7, 2, 0, 2, 1, 2, true, false},
        {"horizontal, end point", 1, 2, 0, 2, 1, 2, true, true},
        {"sloped, inside", 0.5, 1, 0, 0, 1, 2, true, true},
        {"sloped, beyond", 3, 6, 0, 0, 1, 2, true, false},
        {"sloped, off", 0.5, 1.1, 0, 0, 1, 2, false, false},
        {"not finite", kNaN, 1, 0, 0, 1, 2, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUtils::IsPointOnLine(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.onLine) << c.label;
        EXPECT_EQ(CUtils::IsPointOnSegment(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.onSegment) << c.label;
    }
}

TEST(UtilsTest, SegmentsIntersect)
{
    struct Case
    {
        const char* label;
        double x1, y1, x2, y2, x3, y3, x4, y4;
        bool expected;
    };
    const Case cases[] = {
        {"crossing diagonals", 0, 0, 2, 2, 0, 2, 2, 0, true},
        {"joined end to start", 0, 0, 1, 1, 1, 1, 2, 0, false},
        {"joined start to end", 1, 1, 2, 0, 0, 0, 1, 1, false},
        {"same segment reversed", 0, 0, 1, 1, 1, 1, 0, 0, true},
        {"parallel, different lines", 0, 0, 2, 2, 0, 1, 2, 3, false},
        {"vertical misses a steep line", 1, 0, 1, 1, 0, 10, 2, -6, false},
        {"vertical crosses a steep line", 1, 0, 1, 3, 0, 10, 2, -6, true},
        {"vertical and horizontal crossing", 1, -1, 1, 1, 0, 0, 2, 0, true},
        {"T junction touches", 0, 0, 2, 0, 1, 0, 1, 5, true},
        {"collinear overlapping", 0, 0, 2, 0, 1, 0, 3, 0, true},
        {"collinear apart", 0, 0, 1, 0, 2, 0, 3, 0, false},
        {"boxes overlap, lines miss", 0, 0, 2, 2, 1.5, 0, 3, 0.5, false},
        {"shared start point touches", 0, 0, 1, 1, 0, 0, 1, -1, true},
        {"not finite", 0, 0, kNaN, 2, 0, 2, 2, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUtils::SegmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.expected) << c.label;
}

// ---------------------------------------------------------------------------------------------
// Tables and statistics

TEST(UtilsTest, InterpolateTableAndMapValueToRange)
{
    const double table[] = {10, 20, 30, 50, 90};
    const std::pair<double, double> interpolate[] = {
        {2.0, 30.0}, {2.5, 40.0}, {-1.0, 10.0}, {0.0, 10.0}, {4.0, 90.0}, {7.0, 90.0}, {3.75, 80.0}, {kNaN, 10.0}};
    for (const auto& [x, expected] : interpolate)
        EXPECT_DOUBLE_EQ(CUtils::InterpolateTable(x, table, 5, 0.0, 4.0), expected) << x;
    EXPECT_EQ(CUtils::InterpolateTable(1.0, table, 0, 0.0, 4.0), 0.0) << "an empty table reads nothing";

    const std::pair<double, double> map[] = {
        {10.0, 0.0}, {5.0, 0.0}, {90.0, 100.0}, {99.0, 100.0}, {20.0, 25.0}, {40.0, 62.5}, {kNaN, 0.0}};
    for (const auto& [x, expected] : map)
        EXPECT_DOUBLE_EQ(CUtils::MapValueToRange(x, table, 5, 0.0, 100.0), expected) << x;
    EXPECT_EQ(CUtils::MapValueToRange(3.0, table, 1, 2.0, 4.0), 3.0);
}

TEST(UtilsTest, NearestIndexMeanAndStdDev)
{
    const QList<float> pair{1.0f, 2.0f};
    const std::pair<double, int> nearest[] = {{1.5, 0}, {1.6, 1}, {9.0, 1}, {-4.0, 0}, {2.0, 1}, {1.0, 0}};
    for (const auto& [x, expected] : nearest)
        EXPECT_EQ(CUtils::FindNearestIndex(x, pair), expected) << x;
    EXPECT_EQ(CUtils::FindNearestIndex(1.0, {}), -1);

    const QList<float> values{2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_DOUBLE_EQ(CUtils::MeanOfRange(values, 0, 7), 5.0);
    EXPECT_DOUBLE_EQ(CUtils::MeanOfRange(values, 1, 3), 4.0);
    EXPECT_DOUBLE_EQ(CUtils::StdDevOfRange(values, 0, 7), std::sqrt(32.0 / 7.0));
    EXPECT_TRUE(std::isnan(CUtils::StdDevOfRange(values, 2, 2)));
    EXPECT_TRUE(std::isnan(CUtils::MeanOfRange(values, 3, 2)));
    EXPECT_DOUBLE_EQ(CUtils::MeanOfRange(values, 6, 20), 8.0) << "a range past the end is cut to the list";
}

TEST(UtilsTest, FindModeBin)
{
    struct Case
    {
        QList<int> histogram;
        int first, last, expected;
    };
    const Case cases[] = {
        {{0, 5, 5, 1}, 0, 3, 1},  {{0, 0, 0, 0}, 2, 3, 0}, {{3, 1, 7, 7}, 0, -1, 2},
        {{3, 1, 7, 9}, -5, 2, 2}, {{3, 1, 7, 9}, 3, 99, 3}, {{4, 2}, 1, 0, 0},
        {{1, -1, 2}, 0, 2, 1},  // counts compare as unsigned numbers
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUtils::FindModeBin(c.histogram, c.first, c.last), c.expected)
            << "first " << c.first << " last " << c.last;
}

// Each case runs through the int counts, the real counts and the name other callers use, which
// must all be the one rule.
TEST(UtilsTest, HistogramPercentileOverIntAndRealCounts)
{
    struct Case
    {
        const char* label;
        QList<int> counts;
        int first, last;
        double fraction, position, countAt;
    };
    const Case cases[] = {
        {"two equal bins, median", {2, 2}, 0, 1, 0.5, 1.0, 2.0},
        {"two equal bins, quarter", {2, 2}, 0, 1, 0.25, 0.5, 2.0},
        {"one event", {0, 0, 1, 0}, 0, 3, 0.5, 2.0, 1.0},
        {"one event, fraction 0", {0, 0, 1, 0}, 0, 3, 0.0, 0.0, 0.0},
        {"target reached exactly", {4, 2, 6}, 0, 2, 0.5, 2.0, 2.0},
        {"count moves toward the next bin", {4, 2, 6}, 0, 2, 0.25, 0.75, 2.5},
        {"last beyond the end", {1, 3}, 0, 10, 0.5, 1.0 + 1.0 / 3.0, 3.0},
        {"range inside the histogram", {5, 1, 1, 2}, 1, 3, 0.5, 3.0, 1.0},
        {"fraction above 1 acts as 1", {2, 0}, 0, 1, 1.5, 1.0, 2.0},
        {"empty range", {3, 4}, 1, 0, 0.5, 0.0, 0.0},
        {"no counts", {0, 0, 0}, 0, 2, 0.5, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        double countAt = -1.0;
        EXPECT_DOUBLE_EQ(CUtils::HistogramPercentile(c.counts, c.first, c.last, c.fraction, &countAt), c.position)
            << c.label;
        EXPECT_DOUBLE_EQ(countAt, c.countAt) << c.label;

        const QList<double> reals(c.counts.begin(), c.counts.end());
        double realCountAt = -1.0;
        EXPECT_DOUBLE_EQ(CUtils::HistogramPercentile(reals, c.first, c.last, c.fraction, &realCountAt), c.position)
            << c.label << " (real counts)";
        EXPECT_DOUBLE_EQ(realCountAt, c.countAt) << c.label << " (real counts)";
        EXPECT_DOUBLE_EQ(CUtils::HistogramPercentileWide(reals, c.first, c.last, c.fraction), c.position) << c.label;
    }

    // Real counts summing to exactly 1 give the bin that takes the target, with the count 1.
    double countAt = 0.0;
    EXPECT_EQ(HistogramPercentileOfReals({0.25, 0.75}, 0, 1, 0.5, &countAt), 1.0);
    EXPECT_EQ(countAt, 1.0);
    EXPECT_EQ(HistogramPercentileOfReals({0.5, 0.5}, 0, 1, 0.25, &countAt), 0.0);
    EXPECT_DOUBLE_EQ(HistogramPercentileOfReals({0.5, 1.5}, 0, 1, 0.5, &countAt), 1.0 + 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(countAt, 1.5);
}

TEST(UtilsTest, ComputeQuartiles)
{
    struct Case
    {
        QList<double> values;
        double q1, q2, q3;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, 1.75, 2.5, 3.25},
        {{4, 1, 3, 2}, 1.75, 2.5, 3.25},
        {{7}, 7, 7, 7},
        {{}, 0, 0, 0},
        {{10, 0, 20, 30, 40}, 10, 20, 30},
    };
    for (const Case& c : cases) {
        double q1 = -1, q2 = -1, q3 = -1;
        CUtils::ComputeQuartiles(c.values, q1, q2, q3);
        EXPECT_DOUBLE_EQ(q1, c.q1);
        EXPECT_DOUBLE_EQ(q2, c.q2);
        EXPECT_DOUBLE_EQ(q3, c.q3);
    }
    double q1 = 0, q2 = 0, q3 = 0;
    CUtils::ComputeQuartiles({3, kNaN, 1, 2}, q1, q2, q3);  // NaN sorts last
    EXPECT_DOUBLE_EQ(q1, 1.75);
    EXPECT_DOUBLE_EQ(q2, 2.5);
}

// ---------------------------------------------------------------------------------------------
// Text and numbers

TEST(UtilsTest, NumberTexts)
{
    EXPECT_EQ(CUtils::IntToString(-42), QStringLiteral("-42"));
    EXPECT_EQ(CUtils::DoubleToString(3.14159, 3), QStringLiteral("3.142"));
    EXPECT_EQ(CUtils::DoubleToString(2.0, 0), QStringLiteral("2"));

    struct Case
    {
        double x;
        int decimals;
        bool rightAligned;
        int width;
        QString expected;
    };
    const Case cases[] = {
        {3.14159, 2, false, 8, QStringLiteral("3.14    ")},
        {3.14159, 2, true, 8, QStringLiteral("    3.14")},
        {-2.6, 0, true, 4, QStringLiteral("  -3")},
        {12345.678, 1, true, 3, QStringLiteral("12345.7")},
        {1.5, 1, true, -4, QStringLiteral("1.5")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUtils::FormatNumber(c.x, c.decimals, c.rightAligned, c.width), c.expected) << c.x;
}

TEST(UtilsTest, StringToIntAndExtractedNumbers)
{
    const std::tuple<QString, int, bool> toInt[] = {
        {QStringLiteral("42"), 42, true},          {QStringLiteral("-2147483648"), kIntMin, true},
        {QStringLiteral("3000000000"), 0, false},  {QStringLiteral("12abc"), 0, false},
        {QStringLiteral(""), 0, false},
    };
    for (const auto& [text, expected, expectedOk] : toInt) {
        bool ok = !expectedOk;
        EXPECT_EQ(CUtils::StringToInt(text, &ok), expected) << text.toStdString();
        EXPECT_EQ(ok, expectedOk) << text.toStdString();
    }

    bool ok = false;
    EXPECT_DOUBLE_EQ(CUtils::StringToDoubleC(QStringLiteral("1.5e3"), &ok), 1500.0);
    EXPECT_TRUE(ok);
    CUtils::StringToDoubleC(QStringLiteral("1,5"), &ok);
    EXPECT_FALSE(ok);

    const std::pair<QString, int> extract[] = {
        {QStringLiteral("Page12of30"), 12}, {QStringLiteral("no digits"), 0}, {QStringLiteral("007 agent"), 7},
        {QStringLiteral("x99999999999"), 0}, {QStringLiteral(""), 0},
    };
    for (const auto& [text, expected] : extract)
        EXPECT_EQ(CUtils::ExtractFirstNumber(text), expected) << text.toStdString();

    const std::pair<QString, QString> strip[] = {
        {QStringLiteral("CellType12"), QStringLiteral("CellType")},
        {QStringLiteral("123"), QString()},
        {QStringLiteral("Gate 7a"), QStringLiteral("Gate 7a")},
        {QStringLiteral("Type\u0663\u0664"), QStringLiteral("Type")},  // Arabic-Indic digits
    };
    for (const auto& [text, expected] : strip)
        EXPECT_EQ(CUtils::RemoveTrailingDigits(text), expected) << text.toStdString();
}

TEST(UtilsTest, SplitTrailingNumber)
{
    const std::tuple<QString, QString, double> cases[] = {
        {QStringLiteral("Cell12 copy"), QStringLiteral("Cell"), 12.0},
        {QStringLiteral("Gate 3"), QStringLiteral("Gate "), 3.0},
        {QStringLiteral("12"), QString(), 12.0},
        {QStringLiteral("copy"), QString(), 0.0},
        {QStringLiteral("Version1.2.3"), QStringLiteral("Version"), 1.2},
        {QStringLiteral("Peak."), QStringLiteral("Peak"), 0.0},
        {QStringLiteral("Level-2.5x"), QStringLiteral("Level-"), 2.5},
        {QString(), QString(), 0.0},
    };
    for (const auto& [text, prefix, number] : cases) {
        double value = -1.0;
        EXPECT_EQ(CUtils::SplitTrailingNumber(text, value), prefix) << text.toStdString();
        EXPECT_DOUBLE_EQ(value, number) << text.toStdString();
    }
}

TEST(UtilsTest, LocaleNumbersInGermanAndEnglish)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale en(QLocale::English, QLocale::UnitedStates);

    EXPECT_EQ(CUtils::IntToLocaleString(1234567, de), QStringLiteral("1.234.567"));
    EXPECT_EQ(CUtils::IntToLocaleString(1234567, en), QStringLiteral("1,234,567"));
    EXPECT_EQ(CUtils::DoubleToLocaleString(1234.5, 'f', 2, de), QStringLiteral("1.234,50"));
    EXPECT_EQ(CUtils::DoubleToLocaleString(1234.5, 'f', 2, en), QStringLiteral("1,234.50"));
    EXPECT_EQ(CUtils::DoubleToLocaleString(0.5, 'f', 2), QLocale().toString(0.5, 'f', 2)) << "default locale form";

    // Each text is read both as an int and as a double.
    struct Case
    {
        const QLocale* locale;
        QString text;
        bool allowC;
        int asInt;
        bool intOk;
        double asDouble;
        bool doubleOk;
    };
    const Case cases[] = {
        {&de, QStringLiteral("1.234"), false, 1234, true, 1234.0, true},
        {&en, QStringLiteral("1,234"), false, 1234, true, 1234.0, true},
        {&en, QStringLiteral("-42"), false, -42, true, -42.0, true},
        {&de, QStringLiteral("1,5"), true, 0, false, 1.5, true},
        {&de, QStringLiteral("1.234,5"), false, 0, false, 1234.5, true},
        {&de, QStringLiteral("1.5"), false, 0, false, 0.0, false},
        {&de, QStringLiteral("1.5"), true, 0, false, 1.5, true},  // the double falls back to the C locale
        {&en, QStringLiteral("1,234.5"), false, 0, false, 1234.5, true},
        {&en, QStringLiteral("2.25"), false, 0, false, 2.25, true},
        {&en, QStringLiteral("1,5"), true, 0, false, 0.0, false},
        {&en, QStringLiteral("3000000000"), true, 0, false, 3e9, true},
        {&de, QStringLiteral("abc"), true, 0, false, 0.0, false},
    };
    for (const Case& c : cases) {
        const std::string label = c.locale->name().toStdString() + " '" + c.text.toStdString() + "'";
        bool ok = !c.intOk;
        EXPECT_EQ(CUtils::StringToIntLocale(c.text, c.allowC, &ok, *c.locale), c.asInt) << label;
        EXPECT_EQ(ok, c.intOk) << label;
        ok = !c.doubleOk;
        EXPECT_DOUBLE_EQ(CUtils::StringToDouble(c.text, c.allowC, &ok, *c.locale), c.asDouble) << label;
        EXPECT_EQ(ok, c.doubleOk) << label;
    }
}

// ---------------------------------------------------------------------------------------------
// Dates and times

TEST(UtilsTest, CurrentDateAndTimeTexts)
{
    const std::pair<int, QString> dateForms[] = {
        {0, QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$")},
        {1, QStringLiteral("^\\d\\d/(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)/\\d{4}$")},
        {2, QStringLiteral("^\\d{4}/\\d\\d/\\d\\d$")},
    };
    for (const auto& [style, pattern] : dateForms)
        EXPECT_TRUE(QRegularExpression(pattern).match(CUtils::FormatCurrentDate(style)).hasMatch())
            << style << ": " << CUtils::FormatCurrentDate(style).toStdString();
    EXPECT_TRUE(CUtils::FormatCurrentDate(3).isEmpty());
    EXPECT_TRUE(CUtils::FormatCurrentDate(-1).isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                    .match(CUtils::FormatCurrentTime(0))
                    .hasMatch());
    EXPECT_TRUE(CUtils::FormatCurrentTime(1).isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)$"))
                    .match(CUtils::FormatCurrentDateTime(QStringLiteral("yyyy-MMM")))
                    .hasMatch());
}

// ---------------------------------------------------------------------------------------------
// Windows and output

class MainWindowLookupTest : public ::testing::Test
{
protected:
    void TearDown() override { QApplication::setActiveWindow(nullptr); }
};

TEST_F(MainWindowLookupTest, SplashOrExcludedActiveWindowFallsBackToMainWindow)
{
    EXPECT_EQ(CUtils::GetMainWindow(), nullptr) << "no window at all";

    QMainWindow mainWindow;
    mainWindow.show();
    QSplashScreen splash;
    splash.show();
    QWidget dialog;
    dialog.show();

    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(zv::detail::FindMainWindow(nullptr, "QMainWindow"), &dialog) << "the active window wins";
    EXPECT_EQ(zv::detail::FindMainWindow(&dialog, "QMainWindow"), &mainWindow) << "unless it is excluded";

    QApplication::setActiveWindow(&splash);
    EXPECT_EQ(zv::detail::FindMainWindow(nullptr, "QMainWindow"), &mainWindow) << "never the splash screen";
    EXPECT_EQ(CUtils::GetMainWindow(), nullptr) << "a QMainWindow is no main-window base";
}

TEST(UtilsTest, DebugPrintfGivesTheFullLength)
{
    EXPECT_EQ(CUtils::DebugPrintf("\ni: %d total: %0.4f", 12, 2.5), 20);
    const std::string longText(2000, 'x');
    EXPECT_EQ(CUtils::DebugPrintf("%s", longText.c_str()), 2000) << "cut in the buffer, length still told";
    EXPECT_EQ(CUtils::DebugPrintf(nullptr), -1);
}

}  // namespace

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using K = CSmartTransform;

// Settings of one transform under test; the transform is made with range 0 .. max, R, scale 0 .. R.
struct Settings
{
    int type = CTransformation::Linear;
    double maxLinear = 10000;
    double range = 100;
    double decades = 4;
    bool calculateDecades = false;
    double b = 10;
    double alpha = 1;
    double beta = 10;
};

std::unique_ptr<CSmartTransform> MakeTransform(const Settings& s)
{
    auto t = std::make_unique<CSmartTransform>(QStringLiteral("T"), 0, s.maxLinear, s.range, 0, s.range);
    t->SetIntProperty(K::kTransformTypeKey, s.type, CPropertyManager::kSilent);
    t->SetDoubleProperty(K::kTransformDecadesKey, s.decades, CPropertyManager::kSilent);
    t->SetBoolProperty(K::kCalculateNumDecadesKey, s.calculateDecades, CPropertyManager::kSilent);
    t->SetIntProperty(K::kMinLinearOptionKey, K::kUserDefinedMin, CPropertyManager::kSilent);
    // B and beta are the test's own, not the automatic choice of a fresh transform.
    t->ValidateSettings();
    t->SetDoubleProperty(K::kTransformBCoefKey, s.b, CPropertyManager::kSilent);
    t->SetDoubleProperty(K::kVLogAlphaKey, s.alpha, CPropertyManager::kSilent);
    t->SetDoubleProperty(K::kVLogBetaKey, s.beta, CPropertyManager::kSilent);
    return t;
}

// Holds an acquired transformation for the duration of a test.
struct Acquired
{
    explicit Acquired(const Settings& s) : transform(MakeTransform(s)), t(transform->AcquireTransformation()) {}
    ~Acquired() { transform->ReleaseTransformation(); }
    std::unique_ptr<CSmartTransform> transform;
    CTransformation* t;
};

void ExpectNear(double actual, double expected, double relative, const char* what)
{
    const double tolerance = relative * std::max(1.0, std::fabs(expected));
    EXPECT_NEAR(actual, expected, tolerance) << what;
}

// --- A new transform -------------------------------------------------------------------------------

TEST(SmartTransform, FreshTransformIsVLogAndChoosesBOnItsFirstValidation)
{
    CSmartTransform t;
    EXPECT_EQ(t.GetIntProperty(K::kTransformTypeKey), CTransformation::VLog);
    EXPECT_TRUE(t.IsAutoBPending());
    t.SetDoubleProperty(K::kVLogBetaKey, 3.0, CPropertyManager::kSilent);
    t.ValidateSettings();
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformDecadesKey), 4.0);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kQuantSlopeKey), 1.0);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kVLogBetaKey), 10.0);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformBCoefKey), 10.0);
    EXPECT_FALSE(t.IsAutoBPending());
    // Only once: a later validation keeps the user's beta.
    t.SetDoubleProperty(K::kVLogBetaKey, 3.0, CPropertyManager::kSilent);
    t.ValidateSettings();
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kVLogBetaKey), 3.0);
}

TEST(SmartTransform, CopiedOrReadTransformsDoNotChooseB)
{
    CSmartTransform source;
    CSmartTransform copy;
    copy.CopyFrom(&source);
    EXPECT_FALSE(copy.IsAutoBPending());

    CSmartTransform read(QStringLiteral("R"), 0, 262144, 100, 0, 100);
    read.SetDoubleProperty(K::kVLogBetaKey, 7.0, CPropertyManager::kSilent);
    read.RepairSettingsAfterRead();
    EXPECT_DOUBLE_EQ(read.GetDoubleProperty(K::kVLogBetaKey), 7.0);

    CSmartTransform fresh(QStringLiteral("F"), 0, 262144, 100, 0, 100);
    fresh.ValidateSettings();
    EXPECT_DOUBLE_EQ(fresh.GetDoubleProperty(K::kVLogBetaKey), 300.0);
}

TEST(SmartTransform, AutomaticBFollowsTheRangeForCurvedTypesOnly)
{
    struct Case
    {
        int type;
        double maxLinear;
        bool calculateDecades;
        double decades;
        double expectedB;
    };
    const Case cases[] = {
        {CTransformation::HyperLog, 262144, true, 4, 300},
        {CTransformation::HyperbolicSine, 5000, true, 4, 10},
        {CTransformation::VLog, 1000, false, 5, 100},  // M = 10^5
        {CTransformation::Linear, 262144, true, 4, 17},  // untouched
        {CTransformation::Log, 262144, true, 4, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CSmartTransform t(QStringLiteral("T"), 0, c.maxLinear, 100, 0, 100);
        t.SetIntProperty(K::kTransformTypeKey, c.type, CPropertyManager::kSilent);
        t.SetBoolProperty(K::kCalculateNumDecadesKey, c.calculateDecades, CPropertyManager::kSilent);
        t.SetDoubleProperty(K::kTransformDecadesKey, c.decades, CPropertyManager::kSilent);
        t.SetDoubleProperty(K::kTransformBCoefKey, 17, CPropertyManager::kSilent);
        t.SetDoubleProperty(K::kVLogBetaKey, 17, CPropertyManager::kSilent);
        t.CalculateAutoB();
        EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformBCoefKey), c.expectedB);
        EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kVLogBetaKey), c.expectedB);
    }
}

// --- Values onto the axis and back ---------------------------------------------------------------------

struct PointCase
{
    const char* name;
    Settings settings;
    double value;
    double transformed;
    bool invertible;  // the inverse gives the value back (no clamp on the way)
};

TEST(SmartTransform, ValuesMapOntoTheAxisAndBack)
{
    const Settings log{CTransformation::Log, 10000, 100, 4};
    const Settings linear{CTransformation::Linear, 262144, 100};
    // HyperLog: InverseTransform(t) = 10^(t D / R) + B t D / R - 1, so these are exact points.
    const Settings hyperLog{CTransformation::HyperLog, 10000, 100, 4, false, 10};
    const Settings vlog0{CTransformation::VLog, 10000, 100, 4, false, 10, 0, 25};
    const Settings vlog{CTransformation::VLog, 10000, 100, 4, false, 10, 2, 25};
    const double asinhM = std::asinh(10000 / 25.0);
    const PointCase cases[] = {
        {"log top", log, 10000, 100, true},
        {"log one", log, 1, 0, true},
        {"log middle", log, 100, 50, true},
        {"log below one", log, 0.5, 0, false},
        {"log zero", log, 0, 0, false},
        {"log negative", log, -5, 0, false},
        {"linear top", linear, 262144, 100, true},
        {"linear zero", linear, 0, 0, true},
        {"linear negative", linear, -1000, -1000 * 100 / 262144.0, true},
        {"linear beyond", linear, 524288, 200, true},
        {"hyperlog zero", hyperLog, 0, 0, true},
        {"hyperlog top", hyperLog, 10000 + 40 - 1, 100, true},
        {"hyperlog half", hyperLog, 100 + 20 - 1, 50, true},
        {"hyperlog quarter", hyperLog, 10 + 10 - 1, 25, true},
        {"hyperlog below threshold", hyperLog, std::sqrt(10.0) + 5 - 1, 12.5, true},
        {"hyperlog negative", hyperLog, -(100 + 20 - 1), -50, true},
        {"hyperlog beyond", hyperLog, 1e5 + 50 - 1, 125, true},
        {"vlog alpha 0 top", vlog0, 10000, 100, true},
        {"vlog alpha 0 inside", vlog0, 300, 100 * std::asinh(300 / 25.0) / asinhM, true},
        {"vlog alpha 0 negative", vlog0, -300, -100 * std::asinh(300 / 25.0) / asinhM, true},
        {"vlog top", vlog, 10000, 100, true},
        {"vlog zero", vlog, 0, 0, true},
        {"vlog beyond", vlog, 1e6, 100 * VLogValue(1e6, 2, 25, 100) / VLogValue(10000, 2, 25, 100), true},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        Acquired a(c.settings);
        ExpectNear(a.t->Transform(c.value), c.transformed, 1e-13, "forward");
        if (c.invertible)
            ExpectNear(a.t->InverseTransform(c.transformed), c.value, 1e-13, "inverse");
    }
}

TEST(SmartTransform, LogInverseClampsItsExponent)
{
    Acquired a(Settings{CTransformation::Log, 10000, 100, 4});
    EXPECT_DOUBLE_EQ(a.t->InverseTransform(100), 10000);
    EXPECT_DOUBLE_EQ(a.t->InverseTransform(1e6), 1e308);
    EXPECT_DOUBLE_EQ(a.t->InverseTransform(-1e6), 1e-307);
}

TEST(SmartTransform, HyperbolicSineIsOddAndStopsAtItsLimits)
{
    Acquired a(Settings{CTransformation::HyperbolicSine, 10000, 100, 4, false, 10});
    const double c = a.t->sinhCofactor;
    ASSERT_GT(c, 0.5e-4);
    const double k = (std::log(2 * c) + 4 * std::log(10.0)) / 100;
    EXPECT_DOUBLE_EQ(a.t->Transform(0), 0);
    EXPECT_DOUBLE_EQ(a.t->Transform(-250), -a.t->Transform(250));
    ExpectNear(a.t->Transform(250), std::asinh(c * 250) / k, 1e-14, "inside");
    EXPECT_DOUBLE_EQ(a.t->Transform(-6.1e7 / c), std::log(std::pow(2.0, -27)) / k);
    EXPECT_DOUBLE_EQ(a.t->Transform(-1e300), std::log(std::pow(2.0, -27)) / k);
    EXPECT_DOUBLE_EQ(a.t->Transform(1.35e154 / c), 355.58450362725193 / k);
    EXPECT_DOUBLE_EQ(a.t->Transform(1e308), 355.58450362725193 / k);
    // 10^D lands close to R.
    EXPECT_NEAR(a.t->Transform(10000), 100, 0.01);
    for (const double x : {-5000.0, -3.0, 0.01, 7.0, 9000.0})
        ExpectNear(a.t->InverseTransform(a.t->Transform(x)), x, 1e-12, "round trip");
}

// HyperLog and VLog take every value back to itself to the last bits that the double on the axis
// can carry (up to 12 decades here, which amplify the axis' last bit about 30 times), on both
// sides of the HyperLog threshold and close to 0, where the naive forms lose their digits.
TEST(SmartTransform, HyperLogAndVLogRoundTripToFloatingPointAccuracy)
{
    const Settings settings[] = {
        {CTransformation::HyperLog, 10000, 100, 4, false, 10},
        {CTransformation::HyperLog, 262144, 4096, 5.4, false, 300},
        {CTransformation::HyperLog, 1e6, 1, 2, false, 1000},
        {CTransformation::VLog, 10000, 100, 4, false, 10, 1, 10},
        {CTransformation::VLog, 262144, 1024, 4, false, 10, 0, 300},
        {CTransformation::VLog, 262144, 100, 4, false, 10, 50, 2},
    };
    std::vector<double> values = {0.0, 1e-300, 1e-12, 1e-6, 0.1, 0.5, 1, 2, 9.7, 9.72, 9.75, 10, 50, 1e3, 1e5, 1e7, 1e12};
    for (double g = 1; g < 1e4; g *= 1.37)
        values.push_back(g);
    for (const Settings& s : settings) {
        SCOPED_TRACE(testing::Message() << "type " << s.type << " B " << s.b << " beta " << s.beta);
        Acquired a(s);
        for (const double v : values) {
            for (const double x : {v, -v}) {
                const double back = a.t->InverseTransform(a.t->Transform(x));
                EXPECT_NEAR(back, x, 64 * std::numeric_limits<double>::epsilon() * std::fabs(x) + 1e-300)
                    << "x = " << x;
                const double viaScale = a.t->ScaleToLinear(a.t->LinearToScale(x));
                EXPECT_NEAR(viaScale, x, 256 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(x), 1.0))
                    << "x = " << x;
            }
        }
    }
}

TEST(SmartTransform, UnusableCoefficientsGiveZero)
{
    struct Case
    {
        const char* name;
        std::function<void(CTransformation&)> spoil;
    };
    const Case cases[] = {
        {"vlog negative alpha", [](CTransformation& t) { t.type = 4, t.vlogAlpha = -1; }},
        {"vlog zero beta", [](CTransformation& t) { t.type = 4, t.vlogBeta = 0; }},
        {"hyperlog zero B", [](CTransformation& t) { t.type = 2, t.bCoefficient = 0; }},
        {"hyperlog zero decades", [](CTransformation& t) { t.type = 2, t.decades = 0; }},
        {"sinh zero cofactor", [](CTransformation& t) { t.type = 3, t.sinhCofactor = 0; }},
        {"log zero decades", [](CTransformation& t) { t.type = 1, t.decades = 0; }},
        {"unknown type", [](CTransformation& t) { t.type = 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTransformation t;
        t.maxTransform = 100;
        t.maxQuant = 10000;
        t.vlogAlpha = 1;
        c.spoil(t);
        for (const double x : {-50.0, 3.0, 5000.0}) {
            EXPECT_EQ(t.Transform(x), 0.0);
            if (t.type != 1) {
                EXPECT_EQ(t.InverseTransform(x), 0.0);
            }
        }
    }
}

TEST(SmartTransform, ColumnsGiveThePerValueResults)
{
    const Settings settings[] = {
        {CTransformation::Linear, 262144, 100},
        {CTransformation::Log, 10000, 100, 4},
        {CTransformation::HyperLog, 262144, 100, 5, false, 300},
        {CTransformation::HyperbolicSine, 10000, 100, 4, false, 10},
        {CTransformation::VLog, 10000, 100, 4, false, 10, 1, 10},
    };
    const std::vector<double> in = {-1e5, -300, -1, 0, 0.25, 1, 9.7, 42, 1234.5, 10000, 262144, 1e7};
    for (const Settings& s : settings) {
        SCOPED_TRACE(s.type);
        Acquired a(s);
        a.t->quantSlope = 1.5;
        a.t->quantIntercept = -2;
        std::vector<double> scaled(in.size());
        for (std::size_t i = 0; i < in.size(); ++i)
            scaled[i] = in[i] / 1000;
        std::vector<double> out(in.size());
        const auto check = [&](const char* what, const std::vector<double>& input, auto column, auto single) {
            (a.t->*column)(input.data(), out.data(), input.size());
            for (std::size_t i = 0; i < input.size(); ++i)
                EXPECT_EQ(out[i], single(input[i])) << what << " of " << input[i];
        };
        check("Transform", in, &CTransformation::TransformColumn, [&](double x) { return a.t->Transform(x); });
        check("InverseTransform", scaled, &CTransformation::InverseTransformColumn,
              [&](double x) { return a.t->InverseTransform(x); });
        check("LinearToTransformed", in, &CTransformation::LinearToTransformedColumn,
              [&](double x) { return a.t->Transform(a.t->LinearToQuantitated(x)); });
        check("LinearToScale", in, &CTransformation::LinearToScaleColumn,
              [&](double x) { return a.t->LinearToScale(x); });
        check("TransformedToScale", in, &CTransformation::TransformedToScaleColumn,
              [&](double x) { return a.t->TransformedToScale(x); });
        check("ScaleToLinear", scaled, &CTransformation::ScaleToLinearColumn,
              [&](double x) { return a.t->ScaleToLinear(x); });
        // In place.
        std::vector<double> inPlace = in;
        a.t->TransformColumn(inPlace.data(), inPlace.data(), inPlace.size());
        for (std::size_t i = 0; i < in.size(); ++i)
            EXPECT_EQ(inPlace[i], a.t->Transform(in[i]));
    }
}

TEST(SmartTransform, ArchiveRoundTripKeepsTheSettingsAndRepairsOlderValues)
{
    constexpr auto kSilent = CPropertyManager::kSilent;
    struct Case
    {
        const char* name;
        std::function<void(CSmartTransform&)> stored;
        std::function<void(CSmartTransform&)> check;
    };
    const std::vector<Case> cases = {
        {"settings kept", [](CSmartTransform&) {},
         [](CSmartTransform& t) {
             EXPECT_EQ(t.GetIntProperty(K::kTransformTypeKey), CTransformation::HyperLog);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformBCoefKey), 37);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kMaxLinearRangeKey), 262144);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kHighScaleRangeKey), 256);
         }},
        {"type of an older object", [](CSmartTransform& t) { t.SetIntProperty(K::kTransformTypeKey, 7, kSilent); },
         [](CSmartTransform& t) { EXPECT_EQ(t.GetIntProperty(K::kTransformTypeKey), CTransformation::VLog); }},
        {"minimum option of an older object",
         [](CSmartTransform& t) {
             t.RemoveProperty(K::kMinLinearOptionKey);
             t.SetBoolProperty(K::kAutoMinKey, true, kSilent);
         },
         [](CSmartTransform& t) {
             EXPECT_EQ(t.GetIntProperty(K::kMinLinearOptionKey), K::kPercentOfArea);
             EXPECT_FALSE(t.HasProperty(K::kAutoMinKey));
         }},
    };
    for (const int format : archivetest::kBothFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(archivetest::FormatName(format)) + ": " + c.name);
            CSmartTransform saved(QStringLiteral("T"), 0, 262144, 256, 0, 256);
            saved.SetIntProperty(K::kTransformTypeKey, CTransformation::HyperLog, kSilent);
            saved.SetDoubleProperty(K::kTransformBCoefKey, 37, kSilent);
            saved.SetIntProperty(K::kMinLinearOptionKey, K::kUserDefinedMin, kSilent);
            c.stored(saved);
            CSmartTransform read;
            ASSERT_EQ(archivetest::RoundTrip(&saved, &read, format), 0);
            c.check(read);
            // A read transform keeps its B: the choice of a fresh transform is not made again.
            EXPECT_FALSE(read.IsAutoBPending());
            read.ValidateSettings();
            EXPECT_DOUBLE_EQ(read.GetDoubleProperty(K::kTransformBCoefKey), 37);
        }
    }
}

}  // namespace

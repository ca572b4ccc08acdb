#include "TsneTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numeric>

namespace {

using namespace tsnetest;
using T = CSmartTSNE;

// --- Normalisation --------------------------------------------------------------------------------

TEST(TsneNormalization, MedianCentredAndScaledByTheRobustSpread)
{
    // Column 0 holds 0 ... 7 in shuffled order, column 1 a tenth of it, column 2 a constant.
    const std::vector<float> c0 = {5, 1, 7, 0, 3, 6, 2, 4};
    std::vector<float> values;
    for (const float v : c0)
        values.insert(values.end(), {v, v / 10.0f, 3.0f});
    struct Case
    {
        bool standardized;
        float scale0, scale1, scale2;
    };
    const float spread0 = (6.0f - 2.0f) / 1.34898f;
    const float spread1 = (0.6f - 0.2f) / 1.34898f;
    for (const Case c : {Case{false, spread0, spread0, spread0}, Case{true, spread0, 1.0f, 1.0f}}) {
        SCOPED_TRACE(c.standardized);
        T engine;
        engine.SetBoolProperty(T::kStandardizedNormalizationKey, c.standardized, kSilent);
        CArray2D<float> m;
        Fill(m, values, 8, 3);
        ASSERT_EQ(engine.NormalizeData(m, true), 0);
        // Percentiles at trunc(8 p / 100): positions 2, 4 and 6 of the sorted column.
        EXPECT_EQ(engine.Percentiles.At(0, 0), 2.0f);
        EXPECT_EQ(engine.Percentiles.At(1, 0), 4.0f);
        EXPECT_EQ(engine.Percentiles.At(2, 0), 6.0f);
        EXPECT_EQ(engine.Percentiles.At(1, 1), 0.4f);
        EXPECT_EQ(engine.Percentiles.At(1, 2), 3.0f);
        EXPECT_NEAR(spread1, 0.2965f, 1e-4f);
        for (int r = 0; r < 8; ++r) {
            EXPECT_FLOAT_EQ(m.At(r, 0), (c0[std::size_t(r)] - 4.0f) / c.scale0);
            EXPECT_FLOAT_EQ(m.At(r, 1), (c0[std::size_t(r)] / 10.0f - 0.4f) / c.scale1);
            EXPECT_EQ(m.At(r, 2), 0.0f);
        }
    }
}

TEST(TsneNormalization, StoredPercentilesMustFitAndEmptyMatricesAreRefused)
{
    T engine;
    CArray2D<float> m;
    EXPECT_EQ(engine.NormalizeData(m, true), 6);
    Fill(m, {1, 2, 3, 4, 5, 6}, 3, 2);
    EXPECT_EQ(engine.NormalizeData(m, false), 6) << "no stored percentiles";
    Fill(engine.Percentiles, {0, 0, 0, 1, 1, 1, 2, 2, 2}, 3, 3);
    EXPECT_EQ(engine.NormalizeData(m, false), 6) << "percentiles of three measurements";
    EXPECT_EQ(m.At(2, 1), 6.0f) << "a refused matrix is left as it was";
    Fill(engine.Percentiles, {0, 0, 1, 1, 4, 4}, 3, 2);
    ASSERT_EQ(engine.NormalizeData(m, false), 0);
    EXPECT_FLOAT_EQ(m.At(2, 1), (6.0f - 1.0f) / (4.0f / 1.34898f));
}

// --- Kernels -----------------------------------------------------------------------------------------

// A prepared engine whose row 0 of Similarity holds the given distances (K = their count).
std::unique_ptr<CSmartTSNE> EngineWithRow(const std::vector<float>& distances, int dims,
                                          const std::function<void(CSmartTSNE&)>& settings)
{
    const int k = int(distances.size());
    auto engine = MakeEngine(ClusteredEvents(k + 5, dims, 1, 3), dims, k, 1);
    settings(*engine);
    EXPECT_EQ(engine->Prepare(false), 0);
    std::copy(distances.begin(), distances.end(), engine->Similarity.GetData());
    return engine;
}

float GaussianEntropyAtBetaOne(const std::vector<float>& d)
{
    float z = FLT_MIN;
    float weighted = 0;
    for (const float x : d) {
        const float p = std::exp(-1.0f * (x * x));
        z += p;
        weighted += x * x * p;
    }
    return std::log(z) + 1.0f * weighted / z;
}

TEST(TsneKernels, NormalRowMeetingItsTargetAtBetaOneKeepsBetaOne)
{
    const std::vector<float> d = {0.3f, 0.7f, 1.1f, 1.6f, 2.0f};
    const float target = GaussianEntropyAtBetaOne(d);
    auto engine = EngineWithRow(d, 3, [&](CSmartTSNE& e) { e.SetDoubleProperty(T::kEntropyKey, target, kSilent); });
    engine->GaussianRows(0, 0, true);
    float z = FLT_MIN;
    for (const float x : d)
        z += std::exp(-(x * x));
    for (std::size_t m = 0; m < d.size(); ++m)
        EXPECT_EQ(engine->Similarity.At(0, int(m)), std::exp(-(d[m] * d[m])) / z) << m;
}

TEST(TsneKernels, NormalRowsReachTheirEntropyAndKeepTheRawKernelWithoutNormalisation)
{
    const std::vector<float> d = {0.2f, 0.5f, 0.9f, 1.0f, 1.4f, 2.5f, 3.0f, 4.0f};
    for (const double target : {0.5, 1.2, 1.9}) {
        SCOPED_TRACE(target);
        auto normalised = EngineWithRow(d, 3, [&](CSmartTSNE& e) { e.SetDoubleProperty(T::kEntropyKey, target, kSilent); });
        normalised->GaussianRows(0, 0, true);
        double sum = 0, entropy = 0;
        for (int m = 0; m < 8; ++m) {
            const double p = normalised->Similarity.At(0, m);
            sum += p;
            entropy -= p > 0 ? p * std::log(p) : 0;
        }
        EXPECT_NEAR(sum, 1.0, 1e-5);
        EXPECT_NEAR(entropy, target, 1e-3);

        auto raw = EngineWithRow(d, 3, [&](CSmartTSNE& e) { e.SetDoubleProperty(T::kEntropyKey, target, kSilent); });
        raw->GaussianRows(0, 0, false);
        // exp(-beta d²): the same beta in every slot, and the row is the normalised one times its sum.
        const double beta = -std::log(double(raw->Similarity.At(0, 0))) / (0.2 * 0.2);
        double rawSum = 0;
        for (int m = 0; m < 8; ++m)
            rawSum += raw->Similarity.At(0, m);
        for (int m = 1; m < 8; ++m) {
            if (raw->Similarity.At(0, m) < 1e-30f)
                continue;  // underflowed
            EXPECT_NEAR(-std::log(double(raw->Similarity.At(0, m))) / (double(d[std::size_t(m)]) * d[std::size_t(m)]), beta,
                        beta * 1e-4);
            EXPECT_NEAR(raw->Similarity.At(0, m) / rawSum, normalised->Similarity.At(0, m), 1e-6);
        }
    }
}

TEST(TsneKernels, CauchyKernelsAndTheirNormaliser)
{
    const std::vector<float> d = {0.5f, 1.0f, 2.0f};
    struct Case
    {
        const char* name;
        bool multivariate, logCauchy, normalise;
        double gamma;
        std::function<double(double)> kernel;
    };
    const int dims = 3;
    const Case cases[] = {
        {"Cauchy", false, false, false, 1.0, [](double x) { return 1.0 / (x * x + 1.0); }},
        {"Cauchy gamma 2", false, false, false, 2.0, [](double x) { return 2.0 / (x * x + 4.0); }},
        {"multivariate", true, false, false, 1.0, [](double x) { return std::pow(1.0 + x * x, -(dims + 1) / 2.0); }},
        {"log Cauchy", false, true, false, 1.0, [](double x) { return std::exp(-x) / (x * x + 1.0); }},
        {"multivariate log", true, true, true, 1.0,
         [](double x) { return std::exp(-x) * std::pow(1.0 + x * x, -(dims + 1) / 2.0); }},
        {"Cauchy normalised", false, false, true, 1.0, [](double x) { return 1.0 / (x * x + 1.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = EngineWithRow(d, dims, [&](CSmartTSNE& e) {
            e.SetBoolProperty(T::kMultidimensionalCauchyKey, c.multivariate, kSilent);
            e.SetBoolProperty(T::kLogCauchyKey, c.logCauchy, kSilent);
            e.SetDoubleProperty(T::kCauchyXScaleKey, c.gamma, kSilent);
        });
        engine->CauchyRows(0, 0, c.normalise);
        double sum = 0;
        for (const float x : d)
            sum += c.kernel(x);
        for (std::size_t m = 0; m < d.size(); ++m)
            EXPECT_NEAR(engine->Similarity.At(0, int(m)), c.kernel(d[m]) / (c.normalise ? sum : 1.0), 1e-6);
        EXPECT_NEAR(engine->EventInfo.At(0, 1), c.normalise ? sum : 1.0, 1e-6);
        if (c.multivariate && !c.logCauchy && !c.normalise) {
            EXPECT_EQ(engine->Similarity.At(0, 1), 0.25f) << "distance 1 gives 2^-(D+1)/2";
        }
    }
}

TEST(TsneKernels, ACauchyRowThatUnderflowsStaysZeroWithNormaliserOne)
{
    auto engine = EngineWithRow({200.0f, 300.0f}, 3, [](CSmartTSNE& e) { e.SetBoolProperty(T::kLogCauchyKey, true, kSilent); });
    engine->CauchyRows(0, 0, true);
    EXPECT_EQ(engine->Similarity.At(0, 0), 0.0f);
    EXPECT_EQ(engine->Similarity.At(0, 1), 0.0f);
    EXPECT_EQ(engine->EventInfo.At(0, 1), 1.0f);
}

// --- Symmetrisation --------------------------------------------------------------------------------

TEST(TsneSymmetrize, MutualPairsShareTheMeanStrongPairsFillTheSlotsFirst)
{
    auto engine = MakeEngine(ClusteredEvents(5, 2, 1, 3), 2, 2, 1);
    ASSERT_EQ(engine->Prepare(false), 0);
    // Rows of (partner, similarity) as a search and a kernel left them.
    const std::vector<std::vector<std::pair<qint32, float>>> rows = {
        {{1, 0.8f}, {2, 0.3f}}, {{0, 0.6f}, {3, 0.5f}}, {{3, 0.9f}, {1, 0.1f}}, {{2, 0.7f}, {0, 0.2f}},
        {{0, 0.05f}, {1, 0.04f}}};
    for (int a = 0; a < 5; ++a)
        for (int m = 0; m < 2; ++m) {
            engine->Indices.At(a, m) = rows[std::size_t(a)][std::size_t(m)].first;
            engine->Similarity.At(a, m) = rows[std::size_t(a)][std::size_t(m)].second;
        }
    ASSERT_EQ(engine->Symmetrize(), 0);
    // (2,3) and (0,1) are mutual: the means 0.8 and 0.7; (1,3) and (0,2) are one-sided and keep
    // their values; (3,0), (2,1) and both pairs of event 4 find their slots taken.
    const float mean01 = (0.8f + 0.6f) / 2.0f;
    const float mean23 = (0.9f + 0.7f) / 2.0f;
    const std::vector<std::vector<std::pair<qint32, float>>> expected = {
        {{1, mean01}, {2, 0.3f}}, {{0, mean01}, {3, 0.5f}}, {{3, mean23}, {0, 0.3f}}, {{2, mean23}, {1, 0.5f}},
        {{-1, 0.0f}, {-1, 0.0f}}};
    for (int a = 0; a < 5; ++a)
        for (int m = 0; m < 2; ++m) {
            EXPECT_EQ(engine->Indices.At(a, m), expected[std::size_t(a)][std::size_t(m)].first) << a << "," << m;
            EXPECT_EQ(engine->Similarity.At(a, m), expected[std::size_t(a)][std::size_t(m)].second) << a << "," << m;
        }
    const double p = 2 * (0.8 + 0.7 + 0.5 + 0.3);
    const double weighted = 2 * (0.8 * std::log(0.8) + 0.7 * std::log(0.7) + 0.5 * std::log(0.5) + 0.3 * std::log(0.3));
    EXPECT_NEAR(engine->GetTotalSimilarity(), p, 1e-6);
    EXPECT_NEAR(engine->GetSimilarityEntropy(), std::log(p) - weighted / p, 1e-6);
}

TEST(TsneSymmetrize, AllSimilaritiesZeroStopsTheBuild)
{
    auto engine = MakeEngine(ClusteredEvents(4, 2, 1, 3), 2, 1, 1);
    ASSERT_EQ(engine->Prepare(false), 0);
    for (int a = 0; a < 4; ++a) {
        engine->Indices.At(a, 0) = (a + 1) % 4;
        engine->Similarity.At(a, 0) = 0.0f;
    }
    EXPECT_EQ(engine->Symmetrize(), 3);
}

TEST(TsneSimilarities, TheTableIsSymmetricAndTheEntropiesFollowTheKernel)
{
    const int n = 300, dims = 4, k = 15;
    const std::vector<float> events = ClusteredEvents(n, dims, 3, 21);
    for (const bool normal : {true, false}) {
        SCOPED_TRACE(normal ? "normal" : "Cauchy");
        auto engine = MakeEngine(events, dims, k, 1);
        engine->SetBoolProperty(T::kNormalDistributionKey, normal, kSilent);
        engine->SetDoubleProperty(T::kEntropyKey, 2.0, kSilent);
        ASSERT_EQ(engine->Prepare(false), 0);
        ASSERT_EQ(engine->ComputeSimilarities(), 0);
        for (int a = 0; a < n; ++a) {
            float previous = FLT_MAX;
            for (int m = 0; m < k; ++m) {
                const qint32 c = engine->Indices.At(a, m);
                const float v = engine->Similarity.At(a, m);
                if (c < 0) {
                    EXPECT_EQ(v, 0.0f);
                    continue;
                }
                EXPECT_LE(v, previous) << "strongest first";
                previous = v;
                int found = 0;
                for (int j = 0; j < k; ++j)
                    if (engine->Indices.At(c, j) == a) {
                        ++found;
                        EXPECT_EQ(engine->Similarity.At(c, j), v);
                    }
                EXPECT_EQ(found, 1) << a << " and " << c;
            }
            // Distances keep the search's order: nearest first.
            for (int m = 1; m < k; ++m)
                EXPECT_LE(engine->Distances.At(a, m - 1), engine->Distances.At(a, m));
        }
        const float* entropy = engine->DimensionEntropy.GetData();
        if (normal) {
            for (int i = 0; i < engine->DimensionEntropy.GetSize(); ++i)
                ASSERT_EQ(entropy[i], 0.0f);
        } else {
            for (int a = 0; a < n; ++a) {
                const float* row = entropy + std::size_t(a) * (dims + 1);
                EXPECT_EQ(row[dims], *std::min_element(row, row + dims));
            }
            // Row 0, measurement 1 over its nearest neighbours, found here by brute force.
            const float* x = engine->XData.GetData();
            std::vector<std::pair<float, int>> all;
            for (int o = 1; o < n; ++o)
                all.emplace_back(VpDistance(x, x + std::size_t(o) * dims, dims), o);
            std::sort(all.begin(), all.end());
            double s = 0, t = 0;
            for (int m = 0; m < k; ++m) {
                const double e = std::pow(double(x[1]) - x[std::size_t(all[std::size_t(m)].second) * dims + 1], 2);
                s += 1 / (1 + e);
                t += std::log(1 + e) / (1 + e);
            }
            EXPECT_NEAR(entropy[1], std::log(s) + t / s, 1e-5);
            EXPECT_GT(engine->EventInfo.At(0, 1), 0.0f);
        }
    }
}

}  // namespace

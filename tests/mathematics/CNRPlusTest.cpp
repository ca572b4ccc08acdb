#include "mathematics/CNRPlus.h"

#include "Utilities/CPromptService.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QList>
#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Installs a scripted prompt service, which records every message box and answers it, and
// captures the log for the lifetime of a test, so that error reports never block.
class NRPlusErrors : public ::testing::Test
{
protected:
    // The one report of this message: a box (on the GUI thread) and a log line.
    void ExpectOneError(const QString& message)
    {
        const auto& messages = m_prompt->Prompts();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].title, QStringLiteral("CNRPlus Error"));
        EXPECT_EQ(messages[0].text, message + QStringLiteral("\n Please contact technical support."));
        EXPECT_EQ(messages[0].icon, CPromptService::Icon::Critical);
        EXPECT_EQ(messages[0].buttons, CPromptService::Buttons(CPromptService::Ok));
        ExpectOneLogLine(message);
    }
    void ExpectOneLogLine(const QString& message)
    {
        const auto lines = m_log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, QStringLiteral("CNRPlus Error: ") + message);
        EXPECT_EQ(lines[0].level, kLogBasic);
    }
    void ClearReports()
    {
        m_prompt->ClearPrompts();
        m_log.Clear();
    }

    CScriptedPromptGuard m_prompt;
    CTestLogSink m_log;
};

// A 1-based square matrix of order n from rows given 0-based.
class NrMatrix
{
public:
    explicit NrMatrix(const std::vector<std::vector<double>>& rows)
        : m_n(static_cast<int>(rows.size())), m_block(static_cast<std::size_t>(m_n) * m_n + 1), m_rows(m_n + 1)
    {
        for (int i = 1; i <= m_n; ++i) {
            m_rows[i] = m_block.data() + static_cast<std::size_t>(i - 1) * m_n;
            for (int j = 1; j <= m_n; ++j)
                m_rows[i][j] = rows[i - 1][j - 1];
        }
    }
    double** Rows() { return m_rows.data(); }

private:
    int m_n;
    std::vector<double> m_block;
    std::vector<double*> m_rows;
};

}  // namespace

// ---- Random numbers --------------------------------------------------------------------------------

TEST(NRPlusRandom, UniformFromSeedMinusOneIsTheBooksRan1Sequence)
{
    qint32 state = -1;
    const float expected[] = {0.415999353f, 0.091964893f, 0.75641048f, 0.52970022f, 0.930436492f};
    for (float e : expected)
        EXPECT_FLOAT_EQ(CNRPlus::UniformRandom(&state), e);
}

TEST(NRPlusRandom, StateAdvancesAsTheParkMillerMinimalStandard)
{
    // Seed -1 starts the state at 1; 40 warm-up steps and 9960 draws make the 10000th state of
    // the minimal standard generator, which is 1043618065.
    qint32 state = -1;
    for (int i = 0; i < 9960; ++i)
        CNRPlus::UniformRandom(&state);
    EXPECT_EQ(state, 1043618065);
}

TEST(NRPlusRandom, SameNegativeSeedRepeatsEverySequence)
{
    CNRPlus nr;
    auto draw = [&nr] {
        // The polar deviates come first: drawn on the fresh negative state they discard the
        // value kept from an earlier pair.
        std::vector<double> values;
        for (int i = 0; i < 5; ++i)
            values.push_back(CNRPlus::GaussianDeviate());
        for (int i = 0; i < 5; ++i)
            values.push_back(CNRPlus::UniformRandom());
        for (int i = 0; i < 5; ++i)
            values.push_back(CNRPlus::GaussianRandom(10.0, 2.0));
        return values;
    };
    CNRPlus::SetRandomSeed(-4711);
    EXPECT_EQ(*CNRPlus::SharedRandomState(), -4711);
    const std::vector<double> first = draw();
    CNRPlus::SetRandomSeed(-4711);
    EXPECT_EQ(draw(), first);
    CNRPlus::SetRandomSeed(-4712);
    EXPECT_NE(draw(), first);
}

TEST(NRPlusRandom, StreamGeneratorIsTheSameGeneratorWithItsOwnTable)
{
    // A negative seed restarts whichever generator draws next.  (SetRandomSeed(-1) would seed
    // from the clock, so the state word is set directly.)
    *CNRPlus::SharedRandomState() = -1;
    EXPECT_FLOAT_EQ(CNRPlus::UniformRandomStream(), 0.415999353f);

    // Generator B's table now comes from seed -1.  Restart A from another seed and note its
    // first two values.
    qint32 state = -2;
    const float a1 = CNRPlus::UniformRandom(&state);
    const float a2 = CNRPlus::UniformRandom(&state);
    // Repeat with a draw of B in between: on the positive state B neither restarts nor touches
    // A's table, so A still continues with its second value, and B's value is its own.
    state = -2;
    EXPECT_EQ(CNRPlus::UniformRandom(&state), a1);
    qint32 stateForA = state;
    EXPECT_NE(CNRPlus::UniformRandomStream(&state), a2);
    EXPECT_EQ(CNRPlus::UniformRandom(&stateForA), a2);
}

TEST(NRPlusRandom, ClockSeedIsNegativeAndWithinAnHour)
{
    CNRPlus::SetRandomSeed(-1);
    const qint32 seed = *CNRPlus::SharedRandomState();
    EXPECT_LE(seed, 0);
    EXPECT_GE(seed, -(32767 + 59 * 60000 + 59 * 1000 + 999));
}

TEST(NRPlusRandom, DeviatesHaveTheirDistributions)
{
    CNRPlus::SetRandomSeed(-99);
    const int n = 100000;
    double sumU = 0, minU = 1, maxU = 0;
    double sumG = 0, sumG2 = 0, sumR = 0, sumR2 = 0;
    for (int i = 0; i < n; ++i) {
        const double u = CNRPlus::UniformRandom();
        sumU += u;
        minU = std::min(minU, u);
        maxU = std::max(maxU, u);
        const double g = CNRPlus::GaussianDeviate();
        sumG += g;
        sumG2 += g * g;
        const double r = CNRPlus::GaussianRandom(5.0, 2.0);
        sumR += r;
        sumR2 += r * r;
    }
    EXPECT_GT(minU, 0.0);
    EXPECT_LT(maxU, 1.0);
    EXPECT_NEAR(sumU / n, 0.5, 0.005);
    EXPECT_NEAR(sumG / n, 0.0, 0.02);
    EXPECT_NEAR(std::sqrt(sumG2 / n - (sumG / n) * (sumG / n)), 1.0, 0.02);
    EXPECT_NEAR(sumR / n, 5.0, 0.04);
    EXPECT_NEAR(std::sqrt(sumR2 / n - (sumR / n) * (sumR / n)), 2.0, 0.04);
    EXPECT_EQ(CNRPlus::GaussianRandom(3.25, 0.0), 3.25);
}

TEST(NRPlusRandom, GaussianValueIsTheScaledDensity)
{
    struct Case
    {
        double x, mean, sd, area, expected;
    };
    const double peak = 1.0 / std::sqrt(2 * 3.1415926536);
    const Case cases[] = {
        {0, 0, 1, 1, peak},
        {7, 7, 2, 1, peak / 2},
        {7, 7, 2, 10, 10 * peak / 2},
        {1, 0, 1, 1, peak * std::exp(-0.5)},
        {-4, 0, 2, 3, 3 * peak / 2 * std::exp(-2.0)},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CNRPlus::GaussianValue(c.x, c.mean, c.sd, c.area), c.expected) << c.x << " " << c.sd;
}

// ---- Weighted picks --------------------------------------------------------------------------------

TEST(NRPlusPicks, FractionPicksSkipZeroWeights)
{
    const double weights[] = {1, 0, 1};
    const float weightsF[] = {1, 0, 1};
    struct Case
    {
        double fraction;
        int index;
    };
    for (const Case c : {Case{0.25, 0}, Case{0.5, 2}, Case{0.75, 2}, Case{0.0, 0}, Case{0.999, 2}}) {
        double p = -1;
        EXPECT_EQ(CNRPlus::IndexAtCumulativeFraction(c.fraction, weights, 3, &p, 0), c.index) << c.fraction;
        EXPECT_DOUBLE_EQ(p, 0.5);
        float pf = -1;
        EXPECT_EQ(CNRPlus::IndexAtCumulativeFractionFloat(float(c.fraction), weightsF, 3, &pf, 2.0f), c.index);
        EXPECT_FLOAT_EQ(pf, 0.5f);
    }
    const double zeros[] = {0, 0, 0};
    double untouched = 42;
    EXPECT_EQ(CNRPlus::IndexAtCumulativeFraction(0.5, zeros, 3, &untouched, 0), -1);
    EXPECT_EQ(untouched, 42);
    EXPECT_EQ(CNRPlus::IndexAtCumulativeFraction(0.5, weights, 3, &untouched, -1.0), -1);
    EXPECT_EQ(untouched, 42);
}

TEST(NRPlusPicks, BothScanDirectionsAndBisectionAgreeWithRunningSums)
{
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> weight(0, 4);  // many zero weights
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        const int count = 1 + trial % 17;
        std::vector<double> w(count), cumulative(count);
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            w[i] = weight(gen);
            sum += w[i];
            cumulative[i] = sum;
        }
        if (sum == 0)
            continue;
        for (int k = 0; k < 20; ++k) {
            const double f = fraction(gen);
            const int expected = int(std::upper_bound(cumulative.begin(), cumulative.end(), f * sum)
                                     - cumulative.begin());
            double p = 0;
            const int index = CNRPlus::IndexAtCumulativeFraction(f, w.data(), count, &p, 0);
            EXPECT_EQ(index, expected) << "fraction " << f;
            EXPECT_GT(w[index], 0);
            EXPECT_DOUBLE_EQ(p, w[index] / sum);
            EXPECT_EQ(CNRPlus::IndexInCumulativeArray(f, cumulative.data(), count, sum), expected);
            EXPECT_EQ(CNRPlus::IndexInCumulativeArray(f, cumulative.data(), count, 0), expected);
        }
    }
}

TEST(NRPlusPicks, CumulativeArrayBisection)
{
    const double cumulative[] = {1, 2};
    EXPECT_EQ(CNRPlus::IndexInCumulativeArray(0.75, cumulative, 2, 2), 1);
    EXPECT_EQ(CNRPlus::IndexInCumulativeArray(0.25, cumulative, 2, 2), 0);
    const double empty[] = {0, 0};
    EXPECT_EQ(CNRPlus::IndexInCumulativeArray(0.5, empty, 2, 0), -1);
    EXPECT_EQ(CNRPlus::IndexInCumulativeArray(0.5, cumulative, 0, 2), -1);
}

TEST(NRPlusPicks, RandomIndexUsesOneDrawOfTheStreamGenerator)
{
    CNRPlus nr;
    const double weights[] = {0, 3, 0, 1};
    CNRPlus::SetRandomSeed(-321);
    std::vector<double> draws;
    for (int i = 0; i < 40000; ++i)
        draws.push_back(CNRPlus::UniformRandomStream());
    CNRPlus::SetRandomSeed(-321);
    int counts[4] = {};
    for (double u : draws) {
        double p = -1;
        const int index = nr.RandomIndexFromWeights(weights, 4, &p);
        double expectedP = 0;
        ASSERT_EQ(index, CNRPlus::IndexAtCumulativeFraction(u, weights, 4, &expectedP, 0));
        EXPECT_DOUBLE_EQ(p, expectedP);
        ++counts[index];
    }
    EXPECT_EQ(counts[0] + counts[2], 0);
    EXPECT_NEAR(double(counts[1]) / counts[3], 3.0, 0.15);
}

TEST(NRPlusPicks, RandomIndexWithoutWeightIsUniform)
{
    CNRPlus nr;
    const double zeros[] = {0, 0, 0, 0, 0};
    CNRPlus::SetRandomSeed(-5);
    int counts[5] = {};
    for (int i = 0; i < 5000; ++i) {
        double p = 42;
        const int index = nr.RandomIndexFromWeights(zeros, 5, &p);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 5);
        EXPECT_EQ(p, 42);
        ++counts[index];
    }
    for (int c : counts)
        EXPECT_NEAR(c, 1000, 150);
}

TEST(NRPlusPicks, RandomIndexBeyondTheWeightsDumpsToTheDebuggerOutput)
{
    // A caller's total above the real sum of the weights can put the target past the last
    // weight; the pick then dumps its state to the debugger output, line by line, and still
    // returns a usable index.
    static QStringList* captured = nullptr;
    QStringList lines;
    captured = &lines;
    QLoggingCategory::setFilterRules(QStringLiteral("zorvane.debugoutput.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (captured && context.category && QByteArray(context.category) == "zorvane.debugoutput")
                captured->append(text);
        });

    CNRPlus nr;
    const double weights[] = {0.25, 0.5};
    CNRPlus::SetRandomSeed(-77);
    int dumps = 0;
    for (int i = 0; i < 20; ++i) {
        lines.clear();
        double p = -1;
        const int index = nr.RandomIndexFromWeights(weights, 2, &p, 10.0);
        EXPECT_TRUE(index == 0 || index == 1) << index;
        EXPECT_DOUBLE_EQ(p, weights[index] / 10.0);
        if (lines.isEmpty())
            continue;
        ++dumps;
        ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\ni: -1 numElements: 2 total: 10.0000 r: ")))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" rc: 0.7500"))) << lines[0].toStdString();
        EXPECT_EQ(lines[1], QStringLiteral("\nj: 0 pVector: 0.2500"));
        EXPECT_EQ(lines[2], QStringLiteral("\nj: 1 pVector: 0.5000"));
        EXPECT_EQ(lines[3], QStringLiteral("\nsum: 0.7500"));
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("zorvane.debugoutput.debug=false"));
    captured = nullptr;
    // Targets at or above 0.75 and below 5 (u in [0.075, 0.5)) run past the weights.
    EXPECT_GT(dumps, 0);
}

// ---- Linear algebra and Savitzky-Golay ---------------------------------------------------------------

TEST_F(NRPlusErrors, LuSolvesAKnownSystemWithPivoting)
{
    CNRPlus nr;
    // The first pivot is 0, so rows must be exchanged.
    NrMatrix a({{0, 2, 1}, {1, 1, 1}, {2, 1, 3}});
    int indx[4] = {};
    double d = 0;
    EXPECT_TRUE(nr.ludcmp(a.Rows(), 3, indx, &d));
    // x = (1, 2, 3): b = A x.
    double b[4] = {0, 7, 6, 13};
    nr.LUBackSubstitute(a.Rows(), 3, indx, b);
    EXPECT_NEAR(b[1], 1.0, 1e-12);
    EXPECT_NEAR(b[2], 2.0, 1e-12);
    EXPECT_NEAR(b[3], 3.0, 1e-12);
    // det A = -3 is the product of the factors' diagonal with the sign of the exchanges.
    EXPECT_NEAR(d * a.Rows()[1][1] * a.Rows()[2][2] * a.Rows()[3][3], -3.0, 1e-12);
    EXPECT_TRUE(m_prompt->Prompts().isEmpty());
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(NRPlusErrors, LuOfAZeroRowFailsReportsAndReturns)
{
    CNRPlus nr;
    NrMatrix a({{1, 2}, {0, 0}});
    int indx[3] = {};
    double d = 0;
    EXPECT_FALSE(nr.ludcmp(a.Rows(), 2, indx, &d));
    ExpectOneError(QStringLiteral("Singular matrix in routine ludcmp"));
    for (int j = 1; j <= 2; ++j)
        EXPECT_TRUE(indx[j] == 1 || indx[j] == 2);
}

TEST_F(NRPlusErrors, FailuresAwayFromTheGuiThreadAreLoggedWithoutABox)
{
    // Classification workers and batch computations run numerical code on other threads: the
    // failure reaches the result and the log, and no box is asked for there.
    auto decompose = [] {
        CNRPlus nr;
        NrMatrix a({{0, 0}, {3, 4}});
        int indx[3] = {};
        double d = 0;
        return nr.ludcmp(a.Rows(), 2, indx, &d);
    };
    bool result = true;
    std::thread worker([&] { result = decompose(); });
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(m_prompt->Prompts().isEmpty()) << m_prompt->Prompts().value(0).Describe().toStdString();
    ExpectOneLogLine(QStringLiteral("Singular matrix in routine ludcmp"));

    ClearReports();
    bool coefficients = true;
    std::unique_ptr<QThread> qtWorker(QThread::create([&] {
        double* c = CNRPlus::AllocVector(1, 3);
        coefficients = CNRPlus().SavitzkyGolayCoefficients(c, 3, 1, 1, 0, 3);
        CNRPlus::FreeVector(c, 1);
    }));
    qtWorker->start();
    ASSERT_TRUE(qtWorker->wait(10000));
    EXPECT_FALSE(coefficients);
    EXPECT_TRUE(m_prompt->Prompts().isEmpty());
    ExpectOneLogLine(QStringLiteral("Bad args in savgo1"));

    // The same failure on the GUI thread shows the box as well.
    ClearReports();
    EXPECT_FALSE(decompose());
    ExpectOneError(QStringLiteral("Singular matrix in routine ludcmp"));
}

TEST_F(NRPlusErrors, SavitzkyGolayCoefficientsOfKnownWindows)
{
    CNRPlus nr;
    struct Case
    {
        int nl, nr, ld, m;
        std::vector<double> byOffset;  // offsets -nl .. nr
    };
    const Case cases[] = {
        {2, 2, 0, 2, {-3 / 35.0, 12 / 35.0, 17 / 35.0, 12 / 35.0, -3 / 35.0}},
        {3, 3, 0, 2, {-2 / 21.0, 3 / 21.0, 6 / 21.0, 7 / 21.0, 6 / 21.0, 3 / 21.0, -2 / 21.0}},
        {2, 2, 1, 2, {-0.2, -0.1, 0.0, 0.1, 0.2}},
        {1, 1, 0, 1, {1 / 3.0, 1 / 3.0, 1 / 3.0}},
        {4, 0, 0, 1, {-0.2, 0.0, 0.2, 0.4, 0.6}},
    };
    for (const Case& c : cases) {
        const int np = c.nl + c.nr + 1;
        double* coefficients = CNRPlus::AllocVector(1, np);
        EXPECT_TRUE(nr.SavitzkyGolayCoefficients(coefficients, np, c.nl, c.nr, c.ld, c.m));
        for (int k = -c.nl; k <= c.nr; ++k) {
            const int wrapped = ((np - k) % np) + 1;
            EXPECT_NEAR(coefficients[wrapped], c.byOffset[k + c.nl], 1e-12)
                << "nl " << c.nl << " nr " << c.nr << " ld " << c.ld << " offset " << k;
        }
        CNRPlus::FreeVector(coefficients, 1);
    }
    // c[1] is offset 0, c[2] offset -1, c[np] offset +1.
    double* c = CNRPlus::AllocVector(1, 5);
    nr.SavitzkyGolayCoefficients(c, 5, 2, 2, 0, 2);
    EXPECT_NEAR(c[1] * 35, 17, 1e-10);
    EXPECT_NEAR(c[2] * 35, 12, 1e-10);
    EXPECT_NEAR(c[3] * 35, -3, 1e-10);
    EXPECT_NEAR(c[4] * 35, -3, 1e-10);
    EXPECT_NEAR(c[5] * 35, 12, 1e-10);
    CNRPlus::FreeVector(c, 1);
    EXPECT_TRUE(m_prompt->Prompts().isEmpty());
}

TEST_F(NRPlusErrors, SavitzkyGolayBadArgumentsAreReported)
{
    CNRPlus nr;
    struct Case
    {
        int np, nl, nr, ld, m;
        const char* why;
    };
    const Case cases[] = {
        {3, 1, 1, 0, 3, "polynomial order above nl + nr: reported, computed anyway"},
        {5, 2, 2, 3, 2, "derivative above the order would index past the work vector: refused"},
        {3, 2, 2, 0, 2, "np too small for the window would write past c: refused"},
    };
    for (const Case& c : cases) {
        ClearReports();
        double* v = CNRPlus::AllocVector(1, c.np);
        EXPECT_FALSE(nr.SavitzkyGolayCoefficients(v, c.np, c.nl, c.nr, c.ld, c.m)) << c.why;
        CNRPlus::FreeVector(v, 1);
        ExpectOneError(QStringLiteral("Bad args in savgo1"));
    }
}

TEST_F(NRPlusErrors, SavitzkyGolaySmoothKeepsQuadraticsAndConstants)
{
    CNRPlus nr;
    const int n = 20;
    std::vector<double> quadratic(n), constant(n, 4.5), out(n);
    for (int i = 0; i < n; ++i)
        quadratic[i] = 0.5 * i * i - 3 * i + 2;
    const std::vector<double> input = quadratic;
    nr.SavitzkyGolaySmooth(quadratic.data(), out.data(), n, 2, 2, 2);
    EXPECT_EQ(quadratic, input);
    for (int i = 2; i < n - 2; ++i)
        EXPECT_NEAR(out[i], quadratic[i], 1e-9) << i;
    // Near the ends the repeated end samples bend the fit away from the quadratic.
    EXPECT_GT(std::fabs(out[0] - quadratic[0]), 1e-3);
    nr.SavitzkyGolaySmooth(constant.data(), out.data(), n, 3, 1, 4);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(out[i], 4.5, 1e-9) << i;
    // Arguments below 1 are raised to 1: a 3-point moving mean.
    const std::vector<double> step = {0, 0, 3, 3};
    std::vector<double> smoothed(4);
    nr.SavitzkyGolaySmooth(step.data(), smoothed.data(), 4, 0, -2, 0);
    const double expected[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(smoothed[i], expected[i], 1e-12) << i;
    EXPECT_TRUE(m_prompt->Prompts().isEmpty());
}

// The filter adds, for every sample, each coefficient times the sample at its offset (the ends
// repeated), in the order of the offsets: bit for bit the sums of that rule, inside the input,
// at its ends, with windows wider than the input and with fewer coefficients than the window.
TEST(NRPlusSupport, SmoothingFilterAddsTheWindowInOrder)
{
    struct Case
    {
        int count, nl, nr, np;
    };
    const Case cases[] = {{1000, 20, 20, 41}, {103, 20, 20, 41}, {50, 3, 7, 11}, {5, 4, 4, 9},
                          {12, 5, 5, 4},      {9, 0, 2, 3},      {1, 2, 2, 5}};
    std::mt19937 random(3);
    std::normal_distribution<double> noise(10.0, 4.0);
    CNRPlus nr;
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "count " << t.count << " nl " << t.nl << " nr " << t.nr << " np " << t.np);
        std::vector<double> input(std::size_t(t.count)), c(std::size_t(t.np) + 1);
        for (double& v : input)
            v = noise(random);
        for (double& v : c)
            v = noise(random) / 40.0;
        std::vector<double> expected(input.size());
        for (int i = 0; i < t.count; ++i) {
            double sum = 0.0;
            for (int k = -t.nl; k <= t.nr; ++k) {
                const int index = ((t.np - k) % t.np) + 1;
                if (index >= 1 && index <= t.np)
                    sum += c[std::size_t(index)] * input[std::size_t(std::clamp(i + k, 0, t.count - 1))];
            }
            expected[std::size_t(i)] = sum;
        }
        std::vector<double> output(input.size(), -1.0);
        nr.ApplySmoothingFilter(input.data(), output.data(), t.count, c.data(), t.nl, t.nr, t.np);
        for (int i = 0; i < t.count; ++i)
            EXPECT_EQ(output[std::size_t(i)], expected[std::size_t(i)]) << i;
    }
}

TEST(NRPlusSupport, AllocVectorIsZeroedOverItsRange)
{
    for (int lo : {0, 1, 3}) {
        double* v = CNRPlus::AllocVector(lo, lo + 4);
        for (int i = lo; i <= lo + 4; ++i)
            EXPECT_EQ(v[i], 0.0);
        CNRPlus::FreeVector(v, lo);
    }
    EXPECT_EQ(CNRPlus::AllocVector(5, 2), nullptr);
}

// ---- Robust line fit -------------------------------------------------------------------------------

TEST(NRPlusLineFit, RefusesTooFewOrMismatchedPoints)
{
    CNRPlus nr;
    struct Case
    {
        QList<double> xs, ys;
        const char* why;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 2, 3, 4}, "four points"},
        {{1, 2, 3, 4, 5}, {1, 2, 3, 4}, "lists of different length"},
        {{2, 2, 2, 2, 2}, {1, 2, 3, 4, 5}, "no spread in x"},
    };
    for (const Case& c : cases) {
        double a = 11, b = 22, dev = 33;
        EXPECT_FALSE(nr.LinearRegression(c.xs, c.ys, a, b, dev)) << c.why;
        EXPECT_EQ(a, 11);
        EXPECT_EQ(b, 22);
        EXPECT_EQ(dev, 33);
    }
}

TEST(NRPlusLineFit, FitsLinesAndIgnoresOutliers)
{
    CNRPlus nr;
    struct Case
    {
        QList<double> xs, ys;
        double intercept, slope, meanDeviation, tolerance;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4}, {1, 3, 5, 7, 9}, 1, 2, 0, 1e-9},
        {{-2, 0, 1, 5, 8, 9}, {7, 3, 1, -7, -13, -15}, 3, -2, 0, 1e-9},
        // One wild point barely moves a least-absolute-deviation line.
        {{0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 100}, 0, 1, 94.0 / 7, 0.05},
    };
    for (const Case& c : cases) {
        double a = 0, b = 0, dev = -1;
        EXPECT_TRUE(nr.LinearRegression(c.xs, c.ys, a, b, dev));
        EXPECT_NEAR(a, c.intercept, c.tolerance);
        EXPECT_NEAR(b, c.slope, c.tolerance);
        EXPECT_NEAR(dev, c.meanDeviation, c.tolerance);
    }
}

TEST(NRPlusLineFit, MedianLineFunctionTakesTheMedianResidual)
{
    // With slope 0 the residuals are the y values.  The function value, the sum of x times the
    // sign of each relative deviation from the median line, tells which intercept was taken.
    CNRPlus nr;
    struct Case
    {
        QList<double> xs, ys;
        double expected;
        const char* why;
    };
    const Case cases[] = {
        // Sorted 1 3 5 7 9: median 5; deviations + - 0 - + give 1 - 2 - 4 + 5 (an intercept of
        // 4 would give 3).
        {{1, 2, 3, 4, 5}, {9, 1, 5, 3, 7}, 0, "odd count: the middle residual"},
        // Sorted 1 3 3 5 5 9: intercept (3 + 5) / 2 = 4; deviations - - + + - + give
        // -0 - 1 + 2 + 3 - 4 + 5 (3 would give 10, 5 would give -2).
        {{0, 1, 2, 3, 4, 5}, {1, 3, 5, 9, 3, 5}, 5, "even count: the mean of the two middle residuals"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nr.MedianLineFunction(0, c.xs, c.ys), c.expected) << c.why;
}

TEST(NRPlusSelect, SelectKthMatchesTheSortedOrder)
{
    const QList<double> source = {5, 3, 9, 1, 3, 7, 7, -2, 0, 4, 4, 8};
    QList<double> sorted = source;
    std::sort(sorted.begin(), sorted.end());
    for (unsigned k = 0; k < unsigned(source.size()); ++k) {
        QList<double> work = source;
        EXPECT_EQ(CNRPlus::SelectKth(k, work), sorted[k]) << k;
        QList<double> reordered = work;
        std::sort(reordered.begin(), reordered.end());
        EXPECT_EQ(reordered, sorted);  // only reordered, nothing lost
    }
    QList<double> one = {3.5};
    EXPECT_EQ(CNRPlus::SelectKth(0, one), 3.5);
    QList<double> empty;
    EXPECT_TRUE(std::isnan(CNRPlus::SelectKth(0, empty)));
    EXPECT_TRUE(std::isnan(CNRPlus::SelectKth(12, sorted)));
}

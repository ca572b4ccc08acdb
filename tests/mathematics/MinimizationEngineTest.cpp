#include "MinimizationTestSupport.h"

#include "Utilities/UserAbort.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine = CMinimizationEngine;
using namespace minimizationtest;

CMinimizationSettings Settings(qint32 method, qint32 maxEvaluations = 5000, double tolerance = 1e-5)
{
    CMinimizationSettings s;
    s.method = method;
    s.maxFunctionEvaluations = maxEvaluations;
    s.tolerance = tolerance;
    return s;
}

// Each evaluation's value, the final ones included, recorded around the target's response.
std::vector<double>* RecordValues(CFakeMinimizationTarget& target)
{
    auto* values = new std::vector<double>;
    auto inner = target.response;
    target.response = [values, inner](const std::vector<double>& p) {
        const double v = inner(p);
        values->push_back(v);
        return v;
    };
    return values;
}

// The run ended as every run must: the count handed over equals the search evaluations, exactly
// one final evaluation followed it and was the last, and the progress was started and ended once.
void ExpectNormalFinish(const CFakeMinimizationTarget& t, qint32 maxEvaluations)
{
    ASSERT_FALSE(t.finalFlags.empty());
    EXPECT_TRUE(t.finalFlags.back());
    EXPECT_EQ(std::count(t.finalFlags.begin(), t.finalFlags.end(), true), 1);
    EXPECT_EQ(t.storedCount, t.SearchEvaluations());
    EXPECT_EQ(t.evaluationsAtStore, t.finalFlags.size() - 1);
    EXPECT_EQ(t.progressStarts, 1);
    EXPECT_EQ(t.progressMaximum, maxEvaluations);
    EXPECT_EQ(t.progressEnds, 1);
    EXPECT_TRUE(std::is_sorted(t.progressSteps.begin(), t.progressSteps.end()));
}

// ---- the test function refitted by every method ------------------------------------------------

TEST(MinimizationEngine, EveryMethodRefitsTheTestFunctionFromPerturbedStarts)
{
    for (const RefitCase& c : kRefitCases) {
        for (const auto& start : kStarts) {
            SCOPED_TRACE(MethodName(c.method));
            CTestFunctionFit fit;
            fit.engine.SetSettings(Settings(c.method));
            for (int i = 0; i < 6; ++i)
                fit.target.parameters.push_back(CTestFunctionFit::kTrue[i] * start[i]);
            const double startValue = fit.target.response(fit.target.parameters);
            std::unique_ptr<std::vector<double>> values(RecordValues(fit.target));

            EXPECT_EQ(fit.engine.Minimize(), Engine::kFinished);
            EXPECT_LT(MaxRelativeError(fit.target.parameters.data()), c.tolerance);
            EXPECT_LT(values->back(), c.misfitFraction * startValue);
            EXPECT_LE(fit.target.storedCount, c.maxEvaluations);
            EXPECT_FALSE(fit.engine.GetAborted());
            ExpectNormalFinish(fit.target, 5000);
            // The final evaluation is at the best parameters found.
            if (c.method <= Engine::kSimplex)
                EXPECT_EQ(values->back(), *std::min_element(values->begin(), values->end()));
            else
                EXPECT_EQ(values->back(), fit.engine.GetBestValue());
        }
    }
}

TEST(MinimizationEngine, ReducedChiSquareIsZeroAtTheTrueParametersAndCountsDegreesOfFreedom)
{
    CTestFunctionFit fit(64);
    fit.target.parameters.assign(std::begin(CTestFunctionFit::kTrue), std::end(CTestFunctionFit::kTrue));
    EXPECT_EQ(fit.target.response(fit.target.parameters), 0.0);

    // Before any run no parameters are counted: 4 points, residuals 1, 2, 0, -1, weights 2 on k = 1.
    std::vector<double> observed = {1, 2, 3, 4};
    std::vector<double> model = {0, 0, 3, 5};
    std::vector<double> weights = {1, 2, 1, 1};
    Engine engine;
    engine.SetFunctionData(0, 3, observed.data(), model.data(), nullptr);
    EXPECT_DOUBLE_EQ(engine.ReducedChiSquare(), (1 + 4 + 0 + 1) / 4.0);
    engine.SetFunctionData(0, 3, observed.data(), model.data(), weights.data());
    EXPECT_DOUBLE_EQ(engine.ReducedChiSquare(), (1 + 8 + 0 + 1) / 4.0);
    engine.SetFunctionData(1, 2, observed.data(), model.data(), nullptr);
    EXPECT_DOUBLE_EQ(engine.ReducedChiSquare(), 4 / 2.0);

    // After a run with three parameters the divisor is the points less three; with three points
    // or fewer there are no degrees of freedom and the value is infinite instead of a division
    // by zero or a negative number.
    CFakeMinimizationTarget target;
    target.parameters = {1, 2, 3};
    target.response = [](const std::vector<double>&) { return 1.0; };
    engine.SetTarget(&target);
    engine.SetSettings(Settings(Engine::kSimplex, 10));
    engine.Minimize();
    EXPECT_EQ(engine.GetRunParameterCount(), 3);
    engine.SetFunctionData(0, 3, observed.data(), model.data(), nullptr);
    EXPECT_DOUBLE_EQ(engine.ReducedChiSquare(), 6.0);
    const double inf = std::numeric_limits<double>::infinity();
    engine.SetFunctionData(0, 2, observed.data(), model.data(), nullptr);
    EXPECT_EQ(engine.ReducedChiSquare(), inf);
    engine.SetFunctionData(0, 0, observed.data(), model.data(), nullptr);
    EXPECT_EQ(engine.ReducedChiSquare(), inf);
    engine.SetFunctionData(0, 3, nullptr, model.data(), nullptr);
    EXPECT_EQ(engine.ReducedChiSquare(), inf);
    engine.SetFunctionData(0, 3, observed.data(), nullptr, nullptr);
    EXPECT_EQ(engine.ReducedChiSquare(), inf);
}

TEST(MinimizationEngine, FewerPointsThanParametersLeaveTheParametersNearTheStart)
{
    // Five points for six parameters: without degrees of freedom the misfit must not be
    // maximised (a negative divisor would reward the worst fit and drive the parameters away).
    for (qint32 method = 0; method < 4; ++method) {
        SCOPED_TRACE(MethodName(method));
        CTestFunctionFit fit(5);
        fit.engine.SetSettings(Settings(method, 200));
        const std::vector<double> start = {200, 2, 3, 185, -2, 0.01};
        fit.target.parameters = start;
        fit.engine.Minimize();
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(fit.target.parameters[i], start[i], 0.051 * std::fabs(start[i])) << i;
        ExpectNormalFinish(fit.target, 200);
    }
}

// ---- dispatch, checks and result codes --------------------------------------------------------

// A straight line a + b k through five points; the response is its reduced chi-square.
struct LineFit : CMinimizationFit
{
    std::vector<double> observed{3, 5, 7, 9, 11};
    std::vector<double> model = std::vector<double>(5, 0.0);

    LineFit()
    {
        target.parameters = {10, 20};
        target.response = [this](const std::vector<double>& p) {
            for (int k = 0; k < 5; ++k)
                model[k] = p[0] + p[1] * k;
            return engine.ReducedChiSquare();
        };
    }
    void WithData() { engine.SetFunctionData(0, 4, observed.data(), model.data(), nullptr); }
};

TEST(MinimizationEngine, MinimizeDispatchesByMethodParametersAndFunctionData)
{
    struct Case
    {
        const char* name;
        qint32 method;
        int parameters;
        bool data;
        std::vector<double> firstStored;  // tells which search ran (DeltaParam 0.05, start 10, 20)
    };
    const Case cases[] = {
        {"steepest gradient", 0, 2, false, {10.5, 11.0}},
        {"simplex", 1, 2, false, {10, 20}},
        {"simplex with one parameter runs the steepest gradient", 1, 1, false, {10.5, 11.0}},
        {"Marquardt with data: negated first forward step", 2, 2, true, {9.5, 10}},
        {"Marquardt without data runs Marquardt2", 2, 2, false, {10.5, 9.5}},
        {"Marquardt2", 3, 2, true, {10.5, 9.5}},
        {"unknown method does nothing", 7, 2, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineFit fit;
        fit.target.parameters.resize(c.parameters);
        if (c.data)
            fit.WithData();
        else
            fit.target.response = [](const std::vector<double>& p) {
                double sum = 0;
                for (std::size_t i = 0; i < p.size(); ++i)
                    sum += (p[i] - double(i) - 1) * (p[i] - double(i) - 1);
                return sum;
            };
        fit.engine.SetSettings(Settings(c.method, 100));
        EXPECT_EQ(fit.engine.Minimize(), Engine::kFinished);
        ASSERT_GE(fit.target.stored.size(), c.firstStored.size());
        for (std::size_t i = 0; i < c.firstStored.size(); ++i)
            EXPECT_DOUBLE_EQ(fit.target.stored[i], c.firstStored[i]) << i;
        if (c.firstStored.empty()) {
            EXPECT_TRUE(fit.target.finalFlags.empty());
            EXPECT_TRUE(fit.target.stored.empty());
            EXPECT_EQ(fit.target.progressStarts, 0);
        }
    }

    // Without parameters Minimize reports it and evaluates nothing; a method entered directly
    // answers code 1.
    LineFit none;
    none.target.parameters.clear();
    none.engine.SetSettings(Settings(Engine::kSimplex));
    EXPECT_EQ(none.engine.Minimize(), Engine::kFinished);
    EXPECT_EQ(none.target.noParameterReports, 1);
    EXPECT_TRUE(none.target.finalFlags.empty());
}

TEST(MinimizationEngine, CodesOneToFourAreReturnedBeforeAnythingIsEvaluated)
{
    using Run = qint32 (Engine::*)();
    struct Method
    {
        const char* name;
        Run run;
    };
    const Method methods[] = {{"steepest", &Engine::RunSteepestGradient},
                              {"simplex", &Engine::RunSimplex},
                              {"Marquardt", &Engine::RunMarquardt},
                              {"Marquardt2", &Engine::RunMarquardt2}};
    struct Case
    {
        const char* name;
        bool parameters;
        bool callback;
        bool response;
        qint32 expected;
    };
    const Case cases[] = {{"no parameters", false, true, true, Engine::kNoParameters},
                          {"no callback object", true, false, true, Engine::kNoCallbackObject},
                          {"no response object", true, true, false, Engine::kNoResponseObject},
                          {"no callback and no response", true, false, false, Engine::kNoCallbackObject}};
    for (const Method& m : methods) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + ": " + c.name);
            LineFit fit;
            fit.WithData();
            if (!c.parameters)
                fit.target.parameters.clear();
            fit.target.hasCallback = c.callback;
            fit.target.hasResponse = c.response;
            EXPECT_EQ((fit.engine.*m.run)(), c.expected);
            EXPECT_TRUE(fit.target.finalFlags.empty());
            EXPECT_TRUE(fit.target.stored.empty());
            EXPECT_EQ(fit.target.progressStarts, 0);
        }
    }

    // Marquardt refuses function data it cannot use, through Minimize as well.
    struct DataCase
    {
        const char* name;
        qint32 first;
        qint32 last;
        bool observed;
        bool model;
    };
    const DataCase dataCases[] = {{"first equals last", 2, 2, true, true},
                                  {"first above last", 3, 1, true, true},
                                  {"negative first", -1, 4, true, true},
                                  {"no observed values", 0, 4, false, true},
                                  {"no model values", 0, 4, true, false}};
    for (const DataCase& d : dataCases) {
        SCOPED_TRACE(d.name);
        LineFit fit;
        fit.engine.SetFunctionData(d.first, d.last, d.observed ? fit.observed.data() : nullptr,
                                   d.model ? fit.model.data() : nullptr, nullptr);
        EXPECT_EQ(fit.engine.RunMarquardt(), Engine::kBadFunctionData);
        if (d.observed && d.model) {
            fit.engine.SetSettings(Settings(Engine::kMarquardt));
            EXPECT_EQ(fit.engine.Minimize(), Engine::kBadFunctionData);
        }
        EXPECT_TRUE(fit.target.finalFlags.empty());
    }
}

TEST(MinimizationEngine, ZeroCurvatureEndsTheMarquardtMethodsWithCodeSeven)
{
    // Marquardt2: the response is linear in the first parameter, so its central second
    // difference is exactly 0 (steps of 0.5 on 1).
    {
        CMinimizationSettings s = Settings(Engine::kMarquardt2);
        s.deltaParam = 0.5;
        CMinimizationFit fit(
            {1, 2}, [](const std::vector<double>& p) { return 2 * p[0] + p[1] * p[1]; }, s);
        CMinimizationEngine& engine = fit.engine;
        CFakeMinimizationTarget& target = fit.target;
        EXPECT_EQ(engine.Minimize(), Engine::kZeroCurvature);
        ExpectNormalFinish(target, 5000);
        EXPECT_EQ(target.storedCount, 1 + 2 * 3);
        EXPECT_EQ(target.parameters, (std::vector<double>{1, 2}));
    }
    // Marquardt: the model does not depend on the second parameter.
    {
        LineFit fit;
        fit.WithData();
        fit.target.response = [&fit](const std::vector<double>& p) {
            for (int k = 0; k < 5; ++k)
                fit.model[k] = p[0] * k;
            return fit.engine.ReducedChiSquare();
        };
        fit.engine.SetSettings(Settings(Engine::kMarquardt));
        EXPECT_EQ(fit.engine.Minimize(), Engine::kZeroCurvature);
        ExpectNormalFinish(fit.target, 5000);
        EXPECT_EQ(fit.target.storedCount, 1 + 2);
        EXPECT_EQ(fit.target.parameters, (std::vector<double>{10, 20}));
    }
}

TEST(MinimizationEngine, SixFailedTriesEndWithCodeSixAtTheBestParameters)
{
    // The response is lowest exactly at the start and rises away from it, so no try improves;
    // the tolerance is too small for the shrinking steps to count as converged first.
    const std::vector<double> start = {1, 2};
    const auto pit = [start](const std::vector<double>& p) {
        return p == start ? 0.0 : 1 + p[0] * p[0] + p[1] * p[1];
    };
    CMinimizationFit fit(start, pit, Settings(Engine::kMarquardt2, 5000, 1e-14));
    EXPECT_EQ(fit.engine.Minimize(), Engine::kNoImprovement);
    ExpectNormalFinish(fit.target, 5000);
    // The first evaluation, one derivative round, then six tries.
    EXPECT_EQ(fit.target.storedCount, 1 + 2 * 3 + 6);
    EXPECT_EQ(fit.target.parameters, start);

    // The same for the least-squares fit: the response decides, whatever the residuals say.
    LineFit line;
    line.WithData();
    line.target.parameters = {3, 4};
    const std::vector<double> lineStart = line.target.parameters;
    line.target.response = [&line, lineStart](const std::vector<double>& p) {
        for (int k = 0; k < 5; ++k)
            line.model[k] = p[0] + p[1] * k;
        return p == lineStart ? 0.0 : 1 + line.engine.ReducedChiSquare();
    };
    line.engine.SetSettings(Settings(Engine::kMarquardt, 5000, 1e-14));
    EXPECT_EQ(line.engine.Minimize(), Engine::kNoImprovement);
    EXPECT_EQ(line.target.storedCount, 1 + 2 + 6);
    EXPECT_EQ(line.target.parameters, lineStart);
}

TEST(MinimizationEngine, AVanishingGradientEndsTheMarquardtMethodsAfterOneRound)
{
    // At the minimum of |p0 - 1| + |p1 - 2| the central gradient is 0; a least-squares fit
    // started on the exact line has no residual to follow.  Either run stops after its first
    // derivative round with code 0 and the start kept, instead of six futile tries.
    CMinimizationFit fit(
        {1, 2}, [](const std::vector<double>& p) { return std::fabs(p[0] - 1) + std::fabs(p[1] - 2); },
        Settings(Engine::kMarquardt2));
    EXPECT_EQ(fit.engine.Minimize(), Engine::kFinished);
    ExpectNormalFinish(fit.target, 5000);
    EXPECT_EQ(fit.target.storedCount, 1 + 2 * 3);
    EXPECT_EQ(fit.target.parameters, (std::vector<double>{1, 2}));

    LineFit line;
    line.WithData();
    line.target.parameters = {3, 2};
    line.engine.SetSettings(Settings(Engine::kMarquardt));
    EXPECT_EQ(line.engine.Minimize(), Engine::kFinished);
    EXPECT_EQ(line.target.storedCount, 1 + 2);
    EXPECT_EQ(line.target.parameters, (std::vector<double>{3, 2}));
}

TEST(MinimizationEngine, TheMarquardtMethodsStopCloserToTheOptimumThanTheirTolerance)
{
    // The stop tests look at the step and the gradient, not at the drop of the response: a fit
    // whose misfit is already tiny goes on until its parameters settle, and a loose tolerance
    // stops it early.  From every start and at every tolerance the error left is below it, in a
    // bounded number of evaluations.
    struct Case
    {
        qint32 method;
        int maxEvaluations;
        std::vector<double> tolerances;
    };
    // The response-only variant sees no residuals; forward differences of the scalar misfit
    // take it to some 1e-8 and no closer.
    const Case cases[] = {{Engine::kMarquardt, 49, {1e-2, 1e-4, 1e-6, 1e-8}},
                          {Engine::kMarquardt2, 250, {1e-2, 1e-4, 1e-6}}};
    for (const Case& c : cases) {
        for (double tolerance : c.tolerances) {
            for (const auto& start : kStarts) {
                SCOPED_TRACE(std::string(MethodName(c.method)) + " at " + std::to_string(tolerance));
                CTestFunctionFit fit;
                fit.engine.SetSettings(Settings(c.method, 5000, tolerance));
                for (int i = 0; i < 6; ++i)
                    fit.target.parameters.push_back(CTestFunctionFit::kTrue[i] * start[i]);
                EXPECT_EQ(fit.engine.Minimize(), Engine::kFinished);
                EXPECT_LT(MaxRelativeError(fit.target.parameters.data()), tolerance);
                EXPECT_LE(fit.target.storedCount, c.maxEvaluations);
            }
        }
    }
}

TEST(MinimizationEngine, ALeastSquaresFitWithASingularJacobianStillFindsTheLine)
{
    // The model a + b + c k: a and b enter alike, so the curvature matrix is singular; the damped
    // matrix is not, and the fit reaches the line with a + b = 3, c = 2, leaving the split of a
    // and b near where it started.
    LineFit fit;
    fit.WithData();
    fit.target.parameters = {10, 5, 20};
    fit.target.response = [&fit](const std::vector<double>& p) {
        for (int k = 0; k < 5; ++k)
            fit.model[k] = p[0] + p[1] + p[2] * k;
        return fit.engine.ReducedChiSquare();
    };
    fit.engine.SetSettings(Settings(Engine::kMarquardt, 500, 1e-8));
    const qint32 code = fit.engine.Minimize();
    EXPECT_TRUE(code == Engine::kFinished || code == Engine::kNoImprovement) << code;
    ExpectNormalFinish(fit.target, 500);
    const std::vector<double>& p = fit.target.parameters;
    EXPECT_NEAR(p[0] + p[1], 3, 1e-6);
    EXPECT_NEAR(p[2], 2, 1e-6);
    EXPECT_LT(fit.target.storedCount, 100);
}

TEST(MinimizationEngine, AMarquardtFitFromABadStartEndsWithTheBestItFound)
{
    // The peak started far from the data's (centre 100 instead of 56, SD 20 instead of 3.6):
    // whatever minimum the fit settles in, it ends with a finished or no-improvement code, finite
    // parameters, and a misfit no worse than the start's, evaluated last.
    for (qint32 method : {Engine::kMarquardt, Engine::kMarquardt2}) {
        SCOPED_TRACE(MethodName(method));
        CTestFunctionFit fit;
        fit.engine.SetSettings(Settings(method, 2000));
        fit.target.parameters = {50, 100, 20, 100, 0, 0};
        const double startValue = fit.target.response(fit.target.parameters);
        std::unique_ptr<std::vector<double>> values(RecordValues(fit.target));
        const qint32 code = fit.engine.Minimize();
        EXPECT_TRUE(code == Engine::kFinished || code == Engine::kNoImprovement) << code;
        ExpectNormalFinish(fit.target, 2000);
        for (double v : fit.target.parameters)
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_LT(values->back(), startValue);
        EXPECT_EQ(values->back(), fit.engine.GetBestValue());
    }
}

TEST(MinimizationEngine, AMatrixThatCannotBeInvertedEndsWithCodeFiveAtTheBestParameters)
{
    // The response is undefined where both parameters are raised, which leaves the mixed second
    // derivative, and with it the damped matrix, undefined.
    const auto response = [](const std::vector<double>& p) {
        if (p[0] > 3.01 && p[1] > 4.01)
            return std::numeric_limits<double>::quiet_NaN();
        return (p[0] - 1) * (p[0] - 1) + (p[1] - 2) * (p[1] - 2);
    };
    CMinimizationFit fit({3, 4}, response, Settings(Engine::kMarquardt2));
    CMinimizationEngine& engine = fit.engine;
    CFakeMinimizationTarget& target = fit.target;
    EXPECT_EQ(engine.Minimize(), Engine::kSingularMatrix);
    ExpectNormalFinish(target, 5000);
    EXPECT_EQ(target.parameters, (std::vector<double>{3, 4}));
}

TEST(MinimizationEngine, NegativeCurvatureStillStepsDownhill)
{
    // Marquardt2 started near a maximum along the first parameter: the scaling takes the
    // magnitude of the negative second derivative, and the run still lowers the response.
    CMinimizationFit fit(
        {2.8, 1}, [](const std::vector<double>& p) { return -std::cos(p[0]) + p[1] * p[1]; },
        Settings(Engine::kMarquardt2));
    CMinimizationEngine& engine = fit.engine;
    CFakeMinimizationTarget& target = fit.target;
    const double start = target.response(target.parameters);
    const qint32 code = engine.Minimize();
    EXPECT_TRUE(code == Engine::kFinished || code == Engine::kNoImprovement) << code;
    ExpectNormalFinish(target, 5000);
    for (double v : target.parameters)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_LT(target.response(target.parameters), start - 0.5);
}

// ---- bounds, steps and limits -----------------------------------------------------------------

TEST(MinimizationEngine, BoundsClampEveryWrittenValue)
{
    CMinimizationFit fit({50}, nullptr, Settings(Engine::kSimplex));
    CMinimizationEngine& engine = fit.engine;
    CFakeMinimizationTarget& target = fit.target;
    engine.SetBounds(1, 99);
    const struct
    {
        double value;
        double written;
    } writes[] = {{120, 99}, {std::numeric_limits<double>::quiet_NaN(), 1}, {-5, 1}, {42.5, 42.5}, {99, 99}};
    for (const auto& w : writes) {
        engine.SetParameterValue(0, w.value);
        EXPECT_EQ(target.parameters[0], w.written) << w.value;
    }
    engine.ResetBounds();
    EXPECT_EQ(engine.GetLowerBound(), -std::numeric_limits<double>::max());
    EXPECT_EQ(engine.GetUpperBound(), std::numeric_limits<double>::max());

    // Every method searching toward a minimum at 150 and -150 stores nothing outside [1, 99].
    for (qint32 method = 0; method < 4; ++method) {
        SCOPED_TRACE(MethodName(method));
        LineFit fit;
        fit.engine.SetBounds(1, 99);
        fit.target.parameters = {90, 10};
        if (method == Engine::kMarquardt) {
            // The line 150 + 5 k.
            fit.WithData();
            fit.observed = {150, 155, 160, 165, 170};
        } else {
            fit.target.response = [](const std::vector<double>& p) {
                return (p[0] - 150) * (p[0] - 150) + (p[1] + 150) * (p[1] + 150);
            };
        }
        fit.engine.SetSettings(Settings(method, 300));
        fit.engine.Minimize();
        ASSERT_FALSE(fit.target.stored.empty());
        for (double v : fit.target.stored) {
            EXPECT_GE(v, 1);
            EXPECT_LE(v, 99);
        }
        EXPECT_GT(fit.target.parameters[0], 90);
    }
}

TEST(MinimizationEngine, AZeroParameterStartsAtDeltaParam)
{
    struct Case
    {
        qint32 method;
        bool multiply;
        double firstStored;
    };
    // Simplex: vertex 0 holds DeltaParam; steepest gradient: the step is DeltaParam; Marquardt2:
    // the multiplicative derivative step is DeltaParam; absolute steps stay as given.
    const Case cases[] = {{Engine::kSimplex, true, 0.05},
                          {Engine::kSteepestGradient, true, 0.05},
                          {Engine::kMarquardt2, true, 0.05},
                          {Engine::kMarquardt2, false, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(MethodName(c.method));
        CMinimizationSettings s = Settings(c.method, 50);
        s.multiplyForDerivatives = c.multiply;
        CMinimizationFit fit(
            {0, 10}, [](const std::vector<double>& p) { return p[0] * p[0] + p[1] * p[1]; }, s);
        CMinimizationEngine& engine = fit.engine;
        CFakeMinimizationTarget& target = fit.target;
        engine.Minimize();
        ASSERT_FALSE(target.stored.empty());
        EXPECT_DOUBLE_EQ(target.stored[0], c.firstStored);
    }
}

TEST(MinimizationEngine, EvaluationLimitIsSoftAndTestedBetweenSteps)
{
    // A response that falls without end (and turns negative) never meets the tolerance, so the
    // limit ends every run.  The simplex stops only once the count exceeds the limit; the others
    // once it has reached it, after completing the sweep, step or round in progress.  (Marquardt2
    // runs the parameters up by factors; after some 60 evaluations its fixed derivative steps
    // are below the rounding of the response there, so the limits stay below that.)
    struct Case
    {
        qint32 method;
        int maxOvershoot;  // evaluations a sweep, step or round may add past the limit
    };
    const int n = 2;
    const Case cases[] = {
        {Engine::kSteepestGradient, 4 * n}, {Engine::kSimplex, 2 + n}, {Engine::kMarquardt2, n * (n + 1) + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(MethodName(c.method));
        for (qint32 limit : {20, 37, 50}) {
            CMinimizationFit fit(
                {1, 1}, [](const std::vector<double>& p) { return -std::log(p[0]) - std::log(p[1]); },
                Settings(c.method, limit, 1e-9));
            CMinimizationEngine& engine = fit.engine;
            CFakeMinimizationTarget& target = fit.target;
            EXPECT_EQ(engine.Minimize(), Engine::kFinished);
            if (c.method == Engine::kSimplex)
                EXPECT_GT(target.storedCount, limit);
            else
                EXPECT_GE(target.storedCount, limit);
            EXPECT_LE(target.storedCount, limit + c.maxOvershoot);
            ExpectNormalFinish(target, limit);
        }
    }
}

TEST(MinimizationEngine, ASteepestGradientSweepThatChangesNothingEndsTheRun)
{
    CMinimizationFit fit(
        {3, 4, 5}, [](const std::vector<double>&) { return 7.0; }, Settings(Engine::kSteepestGradient, 1000, 0.01));
    CMinimizationEngine& engine = fit.engine;
    CFakeMinimizationTarget& target = fit.target;
    EXPECT_EQ(engine.Minimize(), Engine::kFinished);
    // The first evaluation and one sweep of three samples per parameter.
    EXPECT_EQ(target.storedCount, 1 + 3 * 3);
    EXPECT_EQ(target.parameters, (std::vector<double>{3, 4, 5}));
}

// ---- abort ------------------------------------------------------------------------------------

TEST(MinimizationEngine, AnAbortInMidRunWritesTheBestValuesAndMakesTheFinalCall)
{
    struct Source
    {
        const char* name;
        bool userAbort;
    };
    for (const Source source : {Source{"abort slot", false}, Source{"user-abort flag", true}}) {
        for (qint32 method = 0; method < 4; ++method) {
            SCOPED_TRACE(std::string(source.name) + ", " + MethodName(method));
            CTestFunctionFit fit;
            fit.engine.SetSettings(Settings(method));
            for (int i = 0; i < 6; ++i)
                fit.target.parameters.push_back(CTestFunctionFit::kTrue[i] * kStarts[1][i]);
            std::unique_ptr<std::vector<double>> values(RecordValues(fit.target));
            const int abortAt = 40;
            fit.target.beforeEvaluation = [&](int evaluation) {
                if (evaluation == abortAt) {
                    if (source.userAbort)
                        SetUserAbort();
                    else
                        fit.engine.Abort();
                }
            };
            EXPECT_EQ(fit.engine.Minimize(), Engine::kFinished);
            ResetUserAbort();
            EXPECT_TRUE(fit.engine.GetAborted());
            ExpectNormalFinish(fit.target, 5000);
            // Stopped at the next check: well before convergence would need.
            EXPECT_LT(fit.target.storedCount, abortAt + 6 * 7 + 1);
            ASSERT_GE(values->size(), 2u);
            if (method <= Engine::kSimplex)
                EXPECT_EQ(values->back(), *std::min_element(values->begin(), values->end() - 1));
            else
                EXPECT_EQ(values->back(), fit.engine.GetBestValue());
            EXPECT_LE(values->back(), values->front());
        }
    }

    // An abort before the run is cleared by its start.
    CTestFunctionFit fit;
    fit.engine.SetSettings(Settings(Engine::kMarquardt));
    fit.target.parameters.assign(std::begin(CTestFunctionFit::kTrue), std::end(CTestFunctionFit::kTrue));
    fit.target.parameters[1] += 1;
    fit.engine.Abort();
    fit.engine.Minimize();
    EXPECT_FALSE(fit.engine.GetAborted());
    EXPECT_LT(MaxRelativeError(fit.target.parameters.data()), 1e-4);
}

TEST(MinimizationEngine, ASimplexAbortedWhileBuildingItsStartReportsTheBestEvaluatedVertex)
{
    // Vertex 0 is (10, 10, 10), vertex j + 1 raises component j by 5 %; the response falls with
    // the second component, so vertex 2 is the best of the first three evaluated.
    for (int abortAfterVertex : {0, 1, 2}) {
        SCOPED_TRACE(abortAfterVertex);
        CMinimizationFit fit(
            {10, 10, 10}, [](const std::vector<double>& p) { return 100 - p[1] + 0.1 * p[0]; },
            Settings(Engine::kSimplex));
        CMinimizationEngine& engine = fit.engine;
        CFakeMinimizationTarget& target = fit.target;
        // Evaluation 1 is the start; evaluation v + 2 is vertex v.
        target.beforeEvaluation = [&](int evaluation) {
            if (evaluation == abortAfterVertex + 2)
                engine.Abort();
        };
        EXPECT_EQ(engine.RunSimplex(), Engine::kFinished);
        EXPECT_TRUE(engine.GetAborted());
        EXPECT_EQ(target.storedCount, abortAfterVertex + 2);
        const std::vector<double> expected =
            abortAfterVertex < 2 ? std::vector<double>{10, 10, 10} : std::vector<double>{10, 10.5, 10};
        for (int j = 0; j < 3; ++j)
            EXPECT_DOUBLE_EQ(target.parameters[j], expected[j]) << j;
        ExpectNormalFinish(target, 5000);
    }
}

// ---- diagnostics ------------------------------------------------------------------------------

QStringList* g_debugLines = nullptr;
void CaptureDebugOutput(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (g_debugLines && context.category && QByteArray(context.category) == "zorvane.debugoutput")
        g_debugLines->append(text);
}

TEST(MinimizationEngine, AHugeLeastSquaresStepIsWrittenToTheDebuggerOutput)
{
    LineFit fit;
    fit.WithData();
    fit.observed = {50000, 50001, 50002, 50003, 50004};
    fit.target.parameters = {1, 1};
    fit.engine.SetSettings(Settings(Engine::kMarquardt, 40));
    QStringList lines;
    g_debugLines = &lines;
    QLoggingCategory::setFilterRules("zorvane.debugoutput.debug=true");
    const QtMessageHandler previous = qInstallMessageHandler(CaptureDebugOutput);
    fit.engine.Minimize();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    g_debugLines = nullptr;

    const QString all = lines.join(QString());
    const QStringList captions = {"\nm_pCalcDeltaParameters[0]: ",
                                  "\nm_pOldParameters, m_pBeta",
                                  "\nm_pOldParameters[0]: 1.000000 m_pBeta[0]: ",
                                  "\nm_pAlpha",
                                  "\nm_pNAlpha",
                                  "\nm_pInvAlpha",
                                  "\nm_pFunctionData: Delta: ",
                                  "\nm_pFunctionalData[4]: "};
    qsizetype at = 0;
    for (const QString& caption : captions) {
        const qsizetype found = all.indexOf(caption, at);
        EXPECT_GE(found, at) << caption.toStdString();
        at = std::max(at, found);
    }
    // The fit itself goes on and reaches the line.
    EXPECT_NEAR(fit.target.parameters[0], 50000, 1);
}

}  // namespace

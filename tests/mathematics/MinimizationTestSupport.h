#pragma once
// A minimisation target over plain doubles, for the engine tests and the benchmark: it records
// every stored value, every evaluation with its final flag and the progress calls.

#include "Analysis/CSmartMinimizationEngine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

class CFakeMinimizationTarget : public CMinimizationTarget
{
public:
    std::vector<double> parameters;
    std::vector<double> absoluteSteps;  // 2.0 each when empty
    bool hasCallback = true;
    bool hasResponse = true;
    // The response at the current parameters.
    std::function<double(const std::vector<double>&)> response;
    // Called before each evaluation with its number (1 for the first).
    std::function<void(int)> beforeEvaluation;

    std::vector<bool> finalFlags;       // one per evaluation
    std::vector<double> stored;         // every value stored, in order
    int storedCount = -1;               // the count handed over at the end of the run
    std::size_t evaluationsAtStore = 0; // evaluations made when the count was handed over
    int progressStarts = 0;
    int progressMaximum = -1;
    std::vector<int> progressSteps;
    int progressEnds = 0;
    int noParameterReports = 0;

    qint32 GetParameterCount() const override { return static_cast<qint32>(parameters.size()); }
    double GetParameterValue(qint32 index) const override { return parameters[index]; }
    void StoreParameterValue(qint32 index, double value) override
    {
        parameters[index] = value;
        stored.push_back(value);
    }
    double GetAbsoluteDerivativeStep(qint32 index) const override
    {
        return absoluteSteps.empty() ? 2.0 : absoluteSteps[index];
    }
    bool HasCallbackObject() const override { return hasCallback; }
    bool HasResponseObject() const override { return hasResponse; }
    double EvaluateTarget(bool finalEvaluation) override
    {
        finalFlags.push_back(finalEvaluation);
        if (beforeEvaluation)
            beforeEvaluation(static_cast<int>(finalFlags.size()));
        return response ? response(parameters) : 0.0;
    }
    void StoreEvaluationCount(qint32 count) override
    {
        storedCount = count;
        evaluationsAtStore = finalFlags.size();
    }
    void StartProgress(qint32 maximum) override
    {
        ++progressStarts;
        progressMaximum = maximum;
    }
    void StepProgress(qint32 count) override { progressSteps.push_back(count); }
    void EndProgress() override { ++progressEnds; }
    void ReportNoParameters() override { ++noParameterReports; }

    int SearchEvaluations() const
    {
        int count = 0;
        for (bool f : finalFlags)
            count += f ? 0 : 1;
        return count;
    }
};

// An engine working on a fake target.
struct CMinimizationFit
{
    CMinimizationEngine engine;
    CFakeMinimizationTarget target;

    CMinimizationFit() { engine.SetTarget(&target); }
    CMinimizationFit(std::vector<double> start, std::function<double(const std::vector<double>&)> response,
                     const CMinimizationSettings& settings)
        : CMinimizationFit()
    {
        target.parameters = std::move(start);
        target.response = std::move(response);
        engine.SetSettings(settings);
    }
    CMinimizationFit(const CMinimizationFit&) = delete;
    CMinimizationFit& operator=(const CMinimizationFit&) = delete;
};

// The test function's data: a Gaussian of height 208.2 at 56.05 with SD 3.555 on the background
// 185.6 - 2.304 k + 0.00957 k^2, sampled at k = 0..points-1.  The response is the reduced
// chi-square of the model at the target's parameters.
struct CTestFunctionFit : CMinimizationFit
{
    static constexpr double kTrue[6] = {208.2, 56.05, 3.555, 185.6, -2.304, 0.00957};

    std::vector<double> observed;
    std::vector<double> model;

    explicit CTestFunctionFit(int points = 128)
        : observed(static_cast<std::size_t>(points)), model(static_cast<std::size_t>(points))
    {
        for (int k = 0; k < points; ++k)
            observed[k] = CMinimizationEngine::TestFunctionValue(kTrue, k);
        engine.SetFunctionData(0, points - 1, observed.data(), model.data(), nullptr);
        target.response = [this](const std::vector<double>& p) {
            for (std::size_t k = 0; k < model.size(); ++k)
                model[k] = CMinimizationEngine::TestFunctionValue(p.data(), static_cast<double>(k));
            return engine.ReducedChiSquare();
        };
    }
};

namespace minimizationtest {

inline const char* MethodName(qint32 method)
{
    static const char* const names[] = {"Steepest Gradient", "Simplex", "Marquardt", "Marquardt2"};
    return method >= 0 && method < 4 ? names[method] : "unknown";
}

// How closely each method refits the test function from the starts below, with 5000 evaluations
// at most and the tolerance 1e-5, and how many evaluations it may spend.  The steepest-gradient
// search shrinks its steps after every bracketed minimum and crawls along the correlated
// background parameters, so it gets only near, at the limit; the simplex converges closely; the
// Marquardt least-squares fit converges to rounding in a few rounds, and the response-only
// variant, which sees no residuals, to well below the tolerance.
struct RefitCase
{
    qint32 method;
    double tolerance;  // largest relative error of any parameter
    double misfitFraction;  // largest final reduced chi-square as a fraction of the start's
    int maxEvaluations;  // search evaluations
};

inline constexpr RefitCase kRefitCases[] = {
    {CMinimizationEngine::kSteepestGradient, 2e-2, 1e-2, 5000 + 4 * 6},
    {CMinimizationEngine::kSimplex, 1e-6, 1e-12, 1000},
    {CMinimizationEngine::kMarquardt, 1e-9, 1e-20, 50},
    {CMinimizationEngine::kMarquardt2, 1e-5, 1e-12, 200},
};

// Factors applied to the true parameters.
inline constexpr double kStarts[][6] = {
    {1.05, 0.98, 1.10, 0.95, 1.05, 0.90},
    {0.90, 1.03, 0.85, 1.08, 0.92, 1.15},
    {1.20, 1.05, 1.30, 0.90, 1.10, 0.80},
};

inline double MaxRelativeError(const double* p)
{
    double worst = 0;
    for (int i = 0; i < 6; ++i)
        worst = std::max(worst, std::fabs(p[i] / CTestFunctionFit::kTrue[i] - 1));
    return worst;
}

}  // namespace minimizationtest

#include "Analysis/CSmartMinimizationEngine.h"

#include "Utilities/CUtils.h"
#include "Utilities/UserAbort.h"

#include <algorithm>
#include <cmath>
#include <utility>

void CMinimizationTarget::StartProgress(qint32 /*maximum*/) {}
void CMinimizationTarget::StepProgress(qint32 /*count*/) {}
void CMinimizationTarget::EndProgress() {}
void CMinimizationTarget::ReportNoParameters() {}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Lambda of the damped tries: Marquardt's start, kept between these.  A failed try multiplies
// it by the lambda factor, which starts at 2 and doubles with every failure in a row.
constexpr double kLambdaStart = 0.1;
constexpr double kLambdaLow = 1e-12;
constexpr double kLambdaHigh = 1e12;
constexpr double kLambdaFactor = 2.0;
// The least factor of an accepted try.  Nielsen's own is 1/3; a quadratic model that predicts the
// drop well lets lambda fall faster than that, toward the Gauss-Newton step, which an
// ill-conditioned fit (a polynomial background) needs to converge in a few steps.
constexpr double kLambdaDropLow = 1e-3;
// The derivative-step scale is halved after every accepted try down to this.
constexpr double kDerivativeScaleLow = 0.25;
// More failed tries in a row than this end the run.
constexpr int kMaxFailures = 5;
// Failed tries in a row after which the response-only method measures its curvature afresh
// instead of trusting the updated one.
constexpr int kUpdatedCurvatureFailures = 3;
// Multiplicative derivative steps that follow the fit: this fraction of the parameter's last
// change, and at least this fraction (the square root of the double's precision) of its size.
constexpr double kFollowFraction = 1e-3;
constexpr double kRoundingStep = 1.4901161193847656e-08;
// A diagonal of the least-squares curvature below this in magnitude ends the run.
constexpr double kMinCurvature = 1e-6;
// Changes larger than this in a least-squares step are written to the debugger output.
constexpr double kDumpChange = 10000.0;

}  // namespace

void CMinimizationEngine::SetFunctionData(qint32 first, qint32 last, const double* observed, double* model,
                                          const double* weights)
{
    m_first = first;
    m_last = last;
    m_observed = observed;
    m_model = model;
    m_weights = weights;
}

void CMinimizationEngine::SetBounds(double lower, double upper)
{
    m_lower = lower;
    m_upper = upper;
}

double CMinimizationEngine::Clamp(double value) const
{
    if (std::isnan(value))
        return m_lower;
    double v = value > m_upper ? m_upper : value;
    return v < m_lower ? m_lower : v;
}

void CMinimizationEngine::SetParameterValue(qint32 index, double value)
{
    m_target->StoreParameterValue(index, Clamp(value));
}

double CMinimizationEngine::EvaluateResponse(bool finalEvaluation)
{
    const double value = m_target->EvaluateTarget(finalEvaluation);
    ++m_evaluations;
    return value;
}

double CMinimizationEngine::ReducedChiSquare() const
{
    if (!m_observed || !m_model || m_last < m_first)
        return kInfinity;
    const qint64 freedom = static_cast<qint64>(m_last) - m_first + 1 - m_runParameterCount;
    if (freedom < 1)
        return kInfinity;
    double sum = 0;
    for (qint64 k = m_first; k <= m_last; ++k) {
        const double r = m_observed[k] - m_model[k];
        sum += (m_weights ? m_weights[k] : 1.0) * r * r;
    }
    return sum / static_cast<double>(freedom);
}

double CMinimizationEngine::TestFunctionValue(const double* p, double k)
{
    const double u = (k - p[1]) / p[2];
    return p[0] * std::exp(-0.5 * u * u) + p[3] + p[4] * k + p[5] * k * k;
}

qint32 CMinimizationEngine::Minimize()
{
    if (m_running)
        return kFinished;
    if (!m_target || m_target->GetParameterCount() <= 0) {
        if (m_target)
            m_target->ReportNoParameters();
        return kFinished;
    }
    switch (m_settings.method) {
    case kSteepestGradient:
        return RunSteepestGradient();
    case kSimplex:
        return m_target->GetParameterCount() >= 2 ? RunSimplex() : RunSteepestGradient();
    case kMarquardt:
        return m_observed && m_model ? RunMarquardt() : RunMarquardt2();
    case kMarquardt2:
        return RunMarquardt2();
    default:
        return kFinished;
    }
}

qint32 CMinimizationEngine::RunMethod(qint32 (CMinimizationEngine::*search)(), bool leastSquares)
{
    // A callback that starts another run of this engine while one is in progress (a script run
    // from the events processed at a progress step) is refused: both would share the work arrays.
    if (m_running)
        return kFinished;
    m_n = m_target ? std::max<qint32>(m_target->GetParameterCount(), 0) : 0;
    if (m_n == 0)
        return kNoParameters;
    if (!m_target->HasCallbackObject())
        return kNoCallbackObject;
    if (!m_target->HasResponseObject())
        return kNoResponseObject;
    if (leastSquares) {
        if (m_first < 0 || m_first >= m_last || !m_observed || !m_model)
            return kBadFunctionData;
        // The derivative matrix holds n x points doubles in one block addressed by int.
        if ((static_cast<qint64>(m_last) - m_first + 1) * m_n > std::numeric_limits<int>::max())
            return kBadFunctionData;
    }
    m_running = true;
    m_runParameterCount = m_n;
    m_evaluations = 0;
    m_aborted = false;
    m_lastImprovement = 0;
    m_lambda = kLambdaStart;
    m_lambdaFactor = kLambdaFactor;
    m_derivativeScale = 1.0;
    return (this->*search)();
}

qint32 CMinimizationEngine::Finish(qint32 code, bool writeBest)
{
    AbortRequested();
    m_target->StoreEvaluationCount(m_evaluations);
    if (writeBest)
        for (qint32 i = 0; i < m_n; ++i)
            SetParameterValue(i, m_oldParameters[i]);
    EvaluateResponse(true);
    m_target->EndProgress();
    ReleaseWorkArrays();
    m_lastImprovement = 0;
    m_running = false;
    return code;
}

bool CMinimizationEngine::AbortRequested()
{
    if (!m_aborted && IsUserAbortSet())
        m_aborted = true;
    return m_aborted;
}

void CMinimizationEngine::ProgressStep()
{
    m_target->StepProgress(m_evaluations);
}

void CMinimizationEngine::ReleaseWorkArrays()
{
    std::vector<double>().swap(m_steps);
    std::vector<double>().swap(m_oldParameters);
    std::vector<double>().swap(m_trial);
    std::vector<double>().swap(m_calcDeltaParameters);
    std::vector<double>().swap(m_beta);
    std::vector<double>().swap(m_diagonalScales);
    std::vector<double>().swap(m_oldFunctionData);
    std::vector<double>().swap(m_roundSteps);
    std::vector<double>().swap(m_plus);
    std::vector<double>().swap(m_minus);
    std::vector<double>().swap(m_previousBeta);
    std::vector<double>().swap(m_lastChange);
    std::vector<double>().swap(m_change);
    std::vector<double>().swap(m_stepFloors);
    m_haveLastChange = false;
    m_alpha.Free();
    m_nAlpha.Free();
    m_invAlpha.Free();
    m_derivatives.Free();
}

// ---- steepest gradient -------------------------------------------------------------------------

qint32 CMinimizationEngine::RunSteepestGradient()
{
    return RunMethod(&CMinimizationEngine::SteepestGradientSearch, false);
}

qint32 CMinimizationEngine::SteepestGradientSearch()
{
    const qint32 n = m_n;
    const double deltaParam = m_settings.deltaParam;
    const double maxChange = m_settings.maxChange;
    const double tolerance = m_settings.tolerance;
    const qint32 maxEvaluations = m_settings.maxFunctionEvaluations;
    const double reduce = m_settings.reduceDeltaParamFactor;

    m_steps.assign(static_cast<std::size_t>(n), 0.0);
    for (qint32 i = 0; i < n; ++i) {
        m_steps[i] = deltaParam * m_target->GetParameterValue(i);
        if (m_steps[i] == 0)
            m_steps[i] = deltaParam;
    }
    m_current = EvaluateResponse(false);
    m_target->StartProgress(maxEvaluations);

    struct Candidate
    {
        double position = 0;
        double value = 0;
        double nextStep = 0;
        bool evaluate = false;
    };

    for (;;) {
        const double previous = m_current;
        for (qint32 i = 0; i < n; ++i) {
            const double x0 = m_target->GetParameterValue(i);
            const double f0 = m_current;
            const double h = m_steps[i];
            const double x1 = x0 + h;
            SetParameterValue(i, x1);
            const double f1 = EvaluateResponse(false);
            const double x2 = x1 + h;
            SetParameterValue(i, x2);
            const double f2 = EvaluateResponse(false);

            // The parabola through the samples at 0, 1 and 2 steps has its vertex t steps from x0.
            const double g = 2 * (f0 - 2 * f1 + f2);
            const double t = (3 * f0 - 4 * f1 + f2) / g;
            const double curvature = g / (h * h);

            Candidate candidates[3];
            int count = 2;
            if (curvature > 0 && f1 < f0 && f1 < f2) {
                candidates[0] = {x1, f1, h / reduce, false};
                candidates[1] = {x0 + t * h, 0, h / reduce, true};
            } else {
                if (f2 >= f0) {
                    candidates[0] = {x0, f0, -h, false};
                    candidates[1] = {x0 - h, 0, -h, true};
                } else {
                    candidates[0] = {x2, f2, h, false};
                    candidates[1] = {x2 + h, 0, h, true};
                }
                if (curvature > 0) {
                    const double limited = maxChange > 0 ? std::clamp(t, -maxChange, maxChange) : t;
                    candidates[2] = {x0 + limited * h, 0, h, true};
                    count = 3;
                }
            }
            for (int k = 0; k < count; ++k) {
                if (candidates[k].evaluate) {
                    SetParameterValue(i, candidates[k].position);
                    candidates[k].value = EvaluateResponse(false);
                }
            }
            int winner = 0;
            for (int k = 1; k < count; ++k)
                if (candidates[k].value < candidates[winner].value)
                    winner = k;
            m_current = candidates[winner].value;
            SetParameterValue(i, candidates[winner].position);
            m_steps[i] = candidates[winner].nextStep;
            if (AbortRequested())
                break;
        }
        ProgressStep();
        if (m_aborted || m_evaluations >= maxEvaluations)
            break;
        // Relative drop of the value over the sweep; a sweep that does not lower it (or leaves it
        // undefined) ends the search.  The magnitudes keep the test right for negative values; a
        // drop from an infinite value counts as the largest relative change, 2.
        double change = previous - m_current;
        if (change > 0) {
            const double size = std::fabs(previous) + std::fabs(m_current);
            change = std::isfinite(size) ? 2 * change / size : 2.0;
        }
        if (!(change >= tolerance))
            break;
    }
    return Finish(kFinished, false);
}

// ---- simplex -----------------------------------------------------------------------------------

qint32 CMinimizationEngine::RunSimplex()
{
    return RunMethod(&CMinimizationEngine::SimplexSearch, false);
}

qint32 CMinimizationEngine::SimplexSearch()
{
    const qint32 n = m_n;
    const qint32 vertices = n + 1;
    const double deltaParam = m_settings.deltaParam;
    const double tolerance = m_settings.tolerance;
    const qint32 maxEvaluations = m_settings.maxFunctionEvaluations;

    m_current = EvaluateResponse(false);
    m_target->StartProgress(maxEvaluations);

    CMatrix<double> p(vertices, n);
    // Vertices that an abort kept from being evaluated never win.
    std::vector<double> y(static_cast<std::size_t>(vertices), kInfinity);
    std::vector<double> sum(static_cast<std::size_t>(n), 0.0);
    std::vector<double> trial(static_cast<std::size_t>(n), 0.0);

    const auto writeVertex = [&](const double* vertex) {
        for (qint32 j = 0; j < n; ++j)
            SetParameterValue(j, vertex[j]);
    };
    const auto computeSums = [&]() {
        for (qint32 j = 0; j < n; ++j) {
            double s = 0;
            for (qint32 i = 0; i < vertices; ++i)
                s += p[i][j];
            sum[j] = s;
        }
    };

    for (qint32 j = 0; j < n; ++j) {
        const double value = m_target->GetParameterValue(j);
        p[0][j] = value == 0 ? deltaParam : value;
    }
    for (qint32 i = 1; i < vertices; ++i) {
        std::copy(p[0], p[0] + n, p[i]);
        p[i][i - 1] *= 1 + deltaParam;
    }
    qint32 evaluated = 0;
    while (evaluated < vertices) {
        writeVertex(p[evaluated]);
        y[evaluated] = EvaluateResponse(false);
        ++evaluated;
        ProgressStep();
        if (AbortRequested())
            break;
    }

    // The trial point reflected, stretched or contracted by the factor through the face opposite
    // the highest vertex; it replaces that vertex when it is lower.
    qint32 hi = 0;
    const auto tryVertex = [&](double factor) {
        const double fac1 = (1 - factor) / n;
        const double fac2 = fac1 - factor;
        for (qint32 j = 0; j < n; ++j)
            trial[j] = sum[j] * fac1 - p[hi][j] * fac2;
        writeVertex(trial.data());
        const double value = EvaluateResponse(false);
        if (value < y[hi]) {
            y[hi] = value;
            for (qint32 j = 0; j < n; ++j) {
                sum[j] += trial[j] - p[hi][j];
                p[hi][j] = trial[j];
            }
        }
        return value;
    };

    qint32 lo = 0;
    const auto findLowest = [&](qint32 count) {
        lo = 0;
        for (qint32 i = 0; i < count; ++i)
            if (y[i] <= y[lo])
                lo = i;
    };

    if (evaluated < vertices) {
        // Aborted while the start simplex was evaluated: the best vertex evaluated so far.
        findLowest(evaluated);
        m_current = y[lo];
    } else {
        computeSums();
        for (;;) {
            findLowest(vertices);
            qint32 nhi = 0;
            if (y[0] >= y[1]) {
                hi = 0;
                nhi = 1;
            } else {
                hi = 1;
                nhi = 0;
            }
            for (qint32 i = 0; i < vertices; ++i) {
                if (y[i] > y[hi]) {
                    nhi = hi;
                    hi = i;
                } else if (y[i] > y[nhi] && i != hi) {
                    nhi = i;
                }
            }
            m_current = y[lo];
            ProgressStep();
            const double rtol = 2 * std::fabs(y[hi] - y[lo]) / (std::fabs(y[hi]) + std::fabs(y[lo]) + 1e-7);
            AbortRequested();
            if (rtol < tolerance || m_evaluations > maxEvaluations || m_aborted)
                break;

            const double reflected = tryVertex(-1.0);
            if (reflected <= y[lo]) {
                tryVertex(2.0);
            } else if (reflected >= y[nhi]) {
                const double saved = y[hi];
                const double contracted = tryVertex(0.5);
                if (contracted >= saved) {
                    for (qint32 i = 0; i < vertices; ++i) {
                        if (i == lo)
                            continue;
                        for (qint32 j = 0; j < n; ++j)
                            p[i][j] = 0.5 * (p[i][j] + p[lo][j]);
                        writeVertex(p[i]);
                        y[i] = EvaluateResponse(false);
                    }
                }
                computeSums();
            }
        }
    }

    if (lo != 0) {
        std::swap(y[0], y[lo]);
        for (qint32 j = 0; j < n; ++j)
            std::swap(p[0][j], p[lo][j]);
    }
    writeVertex(p[0]);
    return Finish(kFinished, false);
}

// ---- Marquardt methods -------------------------------------------------------------------------
//
// Both methods take damped steps, (A + lambda diag|A|) change = beta in Marquardt's form scaled to
// a unit diagonal, where beta is the downhill gradient and A the curvature at the best parameters.
// Lambda follows Nielsen's rule: after an accepted try it is multiplied by
// max(1/1000, 1 - (2 rho - 1)^3), rho being the drop achieved over the drop the quadratic model
// predicted; after a failed try by a factor that starts at 2 and doubles with every failure in
// a row.
//
// A run ends once a step that changes no parameter by more than the tolerance relative to its
// value (|change_i| <= tol (|p_i| + tol)) has been tried, or when the gradient, each component
// scaled by its parameter's magnitude (at least 1), is at most the tolerance times the size of
// the misfit (at least 1).  Neither test depends on the scale of the response.  The drop of the
// response is no stop test: a fit whose misfit is small meets any fixed drop long before its
// parameters settle.
//
// Derivative steps: absolute ones (the caller's knowledge of the response's granularity) are s
// times the entry's step, s halved after each accepted try down to 1/4.  Multiplicative ones
// start at DeltaParam times the value and then follow the fit: a thousandth of the parameter's
// last change, no more than s times the first step and no less than a rounding-safe fraction of
// the parameter's magnitude, so that the differences stay accurate as the fit closes in.  The
// full rounds of the response-only method keep s times the first step: its second differences
// need steps well above rounding.

void CMinimizationEngine::ComputeDerivativeSteps()
{
    m_steps.assign(static_cast<std::size_t>(m_n), 0.0);
    m_stepFloors.assign(static_cast<std::size_t>(m_n), 1.0);
    for (qint32 i = 0; i < m_n; ++i) {
        if (m_settings.multiplyForDerivatives) {
            m_steps[i] = m_oldParameters[i] * m_settings.deltaParam;
            if (m_steps[i] == 0)
                m_steps[i] = m_settings.deltaParam;
            if (m_settings.deltaParam > 0)
                m_stepFloors[i] = std::fabs(m_steps[i]) / m_settings.deltaParam;
        } else {
            m_steps[i] = m_target->GetAbsoluteDerivativeStep(i);
        }
    }
}

double CMinimizationEngine::DerivativeStep(qint32 i, bool follow) const
{
    const double step = m_derivativeScale * m_steps[i];
    if (!follow || !m_settings.multiplyForDerivatives || !m_haveLastChange)
        return step;
    const double floor = kRoundingStep * std::max(std::fabs(m_oldParameters[i]), m_stepFloors[i]);
    const double size = std::max(floor, std::min(std::fabs(step), kFollowFraction * std::fabs(m_lastChange[i])));
    return std::copysign(size, step);
}

void CMinimizationEngine::AllocateMarquardtArrays(bool leastSquares)
{
    const std::size_t n = static_cast<std::size_t>(m_n);
    m_oldParameters.resize(n);
    for (qint32 i = 0; i < m_n; ++i)
        m_oldParameters[i] = m_target->GetParameterValue(i);
    m_trial.assign(n, 0.0);
    m_calcDeltaParameters.assign(n, 0.0);
    m_beta.assign(n, 0.0);
    m_previousBeta.assign(n, 0.0);
    m_lastChange.assign(n, 0.0);
    m_change.assign(n, 0.0);
    m_haveLastChange = false;
    m_diagonalScales.assign(n, 1.0);
    m_alpha.SetSize(m_n, m_n);
    m_nAlpha.SetSize(m_n, m_n);
    m_invAlpha.SetSize(m_n, m_n);
    ComputeDerivativeSteps();
    m_roundSteps.assign(n, 0.0);
    m_plus.assign(n, 0.0);
    m_minus.assign(n, 0.0);
    if (leastSquares) {
        const qint64 points = static_cast<qint64>(m_last) - m_first + 1;
        m_oldFunctionData.assign(static_cast<std::size_t>(points), 0.0);
        m_derivatives.SetSize(m_n, static_cast<int>(points));
        // Alternating signs of the forward differences, beginning with a negative one.
        for (qint32 i = 0; i < m_n; i += 2)
            m_steps[i] = -m_steps[i];
    }
}

double CMinimizationEngine::HalfSquaredMisfit(const double* model) const
{
    double sum = 0;
    for (qint64 k = m_first; k <= m_last; ++k) {
        const double r = m_observed[k] - model[k - m_first];
        sum += (m_weights ? m_weights[k] : 1.0) * r * r;
    }
    return 0.5 * sum;
}

bool CMinimizationEngine::GradientIsSmall(double misfit) const
{
    const double bound = m_settings.tolerance * std::max(std::fabs(misfit), 1.0);
    for (qint32 i = 0; i < m_n; ++i)
        if (!(std::fabs(m_beta[i]) * std::max(std::fabs(m_oldParameters[i]), 1.0) <= bound))
            return false;
    return true;
}

qint32 CMinimizationEngine::DampedTries(int& failures, bool leastSquares, double lastStep, int giveUpAfter,
                                        TryOutcome& outcome)
{
    const qint32 n = m_n;
    const double tolerance = m_settings.tolerance;
    // The damped matrix is alpha scaled to a unit diagonal.  With a negative curvature on the
    // diagonal (a second derivative of the response below 0) the scale uses its magnitude, so
    // that the step still follows the downhill gradient instead of becoming undefined.
    for (qint32 j = 0; j < n; ++j)
        m_diagonalScales[j] = std::sqrt(std::fabs(m_alpha[j][j]));

    int failedHere = 0;
    while (m_evaluations <= m_settings.maxFunctionEvaluations && !AbortRequested()) {
        ProgressStep();
        for (qint32 j = 0; j < n; ++j)
            for (qint32 k = 0; k < n; ++k)
                m_nAlpha[j][k] =
                    j == k ? 1 + m_lambda : m_alpha[j][k] / (m_diagonalScales[j] * m_diagonalScales[k]);
        if (!m_matrixOperations.InvertMatrix(m_nAlpha.GetRowPointers(), m_invAlpha.GetRowPointers(), n))
            return kSingularMatrix;
        for (qint32 j = 0; j < n; ++j)
            for (qint32 k = 0; k < n; ++k)
                m_invAlpha[j][k] /= m_diagonalScales[j] * m_diagonalScales[k];
        CMatrixOperations::MultiplyMatrixVector(m_invAlpha.GetRowPointers(), n, n, m_beta.data(),
                                                m_calcDeltaParameters.data());
        if (leastSquares)
            DumpLargeChanges(lastStep);

        // The change the bounds leave; a change below the tolerance everywhere ends the run once
        // it has been tried.
        bool small = true;
        std::vector<double>& change = m_change;
        for (qint32 j = 0; j < n; ++j) {
            m_trial[j] = Clamp(m_oldParameters[j] + m_calcDeltaParameters[j]);
            change[j] = m_trial[j] - m_oldParameters[j];
            small = small && std::fabs(change[j]) <= tolerance * (std::fabs(m_oldParameters[j]) + tolerance);
        }
        // The drop the quadratic model predicts for this change.
        double predicted = 0;
        for (qint32 j = 0; j < n; ++j) {
            double curvature = 0;
            for (qint32 k = 0; k < n; ++k)
                curvature += m_alpha[j][k] * change[k];
            predicted += change[j] * (m_beta[j] - 0.5 * curvature);
        }

        for (qint32 j = 0; j < n; ++j)
            SetParameterValue(j, m_trial[j]);
        m_current = EvaluateResponse(false);
        if (m_current < m_best) {
            const double drop = leastSquares ? m_misfit - HalfSquaredMisfit(m_model + m_first) : m_best - m_current;
            const double rho = drop / predicted;
            if (predicted > 0 && std::isfinite(rho)) {
                const double t = 2 * rho - 1;
                m_lambda *= std::max(kLambdaDropLow, 1 - t * t * t);
            } else {
                m_lambda /= 3;
            }
            m_lambda = std::clamp(m_lambda, kLambdaLow, kLambdaHigh);
            m_lambdaFactor = kLambdaFactor;
            m_lastImprovement = m_best - m_current;
            m_best = m_current;
            m_oldParameters = m_trial;
            std::copy(change.begin(), change.end(), m_lastChange.begin());
            m_haveLastChange = true;
            if (m_derivativeScale > kDerivativeScaleLow)
                m_derivativeScale /= 2;
            failures = 0;
            outcome.accepted = true;
            outcome.converged = small;
            return kFinished;
        }
        if (small) {
            outcome.converged = true;
            return kFinished;
        }
        m_lambda = std::min(m_lambda * m_lambdaFactor, kLambdaHigh);
        m_lambdaFactor *= 2;
        if (++failures > kMaxFailures)
            return kNoImprovement;
        if (++failedHere >= giveUpAfter)
            return kFinished;
    }
    return kFinished;
}

void CMinimizationEngine::DumpLargeChanges(double lastStep) const
{
    const qint32 n = m_n;
    bool large = false;
    for (qint32 k = 0; k < n; ++k) {
        if (std::fabs(m_calcDeltaParameters[k]) > kDumpChange) {
            CUtils::DebugPrintf("\nm_pCalcDeltaParameters[%d]: %0.6f", k, m_calcDeltaParameters[k]);
            large = true;
        }
    }
    if (!large)
        return;
    CUtils::DebugPrintf("\nm_pOldParameters, m_pBeta");
    for (qint32 i = 0; i < n; ++i)
        CUtils::DebugPrintf("\nm_pOldParameters[%d]: %0.6f m_pBeta[%d]: %0.6f", i, m_oldParameters[i], i, m_beta[i]);
    const auto dumpMatrix = [n](const char* caption, const char* format, const CMatrix<double>& m) {
        CUtils::DebugPrintf("%s", caption);
        for (qint32 j = 0; j < n; ++j)
            for (qint32 k = 0; k < n; ++k)
                CUtils::DebugPrintf(format, j, k, m[j][k]);
    };
    dumpMatrix("\nm_pAlpha", "\nm_pAlpha[%d][%d]: %0.6f", m_alpha);
    dumpMatrix("\nm_pNAlpha", "\nm_pNAlpha[%d][%d]: %0.6f", m_nAlpha);
    dumpMatrix("\nm_pInvAlpha", "\nm_pInvAlpha[%d][%d]: %0.6f", m_invAlpha);
    CUtils::DebugPrintf("\nm_pFunctionData: Delta: %0.6f", lastStep);
    for (qint64 k = m_first; k <= m_last; ++k)
        CUtils::DebugPrintf("\nm_pFunctionalData[%d]: %0.6f m_pOldFunctionData[%d]: %0.6f", static_cast<int>(k),
                            m_model[k], static_cast<int>(k), m_oldFunctionData[static_cast<std::size_t>(k - m_first)]);
}

qint32 CMinimizationEngine::RunMarquardt2()
{
    return RunMethod(&CMinimizationEngine::DampedNewtonSearch, false);
}

qint32 CMinimizationEngine::RunMarquardt()
{
    return RunMethod(&CMinimizationEngine::LeastSquaresSearch, true);
}

qint32 CMinimizationEngine::DampedNewtonSearch()
{
    return DampedSearch(false);
}

qint32 CMinimizationEngine::LeastSquaresSearch()
{
    return DampedSearch(true);
}

qint32 CMinimizationEngine::DampedSearch(bool leastSquares)
{
    m_current = m_best = EvaluateResponse(false);
    m_target->StartProgress(m_settings.maxFunctionEvaluations);
    AllocateMarquardtArrays(leastSquares);

    int failures = 0;
    double lastStep = 0;
    // The response-only method measures its whole curvature in the first round and whenever the
    // updated one stops serving; between, a forward-difference gradient updates it.
    bool fullRound = true;
    for (;;) {
        ProgressStep();
        if (leastSquares) {
            if (!LeastSquaresCurvature(lastStep))
                return Finish(kZeroCurvature, true);
        } else if (fullRound || !UpdatedResponseCurvature()) {
            if (!ResponseCurvature())
                return Finish(kZeroCurvature, true);
            fullRound = true;
        }
        if (GradientIsSmall(leastSquares ? m_misfit : m_best))
            break;
        const int giveUpAfter = leastSquares || fullRound ? kMaxFailures + 1 : kUpdatedCurvatureFailures;
        TryOutcome outcome;
        if (const qint32 code = DampedTries(failures, leastSquares, lastStep, giveUpAfter, outcome); code != kFinished)
            return Finish(code, true);
        if (outcome.converged || m_evaluations >= m_settings.maxFunctionEvaluations || AbortRequested())
            break;
        fullRound = !outcome.accepted;
    }
    return Finish(kFinished, true);
}

bool CMinimizationEngine::ResponseCurvature()
{
    const qint32 n = m_n;
    const std::vector<double>& p = m_oldParameters;
    std::vector<double>& h = m_roundSteps;
    std::vector<double>& plus = m_plus;
    std::vector<double>& minus = m_minus;
    const double centre = m_best;
    for (qint32 i = 0; i < n; ++i) {
        h[i] = DerivativeStep(i, false);
        SetParameterValue(i, p[i] + h[i]);
        plus[i] = EvaluateResponse(false);
        SetParameterValue(i, p[i] - h[i]);
        minus[i] = EvaluateResponse(false);
        SetParameterValue(i, p[i]);
        m_beta[i] = (minus[i] - plus[i]) / (2 * h[i]);
    }
    for (qint32 i = 0; i < n; ++i) {
        for (qint32 j = i + 1; j < n; ++j) {
            SetParameterValue(i, p[i] + h[i]);
            SetParameterValue(j, p[j] + h[j]);
            const double fpp = EvaluateResponse(false);
            SetParameterValue(i, p[i] - h[i]);
            const double fmp = EvaluateResponse(false);
            m_alpha[i][j] = m_alpha[j][i] = (fpp - fmp - plus[i] + minus[i]) / (2 * h[i] * h[j]);
            SetParameterValue(i, p[i]);
            SetParameterValue(j, p[j]);
        }
    }
    bool curved = true;
    for (qint32 i = 0; i < n; ++i) {
        m_alpha[i][i] = (plus[i] + minus[i] - 2 * centre) / (h[i] * h[i]);
        curved = curved && m_alpha[i][i] != 0;
    }
    return curved;
}

bool CMinimizationEngine::UpdatedResponseCurvature()
{
    const qint32 n = m_n;
    const std::vector<double>& p = m_oldParameters;
    m_previousBeta = m_beta;
    for (qint32 i = 0; i < n; ++i) {
        double h = DerivativeStep(i, true);
        if (p[i] + h < m_lower || p[i] + h > m_upper)
            h = -h;
        SetParameterValue(i, p[i] + h);
        const double raised = EvaluateResponse(false);
        SetParameterValue(i, p[i]);
        // The forward difference less its leading error, half the curvature times the step, which
        // an ill-conditioned curvature would otherwise magnify into the step.
        m_beta[i] = (m_best - raised) / h + 0.5 * m_alpha[i][i] * h;
    }
    // The BFGS update along the accepted change s, with y the rise of the gradient over it.  It
    // keeps the curvature positive only when both y.s and s.A.s are; otherwise the curvature is
    // measured afresh.
    const std::vector<double>& s = m_lastChange;
    std::vector<double>& as = m_minus;
    std::vector<double>& y = m_previousBeta;
    double ys = 0;
    double sas = 0;
    for (qint32 j = 0; j < n; ++j) {
        double sum = 0;
        for (qint32 k = 0; k < n; ++k)
            sum += m_alpha[j][k] * s[k];
        as[j] = sum;
        sas += s[j] * sum;
        y[j] = m_previousBeta[j] - m_beta[j];
        ys += y[j] * s[j];
    }
    if (!(ys > 0) || !(sas > 0) || !std::isfinite(ys))
        return false;
    for (qint32 j = 0; j < n; ++j)
        for (qint32 k = 0; k < n; ++k)
            m_alpha[j][k] += y[j] * y[k] / ys - as[j] * as[k] / sas;
    for (qint32 j = 0; j < n; ++j)
        if (!(m_alpha[j][j] > 0))
            return false;
    return true;
}

bool CMinimizationEngine::LeastSquaresCurvature(double& lastStep)
{
    const qint32 n = m_n;
    const qint32 first = m_first;
    const qint32 last = m_last;
    std::copy(m_model + first, m_model + last + 1, m_oldFunctionData.begin());
    const double* old = m_oldFunctionData.data();  // old[k - first] for k = first..last
    m_misfit = HalfSquaredMisfit(old);
    for (qint32 i = 0; i < n; ++i) {
        double h = DerivativeStep(i, true);
        const double p = m_oldParameters[i];
        if (p + h < m_lower || p + h > m_upper)
            h = -h;
        SetParameterValue(i, p + h);
        EvaluateResponse(false);
        double* row = m_derivatives[i];
        for (qint64 k = first; k <= last; ++k)
            row[k - first] = (m_model[k] - old[k - first]) / h;
        SetParameterValue(i, p);
        lastStep = h;
    }
    for (qint32 j = 0; j < n; ++j) {
        const double* dj = m_derivatives[j];
        double beta = 0;
        for (qint64 k = first; k <= last; ++k)
            beta += (m_weights ? m_weights[k] : 1.0) * (m_observed[k] - old[k - first]) * dj[k - first];
        m_beta[j] = beta;
        for (qint32 l = 0; l <= j; ++l) {
            const double* dl = m_derivatives[l];
            double alpha = 0;
            for (qint64 k = first; k <= last; ++k)
                alpha += (m_weights ? m_weights[k] : 1.0) * dj[k - first] * dl[k - first];
            m_alpha[j][l] = m_alpha[l][j] = alpha;
        }
    }
    bool curved = true;
    for (qint32 k = 0; k < n; ++k)
        curved = curved && !(std::fabs(m_alpha[k][k]) < kMinCurvature);
    return curved;
}

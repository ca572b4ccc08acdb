#pragma once
// The search methods of the non-linear minimiser, apart from the persisted object that holds them.
//
// The engine minimises one scalar response over n real parameters.  It does not know where the
// parameters live or how the response is computed: a CMinimizationTarget reads and stores the
// parameter values, runs the caller's recomputation and reads the response back, and shows the
// progress.  Four methods are offered:
//   0 steepest gradient: a cyclic search along one parameter at a time, each move taken from
//     three samples and a parabola through them;
//   1 simplex: the Nelder-Mead downhill simplex (reflection -1, expansion 2, contraction 0.5,
//     shrink toward the best vertex);
//   2 Marquardt: Levenberg-Marquardt least squares on the function data (observed values and the
//     model values that the target's recomputation refreshes), in Marquardt's scaled form, with a
//     forward-difference derivative matrix;
//   3 Marquardt2: the same damped, scaled step applied to the response itself (a damped Newton
//     search): a central-difference gradient and second-derivative matrix in the first round,
//     then forward-difference gradients with the matrix updated along each accepted step.
// Both Marquardt methods stop when a step or the scaled gradient falls below the tolerance.
//
// Every parameter value written goes through SetParameterValue, which clamps it into the bounds,
// so the stored values never leave them.  Every run ends the same way: the evaluation count is
// stored, the best parameters are written, and the target is evaluated once more with the final
// flag set, also after an abort.

#include "mathematics/CMatrix.h"
#include "mathematics/CMatrixOperations.h"

#include <QtCore/QtGlobal>

#include <limits>
#include <vector>

// What the engine works on.  Indices run from 0 to GetParameterCount() - 1 in the order the
// parameters were added.
class CMinimizationTarget
{
public:
    virtual ~CMinimizationTarget() = default;

    virtual qint32 GetParameterCount() const = 0;
    virtual double GetParameterValue(qint32 index) const = 0;
    // Stores a value that the engine has already clamped into the bounds.
    virtual void StoreParameterValue(qint32 index, double value) = 0;
    // The derivative step of the Marquardt methods when steps are absolute.
    virtual double GetAbsoluteDerivativeStep(qint32 index) const = 0;
    virtual bool HasCallbackObject() const = 0;
    virtual bool HasResponseObject() const = 0;
    // Runs the caller's recomputation (told whether this is the single final evaluation) and
    // returns the response it left.
    virtual double EvaluateTarget(bool finalEvaluation) = 0;
    // Receives the number of search evaluations at the end of a run, before the final one.
    virtual void StoreEvaluationCount(qint32 count) = 0;
    // Progress of a run: started once with the evaluation limit, stepped with the count, ended
    // once.  Nothing by default.
    virtual void StartProgress(qint32 maximum);
    virtual void StepProgress(qint32 count);
    virtual void EndProgress();
    // Minimize was called without parameters.  Nothing by default.
    virtual void ReportNoParameters();
};

// Settings of a run, copied from the minimiser's properties at its start.
struct CMinimizationSettings
{
    qint32 method = 1;
    // Relative change for the start simplex and the first steepest-gradient steps, multiplier of
    // multiplicative derivative steps, and the replacement of a parameter that is exactly 0.
    double deltaParam = 0.05;
    // Read with the steepest-gradient settings; no step uses it.
    double gradientScale = 0.2;
    // Limit of the parabola move of the steepest-gradient search, in steps.
    double maxChange = 0.5;
    // Tolerance of every method (MinResponseValueChange).
    double tolerance = 0.01;
    qint32 maxFunctionEvaluations = 100;
    bool multiplyForDerivatives = true;
    // Divides the steepest-gradient step after a bracketed minimum.
    double reduceDeltaParamFactor = 5.0;
};

class CMinimizationEngine
{
public:
    enum Method : qint32 {
        kSteepestGradient = 0,
        kSimplex = 1,
        kMarquardt = 2,
        kMarquardt2 = 3,
    };

    // Result codes of Minimize and of the methods.
    enum Result : qint32 {
        kFinished = 0,           // tolerance met, evaluation limit reached or aborted
        kNoParameters = 1,       // only when a method is entered directly
        kNoCallbackObject = 2,
        kNoResponseObject = 3,
        kBadFunctionData = 4,    // Marquardt: first < 0, first >= last, or an array missing
        kSingularMatrix = 5,     // the damped matrix could not be inverted
        kNoImprovement = 6,      // six damped tries in a row gave no improvement
        kZeroCurvature = 7,
    };

    static constexpr double kLowest = -std::numeric_limits<double>::max();
    static constexpr double kHighest = std::numeric_limits<double>::max();

    CMinimizationEngine() = default;
    CMinimizationEngine(const CMinimizationEngine&) = delete;
    CMinimizationEngine& operator=(const CMinimizationEngine&) = delete;

    void SetTarget(CMinimizationTarget* target) { m_target = target; }
    CMinimizationTarget* GetTarget() const { return m_target; }
    void SetSettings(const CMinimizationSettings& settings) { m_settings = settings; }
    const CMinimizationSettings& GetSettings() const { return m_settings; }

    // Observed values, the model values that the recomputation refreshes, and weights (null: all
    // 1), of which the indices first..last are used.  Stored as given.
    void SetFunctionData(qint32 first, qint32 last, const double* observed, double* model, const double* weights);
    qint32 GetFirstIndex() const { return m_first; }
    qint32 GetLastIndex() const { return m_last; }
    const double* GetObserved() const { return m_observed; }
    double* GetModel() const { return m_model; }
    const double* GetWeights() const { return m_weights; }

    void SetBounds(double lower, double upper);
    void ResetBounds() { SetBounds(kLowest, kHighest); }
    double GetLowerBound() const { return m_lower; }
    double GetUpperBound() const { return m_upper; }

    // Runs the method of the settings: nothing to fit (0, the target told), steepest gradient,
    // simplex (steepest gradient for a single parameter), Marquardt (Marquardt2 without observed
    // or model values) or Marquardt2; 0 for an unknown method.
    qint32 Minimize();
    qint32 RunSteepestGradient();
    qint32 RunSimplex();
    qint32 RunMarquardt();
    qint32 RunMarquardt2();

    // Clamps the value into the bounds (a NaN becomes the lower bound) and stores it.
    void SetParameterValue(qint32 index, double value);
    // One evaluation of the target; counted.
    double EvaluateResponse(bool finalEvaluation);

    // Sum over first..last of w_k (observed_k - model_k)^2 divided by the degrees of freedom
    // (points less the parameters of the run in progress or of the last run).  Infinity when the
    // degrees of freedom are below 1 or the arrays are missing, so that a minimiser never favours
    // an undetermined fit.
    double ReducedChiSquare() const;
    qint32 GetRunParameterCount() const { return m_runParameterCount; }

    // The abort of the run in progress; it stops at its next check.
    void Abort() { m_aborted = true; }
    bool GetAborted() const { return m_aborted; }
    bool IsRunning() const { return m_running; }
    qint32 GetEvaluationCount() const { return m_evaluations; }
    double GetBestValue() const { return m_best; }
    double GetCurrentValue() const { return m_current; }

    // The test function: a Gaussian of height p[0] at p[1] with SD p[2] on the quadratic
    // background p[3] + p[4] k + p[5] k^2, at the abscissa k.
    static double TestFunctionValue(const double* p, double k);

private:
    // Start of every method: the checks of codes 1 to 4 (4 only for least squares), then the
    // count, the abort flag and the Marquardt state reset, then the search.
    qint32 RunMethod(qint32 (CMinimizationEngine::*search)(), bool leastSquares);
    qint32 SteepestGradientSearch();
    qint32 SimplexSearch();
    qint32 DampedNewtonSearch();
    qint32 LeastSquaresSearch();
    // The Marquardt rounds: the curvature and the downhill gradient at the best parameters, then
    // the damped tries, until a step or the gradient falls below the tolerance.
    qint32 DampedSearch(bool leastSquares);
    // m_beta and m_alpha from central differences of the response; false when a diagonal second
    // derivative is exactly 0.
    bool ResponseCurvature();
    // m_beta from forward differences of the response and m_alpha updated (BFGS) along the last
    // accepted change; false when the update would not keep the curvature positive.
    bool UpdatedResponseCurvature();
    // m_beta and m_alpha from forward differences of the model values; false when a diagonal
    // of m_alpha is below 1e-6 in magnitude.  lastStep receives the last difference step.
    bool LeastSquaresCurvature(double& lastStep);
    // Half the weighted sum of squared residuals of model values indexed from the first index.
    double HalfSquaredMisfit(const double* model) const;
    // The gradient, each component scaled by its parameter's magnitude (at least 1), is at most
    // the tolerance times the misfit's size (at least 1).
    bool GradientIsSmall(double misfit) const;
    // Common end: count stored, best parameters written (unless the search left them written),
    // final evaluation, progress ended, work arrays released.
    qint32 Finish(qint32 code, bool writeBest);
    // The value within the bounds; a NaN becomes the lower bound, and the lower bound wins when
    // the bounds cross.
    double Clamp(double value) const;
    // Sets the abort flag when the user-abort flag is set; the abort flag.
    bool AbortRequested();
    void ProgressStep();
    // The best parameters (the current values), the work vectors and matrices, and the
    // derivative steps of the Marquardt methods.
    void AllocateMarquardtArrays(bool leastSquares);
    void ComputeDerivativeSteps();
    // The derivative step of parameter i in this round; with follow, a multiplicative step
    // follows the last accepted change.
    double DerivativeStep(qint32 i, bool follow) const;
    struct TryOutcome
    {
        bool accepted = false;   // a try lowered the best value
        bool converged = false;  // the step fell below the tolerance
    };
    // The damped tries of a Marquardt round on m_alpha and m_beta.  kFinished when a try lowered
    // the best value, when the step fell below the tolerance, when giveUpAfter tries failed in
    // this round, or when the limit or an abort ended the tries; otherwise the code that ends
    // the run.  Least-squares steps changing a parameter by more than 10000 are written to the
    // debugger output with the state behind them.
    qint32 DampedTries(int& failures, bool leastSquares, double lastStep, int giveUpAfter, TryOutcome& outcome);
    void DumpLargeChanges(double lastStep) const;
    void ReleaseWorkArrays();

    CMinimizationTarget* m_target = nullptr;
    CMinimizationSettings m_settings;

    qint32 m_first = 0;
    qint32 m_last = 0;
    const double* m_observed = nullptr;
    double* m_model = nullptr;
    const double* m_weights = nullptr;

    double m_lower = kLowest;
    double m_upper = kHighest;

    qint32 m_n = 0;
    qint32 m_runParameterCount = 0;
    qint32 m_evaluations = 0;
    bool m_aborted = false;
    bool m_running = false;
    double m_current = 0;
    double m_best = 0;
    double m_lastImprovement = 0;

    // Marquardt state.
    double m_lambda = 0.1;
    double m_lambdaFactor = 2.0;  // Nielsen's factor of a failed try
    double m_derivativeScale = 1.0;
    std::vector<double> m_steps;
    std::vector<double> m_oldParameters;
    std::vector<double> m_trial;
    std::vector<double> m_calcDeltaParameters;
    std::vector<double> m_beta;
    CMatrix<double> m_alpha;
    CMatrix<double> m_nAlpha;
    CMatrix<double> m_invAlpha;
    // sqrt(|alpha_jj|): the damped matrix is alpha_jk / (scale_j scale_k).
    std::vector<double> m_diagonalScales;
    CMatrix<double> m_derivatives;  // n rows, one column per index first..last
    std::vector<double> m_oldFunctionData;  // model values first..last at the best parameters
    // The central differences of a damped Newton round: steps, raised and lowered values.
    std::vector<double> m_roundSteps;
    std::vector<double> m_plus;
    std::vector<double> m_minus;
    // The gradient of the previous round, the last accepted change and the change of a try, and
    // the magnitudes below which a multiplicative derivative step never falls.
    std::vector<double> m_previousBeta;
    std::vector<double> m_lastChange;
    std::vector<double> m_change;
    std::vector<double> m_stepFloors;
    bool m_haveLastChange = false;
    double m_misfit = 0;  // half the weighted squared misfit at the best parameters
    CMatrixOperations m_matrixOperations;
};

// Non-linear minimisation on the test function (a Gaussian of height 208.2 at 56.05 with SD 3.555
// on a quadratic background, 128 points, no noise), started from the same perturbed parameters
// (-10 %, +3 %, -15 %, +8 %, -8 %, +15 %).  Each call is one whole fit; the counters give the
// model evaluations the fit needed ("evals", every recomputation of the 128 model values, finite
// differences included), the final reduced chi-square ("chi2") and the largest relative error of a
// fitted parameter ("maxRelErr"), and the same for the reference ("ref_evals", "ref_chi2",
// "ref_maxRelErr").  Every method stops at the same tolerance, kTolerance, each by its own test:
// ours when a step changes no parameter relatively by more or the scaled gradient is below it
// (Marquardt, as GSL's xtol and gtol) or the simplex's values differ relatively by less
// (Simplex), at 5000 evaluations at most.
//
// Aims: the least-squares Marquardt fit reaches GSL's error within a factor of ten
// ("aim_maxRelErr") in no more evaluations than GSL ("aim_evals"); the response-only variant,
// which sees only the scalar misfit, takes at most 1.2 times GSL's time ("aim" of "ratio").
//
// References (when GSL is available), in interleaved rounds beside ours (BenchRounds.h):
// - Marquardt vs gsl_multifit_nlinear, trust region with the Levenberg-Marquardt step, Jacobian
//   by GSL's forward differences, stopped by xtol = gtol = kTolerance, ftol 0;
// - Simplex vs gsl_multimin nmsimplex2 on the reduced chi-square, initial steps 5 % of each
//   parameter as in our start simplex, stopped when the simplex size falls below kTolerance.
// Steepest gradient has no reference and is timed alone.
#include "../tests/mathematics/MinimizationTestSupport.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#ifdef ZORVANE_HAVE_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_multimin.h>
#include <gsl/gsl_vector.h>
#endif

namespace {

using minimizationtest::MaxRelativeError;

constexpr int kPoints = 128;
constexpr double kTolerance = 1e-8;

std::vector<double> StartParameters()
{
    std::vector<double> p(6);
    for (int i = 0; i < 6; ++i)
        p[i] = CTestFunctionFit::kTrue[i] * minimizationtest::kStarts[1][i];
    return p;
}

// What one fit ended with.
struct FitResult
{
    double evaluations = 0;
    double chi2 = 0;
    double maxRelErr = 0;
};

void SetCounters(benchmark::State& state, const FitResult& ours, const FitResult* reference)
{
    state.counters["evals"] = ours.evaluations;
    state.counters["chi2"] = ours.chi2;
    state.counters["maxRelErr"] = ours.maxRelErr;
    if (reference) {
        state.counters["ref_evals"] = reference->evaluations;
        state.counters["ref_chi2"] = reference->chi2;
        state.counters["ref_maxRelErr"] = reference->maxRelErr;
    }
}

// Our fit by one method.
class OurFit
{
public:
    explicit OurFit(qint32 method) : m_fit(kPoints)
    {
        CMinimizationSettings settings;
        settings.method = method;
        settings.maxFunctionEvaluations = 5000;
        settings.tolerance = kTolerance;
        m_fit.engine.SetSettings(settings);
    }

    void operator()()
    {
        m_fit.target.parameters = StartParameters();
        m_fit.target.finalFlags.clear();
        m_fit.target.stored.clear();
        m_fit.engine.Minimize();
        m_chi2 = m_fit.engine.ReducedChiSquare();
        benchmark::DoNotOptimize(m_chi2);
    }

    // The final evaluation at the best parameters is not part of the search.
    FitResult Result() const
    {
        return {double(m_fit.target.storedCount), m_chi2, MaxRelativeError(m_fit.target.parameters.data())};
    }

private:
    CTestFunctionFit m_fit;
    double m_chi2 = 0;
};

void BM_MinimizeSteepestGradient(benchmark::State& state)
{
    OurFit fit(CMinimizationEngine::kSteepestGradient);
    for (auto _ : state)
        fit();
    SetCounters(state, fit.Result(), nullptr);
}
BENCHMARK(BM_MinimizeSteepestGradient)->Unit(benchmark::kMicrosecond);

#ifdef ZORVANE_HAVE_GSL

struct GslData
{
    std::vector<double> observed;
    long evaluations = 0;
};

GslData MakeGslData()
{
    GslData d;
    d.observed.resize(kPoints);
    for (int k = 0; k < kPoints; ++k)
        d.observed[k] = CMinimizationEngine::TestFunctionValue(CTestFunctionFit::kTrue, k);
    return d;
}

double ModelAt(const gsl_vector* x, int k)
{
    const double p[6] = {gsl_vector_get(x, 0), gsl_vector_get(x, 1), gsl_vector_get(x, 2),
                         gsl_vector_get(x, 3), gsl_vector_get(x, 4), gsl_vector_get(x, 5)};
    return CMinimizationEngine::TestFunctionValue(p, k);
}

int Residuals(const gsl_vector* x, void* data, gsl_vector* f)
{
    auto* d = static_cast<GslData*>(data);
    ++d->evaluations;
    for (int k = 0; k < kPoints; ++k)
        gsl_vector_set(f, k, ModelAt(x, k) - d->observed[k]);
    return GSL_SUCCESS;
}

double ReducedChiSquare(const gsl_vector* x, void* data)
{
    auto* d = static_cast<GslData*>(data);
    ++d->evaluations;
    double sum = 0;
    for (int k = 0; k < kPoints; ++k) {
        const double r = ModelAt(x, k) - d->observed[k];
        sum += r * r;
    }
    return sum / (kPoints - 6);
}

double ChiSquareOf(const gsl_vector* x)
{
    GslData d = MakeGslData();
    return ReducedChiSquare(x, &d);
}

// One fit by gsl_multifit_nlinear with the Levenberg-Marquardt step.
class GslLevenbergMarquardt
{
public:
    GslLevenbergMarquardt() : m_data(MakeGslData())
    {
        gsl_set_error_handler_off();
        gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
        params.trs = gsl_multifit_nlinear_trs_lm;
        m_work = gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, kPoints, 6);
        m_fdf.f = Residuals;
        m_fdf.df = nullptr;
        m_fdf.fvv = nullptr;
        m_fdf.n = kPoints;
        m_fdf.p = 6;
        m_fdf.params = &m_data;
        m_x = gsl_vector_alloc(6);
    }
    ~GslLevenbergMarquardt()
    {
        gsl_vector_free(m_x);
        gsl_multifit_nlinear_free(m_work);
    }
    GslLevenbergMarquardt(const GslLevenbergMarquardt&) = delete;
    GslLevenbergMarquardt& operator=(const GslLevenbergMarquardt&) = delete;

    void operator()()
    {
        const std::vector<double> start = StartParameters();
        for (int i = 0; i < 6; ++i)
            gsl_vector_set(m_x, i, start[i]);
        m_data.evaluations = 0;
        gsl_multifit_nlinear_init(m_x, &m_fdf, m_work);
        int info = 0;
        gsl_multifit_nlinear_driver(5000, kTolerance, kTolerance, 0.0, nullptr, nullptr, &info, m_work);
        m_evaluations = m_data.evaluations;
        benchmark::DoNotOptimize(gsl_multifit_nlinear_position(m_work));
    }

    FitResult Result() const
    {
        const gsl_vector* result = gsl_multifit_nlinear_position(m_work);
        return {double(m_evaluations), ChiSquareOf(result), MaxRelativeError(result->data)};
    }

private:
    GslData m_data;
    gsl_multifit_nlinear_workspace* m_work = nullptr;
    gsl_multifit_nlinear_fdf m_fdf{};
    gsl_vector* m_x = nullptr;
    long m_evaluations = 0;
};

// One fit by gsl_multimin's nmsimplex2 on the reduced chi-square.
class GslSimplex
{
public:
    GslSimplex() : m_data(MakeGslData())
    {
        gsl_set_error_handler_off();
        m_function = {ReducedChiSquare, 6, &m_data};
        m_minimizer = gsl_multimin_fminimizer_alloc(gsl_multimin_fminimizer_nmsimplex2, 6);
        m_x = gsl_vector_alloc(6);
        m_steps = gsl_vector_alloc(6);
    }
    ~GslSimplex()
    {
        gsl_vector_free(m_steps);
        gsl_vector_free(m_x);
        gsl_multimin_fminimizer_free(m_minimizer);
    }
    GslSimplex(const GslSimplex&) = delete;
    GslSimplex& operator=(const GslSimplex&) = delete;

    void operator()()
    {
        const std::vector<double> start = StartParameters();
        for (int i = 0; i < 6; ++i) {
            gsl_vector_set(m_x, i, start[i]);
            gsl_vector_set(m_steps, i, 0.05 * start[i]);
        }
        m_data.evaluations = 0;
        gsl_multimin_fminimizer_set(m_minimizer, &m_function, m_x, m_steps);
        for (int iteration = 0; iteration < 5000; ++iteration) {
            if (gsl_multimin_fminimizer_iterate(m_minimizer) != GSL_SUCCESS)
                break;
            if (gsl_multimin_test_size(gsl_multimin_fminimizer_size(m_minimizer), kTolerance) == GSL_SUCCESS)
                break;
        }
        m_evaluations = m_data.evaluations;
        benchmark::DoNotOptimize(gsl_multimin_fminimizer_minimum(m_minimizer));
    }

    FitResult Result() const
    {
        return {double(m_evaluations), gsl_multimin_fminimizer_minimum(m_minimizer),
                MaxRelativeError(gsl_multimin_fminimizer_x(m_minimizer)->data)};
    }

private:
    GslData m_data;
    gsl_multimin_function m_function{};
    gsl_multimin_fminimizer* m_minimizer = nullptr;
    gsl_vector* m_x = nullptr;
    gsl_vector* m_steps = nullptr;
    long m_evaluations = 0;
};

// Our method of the argument in rounds beside the reference fit.
template <class Reference>
FitResult AgainstGsl(benchmark::State& state, double aim = 0)
{
    OurFit ours(static_cast<qint32>(state.range(0)));
    Reference reference;
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    const FitResult theirs = reference.Result();
    SetCounters(state, ours.Result(), &theirs);
    rounds.Report(state, zvbench::TimeUnit::Microsecond, aim);
    return theirs;
}

void BM_MinimizeAgainstGslLM(benchmark::State& state)
{
    if (state.range(0) == CMinimizationEngine::kMarquardt) {
        const FitResult theirs = AgainstGsl<GslLevenbergMarquardt>(state);
        state.counters["aim_evals"] = theirs.evaluations;
        state.counters["aim_maxRelErr"] = 10 * theirs.maxRelErr;
    } else {
        AgainstGsl<GslLevenbergMarquardt>(state, 1.2);
    }
}
BENCHMARK(BM_MinimizeAgainstGslLM)
    ->ArgName("method")
    ->Arg(CMinimizationEngine::kMarquardt)
    ->Arg(CMinimizationEngine::kMarquardt2)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(zvbench::Rounds<>);

void BM_MinimizeAgainstGslSimplex(benchmark::State& state)
{
    AgainstGsl<GslSimplex>(state);
}
BENCHMARK(BM_MinimizeAgainstGslSimplex)
    ->ArgName("method")
    ->Arg(CMinimizationEngine::kSimplex)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(zvbench::Rounds<>);

#else

// Without GSL our methods are timed alone.
void BM_Minimize(benchmark::State& state)
{
    OurFit fit(static_cast<qint32>(state.range(0)));
    for (auto _ : state)
        fit();
    SetCounters(state, fit.Result(), nullptr);
}
BENCHMARK(BM_Minimize)
    ->ArgName("method")
    ->Arg(CMinimizationEngine::kSimplex)
    ->Arg(CMinimizationEngine::kMarquardt)
    ->Arg(CMinimizationEngine::kMarquardt2)
    ->Unit(benchmark::kMicrosecond);

#endif

}  // namespace

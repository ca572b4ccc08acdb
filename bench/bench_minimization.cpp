// Non-linear minimisation on the test function (a Gaussian of height 208.2 at 56.05 with SD 3.555
// on a quadratic background, 128 points, no noise), started from the same perturbed parameters
// (-10 %, +3 %, -15 %, +8 %, -8 %, +15 %).  Each iteration is one whole fit; the counters give
// the model evaluations the fit needed ("evals", every recomputation of the 128 model values,
// finite differences included), the final reduced chi-square ("chi2") and the largest relative
// error of a fitted parameter ("maxRelErr").  Our methods run with 5000 evaluations at most and
// the tolerance 1e-5, the other settings at their defaults.
//
// References (when GSL is available), printed beside ours:
// - Marquardt vs gsl_multifit_nlinear, trust region with the Levenberg-Marquardt step, Jacobian
//   by GSL's forward differences, stopped by xtol 1e-8, gtol 1e-8, ftol 0;
// - Simplex vs gsl_multimin nmsimplex2 on the reduced chi-square, initial steps 5 % of each
//   parameter as in our start simplex, stopped when the simplex size falls below 1e-6.
#include "../tests/mathematics/MinimizationTestSupport.h"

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

std::vector<double> StartParameters()
{
    std::vector<double> p(6);
    for (int i = 0; i < 6; ++i)
        p[i] = CTestFunctionFit::kTrue[i] * minimizationtest::kStarts[1][i];
    return p;
}

void SetCounters(benchmark::State& state, double evaluations, double chi2, double maxRelErr)
{
    state.counters["evals"] = evaluations;
    state.counters["chi2"] = chi2;
    state.counters["maxRelErr"] = maxRelErr;
}

void BM_Minimize(benchmark::State& state)
{
    const auto method = static_cast<qint32>(state.range(0));
    CTestFunctionFit fit(kPoints);
    CMinimizationSettings settings;
    settings.method = method;
    settings.maxFunctionEvaluations = 5000;
    settings.tolerance = 1e-5;
    fit.engine.SetSettings(settings);
    double chi2 = 0;
    for (auto _ : state) {
        fit.target.parameters = StartParameters();
        fit.target.finalFlags.clear();
        fit.target.stored.clear();
        fit.engine.Minimize();
        chi2 = fit.engine.ReducedChiSquare();
        benchmark::DoNotOptimize(chi2);
    }
    // The final evaluation at the best parameters is not part of the search.
    SetCounters(state, fit.target.storedCount, chi2, MaxRelativeError(fit.target.parameters.data()));
}

BENCHMARK(BM_Minimize)
    ->ArgName("method")
    ->Arg(CMinimizationEngine::kSteepestGradient)
    ->Arg(CMinimizationEngine::kSimplex)
    ->Arg(CMinimizationEngine::kMarquardt)
    ->Arg(CMinimizationEngine::kMarquardt2)
    ->Unit(benchmark::kMicrosecond);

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

void BM_GslMultifitNlinearLM(benchmark::State& state)
{
    gsl_set_error_handler_off();
    GslData data = MakeGslData();
    gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
    params.trs = gsl_multifit_nlinear_trs_lm;
    gsl_multifit_nlinear_workspace* w =
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, kPoints, 6);
    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = Residuals;
    fdf.df = nullptr;
    fdf.fvv = nullptr;
    fdf.n = kPoints;
    fdf.p = 6;
    fdf.params = &data;
    gsl_vector* x = gsl_vector_alloc(6);
    long evaluations = 0;
    double chi2 = 0;
    double maxRelErr = 0;
    for (auto _ : state) {
        const std::vector<double> start = StartParameters();
        for (int i = 0; i < 6; ++i)
            gsl_vector_set(x, i, start[i]);
        data.evaluations = 0;
        gsl_multifit_nlinear_init(x, &fdf, w);
        int info = 0;
        gsl_multifit_nlinear_driver(5000, 1e-8, 1e-8, 0.0, nullptr, nullptr, &info, w);
        evaluations = data.evaluations;
        const gsl_vector* result = gsl_multifit_nlinear_position(w);
        chi2 = ChiSquareOf(result);
        benchmark::DoNotOptimize(chi2);
        maxRelErr = MaxRelativeError(result->data);
    }
    SetCounters(state, static_cast<double>(evaluations), chi2, maxRelErr);
    gsl_vector_free(x);
    gsl_multifit_nlinear_free(w);
}
BENCHMARK(BM_GslMultifitNlinearLM)->Unit(benchmark::kMicrosecond);

void BM_GslMultiminNmSimplex2(benchmark::State& state)
{
    gsl_set_error_handler_off();
    GslData data = MakeGslData();
    gsl_multimin_function function{ReducedChiSquare, 6, &data};
    gsl_multimin_fminimizer* s = gsl_multimin_fminimizer_alloc(gsl_multimin_fminimizer_nmsimplex2, 6);
    gsl_vector* x = gsl_vector_alloc(6);
    gsl_vector* steps = gsl_vector_alloc(6);
    long evaluations = 0;
    double chi2 = 0;
    double maxRelErr = 0;
    for (auto _ : state) {
        const std::vector<double> start = StartParameters();
        for (int i = 0; i < 6; ++i) {
            gsl_vector_set(x, i, start[i]);
            gsl_vector_set(steps, i, 0.05 * start[i]);
        }
        data.evaluations = 0;
        gsl_multimin_fminimizer_set(s, &function, x, steps);
        for (int iteration = 0; iteration < 5000; ++iteration) {
            if (gsl_multimin_fminimizer_iterate(s) != GSL_SUCCESS)
                break;
            if (gsl_multimin_test_size(gsl_multimin_fminimizer_size(s), 1e-6) == GSL_SUCCESS)
                break;
        }
        evaluations = data.evaluations;
        chi2 = gsl_multimin_fminimizer_minimum(s);
        benchmark::DoNotOptimize(chi2);
        maxRelErr = MaxRelativeError(gsl_multimin_fminimizer_x(s)->data);
    }
    SetCounters(state, static_cast<double>(evaluations), chi2, maxRelErr);
    gsl_vector_free(steps);
    gsl_vector_free(x);
    gsl_multimin_fminimizer_free(s);
}
BENCHMARK(BM_GslMultiminNmSimplex2)->Unit(benchmark::kMicrosecond);

#endif

}  // namespace

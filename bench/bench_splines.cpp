// Smoothing spline, automatic knot spacing and peak detection, in microseconds per histogram, on
// DNA-like histograms of 256 and 1024 channels.  They run per measurement and per cell type while
// profiles are estimated.
//
// Reference (when GSL is available): the same weighted least-squares quadratic B-spline fit with
// GSL, on the same knots and transformed counts: the B-splines from gsl_bspline, the banded normal
// equations solved by GSL's banded Cholesky, and, as GSL documents it, the dense fit of the
// B-spline design matrix with gsl_multifit_wlinear.  Our fit and each GSL fit run in interleaved
// rounds (BenchRounds.h): both times per fit, the median ratio ours / GSL and its spread; "maxDiff"
// is the largest difference between GSL's spline and ours.
#include "mathematics/CSplinesAndPolys.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#ifdef ZORVANE_HAVE_GSL
#include <gsl/gsl_bspline.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit.h>
#include <gsl/gsl_vector.h>
#endif

namespace {

// G0/G1 and G2/M peaks with Poisson noise, scaled to the channel count.
std::vector<double> DnaHistogram(int n)
{
    const double f = n / 256.0;
    const double means[2] = {64 * f, 128 * f};
    const double sds[2] = {2.56 * f, 5.12 * f};
    const double events[2] = {10000 * f, 1500 * f};
    std::mt19937 rng(20240611u + static_cast<unsigned>(n));
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i) {
        double m = 0;
        for (int k = 0; k < 2; ++k) {
            const double u = (i - means[k]) / sds[k];
            m += events[k] * 0.3989422804014327 / sds[k] * std::exp(-0.5 * u * u);
        }
        y[i] = m > 0 ? std::poisson_distribution<int>(m)(rng) : 0;
    }
    return y;
}

int SpacingFor(int n)
{
    return n <= 256 ? 5 : 10;
}

#ifndef ZORVANE_HAVE_GSL
// Without GSL our fit is timed alone.
void BM_FitSpline(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> y = DnaHistogram(n);
    CSplinesAndPolys s;
    for (auto _ : state) {
        s.SetY(y.data(), n);
        benchmark::DoNotOptimize(s.FitSpline(SpacingFor(n)));
        benchmark::DoNotOptimize(s.Fitted()[n / 2]);
    }
    state.counters["knots"] = static_cast<double>(s.Knots().size());
}
#endif

void BM_ChooseKnotSpacing(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> y = DnaHistogram(n);
    CSplinesAndPolys s;
    int chosen = 0;
    for (auto _ : state) {
        s.SetY(y.data(), n);
        chosen = s.ChooseKnotSpacing(SpacingFor(n));
        benchmark::DoNotOptimize(chosen);
    }
    state.counters["spacing"] = chosen;
}

void BM_FindPeaks(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool automatic = state.range(1) != 0;
    const std::vector<double> y = DnaHistogram(n);
    CSplinesAndPolys s;
    s.m_bAutomaticSpacing = automatic;
    s.m_dMinDeflection = 5.0 * 256 / n;
    for (auto _ : state) {
        s.SetY(y.data(), n);
        benchmark::DoNotOptimize(s.FindPeaks(SpacingFor(n)));
    }
    state.counters["peaks"] = static_cast<double>(s.Peaks().size());
    state.SetLabel(automatic ? "automatic spacing" : "fixed spacing");
}

#ifdef ZORVANE_HAVE_GSL

// The problem our fit solves, taken from a fit of ours: knots, transformed counts and weights.
struct SplineProblem
{
    int n = 0;
    std::vector<int> knots;
    std::vector<double> z;
    std::vector<double> w;
    std::vector<double> ours;  // our spline at every channel within the knots
};

SplineProblem MakeProblem(int n)
{
    const std::vector<double> y = DnaHistogram(n);
    CSplinesAndPolys s;
    s.SetY(y.data(), n);
    s.FitSpline(SpacingFor(n));
    SplineProblem p;
    p.n = n;
    p.knots = s.Knots();
    p.z.assign(s.Z(), s.Z() + n);
    p.w.assign(s.FitWeights(), s.FitWeights() + n);
    p.ours.assign(s.Smoothed(), s.Smoothed() + n);
    return p;
}

// Quadratic B-spline workspace on the problem's knots as breakpoints.
struct GslSpline
{
    explicit GslSpline(const SplineProblem& p)
    {
        const std::size_t nbreak = p.knots.size();
        bspline = gsl_bspline_alloc(3, nbreak);
        gsl_vector* breaks = gsl_vector_alloc(nbreak);
        for (std::size_t i = 0; i < nbreak; ++i)
            gsl_vector_set(breaks, i, p.knots[i]);
        gsl_bspline_knots(breaks, bspline);
        gsl_vector_free(breaks);
        ncoeffs = gsl_bspline_ncoeffs(bspline);
        values = gsl_vector_alloc(3);
        all = gsl_vector_alloc(ncoeffs);
        coefficients = gsl_vector_alloc(ncoeffs);
    }
    ~GslSpline()
    {
        gsl_vector_free(coefficients);
        gsl_vector_free(all);
        gsl_vector_free(values);
        gsl_bspline_free(bspline);
    }
    GslSpline(const GslSpline&) = delete;
    GslSpline& operator=(const GslSpline&) = delete;

    // The fitted spline at every channel within the knots, written into out.
    void Evaluate(const SplineProblem& p, std::vector<double>& out)
    {
        out.assign(static_cast<std::size_t>(p.n), 0.0);
        for (int x = p.knots.front(); x <= p.knots.back() && x < p.n; ++x) {
            std::size_t first = 0;
            std::size_t last = 0;
            gsl_bspline_eval_nonzero(x, values, &first, &last, bspline);
            double s = 0;
            for (std::size_t k = first; k <= last; ++k)
                s += gsl_vector_get(values, k - first) * gsl_vector_get(coefficients, k);
            out[static_cast<std::size_t>(x)] = s;
        }
    }

    gsl_bspline_workspace* bspline = nullptr;
    std::size_t ncoeffs = 0;
    gsl_vector* values = nullptr;
    gsl_vector* all = nullptr;
    gsl_vector* coefficients = nullptr;
};

double MaxDifference(const SplineProblem& p, const std::vector<double>& theirs)
{
    double worst = 0;
    for (int x = p.knots.front(); x <= p.knots.back() && x < p.n; ++x)
        worst = std::max(worst, std::fabs(theirs[static_cast<std::size_t>(x)] - p.ours[static_cast<std::size_t>(x)]));
    return worst;
}

// Banded normal equations (bandwidth 3: B-splines of order 3) solved by GSL's banded Cholesky.
class GslBandedFit
{
public:
    explicit GslBandedFit(const SplineProblem& p) : m_p(p), m_spline(p)
    {
        gsl_set_error_handler_off();
        m_band = gsl_matrix_alloc(m_spline.ncoeffs, 3);
        m_rhs = gsl_vector_alloc(m_spline.ncoeffs);
    }
    ~GslBandedFit()
    {
        gsl_vector_free(m_rhs);
        gsl_matrix_free(m_band);
    }
    GslBandedFit(const GslBandedFit&) = delete;
    GslBandedFit& operator=(const GslBandedFit&) = delete;

    void operator()()
    {
        gsl_matrix_set_zero(m_band);
        gsl_vector_set_zero(m_rhs);
        for (int x = m_p.knots.front(); x < m_p.knots.back(); ++x) {
            std::size_t first = 0;
            std::size_t last = 0;
            gsl_bspline_eval_nonzero(x, m_spline.values, &first, &last, m_spline.bspline);
            const double w = m_p.w[static_cast<std::size_t>(x)];
            const double z = m_p.z[static_cast<std::size_t>(x)];
            for (std::size_t r = first; r <= last; ++r) {
                const double br = gsl_vector_get(m_spline.values, r - first);
                *gsl_vector_ptr(m_rhs, r) += w * z * br;
                for (std::size_t c = r; c <= last; ++c)
                    *gsl_matrix_ptr(m_band, r, c - r) += w * br * gsl_vector_get(m_spline.values, c - first);
            }
        }
        gsl_linalg_cholesky_band_decomp(m_band);
        gsl_linalg_cholesky_band_solve(m_band, m_rhs, m_spline.coefficients);
        m_spline.Evaluate(m_p, m_fitted);
        benchmark::DoNotOptimize(m_fitted.data());
    }

    const std::vector<double>& Fitted() const { return m_fitted; }

private:
    const SplineProblem& m_p;
    GslSpline m_spline;
    gsl_matrix* m_band = nullptr;
    gsl_vector* m_rhs = nullptr;
    std::vector<double> m_fitted;
};

// The dense fit of GSL's B-spline example: the full design matrix and gsl_multifit_wlinear.
class GslMultifit
{
public:
    explicit GslMultifit(const SplineProblem& p)
        : m_p(p), m_spline(p), m_rows(static_cast<std::size_t>(p.knots.back() - p.knots.front()))
    {
        gsl_set_error_handler_off();
        m_design = gsl_matrix_alloc(m_rows, m_spline.ncoeffs);
        m_z = gsl_vector_alloc(m_rows);
        m_w = gsl_vector_alloc(m_rows);
        m_covariance = gsl_matrix_alloc(m_spline.ncoeffs, m_spline.ncoeffs);
        m_work = gsl_multifit_linear_alloc(m_rows, m_spline.ncoeffs);
    }
    ~GslMultifit()
    {
        gsl_multifit_linear_free(m_work);
        gsl_matrix_free(m_covariance);
        gsl_vector_free(m_w);
        gsl_vector_free(m_z);
        gsl_matrix_free(m_design);
    }
    GslMultifit(const GslMultifit&) = delete;
    GslMultifit& operator=(const GslMultifit&) = delete;

    void operator()()
    {
        for (std::size_t r = 0; r < m_rows; ++r) {
            const int x = m_p.knots.front() + static_cast<int>(r);
            gsl_bspline_eval(x, m_spline.all, m_spline.bspline);
            gsl_matrix_set_row(m_design, r, m_spline.all);
            gsl_vector_set(m_z, r, m_p.z[static_cast<std::size_t>(x)]);
            gsl_vector_set(m_w, r, m_p.w[static_cast<std::size_t>(x)]);
        }
        double chisq = 0;
        gsl_multifit_wlinear(m_design, m_w, m_z, m_spline.coefficients, m_covariance, &chisq, m_work);
        m_spline.Evaluate(m_p, m_fitted);
        benchmark::DoNotOptimize(m_fitted.data());
    }

    const std::vector<double>& Fitted() const { return m_fitted; }

private:
    const SplineProblem& m_p;
    GslSpline m_spline;
    std::size_t m_rows;
    gsl_matrix* m_design = nullptr;
    gsl_vector* m_z = nullptr;
    gsl_vector* m_w = nullptr;
    gsl_matrix* m_covariance = nullptr;
    gsl_multifit_linear_workspace* m_work = nullptr;
    std::vector<double> m_fitted;
};

// Our fit of the histogram in rounds beside the GSL fit of the same problem.
template <class Reference>
void FitAgainstGsl(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> y = DnaHistogram(n);
    CSplinesAndPolys s;
    auto ours = [&] {
        s.SetY(y.data(), n);
        benchmark::DoNotOptimize(s.FitSpline(SpacingFor(n)));
        benchmark::DoNotOptimize(s.Fitted()[n / 2]);
    };
    const SplineProblem p = MakeProblem(n);
    Reference reference(p);
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Microsecond);
    state.counters["knots"] = static_cast<double>(s.Knots().size());
    state.counters["maxDiff"] = MaxDifference(p, reference.Fitted());
}

void BM_FitSplineAgainstGslBanded(benchmark::State& state)
{
    FitAgainstGsl<GslBandedFit>(state);
}

void BM_FitSplineAgainstGslMultifit(benchmark::State& state)
{
    FitAgainstGsl<GslMultifit>(state);
}

#endif

}  // namespace

#ifdef ZORVANE_HAVE_GSL
BENCHMARK(BM_FitSplineAgainstGslBanded)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_FitSplineAgainstGslMultifit)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond)->Apply(zvbench::Rounds<>);
#else
BENCHMARK(BM_FitSpline)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_ChooseKnotSpacing)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPeaks)->Args({256, 0})->Args({256, 1})->Args({1024, 0})->Args({1024, 1})->Unit(benchmark::kMicrosecond);

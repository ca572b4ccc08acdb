#include "mathematics/CStatistics.h"

#include "mathematics/MathConstants.h"
#include "mathematics/Truncation.h"

#include <boost/math/constants/constants.hpp>
#include <boost/math/special_functions/lambert_w.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <mutex>
#include <vector>

namespace {

constexpr int kErfTableSize = 6000;

std::atomic<double*> g_erfTable{nullptr};
std::mutex g_erfTableMutex;

const double* ErfTable()
{
    double* table = g_erfTable.load(std::memory_order_acquire);
    if (table)
        return table;
    std::lock_guard<std::mutex> lock(g_erfTableMutex);
    table = g_erfTable.load(std::memory_order_relaxed);
    if (!table) {
        table = new double[kErfTableSize];
        for (int i = 0; i < kErfTableSize; ++i)
            table[i] = CStatistics::ErfApprox(i / 1000.0);
        g_erfTable.store(table, std::memory_order_release);
    }
    return table;
}

double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// Lambert W outside its domain gives NaN (and +infinity for +infinity) instead of an exception.
using LambertPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

// e^L stays a finite double below this.
constexpr double kLargestLogArgument = 709.0;

// Within this distance p = sqrt(2 (e x + 1)) of the branch point x = -1/e both branches come
// from their series in p.  There the library's double evaluation loses accuracy, because e x + 1
// is a difference of nearly equal numbers; here it is formed exactly enough, with e in two parts.
constexpr double kBranchSeriesReach = 0.05;

// W at x near -1/e: W0 for the branch +1, W-1 for -1.  False when p is beyond the series' reach.
bool BranchPointSeries(double x, double branch, double& w)
{
    constexpr double kEHigh = 2.718281828459045;        // e rounded to double
    constexpr double kELow = 1.4456468917292502e-16;    // e - kEHigh
    const double p2 = 2.0 * (std::fma(kEHigh, x, 1.0) + kELow * x);
    if (p2 >= kBranchSeriesReach * kBranchSeriesReach)
        return false;
    if (!(p2 > 0)) {
        // x is the double nearest -1/e: within rounding of the branch point itself.
        w = -1.0;
        return true;
    }
    // Coefficients of W = sum of c_j p^j about the branch point; the first omitted term is
    // below 1e-19 at the reach.
    static constexpr double kCoefficients[] = {
        -1.0, 1.0, -1.0 / 3, 11.0 / 72, -43.0 / 540, 769.0 / 17280, -221.0 / 8505, 680863.0 / 43545600,
        -1963.0 / 204120, 226287557.0 / 37623398400.0, -5776369.0 / 1515591000.0,
        169709463197.0 / 69528040243200.0, -1118511313.0 / 709296588000.0};
    const double q = branch * std::sqrt(p2);
    double sum = 0.0;
    for (int j = int(std::size(kCoefficients)) - 1; j >= 0; --j)
        sum = sum * q + kCoefficients[j];
    w = sum;
    return true;
}

// The root w of w + ln|w| = L near start, by Newton steps: the form W takes when its argument
// e^L (or -e^L for the lower branch) is beyond the range of a double.  The start must lie on the
// right branch (w > 0 or w < -1); a start within about 1e-3 relative converges in three steps.
double SolveLogarithmicForm(double L, double start)
{
    double w = start;
    for (int step = 0; step < 20; ++step) {
        const double delta = w * (w + std::log(std::fabs(w)) - L) / (w + 1.0);
        w -= delta;
        if (std::fabs(delta) <= 2 * std::numeric_limits<double>::epsilon() * std::fabs(w))
            break;
    }
    return w;
}

}  // namespace

CStatistics::CStatistics()
{
    m_cubic.ends.x1 = 100;
    m_cubic.ends.y0 = 20;
    m_cubic.ends.y1 = 80;
}

CStatistics::~CStatistics() { delete[] m_kernel; }

// ---- Error function and probabilities -------------------------------------------------------------

double CStatistics::ErfApprox(double x)
{
    if (x == 0)
        return 0;
    const double z = std::fabs(x);
    const double t = 1.0 / (1.0 + 0.3275911 * z);
    const double poly =
        t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
    const double result = 1.0 - poly * std::exp(-z * z);
    return x < 0 ? -result : result;
}

double CStatistics::Erf(double x)
{
    if (x == 0)
        return 0;
    const double z = std::fabs(x);
    const double scaled = z * 1000.0;
    const double value = scaled < kErfTableSize ? ErfTable()[static_cast<int>(scaled)] : ErfApprox(z);
    return x < 0 ? -value : value;
}

void CStatistics::PrepareErfTable()
{
    ErfTable();
}

void CStatistics::FreeErfTable()
{
    std::lock_guard<std::mutex> lock(g_erfTableMutex);
    delete[] g_erfTable.exchange(nullptr, std::memory_order_acq_rel);
}

double CStatistics::NormalUpperTail(double x, double mean, double sd)
{
    return 1.0 - (Erf((x - mean) / (sd * zv::kSqrt2)) + 1.0) / 2.0;
}

double CStatistics::NormalIntervalProbability(double a, double b, double mean, double sd)
{
    if (sd <= 0)
        return 0;
    const double scale = sd * zv::kSqrt2;
    return (Sign(b - mean) * Erf(std::fabs(b - mean) / scale) + Sign(mean - a) * Erf(std::fabs(mean - a) / scale))
           / 2.0;
}

double CStatistics::StudentTCdf(double t, int df)
{
    if (df <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (t == std::numeric_limits<double>::infinity())
        return 1.0;
    if (t == -std::numeric_limits<double>::infinity())
        return 0.0;
    if (df < 200) {
        const double c = std::fabs(t) / std::sqrt(static_cast<double>(df));
        const double b = 1.0 + t * t / df;
        double A;
        if (df == 1) {
            A = 2.0 / zv::kPi * std::atan(c);
        } else if (df & 1) {
            double f = 1, g = 1;
            for (int i = 2; i <= df - 3; i += 2) {
                f = f * i / ((i + 1) * b);
                g += f;
            }
            A = 2.0 / zv::kPi * (std::atan(c) + c / b * g);
        } else {
            double f = 1, g = 1;
            for (int i = 2; i <= df - 2; i += 2) {
                f = f * (i - 1) / (i * b);
                g += f;
            }
            A = c / std::sqrt(b) * g;
        }
        A = std::clamp(A, 0.0, 1.0);
        const double q = (1.0 - A) / 2.0;
        return t < 0 ? q : 1.0 - q;
    }
    double z = t;
    if (df < 1000000) {
        const double n = df;
        z = Sign(t) * std::sqrt(std::log(1.0 + t * t / n) * (n - 1) * (n - 1) / (n - 1.5));
    }
    return 0.5 + 0.5 * ErfApprox(z / zv::kSqrt2);
}

double CStatistics::CorrelationPValue(double r, int n)
{
    if (n < 3)
        return 1.0;
    const double s = std::sqrt((1.0 - r * r) / (n - 2));
    if (!(s > 0))
        return 0.0;
    return 2.0 * (1.0 - StudentTCdf(std::fabs(r / s), n - 2));
}

double CStatistics::CountDifferenceProbability(double a, double b, bool oneSided)
{
    const double d = std::sqrt(a + b);
    const double e = (oneSided && a < b) ? 0.0 : std::fabs(a - b);
    const double q = (1.0 - Erf(e / (std::max(3.0, d) * zv::kSqrt2))) / 2.0;
    return oneSided ? q : 2.0 * q;
}

double CStatistics::ChiSquareUpperTail(double c, double a, double b, double k)
{
    if (c <= 0 || k < 1)
        return 1.0;
    const double z = (std::cbrt(c / k) - a) / b;
    return 0.5 * (1.0 - Erf(z / zv::kSqrt2));
}

double CStatistics::FindTailThreshold(double p, int k)
{
    if (k <= 0)
        return 0;
    if (p <= 0)
        return 1e7;
    const double kd = k;
    const double mean = 5.0 / 6.0 - 1.0 / (9 * kd) - 7.0 / (648 * kd * kd) + 25.0 / (2187 * kd * kd * kd);
    const double spread = std::sqrt(1.0 / (18 * kd) + 1.0 / (162 * kd * kd) - 37.0 / (11664 * kd * kd * kd));
    const qint64 steps = static_cast<qint64>(k) * 10000;
    for (qint64 i = 0; i < steps; ++i) {
        const double v = i / 100.0;
        double q = 1.0;
        if (v > 0) {
            const double w = v / kd;
            const double z = (std::pow(w, 1.0 / 6) - std::pow(w, 1.0 / 3) / 2 + std::sqrt(w) / 3 - mean) / spread;
            // The smooth error function: the table's steps of 0.001 would move the threshold
            // by a grid step where the tail crosses p between two table points.
            q = (1.0 - ErfApprox(z / zv::kSqrt2)) / 2.0;
        }
        if (p > q)
            return v;
    }
    return (steps - 1) / 100.0;
}

bool CStatistics::CorrelateArrays(const float* first, const float* second, int n, double& slopeFirst,
                                  double& slopeSecond, double& r, double& r2, bool skipZeroPairs)
{
    slopeFirst = slopeSecond = r = r2 = 0;
    if (!first || !second || n <= 0)
        return false;
    double m = 0, sa = 0, sb = 0, sab = 0, saa = 0, sbb = 0;
    for (int i = 0; i < n; ++i) {
        const double a = first[i];
        const double b = second[i];
        if (skipZeroPairs && a == 0 && b == 0)
            continue;
        m += 1;
        sa += a;
        sb += b;
        sab += a * b;
        saa += a * a;
        sbb += b * b;
    }
    const double varA = m * saa - sa * sa;
    const double varB = m * sbb - sb * sb;
    if (varA > 0 && varB > 0) {
        r = (m * sab - sb * sa) / std::sqrt(varB * varA);
        r2 = r * r;
    }
    if (saa > 0)
        slopeFirst = sab / saa;
    if (sbb > 0)
        slopeSecond = sab / sbb;
    return true;
}

// ---- Lambert W ------------------------------------------------------------------------------------

double CStatistics::LambertW0(double x)
{
    double w = 0;
    if (x < -0.36 && x >= -boost::math::constants::exp_minus_one<double>() && BranchPointSeries(x, 1.0, w))
        return w;
    // NaN for x below -1/e (and for NaN), +infinity for +infinity.
    return boost::math::lambert_w0(x, LambertPolicy());
}

double CStatistics::LambertWAsymptotic(double L)
{
    if (std::isnan(L))
        return L;
    // While z = e^L is a finite double, W0 of z itself; beyond, the asymptotic series refined by
    // Newton steps on w + ln w = L.
    if (L < kLargestLogArgument)
        return LambertW0(std::exp(L));
    if (std::isinf(L))
        return L;
    const double M = std::log(L);
    const double series = L - M + M / L + M * (M - 2) / (2 * L * L) + M * (6 - 9 * M + 2 * M * M) / (6 * L * L * L)
                          + M * (-12 + 36 * M - 22 * M * M + 3 * M * M * M) / (12 * L * L * L * L);
    return SolveLogarithmicForm(L, series);
}

double CStatistics::LambertWm1(double x)
{
    if (!(x >= -boost::math::constants::exp_minus_one<double>() && x <= 0))
        return 0;
    if (x == 0)
        return -std::numeric_limits<double>::infinity();
    double w = 0;
    if (x < -0.36 && BranchPointSeries(x, -1.0, w))
        return w;
    if (x > -std::numeric_limits<double>::min()) {
        // A subnormal x is below the range of the library routine; W-1 (x) is about -745 there,
        // the root of w + ln(-w) = ln(-x), refined from the first terms of its expansion.
        const double L = std::log(-x);
        const double M = std::log(-L);
        return SolveLogarithmicForm(L, L - M + M / L);
    }
    return boost::math::lambert_wm1(x, LambertPolicy());
}

// ---- Gaussian kernels and smoothing ---------------------------------------------------------------

bool CStatistics::MakeGaussianKernel(int count, double mean, double sd, double numSDs)
{
    if (count <= 0) {
        delete[] m_kernel;
        m_kernel = nullptr;
        m_kernelCount = 0;
        return false;
    }
    if (!m_kernel || m_kernelCount != count) {
        delete[] m_kernel;
        m_kernel = new double[count];
        m_kernelCount = count;
    }
    const int lo = std::max(0, zv::TruncateToInt(mean - sd * numSDs));
    const int hi = std::min(count, zv::TruncateToInt(mean + sd * numSDs));
    double sum = 0;
    for (int j = 0; j < count; ++j) {
        m_kernel[j] = (j >= lo && j < hi) ? NormalIntervalProbability(j - 0.5, j + 0.5, mean, sd) : 0.0;
        sum += m_kernel[j];
    }
    if (sum > 0)
        for (int j = 0; j < count; ++j)
            m_kernel[j] /= sum;
    return lo < hi;
}

double CStatistics::GetKernelValue(int index) const
{
    if (!m_kernel || m_kernelCount <= 0)
        return 0;
    return m_kernel[std::clamp(index, 0, m_kernelCount - 1)];
}

QList<double> CStatistics::MakeKernelList(double numSDs, double sd, bool byInterval)
{
    if (!(sd > 0))
        return {1.0};
    // Half-width limited so that the entry count stays a valid int.
    const int half = std::clamp(zv::TruncateToInt(numSDs * sd), 0, (std::numeric_limits<int>::max() - 1) / 2);
    QList<double> kernel(2 * half + 1);
    double sum = 0;
    for (int n = 0; n <= 2 * half; ++n) {
        const double z = (n - half) / sd;
        kernel[n] = byInterval ? NormalIntervalProbability(n - 0.5, n + 0.5, half, sd)
                               : 0.398942280401433 / sd * std::exp(-0.5 * z * z);
        sum += kernel[n];
    }
    if (sum > 0)
        for (double& v : kernel)
            v /= sum;
    return kernel;
}

QList<double> CStatistics::TrimKernel(const QList<double>& kernel, int centre, int count, bool& trimmed)
{
    QList<double> result = kernel;
    const qsizetype size = result.size();
    const qsizetype half = (size - 1) / 2;
    // Entries before position 0 and after position count - 1.
    const qsizetype before = std::clamp<qsizetype>(half - centre, 0, size);
    const qsizetype after = std::clamp<qsizetype>(half + centre - count + 1, 0, size - before);
    double outside = 0;
    for (qsizetype i = 0; i < before; ++i) {
        outside += result[i];
        result[i] = 0;
    }
    for (qsizetype i = size - after; i < size; ++i) {
        outside += result[i];
        result[i] = 0;
    }
    trimmed = outside > 0;
    // When all the weight fell outside, the rest is 0 already and is left so.
    if (trimmed && 1.0 - outside > 0)
        for (double& v : result)
            v /= 1.0 - outside;
    return result;
}

void CStatistics::SmoothArray(const double* input, double* output, int count, double sd, double numSDs,
                              bool byInterval)
{
    if (!input || !output || count <= 0)
        return;
    std::fill(output, output + count, 0.0);
    const QList<double> kernel = MakeKernelList(numSDs, sd, byInterval);
    const int half = static_cast<int>((kernel.size() - 1) / 2);
    for (int n = 0; n < count; ++n) {
        bool trimmed = false;
        const bool atEdge = n < half || n + half > count - 1;
        const QList<double> edgeKernel = atEdge ? TrimKernel(kernel, n, count, trimmed) : QList<double>();
        const double* weights = atEdge ? edgeKernel.constData() : kernel.constData();
        const int from = std::max(0, n - half);
        const int to = static_cast<int>(std::min<qint64>(count - 1, static_cast<qint64>(n) + half));
        for (int s = from; s <= to; ++s)
            output[s] += input[n] * weights[s - n + half];
    }
}

QList<double> CStatistics::SmoothList(const QList<double>& values, double sd, double numSDs, bool byInterval)
{
    QList<double> result(values.size());
    SmoothArray(values.constData(), result.data(), static_cast<int>(values.size()), sd, numSDs, byInterval);
    return result;
}

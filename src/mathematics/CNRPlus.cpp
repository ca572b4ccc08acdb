#include "mathematics/CNRPlus.h"

#include "Platform/LogCalls.h"
#include "mathematics/LuDecomposition.h"
#include "mathematics/MathConstants.h"
#include "mathematics/SharedRandomSnapshot.h"
#include "mathematics/Truncation.h"
#include "Platform/DebugOutput.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTime>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The error box entered by the prompt layer; read on the GUI thread when an error is reported.
std::atomic<CNRPlus::ErrorBox>& ErrorBoxSlot()
{
    static std::atomic<CNRPlus::ErrorBox> slot{nullptr};
    return slot;
}

// ---- Process-wide random state -------------------------------------------------------------------

qint32 g_randomState = -1;
std::atomic<bool> g_firstObjectSeeded{false};

constexpr int kTableSize = 32;

// One shuffle table and its last output: generators A and B each have one, on the same state word.
struct ShuffleGenerator
{
    qint32 table[kTableSize] = {};
    qint32 last = 0;
};

ShuffleGenerator g_generatorA;
ShuffleGenerator g_generatorB;

bool g_gaussianCached = false;
float g_gaussianValue = 0.0f;

constexpr qint32 kMultiplier = 16807;
constexpr qint32 kModulus = 2147483647;
constexpr qint32 kQuotient = 127773;   // kModulus / kMultiplier
constexpr qint32 kRemainder = 2836;    // kModulus % kMultiplier
constexpr qint32 kDivisor = 1 + (kModulus - 1) / kTableSize;
constexpr float kTwoToMinus31 = 4.656612873077392578125e-10f;
constexpr float kLargestDeviate = static_cast<float>(1.0 - 1.2e-7);

// One Park-Miller step by Schrage's method, without overflow in 32 bits.
inline void ParkMillerStep(qint32* state)
{
    const qint32 k = *state / kQuotient;
    *state = kMultiplier * (*state - k * kQuotient) - kRemainder * k;
    if (*state < 0)
        *state += kModulus;
}

// ran1 on the given shuffle table.
float DrawShuffled(ShuffleGenerator& g, qint32* state)
{
    if (*state <= 0 || g.last == 0) {
        // Negate in 64 bits so that the most negative state cannot overflow; keep the result a
        // valid Park-Miller state (1 .. modulus - 1).
        qint64 s = -static_cast<qint64>(*state);
        if (s < 1)
            s = 1;
        else if (s >= kModulus)
            s = s % kModulus == 0 ? 1 : s % kModulus;
        *state = static_cast<qint32>(s);
        for (int j = kTableSize + 7; j >= 0; --j) {
            ParkMillerStep(state);
            if (j < kTableSize)
                g.table[j] = *state;
        }
        g.last = g.table[0];
    }
    ParkMillerStep(state);
    const int j = g.last / kDivisor;
    g.last = g.table[j];
    g.table[j] = *state;
    const float value = static_cast<float>(g.last) * kTwoToMinus31;
    return value > kLargestDeviate ? kLargestDeviate : value;
}

// ---- Weighted picks ------------------------------------------------------------------------------

template <typename T>
T SumOf(const T* weights, int count)
{
    T sum = 0;
    for (int i = 0; i < count; ++i)
        sum += weights[i];
    return sum;
}

// The first index whose running sum exceeds target, scanning from the nearer end.  *stopSum
// receives the running sum where the scan stopped.  -1 when the front scan runs past the last
// weight (a target at or beyond the weights' real sum).
template <typename T>
int ScanWeights(const T* weights, int count, T total, T target, T* stopSum)
{
    if (total * T(0.5) > target) {
        T sum = 0;
        for (int i = 0; i < count; ++i) {
            sum += weights[i];
            if (sum > target) {
                *stopSum = sum;
                return i;
            }
        }
        *stopSum = sum;
        return -1;
    }
    int i = count - 1;
    T remaining = total;
    while (i > 0 && remaining - weights[i] > target) {
        remaining -= weights[i];
        --i;
    }
    *stopSum = remaining;
    return i;
}

// Index for a target outside the weights' range: the nearest index with a positive weight.
template <typename T>
int NearestPositiveWeight(const T* weights, int count, bool fromBack)
{
    if (fromBack) {
        for (int i = count - 1; i >= 0; --i)
            if (weights[i] > 0)
                return i;
    } else {
        for (int i = 0; i < count; ++i)
            if (weights[i] > 0)
                return i;
    }
    return fromBack ? count - 1 : 0;
}

// Fraction pick shared by the double and float forms; the total is positive and count > 0.
template <typename T>
int PickAtFraction(T fraction, const T* weights, int count, T total, T* probability)
{
    T target = fraction * total;
    int index;
    if (target < 0) {
        index = NearestPositiveWeight(weights, count, false);
    } else {
        T stop = 0;
        index = ScanWeights(weights, count, total, target, &stop);
        if (index < 0)
            index = NearestPositiveWeight(weights, count, true);
    }
    if (probability)
        *probability = weights[index] / total;
    return index;
}

// A 1-based square matrix of order n: n + 1 row pointers into one block of n * n + 1 doubles.
class CNrSquareMatrix
{
public:
    explicit CNrSquareMatrix(int n)
        : m_block(new double[static_cast<std::size_t>(n) * n + 1]()),
          m_rows(new double*[static_cast<std::size_t>(n) + 1])
    {
        // Row i starts (i - 1) * n doubles into the block; with columns 1..n the block's first
        // double is never used.
        m_rows[0] = nullptr;
        for (int i = 1; i <= n; ++i)
            m_rows[i] = m_block.get() + static_cast<std::size_t>(i - 1) * n;
    }
    double** Rows() { return m_rows.get(); }

private:
    std::unique_ptr<double[]> m_block;
    std::unique_ptr<double*[]> m_rows;
};

}  // namespace

// ---- Construction and seeding --------------------------------------------------------------------

CNRPlus::CNRPlus()
{
    if (!g_firstObjectSeeded.exchange(true))
        g_randomState = ClockSeed();
}

CNRPlus::~CNRPlus() = default;

qint32 CNRPlus::ClockSeed()
{
    const QTime now = QTime::currentTime();
    // rand() limited to 0..32767 on every platform.
    return -((std::rand() & 0x7FFF) + now.minute() * 60000 + now.second() * 1000 + now.msec());
}

qint32* CNRPlus::SharedRandomState() { return &g_randomState; }

zv::SharedRandomSnapshot zv::SaveSharedRandom()
{
    static_assert(sizeof(SharedRandomSnapshot::table) == sizeof(ShuffleGenerator::table));
    SharedRandomSnapshot snapshot;
    snapshot.state = g_randomState;
    std::copy(std::begin(g_generatorA.table), std::end(g_generatorA.table), snapshot.table);
    snapshot.last = g_generatorA.last;
    snapshot.gaussianCached = g_gaussianCached;
    snapshot.gaussianValue = g_gaussianValue;
    return snapshot;
}

void zv::RestoreSharedRandom(const SharedRandomSnapshot& snapshot, bool gaussian)
{
    g_randomState = snapshot.state;
    std::copy(std::begin(snapshot.table), std::end(snapshot.table), g_generatorA.table);
    g_generatorA.last = snapshot.last;
    if (gaussian) {
        g_gaussianCached = snapshot.gaussianCached;
        g_gaussianValue = snapshot.gaussianValue;
    }
}

void CNRPlus::SetRandomSeed(int seed) { g_randomState = seed == -1 ? ClockSeed() : seed; }

// ---- Generators ----------------------------------------------------------------------------------

float CNRPlus::UniformRandom(qint32* state) { return DrawShuffled(g_generatorA, state); }

float CNRPlus::UniformRandomStream(qint32* state) { return DrawShuffled(g_generatorB, state); }

double CNRPlus::GaussianRandom(double mean, double sd)
{
    const float u1 = UniformRandom(&g_randomState);
    const float u2 = UniformRandom(&g_randomState);
    return mean + std::cos(6.283185307 * u2) * (std::sqrt(-2.0 * static_cast<double>(std::log(u1))) * sd);
}

float CNRPlus::GaussianDeviate(qint32* state)
{
    if (*state < 0)
        g_gaussianCached = false;
    if (g_gaussianCached) {
        g_gaussianCached = false;
        return g_gaussianValue;
    }
    float a, b, s;
    do {
        a = 2.0f * UniformRandom(state) - 1.0f;
        b = 2.0f * UniformRandom(state) - 1.0f;
        s = a * a + b * b;
    } while (s >= 1.0f || s == 0.0f);
    const float fac = static_cast<float>(std::sqrt(-2.0 * static_cast<double>(std::log(s)) / s));
    g_gaussianValue = a * fac;
    g_gaussianCached = true;
    return b * fac;
}

double CNRPlus::GaussianValue(double x, double mean, double sd, double area)
{
    const double z = (x - mean) / sd;
    return area * std::exp(-0.5 * z * z) / (std::sqrt(2.0 * zv::kPi) * sd);
}

// ---- Weighted picks ------------------------------------------------------------------------------

int CNRPlus::IndexAtCumulativeFraction(double fraction, const double* weights, int count, double* probability,
                                       double total)
{
    if (!weights || count <= 0)
        return -1;
    if (total == 0)
        total = SumOf(weights, count);
    if (!(total > 0))
        return -1;
    return PickAtFraction(fraction, weights, count, total, probability);
}

int CNRPlus::IndexAtCumulativeFractionFloat(float fraction, const float* weights, int count, float* probability,
                                            float total)
{
    if (!weights || count <= 0)
        return -1;
    return PickAtFraction(fraction, weights, count, total, probability);
}

int CNRPlus::IndexInCumulativeArray(double fraction, const double* cumulative, int count, double total)
{
    if (!cumulative || count <= 0)
        return -1;
    // The running sums end at the total of the weights.
    if (total == 0)
        total = cumulative[count - 1];
    if (!(total > 0))
        return -1;
    const double target = fraction * total;
    int lo = 0;
    int hi = count - 1;
    while (hi - lo > 1) {
        // Both ends are chosen without a branch: the comparison is unpredictable per event.
        const int mid = (lo + hi) / 2;
        const bool above = cumulative[mid] > target;
        hi = above ? mid : hi;
        lo = above ? lo : mid;
    }
    return cumulative[lo] > target ? lo : hi;
}

int CNRPlus::RandomIndexFromWeights(const double* weights, int count, double* probability, double total)
{
    if (!weights || count <= 0)
        return -1;
    if (total == 0)
        total = SumOf(weights, count);
    const double u = UniformRandomStream(&g_randomState);
    if (!(total > 0))
        return std::min(count - 1, zv::TruncateToInt(u * count));
    if (probability)
        *probability = 0;
    const double target = u * total;
    double stop = 0;
    int index = ScanWeights(weights, count, total, target, &stop);
    if (index < 0) {
        // Only a caller's total above the real sum of the weights gets here.  The dump goes to the
        // debugger output, one line per call.
        zv::platform::DebugPrintf("\ni: %d numElements: %d total: %0.4f r: %0.4f rc: %0.4f", index, count, total, target,
                            stop);
        double sum = 0;
        for (int j = 0; j < count; ++j) {
            zv::platform::DebugPrintf("\nj: %d pVector: %0.4f", j, weights[j]);
            sum += weights[j];
        }
        zv::platform::DebugPrintf("\nsum: %0.4f", sum);
        index = NearestPositiveWeight(weights, count, true);
    }
    if (probability)
        *probability = weights[index] / total;
    return index;
}

// ---- Linear algebra ------------------------------------------------------------------------------

bool CNRPlus::ludcmp(double** a, int n, int* indx, double* d)
{
    if (zv::CroutDecompose(a, n, indx, d, 1, false))
        return true;
    ReportError(QCoreApplication::translate("CNRPlus", "Singular matrix in routine ludcmp"));
    return false;
}

void CNRPlus::LUBackSubstitute(double** a, int n, const int* indx, double* b)
{
    zv::CroutSubstitute(a, n, indx, b, 1);
}

// ---- Savitzky-Golay ------------------------------------------------------------------------------

bool CNRPlus::SavitzkyGolayCoefficients(double* c, int np, int nl, int nr, int ld, int m)
{
    const QString badArgs = QCoreApplication::translate("CNRPlus", "Bad args in savgo1");
    // Arguments that would make the routine write outside c or its own work arrays are refused
    // after the report; the others are reported and the computation goes on.
    if (!c || np < 1 || m < 0 || ld < 0 || ld > m || np < nl + nr + 1) {
        ReportError(badArgs);
        for (int k = 1; c && k <= np; ++k)
            c[k] = 0.0;
        return false;
    }
    const bool argumentsGood = nl >= 0 && nr >= 0 && nl + nr >= m;
    if (!argumentsGood)
        ReportError(badArgs);

    const int order = m + 1;
    CNrSquareMatrix a(order);
    for (int i = 1; i <= order; ++i) {
        for (int j = 1; j <= order; ++j) {
            const double power = i + j - 2;
            double sum = 0.0;
            for (int k = -nl; k <= nr; ++k)
                sum += std::pow(static_cast<double>(k), power);  // pow(0, 0) is 1
            a.Rows()[i][j] = sum;
        }
    }
    std::unique_ptr<int[]> indx(new int[static_cast<std::size_t>(order) + 1]());
    double d = 1.0;
    // Only an empty window (nl + nr < 0) gives a zero row: its (1, 1) element is the point count.
    const bool decomposed = ludcmp(a.Rows(), order, indx.get(), &d);

    double* b = AllocVector(1, order);
    b[ld + 1] = 1.0;
    LUBackSubstitute(a.Rows(), order, indx.get(), b);

    for (int k = 1; k <= np; ++k)
        c[k] = 0.0;
    for (int k = -nl; k <= nr; ++k) {
        double sum = b[1];
        double fac = 1.0;
        for (int p = 1; p <= m; ++p)
            sum += b[p + 1] * (fac *= k);
        const int kk = ((np - k) % np) + 1;
        if (kk >= 1 && kk <= np)  // out of range only for negative nl or nr
            c[kk] = sum;
    }
    FreeVector(b, 1);
    return argumentsGood && decomposed;
}

void CNRPlus::ApplySmoothingFilter(const double* input, double* output, int count, const double* c, int nl, int nr,
                                   int np)
{
    if (!input || !output || !c || np < 1)
        return;
    // The coefficient of each offset k = -nl .. nr, in that order (c holds them wrapped around:
    // c[1] for k = 0, c[np - k + 1] for k > 0, c[1 - k] for k < 0), found once rather than for
    // every sample; an offset whose index falls outside c (only when np is too small for nl and
    // nr) is left out.  Each sum then adds the same products in the same order.
    std::vector<int> offsets;
    std::vector<double> weights;
    offsets.reserve(std::size_t(std::max(0, nl + nr + 1)));
    weights.reserve(offsets.capacity());
    for (int k = -nl; k <= nr; ++k) {
        const int index = ((np - k) % np) + 1;
        if (index < 1 || index > np)
            continue;
        offsets.push_back(k);
        weights.push_back(c[index]);
    }
    const std::size_t taps = offsets.size();
    const auto atEnds = [&](int i) {
        double sum = 0.0;
        for (std::size_t j = 0; j < taps; ++j)
            sum += weights[j] * input[std::clamp(i + offsets[j], 0, count - 1)];
        output[i] = sum;
    };
    // Where every sample of the window lies inside the input: i - nl >= 0 and i + nr < count.
    const int first = std::max(0, nl);
    const int last = std::min(count - 1, count - 1 - nr);
    int i = 0;
    for (; i < std::min(first, count); ++i)
        atEnds(i);
    // Four samples at a time, each sum kept apart, so that the additions of one do not wait on
    // another's.
    for (; i + 3 <= last; i += 4) {
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        const double* at = input + i;
        for (std::size_t j = 0; j < taps; ++j) {
            const double w = weights[j];
            const double* x = at + offsets[j];
            s0 += w * x[0];
            s1 += w * x[1];
            s2 += w * x[2];
            s3 += w * x[3];
        }
        output[i] = s0;
        output[i + 1] = s1;
        output[i + 2] = s2;
        output[i + 3] = s3;
    }
    for (; i <= last; ++i) {
        double sum = 0.0;
        const double* at = input + i;
        for (std::size_t j = 0; j < taps; ++j)
            sum += weights[j] * at[offsets[j]];
        output[i] = sum;
    }
    for (; i < count; ++i)
        atEnds(i);
}

void CNRPlus::SavitzkyGolaySmooth(const double* input, double* output, int count, int nl, int nr, int order)
{
    nl = std::max(nl, 1);
    nr = std::max(nr, 1);
    order = std::max(order, 1);
    const int np = nl + nr + 1;
    const int m = std::min(order, nl + nr);
    double* c = AllocVector(1, np);
    SavitzkyGolayCoefficients(c, np, nl, nr, 0, m);
    ApplySmoothingFilter(input, output, count, c, nl, nr, np);
    FreeVector(c, 1);
}

// ---- Robust straight line ------------------------------------------------------------------------

bool CNRPlus::LinearRegression(const QList<double>& xs, const QList<double>& ys, double& intercept, double& slope,
                               double& meanAbsoluteDeviation)
{
    const qsizetype n = xs.size();
    if (n != ys.size() || n < 5)
        return false;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (qsizetype j = 0; j < n; ++j) {
        sx += xs[j];
        sy += ys[j];
        sxy += xs[j] * ys[j];
        sxx += xs[j] * xs[j];
    }
    const double del = n * sxx - sx * sx;
    if (del == 0)
        return false;
    m_intercept = (sxx * sy - sx * sxy) / del;
    const double b = (n * sxy - sx * sy) / del;
    double chisq = 0;
    for (qsizetype j = 0; j < n; ++j) {
        const double r = ys[j] - (m_intercept + b * xs[j]);
        chisq += r * r;
    }
    if (chisq / del < 0)
        return false;
    double sigb = std::sqrt(chisq / del);

    double b1 = b;
    double b2 = b;
    double result = b;
    double f1 = MedianLineFunction(b1, xs, ys);
    if (sigb > 0) {
        b2 = b + (f1 >= 0 ? std::fabs(3.0 * sigb) : -std::fabs(3.0 * sigb));
        result = b2;
        double f2 = MedianLineFunction(b2, xs, ys);
        int evaluations = 0;
        while (f1 * f2 > 0) {
            const double trial = 2.0 * b2 - b1;
            b1 = b2;
            f1 = f2;
            b2 = trial;
            result = b2;
            f2 = MedianLineFunction(b2, xs, ys);
            if (++evaluations >= 501) {
                intercept = m_intercept;
                slope = result;
                meanAbsoluteDeviation = m_absoluteDeviation / n;
                return false;
            }
        }
        sigb *= 0.01;
        while (std::fabs(b2 - b1) > sigb) {
            const double bm = (b2 + b1) * 0.5;
            if (bm == b1 || bm == b2)
                break;
            result = bm;
            const double f = MedianLineFunction(bm, xs, ys);
            if (f * f1 >= 0) {
                f1 = f;
                b1 = bm;
            } else {
                b2 = bm;
            }
        }
    }
    intercept = m_intercept;
    slope = result;
    meanAbsoluteDeviation = m_absoluteDeviation / n;
    return true;
}

double CNRPlus::MedianLineFunction(double slope, const QList<double>& xs, const QList<double>& ys)
{
    const qsizetype n = std::min(xs.size(), ys.size());
    if (n == 0) {
        m_intercept = 0;
        m_absoluteDeviation = 0;
        return 0;
    }
    QList<double> residuals(n);
    for (qsizetype j = 0; j < n; ++j)
        residuals[j] = ys[j] - slope * xs[j];
    if (n & 1) {
        m_intercept = SelectKth(static_cast<unsigned>((n - 1) / 2), residuals);
    } else {
        const double upper = SelectKth(static_cast<unsigned>(n / 2), residuals);
        const double lower = SelectKth(static_cast<unsigned>(n / 2 - 1), residuals);
        m_intercept = 0.5 * (upper + lower);
    }
    constexpr double kEps = 1.0e-7;
    double sum = 0;
    m_absoluteDeviation = 0;
    for (qsizetype j = 0; j < n; ++j) {
        double d = ys[j] - (slope * xs[j] + m_intercept);
        m_absoluteDeviation += std::fabs(d);
        if (ys[j] != 0.0)
            d /= std::fabs(ys[j]);
        if (std::fabs(d) > kEps)
            sum += d >= 0.0 ? xs[j] : -xs[j];
    }
    return sum;
}

double CNRPlus::SelectKth(unsigned k, QList<double>& values)
{
    const qsizetype n = values.size();
    if (static_cast<qsizetype>(k) >= n)
        return std::numeric_limits<double>::quiet_NaN();
    double* arr = values.data();
    qsizetype l = 0;
    qsizetype ir = n - 1;
    const qsizetype kk = k;
    for (;;) {
        if (ir <= l + 1) {
            if (ir == l + 1 && arr[ir] < arr[l])
                std::swap(arr[l], arr[ir]);
            return arr[kk];
        }
        const qsizetype mid = (l + ir) >> 1;
        std::swap(arr[mid], arr[l + 1]);
        if (arr[l] > arr[ir])
            std::swap(arr[l], arr[ir]);
        if (arr[l + 1] > arr[ir])
            std::swap(arr[l + 1], arr[ir]);
        if (arr[l] > arr[l + 1])
            std::swap(arr[l], arr[l + 1]);
        qsizetype i = l + 1;
        qsizetype j = ir;
        const double a = arr[l + 1];
        for (;;) {
            do
                ++i;
            while (i < ir && arr[i] < a);
            do
                --j;
            while (j > l && arr[j] > a);
            if (j < i)
                break;
            std::swap(arr[i], arr[j]);
        }
        arr[l + 1] = arr[j];
        arr[j] = a;
        if (j >= kk)
            ir = j - 1;
        if (j <= kk)
            l = i;
    }
}

// ---- Support -------------------------------------------------------------------------------------

void CNRPlus::ReportError(const QString& message)
{
    LogNameValue(QStringLiteral("CNRPlus Error"), message, kLogBasic);
    // A box is shown on the GUI thread only; elsewhere the log line and the caller's result
    // carry the failure.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    if (const ErrorBox box = ErrorBoxSlot().load())
        box(message);
}

void CNRPlus::SetErrorBox(ErrorBox box) { ErrorBoxSlot().store(box); }

double* CNRPlus::AllocVector(int lo, int hi)
{
    const qint64 length = static_cast<qint64>(hi) - lo + 2;
    if (length < 1)
        return nullptr;
    double* block = new double[static_cast<std::size_t>(length)];
    double* v = block + 1 - lo;
    for (int i = lo; i <= hi; ++i)
        v[i] = 0.0;
    return v;
}

void CNRPlus::FreeVector(double* v, int lo)
{
    if (v)
        delete[] (v + lo - 1);
}

#include "Graphics/CTransformation.h"

#include "mathematics/CStatistics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

// The small arithmetic kernels below must be inlined into the column loops for those to vectorise.
#if defined(__GNUC__)
#define ZV_ALWAYS_INLINE [[gnu::always_inline]] inline
#define ZV_NEVER_INLINE [[gnu::noinline]]
#else
#define ZV_ALWAYS_INLINE inline
#define ZV_NEVER_INLINE
#endif

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kLn2 = 0.6931471805599453;
// The largest value whose square is still a finite double, and ln(2 T).
constexpr double kSqrtMax = 1.3407807929942596e154;
constexpr double kLnTwiceSqrtMax = 355.58450362725193;
// Hyperbolic Sine: arguments at or below -6e7 all map to ln(2^-27).
constexpr double kSinhLowestArgument = -6e7;
constexpr double kSinhFloorLog = -18.714973875118524;
// Beyond this the VLog root is the argument itself to double precision (and its square would
// overflow near 1.3e154).
constexpr double kVLogLargeArgument = 1e150;

// --- Forward kernels: one per type, holding the constants of the type ------------------------------

struct ZeroKernel
{
    double operator()(double) const { return 0.0; }
};

struct LinearKernel
{
    double range;
    double maxQuant;
    double operator()(double x) const { return x * range / maxQuant; }
};

struct LogKernel
{
    double perDecade;  // R / D
    double operator()(double x) const
    {
        if (x <= 0)
            return 0.0;
        return std::max(0.0, std::log10(x) * perDecade);
    }
};

// e^y - 1 without calls or branches, so that loops over it vectorise.  y = k ln 2 + r with
// |r| <= ln 2 / 2 (ln 2 in two parts, the first with trailing zero bits so that k times it is
// exact); e^r - 1 from its Taylor series to r^13 (a truncation error near 1e-17 relative), then
// 2^k (e^r - 1) + (2^k - 1), which keeps the relative accuracy near 0.  The series is summed in
// pairs of terms and powers of r (r^2, r^4, r^8) rather than by Horner's rule: the same work in
// a chain of four steps instead of eleven, which is what a single value waits for.  For
// -700 < y < 709.
ZV_ALWAYS_INLINE double ExpM1(double y)
{
    constexpr double kLn2High = 6.93147180369123816490e-01;
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    constexpr double kInvLn2 = 1.44269504088896338700e+00;
    // Adding and subtracting 1.5 * 2^52 rounds to an integer and leaves it in the low bits.
    constexpr double kShift = 6755399441055744.0;
    constexpr int kDegree = 13;
    constexpr auto c = [] {
        std::array<double, kDegree + 1> inverse{};
        double f = 1;
        for (int n = 0; n <= kDegree; ++n) {
            if (n > 0)
                f *= n;
            inverse[n] = 1 / f;
        }
        return inverse;
    }();
    const double kd = (y * kInvLn2 + kShift) - kShift;
    const double r = (y - kd * kLn2High) - kd * kLn2Low;
    // p = c2 + c3 r + ... + c13 r^11.
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double p01 = (c[2] + c[3] * r) + (c[4] + c[5] * r) * r2;
    const double p23 = (c[6] + c[7] * r) + (c[8] + c[9] * r) * r2;
    const double p45 = (c[10] + c[11] * r) + (c[12] + c[13] * r) * r2;
    const double p = (p01 + p23 * r4) + p45 * r8;
    const double em1 = r + r2 * p;
    const std::uint64_t k = std::bit_cast<std::uint64_t>(kd + kShift) - std::bit_cast<std::uint64_t>(kShift);
    const double scale = std::bit_cast<double>((k + 1023) << 52);
    return scale * em1 + (scale - 1);
}

// The table of the HyperLog start.  g is the inverse of t -> e^t + t (defined on the whole line):
// with L = ln beta, the root of e^y - 1 + beta y = u is y = L + g((u + 1) / beta - L), one
// function of one variable for every B.  g(q) is tabulated over p = q + kShift in rows of one
// octave of p each (2^r <= p < 2^(r + 1)), kSteps entries a row and the first of the next at its
// end, for linear interpolation; so the row and the entry are the top bits of p's double and the
// fraction its remaining mantissa bits.  Below p = 1 g(q) is q to 1e-7; from p = 2^kLogRow on it
// is ln p to 2e-5, and the last row holds ln(1 + j / kSteps), the mantissa part of a logarithm.
// The interpolation errs by at most 8e-5 (at q near 0, where g bends most), 2e-6 in the last row.
struct HyperLogTables
{
    static constexpr double kShift = 17;
    static constexpr int kStepBits = 8;
    static constexpr int kSteps = 1 << kStepBits;
    static constexpr int kLogRow = 21;
    static constexpr int kRowLength = kSteps + 1;

    std::array<double, (kLogRow + 1) * kRowLength> rows{};

    // g(q) to double precision: Newton steps from above (the function is convex), from the lesser
    // of q and ln q, both of which lie above the root.
    static double Inverse(double q)
    {
        double t = q > 1 ? std::min(q, std::log(q)) : q;
        for (int step = 0; step < 200; ++step) {
            const double e = std::exp(t);
            const double next = t - (e + t - q) / (e + 1);
            if (!(next < t))
                break;
            t = next;
        }
        return t;
    }

    HyperLogTables()
    {
        for (int row = 0; row <= kLogRow; ++row) {
            for (int j = 0; j <= kSteps; ++j) {
                const double m = 1 + double(j) / kSteps;
                rows[row * kRowLength + j] = row < kLogRow ? Inverse(std::ldexp(m, row) - kShift) : std::log(m);
            }
        }
    }
};

ZV_ALWAYS_INLINE const HyperLogTables& TheHyperLogTables()
{
    static const HyperLogTables tables;
    return tables;
}

// condition ? a : b through bit masks: the compiler keeps it a select (as it may not keep a
// conditional expression), so a value in an unforeseeable region costs no mispredicted branch.
ZV_ALWAYS_INLINE double Select(bool condition, double a, double b)
{
    const std::uint64_t mask = std::uint64_t(0) - std::uint64_t(condition);
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) | (std::bit_cast<std::uint64_t>(b) & ~mask));
}

// The result r >= 0 for x: -r for x < 0, r for every other x (so +0 for -0), without a branch.
ZV_ALWAYS_INLINE double WithSignOf(double x, double r)
{
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(r) ^ (std::uint64_t(x < 0) << 63));
}

// The unbiased exponent of a positive finite double as a double (through the bits of 2^52 +
// exponent).
ZV_ALWAYS_INLINE double ExponentOf(std::uint64_t bits)
{
    constexpr double kTwo52 = 4503599627370496.0;
    return std::bit_cast<double>((bits >> 52) | std::bit_cast<std::uint64_t>(kTwo52)) - (kTwo52 + 1023);
}

// The entry of a positive normal double within its row (the top kStepBits of its mantissa) and
// the interpolation's fraction between that entry and the next (the rest of the mantissa).
ZV_ALWAYS_INLINE std::int64_t EntryOf(std::uint64_t bits)
{
    constexpr int kRest = 52 - HyperLogTables::kStepBits;
    return std::int64_t((bits >> kRest) & (HyperLogTables::kSteps - 1));
}

ZV_ALWAYS_INLINE double FractionOf(std::uint64_t bits)
{
    return std::bit_cast<double>(((bits << HyperLogTables::kStepBits) & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull) - 1;
}

ZV_ALWAYS_INLINE double Interpolate(const HyperLogTables& tables, std::int64_t index, double fraction)
{
    const double low = tables.rows[std::size_t(index)];
    return low + (tables.rows[std::size_t(index) + 1] - low) * fraction;
}

// ln v for a positive normal v to about 2e-6, from the exponent and the interpolated mantissa
// row: a start for a solver, not a result.
ZV_ALWAYS_INLINE double TableLog(const HyperLogTables& tables, double v)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    return ExponentOf(bits) * kLn2 +
           Interpolate(tables, HyperLogTables::kLogRow * HyperLogTables::kRowLength + EntryOf(bits), FractionOf(bits));
}

// g(q) for any finite q to about 1e-4 (see HyperLogTables): arithmetic, table reads and selects
// only; p is clamped into the table's rows whatever region q lies in.
ZV_ALWAYS_INLINE double TableInverse(const HyperLogTables& tables, double q)
{
    using T = HyperLogTables;
    const double shifted = q + T::kShift;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::min(std::max(shifted, 1.0), 1e300));
    const std::int64_t octave = std::int64_t(bits >> 52) - 1023;
    const bool logRow = octave >= T::kLogRow;
    const std::int64_t row = logRow ? std::int64_t(T::kLogRow) : octave;
    const double table = Select(logRow, ExponentOf(bits) * kLn2, 0.0) +
                         Interpolate(tables, row * T::kRowLength + EntryOf(bits), FractionOf(bits));
    return Select(shifted < 1, q, table);
}

// HyperLog: the decades s of u = |x| solve 10^s - 1 + B s = u; in natural units y = s ln 10
// solves f(y) = e^y - 1 + beta y - u = 0 with beta = B / ln 10.  The curve is odd, so only |x| is
// solved.
//
// This kernel takes the root through the Lambert W function, s ln 10 = h - W(a e^h) with
// h = (u + 1) a.  It serves every value and every B > 0, but calls into the library for W.
struct HyperLogLambertKernel
{
    double b;
    double a;  // ln 10 / B
    double lnA;  // ln(ln 10) - ln B
    double threshold;  // g: above it W0 comes from the logarithm of its argument
    double toScale;  // R / (D ln 10)

    explicit HyperLogLambertKernel(const CTransformation& t)
        : b(t.bCoefficient), a(kLn10 / t.bCoefficient), lnA(std::log(kLn10) - std::log(t.bCoefficient)),
          threshold((std::log(t.bCoefficient) + 1 - std::log(kLn10)) * t.bCoefficient / kLn10 - 1),
          toScale(t.maxTransform / (t.decades * kLn10))
    {
    }

    double operator()(double x) const
    {
        const double u = std::fabs(x);
        const double h = (u + 1) * a;
        const double w = u < threshold ? CStatistics::LambertW0(std::exp(h) * a) : CStatistics::LambertWAsymptotic(h + lnA);
        // h - w = ln(w / a); the difference loses digits once w is large, the logarithm does not.
        double logs = w < 1 ? h - w : std::log(w) - lnA;
        // One Newton step on f(s) = 10^s - 1 + B s - u makes the result the inverse of the
        // backward formula to the last digits, also close to 0 where u + 1 has rounded.
        double s = logs / kLn10;
        if (std::isfinite(s)) {
            const double e = std::expm1(logs);
            s -= (e + b * s - u) / (kLn10 * (e + 1) + b);
        }
        const double result = s * kLn10 * toScale;
        return x < 0 ? -result : result;
    }
};

// The HyperLog kernel for B in [kLowestB, kHighestB] (the only one used there, for single values
// as for columns).  For |x| up to kLimit the start is u / (1 + beta) where that is below
// kLinearStart (there it is the root to a relative 0.5 %), else L + g((u + 1) / beta - L) from the
// table, to about 1e-4 absolute.  One step then evaluates f with the accurate ExpM1 and solves the
// remaining small equation for the correction from its series, which leaves an error of the order
// of the start's error to the fifth power.  That is arithmetic, table reads and selects only,
// the same for one value as for a block of values, so the column loop vectorises and gives the
// per-value results to the bit.  NaN, the infinities and values beyond kLimit go to the Lambert
// kernel.
struct HyperLogKernel
{
    // Up to this the root stays far below the range of ExpM1 (y < 346).
    static constexpr double kLimit = 1e150;
    static constexpr double kLowestB = 1e-3;
    static constexpr double kHighestB = 1e20;
    static constexpr double kLinearStart = 0.01;
    // Values per block of the column loop.
    static constexpr std::size_t kBlock = 8;

    static bool Serves(const CTransformation& t)
    {
        return t.bCoefficient >= kLowestB && t.bCoefficient <= kHighestB;
    }

    const CTransformation* source;  // for the Lambert kernel, made only when a value needs it
    const HyperLogTables* tables;
    double toScale;  // R / (D ln 10)
    double beta;  // B / ln 10
    double inverseBeta;  // for the start only, like linearBound: to a few units in the last place
    double lnBeta;  // ln beta from the tables; the start is consistent with any value near it
    double linearBound;  // 1 / (1 + beta)

    // A single value makes its kernel on every call, so the constructor keeps to two divisions:
    // 1 / beta = ln 10 (ln 10 + B) / (B (ln 10 + B)) and 1 / (1 + beta) = ln 10 B / (B (ln 10 + B))
    // share one.
    explicit HyperLogKernel(const CTransformation& t)
        : source(&t), tables(&TheHyperLogTables()), toScale(t.maxTransform / (t.decades * kLn10)),
          beta(t.bCoefficient / kLn10)
    {
        const double b = t.bCoefficient;
        const double shared = kLn10 / (b * (kLn10 + b));
        inverseBeta = (kLn10 + b) * shared;
        linearBound = b * shared;
        lnBeta = TableLog(*tables, beta);
    }

    // For finite u >= 0 up to kLimit.
    ZV_ALWAYS_INLINE double Start(double u) const
    {
        const double linear = u * linearBound;
        const double q = (u + 1) * inverseBeta - lnBeta;
        return Select(linear < kLinearStart, linear, lnBeta + TableInverse(*tables, q));
    }

    // The correction d to y solves (e^y + beta) d + e^y (e^d - 1 - d) = -f(y), that is
    // d + c (e^d - 1 - d) = rho with c = e^y / f'(y) and rho = -f(y) / f'(y); d is the reverted
    // series in rho to rho^4 (for c = 1 it is that of ln(1 + rho)).  The start leaves |rho| below
    // about 1e-4 (and far below y where y is small), so the terms left out are below 1e-20 and a
    // hundredth of the last digit of y.  The result in axis units.
    ZV_ALWAYS_INLINE double LastStep(double y, double u) const
    {
        const double e = ExpM1(y);
        const double inverse = 1 / (e + 1 + beta);
        const double c = (e + 1) * inverse;
        const double rho = (u - e - beta * y) * inverse;
        const double a2 = -0.5 * c;
        const double a3 = c * (c / 2 - 1.0 / 6);
        const double a4 = c * (c * (5.0 / 12 - c * (5.0 / 8)) - 1.0 / 24);
        const double d = rho + rho * rho * ((a2 + rho * a3) + (rho * rho) * a4);
        return (y + d) * toScale;
    }

    // The rare values beyond the fast range, kept out of line so that the common path inlines.
    ZV_NEVER_INLINE double Beyond(double x) const { return HyperLogLambertKernel(*source)(x); }

    ZV_ALWAYS_INLINE double operator()(double x) const
    {
        const double u = std::fabs(x);
        if (!(u <= kLimit))
            return Beyond(x);
        return WithSignOf(x, LastStep(Start(u), u));
    }

    // kBlock values at once, each as operator() maps it.  Each loop runs over the block and
    // vectorises; values beyond kLimit (and NaN) are computed as 0 (to no use, without harm) and
    // replaced at the end.
    ZV_ALWAYS_INLINE void Block(const double* x, double* out) const
    {
        double v[kBlock];
        double u[kBlock];
        double y[kBlock];
        for (std::size_t j = 0; j < kBlock; ++j) {
            v[j] = x[j];
            const double magnitude = std::fabs(v[j]);
            u[j] = magnitude <= kLimit ? magnitude : 0.0;
        }
        for (std::size_t j = 0; j < kBlock; ++j)
            y[j] = Start(u[j]);
        for (std::size_t j = 0; j < kBlock; ++j)
            y[j] = LastStep(y[j], u[j]);
        for (std::size_t j = 0; j < kBlock; ++j)
            out[j] = WithSignOf(v[j], y[j]);
        for (std::size_t j = 0; j < kBlock; ++j) {
            if (!(std::fabs(v[j]) <= kLimit))
                out[j] = Beyond(v[j]);
        }
    }
};

struct HyperbolicSineKernel
{
    double cofactor;
    double k;  // (ln 2c + D ln 10) / R
    double operator()(double x) const
    {
        const double u = cofactor * x;
        if (u >= kSqrtMax)
            return kLnTwiceSqrtMax / k;
        if (u <= kSinhLowestArgument)
            return kSinhFloorLog / k;
        if (std::isnan(u))
            return kSinhFloorLog / k;
        return std::asinh(u) / k;
    }
};

// V(y) = ln((sqrt(alpha y + y^2 + beta^2) + y + alpha / 2) / (alpha / 2 + beta)) for y >= 0, in a
// form that keeps its digits near 0 and does not overflow for huge y.
struct VLogCurve
{
    double alpha;
    double beta;
    double halfAlpha;
    double half;  // alpha / 2 + beta
    double invHalf;
    double lnHalf;

    VLogCurve(double a, double b)
        : alpha(a), beta(b), halfAlpha(a / 2), half(a / 2 + b), invHalf(1 / (a / 2 + b)), lnHalf(std::log(a / 2 + b))
    {
    }

    double operator()(double y) const
    {
        if (y > kVLogLargeArgument)
            return kLn2 + std::log(y + halfAlpha) - lnHalf;
        const double root = std::sqrt(y * (y + alpha) + beta * beta);
        const double ratio = (root + y + halfAlpha) * invHalf;
        if (ratio > 2)
            return std::log(ratio);
        // Close to 1 the ratio has lost its digits: root + y + alpha / 2 - half is
        // y (alpha + y) / (root + beta) + y.
        return std::log1p((y * (alpha + y) / (root + beta) + y) * invHalf);
    }
};

double VLogRoot(double y, double alpha, double beta)
{
    return VLogCurve(alpha, beta)(y);
}

// ln(1 + z) for finite z >= 0 to within an ulp, without calls or branches, so that loops over it
// vectorise.  u = 1 + z is formed with its rounding error e (exactly: the larger term first);
// u = 2^k m with m in [sqrt(2) / 2, sqrt(2)), ln m = f - f^2 / 2 + s (f^2 / 2 + R(s^2)) with
// f = m - 1, s = f / (2 + f) and R the minimax series of the classic library log1p, and
// ln(1 + z) = k ln 2 + ln m + e / u (ln 2 in two parts, the first with trailing zero bits).
ZV_ALWAYS_INLINE double Log1p(double z)
{
    constexpr double kLn2High = 6.93147180369123816490e-01;
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    constexpr double kSqrt2 = 1.4142135623730951;
    constexpr double kTwo52 = 4503599627370496.0;
    // One comparison and selects of it only, so the compiler keeps the code straight.
    const bool above = z > 1.0;
    const double larger = above ? z : 1.0;
    const double smaller = above ? 1.0 : z;
    const double u = larger + smaller;
    const double correction = (smaller - (u - larger)) / u;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(u);
    // The mantissa in [1, 2); above sqrt(2) it is halved (through its exponent bits) and the
    // exponent counts one more.  The biased exponent becomes a double through the bits of
    // 2^52 + exponent.  Integer steps and selects of constants only, so nothing is left for the
    // compiler to turn back into a branch.
    const std::uint64_t mantissa = (bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull;
    const std::uint64_t halve = std::bit_cast<double>(mantissa) > kSqrt2 ? (std::uint64_t(1) << 52) : 0;
    const double m = std::bit_cast<double>(mantissa - halve);
    const double k =
        std::bit_cast<double>(((bits + halve) >> 52) | std::bit_cast<std::uint64_t>(kTwo52)) - (kTwo52 + 1023);
    const double f = m - 1;
    const double hfsq = 0.5 * f * f;
    const double s = f / (2 + f);
    const double w = s * s;
    const double r = w * (6.666666666666735130e-01 +
                          w * (3.999999999940941908e-01 +
                               w * (2.857142874366239149e-01 +
                                    w * (2.222219843214978396e-01 +
                                         w * (1.818357216161805012e-01 +
                                              w * (1.531383769920937332e-01 + w * 1.479819860511658591e-01))))));
    return k * kLn2High - ((hfsq - (s * (hfsq + r) + (k * kLn2Low + correction))) - f);
}

// The VLog kernel: V(y) = ln(1 + z) with z = (y (alpha + y) / (root + beta) + y) / (alpha / 2 + beta),
// the ratio of the curve less 1 formed from positive terms only, so it keeps its digits at every
// y, and the logarithm from Log1p: arithmetic and selects only, the same for one value as for a
// block of values, so the column loop vectorises and gives the per-value results to the bit.
// NaN and magnitudes beyond kVLogLargeArgument (the infinities among them) go to VLogCurve.
struct VLogKernel
{
    static constexpr std::size_t kBlock = 8;

    VLogCurve curve;
    double factor;  // R / V(M)

    ZV_ALWAYS_INLINE double Curve(double y) const
    {
        const double root = std::sqrt(y * (y + curve.alpha) + curve.beta * curve.beta);
        return Log1p((y * (curve.alpha + y) / (root + curve.beta) + y) * curve.invHalf);
    }

    double operator()(double x) const
    {
        const double y = std::fabs(x);
        const double r = (y <= kVLogLargeArgument ? Curve(y) : curve(y)) * factor;
        return x < 0 ? -r : r;
    }

    // kBlock values at once, each as operator() maps it.  Magnitudes beyond the fast range are
    // computed too (to no use, without harm) and replaced at the end.
    ZV_ALWAYS_INLINE void Block(const double* x, double* out) const
    {
        double y[kBlock];
        double r[kBlock];
        for (std::size_t j = 0; j < kBlock; ++j) {
            y[j] = std::fabs(x[j]);
            // Out of the fast range the argument is held at 0, so the arithmetic stays finite.
            const double inRange = y[j] <= kVLogLargeArgument ? y[j] : 0.0;
            r[j] = Curve(inRange) * factor;
            out[j] = x[j] < 0 ? -r[j] : r[j];
        }
        for (std::size_t j = 0; j < kBlock; ++j) {
            if (!(y[j] <= kVLogLargeArgument))
                out[j] = (*this)(x[j]);
        }
    }
};

// --- Inverse kernels ---------------------------------------------------------------------------------

struct LinearInverse
{
    double range;
    double maxQuant;
    double operator()(double t) const { return t * maxQuant / range; }
};

struct LogInverse
{
    double decadesPerUnit;  // D / R
    double operator()(double t) const { return std::pow(10.0, std::clamp(t * decadesPerUnit, -307.0, 308.0)); }
};

struct HyperLogInverse
{
    double bDecadesPerUnit;  // B D / R
    double lnPerUnit;  // D ln 10 / R
    double operator()(double t) const
    {
        if (t == 0)
            return 0.0;
        const double d = bDecadesPerUnit * t;
        return t > 0 ? std::expm1(lnPerUnit * t) + d : d - std::expm1(-lnPerUnit * t);
    }
};

struct HyperbolicSineInverse
{
    double cofactor;
    double k;
    double operator()(double t) const { return std::sinh(k * t) / cofactor; }
};

struct VLogInverse
{
    double alpha;
    double beta;
    double factor;  // V(M) / R
    double operator()(double t) const
    {
        const double w = t * factor;
        const double half = std::sinh(w / 2);
        return beta * std::sinh(w) + (t < 0 ? -alpha : alpha) * half * half;
    }
};

bool VLogUsable(const CTransformation& t)
{
    return !(t.vlogAlpha < 0 || t.vlogBeta <= 0 || t.maxTransform <= 0 || t.maxQuant <= 0);
}

// Calls the visitor once with the forward kernel of the transformation's type.
template <class Visitor>
auto VisitForward(const CTransformation& t, Visitor&& visit)
{
    switch (t.type) {
    case CTransformation::Linear:
        return visit(LinearKernel{t.maxTransform, t.maxQuant});
    case CTransformation::Log:
        if (t.decades <= 0)
            break;
        return visit(LogKernel{t.maxTransform / t.decades});
    case CTransformation::HyperLog:
        if (t.bCoefficient <= 0 || t.decades <= 0)
            break;
        if (HyperLogKernel::Serves(t))
            return visit(HyperLogKernel(t));
        return visit(HyperLogLambertKernel(t));
    case CTransformation::HyperbolicSine:
        if (t.sinhCofactor <= 0 || t.decades <= 0 || t.maxTransform <= 0)
            break;
        return visit(HyperbolicSineKernel{
            t.sinhCofactor, (std::log(2 * t.sinhCofactor) + t.decades * kLn10) / t.maxTransform});
    case CTransformation::VLog: {
        if (!VLogUsable(t))
            break;
        const VLogCurve curve(t.vlogAlpha, t.vlogBeta);
        return visit(VLogKernel{curve, t.maxTransform / curve(t.maxQuant)});
    }
    default:
        break;
    }
    return visit(ZeroKernel{});
}

template <class Visitor>
auto VisitInverse(const CTransformation& t, Visitor&& visit)
{
    switch (t.type) {
    case CTransformation::Linear:
        return visit(LinearInverse{t.maxTransform, t.maxQuant});
    case CTransformation::Log:
        return visit(LogInverse{t.decades / t.maxTransform});
    case CTransformation::HyperLog:
        if (t.bCoefficient <= 0 || t.decades <= 0 || t.maxTransform <= 0)
            break;
        return visit(HyperLogInverse{t.bCoefficient * t.decades / t.maxTransform, t.decades * kLn10 / t.maxTransform});
    case CTransformation::HyperbolicSine:
        if (t.sinhCofactor <= 0 || t.decades <= 0 || t.maxTransform <= 0)
            break;
        return visit(HyperbolicSineInverse{
            t.sinhCofactor, (std::log(2 * t.sinhCofactor) + t.decades * kLn10) / t.maxTransform});
    case CTransformation::VLog:
        if (!VLogUsable(t))
            break;
        return visit(VLogInverse{t.vlogAlpha, t.vlogBeta, VLogRoot(t.maxQuant, t.vlogAlpha, t.vlogBeta) / t.maxTransform});
    default:
        break;
    }
    return visit(ZeroKernel{});
}

// Maps count values: out[i] = post(kernel(pre(in[i]))).  Kernels with a Block operation map whole
// blocks through it and the rest one by one, with the same results.
template <class Kernel, class Pre, class Post>
ZV_ALWAYS_INLINE void MapColumnBody(const Kernel& kernel, const double* in, double* out, std::size_t count, Pre pre,
                                    Post post)
{
    std::size_t i = 0;
    if constexpr (requires { Kernel::kBlock; }) {
        constexpr std::size_t kBlock = Kernel::kBlock;
        for (; i + kBlock <= count; i += kBlock) {
            double x[kBlock];
            double y[kBlock];
            for (std::size_t j = 0; j < kBlock; ++j)
                x[j] = pre(in[i + j]);
            kernel.Block(x, y);
            for (std::size_t j = 0; j < kBlock; ++j)
                out[i + j] = post(y[j]);
        }
    }
    for (; i < count; ++i)
        out[i] = post(kernel(pre(in[i])));
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ZV_COLUMN_AVX2 1
// The block loop once more for processors with AVX2: the same operations on registers of four
// values instead of two.  Fused multiply-adds stay off (they are not part of the target), so every
// value is rounded exactly as the one-by-one operation rounds it.
template <class Kernel, class Pre, class Post>
[[gnu::target("avx2")]] void MapColumnAvx2(const Kernel& kernel, const double* in, double* out, std::size_t count,
                                           Pre pre, Post post)
{
    MapColumnBody(kernel, in, out, count, pre, post);
}

bool HasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

template <class Kernel, class Pre, class Post>
void MapColumn(const Kernel& kernel, const double* in, double* out, std::size_t count, Pre pre, Post post)
{
#if defined(ZV_COLUMN_AVX2)
    if constexpr (requires { Kernel::kBlock; }) {
        if (HasAvx2()) {
            MapColumnAvx2(kernel, in, out, count, pre, post);
            return;
        }
    }
#endif
    MapColumnBody(kernel, in, out, count, pre, post);
}

constexpr auto kIdentity = [](double x) { return x; };

}  // namespace

CTransformation::~CTransformation() = default;

double CTransformation::Transform(double q) const
{
    return VisitForward(*this, [q](const auto& kernel) { return kernel(q); });
}

double CTransformation::InverseTransform(double t) const
{
    return VisitInverse(*this, [t](const auto& kernel) { return kernel(t); });
}

double CTransformation::Scale3ToScale2(double s3) const
{
    if (highScale3 == lowScale3)
        return 0.0;
    return (highScale2 - lowScale2) * (s3 - lowScale3) / (highScale3 - lowScale3) + lowScale2;
}

void CTransformation::TransformColumn(const double* in, double* out, std::size_t count) const
{
    VisitForward(*this, [&](const auto& kernel) { MapColumn(kernel, in, out, count, kIdentity, kIdentity); });
}

void CTransformation::InverseTransformColumn(const double* in, double* out, std::size_t count) const
{
    VisitInverse(*this, [&](const auto& kernel) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = kernel(in[i]);
    });
}

void CTransformation::LinearToTransformedColumn(const double* in, double* out, std::size_t count) const
{
    const double slope = quantSlope;
    const double intercept = quantIntercept;
    VisitForward(*this, [&](const auto& kernel) {
        MapColumn(kernel, in, out, count, [slope, intercept](double x) { return x * slope + intercept; }, kIdentity);
    });
}

void CTransformation::LinearToScaleColumn(const double* in, double* out, std::size_t count) const
{
    const double low = transformedLow;
    const double factor = scaleFactor;
    const double scaleLow = lowScale;
    VisitForward(*this, [&](const auto& kernel) {
        MapColumn(kernel, in, out, count, kIdentity,
                  [low, factor, scaleLow](double t) { return (t - low) * factor + scaleLow; });
    });
}

void CTransformation::TransformedToScaleColumn(const double* in, double* out, std::size_t count) const
{
    const double low = transformedLow;
    const double factor = scaleFactor;
    const double scaleLow = lowScale;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = (in[i] - low) * factor + scaleLow;
}

void CTransformation::ScaleToLinearColumn(const double* in, double* out, std::size_t count) const
{
    const double low = transformedLow;
    const double factor = scaleFactor;
    const double scaleLow = lowScale;
    VisitInverse(*this, [&](const auto& kernel) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = kernel((in[i] - scaleLow) / factor + low);
    });
}

double VLogValue(double x, double alpha, double beta, double scale)
{
    const double v = VLogRoot(std::fabs(x), alpha, beta) / (scale / 100);
    return x < 0 ? -v : v;
}

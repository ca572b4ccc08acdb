#include "Transforms/CTransformation.h"

#include "Utilities/CpuFeatures.h"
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
    // Values per block of the column loop: the block's loop vectorises (the divisions above all).
    static constexpr std::size_t kBlock = 8;

    double range;
    double maxQuant;
    double operator()(double x) const { return x * range / maxQuant; }
    ZV_ALWAYS_INLINE void Block(const double* x, double* out) const
    {
        for (std::size_t j = 0; j < kBlock; ++j)
            out[j] = x[j] * range / maxQuant;
    }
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

// The tables of the HyperLog kernel, in one array that the kernel's constants point to.
//
// The start: g is the inverse of t -> e^t + t (defined on the whole line): with L = ln beta, the
// root of e^y - 1 + beta y = u is y = L + g((u + 1) / beta - L), one function of one variable for
// every B.  g(q) is tabulated over p = q + kShift in rows of one octave of p each
// (2^r <= p < 2^(r + 1)), kSteps entries a row and the first of the next at its end, for linear
// interpolation; so the row and the entry are the top bits of p's double and the fraction its
// remaining mantissa bits.  Below p = 1 g(q) is q to 1e-7; from p = 2^kLogRow on it is ln p to
// 2e-5, and the last row holds ln(2^kLogRow (1 + j / kSteps)), to which the octaves above add
// multiples of ln 2.  The interpolation errs by at most 8e-5 (at q near 0, where g bends most),
// 2e-6 in the last row.
//
// The exponential: for j = 0 .. kExpSteps - 1 the pair 2^(j / kExpSteps) and 2^(j / kExpSteps) - 1,
// each the double nearest, side by side.
struct HyperLogTables
{
    static constexpr double kShift = 17;
    static constexpr int kStepBits = 8;
    static constexpr int kSteps = 1 << kStepBits;
    static constexpr int kLogRow = 21;
    static constexpr int kRowLength = kSteps + 1;
    static constexpr int kExpBits = 7;
    static constexpr int kExpSteps = 1 << kExpBits;
    static constexpr std::size_t kExpOffset = (kLogRow + 1) * kRowLength;
    static_assert(kExpOffset % 2 == 0, "the pairs of the exponential's table are aligned as pairs");

    alignas(64) std::array<double, kExpOffset + 2 * kExpSteps> values{};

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

    // 2^(j / kExpSteps) as a sum of two doubles, to about 2^-100 relative: e^x for x = j ln 2 /
    // kExpSteps from its Taylor series in double-double arithmetic (the rounding errors of sums and
    // products recovered exactly, those through fma), with ln 2 in two parts.  The library's
    // exponential is not exact enough for 2^x - 1 near 0.
    static std::pair<double, double> TwoToThe(int j)
    {
        struct DD
        {
            double hi;
            double lo;
        };
        const auto add = [](DD a, DD b) {
            const double s = a.hi + b.hi;
            const double v = s - a.hi;
            const double e = (a.hi - (s - v)) + (b.hi - v) + a.lo + b.lo;
            const double hi = s + e;
            return DD{hi, e - (hi - s)};
        };
        const auto mul = [](DD a, DD b) {
            const double p = a.hi * b.hi;
            const double e = std::fma(a.hi, b.hi, -p) + (a.hi * b.lo + a.lo * b.hi);
            const double hi = p + e;
            return DD{hi, e - (hi - p)};
        };
        const DD ln2{0.6931471805599453094, 2.319046813846299558e-17};
        const DD x = mul(ln2, DD{double(j) / kExpSteps, 0.0});
        DD sum{1, 0};
        DD term{1, 0};
        const auto divide = [](DD a, double n) {
            const double q = a.hi / n;
            const double rest = (std::fma(-q, n, a.hi) + a.lo) / n;
            const double hi = q + rest;
            return DD{hi, rest - (hi - q)};
        };
        for (int n = 1; n < 30; ++n) {
            term = divide(mul(term, x), n);
            sum = add(sum, term);
        }
        return {sum.hi, sum.lo};
    }

    HyperLogTables()
    {
        for (int row = 0; row <= kLogRow; ++row) {
            for (int j = 0; j <= kSteps; ++j) {
                const double m = 1 + double(j) / kSteps;
                values[row * kRowLength + j] = row < kLogRow ? Inverse(std::ldexp(m, row) - kShift) : std::log(std::ldexp(m, row));
            }
        }
        for (int j = 0; j < kExpSteps; ++j) {
            const auto [high, low] = TwoToThe(j);
            values[kExpOffset + 2 * j] = high;
            // 2^(j / kExpSteps) - 1 rounded once: high - 1 is exact, low is far below its last digit.
            values[kExpOffset + 2 * j + 1] = (high - 1) + low;
        }
    }
};

// The array of the tables, made on first use (also when first used from several threads).
const double* TheHyperLogTables()
{
    static const HyperLogTables tables;
    return tables.values.data();
}

// e^y - 1 for 0 <= y < 709 without calls or branches, so that loops over it vectorise.
// y = (128 k + j) ln 2 / 128 + r with 0 <= r < ln 2 / 128: the floor (through rounding y 128 /
// ln 2 - 1/2), so that both parts below are positive and nothing cancels; ln 2 / 128 in two
// parts, the first with trailing zero bits so that its product with the integer is exact.
// e^r - 1 = p from its Taylor series to r^6 (the terms left out are below 1e-17 of p), summed as
// two halves and powers of r rather than by Horner's rule, which shortens the chain a single
// value waits for.  With T = 2^(j / 128) and T - 1 from the table, e^y - 1 = (2^k (T - 1) +
// (2^k - 1)) + 2^k T p: at k = 0, where the result is small, that is the rounded T - 1 plus T p.
ZV_ALWAYS_INLINE double ExpM1(const double* tables, double y)
{
    using T = HyperLogTables;
    constexpr double kStepHigh = 6.93147180369123816490e-01 / T::kExpSteps;
    constexpr double kStepLow = 1.90821492927058770002e-10 / T::kExpSteps;
    constexpr double kPerStep = T::kExpSteps * 1.44269504088896338700e+00;
    // Adding and subtracting 1.5 * 2^52 rounds to an integer and leaves it in the low bits.
    constexpr double kShift = 6755399441055744.0;
    const double shifted = (y * kPerStep - 0.5) + kShift;
    const double kd = shifted - kShift;
    const std::uint64_t n = std::bit_cast<std::uint64_t>(shifted) - std::bit_cast<std::uint64_t>(kShift);
    const double r = (y - kd * kStepHigh) - kd * kStepLow;
    const std::uint64_t j = n & (T::kExpSteps - 1);
    const double scale = std::bit_cast<double>(((n - j) << (52 - T::kExpBits)) + (std::uint64_t(1023) << 52));
    const double power = scale * tables[T::kExpOffset + 2 * j];
    const double powerLessOne = scale * tables[T::kExpOffset + 2 * j + 1] + (scale - 1);
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double p = (r + r2 * (0.5 + r * (1.0 / 6))) + r4 * ((1.0 / 24 + r * (1.0 / 120)) + r2 * (1.0 / 720));
    return powerLessOne + power * p;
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

// plus + g(q) for any finite q to about 1e-4 (see HyperLogTables), from shifted = q + kShift:
// arithmetic, minima, maxima and one interpolated table read.  p is clamped into the table's rows
// whatever region q lies in: from the log row on, the octaves above it add multiples of ln 2, and
// below p = 1 the rest of q is added to the table's g(-16) (there g(q) = q - e^g(q) is q to
// 1.2e-7).  What is added to the table's value is summed while the table is read.
ZV_ALWAYS_INLINE double TableInverse(const double* tables, double shifted, double plus)
{
    using T = HyperLogTables;
    const double p = std::min(std::max(shifted, 1.0), 1e300);
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(p);
    const std::int64_t row = std::min(std::int64_t(bits >> 52) - 1023, std::int64_t(T::kLogRow));
    const double above = std::max(ExponentOf(bits) - T::kLogRow, 0.0) * kLn2;
    const double* entry = tables + (row * T::kRowLength + EntryOf(bits));
    const double low = entry[0];
    return (low + ((above + (shifted - p)) + plus)) + (entry[1] - low) * FractionOf(bits);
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

    HyperLogLambertKernel(double bCoefficient, double range, double decades)
        : b(bCoefficient), a(kLn10 / bCoefficient), lnA(std::log(kLn10) - std::log(bCoefficient)),
          threshold((std::log(bCoefficient) + 1 - std::log(kLn10)) * bCoefficient / kLn10 - 1),
          toScale(range / (decades * kLn10))
    {
    }
    explicit HyperLogLambertKernel(const CTransformation& t)
        : HyperLogLambertKernel(t.bCoefficient, t.maxTransform, t.decades)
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
// of the start's error to the fifth power.  That is arithmetic, minima, maxima and table reads
// only, the same for one value as for a block of values, so the column loop vectorises and gives
// the per-value results to the bit.  NaN, the infinities and values beyond kLimit go to the
// Lambert kernel.
//
// The kernel reads its constants from a HyperLogConstants: the ones a transformation keeps
// (PrepareKernels), so that a single value costs no set-up, or ones made for the call.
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

    const CTransformation::HyperLogConstants& k;

    // The constants of the transformation's coefficients, which must be served.  1 / beta =
    // ln 10 (ln 10 + B) / (B (ln 10 + B)) and 1 / (1 + beta) = ln 10 B / (B (ln 10 + B)) share a
    // division.
    static CTransformation::HyperLogConstants Constants(const CTransformation& t)
    {
        CTransformation::HyperLogConstants c;
        const double b = t.bCoefficient;
        c.bCoefficient = b;
        c.decades = t.decades;
        c.maxTransform = t.maxTransform;
        c.toScale = t.maxTransform / (t.decades * kLn10);
        c.beta = b / kLn10;
        c.onePlusBeta = 1 + c.beta;
        const double shared = kLn10 / (b * (kLn10 + b));
        c.inverseBeta = (kLn10 + b) * shared;
        c.linearBound = b * shared;
        c.tables = TheHyperLogTables();
        c.lnBeta = std::log(c.beta);
        c.startOffset = (c.inverseBeta + HyperLogTables::kShift) - c.lnBeta;
        return c;
    }

    explicit HyperLogKernel(const CTransformation::HyperLogConstants& c) : k(c) {}

    // The start for finite u >= 0 up to kLimit.
    ZV_ALWAYS_INLINE double Start(double u) const
    {
        const double linear = u * k.linearBound;
        // q + kShift with q = (u + 1) / beta - ln beta.
        const double shifted = u * k.inverseBeta + k.startOffset;
        // The linear start is never below the root, and it is the start below kLinearStart: there the
        // penalty lifts the table's value above it (but within 1e-14 of the bound, where either
        // serves).  Above, the lesser of the two is the nearer to the root.
        const double penalty = std::max(kLinearStart - linear, 0.0) * 1e10;
        return std::min(linear, TableInverse(k.tables, shifted, k.lnBeta + penalty));
    }

    // The correction d to y solves (e^y + beta) d + e^y (e^d - 1 - d) = -f(y), that is
    // d + c (e^d - 1 - d) = rho with c = e^y / f'(y) and rho = -f(y) / f'(y); d is the reverted
    // series in rho to rho^4 (for c = 1 it is that of ln(1 + rho)).  The start leaves |rho| below
    // about 1e-4 (and far below y where y is small), so the terms left out are below 1e-20 and a
    // hundredth of the last digit of y.  The result times signedScale (the axis units per natural
    // unit, with the sign of x: applied in one multiplication, which rounds as the unsigned one).
    ZV_ALWAYS_INLINE double LastStep(double y, double u, double signedScale) const
    {
        const double linearPart = u - k.beta * y;
        const double e = ExpM1(k.tables, y);
        const double inverse = 1 / (e + k.onePlusBeta);
        const double c = (e + 1) * inverse;
        const double rho = (linearPart - e) * inverse;
        const double rho2 = rho * rho;
        const double a2 = -0.5 * c;
        const double a3 = c * (c / 2 - 1.0 / 6);
        const double a4 = c * (c * (5.0 / 12 - c * (5.0 / 8)) - 1.0 / 24);
        // The terms as a tree, so that the powers of rho and the coefficients are formed together.
        const double d = rho + (rho2 * a2 + rho2 * (rho * a3 + rho2 * a4));
        return (y + d) * signedScale;
    }

    // The rare values beyond the fast range, kept out of line so that the common path inlines.
    ZV_NEVER_INLINE static double Beyond(double x, double b, double range, double decades)
    {
        return HyperLogLambertKernel(b, range, decades)(x);
    }

    ZV_ALWAYS_INLINE double operator()(double x) const
    {
        const double u = std::fabs(x);
        if (!(u <= kLimit))
            return Beyond(x, k.bCoefficient, k.maxTransform, k.decades);
        return LastStep(Start(u), u, WithSignOf(x, k.toScale));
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
            out[j] = LastStep(y[j], u[j], WithSignOf(v[j], k.toScale));
        for (std::size_t j = 0; j < kBlock; ++j) {
            if (!(std::fabs(v[j]) <= kLimit))
                out[j] = Beyond(v[j], k.bCoefficient, k.maxTransform, k.decades);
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
    explicit VLogCurve(const CTransformation::VLogConstants& kept)
        : alpha(kept.vlogAlpha), beta(kept.vlogBeta), halfAlpha(kept.halfAlpha), half(kept.half),
          invHalf(kept.invHalf), lnHalf(kept.lnHalf)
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

// e^y - 1 for 0 <= y <= 700 (any other y gives some double) without tables, calls or branches,
// so that loops over it vectorise (a table read would make the compiler give the loop up).
// y = k ln 2 + r with |r| <= ln 2 / 2 (k rounded to nearest; ln 2 in two parts, the first with
// trailing zero bits so that its product with the integer is exact), e^r - 1 = p from its Taylor
// series to r^13 (the terms left out are below 1e-17 of p), evaluated by Estrin's scheme, whose
// products of powers of r shorten the chain each value waits for; and e^y - 1 = 2^k p + (2^k - 1):
// at k = 0 (where y >= 0 gives r >= 0) that is p itself, from k = 1 on the sum loses at most a
// bit to p < 0.
ZV_ALWAYS_INLINE double ExpM1Series(double y)
{
    constexpr double kLn2High = 6.93147180369123816490e-01;
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    constexpr double kInvLn2 = 1.44269504088896338700e+00;
    // Adding and subtracting 1.5 * 2^52 rounds to an integer and leaves it in the low bits.
    constexpr double kShift = 6755399441055744.0;
    const double shifted = y * kInvLn2 + kShift;
    const double kd = shifted - kShift;
    const std::uint64_t n = std::bit_cast<std::uint64_t>(shifted) - std::bit_cast<std::uint64_t>(kShift);
    const double r = (y - kd * kLn2High) - kd * kLn2Low;
    const double scale = std::bit_cast<double>((n << 52) + (std::uint64_t(1023) << 52));
    // p = r P(r), P(r) = sum of r^i / (i + 1)! for i = 0 .. 12.
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double a0 = 1.0 + r * (1.0 / 2);
    const double a1 = 1.0 / 6 + r * (1.0 / 24);
    const double a2 = 1.0 / 120 + r * (1.0 / 720);
    const double a3 = 1.0 / 5040 + r * (1.0 / 40320);
    const double a4 = 1.0 / 362880 + r * (1.0 / 3628800);
    const double a5 = 1.0 / 39916800 + r * (1.0 / 479001600);
    const double a6 = 1.0 / 6227020800.0;
    const double b0 = a0 + r2 * a1;
    const double b1 = a2 + r2 * a3;
    const double b2 = a4 + r2 * a5;
    const double d0 = b0 + r4 * b1;
    const double d1 = b2 + r4 * a6;
    const double p = r * (d0 + r8 * d1);
    return scale * p + (scale - 1);
}

// The inverse of the VLog curve: with w = t V(M) / R, beta sinh(w) + sign(t) alpha sinh(w / 2)^2.
// With h = |w| / 2, s = sinh h and c = cosh h that is sign(t) s (2 beta c + alpha s), and both
// come from one e = e^h - 1: s = (e + e / (e + 1)) / 2 and c = 1 + e^2 / (2 (e + 1)), sums of
// positive terms only, so they keep their digits at every h.  Arithmetic and selects only, the
// same for one value as for a block, so the column loop vectorises and gives the per-value
// results to the bit.  Beyond kFastHalf (where e^2 would overflow), infinities and NaN take the
// library's hyperbolic sine.
struct VLogInverse
{
    static constexpr std::size_t kBlock = 8;
    static constexpr double kFastHalf = 350;

    double alpha;
    double beta;
    double factor;  // V(M) / R

    // The magnitude for h = |t| V(M) / (2 R) within the fast range.  A block computes it for
    // every value (beyond the range to no use, without harm: arithmetic on doubles does not trap)
    // and replaces those values afterwards; holding h within the range by a select here would keep
    // the compiler from vectorising the block.
    ZV_ALWAYS_INLINE double Magnitude(double h) const
    {
        const double e = ExpM1Series(h);
        const double u = 1 / (e + 1);
        const double s = 0.5 * (e + e * u);
        const double c = 1 + 0.5 * (e * e * u);
        return s * (2 * beta * c + alpha * s);
    }

    ZV_ALWAYS_INLINE double Fast(double t) const
    {
        const double r = Magnitude(std::fabs(t * factor) * 0.5);
        return t < 0 ? -r : r;
    }

    // Without alpha its term is left out: 0 times an overflowed square would make the result NaN.
    double Library(double t) const
    {
        const double w = t * factor;
        const double half = std::sinh(w / 2);
        const double sines = beta * std::sinh(w);
        return alpha == 0 ? sines : sines + (t < 0 ? -alpha : alpha) * half * half;
    }

    double operator()(double t) const
    {
        return std::fabs(t * factor) * 0.5 <= kFastHalf ? Fast(t) : Library(t);
    }

    ZV_ALWAYS_INLINE void Block(const double* t, double* out) const
    {
        double h[kBlock];
        double r[kBlock];
        for (std::size_t j = 0; j < kBlock; ++j) {
            h[j] = std::fabs(t[j] * factor) * 0.5;
            r[j] = Magnitude(h[j]);
            out[j] = t[j] < 0 ? -r[j] : r[j];
        }
        for (std::size_t j = 0; j < kBlock; ++j) {
            if (!(h[j] <= kFastHalf))
                out[j] = Library(t[j]);
        }
    }
};

bool VLogUsable(const CTransformation& t)
{
    return !(t.vlogAlpha < 0 || t.vlogBeta <= 0 || t.maxTransform <= 0 || t.maxQuant <= 0);
}

VLogKernel MakeVLogKernel(const CTransformation& t)
{
    const VLogCurve curve(t.vlogAlpha, t.vlogBeta);
    return VLogKernel{curve, t.maxTransform / curve(t.maxQuant)};
}

bool HyperbolicSineUsable(const CTransformation& t)
{
    return !(t.sinhCofactor <= 0 || t.decades <= 0 || t.maxTransform <= 0);
}

HyperbolicSineKernel MakeHyperbolicSineKernel(const CTransformation& t)
{
    return HyperbolicSineKernel{t.sinhCofactor, (std::log(2 * t.sinhCofactor) + t.decades * kLn10) / t.maxTransform};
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
        {
            const CTransformation::HyperLogConstants constants = HyperLogKernel::Constants(t);
            return visit(HyperLogKernel(constants));
        }
        return visit(HyperLogLambertKernel(t));
    case CTransformation::HyperbolicSine:
        if (!HyperbolicSineUsable(t))
            break;
        return visit(MakeHyperbolicSineKernel(t));
    case CTransformation::VLog:
        if (!VLogUsable(t))
            break;
        return visit(MakeVLogKernel(t));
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

#endif

template <class Kernel, class Pre, class Post>
void MapColumn(const Kernel& kernel, const double* in, double* out, std::size_t count, Pre pre, Post post)
{
#if defined(ZV_COLUMN_AVX2)
    if constexpr (requires { Kernel::kBlock; }) {
        if (zv::CpuHasAvx2()) {
            MapColumnAvx2(kernel, in, out, count, pre, post);
            return;
        }
    }
#endif
    MapColumnBody(kernel, in, out, count, pre, post);
}

constexpr auto kIdentity = [](double x) { return x; };

ZV_ALWAYS_INLINE bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Every type, kept out of line so that the prepared HyperLog path needs no stack frame.
ZV_NEVER_INLINE double TransformAny(const CTransformation& t, double q)
{
    return VisitForward(t, [q](const auto& kernel) { return kernel(q); });
}

}  // namespace

CTransformation::~CTransformation() = default;

void CTransformation::PrepareKernels()
{
    m_hyperLog = HyperLogConstants{};
    m_vlog = VLogConstants{};
    m_hyperbolicSine = HyperbolicSineConstants{};
    if (type == HyperLog && bCoefficient > 0 && decades > 0 && HyperLogKernel::Serves(*this))
        m_hyperLog = HyperLogKernel::Constants(*this);
    if (type == VLog && VLogUsable(*this)) {
        const VLogKernel kernel = MakeVLogKernel(*this);
        const VLogCurve& c = kernel.curve;
        m_vlog = VLogConstants{
            vlogAlpha, vlogBeta, maxTransform, maxQuant, c.halfAlpha, c.half, c.invHalf, c.lnHalf, kernel.factor, true};
    }
    if (type == HyperbolicSine && HyperbolicSineUsable(*this)) {
        const HyperbolicSineKernel kernel = MakeHyperbolicSineKernel(*this);
        m_hyperbolicSine = HyperbolicSineConstants{sinhCofactor, decades, maxTransform, kernel.k, true};
    }
}

double CTransformation::Transform(double q) const
{
    // The kept constants serve while the fields they were made from are unchanged.
    switch (type) {
    case HyperLog:
        if (m_hyperLog.tables && SameBits(m_hyperLog.bCoefficient, bCoefficient) &&
            SameBits(m_hyperLog.decades, decades) && SameBits(m_hyperLog.maxTransform, maxTransform))
            return HyperLogKernel(m_hyperLog)(q);
        break;
    case VLog:
        if (m_vlog.kept && SameBits(m_vlog.vlogAlpha, vlogAlpha) && SameBits(m_vlog.vlogBeta, vlogBeta) &&
            SameBits(m_vlog.maxTransform, maxTransform) && SameBits(m_vlog.maxQuant, maxQuant))
            return VLogKernel{VLogCurve(m_vlog), m_vlog.factor}(q);
        break;
    case HyperbolicSine:
        if (m_hyperbolicSine.kept && SameBits(m_hyperbolicSine.sinhCofactor, sinhCofactor) &&
            SameBits(m_hyperbolicSine.decades, decades) && SameBits(m_hyperbolicSine.maxTransform, maxTransform))
            return HyperbolicSineKernel{m_hyperbolicSine.sinhCofactor, m_hyperbolicSine.k}(q);
        break;
    default:
        break;
    }
    return TransformAny(*this, q);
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
    VisitInverse(*this, [&](const auto& kernel) { MapColumn(kernel, in, out, count, kIdentity, kIdentity); });
}

void CTransformation::LinearToTransformedColumn(const double* in, double* out, std::size_t count) const
{
    const double slope = quantSlope;
    const double intercept = quantIntercept;
    VisitForward(*this, [&](const auto& kernel) {
        MapColumn(kernel, in, out, count, [slope, intercept](double x) { return x * slope + intercept; }, kIdentity);
    });
}

void CTransformation::TransformedToLinearColumn(const double* in, double* out, std::size_t count) const
{
    const double slope = quantSlope;
    const double intercept = quantIntercept;
    // Quantitation units that are the linear values themselves need no division: (q - 0) / 1 is q
    // to the bit, -0 and NaN included.
    const bool same = slope == 1 && intercept == 0;
    VisitInverse(*this, [&](const auto& kernel) {
        if (same)
            MapColumn(kernel, in, out, count, kIdentity, kIdentity);
        else
            MapColumn(kernel, in, out, count, kIdentity,
                      [slope, intercept](double q) { return (q - intercept) / slope; });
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
        MapColumn(kernel, in, out, count,
                  [low, factor, scaleLow](double s) { return (s - scaleLow) / factor + low; }, kIdentity);
    });
}

CTransformation::LinearScaleMap CTransformation::TransformedScale(int scaleRange) const
{
    LinearScaleMap map;
    map.range = map.maxQuant = 1;
    map.low = transformedLow;
    map.factor = scaleRange == 3 ? scaleFactor3 : scaleRange == 2 ? scaleFactor2 : scaleFactor;
    map.scaleLow = scaleRange == 3 ? lowScale3 : scaleRange == 2 ? lowScale2 : lowScale;
    map.quotientIsValue = true;
    return map;
}

bool CTransformation::LinearScale(LinearScaleMap& map, int scaleRange) const
{
    if (type != Linear)
        return false;
    map = TransformedScale(scaleRange);
    map.range = maxTransform;
    map.maxQuant = maxQuant;
    // A float has 24 significant bits; a range of at most 29 within 2^-100 .. 2^100 makes every
    // product of a float and the range exact (neither overflow nor subnormal), and an exact
    // product divided by the same range is the float again.
    map.quotientIsValue = false;
    if (maxTransform == maxQuant && std::isfinite(maxTransform) && maxTransform != 0) {
        int exponent = 0;
        const double mantissa = std::frexp(std::fabs(maxTransform), &exponent);
        const auto bits = std::uint64_t(std::ldexp(mantissa, 53));
        map.quotientIsValue = exponent > -100 && exponent < 100 && std::countr_zero(bits) >= 53 - 29;
    }
    return true;
}

double VLogValue(double x, double alpha, double beta, double scale)
{
    const double v = VLogRoot(std::fabs(x), alpha, beta) / (scale / 100);
    return x < 0 ? -v : v;
}

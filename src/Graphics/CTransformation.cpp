#include "Graphics/CTransformation.h"

#include "mathematics/CStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

struct HyperLogKernel
{
    double b;
    double a;  // ln 10 / B
    double lnA;  // ln(ln 10) - ln B
    double threshold;  // g: above it W0 comes from the logarithm of its argument
    double toScale;  // R / (D ln 10)

    explicit HyperLogKernel(const CTransformation& t)
        : b(t.bCoefficient), a(kLn10 / t.bCoefficient), lnA(std::log(kLn10) - std::log(t.bCoefficient)),
          threshold((std::log(t.bCoefficient) + 1 - std::log(kLn10)) * t.bCoefficient / kLn10 - 1),
          toScale(t.maxTransform / (t.decades * kLn10))
    {
    }

    // The curve is odd, so only |x| is solved: the decades s of u = |x| solve
    // u + 1 = 10^s + B s, that is s ln 10 = h - W(a e^h) with h = (u + 1) a.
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

struct VLogKernel
{
    VLogCurve curve;
    double factor;  // R / V(M)
    double operator()(double x) const
    {
        const double r = curve(std::fabs(x)) * factor;
        return x < 0 ? -r : r;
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
        return visit(HyperLogKernel(t));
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
    VisitForward(*this, [&](const auto& kernel) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = kernel(in[i]);
    });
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
        for (std::size_t i = 0; i < count; ++i)
            out[i] = kernel(in[i] * slope + intercept);
    });
}

void CTransformation::LinearToScaleColumn(const double* in, double* out, std::size_t count) const
{
    const double low = transformedLow;
    const double factor = scaleFactor;
    const double scaleLow = lowScale;
    VisitForward(*this, [&](const auto& kernel) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = (kernel(in[i]) - low) * factor + scaleLow;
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

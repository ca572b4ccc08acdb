// The curved transitions of an expression profile between two definition points.  Each set-up
// stores the end points and shape of one segment in its block and derives the curve's
// coefficients; the evaluation gives the intensity y and the spread s at a state x.

#include "mathematics/CStatistics.h"

#include <algorithm>
#include <cmath>

void CStatistics::Ends::Set(double x0_, double x1_, double y0_, double y1_, double s0_, double s1_)
{
    x0 = x0_;
    x1 = x1_;
    y0 = y0_;
    y1 = y1_;
    s0 = s0_;
    s1 = s1_;
    // The spread follows the intensity; with equal intensities it stays at s0.
    sdSlope = y1 != y0 ? (s1 - s0) / (y1 - y0) : 0.0;
}

bool CStatistics::Ends::Outside(bool ready, double x, double& y, double& s) const
{
    if (!ready) {
        y = s = 0;
        return true;
    }
    if (x <= x0) {
        y = y0;
        s = s0;
        return true;
    }
    if (x >= x1) {
        y = y1;
        s = s1;
        return true;
    }
    return false;
}

// ---- "Cubic": an S-shaped ramp that leaves and reaches its ends flat --------------------------------

bool CStatistics::SetCubicTransition(double x0, double asymmetry, double x1, double y0, double y1, double s0,
                                     double s1, double flatten)
{
    if (x0 < 0 || x0 >= x1)
        return false;
    auto limit = [](double v) { return v <= 0 ? 1.0 : (v >= 100 ? 99.0 : v); };
    CubicBlock& b = m_cubic;
    b.inflection = limit(asymmetry);
    b.flatten = limit(flatten);
    b.ends.Set(x0, x1, y0, y1, s0, s1);

    double o = x0 + (x1 - x0) * b.inflection / 100.0;
    const double dl = x0 - o;
    const double dr = x1 - o;
    const double u = std::sqrt(b.flatten / 100.0) * std::min(dl * dl, dr * dr);
    const double w = std::sqrt(u);
    if (o <= x0 + w)
        o = x0 + w + 1;
    else if (o >= x1 - w)
        o = x1 - w - 1;
    b.o = o;
    b.u = u;
    b.xa = o + u / dl;
    b.xb = o + u / dr;
    const double A = (u * dl * dl + u * u) / (3 * dl);
    const double B = (u * dr * dr + u * u) / (3 * dr);
    if (A == B) {
        // The end points are stored but there is no curve through them.
        b.ready = false;
        return false;
    }
    b.ready = true;
    b.h = (y1 - y0) / (A - B);
    b.k1 = b.h * u / (u - dl * dl);
    b.k3 = b.h * u / (u - dr * dr);
    b.yc = b.h * A + y0;
    return true;
}

void CStatistics::EvaluateCubicTransition(double x, double& y, double& s) const
{
    const CubicBlock& b = m_cubic;
    b.ends.Evaluate(b.ready, x, y, s, [&b](double t) {
        if (t <= b.xa) {
            const double d = t - b.ends.x0;
            return b.ends.y0 + b.k1 * d * d * d / 3;
        }
        if (t <= b.xb) {
            const double d = t - b.o;
            return b.h * d * d * d / 3 - b.h * b.u * d + b.yc;
        }
        const double d = t - b.ends.x1;
        return b.ends.y1 + b.k3 * d * d * d / 3;
    });
}

// ---- "Parabolic": two parabolas joined smoothly, starting with the neighbouring slopes -------------

bool CStatistics::SetParabolicTransition(double x0, double x1, double y0, double y1, double s0, double s1,
                                         double asymmetry, double leftSlope, double rightSlope)
{
    if (x0 >= x1)
        return false;
    ParabolicBlock& b = m_parabolic;
    b.ends.Set(x0, x1, y0, y1, s0, s1);
    const double t = y1 > y0 ? 1.0 : (y1 < y0 ? -1.0 : 0.0);
    const double r = std::pow(10.0, (asymmetry - 50.0) / 50.0);
    const double m = y1 - y0;
    const double D = x0 - x1;
    if (leftSlope != 0 || rightSlope != 0) {
        // The neighbours' mean slope never exceeds the segment's own mean slope in size.
        const double v = std::fabs(2 * std::fabs(m / D) / (leftSlope + rightSlope));
        if (v < 1) {
            leftSlope *= v;
            rightSlope *= v;
        }
    }
    b.leftSlope = leftSlope;
    b.rightSlope = rightSlope;
    const double left = leftSlope * D + m;
    const double right = rightSlope * D + m;
    const double Q = (1 + r) * (right * right + r * left * left);
    const double C = (t * std::sqrt(Q) + (r * leftSlope + rightSlope) * D + m * (1 + r)) / (2 * r * D * D);
    b.ready = true;
    b.c = C;
    b.rightCurvature = -r * C;
    b.xs = ((rightSlope - leftSlope) / (2 * C) + r * x1 + x0) / (1 + r);
    return true;
}

void CStatistics::EvaluateParabolicTransition(double x, double& y, double& s) const
{
    const ParabolicBlock& b = m_parabolic;
    b.ends.Evaluate(b.ready, x, y, s, [&b](double t) {
        if (t <= b.xs) {
            const double d = t - b.ends.x0;
            return b.ends.y0 + b.leftSlope * d + b.c * d * d;
        }
        const double d = t - b.ends.x1;
        return b.ends.y1 + b.rightSlope * d + b.rightCurvature * d * d;
    });
}

// ---- "Parabolic/Linear": parabola, straight line, parabola, flat at both ends -----------------------

bool CStatistics::SetParabolicLinearTransition(double x0, double x1, double y0, double y1, double s0, double s1,
                                               double& splice1, double& splice2)
{
    if (x0 >= x1)
        return false;
    ParabolicLinearBlock& b = m_parabolicLinear;
    b.ends.Set(x0, x1, y0, y1, s0, s1);
    const double L = x1 - x0;
    const double h = std::max(x0 + 1, x0 + L * splice1 / 100);
    double m = std::max(h + 1, x0 + L * splice2 / 100);
    if (m > x1 - 1)
        m = h + 1 > x1 - 1 ? h + 0.5 : x1 - 1;
    splice1 = (h - x0) * 100 / L;
    splice2 = (m - x0) * 100 / L;
    b.h = h;
    b.m = m;
    const double D = (h - x0) * (x1 + m - h - x0);
    if (D == 0) {
        b.ready = false;
        return false;
    }
    b.ready = true;
    b.a = (y1 - y0) / D;
    b.middleSlope = 2 * b.a * (h - x0);
    b.yh = y0 + b.a * (h - x0) * (h - x0);
    b.c3 = b.a * (h - x0) / (m - x1);
    return true;
}

void CStatistics::EvaluateParabolicLinearTransition(double x, double& y, double& s) const
{
    const ParabolicLinearBlock& b = m_parabolicLinear;
    b.ends.Evaluate(b.ready, x, y, s, [&b](double t) {
        if (t <= b.h) {
            const double d = t - b.ends.x0;
            return b.ends.y0 + b.a * d * d;
        }
        if (t <= b.m)
            return b.yh + b.middleSlope * (t - b.h);
        const double d = t - b.ends.x1;
        return b.ends.y1 + b.c3 * d * d;
    });
}

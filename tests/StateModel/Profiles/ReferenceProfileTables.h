#pragma once
// A straightforward second computation of an expression profile's curves and classification
// tables, written for the tests from the formulas alone: every entry evaluated on its own (no
// copying of repeated states), the curves from their closed forms, plain bins x states arrays.
// The tests compare the profile's tables and queries with it.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace reftables {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

inline double Or(double v, double fallback) { return std::isnan(v) ? fallback : v; }

// ---- Curves: mean at z between (x0, m0) and (x1, m1); the SD follows the mean ----------------------

struct Ends
{
    double x0, x1, m0, m1, s0, s1;
    double SdFor(double m) const { return s0 + (m - m0) * (s1 - s0) / (m1 - m0); }
};

inline double ParabolicMean(const Ends& e, double asymmetry, double a0, double a1, double z)
{
    if (z <= e.x0)
        return e.m0;
    if (z >= e.x1)
        return e.m1;
    const double L = e.x1 - e.x0;
    const double delta = e.m1 - e.m0;
    const double u = std::pow(10.0, (asymmetry - 50.0) / 50.0);
    if (a0 != 0 || a1 != 0) {
        const double v = std::fabs(2 * std::fabs(delta) / L / (a0 + a1));
        if (v < 1) {
            a0 *= v;
            a1 *= v;
        }
    }
    const double K = (u + 1) * ((delta - a1 * L) * (delta - a1 * L) + u * (delta - a0 * L) * (delta - a0 * L));
    const double sign = delta > 0 ? 1.0 : -1.0;
    const double C = (sign * std::sqrt(K) - (u * a0 + a1) * L + (u + 1) * delta) / (2 * u * L * L);
    const double zJ = ((a1 - a0) / (2 * C) + u * e.x1 + e.x0) / (u + 1);
    if (z <= zJ)
        return e.m0 + a0 * (z - e.x0) + C * (z - e.x0) * (z - e.x0);
    return e.m1 + a1 * (z - e.x1) - u * C * (z - e.x1) * (z - e.x1);
}

inline double CubicMean(const Ends& e, double asymmetry, double flatten, double z)
{
    if (z <= e.x0)
        return e.m0;
    if (z >= e.x1)
        return e.m1;
    auto into = [](double v) { return v <= 0 ? 1.0 : (v >= 100 ? 99.0 : v); };
    const double A = into(asymmetry);
    const double F = into(flatten);
    const double L = e.x1 - e.x0;
    double zI = e.x0 + L * A / 100;
    const double d0 = e.x0 - zI;
    const double d1 = e.x1 - zI;
    const double k = std::sqrt(F / 100) * std::min(d0 * d0, d1 * d1);
    const double w = std::sqrt(k);
    if (zI <= e.x0 + w)
        zI = e.x0 + w + 1;
    else if (zI >= e.x1 - w)
        zI = e.x1 - w - 1;
    const double za = zI + k / d0;
    const double zb = zI + k / d1;
    const double P0 = (k * d0 * d0 + k * k) / (3 * d0);
    const double P1 = (k * d1 * d1 + k * k) / (3 * d1);
    const double H = (e.m1 - e.m0) / (P0 - P1);
    const double c0 = H * k / (k - d0 * d0);
    const double c1 = H * k / (k - d1 * d1);
    if (z <= za)
        return e.m0 + c0 * std::pow(z - e.x0, 3) / 3;
    if (z <= zb)
        return H * std::pow(z - zI, 3) / 3 - H * k * (z - zI) + H * P0 + e.m0;
    return e.m1 + c1 * std::pow(z - e.x1, 3) / 3;
}

inline double ParabolicLinearMean(const Ends& e, double p1, double p2, double z)
{
    if (z <= e.x0)
        return e.m0;
    if (z >= e.x1)
        return e.m1;
    const double L = e.x1 - e.x0;
    const double z1 = std::max(e.x0 + 1, e.x0 + L * p1 / 100);
    double z2 = std::max(z1 + 1, e.x0 + L * p2 / 100);
    if (z2 > e.x1 - 1)
        z2 = z1 + 1 > e.x1 - 1 ? z1 + 0.5 : e.x1 - 1;
    const double k = (e.m1 - e.m0) / ((e.x0 - z1) * (e.x0 + z1 - e.x1 - z2));
    if (z <= z1)
        return e.m0 + k * (z - e.x0) * (z - e.x0);
    if (z <= z2)
        return e.m0 + k * (z1 - e.x0) * (z1 - e.x0) + 2 * k * (z1 - e.x0) * (z - z1);
    return e.m1 + k * (z1 - e.x0) / (z2 - e.x1) * (z - e.x1) * (z - e.x1);
}

// ---- Tables ----------------------------------------------------------------------------------------

struct Point
{
    double state, mean, sd;
    int type = 0;
    bool branch = false;
    double responderFraction = kNone;
    double asymmetry = kNone, flatten = kNone, splice1 = kNone, splice2 = kNone;
};

struct Settings
{
    int states = 10;
    double dynamicRange = 100;
    int bins = 40;
    int offset = 0;
    double normalRange = 3;
    int inverse = 0;
    double exclusion = 0;
};

struct Result
{
    int bins = 0, states = 0;
    std::vector<double> probability, chiSquare;  // [bin * states + state]
    std::vector<double> mean, sd, branchMean, branchSd;
    std::vector<int> repeat;
    std::vector<double> binMaximum, binMean;
    std::vector<double> responderShare, nonResponderShare;
    double P(int j, int i) const { return probability[j * states + i]; }
    double C(int j, int i) const { return chiSquare[j * states + i]; }
};

struct Entry
{
    double z, weight, mean, sd;
    bool computed;
};

// Entries of a segment x0 .. x1 with the mean and SD given by curve(z, mean, sd).
template <typename CurveFn>
std::vector<Entry> Entries(double x0, double x1, bool linear, CurveFn curve)
{
    std::vector<Entry> out;
    auto at = [&](double z, double weight) {
        Entry e{z, weight, 0, 0, true};
        curve(z, e.mean, e.sd);
        return e;
    };
    const double g = std::floor(x0) + 1 - x0;
    if ((linear && x1 - x0 < 1) || (!linear && g > x1 - x0)) {
        out.push_back(at(x0 + (x1 - x0) / 2, x1 - x0));
        return out;
    }
    out.push_back(at(x0 + g / 2, g));
    int u = int(std::ceil(x0)) + (std::floor(x0) == x0 ? 1 : 0);
    for (; u <= int(std::floor(x1)) - 1; ++u) {
        Entry e = at(u + 0.5, 1.0);
        const Entry& previous = out.back();
        e.computed = !(previous.weight == 1.0 && previous.mean == e.mean && previous.sd == e.sd);
        out.push_back(e);
    }
    if (!linear && x1 - std::floor(x1) > 0)
        out.push_back(at(std::floor(x1) + (x1 - std::floor(x1)) / 2, x1 - std::floor(x1)));
    return out;
}

inline Result Build(const std::vector<Point>& points, const Settings& s)
{
    Result r;
    const int B = s.bins, S = s.states;
    r.bins = B;
    r.states = S;
    r.probability.assign(B * S, 0.0);
    r.chiSquare.assign(B * S, 100.0);
    r.mean.assign(S, 0.0);
    r.sd.assign(S, 0.0);
    r.branchMean.assign(S, 0.0);
    r.branchSd.assign(S, 0.0);
    r.repeat.assign(S, 1);
    r.repeat[0] = 0;
    r.binMaximum.assign(B, 0.0);
    r.binMean.assign(B, 0.0);
    r.responderShare.assign(points.size(), 1.0);
    r.nonResponderShare.assign(points.size(), 0.0);

    auto position = [&](double state) { return std::min<double>(S, std::max(0.0, S * state / s.dynamicRange)); };
    auto spread = [&](const std::vector<Entry>& entries, double weight, std::vector<double>& meanCol,
                      std::vector<double>& sdCol) {
        for (const Entry& e : entries) {
            const int i = int(e.z);
            const double sigma = std::max(0.5, e.sd);
            meanCol[i] = e.mean;
            sdCol[i] = sigma;
            const double p = s.offset + e.mean;
            int lo = 0, hi = B - 1;
            if (s.exclusion > 0 && s.inverse == 0) {
                lo = std::max(0, std::min(B - 1, int(std::trunc(p - 6 * sigma))));
                hi = std::max(lo, std::min(B - 1, int(std::trunc(p + 6 * sigma))));
            }
            const double low = p - s.normalRange * sigma, high = p + s.normalRange * sigma;
            for (int j = lo; j <= hi; ++j) {
                const double g = j - 0.5;
                double q = g;
                switch (s.inverse) {
                case 1: q = g > p ? std::max(p, 2 * high - g) : std::min(p, 2 * low - g); break;
                case 2: q = std::max(p, 2 * high - g); break;
                case 3: q = std::max(p, g); break;
                case 4: q = std::min(p, g); break;
                case 5: q = std::min(p, 2 * low - g); break;
                default: break;
                }
                const double z2 = ((p - q) / sigma) * ((p - q) / sigma);
                r.probability[j * S + i] += std::exp(-z2 / 2) * weight * e.weight / sigma;
                r.chiSquare[j * S + i] = std::min(r.chiSquare[j * S + i], z2);
            }
        }
    };

    double c = 1, previousSlope = 0;
    const int n = int(points.size());
    for (int k = 0; k + 1 < n; ++k) {
        const Point& L = points[k];
        const Point& R = points[k + 1];
        const double xL = position(L.state), xR = position(R.state);
        if (L.branch && !std::isnan(L.responderFraction)) {
            const double f = std::min(1.0, std::max(0.0, L.responderFraction / 100));
            r.responderShare[k] = f * c;
            r.nonResponderShare[k] = (1 - f) * c;
            const double s0 = std::max(0.5, L.sd);
            auto level = [&](double, double& m, double& sd) {
                m = L.mean;
                sd = s0;
            };
            if (S > xL)
                spread(Entries(xL, S, true, level), (1 - f) * c, r.branchMean, r.branchSd);
            c *= f;
        }
        if (xR <= xL) {
            previousSlope = 0;
            continue;
        }
        const Ends ends{xL, xR, L.mean, R.mean, L.sd, R.sd};
        std::vector<Entry> entries;
        if (L.type == 0 || (L.type <= 3 && L.mean == R.mean)) {
            const double s0 = std::max(0.5, L.sd), s1 = std::max(0.5, R.sd);
            entries = Entries(xL, xR, true, [&](double z, double& m, double& sd) {
                m = L.mean + (z - xL) * (R.mean - L.mean) / (xR - xL);
                sd = s0 + (z - xL) * (s1 - s0) / (xR - xL);
            });
        } else if (L.type == 1) {
            double a1 = 0;
            if (k + 2 < n && position(points[k + 2].state) > xR)
                a1 = (points[k + 2].mean - R.mean) / (position(points[k + 2].state) - xR);
            const double A = Or(L.asymmetry, 50), a0 = previousSlope;
            entries = Entries(xL, xR, false, [&](double z, double& m, double& sd) {
                m = ParabolicMean(ends, A, a0, a1, z);
                sd = ends.SdFor(m);
            });
        } else if (L.type == 2) {
            const double A = Or(L.asymmetry, 50), F = Or(L.flatten, 25);
            entries = Entries(xL, xR, false, [&](double z, double& m, double& sd) {
                m = CubicMean(ends, A, F, z);
                sd = ends.SdFor(m);
            });
        } else if (L.type == 3) {
            const double p1 = Or(L.splice1, 33), p2 = Or(L.splice2, 67);
            entries = Entries(xL, xR, false, [&](double z, double& m, double& sd) {
                m = ParabolicLinearMean(ends, p1, p2, z);
                sd = ends.SdFor(m);
            });
        }
        previousSlope = (R.mean - L.mean) / (xR - xL);
        for (std::size_t e = 0; e < entries.size(); ++e)
            if (entries[e].computed && int(std::floor(xL)) + int(e) < S)
                r.repeat[int(std::floor(xL)) + int(e)] = 0;
        spread(entries, c, r.mean, r.sd);
    }

    for (int i = 0; i < S; ++i) {
        if (i > 0 && r.repeat[i] == 1) {
            for (int j = 0; j < B; ++j) {
                r.probability[j * S + i] = r.probability[j * S + i - 1];
                r.chiSquare[j * S + i] = r.chiSquare[j * S + i - 1];
            }
            continue;
        }
        double total = 0;
        for (int j = 0; j < B; ++j)
            total += r.probability[j * S + i];
        if (s.inverse != 0)
            total = std::sqrt(2 * 3.14159265358979323846);
        if (total != 0)
            for (int j = 0; j < B; ++j)
                r.probability[j * S + i] /= total;
    }
    for (int j = 0; j < B; ++j) {
        double largest = 0, sum = 0;
        for (int i = 0; i < S; ++i) {
            largest = std::max(largest, r.probability[j * S + i]);
            sum += r.probability[j * S + i];
        }
        r.binMaximum[j] = largest;
        r.binMean[j] = sum / S;
        if (largest > 0)
            for (int i = 0; i < S; ++i)
                r.probability[j * S + i] /= largest;
    }
    return r;
}

}  // namespace reftables

// The overlay curve's band, outlines, slope angles and wire-label placement.

#include "StateModel/Renderers/OverlayCurveKernel.h"

#include "Utilities/CUtils.h"
#include "mathematics/CNRPlus.h"

#include <algorithm>
#include <cmath>

namespace zv::overlaycurve {

void Smooth(std::vector<double>& values, int window, int order)
{
    if (values.size() < 2)
        return;
    window = std::max(window, 1);
    order = std::clamp(order, 1, 2 * window);
    std::vector<double> out(values.size());
    CNRPlus nr;
    nr.SavitzkyGolaySmooth(values.data(), out.data(), int(values.size()), window, window, order);
    values.swap(out);
}

int NearestStateIndex(double value, int states, double range)
{
    if (states <= 0 || range <= 0)
        return 0;
    return int(std::lround(std::clamp(states * value / range, 0.0, double(states))));
}

namespace {

struct Series
{
    std::vector<double> centre, half, branchCentre, branchHalf;
};

// Step 3: the series that smoothing works on, one value per state index 0 .. R.
// The series of the input's rows read as the data type given.
Series SmoothingSeries(const BandInput& in, int dataType)
{
    const int R = in.states;
    Series s;
    s.centre.resize(size_t(R) + 1);
    s.half.resize(size_t(R) + 1);
    s.branchCentre.resize(size_t(R) + 1);
    s.branchHalf.resize(size_t(R) + 1);
    for (int i = 0; i <= R; ++i) {
        const StateRow& row = in.rows[size_t(std::min(i, R - 1))];
        const auto& p = row.p;
        double c = 0, h = 0, cb = 0, hb = 0;
        switch (dataType) {
        case 2:
            c = row.median;
            h = 1.96 * row.obsSD;
            break;
        case 3:
            c = (p[0] + p[1]) / 2;
            h = std::abs(p[0] - p[1]);
            break;
        case 4:
            c = p[1];
            h = 1.96 * in.lineSpread;
            cb = p[0];
            hb = 1.96 * in.lineSpread;
            break;
        default:
            if (in.branched) {
                c = p[14];
                h = p[16];
                cb = p[15];
                hb = p[17];
            } else {
                c = p[20];
                h = p[21];
            }
            break;
        }
        s.centre[size_t(i)] = c + in.offset;
        s.half[size_t(i)] = h;
        s.branchCentre[size_t(i)] = cb + in.offset;
        s.branchHalf[size_t(i)] = hb;
    }
    if (in.smooth) {
        Smooth(s.centre, in.window, in.order);
        Smooth(s.half, in.window, in.order);
        if (in.branchBand || in.branched) {
            Smooth(s.branchCentre, in.window, in.order);
            Smooth(s.branchHalf, in.window, in.order);
        }
    }
    return s;
}

// Step 4 for one state: centre and half width of the band and of its branch, and the centre the
// mean type (T 1) would use, which decides whether the state is drawn.
struct StateValues
{
    double c = 0, h = 0, cb = 0, hb = 0;
    double drawC = 0, drawCb = 0;
};

StateValues ValuesAt(const BandInput& in, const Series& s, int i)
{
    const int R = in.states;
    const StateRow& row = in.rows[size_t(std::min(i, R - 1))];
    const auto& p = row.p;
    const double off = in.offset;
    StateValues v;
    // The mean type's centres, smoothed or not, for the drawn-state test of T 0 and T 1.
    const auto meanCentres = [&](double& c, double& cb) {
        if (in.smooth) {
            c = s.centre[size_t(i)];
            cb = s.branchCentre[size_t(i)];
        } else if (in.branched) {
            c = p[14] + off;
            cb = p[15] + off;
        } else {
            c = row.mean + off;
            cb = off;
        }
    };
    switch (in.dataType) {
    case 0: {
        v.c = row.modelMean + off;
        v.h = 1.96 * row.modelSD;
        if (in.branched && i >= in.branchIndex) {
            v.cb = in.branchMean + off;
            v.hb = 1.96 * in.branchSD;
        } else {
            v.cb = v.c;
            v.hb = v.h;
        }
        // The model's test values follow the mean type on the same smoothing setting; a smoothed
        // series here holds the mean type's (T 0 shares T 1's series).
        meanCentres(v.drawC, v.drawCb);
        return v;
    }
    case 3:
        v.c = in.smooth ? s.centre[size_t(i)] : (p[0] + p[1]) / 2 + off;
        v.h = std::abs(p[1] - p[0]);
        break;
    case 4:
        v.c = in.smooth ? s.centre[size_t(i)] : p[1] + off;
        v.h = 1.96 * in.lineSpread;
        v.cb = in.smooth ? s.branchCentre[size_t(i)] : p[0] + off;
        v.hb = 1.96 * in.lineSpread;
        break;
    default:
        if (in.smooth) {
            v.c = s.centre[size_t(i)];
            v.h = s.half[size_t(i)];
            v.cb = s.branchCentre[size_t(i)];
            v.hb = s.branchHalf[size_t(i)];
        } else if (in.branched) {
            v.c = (in.dataType == 1 ? p[14] : row.median) + off;
            v.h = p[16];
            v.cb = p[15] + off;
            v.hb = p[17];
        } else {
            v.c = (in.dataType == 1 ? row.mean : row.median) + off;
            v.h = 1.96 * row.obsSD;
        }
        break;
    }
    v.drawC = v.c;
    v.drawCb = v.cb;
    return v;
}

}  // namespace

BandResult ComputeBands(const BandInput& in)
{
    BandResult out;
    const int R = in.states;
    if (R <= 0 || int(in.rows.size()) < R)
        return out;
    // T 0 smooths (and tests) the mean type's series; the model itself is never smoothed.
    const Series s = SmoothingSeries(in, in.dataType == 0 ? 1 : in.dataType);
    const double W = in.widthFactor;
    const auto g = [W](double x) { return std::max(x * W, 1.0); };
    const bool branchOutline = in.branchBand || in.branched;
    const bool highLow = in.dataType == 3 || in.dataType == 4;

    out.centre.assign(size_t(R) + 1, 0.0);
    out.upper.assign(size_t(R) + 1, 0.0);
    out.branchCentre.assign(size_t(R) + 1, 0.0);
    out.branchUpper.assign(size_t(R) + 1, 0.0);
    std::vector<QPointF> lower, branchLower;
    double up = 0, lo = 0, bup = 0, blo = 0;
    const auto widen = [&](double u, double l) {
        if (!out.hasEdges) {
            out.top = u;
            out.bottom = l;
            out.hasEdges = true;
            return;
        }
        out.top = std::max(out.top, u);
        out.bottom = std::min(out.bottom, l);
    };
    for (int i = 0; i <= R; ++i) {
        const double position = std::clamp(in.range * i / R, 0.0, in.range);
        StateValues v = ValuesAt(in, s, i);
        if (!(highLow && i == R)) {
            up = v.c + g(v.h);
            lo = v.c - g(v.h);
            const double bh = in.dataType == 4 ? v.h : v.hb;
            bup = v.cb + g(bh);
            blo = v.cb - g(bh);
        } else {
            // High-low bands end with the edges of the last state.
            v = ValuesAt(in, s, R - 1);
        }
        out.centre[size_t(i)] = v.c;
        out.upper[size_t(i)] = std::max(up, lo);
        out.branchCentre[size_t(i)] = v.cb;
        out.branchUpper[size_t(i)] = std::max(bup, blo);
        if (v.drawC != 0.0) {
            out.outline.emplace_back(position, up);
            lower.emplace_back(position, lo);
            widen(std::max(up, lo), std::min(up, lo));
        }
        if (branchOutline && v.drawCb != 0.0 && (in.branched || in.dataType == 4)) {
            out.branchOutline.emplace_back(position, bup);
            branchLower.emplace_back(position, blo);
            widen(std::max(bup, blo), std::min(bup, blo));
        }
    }
    out.outline.insert(out.outline.end(), lower.rbegin(), lower.rend());
    out.branchOutline.insert(out.branchOutline.end(), branchLower.rbegin(), branchLower.rend());

    // Unsmoothed label centres when the labels are not to follow the smoothed line.
    if (!in.smoothLabel) {
        for (int i = 0; i < R; ++i) {
            const StateRow& row = in.rows[size_t(i)];
            const auto& p = row.p;
            double c = 0, cb = out.branchCentre[size_t(i)] - in.offset;
            switch (in.dataType) {
            case 2:
                c = row.median;
                break;
            case 3:
                c = (p[0] + p[1]) / 2;
                break;
            case 4:
                c = p[1];
                cb = p[0];
                break;
            default:
                if (in.branched) {
                    c = p[14];
                    cb = p[15];
                } else {
                    c = row.mean;
                }
                break;
            }
            out.centre[size_t(i)] = c + in.offset;
            out.branchCentre[size_t(i)] = cb + in.offset;
        }
    }
    return out;
}

std::vector<double> SlopeAngles(const std::vector<double>& canvasY, double step)
{
    constexpr double kPi = 3.1415926536;
    const int n = int(canvasY.size()) - 1;
    std::vector<double> angles(canvasY.size(), 0.0);
    double previous = 0.0;
    for (int j = 0; j <= n; ++j) {
        if (j < n - 1) {
            const double dy = canvasY[size_t(j)] - canvasY[size_t(j) + 1];
            double t;
            if (step == 0.0) {
                t = dy >= 0 ? kPi / 2 : 3 * kPi / 2;
            } else {
                t = std::atan(dy / step);
                if (step < 0)
                    t += kPi;
                else if (dy < 0)
                    t += 2 * kPi;
            }
            double angle = t * 180.0 / kPi;
            if (angle > 180.0)
                angle -= 360.0;
            previous = angle;
        }
        angles[size_t(j)] = previous;
    }
    return angles;
}

std::vector<Glyph> PlaceWireGlyphs(const std::vector<double>& halfWidths, double start, double xs, double xe,
                                   const std::vector<double>& yTable, const std::vector<double>& angleTable,
                                   double gap, double repeatGap, int maxGlyphs)
{
    std::vector<Glyph> glyphs;
    if (halfWidths.empty() || yTable.empty() || angleTable.empty())
        return glyphs;
    const double direction = xe >= xs ? 1.0 : -1.0;
    const int ny = int(yTable.size());
    const int na = int(angleTable.size());
    constexpr double kDegrees = 3.1415926536 / 180.0;
    double g = start;
    double angle = 0.0;
    int k = 0;
    while ((xe - g) * direction > 0 && int(glyphs.size()) < maxGlyphs) {
        const double before = g;
        const double hw = halfWidths[size_t(k)];
        // A character that would cross the end is not started: no label is cut at the edge.
        if ((xe - (g + std::cos(angle * kDegrees) * 2 * hw)) * direction < 0)
            break;
        g += std::cos(angle * kDegrees) * hw;
        const double y = CUtils::InterpolateTable(g, yTable.data(), ny, xs, xe);
        angle = CUtils::InterpolateTable(g, angleTable.data(), na, xs, xe);
        glyphs.push_back({k, g, y, angle});
        g += std::cos(angle * kDegrees) * (hw + gap);
        ++k;
        if (k == int(halfWidths.size())) {
            k = 0;
            g += repeatGap;
        }
        // A step that does not move towards the end would never reach it.
        if ((g - before) * direction <= 0)
            break;
    }
    return glyphs;
}

}  // namespace zv::overlaycurve

#pragma once
// The arithmetic of one overlay curve, over plain arrays: the per-state centre line and band of a
// measurement (and of its branch), their outlines as closed polygons in (state position, value),
// the slope angles of the centre line on the canvas and the placement of wire-label characters
// along it.  The renderer reads the tables once per refresh into StateRow records and hands them
// here; nothing in this file touches an object, a lock or a painter.
//
// Data types T: 0 model +/- SD, 1 mean +/- observed SD, 2 median +/- observed SD, 3 high-low,
// 4 high-low with branch.  Every centre includes the curve's offset; a band is never narrower
// than 1 value unit on either side (g(x) = max(x W, 1)).

#include <QtCore/QPointF>

#include <array>
#include <vector>

namespace zv::overlaycurve {

// One state's data as the tables hold it.
struct StateRow
{
    double mean = 0.0;     // "Parameter Means" of the measurement
    double obsSD = 0.0;    // "Parameter Observed SDs" of the measurement
    double median = 0.0;   // third integer of the "Integer-based State Data" record
    std::array<double, 24> p{};  // the "Double-based State Data" record
    double modelMean = 0.0;  // the profile's model at the state position
    double modelSD = 0.0;
};

struct BandInput
{
    int states = 0;             // R, StateResolution
    double range = 100.0;       // D, StateDynamicRange
    int dataType = 1;           // T
    bool branchBand = false;    // the branch band is drawn (T 4)
    bool branched = false;      // the profile is branched
    int branchIndex = 0;        // state index of the branch point
    double branchMean = 0.0;    // branch 0 of the profile (model, T 0)
    double branchSD = 0.0;
    double widthFactor = 0.1;   // W
    double offset = 0.0;
    double lineSpread = 0.0;    // LineSpreadValue (T 4)
    bool smooth = false;        // smoothing switched on and at least 5 states
    int window = 0;             // Savitzky-Golay points on each side
    int order = 1;              // SmoothM
    bool smoothLabel = true;    // OverlaySmoothLabel: false puts the unsmoothed centres back
    std::vector<StateRow> rows; // R rows
};

struct BandResult
{
    std::vector<double> centre, upper, branchCentre, branchUpper;  // R + 1 entries each
    std::vector<QPointF> outline, branchOutline;  // closed polygons: upper edge, then lower reversed
    bool hasEdges = false;  // at least one pair of edges went into an outline
    double top = 0.0;       // highest upper edge of the outlines
    double bottom = 0.0;    // lowest lower edge
};

// The band of one curve.  An empty input (no states or rows) gives empty arrays.
BandResult ComputeBands(const BandInput& input);

// Savitzky-Golay smoothing in place with window points on each side (at least 1) and the order
// (at least 1, at most twice the window), ends clamped to the first and last value.
void Smooth(std::vector<double>& values, int window, int order);

// The state index nearest to a state value: round(clamp(R x value / D, 0, R)), half away from 0.
int NearestStateIndex(double value, int states, double range);

// The angle in degrees (-180 .. 180, rising lines positive) of the centre line at each of the
// n + 1 points whose canvas Y values are given, step being the canvas width of one state.
std::vector<double> SlopeAngles(const std::vector<double>& canvasY, double step);

// One character of a wire label: which character of the text, where its centre sits on the
// line and its angle in degrees.
struct Glyph
{
    int character = 0;
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
};

// Places the characters of a text along a line: halfWidths[i] is half the width of character i;
// the line's canvas Y values and angles are tables spread evenly from xs to xe.  The first
// character's left side starts at start; characters are gap apart and repetitions of the text
// repeatGap more.  The placement ends when the position reaches xe or the next character would
// cross it, as soon as a step does not move it towards xe (a reversed axis or a vertical line),
// and after at most maxGlyphs.
std::vector<Glyph> PlaceWireGlyphs(const std::vector<double>& halfWidths, double start, double xs, double xe,
                                   const std::vector<double>& yTable, const std::vector<double>& angleTable,
                                   double gap, double repeatGap, int maxGlyphs = 100000);

}  // namespace zv::overlaycurve

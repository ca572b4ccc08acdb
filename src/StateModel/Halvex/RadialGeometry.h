#pragma once
// The arithmetic of the radial plot, apart from any painter or object: where a percentage of the
// turn lies, the arcs in sixteenths of a degree, the ticks and labels of a scale arc, the band
// polygon of an expression profile, the angle of a press, the angles and radii of the layout and
// the hit test of one segment.
//
// Angles are percentages of a full turn, 0 % at 12 o'clock, growing clockwise on the screen (y
// down).  Radii are drawing units.  The turn is taken from pi written with ten decimals, so that
// every point lies where it always did.

#include <QtCore/QPointF>
#include <QtGui/QPolygonF>

#include <vector>

namespace zv::radial {

inline constexpr double kPi = 3.1415926536;
inline constexpr double kFullTurn = kPi * 2.0;
inline constexpr double kQuarterTurn = kPi * 0.5;

// The widest value range whose whole numbers a scale arc still ticks; a wider one (only a damaged
// document holds one) draws its arc alone.
inline constexpr double kMaxScaleRange = 10000.0;
// The most steps a band polygon takes along its arc.
inline constexpr int kMaxBandSteps = 1000;

// The point at the percentage and radius around the centre.
QPointF PointAt(double percent, const QPointF& centre, double radius);

// The arc from s clockwise to e in the painter's convention (0 at 3 o'clock, positive
// counter-clockwise), both truncated to sixteenths of a degree.
struct ArcAngles
{
    int start = 0;
    int span = 0;
};
ArcAngles ArcSixteenths(double startPercent, double endPercent);

// One tick of a scale arc: the whole value, the percentage it lies at, its inward length, and
// whether its number is written.
struct ScaleTick
{
    int value = 0;
    double percent = 0.0;
    int length = 0;
    bool labelled = false;
};
// Whether the scale is drawn at all: the arc spans more than one percent and the values more
// than one unit, all finite.
bool ScaleIsDrawn(double startPercent, double endPercent, double lo, double hi);
// The ticks of the values lo .. hi mapped onto s .. e: every whole number from ceil(lo) to hi
// truncated, 15 long at multiples of 10 and 10 long otherwise; multiples of 10 other than 0 and
// 100 are labelled.  Empty when the scale is not drawn; without ticks beyond kMaxScaleRange.
std::vector<ScaleTick> ScaleTicks(double startPercent, double endPercent, double lo, double hi);
// The radius of a tick's number: R - 15 - trunc(H / 2) - 5 for a font H pixels high.
double ScaleLabelRadius(double radius, int fontHeight);
// The top-left corner of a text box of the size centred on the label point: the point rounded
// (halves away from zero), less half the width and height truncated.
QPointF CentredBoxCorner(const QPointF& labelPoint, double width, double height);

// The number of steps of a band over the span: trunc(span) - 1 above 1, else 1; at most
// kMaxBandSteps.
int BandSteps(double span);
// The band around the origin centred on radius m, from s to e, its half-width growing linearly
// from h0 to h1: the outer edge from s to e, then the inner edge back from e to s.
QPolygonF MakeBandPolygon(double startPercent, double endPercent, double midRadius, double halfWidthStart,
                          double halfWidthEnd);

// The percentage of the direction from the centre to an offset (y down): 0 above, 25 right.
double PercentOfOffset(double dx, double dy);

// The angle a section takes: its share of all events in proportional mode (T <= 0 counts as 1),
// else its parent's angle over its siblings.
double SegmentAngle(bool proportional, double events, double totalEvents, double parentAngle, int siblings);
// The depth of a cell type's profile bands: max(maxProfiles, profiles) bands of radius c.
double ProfileDepth(int maxProfiles, int profiles, double profileRadius);
// The outer radius of the j-th profile band of a cell type whose ring starts at b.
double ProfileOuterRadius(double cellTypeStart, double depth, int j, double profileRadius);
// Whether (p, d) lies in the segment s .. s + angle, r0 .. r0 + radius (ends excluded).
bool SegmentContains(double start, double angle, double startRadius, double radius, double p, double d);

// The turn of a label at the percentage, in degrees clockwise: along the ring, and half a turn
// more on the lower half of the circle (between 25 % and 75 %), so that no label stands on its
// head.
double LabelRotation(double percent);

}  // namespace zv::radial

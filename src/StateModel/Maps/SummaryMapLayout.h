#pragma once
// The arithmetic of the force-directed summary map, free of objects and widgets.
//
// A node is a circle whose area follows its event count; the root (all events) sits in the middle,
// its children on a circle round it, every other node's children on a quarter-circle fan.  The
// force phase pulls each node towards its parent with a spring and pushes it away from every other
// node; positions are in layout units (the canvas transforms' transformed scale).  These functions
// hold that arithmetic over flat positions so that the graph object, its tests and the benchmark
// share one code.  Every repulsion sum runs over the nodes in the order given, so a layout is the
// same from run to run.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <vector>

namespace zv::summarymap {

// Pi as the map has always used it (ten decimals).
inline constexpr double kPi = 3.1415926536;
inline constexpr double kTwoPi = 6.2831853072;

// The radius in linear units of a node of n events under a root of rootTotal events:
// sqrt(m / 2 pi) with m = max(n, 0.5 % of the root total).  A root total of 0 or less (no analysis
// yet) counts every node as at least one event, so no radius is 0.
double NodeRadius(double n, double rootTotal);

// The share of n in the root total, in percent; 0 when the root total is not above 0.
double PercentOfTotal(double n, double rootTotal);

// "%1%": 3 decimals below 0.01, else 2.
QString PercentText(double percent);
// The text of n's share in the root total: PercentText, or "0.00%" when the root total is not
// above 0 (nothing analysed yet).
QString ShareText(double n, double rootTotal);

// The unit-circle table of R rows, (cos a_i, sin a_i) interleaved, a_i = i 2 pi / R - pi / 2: row 0
// points at -90 degrees.  R below 1 gives an empty table.
std::vector<double> BuildCircleTable(qint32 rows);

// The table row at which child i of n is placed round a parent whose own row is centre: a whole
// circle (fraction 1) divides into n equal gaps, a fan (fraction below 1) puts its first and last
// child on its two edges.  Rows wrap round the table.  R = rows must be at least 1.
qint32 CircleIndex(qint32 i, qint32 centre, qint32 n, double fraction, qint32 rows);

struct ForceConstants
{
    double spring = 0.5;       // FDSpringConstant
    double repulsion = 30;     // FDRepulsionConstant
};

struct Force
{
    double fx = 0;
    double fy = 0;
};

// The spring force on a node at (x, y) whose parent is at (px, py), with the given rest length.
// The direction is normalised by its larger component; a node on its parent gets 0.
Force SpringForce(double x, double y, double px, double py, double restLength, double springConstant);

// Adds to force the repulsion on node `self` from every node of the flat positions except itself
// and `parent` (-1: none).  Coincident nodes do not repel.  The nodes are summed two at a time in
// two lanes (index order within a lane, the lanes added at the end), so the sum is the same on
// every run.
void AddRepulsion(const double* xs, const double* ys, qint32 count, qint32 self, qint32 parent, double repulsion,
                  Force& force);

// The whole unclamped force of one node: spring to its parent plus repulsion from the others.
Force NodeForce(const double* xs, const double* ys, qint32 count, qint32 self, qint32 parent, double restLength,
                const ForceConstants& constants);

// A component whose absolute value exceeds limit becomes +limit or -limit.
double ClampComponent(double value, double limit);

// How a label is fitted into its circle.  The label is measured at the default pixel size of 21;
// the half-diagonal of that box against the circle's pixel radius decides: it fits (21), it fits
// at a smaller size, or it goes into a box below the circle at size 10.
struct LabelFit
{
    qint32 pixelSize = 21;
    bool outside = false;
};
LabelFit FitLabel(double labelWidth, double labelHeight, double pixelRadius);

// The box of a node whose label lies below its circle: width max(2g, u), height 2g + 5 + v, for
// the pixel radius g and the label's final size (u, v).
struct OutsideBox
{
    double width = 0;
    double height = 0;
};
OutsideBox BoxBelowCircle(double pixelRadius, double labelWidth, double labelHeight);

}  // namespace zv::summarymap

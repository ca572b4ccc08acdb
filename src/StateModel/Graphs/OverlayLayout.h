#pragma once
// The arithmetic of the overlay graph, over plain values: the smoothing half-window of its
// curves, the fixed label slots of wire labelling, the stage-percent text of the stage labels,
// the separation of the curves' labels in one slot ("Separate EPs") and the curve shown by each
// step of the overlay animation.  No object, widget or painter is touched here, so every rule can
// be tested and timed on its own.

#include <QtCore/QList>
#include <QtCore/QString>

#include <vector>

namespace zv::overlay {

// PlotSmoothNumberOfPoints x StateResolution / 100 in integer arithmetic, 0 when negative.
int SmoothingWindow(int points, int stateResolution);

// The X data positions of the four wire-labelling slots: 12.5, 37.5, 62.5, 87.5.
QList<double> WireSlotPositions();

// The text of a stage's second label line for OverlayShowZonePercents mode (1 event percent,
// 2 the stage width, 3 the CDP mean with "(SD)" when the SD is not 0, anything else 0), written
// with the decimals given and followed by "%" ("12.0%(1.5)": no blank before the parenthesis).
QString StagePercentText(int mode, double eventPercent, double width, double mean, double sd, int decimals);

// One curve's label in the chosen slot: its child index, the label's centre value (0 = no
// label) and the upper edge of its band there, in Y data units.
struct SlotLabel
{
    int child = -1;
    double centre = 0.0;
    double edge = 0.0;
};

// Sorts the labels ascending by centre with the quicksort the graph has always used: Lomuto
// partition, the range's first label as the pivot, labels equal to the pivot kept on its right.
void SortLabels(std::vector<SlotLabel>& labels);

// The new PlotOffset of each curve after "Separate EPs" (offsets indexed by child; unchanged
// entries keep their value).  Walking the sorted labels bottom up with a running top t: labels
// of no valid child or with centre 0 are passed over; the first taken gets offset 0 and sets t to
// its edge; a later one whose lower edge (centre - (edge - centre)) lies above t stays and sets
// t to its edge; otherwise it moves up by t - lower + 1 and t becomes its edge plus that shift.
// The indices of the curves whose offset was written come back in changed.
std::vector<double> SeparateLabels(std::vector<SlotLabel> labels, std::vector<double> offsets,
                                   std::vector<int>* changed = nullptr);

// One correlation to mark: its two definition-point ends on the canvas (x, the point's value y and
// the anchor y' offset by the curve's PlotCorOffset), their value types (0 parameter, 1 state,
// 2 SD), the coefficient r, the mean difference d and whether the paired t-test is significant.
struct CorrelationMark
{
    double x[2] = {0, 0};
    double y[2] = {0, 0};
    double anchor[2] = {0, 0};
    int valueType[2] = {0, 0};
    double r = 0;
    double d = 0;
    bool significant = false;
};

// " r=0.93 d=1.20", with "*" appended when significant.
QString CorrelationLabel(double r, double d, bool significant);

// Whether a correlation between values of these types passes OverlayShowCorrelationFilter (0
// both parameters, 1 both states, 2 both SDs, 3 of different types, 4 any).
bool PassesCorrelationFilter(int filter, int typeA, int typeB);

// Whether the curve at sequence position k is shown by the animation step whose current
// position is current: only it when one at a time, else every position up to it.
inline bool ShownByStep(int k, int current, bool oneAtATime)
{
    return oneAtATime ? k == current : k <= current;
}

}  // namespace zv::overlay

#pragma once
// The arithmetic and texts of the cell-type design box, apart from the object and any painter.
//
// Profile panels are arranged by the golden ratio: the number of columns is the one whose panels
// come closest to 1.618 wide per unit of height, searched upwards from one column; panels are
// filled column by column, 3 pixels apart horizontally and touching vertically.  The codes of the
// panels' code line and point table are those of the box's legend tables.  Derived font sizes
// never fall below 4 points.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

namespace zv::design {

inline constexpr double kGoldenRatio = 1.618;
inline constexpr double kColumnGap = 3.0;
inline constexpr int kSmallestFontSize = 4;

struct PanelGrid
{
    int columns = 0;
    int rows = 0;
    double panelWidth = 0.0;
    double panelHeight = 0.0;
};

// The panel arrangement for n panels in a W x H area; all zero for n <= 0 or an empty area.
PanelGrid LayoutPanels(int n, double width, double height);

// The four code tables of the legend, exactly as shown.
const QString& CodeTable(int index);
// The codes: EP type by ProfileType ("O" for the unnamed types), distribution by InverseProfile
// and peak finder by EstimateFromClosestPeak (empty outside their tables).
QString ProfileTypeCode(int profileType);
QString DistributionCode(int inverseProfile);
QString PeakFinderCode(int estimate);

// "U, ND, PR=+/-20%, CL-Yes" and the like.
QString CodeLine(int profileType, int inverseProfile, double estimationRange, bool classifying, bool required);
// " k. name:  ", " k. name (phenotype):  " or " k. phenotype:  " (the phenotype names the profile).
QString ProfileTitle(int number, const QString& name, const QString& phenotype);
// One line of a point's column: "45.00, CP, PF".
QString PointValueLine(double value, int estimate, bool fitted);
// size - reduction, but not below the smallest size.
int DerivedFontSize(int size, int reduction);

// One stop of a profile band's vertical gradient.
struct GradientStop
{
    double position;
    QColor colour;
};
// The stops of a band shaped by InverseProfile, at the relative positions of the upper edge, the
// profile value and the lower edge (each 0 at the plot's top, 1 at its bottom).
QList<GradientStop> BandStops(int inverseProfile, double upper, double middle, double lower);

}  // namespace zv::design

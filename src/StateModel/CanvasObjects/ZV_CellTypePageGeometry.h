#pragma once
// The arithmetic of the cell-type page, apart from its widgets: where the page's fixed objects
// stand, when a stored version label counts as standing at its old place, how whole inches
// become canvas pixels, and which pairs of expression profiles get a two-parameter graph.

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QVector>

namespace zv::ctpage {

// The fixed objects of a page whose background ends at pageBottom (canvas pixels): the design
// box at (20, 50) reaching down to 390 pixels above that end (its height truncated), the stage
// table 300 high below it, and the version and title labels side by side at the top.
struct PageLayout
{
    QRect designBox;
    QRect stageTable;
    QRect versionLabel;
    QRect titleLabel;
};
PageLayout LayoutForPageBottom(double pageBottom);

// Whether a coordinate counts as equal to 20: its distance from 20, times 10^12, is not above
// the smaller of its own magnitude and 20 (for 0 itself the distance must not exceed 10^-12).
bool IsAtTwenty(double coordinate);
// A version label stored at its old place (20, 20) moves beside the title, to (820, 20).
bool IsOldVersionLabelPlace(const QPointF& topLeft);

// Whole inches at the canvas resolution, truncated to pixels.
QSize InchesToPixels(double widthInches, double heightInches, int xDpi, int yDpi);

// One candidate profile for the two-parameter graphs: its Name, ProfileType and peak-separation
// score, in list order.
struct BivariateCandidate
{
    QString name;
    int profileType = 0;
    double score = 0.0;
};
struct BivariatePair
{
    int first = -1;   // list position of the X profile (the earlier one)
    int second = -1;  // list position of the Y profile
    double score = 0.0;
    QString Name(const QVector<BivariateCandidate>& candidates) const;
};
// Pairs of candidates i before j whose ProfileTypes are both above 1 and whose scores are both
// at least 10, scored by the product of the scores, best first (equal scores keep list order).
QVector<BivariatePair> RankBivariatePairs(const QVector<BivariateCandidate>& candidates);

}  // namespace zv::ctpage

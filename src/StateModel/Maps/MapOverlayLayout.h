#pragma once
// The arithmetic of what an Ostrel' map paints over its dots, free of objects and widgets: the
// legend line's text and event count, the colour bar's place and bands, the texts of its end
// values, the anchor of a summary-map node's label, and the nearest map event to a point with the
// lines of the neighbour report built on it.
//
// Canvas coordinates grow downwards: a data area's top is its smallest y.

#include "mathematics/CArray2D.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QStringList>

class CTransformation;

namespace zv::mapoverlay {

// --- Legend -----------------------------------------------------------------------------------

// The events the legend counts: the template-mapped rows when template mapping is on, else the
// map's rows; the density grid's sum (truncated) when that is larger.
qint64 LegendEventCount(qint32 mapRows, qint32 mappedRows, bool templateMapping, double densitySum);
// "#Events: E NN Size: n DI: d.dd Beta: b.bb".
QString LegendText(qint64 events, qint32 neighborhoodSize, double clusteringIndex, double betaIndex);
// An end value of the colour bar: no decimals, or two when its magnitude is below 100.
QString BarValueText(double value);

// The colour bar at the right of the data area, lineHeight the label font's line height.
struct ColourBar
{
    double left = 0;
    double right = 0;
    double top = 0;     // v: the top of the bar, from the data area's top
    double height = 0;  // w
    double lineHeight = 0;
    static constexpr int kBands = 100;

    // Band i (0 at the top): its rectangle, reaching 10 units over each neighbour so that the
    // bar shows no seams, and its place on the rainbow (1 at the top, 0.01 at the bottom).
    QRectF Band(int i) const;
    static double BandValue(int i) { return 1.0 - double(i) / kBands; }
    // The baselines of the caption, of the high end value and of the low end value.
    double CaptionBaseline() const { return lineHeight; }
    double HighValueBaseline() const { return 2 * lineHeight; }
    double LowValueBaseline() const { return top + height + lineHeight; }
};
// dataArea: left, top, right and bottom of the data area in canvas units.  With the legend line
// on, the bar leaves room for the caption and the high value above it and the low value and the
// legend line below it.
ColourBar ColourBarPlace(const QRectF& dataArea, double lineHeight, bool legendOn);
// The left end of a text of the given width whose right end (the text and one blank) is at x.
inline double RightAlignedLeft(double right, double widthWithBlank) { return right - widthWithBlank; }

// --- Node labels ------------------------------------------------------------------------------

// Columns of a node-statistics row: event count, X 25th, X median, X 75th, Y 25th, Y median, Y
// 75th percentile.
// The anchor of the node's label in canvas units: the X median and the Y 25th percentile (map
// units) placed as the map's columns place them, onto the transforms' second scale range; false
// when the row is missing or has no events.
bool NodeLabelAnchor(const CArray2D<double>& statistics, qint32 row, const CTransformation& x,
                     const CTransformation& y, QPointF& anchor);
// The frame around a placed label, `margin` larger on every side.
inline QRectF LabelFrame(const QRectF& placed, double margin)
{
    return placed.adjusted(-margin, -margin, margin, margin);
}

// --- Neighbour report -------------------------------------------------------------------------

// The row of `map` (one event per row, its columns the map coordinates) nearest to the point by
// squared Euclidean distance over the first two columns, if that is below 1000; the first of
// equally near rows wins; -1 when none.
qint32 NearestMapRow(const CArray2D<float>& map, double x, double y);
// The report's lines after the three cursor lines: the nearest event, its closest point, its
// neighbours' scaled similarities and indexes and their distances (each line starts with a line
// break).  similarity, indices and distances hold one row per map event and one column per
// neighbour; no columns means the engine kept no neighbour data.
QStringList NeighborReport(const CArray2D<float>& map, const CArray2D<float>& similarity,
                           const CArray2D<qint32>& indices, const CArray2D<float>& distances, double x, double y);

}  // namespace zv::mapoverlay

#include "StateModel/Maps/MapOverlayLayout.h"

#include "Transforms/CTransformation.h"

#include <cmath>

namespace zv::mapoverlay {

qint64 LegendEventCount(qint32 mapRows, qint32 mappedRows, bool templateMapping, double densitySum)
{
    qint64 events = templateMapping ? mappedRows : mapRows;
    if (std::isfinite(densitySum) && densitySum > double(events))
        events = qint64(densitySum);
    return events;
}

QString LegendText(qint64 events, qint32 neighborhoodSize, double clusteringIndex, double betaIndex)
{
    return QStringLiteral("#Events: %1").arg(events) + QStringLiteral(" NN Size: %1").arg(neighborhoodSize) +
           QStringLiteral(" DI: %1").arg(clusteringIndex, 0, 'f', 2) +
           QStringLiteral(" Beta: %1").arg(betaIndex, 0, 'f', 2);
}

QString BarValueText(double value)
{
    return QString::number(value, 'f', std::fabs(value) < 100 ? 2 : 0);
}

QRectF ColourBar::Band(int i) const
{
    const double y0 = top + height * double(i) / kBands - 10;
    const double y1 = top + height * double(i + 1) / kBands + 10;
    return QRectF(QPointF(left, y0), QPointF(right, y1));
}


ColourBar ColourBarPlace(const QRectF& dataArea, double lineHeight, bool legendOn)
{
    ColourBar bar;
    const double width = dataArea.right() - dataArea.left();
    bar.right = dataArea.right();
    bar.left = bar.right - 0.025 * width;
    const double h = dataArea.bottom() - dataArea.top();
    bar.lineHeight = lineHeight;
    bar.top = dataArea.top() + (legendOn ? 2.5 * lineHeight : 1.5 * lineHeight);
    bar.height = legendOn ? h - 4 * lineHeight : h - 1.5 * lineHeight;
    return bar;
}

bool NodeLabelAnchor(const CArray2D<double>& statistics, qint32 row, const CTransformation& x,
                     const CTransformation& y, QPointF& anchor)
{
    if (row < 0 || row >= statistics.GetRows() || statistics.GetCols() < 7 || !(statistics.At(row, 0) > 0))
        return false;
    // Map units are placed as the map's columns hold them: quantitated, then transformed.
    const auto place = [](const CTransformation& t, double v) { return t.LinearToScale2(t.LinearToQuantitated(v)); };
    anchor = QPointF(place(x, statistics.At(row, 2)), place(y, statistics.At(row, 4)));
    return true;
}

qint32 NearestMapRow(const CArray2D<float>& map, double x, double y)
{
    qint32 nearest = -1;
    double best = 1000.0;
    if (map.GetCols() < 2)
        return -1;
    for (qint32 r = 0; r < map.GetRows(); ++r) {
        const double dx = double(map.At(r, 0)) - x;
        const double dy = double(map.At(r, 1)) - y;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            nearest = r;
        }
    }
    return nearest;
}

QStringList NeighborReport(const CArray2D<float>& map, const CArray2D<float>& similarity,
                           const CArray2D<qint32>& indices, const CArray2D<float>& distances, double x, double y)
{
    QStringList lines;
    const qint32 row = NearestMapRow(map, x, y);
    lines << QString::asprintf("\nNearest Neighbor Similarities to Event: %d", row);
    const qint32 k = similarity.GetCols();
    if (k == 0)
        lines << QStringLiteral("\nYou can only look at these data structures if you comment out them from being "
                                "cleared in CSmartTSNE::ClearData()");
    if (row >= 0) {
        lines << QString::asprintf("\nClosest Point: x: %0.6f y: %0.6f", double(map.At(row, 0)), double(map.At(row, 1)));
        const bool rowsKnown = row < similarity.GetRows() && row < indices.GetRows() && indices.GetCols() >= k;
        if (k > 0 && rowsKnown) {
            const double n = map.GetRows();
            for (qint32 j = 0; j < k; ++j)
                lines << QString::asprintf("\n%0.8f %d", n * double(similarity.At(row, j)), indices.At(row, j));
            lines << QStringLiteral("\nNearest Neighbor Distances");
            const bool distancesKnown = row < distances.GetRows() && distances.GetCols() >= k;
            for (qint32 j = 0; j < k && distancesKnown; ++j)
                lines << QString::asprintf("\n%0.8f", double(distances.At(row, j)));
        } else {
            lines << QStringLiteral("\nNearest Neighbor Distances");
        }
    }
    return lines;
}

}  // namespace zv::mapoverlay

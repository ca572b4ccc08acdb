// Sizes and candidate pairs of a cell type's report page.

#include "StateModel/Reports/ReportCellTypeLayout.h"

#include <QtCore/QtMath>

#include <algorithm>

namespace zv::report {

CellTypePageSizes CellTypePageSizesOf(const QSize& page)
{
    const double w = page.width();
    const double h = page.height();
    CellTypePageSizes sizes;
    sizes.header = QSize(qRound(0.98 * w), qRound(0.03 * h));
    sizes.band = qRound(0.30 * h);
    sizes.table = QSize(qRound(0.25 * w), sizes.band);
    sizes.sectionLabel = QSize(qRound(0.72 * w), qRound(0.02 * h));
    const qint32 side = std::min(qRound(0.24 * w), sizes.band);
    sizes.square = QSize(side, side);
    sizes.profileGraph = QSize(qRound(0.30 * w), side);
    return sizes;
}

QVector<BandGraph> PairCandidates(qint32 count)
{
    QVector<BandGraph> graphs;
    if (count <= 0)
        return graphs;
    if (count == 1) {
        graphs.append({0, -1});
        return graphs;
    }
    for (qint32 i = 0; i + 1 < count; i += 2)
        graphs.append({i, i + 1});
    if (count % 2 == 1)
        graphs.append({count - 1, 0});
    return graphs;
}

}  // namespace zv::report

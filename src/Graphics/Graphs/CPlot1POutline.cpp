#include "Graphics/Graphs/CPlot1POutline.h"

#include <algorithm>
#include <cmath>

namespace zv::plot1p {

void CollapseToPixelColumns(const QPolygonF& in, double scale, double offset, QPolygonF& out)
{
    const qsizetype n = in.size();
    if (n <= 4 || !(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(offset)) {
        out = in;
        return;
    }
    out.resize(n);
    const QPointF* p = in.constData();
    QPointF* o = out.data();
    qsizetype kept = 0;
    qsizetype start = 0;
    while (start < n) {
        const double column = std::floor(p[start].x() * scale + offset);
        qsizetype end = start + 1;
        while (end < n && std::floor(p[end].x() * scale + offset) == column)
            ++end;
        if (end - start <= 4) {
            for (qsizetype i = start; i < end; ++i)
                o[kept++] = p[i];
        } else {
            qsizetype low = start;
            qsizetype high = start;
            for (qsizetype i = start + 1; i < end; ++i) {
                if (p[i].y() < p[low].y())
                    low = i;
                if (p[i].y() > p[high].y())
                    high = i;
            }
            const qsizetype picks[4] = {start, std::min(low, high), std::max(low, high), end - 1};
            qsizetype previous = -1;
            for (qsizetype pick : picks) {
                if (pick > previous) {
                    o[kept++] = p[pick];
                    previous = pick;
                }
            }
        }
        start = end;
    }
    out.resize(kept);
}

void CollapseToPixelColumns(const QPolygonF& in, const QTransform& toDevice, QPolygonF& out)
{
    const bool straight = toDevice.type() <= QTransform::TxScale;
    CollapseToPixelColumns(in, straight ? toDevice.m11() : 0.0, toDevice.dx(), out);
}

bool IsDenserThanPixels(const QPolygonF& line, const QTransform& toDevice)
{
    if (line.size() < 2)
        return false;
    const double first = toDevice.map(line.first()).x();
    const double last = toDevice.map(line.last()).x();
    return double(line.size()) > std::fabs(last - first) + 1.0;
}

// --- The slab fill ---------------------------------------------------------------------------------

void BalancedOrder(int count, std::vector<int>& order)
{
    order.clear();
    if (count <= 0)
        return;
    order.reserve(size_t(count));
    // Ranges still to visit, widest first: a queue keeps every level of the tree before the next.
    std::vector<std::pair<int, int>> ranges{{0, count}};
    for (size_t head = 0; head < ranges.size(); ++head) {
        const auto [low, high] = ranges[head];
        if (low >= high)
            continue;
        const int middle = low + (high - low) / 2;
        order.push_back(middle);
        ranges.emplace_back(low, middle);
        ranges.emplace_back(middle + 1, high);
    }
}

void FillPathOf(const QPolygonF& outline, int slabBins, QPainterPath& path, std::vector<int>& scratch)
{
    path.clear();
    path.setFillRule(Qt::OddEvenFill);
    const int bins = int(outline.size()) - 2;
    if (bins < 1 || slabBins < 1) {
        path.addPolygon(outline);
        path.closeSubpath();
        return;
    }
    const QPointF* p = outline.constData();
    // Vertex k + 1 is bin k's top; the slab of bins [first, last] runs from its first top to its
    // last and is closed down to the base line.  Consecutive slabs share their end bin, so no
    // edge between two tops is left out; the base line points are the outline's own ends for the
    // outer slabs, and x of the tops otherwise.
    const double base = p[0].y();
    const int slabs = std::max(1, (bins - 1 + slabBins - 1) / slabBins);
    BalancedOrder(slabs, scratch);
    path.reserve(bins + 3 * slabs);
    for (const int s : scratch) {
        const int first = s * slabBins;
        const int last = std::min(bins - 1, first + slabBins);
        path.moveTo(s == 0 ? p[0] : QPointF(p[first + 1].x(), base));
        for (int k = first; k <= last; ++k)
            path.lineTo(p[k + 1]);
        path.lineTo(last == bins - 1 ? p[bins + 1] : QPointF(p[last + 1].x(), base));
        path.closeSubpath();
    }
}

}  // namespace zv::plot1p

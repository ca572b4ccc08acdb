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

}  // namespace zv::plot1p

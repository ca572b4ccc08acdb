#pragma once
// The arithmetic of the map dots, free of objects: which candidates are drawn, the automatic dot
// size, the grid cell of a scaled coordinate, the stamping of the kept dots from the last to the
// first, the order of the heat-map choices and the step to the next or previous choice.

#include "StateModel/Renderers/DotSampling.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QRgb>

#include <algorithm>
#include <utility>
#include <vector>

namespace zv::mapdots {

// The walk through the drawn candidate positions of DrawnPositions, one at a time: Next() gives
// them in order, then -1.
class DrawnWalk
{
public:
    DrawnWalk(qint32 candidates, qint32 desired, bool showAll)
        : m_count(candidates <= 0 || (!showAll && desired <= 0) ? 0 : candidates),
          m_step(showAll ? 1.0 : std::max(double(candidates) / double(std::max(desired, 1)), 1.0))
    {
    }
    qint32 Next()
    {
        if (!(m_at < double(m_count)))
            return -1;
        const qint32 position = qint32(m_at);
        m_at += m_step;
        return position;
    }

private:
    qint32 m_count;
    double m_step;
    double m_at = 0.0;
};

// The candidate positions drawn: every candidate with showAll, else positions trunc(k x step)
// below the count, step = max(candidates / desired, 1) summed in double precision; a desired
// number of 0 draws none.
std::vector<qint32> DrawnPositions(qint32 candidates, qint32 desired, bool showAll);

// The automatic dot size in canvas units (1/1000 inch) for a data area of these extents: the
// scaled geometric mean sqrt(round(x) x round(y) / 100).
double AutoDotSize(double xExtent, double yExtent);
// Canvas units to points.
inline double UnitsToPoints(double units) { return units / (1000.0 / 72.0); }

// The grid cell of a coordinate on the 0 .. 99 scale, rounded half away from zero; -1 outside the
// 100 cells (and for NaN).  The rounding without the library's call: a coordinate rounds into the
// cells exactly when it lies in (-0.5, 99.5), and the fraction of a non-negative one is exact.
inline qint32 GridCell(double scaled)
{
    const bool inside = (scaled > -0.5) & (scaled < 99.5);
    double held = scaled > 0.0 ? scaled : 0.0;  // NaN too
    held = held < 100.0 ? held : 100.0;
    const qint32 whole = qint32(held);
    const qint32 cell = whole + qint32(held - double(whole) >= 0.5);
    return inside ? cell : -1;
}

// A linear map of a transformed value onto the 0 .. 99 scale of the grid: (t - low) x factor +
// offset, the arithmetic of a transformation's third scale range.
struct ScaleMap
{
    double low = 0;
    double factor = 1;
    double offset = 0;
    double operator()(double t) const { return (t - low) * factor + offset; }
};

// The cells of n events of a 100 x 100 grid: cells[k] = row x 100 + column for the column
// GridCell(mx(x[k])) and the row GridCell(my(y[k])), -1 when either is -1.  Two events at a time
// where the processor has SSE2, with the same arithmetic.
void GridCells(const float* x, const float* y, qint32 n, const ScaleMap& mx, const ScaleMap& my, qint32* cells);

// For n events: the pixel px[k] = int(sx(x[k])), py[k] = int(sy(y[k])), truncated toward zero as
// a cast does, and inside[k] = 1 when gx(x[k]) lies in [0, columns) and gy(y[k]) in [0, rows),
// else 0.
struct DotPlacing
{
    ScaleMap sx, sy;  // to pixels
    ScaleMap gx, gy;  // to the grid
    double columns = 0;
    double rows = 0;
};
void PlaceDots(const float* x, const float* y, qint32 n, const DotPlacing& placing, qint32* px, qint32* py,
               quint8* inside);

// Whether a "Node IDs" value names one of the nodes 0 .. nodes - 1 once truncated toward zero as
// a cast does (NaN and infinities name none).
inline bool NamesNode(float value, qint32 nodes)
{
    return (value > -1.0f) & (value < float(nodes));
}

// The node a "Node IDs" value names plus one, or 0 when it names none (NamesNode), without a branch:
// a place in a table whose first entry stands for no node.
inline qint32 NodePlace(float value, qint32 nodes)
{
    return qint32(NamesNode(value, nodes) ? value : -1.0f) + 1;
}

// Map events kept for the paint, in order: their values in the two map columns and in "Node IDs".
// Start(capacity) empties it for up to capacity events, Add appends one; the memory is kept from
// pass to pass.
class KeptDots
{
public:
    qint32 Count() const { return m_count; }
    const float* X() const { return m_x.data(); }
    const float* Y() const { return m_y.data(); }
    const float* Node() const { return m_node.data(); }
    void Start(qint32 capacity)
    {
        if (qint32(m_x.size()) < capacity)
            for (std::vector<float>* values : {&m_x, &m_y, &m_node})
                values->resize(size_t(capacity));
        m_count = 0;
        m_capacity = capacity;
    }
    // False, with nothing added, when full.
    bool Add(float x, float y, float node)
    {
        if (m_count >= m_capacity)
            return false;
        m_x[size_t(m_count)] = x;
        m_y[size_t(m_count)] = y;
        m_node[size_t(m_count)] = node;
        ++m_count;
        return true;
    }

private:
    std::vector<float> m_x;
    std::vector<float> m_y;
    std::vector<float> m_node;
    qint32 m_count = 0;
    qint32 m_capacity = 0;
};

// The dots StampLastOnTop prepares at a time.
constexpr qint32 kStampBlock = 1024;

// Paints dots count - 1 down to 0 into the layer so that it ends as painting 0 .. count - 1 in
// order with StampRuns would, each dot over the ones before it, while a dot whose pixels are all
// painted already, or all outside the layer, is never coloured.  prepare(first, n, px, py, shown)
// gives for the dots first .. first + n - 1 (n at most kStampBlock) their centre pixels and whether
// each is painted at all (1 or 0); colour(k) gives dot k's colour, asked once at most and only
// for a shown dot with a pixel still clear, after the preparation of its block.  The layer starts
// clear (every pixel 0) and every colour painted is other than 0 (a shown dot's colour has an
// alpha above 0).  full is scratch memory: one bit per centre pixel of the layer, whether every
// pixel of a dot there is painted already, which is found once and then holds, since a painted
// pixel stays painted (bits, so that they stay in the first-level cache).  Returns the dots shown.
template <class Prepare, class Colour>
qint32 StampLastOnTop(const zv::dots::DotCanvas& layer, qint32 count, const std::vector<zv::dots::DotRun>& runs,
                      std::vector<quint64>& full, Prepare prepare, Colour colour)
{
    full.assign((size_t(std::max(layer.width, 0)) * size_t(std::max(layer.height, 0)) + 63) / 64, 0);
    qint32 px[kStampBlock];
    qint32 py[kStampBlock];
    quint8 shown[kStampBlock];
    qint32 painted = 0;
    for (qint32 end = count; end > 0; end -= kStampBlock) {
        const qint32 first = std::max(end - kStampBlock, 0);
        const qint32 n = end - first;
        prepare(first, n, px, py, shown);
        for (qint32 i = n - 1; i >= 0; --i) {
            if (!shown[i])
                continue;
            ++painted;
            const int x = px[i];
            const int y = py[i];
            const bool inside = unsigned(x) < unsigned(layer.width) && unsigned(y) < unsigned(layer.height);
            const size_t bit = inside ? size_t(y) * size_t(layer.width) + size_t(x) : 0;
            if (inside && (full[bit / 64] >> (bit % 64)) & 1u)
                continue;
            // Whether any of the dot's pixels is still clear, then those painted.
            bool clear = false;
            for (const zv::dots::DotRun& run : runs) {
                const int line = y + run.dy;
                if (unsigned(line) >= unsigned(layer.height))
                    continue;
                const quint32* pixels = layer.bits + qsizetype(line) * layer.stride;
                for (int p = std::max(x + run.first, 0), to = std::min(x + run.last, layer.width - 1); p <= to; ++p)
                    clear |= pixels[p] == 0;
            }
            if (clear) {
                const QRgb value = colour(first + i);
                for (const zv::dots::DotRun& run : runs) {
                    const int line = y + run.dy;
                    if (unsigned(line) >= unsigned(layer.height))
                        continue;
                    quint32* pixels = layer.bits + qsizetype(line) * layer.stride;
                    for (int p = std::max(x + run.first, 0), to = std::min(x + run.last, layer.width - 1); p <= to; ++p)
                        pixels[p] = pixels[p] == 0 ? value : pixels[p];
                }
            }
            if (inside)
                full[bit / 64] |= quint64(1) << (bit % 64);
        }
    }
    return painted;
}

// Whether every pixel of the image is opaque; a bilinear sample between opaque pixels then is
// too.  False for a null image.
bool IsOpaque(const QImage* image);

// The heat-map choices: (name, column) pairs sorted by name, numerically and ignoring case.
std::vector<std::pair<QString, qint32>> SortedChoices(const std::vector<std::pair<QString, qint32>>& choices);

// The value after (forward) or before the current one among the values, wrapping at both ends; a
// current value that is not among them counts as position -1.  The first value when there are no
// values is not defined: the caller checks.
qint32 StepChoice(const QList<qint32>& values, qint32 current, bool forward);

}  // namespace zv::mapdots

#include "Graphics/Graphs/PlotCounting.h"

#include "Transforms/CTransformation.h"

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

namespace zv::graphs {

namespace {

// Rows mapped at a time: the positions of a block stay in the first cache level.
constexpr qint32 kBlockRows = 512;

bool Usable(const PlotColumn& column)
{
    return column.base && column.transformation && column.column >= 0 && column.stride > column.column;
}

// The positions of count rows of the column from row first, on the column's scale.
void MapBlock(const PlotColumn& column, qint32 first, qint32 count, double* positions)
{
    const float* cell = column.base + qsizetype(first) * column.stride + column.column;
    for (qint32 i = 0; i < count; ++i, cell += column.stride)
        positions[i] = double(*cell);
    if (column.kind == PlotValueKind::Linear)
        column.transformation->LinearToScaleColumn(positions, positions, std::size_t(count));
    else
        column.transformation->TransformedToScaleColumn(positions, positions, std::size_t(count));
}

// Whether row first + i passes the filter, for every row of the block, as 0 or 1.
void FilterBlock(const PlotFilter& filter, qint32 first, qint32 count, unsigned char* pass)
{
    if (!filter.base) {
        std::fill(pass, pass + count, 1);
        return;
    }
    const float* cell = filter.base + qsizetype(first) * filter.stride + filter.column;
    for (qint32 i = 0; i < count; ++i, cell += filter.stride)
        pass[i] = *cell == filter.value ? 1 : 0;
}

// The bin of a position, or -1 outside 0 .. bins (a NaN fails both comparisons).
inline qint32 BinOf(double position, double top)
{
    return position >= 0.0 && position < top ? qint32(position) : -1;
}

// Calls body(first row, row count) for each block of the rows in turn.
template <class Body>
void ForEachBlock(PlotRows rows, Body&& body)
{
    for (qint32 done = 0; done < rows.count; done += kBlockRows)
        body(rows.first + done, std::min(kBlockRows, rows.count - done));
}

bool FilterUsable(const PlotFilter& filter)
{
    return !filter.base || (filter.column >= 0 && filter.stride > filter.column);
}

}  // namespace

qint64 CountPlot1D(const PlotColumn& x, const PlotFilter& filter, PlotRows rows, qint32 bins, quint32* counts)
{
    if (!counts || bins < 1 || !Usable(x) || !FilterUsable(filter) || rows.count <= 0 || rows.first < 0)
        return 0;
    const double top = double(bins);
    double positions[kBlockRows];
    unsigned char pass[kBlockRows];
    qint64 counted = 0;
    ForEachBlock(rows, [&](qint32 first, qint32 n) {
        MapBlock(x, first, n, positions);
        FilterBlock(filter, first, n, pass);
        for (qint32 i = 0; i < n; ++i) {
            const qint32 bin = BinOf(positions[i], top);
            if (bin >= 0 && pass[i]) {
                ++counts[bin];
                ++counted;
            }
        }
    });
    return counted;
}

qint64 CountPlot2D(const PlotColumn& x, const PlotColumn& y, const PlotFilter& filter, PlotRows rows, qint32 xBins,
                   qint32 yBins, quint32* counts)
{
    if (!counts || xBins < 1 || yBins < 1 || !Usable(x) || !Usable(y) || !FilterUsable(filter) || rows.count <= 0
        || rows.first < 0)
        return 0;
    const double xTop = double(xBins);
    const double yTop = double(yBins);
    double xPositions[kBlockRows];
    double yPositions[kBlockRows];
    unsigned char pass[kBlockRows];
    qint64 counted = 0;
    ForEachBlock(rows, [&](qint32 first, qint32 n) {
        MapBlock(x, first, n, xPositions);
        MapBlock(y, first, n, yPositions);
        FilterBlock(filter, first, n, pass);
        for (qint32 i = 0; i < n; ++i) {
            const qint32 xBin = BinOf(xPositions[i], xTop);
            const qint32 yBin = BinOf(yPositions[i], yTop);
            if (xBin >= 0 && yBin >= 0 && pass[i]) {
                ++counts[qsizetype(yBin) * xBins + xBin];
                ++counted;
            }
        }
    });
    return counted;
}

quint32 MaxCount(const quint32* counts, qsizetype count)
{
    quint32 top = 0;
    for (qsizetype i = 0; i < count; ++i)
        top = std::max(top, counts[i]);
    return top;
}

bool CountsToImage(const quint32* counts, qint32 xBins, qint32 yBins, const DensityColors& colors, QImage& image)
{
    if (!counts || !colors.table || colors.tableSize < 1 || xBins < 1 || yBins < 1)
        return false;
    if (image.width() != xBins || image.height() != yBins || image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(xBins, yBins, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    const qsizetype total = qsizetype(xBins) * yBins;
    const quint32 top = colors.top ? colors.top : MaxCount(counts, total);
    const qint32 last = colors.tableSize - 1;
    const qint32 least = last >= 1 ? 1 : 0;
    // Premultiplied once per entry, not once per pixel.
    QRgb table[1024];
    const qint32 entries = std::min(colors.tableSize, qint32(1024));
    for (qint32 i = 0; i < entries; ++i)
        table[i] = qPremultiply(colors.table[i]);
    const qint32 lastEntry = std::min(last, entries - 1);
    const double scale = colors.logarithmic ? (top > 0 ? double(lastEntry) / std::log1p(double(top)) : 0.0)
                                            : (top > 0 ? double(lastEntry) / double(top) : 0.0);
    for (qint32 row = 0; row < yBins; ++row) {
        const quint32* in = counts + qsizetype(yBins - 1 - row) * xBins;
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (qint32 col = 0; col < xBins; ++col) {
            const quint32 c = in[col];
            if (c == 0) {
                out[col] = 0;
                continue;
            }
            qint32 index;
            if (c >= top)
                index = lastEntry;
            else {
                const double level = colors.logarithmic ? std::log1p(double(c)) * scale : double(c) * scale;
                index = std::clamp(qint32(level + 0.5), std::min(least, lastEntry), lastEntry);
            }
            out[col] = table[index];
        }
    }
    return true;
}

}  // namespace zv::graphs

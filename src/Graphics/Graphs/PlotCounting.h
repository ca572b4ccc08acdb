#pragma once
// The counting kernels of the plots: one- and two-parameter binning of whole blocks of store
// columns onto caller-owned counts, and counts onto an image through a colour table.  The columns
// are float rows as the compact store keeps them (column c of row r at base[r * stride + c]); the
// values go through the axis transformation's column operations a block at a time, so nothing is
// allocated, looked up or locked per event.

#include <QtCore/QtGlobal>
#include <QtGui/QRgb>

class CTransformation;
class QImage;

namespace zv::graphs {

// What the values of a counted column are.
enum class PlotValueKind {
    Transformed,  // already transformed: TransformedToScaleColumn
    Linear,       // quantitation units: LinearToScaleColumn
};

// One counted column and the transformation that takes its values onto the plot's scale, where
// bin b covers positions b <= p < b + 1.
struct PlotColumn
{
    const float* base = nullptr;
    qsizetype stride = 0;  // in floats
    qint32 column = 0;
    PlotValueKind kind = PlotValueKind::Transformed;
    const CTransformation* transformation = nullptr;
};

// An optional filter: a row counts only when its value in the column equals `value` (a NaN never
// does).  Off while base is null.
struct PlotFilter
{
    const float* base = nullptr;
    qsizetype stride = 0;
    qint32 column = 0;
    float value = 1.0f;
};

// Rows first .. first + count - 1 of the columns are counted.
struct PlotRows
{
    qint32 first = 0;
    qint32 count = 0;
};

// Adds 1 to counts[bin] for every row passing the filter whose position falls in 0 .. bins; a
// NaN or outside position is not counted.  The number of rows counted; 0 for a missing column,
// transformation or counts, or bins below 1.
qint64 CountPlot1D(const PlotColumn& x, const PlotFilter& filter, PlotRows rows, qint32 bins, quint32* counts);

// The same over two columns into counts[yBin * xBins + xBin]; a row counts when both positions
// fall inside.
qint64 CountPlot2D(const PlotColumn& x, const PlotColumn& y, const PlotFilter& filter, PlotRows rows, qint32 xBins,
                   qint32 yBins, quint32* counts);

// The largest of count counts.
quint32 MaxCount(const quint32* counts, qsizetype count);

// How counts become colours: the level of a count c is c / top (linear) or ln(1 + c) / ln(1 + top)
// (logarithmic), entry round(level * (tableSize - 1)) of the table (of its first 1024 entries), at least entry 1 for any
// count above 0 when the table has two entries or more.  A zero count is fully transparent, so
// what lies under the plot shows through; counts above top take the last entry.
struct DensityColors
{
    const QRgb* table = nullptr;
    qint32 tableSize = 0;
    bool logarithmic = false;
    quint32 top = 0;  // 0: the largest count
};

// Writes the xBins x yBins counts onto image in one pass, bin row 0 at the bottom of the image.
// The image is made (ARGB32 premultiplied) only when its size or format differ.  False, with the
// image untouched, for a missing table or counts or an empty size.
bool CountsToImage(const quint32* counts, qint32 xBins, qint32 yBins, const DensityColors& colors, QImage& image);

}  // namespace zv::graphs

#pragma once
// A two-parameter density plot for the benchmarks: the least renderer the plot framework carries.
// It bins two columns of a float row store with the counting kernels (zv::graphs::CountPlot2D)
// into counts it owns, turns them into an image through a colour table (CountsToImage) when the
// data are finished, and draws that image over the whole data area.  Its buffers are sized when it
// prepares and reused by every refresh of the same size, so accumulating allocates nothing.

#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/PlotCounting.h"

#include <QtGui/QImage>

#include <vector>

namespace zvbench {

// The density benchmarks' data: events x stride floats, each row of one of two normal populations
// (mean 400, sd 120 and mean 600, sd 90, alternating), from a fixed seed.
std::vector<float> TwoPopulationRows(int events, int stride);
// Transformed values 0 .. 1000 onto bins 0 .. bins, linear.
CTransformation BinScale(int bins);
// The colour table of the density benchmarks: 256 opaque entries.
std::vector<QRgb> DensityTable();

class CBenchDensityPlot : public CPlot
{
public:
    CBenchDensityPlot();

    // The store (rows x stride floats), the two columns, the transformations onto the bins and the
    // colour table.  Pointers are kept, not copied.
    void SetData(const float* rows, qsizetype stride, qint32 count, qint32 xColumn, qint32 yColumn,
                 const CTransformation* x, const CTransformation* y);
    void SetBins(qint32 xBins, qint32 yBins);
    void SetColors(const QRgb* table, qint32 size);

    void PrepareData() override;
    void AccumulateEvents() override;
    void FinishData() override;
    void Paint(QPainter* painter) override;

    const std::vector<quint32>& Counts() const { return m_counts; }
    const QImage& Image() const { return m_image; }
    qint64 Counted() const { return m_counted; }

private:
    const float* m_rows = nullptr;
    qsizetype m_stride = 0;
    qint32 m_count = 0;
    qint32 m_xColumn = 0;
    qint32 m_yColumn = 0;
    const CTransformation* m_x = nullptr;
    const CTransformation* m_y = nullptr;
    const QRgb* m_table = nullptr;
    qint32 m_tableSize = 0;
    qint32 m_xBins = 1;
    qint32 m_yBins = 1;
    qint64 m_counted = 0;
    std::vector<quint32> m_counts;
    QImage m_image;
};

}  // namespace zvbench

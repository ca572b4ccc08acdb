// The benchmarks' density plot: kernels in the passes, the image in the main layer.

#include "BenchDensityPlot.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <random>

namespace zvbench {

std::vector<float> TwoPopulationRows(int events, int stride)
{
    std::vector<float> rows(std::size_t(events) * std::size_t(stride));
    std::mt19937 random(7);
    std::normal_distribution<float> a(400, 120);
    std::normal_distribution<float> b(600, 90);
    for (std::size_t r = 0; r < std::size_t(events); ++r)
        for (int c = 0; c < stride; ++c)
            rows[r * std::size_t(stride) + std::size_t(c)] = (r % 2 ? a : b)(random);
    return rows;
}

CTransformation BinScale(int bins)
{
    CTransformation t;
    t.type = CTransformation::Linear;
    t.transformedLow = 0;
    t.scaleFactor = double(bins) / 1000.0;
    t.lowScale = 0;
    t.PrepareKernels();
    return t;
}

std::vector<QRgb> DensityTable()
{
    std::vector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[std::size_t(i)] = qRgb(i, 255 - i, 128);
    return table;
}

CBenchDensityPlot::CBenchDensityPlot() : CPlot(QStringLiteral("Density"), QString()) {}

void CBenchDensityPlot::SetData(const float* rows, qsizetype stride, qint32 count, qint32 xColumn, qint32 yColumn,
                                const CTransformation* x, const CTransformation* y)
{
    m_rows = rows;
    m_stride = stride;
    m_count = count;
    m_xColumn = xColumn;
    m_yColumn = yColumn;
    m_x = x;
    m_y = y;
}

void CBenchDensityPlot::SetBins(qint32 xBins, qint32 yBins)
{
    m_xBins = std::max(1, xBins);
    m_yBins = std::max(1, yBins);
}

void CBenchDensityPlot::SetColors(const QRgb* table, qint32 size)
{
    m_table = table;
    m_tableSize = size;
}

void CBenchDensityPlot::PrepareData()
{
    const std::size_t cells = std::size_t(m_xBins) * std::size_t(m_yBins);
    if (m_counts.size() != cells)
        m_counts.assign(cells, 0u);
    else
        std::fill(m_counts.begin(), m_counts.end(), 0u);
    m_counted = 0;
}

void CBenchDensityPlot::AccumulateEvents()
{
    using namespace zv::graphs;
    if (!IsPlotActive() || m_counts.empty())
        return;
    m_counted = CountPlot2D({m_rows, m_stride, m_xColumn, PlotValueKind::Transformed, m_x},
                            {m_rows, m_stride, m_yColumn, PlotValueKind::Transformed, m_y}, {}, {0, m_count}, m_xBins,
                            m_yBins, m_counts.data());
}

void CBenchDensityPlot::FinishData()
{
    if (m_counts.empty())
        return;
    zv::graphs::CountsToImage(m_counts.data(), m_xBins, m_yBins, {m_table, m_tableSize, false, 0}, m_image);
}

void CBenchDensityPlot::Paint(QPainter* painter)
{
    if (m_image.isNull())
        return;
    // The data area in the painter's thousandths of an inch, from the plot's own transforms.
    const CSmartTransform* x = GetAxisTransform(true);
    const CSmartTransform* y = GetAxisTransform(false);
    const QRectF area(0, 0, x->GetDoubleProperty(CSmartTransform::kHighScaleRange2Key),
                      y->GetDoubleProperty(CSmartTransform::kLowScaleRange2Key));
    painter->drawImage(area, m_image);
}

}  // namespace zvbench

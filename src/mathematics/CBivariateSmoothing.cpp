#include "mathematics/CBivariateSmoothing.h"

#include "Graphics/ColorPaletteFunctions.h"
#include "mathematics/CStatistics.h"
#include "mathematics/Truncation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Truncation to the low 8 bits of a colour channel.
int ChannelByte(double v)
{
    return zv::TruncateToInt(v) & 255;
}

// The Gaussian kernels of one pass, one per centre.  The kernel of centre j is exactly what
// CStatistics::MakeGaussianKernel(count, j, sd, cutOff) makes, kept as its window of non-zero
// positions: bin k gets the normal probability of [k - 0.5, k + 0.5] around j inside the window
// [max(0, trunc(j - cutOff * sd)), min(count, trunc(j + cutOff * sd))), the whole divided by its
// sum.  That probability depends on k - j alone, so it is computed once per offset; consecutive
// centres with the same window around them (all those away from the ends) share one kernel.
class CKernelBank
{
public:
    struct Window
    {
        int first = 0;
        int length = 0;
        const double* weights = nullptr;
    };

    void Build(int count, double sd, double cutOff)
    {
        m_count = count;
        m_first.assign(count, 0);
        m_length.assign(count, 0);
        m_poolOffset.assign(count, 0);
        m_pool.clear();

        int lowestOffset = 0, highestOffset = 0;
        qint64 poolSize = 0;
        for (int j = 0; j < count; ++j) {
            const int lo = std::max(0, zv::TruncateToInt(j - sd * cutOff));
            const int hi = std::min(count, zv::TruncateToInt(j + sd * cutOff));
            m_first[j] = lo;
            m_length[j] = std::max(0, hi - lo);
            if (m_length[j] > 0) {
                lowestOffset = std::min(lowestOffset, lo - j);
                highestOffset = std::max(highestOffset, hi - j);
            }
            if (!SameWindowAsPrevious(j))
                poolSize += m_length[j];
        }
        m_lowestOffset = lowestOffset;
        m_raw.resize(static_cast<std::size_t>(highestOffset - lowestOffset) + 1);
        for (int d = lowestOffset; d <= highestOffset; ++d)
            m_raw[d - lowestOffset] = CStatistics::NormalIntervalProbability(d - 0.5, d + 0.5, 0.0, sd);

        // Kernels that would take more room than a few grids are made when they are used.
        m_onDemand = poolSize > kPoolLimit;
        if (m_onDemand)
            return;
        m_pool.reserve(static_cast<std::size_t>(poolSize));
        for (int j = 0; j < count; ++j) {
            if (SameWindowAsPrevious(j)) {
                m_poolOffset[j] = m_poolOffset[j - 1];
                continue;
            }
            m_poolOffset[j] = qint64(m_pool.size());
            m_pool.resize(m_pool.size() + m_length[j]);
            Normalise(j, m_pool.data() + m_poolOffset[j]);
        }
    }

    // The kernel of a centre; scratch holds it when kernels are made on demand.
    Window At(int centre, std::vector<double>& scratch) const
    {
        Window window{m_first[centre], m_length[centre], nullptr};
        if (m_onDemand) {
            scratch.resize(std::max<std::size_t>(scratch.size(), static_cast<std::size_t>(window.length)));
            Normalise(centre, scratch.data());
            window.weights = scratch.data();
        } else {
            window.weights = m_pool.data() + m_poolOffset[centre];
        }
        return window;
    }

private:
    static constexpr qint64 kPoolLimit = qint64(1) << 22;

    bool SameWindowAsPrevious(int j) const
    {
        return j > 0 && m_first[j] - j == m_first[j - 1] - (j - 1) && m_length[j] == m_length[j - 1];
    }

    void Normalise(int centre, double* out) const
    {
        const int first = m_first[centre];
        const int length = m_length[centre];
        const double* raw = m_raw.data() + (first - centre - m_lowestOffset);
        double sum = 0;
        for (int t = 0; t < length; ++t)
            sum += raw[t];
        for (int t = 0; t < length; ++t)
            out[t] = sum > 0 ? raw[t] / sum : raw[t];
    }

    int m_count = 0;
    int m_lowestOffset = 0;
    bool m_onDemand = false;
    std::vector<int> m_first;
    std::vector<int> m_length;
    std::vector<qint64> m_poolOffset;
    std::vector<double> m_raw;
    std::vector<double> m_pool;
};

bool SizeAndZero(CArray2D<double>& grid, int rows, int cols)
{
    if (!grid.SetData(rows, cols))
        return false;
    grid.Zero();
    return true;
}

}  // namespace

CBivariateSmoothing::~CBivariateSmoothing()
{
    FreeGrid();
    m_smoothedRed.Free();
    m_smoothedGreen.Free();
    m_smoothedBlue.Free();
}

double CBivariateSmoothing::GridSum(const CArray2D<double>& grid)
{
    const double* data = grid.GetData();
    double sum = 0;
    for (int k = 0; data && k < grid.GetSize(); ++k)
        sum += data[k];
    return sum;
}

bool CBivariateSmoothing::SetGridSize(int xSize, int ySize)
{
    if (xSize < 1 || ySize < 1)
        return false;
    if (!SizeAndZero(m_input, ySize, xSize)) {
        FreeGrid();
        return false;
    }
    m_xSize = xSize;
    m_ySize = ySize;
    // Colour sums exist only beside a grid sized in colour mode, and always with its shape.
    FreeColorSums();
    if (m_mode == ColorMode)
        m_colorGridsReady = SizeAndZero(m_redSum, ySize, xSize) && SizeAndZero(m_greenSum, ySize, xSize)
                            && SizeAndZero(m_blueSum, ySize, xSize);
    return true;
}

void CBivariateSmoothing::AddToCell(int column, int row, double weight)
{
    if (column < 0 || column >= m_xSize || row < 0 || row >= m_ySize || !(weight > 0))
        return;
    m_input.At(row, column) += weight;
}

void CBivariateSmoothing::AddEventColor(int column, int row, QRgb color)
{
    if (m_mode != ColorMode || !ColorSumsFitGrid() || column < 0 || column >= m_xSize || row < 0 || row >= m_ySize)
        return;
    m_input.At(row, column) += 1;
    m_redSum.At(row, column) += (color >> 16) & 255;
    m_greenSum.At(row, column) += (color >> 8) & 255;
    m_blueSum.At(row, column) += color & 255;
}

bool CBivariateSmoothing::ColorSumsFitGrid() const
{
    return m_colorGridsReady && m_redSum.GetRows() == m_ySize && m_redSum.GetCols() == m_xSize;
}

int CBivariateSmoothing::Smooth(const CBivariateSmoothing* mask)
{
    if (!(GridSum(m_input) > 0))
        return 1;
    if (!(m_yStandardDeviation > 0) || !(m_yCutOff > 0) || !(m_xStandardDeviation > 0) || !(m_xCutOff > 0))
        return 2;
    if (m_xSize < 1 || m_ySize < 1)
        return 3;

    if (!SizeAndZero(m_output, m_ySize, m_xSize))
        return 3;
    const bool smoothColors = m_mode == ColorMode && m_smoothColors && ColorSumsFitGrid();
    if (smoothColors
        && !(SizeAndZero(m_smoothedRed, m_ySize, m_xSize) && SizeAndZero(m_smoothedGreen, m_ySize, m_xSize)
             && SizeAndZero(m_smoothedBlue, m_ySize, m_xSize)))
        return 3;

    SmoothAlongX();
    SmoothAlongY();

    m_image = std::make_unique<QImage>(m_xSize, m_ySize, QImage::Format_ARGB32);
    m_image->fill(0);
    if (m_image->isNull())
        return 0;
    switch (m_mode) {
    case ValueMode:
        PaintValues(mask);
        break;
    case ProbabilityMode:
        PaintProbabilities();
        break;
    case ColorMode:
        PaintColors();
        break;
    default:
        break;
    }
    return 0;
}

void CBivariateSmoothing::SmoothAlongX()
{
    const int xs = m_xSize;
    const bool smoothColors = m_mode == ColorMode && m_smoothColors && ColorSumsFitGrid();
    CKernelBank bank;
    bank.Build(xs, m_xStandardDeviation, m_xCutOff);
    std::vector<double> scratch;

    const bool spread = m_spreadIntoEmptyCells;
    for (int r = 0; r < m_ySize; ++r) {
        const qint64 rowStart = qint64(r) * xs;
        const double* in = m_input.GetData() + rowStart;
        double* out = m_output.GetData() + rowStart;
        for (int j = 0; j < xs; ++j) {
            const double u = in[j];
            if (!(u > 0))
                continue;
            const CKernelBank::Window kernel = bank.At(j, scratch);
            if (spread && !smoothColors) {
                // Adding 0 in place of a skipped weight leaves every sum as it is.
                double* target = out + kernel.first;
                for (int t = 0; t < kernel.length; ++t) {
                    const double w = kernel.weights[t] * u;
                    target[t] += w > 0 ? w : 0.0;
                }
                continue;
            }
            for (int t = 0; t < kernel.length; ++t) {
                const int k = kernel.first + t;
                const double w = kernel.weights[t] * u;
                if (!(w > 0))
                    continue;
                out[(!spread && in[k] <= 0) ? j : k] += w;
                if (smoothColors) {
                    const double weight = kernel.weights[t];
                    m_smoothedRed.GetData()[rowStart + k] += weight * m_redSum.GetData()[rowStart + j];
                    m_smoothedGreen.GetData()[rowStart + k] += weight * m_greenSum.GetData()[rowStart + j];
                    m_smoothedBlue.GetData()[rowStart + k] += weight * m_blueSum.GetData()[rowStart + j];
                }
            }
        }
    }
}

void CBivariateSmoothing::SmoothAlongY()
{
    // Each column is smoothed on its own, but the columns are walked together, one source row at
    // a time, so that the grid is read and written along its rows.  Every output cell receives its
    // contributions in the same order as column by column, so the sums are the same.
    const int xs = m_xSize;
    const int ys = m_ySize;
    const bool smoothColors = m_mode == ColorMode && m_smoothColors && ColorSumsFitGrid();
    const bool spread = m_spreadIntoEmptyCells;
    CKernelBank bank;
    bank.Build(ys, m_yStandardDeviation, m_yCutOff);
    std::vector<double> scratch;

    CArray2D<double>& result = m_passBuffer;
    CArray2D<double> red, green, blue;
    if (!SizeAndZero(result, ys, xs))
        return;
    if (smoothColors && !(SizeAndZero(red, ys, xs) && SizeAndZero(green, ys, xs) && SizeAndZero(blue, ys, xs)))
        return;

    for (int j = 0; j < ys; ++j) {
        const qint64 sourceStart = qint64(j) * xs;
        const double* source = m_output.GetData() + sourceStart;
        const CKernelBank::Window kernel = bank.At(j, scratch);
        double* stay = result.GetData() + sourceStart;
        for (int t = 0; t < kernel.length; ++t) {
            const int k = kernel.first + t;
            const qint64 targetStart = qint64(k) * xs;
            const double weight = kernel.weights[t];
            double* target = result.GetData() + targetStart;
            const double* inputAtTarget = m_input.GetData() + targetStart;
            if (spread && !smoothColors) {
                // Adding 0 in place of a skipped weight leaves every sum as it is.
                for (int c = 0; c < xs; ++c) {
                    const double h = source[c];
                    const double w = weight * h;
                    target[c] += (h > 0 && w > 0) ? w : 0.0;
                }
                continue;
            }
            for (int c = 0; c < xs; ++c) {
                const double h = source[c];
                if (!(h > 0))
                    continue;
                const double w = weight * h;
                if (!(w > 0))
                    continue;
                if (!spread && inputAtTarget[c] <= 0)
                    stay[c] += w;
                else
                    target[c] += w;
                if (smoothColors) {
                    red.GetData()[targetStart + c] += weight * m_smoothedRed.GetData()[sourceStart + c];
                    green.GetData()[targetStart + c] += weight * m_smoothedGreen.GetData()[sourceStart + c];
                    blue.GetData()[targetStart + c] += weight * m_smoothedBlue.GetData()[sourceStart + c];
                }
            }
        }
    }
    std::swap(m_output, result);
    if (smoothColors) {
        m_smoothedRed = std::move(red);
        m_smoothedGreen = std::move(green);
        m_smoothedBlue = std::move(blue);
    }
}

void CBivariateSmoothing::PaintValues(const CBivariateSmoothing* mask)
{
    // The mask has this grid's shape; cells it does not cover are treated as empty.
    CArray2D<double> maskInput;
    if (mask)
        maskInput.CopyFrom(mask->m_input);
    for (int r = 0; r < m_ySize; ++r) {
        QRgb* line = reinterpret_cast<QRgb*>(m_image->scanLine(r));
        for (int c = 0; c < m_xSize; ++c) {
            if (mask) {
                const bool covered = r < maskInput.GetRows() && c < maskInput.GetCols();
                if (!covered || maskInput.At(r, c) <= 0)
                    continue;
            }
            line[c] = zv::RainbowColor(m_output.At(r, c), false).rgba();
        }
    }
}

void CBivariateSmoothing::PaintProbabilities()
{
    const int bins = std::max(1, m_bins);
    double* out = m_output.GetData();
    const int size = m_output.GetSize();
    const double sum = GridSum(m_output);
    if (sum > 1)
        for (int k = 0; k < size; ++k)
            out[k] /= sum;

    m_histogram = QList<double>(bins + 1, 0.0);
    m_maximum = size > 0 ? *std::max_element(out, out + size) : 0;
    if (!(m_maximum > 0))
        return;
    // Entry t is the mass of the cells whose bin is at least t: each cell's value is added to
    // its own bin, then the bins are summed from the top down.
    double* histogram = m_histogram.data();
    for (int k = 0; k < size; ++k) {
        const double m = out[k];
        if (m > 0)
            histogram[std::min(bins, zv::TruncateToInt(m * bins / m_maximum))] += m;
    }
    for (int t = bins - 1; t >= 0; --t)
        histogram[t] += histogram[t + 1];

    // One colour per bin: every cell of a bin gets the same one.
    std::vector<QRgb> colors(static_cast<std::size_t>(bins) + 1);
    for (int b = 0; b <= bins; ++b)
        colors[b] = zv::RainbowColor(1 - histogram[b], false).rgba();
    for (int r = 0; r < m_ySize; ++r) {
        QRgb* line = reinterpret_cast<QRgb*>(m_image->scanLine(r));
        const double* row = out + qint64(r) * m_xSize;
        for (int c = 0; c < m_xSize; ++c)
            line[c] = colors[std::clamp(zv::TruncateToInt(bins * row[c] / m_maximum), 0, bins)];
    }
}

void CBivariateSmoothing::PaintColors()
{
    // Without colour sums (colour mode chosen after the grid was sized) every cell is black.
    const bool haveSums = ColorSumsFitGrid();
    const bool smoothed = m_smoothColors && haveSums;
    const CArray2D<double>& density = m_smoothColors ? m_output : m_input;
    CArray2D<double>& red = smoothed ? m_smoothedRed : m_redSum;
    CArray2D<double>& green = smoothed ? m_smoothedGreen : m_greenSum;
    CArray2D<double>& blue = smoothed ? m_smoothedBlue : m_blueSum;
    for (int r = 0; r < m_ySize; ++r) {
        QRgb* line = reinterpret_cast<QRgb*>(m_image->scanLine(r));
        for (int c = 0; c < m_xSize; ++c) {
            if (!haveSums) {
                line[c] = qRgba(0, 0, 0, 255);
                continue;
            }
            const double f = density.At(r, c);
            if (f > 0) {
                red.At(r, c) /= f;
                green.At(r, c) /= f;
                blue.At(r, c) /= f;
            }
            line[c] = qRgba(ChannelByte(red.At(r, c)), ChannelByte(green.At(r, c)), ChannelByte(blue.At(r, c)), 255);
        }
    }
}

QRgb CBivariateSmoothing::GetImageValue(double x, double y) const
{
    if (!(x >= 0 && x < m_xSize && y >= 0 && y < m_ySize) || !m_image)
        return 2;
    return zv::SampleImageBilinear(*m_image, x, y);
}

void CBivariateSmoothing::FreeColorSums()
{
    m_redSum.Free();
    m_greenSum.Free();
    m_blueSum.Free();
    m_colorGridsReady = false;
}

void CBivariateSmoothing::FreeGrid()
{
    m_input.Free();
    m_output.Free();
    m_passBuffer.Free();
    m_image.reset();
    m_histogram.clear();
    FreeColorSums();
    // With no grid left nothing may be added to it.
    m_xSize = 0;
    m_ySize = 0;
}

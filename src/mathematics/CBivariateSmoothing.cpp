#include "mathematics/CBivariateSmoothing.h"

#include "mathematics/ColorPaletteFunctions.h"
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

    // Kernels are kept (not made on demand), so Weights may be asked for any centre.
    bool Kept() const { return !m_onDemand; }
    const double* Weights(int centre) const { return m_pool.data() + m_poolOffset[centre]; }
    int First(int centre) const { return m_first[centre]; }
    int End(int centre) const { return m_first[centre] + m_length[centre]; }

    // The centres whose windows hold each bin k, as the range [lo[k], hi[k]): the windows' starts
    // and ends never decrease from one centre to the next, so the centres holding a bin are
    // consecutive and both ends are found in one walk.
    void CentresOfBins(std::vector<int>& lo, std::vector<int>& hi) const
    {
        lo.assign(static_cast<std::size_t>(m_count), 0);
        hi.assign(static_cast<std::size_t>(m_count), 0);
        int a = 0;
        int b = 0;
        for (int k = 0; k < m_count; ++k) {
            while (a < m_count && End(a) <= k)
                ++a;
            while (b < m_count && First(b) <= k)
                ++b;
            lo[k] = a;
            hi[k] = std::max(a, b);
        }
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

// The passes that spread into every cell, in gather form: every output cell sums the
// contributions of the centres whose windows hold it, centre after centre in ascending order.
// The scatter form adds them to the cell in that same order, and a skipped contribution is an
// added +0 that changes no sum of positive terms, so every sum is the same to the bit; every
// cell is written, so nothing needs zeroing first.

// One output cell of a row along X.  The weights are not negative, so a contribution is above 0
// exactly when its cell's value is: the one test covers both.
inline double GatherCell(const CKernelBank& bank, const std::vector<int>& lo, const std::vector<int>& hi,
                         const double* u, int k)
{
    double sum = 0;
    for (int j = lo[k]; j < hi[k]; ++j) {
        const double w = bank.Weights(j)[k - bank.First(j)] * u[j];
        sum += w > 0 ? w : 0.0;
    }
    return sum;
}

// Along X: each of the rows of the input into the output.  Away from the ends every cell takes
// the same kernel, shifted: there the contributions of one offset are added to a whole run of
// cells at once, offset after offset in ascending centre order, so that the loops run along the
// row.
void GatherAlongX(const CKernelBank& bank, const std::vector<int>& lo, const std::vector<int>& hi, const double* in,
                  double* out, int xs, int rows)
{
    // The run of cells [runStart, runEnd) whose centres are those at offsets [lowOffset,
    // highOffset) from the cell and all share the kernel of the middle one.
    const int middle = xs / 2;
    const double* shared = bank.Weights(middle);
    const int firstOffset = bank.First(middle) - middle;
    const int lowOffset = lo[middle] - middle;
    const int highOffset = hi[middle] - middle;
    const auto sharesKernel = [&](int k) {
        if (lo[k] - k != lowOffset || hi[k] - k != highOffset)
            return false;
        for (int j = lo[k]; j < hi[k]; ++j)
            if (bank.Weights(j) != shared || bank.First(j) - j != firstOffset)
                return false;
        return true;
    };
    int runStart = middle;
    int runEnd = middle;
    if (highOffset > lowOffset && sharesKernel(middle)) {
        while (runStart > 0 && sharesKernel(runStart - 1))
            --runStart;
        runEnd = middle + 1;
        while (runEnd < xs && sharesKernel(runEnd))
            ++runEnd;
    }
    for (int r = 0; r < rows; ++r) {
        const double* u = in + qint64(r) * xs;
        double* o = out + qint64(r) * xs;
        for (int k = 0; k < runStart; ++k)
            o[k] = GatherCell(bank, lo, hi, u, k);
        if (runEnd > runStart) {
            // Centre j = k + e weighs cell k with the shared kernel's entry k - First(j) = -e - firstOffset.
            for (int e = lowOffset; e < highOffset; ++e) {
                const double weight = shared[-e - firstOffset];
                const double* source = u + e;
                if (e == lowOffset) {
                    // The first term is the sum so far: 0 + x is x for the terms there are.
                    for (int k = runStart; k < runEnd; ++k) {
                        const double w = weight * source[k];
                        o[k] = w > 0 ? w : 0.0;
                    }
                } else {
                    for (int k = runStart; k < runEnd; ++k) {
                        const double w = weight * source[k];
                        o[k] += w > 0 ? w : 0.0;
                    }
                }
            }
        }
        for (int k = runEnd; k < xs; ++k)
            o[k] = GatherCell(bank, lo, hi, u, k);
    }
}

// Along Y: each row of the output from the source rows whose windows hold it, whole rows at a
// time so that the inner loops run along the rows (the one test as in GatherCell).
void GatherAlongY(const CKernelBank& bank, const std::vector<int>& lo, const std::vector<int>& hi, const double* in,
                  double* out, int xs, int ys)
{
    for (int k = 0; k < ys; ++k) {
        double* target = out + qint64(k) * xs;
        if (lo[k] >= hi[k]) {
            std::fill(target, target + xs, 0.0);
            continue;
        }
        for (int j = lo[k]; j < hi[k]; ++j) {
            const double weight = bank.Weights(j)[k - bank.First(j)];
            const double* source = in + qint64(j) * xs;
            if (j == lo[k]) {
                // The first term is the sum so far: 0 + x is x for the terms there are (+0 or
                // positive).
                for (int c = 0; c < xs; ++c) {
                    const double w = weight * source[c];
                    target[c] = w > 0 ? w : 0.0;
                }
            } else {
                for (int c = 0; c < xs; ++c) {
                    const double w = weight * source[c];
                    target[c] += w > 0 ? w : 0.0;
                }
            }
        }
    }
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
    // A grid of this shape that nothing was added to since it was zeroed is zero already, and so
    // are colour sums that fit it; it is kept when it has colour sums exactly when the mode wants.
    const bool zeroOfThisShape = m_inputZero && xSize == m_xSize && ySize == m_ySize && m_input.GetData()
                                 && m_input.GetRows() == ySize && m_input.GetCols() == xSize;
    const bool noColorSums = !m_redSum.GetData() && !m_greenSum.GetData() && !m_blueSum.GetData();
    if (zeroOfThisShape && (m_mode == ColorMode ? ColorSumsFitGrid() : noColorSums))
        return true;
    m_inputZero = false;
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
    m_inputZero = true;
    return true;
}

void CBivariateSmoothing::AddToCell(int column, int row, double weight)
{
    if (column < 0 || column >= m_xSize || row < 0 || row >= m_ySize || !(weight > 0))
        return;
    m_input.At(row, column) += weight;
    m_inputZero = false;
}

void CBivariateSmoothing::AddEventColor(int column, int row, QRgb color)
{
    if (m_mode != ColorMode || !ColorSumsFitGrid() || column < 0 || column >= m_xSize || row < 0 || row >= m_ySize)
        return;
    m_input.At(row, column) += 1;
    m_inputZero = false;
    m_redSum.At(row, column) += (color >> 16) & 255;
    m_greenSum.At(row, column) += (color >> 8) & 255;
    m_blueSum.At(row, column) += color & 255;
}

void CBivariateSmoothing::AddToCells(const qint32* cells, const double* weights, qint32 count)
{
    const qint32 size = m_xSize * m_ySize;
    double* input = m_input.GetData();
    if (!input || m_input.GetSize() != size)
        return;
    for (qint32 k = 0; k < count; ++k)
        if (qint32 cell = cells[k]; cell >= 0 && cell < size && weights[k] > 0)
            input[cell] += weights[k];
    m_inputZero = m_inputZero && count <= 0;
}

void CBivariateSmoothing::CountInCells(const qint32* cells, qint32 count)
{
    const qint32 size = m_xSize * m_ySize;
    double* input = m_input.GetData();
    if (!input || m_input.GetSize() != size)
        return;
    for (qint32 k = 0; k < count; ++k)
        if (qint32 cell = cells[k]; cell >= 0 && cell < size)
            input[cell] += 1;
    m_inputZero = m_inputZero && count <= 0;
}

void CBivariateSmoothing::AddEventColors(const qint32* cells, const QRgb* colours, qint32 count)
{
    const qint32 size = m_xSize * m_ySize;
    double* input = m_input.GetData();
    if (m_mode != ColorMode || !ColorSumsFitGrid() || !input || m_input.GetSize() != size)
        return;
    double* red = m_redSum.GetData();
    double* green = m_greenSum.GetData();
    double* blue = m_blueSum.GetData();
    m_inputZero = m_inputZero && count <= 0;
    for (qint32 k = 0; k < count; ++k) {
        const qint32 cell = cells[k];
        if (cell < 0 || cell >= size)
            continue;
        const QRgb colour = colours[k];
        input[cell] += 1;
        red[cell] += (colour >> 16) & 255;
        green[cell] += (colour >> 8) & 255;
        blue[cell] += colour & 255;
    }
}

bool CBivariateSmoothing::ColorSumsFitGrid() const
{
    return m_colorGridsReady && m_redSum.GetRows() == m_ySize && m_redSum.GetCols() == m_xSize;
}

int CBivariateSmoothing::Smooth(const CBivariateSmoothing* mask)
{
    // The input holds sums of positive weights only, so it sums to more than 0 exactly when a cell
    // is above 0: the first such cell settles it.
    const double* input = m_input.GetData();
    if (!(input && std::any_of(input, input + m_input.GetSize(), [](double v) { return v > 0; })))
        return 1;
    if (!(m_yStandardDeviation > 0) || !(m_yCutOff > 0) || !(m_xStandardDeviation > 0) || !(m_xCutOff > 0))
        return 2;
    if (m_xSize < 1 || m_ySize < 1)
        return 3;

    // The pass along X zeroes the output when it needs it zeroed.
    if (!m_output.SetData(m_ySize, m_xSize))
        return 3;
    m_output.SetValid(true);
    const bool smoothColors = m_mode == ColorMode && m_smoothColors && ColorSumsFitGrid();
    if (smoothColors
        && !(SizeAndZero(m_smoothedRed, m_ySize, m_xSize) && SizeAndZero(m_smoothedGreen, m_ySize, m_xSize)
             && SizeAndZero(m_smoothedBlue, m_ySize, m_xSize)))
        return 3;

    SmoothAlongX();
    SmoothAlongY();

    // One image kept from refresh to refresh while the grid keeps its size.  Every mode paints every
    // pixel, except value mode with a mask, which leaves the cells the mask does not cover clear.
    if (!m_image || m_image->width() != m_xSize || m_image->height() != m_ySize)
        m_image = std::make_unique<QImage>(m_xSize, m_ySize, QImage::Format_ARGB32);
    if (m_image->isNull())
        return 0;
    if (m_mode == ValueMode && mask)
        m_image->fill(0);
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
    if (spread && !smoothColors && bank.Kept()) {
        std::vector<int> lo, hi;
        bank.CentresOfBins(lo, hi);
        GatherAlongX(bank, lo, hi, m_input.GetData(), m_output.GetData(), xs, m_ySize);
        return;
    }
    m_output.Zero();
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
    if (spread && !smoothColors && bank.Kept()) {
        if (!result.SetData(ys, xs))
            return;
        result.SetValid(true);
        std::vector<int> lo, hi;
        bank.CentresOfBins(lo, hi);
        GatherAlongY(bank, lo, hi, m_output.GetData(), result.GetData(), xs, ys);
        std::swap(m_output, result);
        return;
    }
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
                    const double w = weight * source[c];
                    target[c] += w > 0 ? w : 0.0;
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
    // Normalised and its largest value found in one pass.
    double maximum = 0;
    if (sum > 1) {
        for (int k = 0; k < size; ++k) {
            out[k] /= sum;
            maximum = std::max(maximum, out[k]);
        }
    } else {
        for (int k = 0; k < size; ++k)
            maximum = std::max(maximum, out[k]);
    }

    m_histogram = QList<double>(bins + 1, 0.0);
    m_maximum = size > 0 ? maximum : 0;
    if (!(m_maximum > 0))
        return;
    // Entry t is the mass of the cells whose bin is at least t: each cell's value is added to
    // its own bin, then the bins are summed from the top down.  The bin of every cell is kept for
    // the painting (0 for the empty ones).
    double* histogram = m_histogram.data();
    m_binOfCell.resize(static_cast<std::size_t>(size));
    int* binOfCell = m_binOfCell.data();
    for (int k = 0; k < size; ++k) {
        const double m = out[k];
        int bin = 0;
        if (m > 0) {
            bin = std::min(bins, zv::TruncateToInt(m * bins / m_maximum));
            histogram[bin] += m;
        }
        binOfCell[k] = bin;
    }
    for (int t = bins - 1; t >= 0; --t)
        histogram[t] += histogram[t + 1];

    // One colour per bin: every cell of a bin gets the same one.
    std::vector<QRgb> colors(static_cast<std::size_t>(bins) + 1);
    for (int b = 0; b <= bins; ++b)
        colors[b] = zv::RainbowColor(1 - histogram[b], false).rgba();
    for (int r = 0; r < m_ySize; ++r) {
        QRgb* line = reinterpret_cast<QRgb*>(m_image->scanLine(r));
        const int* rowBins = binOfCell + qint64(r) * m_xSize;
        for (int c = 0; c < m_xSize; ++c)
            line[c] = colors[rowBins[c]];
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
    std::vector<int>().swap(m_binOfCell);
    m_image.reset();
    m_histogram.clear();
    FreeColorSums();
    m_inputZero = false;
    // With no grid left nothing may be added to it.
    m_xSize = 0;
    m_ySize = 0;
}

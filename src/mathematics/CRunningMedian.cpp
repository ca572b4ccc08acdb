#include "mathematics/CRunningMedian.h"

#include "mathematics/NumericBasics.h"
#include "mathematics/CStatistics.h"
#include "mathematics/Truncation.h"

#include <algorithm>
#include <cmath>
#include <vector>

CRunningMedian::CRunningMedian() = default;

CRunningMedian::CRunningMedian(int windowSize) : m_windowSize(std::max(windowSize, 3))
{
    // The window never holds more than windowSize + 1 values: adding values allocates nothing.
    m_window.reserve(m_windowSize + 1);
}

CRunningMedian::CRunningMedian(double low, double high, int binCount)
{
    SetRange(low, high, binCount);
}

CRunningMedian::CRunningMedian(const CMatrix<float>& data, const QList<float>& percents, CMatrix<float>& result)
{
    const int rows = data.GetRows();
    const int cols = data.GetCols();
    const int count = int(percents.size());
    if (rows <= 0 || cols <= 0 || count <= 0 || !result.SetSize(count, cols, true, true))
        return;
    std::vector<float> column(static_cast<std::size_t>(rows));
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r)
            column[std::size_t(r)] = data[r][c];
        std::sort(column.begin(), column.end());
        for (int k = 0; k < count; ++k) {
            // The index is computed in single precision and truncated; no interpolation.
            const float position = float(rows) * percents[k] / 100.0f;
            const int index = std::clamp(zv::TruncateToInt(position), 0, rows - 1);
            result[k][c] = column[std::size_t(index)];
        }
    }
}

CRunningMedian::~CRunningMedian() = default;

void CRunningMedian::SetRange(double low, double high, int binCount)
{
    m_mode = kBinned;
    binCount = std::max(binCount, 1);
    if (!(high > low))
        high = low + 1.0;
    m_low = low;
    m_high = high;
    m_binsPerUnit = binCount / (high - low);
    m_bins.fill(0, binCount);
    Reset();
}

void CRunningMedian::Reset()
{
    m_window.clear();
    m_balance = 0;
    m_count = 0;
    m_sum = 0.0;
    m_sumOfSquares = 0.0;
    m_bins.fill(0);
    m_maximum = -std::numeric_limits<double>::max();
    m_minimum = std::numeric_limits<double>::max();
}

void CRunningMedian::InsertIntoWindow(double x)
{
    // Before the first value greater than x: after equal values.
    const auto at = std::upper_bound(m_window.begin(), m_window.end(), x);
    m_window.insert(at, x);
}

void CRunningMedian::AddValue(double x)
{
    m_sum += x;
    m_sumOfSquares += x * x;
    m_maximum = std::max(m_maximum, x);
    m_minimum = std::min(m_minimum, x);
    if (m_mode == kWindowed) {
        InsertIntoWindow(x);
        ++m_count;
        if (m_window.size() > m_windowSize)
            TrimWindow();
        return;
    }
    if (m_bins.isEmpty())
        return;
    // A value that is not a number counts as low.
    const double c = std::isnan(x) ? m_low : std::clamp(x, m_low, m_high);
    const int last = int(m_bins.size()) - 1;
    const int bin = std::min(zv::TruncateToInt((c - m_low) * m_binsPerUnit), last);
    ++m_bins[std::max(bin, 0)];
    ++m_count;
}

void CRunningMedian::AddValues(const float* values, qsizetype count)
{
    if (m_mode == kWindowed || m_bins.isEmpty()) {
        for (qsizetype i = 0; i < count; ++i)
            AddValue(values[i]);
        return;
    }
    // The steps of AddValue, in the same order, with std::max, std::min and std::clamp written out
    // on values (on references the compiler keeps the operands in memory).  A clamped value lies in
    // [low, high], so with finite bins per unit its position (c - low) * perUnit is a number from
    // 0 to the bin count and TruncateToInt is the plain conversion.  The counts go to four
    // interleaved copies of the bins when they are few, so that equal bins in a row do not wait
    // for each other, and are added up at the end.
    constexpr int kCopies = 4;
    constexpr int kLocalBins = 256;
    double sum = m_sum;
    double squares = m_sumOfSquares;
    double maximum = m_maximum;
    double minimum = m_minimum;
    const double low = m_low;
    const double high = m_high;
    const double perUnit = m_binsPerUnit;
    const int binCount = int(m_bins.size());
    const int last = binCount - 1;
    int* bins = m_bins.data();
    const bool local = binCount <= kLocalBins && std::isfinite(perUnit) && perUnit >= 0;
    // Every value into the sums and extremes, and its clamped value c to place(i, c).
    const auto walk = [&](auto&& place) {
        for (qsizetype i = 0; i < count; ++i) {
            const double x = values[i];
            sum += x;
            squares += x * x;
            maximum = maximum < x ? x : maximum;
            minimum = x < minimum ? x : minimum;
            // Not a number fails the first comparison and so takes low, as in AddValue.
            const double raised = x > low ? x : low;
            place(i, raised < high ? raised : high);
        }
    };
    if (local) {
        int copies[kCopies][kLocalBins];
        for (int* copy : copies)
            std::fill(copy, copy + binCount, 0);
        walk([&](qsizetype i, double c) {
            const int position = int((c - low) * perUnit);
            ++copies[i % kCopies][last < position ? last : position];
        });
        for (int k = 0; k < binCount; ++k)
            bins[k] += (copies[0][k] + copies[1][k]) + (copies[2][k] + copies[3][k]);
    } else {
        walk([&](qsizetype, double c) {
            const int truncated = zv::TruncateToInt((c - low) * perUnit);
            const int bin = last < truncated ? last : truncated;
            ++bins[bin < 0 ? 0 : bin];
        });
    }
    m_sum = sum;
    m_sumOfSquares = squares;
    m_maximum = maximum;
    m_minimum = minimum;
    m_count += int(count);
}

void CRunningMedian::TrimWindow()
{
    if (m_window.isEmpty())
        return;
    const double m = GetMedian();
    const double lowDistance = std::abs(m_window.first() - m);
    const double highDistance = std::abs(m_window.last() - m);
    if (lowDistance > highDistance || (lowDistance == highDistance && m_balance >= 1)) {
        m_window.removeFirst();
        --m_balance;
    } else {
        m_window.removeLast();
        ++m_balance;
    }
}

void CRunningMedian::Merge(const CRunningMedian* other)
{
    if (!other)
        return;
    m_sum += other->m_sum;
    m_sumOfSquares += other->m_sumOfSquares;
    m_count += other->m_count;
    m_maximum = std::max(m_maximum, other->m_maximum);
    m_minimum = std::min(m_minimum, other->m_minimum);
    // Bins go to the bin of the same index, the last bin taking what lies beyond it.  A windowed
    // accumulator has no bins to take them.
    if (other->m_mode == kBinned && !other->m_bins.isEmpty() && !m_bins.isEmpty()) {
        const int last = int(m_bins.size()) - 1;
        for (int i = 0; i < other->m_bins.size(); ++i)
            m_bins[std::min(i, last)] += other->m_bins[i];
    }
    if (m_mode == kWindowed && other->m_mode == kWindowed && m_windowPercentile == other->m_windowPercentile) {
        const QList<double> values = other->m_window;
        for (double v : values) {
            InsertIntoWindow(v);
            while (m_window.size() > m_windowSize && !m_window.isEmpty())
                TrimWindow();
        }
    }
}

double CRunningMedian::GetMean() const
{
    return m_count > 0 ? m_sum / m_count : 0.0;
}

double CRunningMedian::GetStdDev() const
{
    if (m_count <= 1)
        return 0.0;
    const double mean = GetMean();
    const double v = (m_sumOfSquares - m_count * mean * mean) / (m_count - 1);
    // Below the smallest normal double, negative rounding results included, the spread is 0.
    if (!(v >= 2.2250738585072014e-308))
        return 0.0;
    return std::sqrt(v);
}

double CRunningMedian::GetMedian() const
{
    if (m_mode == kBinned) {
        double total = 0.0;
        for (int b : m_bins)
            total += b;
        if (!(total > 0.0))
            return (m_low + m_high) / 2.0;
        const double half = total / 2.0;
        double before = 0.0;
        for (int j = 0; j < m_bins.size(); ++j) {
            const double through = before + m_bins[j];
            if (through >= half) {
                const double position = through == half ? j + 1.0 : j + (half - before) / (through - before);
                return BinPositionToValue(position);
            }
            before = through;
        }
        return BinPositionToValue(double(m_bins.size()));
    }
    const int n = int(m_window.size());
    if (n == 0)
        return 0.0;
    int b = m_balance >= 0 ? (n + m_balance) / 2 : (n - m_balance) / 2 + m_balance;
    b = std::clamp(b, 0, n - 1);
    if (m_count % 2 == 1 || b == 0)
        return m_window[b];
    return (m_window[b - 1] + m_window[b]) / 2.0;
}

bool CRunningMedian::ComputePercentiles(bool smooth, double fraction)
{
    if (m_mode == kWindowed || m_bins.isEmpty() || !(m_binsPerUnit > 0.0))
        return false;
    const int last = int(m_bins.size()) - 1;
    auto valueAt = [this, last](double f) { return BinPositionToValue(zv::HistogramPercentile(m_bins, 0, last, f)); };
    m_firstQuartile = valueAt(0.25);
    m_computedMedian = valueAt(0.5);
    m_thirdQuartile = valueAt(0.75);
    m_percentileValue = valueAt(fraction);
    m_lowTailValue = valueAt(m_lowTailFraction);
    m_highTailValue = valueAt(m_highTailFraction);
    m_sdFromIqr = std::abs(m_thirdQuartile - m_firstQuartile) / 1.34898;
    m_countAtComputation = m_count;

    QList<double> counts(m_bins.size());
    for (int i = 0; i < m_bins.size(); ++i)
        counts[i] = m_bins[i];
    auto density = std::make_unique<QList<double>>(smooth ? CStatistics::SmoothList(counts, 3.0, 5.0, false) : counts);
    double sum = 0.0;
    for (double v : *density)
        sum += v;
    const double divisor = sum > 0.0 ? sum : 1.0;
    for (double& v : *density)
        v /= divisor;
    m_density = std::move(density);
    return true;
}

#include "StateModel/CellTypes/CompensationPairs.h"

#include "mathematics/CStatistics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace zv::comp {

namespace {

// Rows per run of the pair pass: four runs of C x 128 doubles stay in the second-level cache.
constexpr qint32 kRunRows = 128;
// The register tile of the products: primaries x secondaries.
constexpr qint32 kTileJ = 4;
constexpr qint32 kTileK = 2;

// out[j][k] += the sum over r < rows of a[j][r] b[k][r], for j, k < padded (a multiple of the
// tiles); a and b are laid out [measurement][r] with rows (even) per measurement.
void AddProducts(const double* a, const double* b, qint32 padded, qint32 rows, double* out)
{
    const size_t ld = size_t(rows);
#if defined(__GNUC__)
    typedef double Pair __attribute__((vector_size(16)));
    const auto load = [](const double* p) {
        Pair v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    };
    for (qint32 j = 0; j < padded; j += kTileJ) {
        const double* a0 = a + size_t(j) * ld;
        for (qint32 k = 0; k < padded; k += kTileK) {
            const double* b0 = b + size_t(k) * ld;
            // Eight named accumulators, so that they stay in registers.
            Pair s00 = {}, s01 = {}, s10 = {}, s11 = {}, s20 = {}, s21 = {}, s30 = {}, s31 = {};
            const double* a1 = a0 + ld;
            const double* a2 = a1 + ld;
            const double* a3 = a2 + ld;
            const double* b1 = b0 + ld;
            for (size_t r = 0; r < ld; r += 2) {
                const Pair y0 = load(b0 + r);
                const Pair y1 = load(b1 + r);
                const Pair x0 = load(a0 + r);
                s00 += x0 * y0;
                s01 += x0 * y1;
                const Pair x1 = load(a1 + r);
                s10 += x1 * y0;
                s11 += x1 * y1;
                const Pair x2 = load(a2 + r);
                s20 += x2 * y0;
                s21 += x2 * y1;
                const Pair x3 = load(a3 + r);
                s30 += x3 * y0;
                s31 += x3 * y1;
            }
            const Pair sums[kTileJ][kTileK] = {{s00, s01}, {s10, s11}, {s20, s21}, {s30, s31}};
            for (qint32 t = 0; t < kTileJ; ++t) {
                double* row = out + size_t(j + t) * size_t(padded) + size_t(k);
                row[0] += sums[t][0][0] + sums[t][0][1];
                row[1] += sums[t][1][0] + sums[t][1][1];
            }
        }
    }
#else
    for (qint32 j = 0; j < padded; ++j) {
        for (qint32 k = 0; k < padded; ++k) {
            double sum = 0.0;
            for (size_t r = 0; r < ld; ++r)
                sum += a[size_t(j) * ld + r] * b[size_t(k) * ld + r];
            out[size_t(j) * size_t(padded) + size_t(k)] += sum;
        }
    }
#endif
}

}  // namespace

qint32 StateOfIndex(double stateIndex, double dynamicRange)
{
    const double range = dynamicRange >= 1.0 ? dynamicRange : 1.0;
    const double scaled = stateIndex * double(kStates) / range;
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= double(kStates - 1))
        return kStates - 1;
    return qint32(scaled);
}

// --- Accumulator ---------------------------------------------------------------------------------

void PairAccumulator::Clear()
{
    m_c = 0;
    m_padded = 0;
    m_n = 0;
    m_usedRows = 0;
    for (std::vector<double>* table : {&m_globalSum, &m_globalMean, &m_stateMean, &m_sumXX, &m_sumYY, &m_sumXY,
                                       &m_runY, &m_runYY, &m_runP, &m_runX})
        std::vector<double>().swap(*table);
    for (std::vector<qint64>* table : {&m_stateCount, &m_positive, &m_primaryCount})
        std::vector<qint64>().swap(*table);
}

bool PairAccumulator::Reset(qint32 measurements, qint32 cellTypes)
{
    Clear();
    if (measurements <= 0 || cellTypes <= 0)
        return false;
    const qint64 elements = qint64(kStates) * qint64(measurements) * qint64(cellTypes);
    if (elements > kMaxStateElements)
        return false;
    const size_t c = size_t(measurements);
    const size_t n = size_t(cellTypes);
    const size_t padded = (c + kTileJ - 1) / kTileJ * kTileJ;
    try {
        m_globalSum.assign(c, 0.0);
        m_globalMean.assign(c, 0.0);
        m_stateMean.assign(size_t(elements), 0.0);
        m_stateCount.assign(n * size_t(kStates), 0);
        m_positive.assign(c * n, 0);
        m_primaryCount.assign(c, 0);
        m_sumXX.assign(c, 0.0);
        m_sumYY.assign(padded * padded, 0.0);
        m_sumXY.assign(padded * padded, 0.0);
        for (std::vector<double>* run : {&m_runY, &m_runYY, &m_runP, &m_runX})
            run->assign(padded * size_t(kRunRows), 0.0);
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    m_c = measurements;
    m_padded = qint32(padded);
    m_n = cellTypes;
    return true;
}

void PairAccumulator::AddGlobalSums(const float* values, qint32 rows)
{
    const size_t c = size_t(m_c);
    double* __restrict sum = m_globalSum.data();
    for (qint32 r = 0; r < rows; ++r) {
        const float* __restrict row = values + size_t(r) * c;
        for (size_t j = 0; j < c; ++j)
            sum[j] += double(row[j]);
    }
    m_usedRows += rows;
}

void PairAccumulator::FinishGlobalMeans()
{
    for (size_t j = 0; j < m_globalSum.size(); ++j)
        m_globalMean[j] = m_usedRows > 0 ? m_globalSum[j] / double(m_usedRows) : 0.0;
}

void PairAccumulator::AddStateSums(const float* values, const qint32* cellTypes, const qint32* states, qint32 rows)
{
    const size_t c = size_t(m_c);
    for (qint32 r = 0; r < rows; ++r) {
        const size_t cell = size_t(cellTypes[r]) * kStates + size_t(states[r]);
        ++m_stateCount[cell];
        double* __restrict sum = m_stateMean.data() + cell * c;
        const float* __restrict row = values + size_t(r) * c;
        for (size_t j = 0; j < c; ++j)
            sum[j] += double(row[j]);
    }
}

void PairAccumulator::FinishStateMeans()
{
    const size_t c = size_t(m_c);
    for (size_t cell = 0; cell < m_stateCount.size(); ++cell) {
        const qint64 count = m_stateCount[cell];
        double* mean = m_stateMean.data() + cell * c;
        for (size_t j = 0; j < c; ++j)
            mean[j] = count > 0 ? mean[j] / double(count) : 0.0;
    }
}

void PairAccumulator::AddPairs(const float* values, const qint32* cellTypes, const qint32* states, qint32 rows)
{
    const size_t c = size_t(m_c);
    const size_t n = size_t(m_n);
    const double* __restrict global = m_globalMean.data();
    double* __restrict sumXX = m_sumXX.data();
    qint64* __restrict count = m_primaryCount.data();
    qint64* __restrict positive = m_positive.data();
    for (qint32 first = 0; first < rows; first += kRunRows) {
        const qint32 run = std::min(kRunRows, rows - first);
        // Even, so that the products take the rows in pairs; the row after the last is zero.
        const size_t ld = size_t(run + (run & 1));
        double* __restrict y = m_runY.data();
        double* __restrict yy = m_runYY.data();
        double* __restrict p = m_runP.data();
        double* __restrict x = m_runX.data();
        std::fill(y, y + size_t(m_padded) * ld, 0.0);
        std::fill(yy, yy + size_t(m_padded) * ld, 0.0);
        std::fill(p, p + size_t(m_padded) * ld, 0.0);
        std::fill(x, x + size_t(m_padded) * ld, 0.0);
        for (qint32 i = 0; i < run; ++i) {
            const qint32 r = first + i;
            const size_t cellType = size_t(cellTypes[r]);
            const double* __restrict mean = m_stateMean.data() + (cellType * kStates + size_t(states[r])) * c;
            const float* __restrict row = values + size_t(r) * c;
            for (size_t j = 0; j < c; ++j) {
                const double v = double(row[j]);
                const double residual = v - mean[j];
                const double square = residual * residual;
                const size_t at = j * ld + size_t(i);
                y[at] = residual;
                yy[at] = square;
                if (v > global[j]) {
                    p[at] = 1.0;
                    x[at] = residual;
                    ++positive[j * n + cellType];
                    ++count[j];
                    sumXX[j] += square;
                }
            }
        }
        AddProducts(p, yy, m_padded, qint32(ld), m_sumYY.data());
        AddProducts(x, y, m_padded, qint32(ld), m_sumXY.data());
    }
}

qint32 PairAccumulator::MostPositiveCellType(qint32 j) const
{
    qint32 best = -1;
    qint64 most = 0;
    for (qint32 cellType = 0; cellType < m_n; ++cellType) {
        const qint64 positives = PositiveCount(j, cellType);
        if (positives > most) {
            most = positives;
            best = cellType;
        }
    }
    return best;
}

// --- Statistics ----------------------------------------------------------------------------------

PairStatistics PairStatisticsOf(const PairAccumulator& sums, const Thresholds& thresholds)
{
    PairStatistics out;
    const qint32 c = sums.Measurements();
    out.measurements = c;
    const size_t cells = size_t(c) * size_t(c);
    out.r2.assign(cells, 0.0);
    out.p.assign(cells, 0.0);
    out.slope.assign(cells, 0.0);
    for (qint32 j = 0; j < c; ++j) {
        for (qint32 k = 0; k < c; ++k) {
            const size_t at = size_t(j) * size_t(c) + size_t(k);
            const double xx = sums.SumXX(j, k);
            const double yy = sums.SumYY(j, k);
            const double xy = sums.SumXY(j, k);
            const qint64 count = sums.PairCount(j, k);
            const double spread = xx * yy;
            const double r = spread > 0.0 ? xy / std::sqrt(spread) : 0.0;
            const double r2 = r * r;
            const double p = count > 0 ? CStatistics::CorrelationPValue(r, int(std::min<qint64>(count, INT_MAX))) : 0.0;
            double slope = 0.0;
            if (r2 > thresholds.r2 && p < thresholds.p && xx > 0.0)
                slope = xy / xx;
            if (slope > thresholds.slope || slope < -thresholds.slope)
                slope = 0.0;
            out.r2[at] = r2;
            out.p[at] = p;
            out.slope[at] = slope;
        }
    }
    return out;
}

bool IsOfferedPair(const PairStatistics& statistics, qint32 j, qint32 k)
{
    if (j == k)
        return false;
    const double forward = statistics.Slope(j, k);
    if (forward == 0.0)
        return false;
    const double backward = statistics.Slope(k, j);
    return backward == 0.0 || std::fabs(backward) > std::fabs(forward);
}

}  // namespace zv::comp

#include "StateModel/CellTypes/CompensationPairs.h"

#include "mathematics/CStatistics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace zv::comp {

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
    m_n = 0;
    m_usedRows = 0;
    for (std::vector<double>* table : {&m_globalSum, &m_globalMean, &m_stateMean, &m_sumXX, &m_sumYY, &m_sumXY,
                                       &m_residual, &m_residualSquare})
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
    try {
        m_globalSum.assign(c, 0.0);
        m_globalMean.assign(c, 0.0);
        m_stateMean.assign(size_t(elements), 0.0);
        m_stateCount.assign(n * size_t(kStates), 0);
        m_positive.assign(c * n, 0);
        m_primaryCount.assign(c, 0);
        m_sumXX.assign(c, 0.0);
        m_sumYY.assign(c * c, 0.0);
        m_sumXY.assign(c * c, 0.0);
        m_residual.assign(c, 0.0);
        m_residualSquare.assign(c, 0.0);
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    m_c = measurements;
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
    double* __restrict y = m_residual.data();
    double* __restrict yy = m_residualSquare.data();
    double* __restrict sumXX = m_sumXX.data();
    qint64* __restrict count = m_primaryCount.data();
    qint64* __restrict positive = m_positive.data();
    for (qint32 r = 0; r < rows; ++r) {
        const size_t cellType = size_t(cellTypes[r]);
        const double* __restrict mean = m_stateMean.data() + (cellType * kStates + size_t(states[r])) * c;
        const float* __restrict row = values + size_t(r) * c;
        for (size_t k = 0; k < c; ++k) {
            y[k] = double(row[k]) - mean[k];
            yy[k] = y[k] * y[k];
        }
        for (size_t j = 0; j < c; ++j) {
            if (!(double(row[j]) > global[j]))
                continue;
            ++positive[j * n + cellType];
            ++count[j];
            sumXX[j] += yy[j];
            const double x = y[j];
            double* __restrict pairYY = m_sumYY.data() + j * c;
            double* __restrict pairXY = m_sumXY.data() + j * c;
            for (size_t k = 0; k < c; ++k) {
                pairYY[k] += yy[k];
                pairXY[k] += x * y[k];
            }
        }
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

#pragma once
// The arithmetic of compensation refinement: how much of one compensated measurement's deviation
// from its cell-type-and-state mean reappears in another's.
//
// The caller gathers the events it uses into blocks: C compensated values per row (row-major
// floats), the row's cell type (0-based position in the model's list) and its state (0 .. 99).
// Three passes run over the same events, each over whole blocks:
//   1. AddGlobalSums: the sum of every measurement; FinishGlobalMeans divides by the rows.
//   2. AddStateSums: sums and counts per cell type and state; FinishStateMeans turns them into
//      means (0 where a state holds no event).
//   3. AddPairs: for every row and every primary measurement j whose value lies strictly above
//      the global mean of j, the residuals x = v_j - mean(c, s, j) and y = v_k - mean(c, s, k)
//      are added for every secondary k (k = j included) as count, sum x^2, sum y^2, sum x.y.
// Count and sum x^2 of a pair depend on the primary only, so they are kept once per primary.  The
// other two sums are matrix products over the rows: with p[r][j] = 1 when row r is positive in j
// (else 0) and x'[r][j] = p[r][j] x[r][j], sum y^2 of (j, k) is the sum over r of p[r][j] y[r][k]^2
// and sum x.y is that of x'[r][j] y[r][k].  The pair pass lays each run of rows out by measurement
// (the residuals, their squares, p and x') and accumulates both products in register tiles of
// four primaries by two secondaries, two rows at a time; the rows outside a primary add exact zeros.
//
// The state tables are flat arrays of 100 x C x n doubles (n cell types), laid out cell type,
// then state, then measurement, so that one row reads one contiguous run of means.  They are
// made once, by Reset, and only when 100 x C x n does not exceed kMaxStateElements; a failed
// allocation is reported the same way.  Nothing is allocated and nothing is looked up per row.
//
// PairStatisticsOf turns the sums into R^2, p-value and slope of every ordered pair with the
// thresholds of the refinement (R^2 and p strict, the slope bounds inclusive).  The results do
// not depend on how the events are cut into blocks.

#include <QtCore/QtGlobal>

#include <vector>

namespace zv::comp {

constexpr qint32 kStates = 100;
constexpr qint64 kMaxStateElements = 2147483644;

// The state of an event: the integer part of stateIndex x 100 / dynamicRange, limited to
// 0 .. 99 (a state index at the top of the range, or beyond it, is the last state; a negative
// one or one that is not a number is state 0).  A dynamic range below 1 counts as 1.
qint32 StateOfIndex(double stateIndex, double dynamicRange);

class PairAccumulator
{
public:
    // Sizes and zeroes every table.  False, with every table empty, when 100 x C x n exceeds
    // kMaxStateElements, when C or n is not positive, or when the memory cannot be had.
    bool Reset(qint32 measurements, qint32 cellTypes);

    qint32 Measurements() const { return m_c; }
    qint32 CellTypes() const { return m_n; }

    // Pass 1 over rows of C values.
    void AddGlobalSums(const float* values, qint32 rows);
    // Mean = sum / rows of pass 1 (0 when no row was added).
    void FinishGlobalMeans();
    // Pass 2; cellTypes[r] in 0 .. n-1 and states[r] in 0 .. 99 for every row.
    void AddStateSums(const float* values, const qint32* cellTypes, const qint32* states, qint32 rows);
    void FinishStateMeans();
    // Pass 3, after both means are finished.
    void AddPairs(const float* values, const qint32* cellTypes, const qint32* states, qint32 rows);

    qint64 UsedRows() const { return m_usedRows; }
    double GlobalMean(qint32 j) const { return m_globalMean[size_t(j)]; }
    double StateMean(qint32 cellType, qint32 state, qint32 j) const
    {
        return m_stateMean[(size_t(cellType) * kStates + size_t(state)) * size_t(m_c) + size_t(j)];
    }
    qint64 StateCount(qint32 cellType, qint32 state) const
    {
        return m_stateCount[size_t(cellType) * kStates + size_t(state)];
    }
    // The four sums of the ordered pair (primary j, secondary k).
    qint64 PairCount(qint32 j, qint32 /*k*/) const { return m_primaryCount[size_t(j)]; }
    double SumXX(qint32 j, qint32 /*k*/) const { return m_sumXX[size_t(j)]; }
    double SumYY(qint32 j, qint32 k) const { return m_sumYY[size_t(j) * size_t(m_padded) + size_t(k)]; }
    double SumXY(qint32 j, qint32 k) const { return m_sumXY[size_t(j) * size_t(m_padded) + size_t(k)]; }
    // Rows of cell type c where measurement j was above its global mean.
    qint64 PositiveCount(qint32 j, qint32 cellType) const
    {
        return m_positive[size_t(j) * size_t(m_n) + size_t(cellType)];
    }
    // The cell type with the most positive rows for j, the first on ties; -1 when none has any.
    qint32 MostPositiveCellType(qint32 j) const;

private:
    void Clear();

    qint32 m_c = 0;
    qint32 m_padded = 0;  // C rounded up to the primary tile
    qint32 m_n = 0;
    qint64 m_usedRows = 0;
    std::vector<double> m_globalSum;
    std::vector<double> m_globalMean;
    std::vector<double> m_stateMean;     // sums until FinishStateMeans, [c][s][j]
    std::vector<qint64> m_stateCount;    // [c][s]
    std::vector<qint64> m_positive;      // [j][c]
    std::vector<qint64> m_primaryCount;  // [j]
    std::vector<double> m_sumXX;         // [j]
    std::vector<double> m_sumYY;         // [j][k], padded x padded
    std::vector<double> m_sumXY;         // [j][k], padded x padded
    // One run of rows laid out by measurement: [j][r], padded rows of kRunRows.
    std::vector<double> m_runY;
    std::vector<double> m_runYY;
    std::vector<double> m_runP;
    std::vector<double> m_runX;
};

struct Thresholds
{
    double r2 = 0.2;     // R^2 must be above it
    double p = 0.01;     // p must be below it
    double slope = 1.0;  // slopes beyond -slope .. slope become 0
};

// C x C matrices, [primary][secondary].
struct PairStatistics
{
    qint32 measurements = 0;
    std::vector<double> r2;
    std::vector<double> p;
    std::vector<double> slope;

    double R2(qint32 j, qint32 k) const { return r2[size_t(j) * size_t(measurements) + size_t(k)]; }
    double P(qint32 j, qint32 k) const { return p[size_t(j) * size_t(measurements) + size_t(k)]; }
    double Slope(qint32 j, qint32 k) const { return slope[size_t(j) * size_t(measurements) + size_t(k)]; }
};

// r = sum xy / sqrt(sum xx . sum yy) (0 without spread), R^2 = r^2, p the two-sided Student-t
// probability of r with the pair's count (0 for a pair without rows), slope = sum xy / sum xx
// when R^2 > thresholds.r2, p < thresholds.p and sum xx > 0, else 0; a slope beyond
// +-thresholds.slope becomes 0.
PairStatistics PairStatisticsOf(const PairAccumulator& sums, const Thresholds& thresholds);

// Whether the ordered pair (j, k) is offered: j != k, slope(j, k) != 0, and slope(k, j) is 0 or
// larger in magnitude.  Of two non-zero mirrored slopes only the smaller is offered; of two of
// equal magnitude neither.
bool IsOfferedPair(const PairStatistics& statistics, qint32 j, qint32 k);

}  // namespace zv::comp

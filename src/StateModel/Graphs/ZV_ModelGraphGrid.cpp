// The model graph's arithmetic: event binning, ideal chi masses, the difference grid, its
// smoothing and normalisation, and the chi distribution text.

#include "StateModel/Graphs/ZV_ModelGraphGrid.h"

#include "Transforms/CTransformation.h"
#include "StateModel/Renderers/EventColumnBlocks.h"
#include "StateModel/Renderers/ZV_PlotModelGraphKernels.h"
#include "mathematics/CStatistics.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zv::modelgraph {

double IdealBinMass(int k, double x, double w)
{
    const double d = k / 2.0 - 1.0;
    double g = 1.0;
    if (d > 0) {
        g = std::exp(d * std::log(d) - d + 0.5 * std::log(2.0 * std::numbers::pi * d)) *
            (1.0 + 1.0 / (12.0 * d) + 1.0 / (288.0 * d * d) - 139.0 / (51840.0 * d * d * d));
    }
    const double y = x * x / 2.0;
    if (!(y > 0))
        return 0.0;
    const double upper = x + w / 2.0;
    const double lower = x - w / 2.0;
    return (upper * upper - lower * lower) * std::exp(d * std::log(y) - y - std::log(2.0 * g));
}

double CriticalChi(double exclusionThreshold)
{
    return std::sqrt(std::max(0.0, exclusionThreshold));
}

double MatchChi(double criticalChi, int k)
{
    // The 1 % threshold of k is worked out once and then remembered.
    return std::min(criticalChi, std::sqrt(std::max(0.0, CachedTailThreshold(0.01, std::max(k, 1)))));
}

namespace {

// A bin index from a scale position: at most kBins, truncated, at least 0.
int BinLimit(double position)
{
    const double limited = std::min(double(kBins), position);
    if (!(limited > 0))
        return 0;
    return int(limited);
}

}  // namespace

ChiAxis MakeChiAxis(const CTransformation& y, int k, double h, double criticalChi, double matchChi)
{
    ChiAxis axis;
    axis.k = std::max(k, 1);
    axis.h = h;
    if (h == 0)
        return axis;
    axis.w = (y.ScaleToLinear(1.0) - y.ScaleToLinear(0.0)) / h;
    for (int j = 0; j < kBins; ++j)
        axis.x[size_t(j)] = y.ScaleToLinear(j + 0.5) / h;
    axis.nCrit = BinLimit(y.LinearToScale(criticalChi * h));
    axis.nMatch = BinLimit(y.LinearToScale(std::min(criticalChi, matchChi) * h));
    return axis;
}

namespace {

// Rows per block: the gathered values of a block (two arrays of doubles) and the counts stay in
// the first- and second-level caches.
constexpr int kBinBlock = 1024;
// The counts' spare cell, where the events outside the grid are counted so that the walk has no
// branch.
constexpr int kSpareCell = kBins * kBins;

// The floats that truncate toward zero to an identifier below 2^24 in size: those strictly
// between below and above (no number never is).
struct IdentifierRange
{
    float below = 0;
    float above = 0;
};

constexpr int kWholeFloats = 1 << 24;

IdentifierRange RangeOf(int id)
{
    IdentifierRange range;
    const float value = float(id);
    if (id > 0) {
        range.below = std::nextafter(value, -std::numeric_limits<float>::infinity());
        range.above = float(id) + 1.0f;
    } else if (id < 0) {
        range.below = float(id) - 1.0f;
        range.above = std::nextafter(value, std::numeric_limits<float>::infinity());
    } else {
        range.below = -1.0f;
        range.above = 1.0f;
    }
    return range;
}

// The cell of a row at scale positions s and c: both truncated toward zero must lie in
// 0 .. kBins - 1, else the spare cell (without a branch; converted only from values inside, so no
// conversion overflows).
inline int CellOf(double s, double c)
{
    const bool inside = (s > -1.0) & (s < double(kBins)) & (c > -1.0) & (c < double(kBins));
    const int bins = int(inside ? c : 0.0) * kBins + int(inside ? s : 0.0);
    return inside ? bins : kSpareCell;
}

// The whole pass in one walk for two Linear transformations: each row of the cell type mapped by
// the transformations' own arithmetic, tested and counted where it lies, fetched a little ahead.
template <bool XQuotientIsValue, bool YQuotientIsValue, class Mine>
int BinLinearRows(const EventBlock& block, Mine mine, const CTransformation::LinearScaleMap& x,
                  const CTransformation::LinearScaleMap& y, quint32* counts)
{
    constexpr int kAhead = 2048;
    const int idColumn = block.idColumn;
    const int stateColumn = block.stateColumn;
    const int chiColumn = block.chiColumn;
    const long long stride = block.stride;
    const unsigned char* at = block.row0;
    int met = 0;
    for (int i = 0; i < block.rows; ++i, at += stride) {
        __builtin_prefetch(at + kAhead);
        const auto* row = reinterpret_cast<const float*>(at);
        if (!mine(row[idColumn]))
            continue;
        ++met;
        ++counts[CellOf(x.OfFloat<XQuotientIsValue>(row[stateColumn]), y.OfFloat<YQuotientIsValue>(row[chiColumn]))];
    }
    return met;
}

template <class Mine>
int BinLinear(const EventBlock& block, Mine mine, const CTransformation::LinearScaleMap& x,
              const CTransformation::LinearScaleMap& y, quint32* counts)
{
    if (x.quotientIsValue)
        return y.quotientIsValue ? BinLinearRows<true, true>(block, mine, x, y, counts)
                                 : BinLinearRows<true, false>(block, mine, x, y, counts);
    return y.quotientIsValue ? BinLinearRows<false, true>(block, mine, x, y, counts)
                             : BinLinearRows<false, false>(block, mine, x, y, counts);
}

// The pass for other transformations, block by block: the rows that `mine` takes gathered, their
// positions by one column call of each transformation, their cells without a branch, then counted.
template <class Mine>
int BinGathered(const EventBlock& block, Mine mine, const CTransformation& x, const CTransformation& y,
                quint32* counts)
{
    double states[kBinBlock];
    double chis[kBinBlock];
    int cells[kBinBlock];
    int met = 0;
    for (int begin = 0; begin < block.rows; begin += kBinBlock) {
        const int length = std::min(block.rows - begin, kBinBlock);
        const zv::events::FloatRows rows{block.row0, qsizetype(block.stride), block.rows};
        const int idColumn = block.idColumn;
        const int taken = zv::events::GatherTwoColumns(
            rows, begin, length, block.stateColumn, block.chiColumn,
            [&](qint32, const float* row) { return mine(row[idColumn]); }, states, chis);
        met += taken;
        x.LinearToScaleColumn(states, states, size_t(taken));
        y.LinearToScaleColumn(chis, chis, size_t(taken));
        for (int k = 0; k < taken; ++k)
            cells[k] = CellOf(states[k], chis[k]);
        for (int k = 0; k < taken; ++k)
            ++counts[size_t(cells[k])];
    }
    return met;
}

}  // namespace

int BinEvents(const EventBlock& block, int cellTypeId, const CTransformation& x, const CTransformation& y,
              CMatrix<double>& observed)
{
    if (!block.row0 || block.stateColumn < 0 || block.chiColumn < 0 || block.idColumn < 0 ||
        observed.GetRows() < kBins || observed.GetCols() < kBins)
        return 0;
    // The rows of the cell type: the identifier truncated toward zero, and anything that is no
    // number is no cell type.
    const bool whole = cellTypeId > -kWholeFloats && cellTypeId < kWholeFloats;
    const IdentifierRange range = RangeOf(cellTypeId);
    const float below = range.below;
    const float above = range.above;
    const auto wholeMine = [below, above](float id) { return (id > below) & (id < above); };
    const auto anyMine = [cellTypeId](float id) { return std::fabs(id) < 2147483647.0f && int(id) == cellTypeId; };
    // Whole counts per cell (chi bin x kBins + state bin), added to the grid at the end.
    std::array<quint32, kSpareCell + 1> counts{};
    CTransformation::LinearScaleMap xLinear;
    CTransformation::LinearScaleMap yLinear;
    int met = 0;
    if (x.LinearScale(xLinear) && y.LinearScale(yLinear))
        met = whole ? BinLinear(block, wholeMine, xLinear, yLinear, counts.data())
                    : BinLinear(block, anyMine, xLinear, yLinear, counts.data());
    else
        met = whole ? BinGathered(block, wholeMine, x, y, counts.data())
                    : BinGathered(block, anyMine, x, y, counts.data());
    for (int j = 0; j < kBins; ++j) {
        double* row = observed[j];
        const quint32* line = counts.data() + size_t(j) * kBins;
        for (int i = 0; i < kBins; ++i)
            row[i] += double(line[i]);
    }
    return met;
}

std::array<double, kBins> IdealMasses(const ChiAxis& axis)
{
    std::array<double, kBins> ideal{};
    double sum = 0;
    for (int j = 0; j < kBins; ++j) {
        ideal[size_t(j)] = IdealBinMass(axis.k, axis.x[size_t(j)], axis.w);
        if (j < axis.nMatch)
            sum += ideal[size_t(j)];
    }
    if (sum > 0)
        for (double& v : ideal)
            v /= sum;
    return ideal;
}

void BuildDifferenceGrid(const CMatrix<double>& observed, const ChiAxis& axis, CMatrix<double>& difference)
{
    if (observed.GetRows() < kBins || observed.GetCols() < kBins)
        return;
    if (difference.GetRows() != kBins || difference.GetCols() != kBins)
        difference.SetSize(kBins, kBins, true, true);
    for (int j = 0; j < kBins; ++j)
        std::fill(difference[j], difference[j] + kBins, 0.0);
    const std::array<double, kBins> ideal = IdealMasses(axis);
    const int nCrit = std::clamp(axis.nCrit, 0, kBins);
    const int nMatch = std::clamp(axis.nMatch, 0, kBins);
    for (int i = 0; i < kBins; ++i) {
        double obs = 0;
        for (int j = 0; j < nMatch && j < nCrit; ++j)
            obs += observed[j][i];
        for (int j = 0; j < nCrit; ++j) {
            const double o = observed[j][i];
            const double e = obs * ideal[size_t(j)];
            const double d = o - e;
            difference[j][i] = o + e > 0 ? d * d / (o + e) : d * d;
        }
    }
}

void SmoothGrid(CMatrix<double>& grid, double sigma)
{
    if (!(sigma > 0) || grid.GetRows() < kBins || grid.GetCols() < kBins)
        return;
    // The kernel of every centre bin, and the range of its non-zero entries.
    std::vector<double> kernels(size_t(kBins) * kBins, 0.0);
    std::array<int, kBins> first{};
    std::array<int, kBins> last{};
    CStatistics statistics;
    for (int c = 0; c < kBins; ++c) {
        first[size_t(c)] = kBins;
        last[size_t(c)] = -1;
        if (!statistics.MakeGaussianKernel(kBins, c, sigma, 5.0))
            continue;
        double* kernel = kernels.data() + size_t(c) * kBins;
        for (int l = 0; l < kBins; ++l) {
            kernel[l] = statistics.GetKernelValue(l);
            if (kernel[l] > 0) {
                first[size_t(c)] = std::min(first[size_t(c)], l);
                last[size_t(c)] = l;
            }
        }
    }
    std::array<double, kBins> work{};
    // Along the chi axis: every state column.
    for (int i = 0; i < kBins; ++i) {
        work.fill(0.0);
        for (int j = 0; j < kBins; ++j) {
            const double c = grid[j][i];
            if (!(c > 0))
                continue;
            const double* kernel = kernels.data() + size_t(j) * kBins;
            for (int l = first[size_t(j)]; l <= last[size_t(j)]; ++l) {
                const double add = kernel[l] * c;
                if (add > 0)
                    work[size_t(l)] += add;
            }
        }
        for (int j = 0; j < kBins; ++j)
            grid[j][i] = work[size_t(j)];
    }
    // Along the state axis: every chi row.
    for (int j = 0; j < kBins; ++j) {
        work.fill(0.0);
        double* row = grid[j];
        for (int i = 0; i < kBins; ++i) {
            const double c = row[i];
            if (!(c > 0))
                continue;
            const double* kernel = kernels.data() + size_t(i) * kBins;
            for (int l = first[size_t(i)]; l <= last[size_t(i)]; ++l) {
                const double add = kernel[l] * c;
                if (add > 0)
                    work[size_t(l)] += add;
            }
        }
        std::copy(work.begin(), work.end(), row);
    }
}

double NormaliseGrid(CMatrix<double>& grid)
{
    double total = 0;
    for (int j = 0; j < grid.GetRows(); ++j)
        for (int i = 0; i < grid.GetCols(); ++i)
            total += grid[j][i];
    if (total > 0)
        for (int j = 0; j < grid.GetRows(); ++j)
            for (int i = 0; i < grid.GetCols(); ++i)
                grid[j][i] /= total;
    return total;
}

namespace {

QString Real(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

QString ChiDistributionText(int state, const ChiAxis& axis, double criticalChi, double matchChi,
                            const std::array<double, kBins>& obsColumn)
{
    const int n = std::clamp(axis.nMatch, 0, kBins);
    std::array<double, kBins> mass{};
    double massSum = 0;
    double massMoment = 0;
    double obsSum = 0;
    double obsMoment = 0;
    for (int j = 0; j < kBins; ++j) {
        mass[size_t(j)] = IdealBinMass(axis.k, axis.x[size_t(j)], axis.w);
        if (j < n) {
            massSum += mass[size_t(j)];
            massMoment += mass[size_t(j)] * axis.x[size_t(j)];
            obsSum += obsColumn[size_t(j)];
            obsMoment += axis.x[size_t(j)] * obsColumn[size_t(j)];
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double meanIdeal = massSum != 0 ? massMoment / massSum : nan;
    const double meanObs = obsSum != 0 ? obsMoment / obsSum : nan;
    const double scale = massSum != 0 ? obsSum / massSum : nan;

    const QString end = QStringLiteral("\r\n");
    QString text;
    text += QStringLiteral("Chi_Distributions_at_state %1").arg(state) + end;
    text += QStringLiteral("#_Classify_Params\t%1\tChi_Multiplier\t%2").arg(axis.k).arg(Real(axis.h)) + end;
    text += QStringLiteral("Chi_Critical_Threshold\t%1\tChi_Match_Threshold\t%2")
                .arg(Real(criticalChi), Real(std::min(criticalChi, matchChi))) +
            end;
    text += QStringLiteral("i\tChi\tIdeal_Chi\tObs_Chi\tDiff_X2") + end;
    text += QStringLiteral("MeanIdeal\t%1\tMeanObs\t%2").arg(Real(meanIdeal), Real(meanObs)) + end;
    for (int i = 0; i < kBins; ++i) {
        const double ideal = mass[size_t(i)] * scale;
        const double obs = obsColumn[size_t(i)];
        const double d = obs - ideal;
        const double diff = obs + ideal > 0 ? d * d / (obs + ideal) : d * d;
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5")
                    .arg(i)
                    .arg(Real(axis.x[size_t(i)]), Real(ideal), Real(obs), Real(diff)) +
                end;
    }
    return text;
}

}  // namespace zv::modelgraph

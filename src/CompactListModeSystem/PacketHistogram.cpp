#include "CompactListModeSystem/PacketHistogram.h"

#include "Transforms/CTransformation.h"
#include "Utilities/CUtils.h"
#include "Utilities/ParallelBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace zv::listmode {

namespace {

float FloatAt(const quint8* row, qint32 column)
{
    float value;
    std::memcpy(&value, row + qsizetype(column) * 4, 4);
    return value;
}

quint64 IdAt(const quint8* row, qint32 column)
{
    quint64 value;
    std::memcpy(&value, row + qsizetype(column) * 8, 8);
    return value;
}

// Bins a float column by table instead of by mapping each value.
//
// For a linear or a log transformation the position of a value on the scale never falls as the
// value rises, so each bin is the run of floats between two edges: edge b is the lowest float
// whose position is b or more (found by bisection over the floats, mapping each candidate exactly
// as the per-value loop maps it), edge `bins` the lowest at or beyond the top.  The floats are
// ordered by a key made from their bits; a table indexed by the key's upper 16 bits holds the bin
// of the lowest float of each slice, and the few slices that hold an edge move on past it by
// comparison.  So every bin is the one the mapping gives, with no mapping per value.  A NaN value
// takes the bin its mapping gives it (a log maps it to 0), or is not counted when that is NaN.
class FloatColumnBinner
{
public:
    static constexpr qint32 kBelow = -1;

    // Whether the transformation's positions can be binned by table: types Linear and Log with
    // rising quantitation and scale, finite positions at both infinities, the upper one not below
    // the lower.
    static bool Serves(const CTransformation& t, bool fromTransformed)
    {
        if (!(t.scaleFactor > 0.0) || !std::isfinite(t.scaleFactor))
            return false;
        if (!fromTransformed && !((t.type == CTransformation::Linear && t.maxQuant > 0.0 && t.maxTransform > 0.0) ||
                                  (t.type == CTransformation::Log && t.decades > 0.0 && t.maxTransform > 0.0)))
            return false;
        if (!fromTransformed && !(t.quantSlope > 0.0))
            return false;
        const float lowest = -std::numeric_limits<float>::infinity();
        const float highest = std::numeric_limits<float>::infinity();
        const double low = Position(t, fromTransformed, lowest);
        const double high = Position(t, fromTransformed, highest);
        return !std::isnan(low) && !std::isnan(high) && low <= high;
    }

    // The position of one value, mapped as the column loops map it.
    static double Position(const CTransformation& t, bool fromTransformed, float value)
    {
        if (fromTransformed)
            return (double(value) - t.transformedLow) * t.scaleFactor + t.lowScale;
        double position = t.LinearToQuantitated(value);
        t.LinearToScaleColumn(&position, &position, 1);
        return position;
    }

    static quint32 KeyOf(float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, 4);
        return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    }

    static float ValueOf(quint32 key)
    {
        const quint32 bits = (key & 0x80000000u) ? (key & 0x7FFFFFFFu) : ~key;
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }

    FloatColumnBinner(const CTransformation& t, bool fromTransformed, qint32 bins)
        : m_edges(std::size_t(bins) + 2), m_table(kSlices)
    {
        const quint32 lowest = KeyOf(-std::numeric_limits<float>::infinity());
        const quint32 highest = KeyOf(std::numeric_limits<float>::infinity());
        quint64 from = lowest;
        const quint64 end = quint64(highest) + 1;
        for (qint32 b = 0; b <= bins; ++b) {
            // The lowest key from `from` on whose position reaches b (`end` when none): galloped to
            // from the inverse mapping's guess, then bisected.
            const auto reaches = [&](quint64 key) {
                return key >= end || Position(t, fromTransformed, ValueOf(quint32(key))) >= double(b);
            };
            quint64 low = from;
            quint64 high = end;
            const double guess = fromTransformed ? t.ScaleToTransformed(double(b))
                                                 : t.QuantitatedToLinear(t.ScaleToLinear(double(b)));
            if (std::isfinite(guess) && std::fabs(guess) < double(std::numeric_limits<float>::max())) {
                const quint64 start = std::clamp<quint64>(KeyOf(float(guess)), from, end);
                quint64 step = 1;
                if (reaches(start)) {
                    high = start;
                    while (high > low && reaches(high - std::min(step, high - low))) {
                        high -= std::min(step, high - low);
                        step *= 2;
                    }
                    low = high > low ? high - std::min(step, high - low) : low;
                } else {
                    low = start + 1;
                    while (low < high && !reaches(std::min(low + step, high))) {
                        low = std::min(low + step, high) + 1;
                        step *= 2;
                    }
                    high = std::min(low + step, high);
                }
            }
            while (low < high) {
                const quint64 middle = low + (high - low) / 2;
                if (reaches(middle))
                    high = middle;
                else
                    low = middle + 1;
            }
            m_edges[std::size_t(b)] = low;
            from = low;
        }
        m_edges[std::size_t(bins) + 1] = quint64(1) << 33;  // never reached
        const double nanPosition = Position(t, fromTransformed, std::numeric_limits<float>::quiet_NaN());
        if (std::isnan(nanPosition))
            m_nanBin = bins + 1;
        else if (nanPosition < 0.0)
            m_nanBin = kBelow;
        else
            m_nanBin = nanPosition < double(bins) ? qint32(nanPosition) : bins;
        qint32 passed = 0;  // edges at or below the slice's lowest key
        for (quint32 slice = 0; slice < kSlices; ++slice) {
            const quint64 key = quint64(slice) << 16;
            while (passed <= bins && m_edges[std::size_t(passed)] <= key)
                ++passed;
            m_table[slice] = passed - 1;
        }
    }

    // The bin of NaN values: as BinOf, or `bins` + 1 when their position is NaN.
    qint32 NaNBin() const { return m_nanBin; }

    // The bin of a value that is not NaN: kBelow under the first bin, `bins` at or beyond the top.
    qint32 BinOf(float value) const
    {
        const quint32 key = KeyOf(value);
        qint32 bin = m_table[key >> 16];
        while (key >= m_edges[std::size_t(bin + 1)])
            ++bin;
        return bin;
    }

private:
    static constexpr quint32 kSlices = 65536;
    qint32 m_nanBin = 0;
    std::vector<quint64> m_edges;
    std::vector<qint32> m_table;
};

// The tests of one histogram against a row, resolved once per count.
struct RowTests
{
    RowTests(const HistogramColumns& columns, const HistogramTests& tests)
        : column1(tests.conditionColumn1),
          column2(tests.conditionColumn2),
          clusterColumn(tests.clusterColumn),
          value1(float(tests.conditionValue1)),
          value2(float(tests.conditionValue2)),
          clusterId(tests.clusterId)
    {
        const auto conditionOn = [&columns](qint32 column, quint64 value) {
            return column >= 0 && column < columns.transformedColumns && value != kHistogramTestOff && columns.transformed;
        };
        test1 = conditionOn(tests.conditionColumn1, tests.conditionValue1);
        test2 = conditionOn(tests.conditionColumn2, tests.conditionValue2);
        clusterTest = tests.clusterColumn >= 0 && tests.clusterColumn < columns.clusterColumns
                      && tests.clusterId != kHistogramTestOff && columns.clusterIds;
    }
    bool Any() const { return test1 || test2 || clusterTest; }
    // Whether row r passes every test that is on.
    bool Pass(const HistogramColumns& columns, qint32 r) const
    {
        const quint8* transformedRow =
            columns.transformed ? columns.transformed + qsizetype(r) * columns.transformedStride : nullptr;
        if (test1 && !(FloatAt(transformedRow, column1) == value1))
            return false;
        if (test2 && !(FloatAt(transformedRow, column2) == value2))
            return false;
        return !clusterTest || IdAt(columns.clusterIds + qsizetype(r) * columns.clusterStride, clusterColumn) == clusterId;
    }

    qint32 column1;
    qint32 column2;
    qint32 clusterColumn;
    float value1;
    float value2;
    quint64 clusterId;
    bool test1 = false;
    bool test2 = false;
    bool clusterTest = false;
};

// Adds the rows tallied per table bin (rowsIn(bin), kBelow and `bins` for the rows under and
// over the bins) to the counts, the rows outside the bins into the end bins with clamp; the
// number of rows added.
template <class RowsIn>
qint64 AddTallies(RowsIn rowsIn, const HistogramBins& bins, qint32 countSize, double* counts)
{
    qint64 counted = 0;
    const qint32 last = bins.bins - 1;
    for (qint32 bin = 0; bin < bins.bins && bin < countSize; ++bin) {
        quint64 rows = rowsIn(bin);
        if (bins.clamp && bin == 0)
            rows += rowsIn(FloatColumnBinner::kBelow);
        if (bins.clamp && bin == last)
            rows += rowsIn(bins.bins);
        counts[bin] += double(rows);
        counted += qint64(rows);
    }
    return counted;
}

// Whether the counted column is there to be read.
bool ColumnReadable(const HistogramColumns& columns, const HistogramBins& bins)
{
    if (bins.bins < 1 || bins.column < 0 || columns.rows <= 0)
        return false;
    return bins.useTransformed ? (columns.transformed && bins.column < columns.transformedColumns)
                               : (columns.compensated && bins.column < columns.compensatedColumns);
}

// The bin of a transformed value, whose position is the linear mapping of the value itself: the
// position rounded down, kBelow under the first bin, `bins` at or beyond the top, `bins` + 1 (not
// counted) for a NaN.  The mapping never falls as the value rises, so this is the bin the table
// of edges gives, without the table.
class LinearColumnBinner
{
public:
    LinearColumnBinner(const CTransformation& t, qint32 bins)
        : m_low(t.transformedLow), m_factor(t.scaleFactor), m_offset(t.lowScale), m_top(double(bins)), m_bins(bins)
    {
    }
    qint32 operator()(float value) const
    {
        const double position = (double(value) - m_low) * m_factor + m_offset;
        if (position >= 0.0)
            return position < m_top ? qint32(position) : m_bins;
        return position < 0.0 ? FloatColumnBinner::kBelow : m_bins + 1;
    }

private:
    double m_low;
    double m_factor;
    double m_offset;
    double m_top;
    qint32 m_bins;
};

// The bin of any value by the table of edges, NaN included.
class TableColumnBinner
{
public:
    TableColumnBinner(const CTransformation& t, bool fromTransformed, qint32 bins)
        : m_table(t, fromTransformed, bins), m_nanBin(m_table.NaNBin())
    {
    }
    qint32 operator()(float value) const { return value == value ? m_table.BinOf(value) : m_nanBin; }

private:
    FloatColumnBinner m_table;
    qint32 m_nanBin;
};

// Histograms whose tests all read the same two condition columns are tallied by the set of them a
// row passes: one tally a row, into the table of that set (2^N tables of `width`), with no branch
// on a test; a histogram's count of a bin is then the sum over the sets that hold it.  Up to this
// many histograms (16 tables).
constexpr qsizetype kMostTalliedBySets = 4;
// The fewest rows a thread takes when the rows are tallied by sets in parts.
constexpr qint32 kRowsPerCountingPart = 65536;

template <int N, class Binner>
void TallyBySets(const quint8* cell, qsizetype stride, const quint8* conditions, qsizetype conditionStride,
                 qint32 rows, qint32 column1, qint32 column2, const RowTests* tests, qsizetype width,
                 quint32* tallies, const Binner& binOf)
{
    bool off1[N];
    bool off2[N];
    float value1[N];
    float value2[N];
    for (int k = 0; k < N; ++k) {
        off1[k] = !tests[k].test1;
        off2[k] = !tests[k].test2;
        value1[k] = tests[k].value1;
        value2[k] = tests[k].value2;
    }
    quint32* const below = tallies + 1;  // bin kBelow of set 0 is its first tally
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (qint32 r = 0; r < rows; ++r, cell += stride) {
        const qsizetype at = qsizetype(r) * conditionStride;
        const float v1 = column1 >= 0 ? FloatAt(conditions + at, column1) : nan;
        const float v2 = column2 >= 0 ? FloatAt(conditions + at, column2) : nan;
        qsizetype set = 0;
        for (int k = 0; k < N; ++k)
            set |= qsizetype((off1[k] | (v1 == value1[k])) & (off2[k] | (v2 == value2[k]))) << k;
        float value;
        std::memcpy(&value, cell, 4);
        ++below[set * width + binOf(value)];
    }
}

// Counts the targets in one pass, every row binned by binOf (as FloatColumnBinner bins: kBelow,
// the bins, `bins`, `bins` + 1 not counted).
template <class Binner>
void CountBinned(const HistogramColumns& columns, const HistogramBins& bins, HistogramTarget* targets,
                 qsizetype count, const Binner& binOf)
{
    const bool fromTransformed = bins.useTransformed;
    const qsizetype width = qsizetype(bins.bins) + 3;  // below, the bins, above, not counted
    std::vector<RowTests> tests;
    tests.reserve(std::size_t(count));
    for (qsizetype k = 0; k < count; ++k)
        tests.emplace_back(columns, targets[k].tests);
    const quint8* cell = (fromTransformed ? columns.transformed : columns.compensated) + qsizetype(bins.column) * 4;
    const qsizetype stride = fromTransformed ? columns.transformedStride : columns.compensatedStride;
    // The usual case: every condition test reads one of the same two columns and none reads the
    // clusters, so each row's two condition values are read once for all targets.
    qint32 shared1 = -1;
    qint32 shared2 = -1;
    bool sharedColumns = true;
    for (const RowTests& test : tests) {
        const auto agree = [&sharedColumns](bool on, qint32 column, qint32& shared) {
            if (on && shared >= 0 && column != shared)
                sharedColumns = false;
            else if (on)
                shared = column;
        };
        agree(test.test1, test.column1, shared1);
        agree(test.test2, test.column2, shared2);
        sharedColumns = sharedColumns && !test.clusterTest;
    }
    if (sharedColumns && count <= kMostTalliedBySets) {
        // The rows are read by the machine's threads in contiguous parts, each into tables of its
        // own, which are then added up: whole numbers, so the counts are the same for any number
        // of parts.  A count is bound by how fast the rows come from memory, which several cores
        // fetch faster than one.
        const std::size_t tableSize = std::size_t(width) << count;
        const qint32 workers = zv::MachineThreads();
        const qint32 parts = zv::BlocksFor(columns.rows, workers, kRowsPerCountingPart);
        std::vector<quint32> sets(tableSize * std::size_t(parts), 0);
        const auto tally = [&]<int N>() {
            zv::RunBlocks(columns.rows, parts, workers, [&](qint32 part, qint32 firstRow, qint32 endRow) {
                const quint8* conditions = columns.transformed
                                               ? columns.transformed + qsizetype(firstRow) * columns.transformedStride
                                               : nullptr;
                TallyBySets<N>(cell + qsizetype(firstRow) * stride, stride, conditions, columns.transformedStride,
                               endRow - firstRow, shared1, shared2, tests.data(), width,
                               sets.data() + tableSize * std::size_t(part), binOf);
            });
        };
        switch (count) {
        case 1: tally.template operator()<1>(); break;
        case 2: tally.template operator()<2>(); break;
        case 3: tally.template operator()<3>(); break;
        default: tally.template operator()<4>(); break;
        }
        for (qint32 part = 1; part < parts; ++part) {
            const quint32* from = sets.data() + tableSize * std::size_t(part);
            for (std::size_t i = 0; i < tableSize; ++i)
                sets[i] += from[i];
        }
        for (qsizetype k = 0; k < count; ++k) {
            if (!targets[k].counts)
                continue;
            const auto rowsIn = [&](qint32 bin) {
                quint64 rows = 0;
                for (qsizetype set = qsizetype(1) << k; set < (qsizetype(1) << count); set = (set + 1) | (qsizetype(1) << k))
                    rows += sets[std::size_t(set * width + 1 + bin)];
                return rows;
            };
            targets[k].counted = AddTallies(rowsIn, bins, targets[k].countSize, targets[k].counts);
        }
        return;
    }
    // Otherwise a row is binned once, when the first target takes it, and tallied into every
    // target that takes it; each target's tallies are added to its counts at the end.
    std::vector<quint32> tallies(std::size_t(width * count), 0);
    constexpr qint32 kUnbinned = std::numeric_limits<qint32>::min();
    const auto binAt = [&](const quint8* at) {
        float value;
        std::memcpy(&value, at, 4);
        return binOf(value);
    };
    if (sharedColumns) {
        const quint8* conditions = columns.transformed;
        const qsizetype conditionStride = columns.transformedStride;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        for (qint32 r = 0; r < columns.rows; ++r, cell += stride) {
            const quint8* row = conditions ? conditions + qsizetype(r) * conditionStride : nullptr;
            const float v1 = shared1 >= 0 ? FloatAt(row, shared1) : nan;
            const float v2 = shared2 >= 0 ? FloatAt(row, shared2) : nan;
            qint32 bin = kUnbinned;
            quint32* set = tallies.data() + 1;
            for (const RowTests& test : tests) {
                if ((!test.test1 || v1 == test.value1) && (!test.test2 || v2 == test.value2)) {
                    if (bin == kUnbinned)
                        bin = binAt(cell);
                    ++set[bin];
                }
                set += width;
            }
        }
    } else {
        for (qint32 r = 0; r < columns.rows; ++r, cell += stride) {
            qint32 bin = kUnbinned;
            quint32* set = tallies.data() + 1;
            for (const RowTests& test : tests) {
                if (!test.Any() || test.Pass(columns, r)) {
                    if (bin == kUnbinned)
                        bin = binAt(cell);
                    ++set[bin];
                }
                set += width;
            }
        }
    }
    for (qsizetype k = 0; k < count; ++k) {
        if (!targets[k].counts)
            continue;
        const quint32* set = tallies.data() + k * width + 1;
        targets[k].counted =
            AddTallies([set](qint32 bin) { return quint64(set[bin]); }, bins, targets[k].countSize, targets[k].counts);
    }
}

// Counts the targets in one pass where FloatColumnBinner serves the transformation.
void CountServed(const HistogramColumns& columns, const HistogramBins& bins, const CTransformation& transformation,
                 HistogramTarget* targets, qsizetype count)
{
    if (bins.useTransformed)
        CountBinned(columns, bins, targets, count, LinearColumnBinner(transformation, bins.bins));
    else
        CountBinned(columns, bins, targets, count, TableColumnBinner(transformation, false, bins.bins));
}

}  // namespace

qint64 CountColumnHistogram(const HistogramColumns& columns, const HistogramTests& tests, const HistogramBins& bins,
                            const CTransformation& transformation, double* counts, bool trace)
{
    if (!counts || !ColumnReadable(columns, bins))
        return 0;
    const bool fromTransformed = bins.useTransformed;
    const RowTests rowTests(columns, tests);
    const bool test1 = rowTests.test1;
    const bool test2 = rowTests.test2;
    const bool clusterTest = rowTests.clusterTest;
    const float value1 = rowTests.value1;
    const float value2 = rowTests.value2;

    const qint32 last = bins.bins - 1;
    const double top = double(bins.bins);
    qint64 counted = 0;
    // A position on the scale into its bin: rounded down, or with clamp into the end bins; -1 for
    // a NaN and, without clamp, for a position outside the bins, which is not counted.
    const auto binOf = [&](double position) -> qint32 {
        if (position >= 0.0 && position < top)
            return qint32(position);
        if (bins.clamp && !std::isnan(position))
            return position < 0.0 ? 0 : last;
        return -1;
    };
    const auto tally = [&](double position) {
        const qint32 bin = binOf(position);
        if (bin >= 0 && bin < bins.countSize) {
            counts[bin] += 1.0;
            ++counted;
        }
    };
    if (!trace && FloatColumnBinner::Serves(transformation, fromTransformed)) {
        HistogramTarget target;
        target.tests = tests;
        target.counts = counts;
        target.countSize = bins.countSize;
        CountServed(columns, bins, transformation, &target, 1);
        return target.counted;
    }
    if (!fromTransformed && !test1 && !test2 && !clusterTest && !trace) {
        // Every row counts: the compensated column in blocks, quantitated and then mapped by the
        // transformation's column operation, which picks the type's kernel once per block rather
        // than once per value.
        // With few bins the rows are tallied in whole numbers, alternately into two sets, so that
        // a run of rows in one bin does not wait on the previous addition; the sets are added to
        // the counts at the end.
        constexpr qint32 kBlock = 512;
        constexpr qint32 kLocalBins = 512;
        double positions[kBlock];
        quint32 local[2][kLocalBins];
        const bool tallyLocally = bins.bins <= kLocalBins;
        if (tallyLocally)
            std::memset(local, 0, sizeof local);
        const qint32 used = std::min(bins.bins, bins.countSize);
        const quint8* cell = columns.compensated + qsizetype(bins.column) * 4;
        for (qint32 start = 0; start < columns.rows; start += kBlock) {
            const qint32 n = std::min(kBlock, columns.rows - start);
            for (qint32 i = 0; i < n; ++i, cell += columns.compensatedStride) {
                float value;
                std::memcpy(&value, cell, 4);
                positions[i] = transformation.LinearToQuantitated(value);
            }
            transformation.LinearToScaleColumn(positions, positions, std::size_t(n));
            if (!tallyLocally) {
                for (qint32 i = 0; i < n; ++i)
                    tally(positions[i]);
                continue;
            }
            for (qint32 i = 0; i < n; ++i) {
                const qint32 bin = binOf(positions[i]);
                if (bin >= 0)
                    ++local[i & 1][bin];
            }
        }
        if (tallyLocally) {
            for (qint32 bin = 0; bin < used; ++bin) {
                const quint32 rows = local[0][bin] + local[1][bin];
                counts[bin] += double(rows);
                counted += rows;
            }
        }
        return counted;
    }
    if (fromTransformed && !test1 && !test2 && !clusterTest && !trace) {
        // Every row counts: the column alone, by its stride.
        const double low = transformation.transformedLow;
        const double factor = transformation.scaleFactor;
        const double offset = transformation.lowScale;
        const quint8* cell = columns.transformed + qsizetype(bins.column) * 4;
        for (qint32 r = 0; r < columns.rows; ++r, cell += columns.transformedStride) {
            float value;
            std::memcpy(&value, cell, 4);
            tally((double(value) - low) * factor + offset);
        }
        return counted;
    }
    for (qint32 r = 0; r < columns.rows; ++r) {
        const quint8* transformedRow = columns.transformed ? columns.transformed + qsizetype(r) * columns.transformedStride
                                                           : nullptr;
        if (test1 && !(FloatAt(transformedRow, tests.conditionColumn1) == value1))
            continue;
        if (test2 && !(FloatAt(transformedRow, tests.conditionColumn2) == value2))
            continue;
        if (clusterTest
            && IdAt(columns.clusterIds + qsizetype(r) * columns.clusterStride, tests.clusterColumn) != tests.clusterId)
            continue;

        double value;
        double position;
        if (fromTransformed) {
            value = FloatAt(transformedRow, bins.column);
            position = transformation.TransformedToScale(value);
        } else {
            value = transformation.LinearToQuantitated(
                FloatAt(columns.compensated + qsizetype(r) * columns.compensatedStride, bins.column));
            position = transformation.LinearToScale(value);
        }
        if (trace)
            CUtils::DebugPrintf("\nvalue: %0.5f", value);

        tally(position);
    }
    return counted;
}

void CountColumnHistograms(const HistogramColumns& columns, const HistogramBins& bins,
                           const CTransformation& transformation, HistogramTarget* targets, qsizetype count)
{
    for (qsizetype k = 0; k < count; ++k)
        targets[k].counted = 0;
    const bool fromTransformed = bins.useTransformed;
    if (count < 1 || !ColumnReadable(columns, bins))
        return;
    if (!FloatColumnBinner::Serves(transformation, fromTransformed)) {
        for (qsizetype k = 0; k < count; ++k) {
            HistogramBins own = bins;
            own.countSize = targets[k].countSize;
            targets[k].counted =
                CountColumnHistogram(columns, targets[k].tests, own, transformation, targets[k].counts, false);
        }
        return;
    }
    CountServed(columns, bins, transformation, targets, count);
}

}  // namespace zv::listmode

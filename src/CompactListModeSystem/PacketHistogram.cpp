#include "CompactListModeSystem/PacketHistogram.h"

#include "Graphics/CTransformation.h"
#include "Utilities/CUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

}  // namespace

qint64 CountColumnHistogram(const HistogramColumns& columns, const HistogramTests& tests, const HistogramBins& bins,
                            const CTransformation& transformation, double* counts, bool trace)
{
    if (!counts || bins.bins < 1 || bins.column < 0 || columns.rows <= 0)
        return 0;
    const bool fromTransformed = bins.useTransformed;
    if (fromTransformed ? (!columns.transformed || bins.column >= columns.transformedColumns)
                        : (!columns.compensated || bins.column >= columns.compensatedColumns))
        return 0;
    const auto conditionOn = [&columns](qint32 column, quint64 value) {
        return column >= 0 && column < columns.transformedColumns && value != kHistogramTestOff && columns.transformed;
    };
    const bool test1 = conditionOn(tests.conditionColumn1, tests.conditionValue1);
    const bool test2 = conditionOn(tests.conditionColumn2, tests.conditionValue2);
    const float value1 = float(tests.conditionValue1);
    const float value2 = float(tests.conditionValue2);
    const bool clusterTest = tests.clusterColumn >= 0 && tests.clusterColumn < columns.clusterColumns
                             && tests.clusterId != kHistogramTestOff && columns.clusterIds;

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

}  // namespace zv::listmode

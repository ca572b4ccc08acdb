#include "CompactListModeSystem/PacketHistogram.h"

#include "Graphics/CTransformation.h"
#include "Utilities/CUtils.h"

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
    if (fromTransformed && !test1 && !test2 && !clusterTest && !trace) {
        // Every row counts: the column alone, by its stride.
        const double low = transformation.transformedLow;
        const double factor = transformation.scaleFactor;
        const double offset = transformation.lowScale;
        const quint8* cell = columns.transformed + qsizetype(bins.column) * 4;
        for (qint32 r = 0; r < columns.rows; ++r, cell += columns.transformedStride) {
            float value;
            std::memcpy(&value, cell, 4);
            const double position = (double(value) - low) * factor + offset;
            qint32 bin;
            if (position >= 0.0 && position < top)
                bin = qint32(position);
            else if (bins.clamp && !std::isnan(position))
                bin = position < 0.0 ? 0 : last;
            else
                continue;
            if (bin < bins.countSize) {
                counts[bin] += 1.0;
                ++counted;
            }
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

        qint32 bin;
        if (position >= 0.0 && position < top) {
            bin = qint32(position);
        } else if (bins.clamp && !std::isnan(position)) {
            bin = position < 0.0 ? 0 : last;
        } else {
            continue;
        }
        if (bin < bins.countSize) {
            counts[bin] += 1.0;
            ++counted;
        }
    }
    return counted;
}

}  // namespace zv::listmode

#include "ListModeEngine/HistogramFilling.h"

#include "ListModeEngine/CClusterEntry.h"

#include <cstring>

namespace zv::lm {

namespace {

inline CData::ClusterRecord RecordOf(const CClusterEntry& entry, quint64 identifier)
{
    return CData::ClusterRecord{identifier, entry.color, entry.percent};
}

inline quint64 IdentifierAt(const quint8* row)
{
    quint64 identifier;
    std::memcpy(&identifier, row, sizeof identifier);
    return identifier;
}

// The bin of a value on an axis, or -1: the rule of CData::AccumulateEvent (the position rounded
// down, inside [0, size); a NaN position is refused by the comparison).
inline int Bin(const CData::AxisScale& scale, float value, int size)
{
    const double position = scale.ToScale(value);
    if (!(position >= 0.0) || !(position < double(size)))
        return -1;
    return int(position);
}

// Whether row r passes the gate (every row without one).
struct Gate
{
    const quint8* byte;
    qsizetype stride;
    quint8 mask;

    bool Passes(qint32 r) const { return !byte || (byte[qsizetype(r) * stride] & mask) != 0; }
};

// Straight into the block when no event is kept and no cluster is looked up: one and two axes
// bin inline over the whole packet.  False when the histogram needs the per-event road.
bool FillBlock(CData& histogram, const HistogramRows& rows, qint64& counted)
{
    double* counts = histogram.GetValues();
    const int dimensions = histogram.GetAllocatedDimensions();
    if (!counts || histogram.GetBoolProperty(CData::kAccumulateEventsKey) || dimensions < 1 || dimensions > 2
        || histogram.GetIntProperty(CData::kNumDimensionsKey) != dimensions)
        return false;
    const Gate gate{rows.gateBits ? rows.gateBits + (rows.gateColumn >> 3) : nullptr, rows.gateStride,
                    quint8(1u << (rows.gateColumn & 7))};
    const int nx = histogram.GetAllocatedX();
    const int px = histogram.GetIntProperty(CData::kXParameterKey);
    const CData::AxisScale sx = histogram.GetAxisScale(0);
    const quint8* value = rows.values;
    counted = 0;
    if (dimensions == 1) {
        for (qint32 r = 0; r < rows.rows; ++r, value += rows.valueStride) {
            if (!gate.Passes(r))
                continue;
            ++counted;
            const int i = Bin(sx, reinterpret_cast<const float*>(value)[px], nx);
            if (i >= 0)
                counts[i] += 1.0;
        }
        return true;
    }
    const int ny = histogram.GetAllocatedY();
    const int py = histogram.GetIntProperty(CData::kYParameterKey);
    const CData::AxisScale sy = histogram.GetAxisScale(1);
    for (qint32 r = 0; r < rows.rows; ++r, value += rows.valueStride) {
        if (!gate.Passes(r))
            continue;
        ++counted;
        const auto* v = reinterpret_cast<const float*>(value);
        const int i = Bin(sx, v[px], nx);
        const int j = Bin(sy, v[py], ny);
        if (i >= 0 && j >= 0)
            counts[qsizetype(i) * ny + j] += 1.0;
    }
    return true;
}

}  // namespace

qint64 FillHistogram(CData& histogram, const HistogramRows& rows, ClusterEntryLookup lookup, void* lookupContext)
{
    if (!rows.values || rows.rows <= 0)
        return 0;
    const bool colouring = rows.clusterIds && lookup;
    const quint8* value = rows.values;
    qint64 counted = 0;

    if (!colouring && FillBlock(histogram, rows, counted))
        return counted;
    if (!colouring) {
        if (!rows.gateBits) {
            for (qint32 r = 0; r < rows.rows; ++r, value += rows.valueStride)
                histogram.AccumulateEvent(reinterpret_cast<const float*>(value), nullptr);
            return rows.rows;
        }
        const quint8* bit = rows.gateBits + (rows.gateColumn >> 3);
        const quint8 mask = quint8(1u << (rows.gateColumn & 7));
        for (qint32 r = 0; r < rows.rows; ++r, value += rows.valueStride, bit += rows.gateStride) {
            if (*bit & mask) {
                histogram.AccumulateEvent(reinterpret_cast<const float*>(value), nullptr);
                ++counted;
            }
        }
        return counted;
    }

    // Colouring: one lookup per run of equal identifiers among the counted rows.
    const quint8* bit = rows.gateBits ? rows.gateBits + (rows.gateColumn >> 3) : nullptr;
    const quint8 mask = quint8(1u << (rows.gateColumn & 7));
    const quint8* id = rows.clusterIds;
    bool looked = false;
    quint64 last = 0;
    CData::ClusterRecord record;
    for (qint32 r = 0; r < rows.rows; ++r, value += rows.valueStride, id += rows.clusterStride) {
        if (bit) {
            const bool inside = (*bit & mask) != 0;
            bit += rows.gateStride;
            if (!inside)
                continue;
        }
        const quint64 identifier = IdentifierAt(id);
        if (!looked || identifier != last) {
            record = RecordOf(lookup(lookupContext, identifier), identifier);
            last = identifier;
            looked = true;
        }
        histogram.AccumulateEvent(reinterpret_cast<const float*>(value), &record);
        ++counted;
    }
    return counted;
}

}  // namespace zv::lm

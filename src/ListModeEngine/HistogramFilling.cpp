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

}  // namespace

qint64 FillHistogram(CData& histogram, const HistogramRows& rows, ClusterEntryLookup lookup, void* lookupContext)
{
    if (!rows.values || rows.rows <= 0)
        return 0;
    const bool colouring = rows.clusterIds && lookup;
    const quint8* value = rows.values;
    qint64 counted = 0;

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

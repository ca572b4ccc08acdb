// The shared event pass of the expression-profile graph's layers: counts, bounds and grids in one
// walk over blocks of rows, then the sampling over a byte per row.

#include "StateModel/Renderers/ProfileEventPass.h"

#include "Graphics/CTransformation.h"
#include "StateModel/Renderers/DotSampling.h"

#include <algorithm>
#include <cstring>

namespace zv::profile {

bool EventPassRequest::Covers(const EventPassRequest& other) const
{
    if (other.ids.size() > ids.size())
        return false;
    bool collects = false;
    for (size_t i = 0; i < other.ids.size(); ++i) {
        const IdentifierRequest& want = other.ids[i];
        const IdentifierRequest& have = ids[i];
        if (want.collect && (!have.collect || have.wanted != want.wanted))
            return false;
        if ((want.contourGrid && !have.contourGrid) || (want.heatGrid && !have.heatGrid))
            return false;
        collects = collects || want.collect;
    }
    return !collects || stability == other.stability;
}

bool EventPassRequest::Merge(const EventPassRequest& other)
{
    const auto collects = [](const EventPassRequest& r) {
        return std::any_of(r.ids.begin(), r.ids.end(), [](const IdentifierRequest& i) { return i.collect; });
    };
    const bool bothCollect = collects(*this) && collects(other);
    if (bothCollect && stability != other.stability)
        return false;
    for (size_t i = 0; i < std::min(ids.size(), other.ids.size()); ++i)
        if (ids[i].collect && other.ids[i].collect && ids[i].wanted != other.ids[i].wanted)
            return false;
    if (collects(other))
        stability = other.stability;
    if (ids.size() < other.ids.size())
        ids.resize(other.ids.size());
    for (size_t i = 0; i < other.ids.size(); ++i) {
        IdentifierRequest& mine = ids[i];
        const IdentifierRequest& theirs = other.ids[i];
        if (theirs.collect) {
            mine.collect = true;
            mine.wanted = theirs.wanted;
        }
        mine.contourGrid = mine.contourGrid || theirs.contourGrid;
        mine.heatGrid = mine.heatGrid || theirs.heatGrid;
    }
    return true;
}

namespace {

constexpr quint8 kCollect = 1;
constexpr quint8 kContour = 2;
constexpr quint8 kHeat = 4;
constexpr qint32 kBlock = 4096;
// The scratch byte of a row whose identifier is not counted.
constexpr quint8 kNoIdentifier = 255;

quint32 FloatBits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

qint32 IdentifierOf(const float* row, qint32 column)
{
    return qint16(qint32(row[column]));
}

}  // namespace

void RunEventPass(const EventRows& rows, const EventColumns& columns, const EventPassRequest& request,
                  const CTransformation* x, const CTransformation* y, std::vector<IdentifierResult>& results)
{
    const qint32 n = qint32(request.ids.size());
    results.assign(size_t(n), IdentifierResult());
    std::vector<quint8> flags(size_t(n), 0);
    bool anyCollect = false, anyContour = false, anyHeat = false;
    for (qint32 i = 0; i < n; ++i) {
        const IdentifierRequest& want = request.ids[size_t(i)];
        const bool grids = x && y;
        flags[size_t(i)] = quint8((want.collect ? kCollect : 0) | (want.contourGrid && grids ? kContour : 0) |
                                  (want.heatGrid && grids ? kHeat : 0));
        anyCollect = anyCollect || want.collect;
        anyContour = anyContour || (flags[size_t(i)] & kContour);
        anyHeat = anyHeat || (flags[size_t(i)] & kHeat);
        if (flags[size_t(i)] & kContour)
            results[size_t(i)].contourCounts.assign(size_t(kGridSize) * kGridSize, 0u);
        if (flags[size_t(i)] & kHeat)
            results[size_t(i)].heatCounts.assign(size_t(kGridSize) * kGridSize, 0u);
    }
    if (!rows.row0 || rows.rows <= 0 || columns.id < 0)
        return;
    if ((anyCollect || anyHeat) && (columns.state < 0 || columns.value < 0))
        return;
    if (anyContour && (columns.state < 0 || columns.value < 0))
        return;
    if (anyCollect && (columns.zoneColor < 0 || columns.zoneId < 0))
        return;
    const bool stability = request.stability;
    const auto rowAt = [&](qint32 r) { return reinterpret_cast<const float*>(rows.row0 + qsizetype(r) * rows.stride); };
    const auto stateOf = [&](const float* row, qint32 r) {
        return stability ? float(r) * 100.0f / float(rows.usedRows) : row[columns.state];
    };
    std::vector<qint64> counts(static_cast<size_t>(n), 0);
    // Bounds in float (the values are floats, so their extremes are exact), started at 100 and 0.
    std::vector<float> minState(size_t(n), 100.0f), maxState(size_t(n), 0.0f), minValue(size_t(n), 100.0f),
        maxValue(size_t(n), 0.0f);
    const bool scratch = anyCollect && n < kNoIdentifier;
    std::vector<quint8> identifiers(scratch ? size_t(rows.rows) : 0);
    std::vector<double> gridStates(anyContour ? kBlock : 0), gridValues(anyContour ? kBlock : 0);
    std::vector<qint32> gridTargets(anyContour ? kBlock : 0);
    for (qint32 begin = 0; begin < rows.rows; begin += kBlock) {
        const qint32 end = std::min(rows.rows, begin + kBlock);
        qint32 gathered = 0;
        for (qint32 r = begin; r < end; ++r) {
            const float* row = rowAt(r);
            const qint32 id = IdentifierOf(row, columns.id);
            const bool counted = unsigned(id) < unsigned(n);
            if (scratch)
                identifiers[size_t(r)] = counted ? quint8(id) : kNoIdentifier;
            if (!counted)
                continue;
            ++counts[size_t(id)];
            const quint8 wanted = flags[size_t(id)];
            if (!wanted)
                continue;
            if (wanted & (kCollect | kHeat)) {
                const float state = stateOf(row, r);
                const float value = row[columns.value];
                if (wanted & kCollect) {
                    minState[size_t(id)] = std::min(minState[size_t(id)], state);
                    maxState[size_t(id)] = std::max(maxState[size_t(id)], state);
                    minValue[size_t(id)] = std::min(minValue[size_t(id)], value);
                    maxValue[size_t(id)] = std::max(maxValue[size_t(id)], value);
                }
                if (wanted & kHeat) {
                    const int column = int(x->LinearToScale3(state));
                    const int line = int(y->TransformedToScale3(value));
                    if (column >= 0 && column < kGridSize && line >= 0 && line < kGridSize)
                        ++results[size_t(id)].heatCounts[size_t(line) * kGridSize + size_t(column)];
                }
            }
            if (wanted & kContour) {
                gridStates[size_t(gathered)] = row[columns.state];
                gridValues[size_t(gathered)] = row[columns.value];
                gridTargets[size_t(gathered)] = id;
                ++gathered;
            }
        }
        if (gathered > 0) {
            // The block's states through one column call of the X transformation.
            x->TransformColumn(gridStates.data(), gridStates.data(), size_t(gathered));
            const double xLow = x->transformedLow, xFactor = x->scaleFactor3, xScaleLow = x->lowScale3;
            for (qint32 i = 0; i < gathered; ++i) {
                const double gx = (gridStates[size_t(i)] - xLow) * xFactor + xScaleLow;
                const double gy = y->TransformedToScale3(gridValues[size_t(i)]);
                if (gx >= 0 && gy >= 0) {
                    const int cx = int(gx), cy = int(gy);
                    if (cx < kGridSize && cy < kGridSize)
                        ++results[size_t(gridTargets[size_t(i)])].contourCounts[size_t(cx) * kGridSize + size_t(cy)];
                }
            }
        }
    }
    for (qint32 i = 0; i < n; ++i) {
        IdentifierResult& result = results[size_t(i)];
        result.eventCount = counts[size_t(i)];
        if (flags[size_t(i)] & kCollect) {
            result.minState = minState[size_t(i)];
            result.maxState = maxState[size_t(i)];
            result.minValue = minValue[size_t(i)];
            result.maxValue = maxValue[size_t(i)];
        }
    }
    if (!anyCollect)
        return;
    // The sampling: the k-th kept dot of an identifier with e events is its event floor(k x e / d).
    struct Picker
    {
        qint64 seen = 0;
        qint64 next = 0;
        qint64 wanted = 0;
        double step = 1;
    };
    std::vector<Picker> pickers(static_cast<size_t>(n));
    for (qint32 i = 0; i < n; ++i) {
        if (!(flags[size_t(i)] & kCollect))
            continue;
        Picker& picker = pickers[size_t(i)];
        const qint64 events = counts[size_t(i)];
        const qint64 desired = request.ids[size_t(i)].wanted;
        picker.wanted = desired < 0 ? events : std::min(events, desired);
        picker.step = picker.wanted > 0 ? double(events) / double(picker.wanted) : 1;
        if (picker.wanted <= 0)
            flags[size_t(i)] &= quint8(~kCollect);
        results[size_t(i)].dots.reserve(size_t(picker.wanted));
    }
    const auto take = [&](qint32 id, qint32 r) {
        Picker& picker = pickers[size_t(id)];
        if (picker.seen == picker.next) {
            const float* row = rowAt(r);
            results[size_t(id)].dots.push_back({stateOf(row, r), row[columns.value], FloatBits(row[columns.zoneColor]),
                                                qint16(id), qint16(row[columns.zoneId])});
            const qint64 kept = qint64(results[size_t(id)].dots.size());
            picker.next = kept < picker.wanted ? zv::dots::SamplePosition(kept, picker.step) : -1;
        }
        ++picker.seen;
    };
    // A byte per identifier that still collects, so the walk tests one table entry per row.
    std::vector<quint8> collecting(256, 0);
    for (qint32 i = 0; i < n && i < 256; ++i)
        collecting[size_t(i)] = (flags[size_t(i)] & kCollect) ? 1 : 0;
    if (scratch) {
        const quint8* ids = identifiers.data();
        for (qint32 r = 0; r < rows.rows; ++r)
            if (collecting[ids[r]])
                take(ids[r], r);
    } else {
        for (qint32 r = 0; r < rows.rows; ++r) {
            const qint32 id = IdentifierOf(rowAt(r), columns.id);
            if (unsigned(id) < unsigned(n) && (flags[size_t(id)] & kCollect))
                take(id, r);
        }
    }
}

}  // namespace zv::profile

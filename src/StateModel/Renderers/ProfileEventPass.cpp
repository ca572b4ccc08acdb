// The shared event pass of the expression-profile graph's layers: counts, bounds and grids in one
// walk over blocks of rows, then the sampling over a byte per row.

#include "StateModel/Renderers/ProfileEventPass.h"

#include "Graphics/CTransformation.h"
#include "StateModel/Renderers/DotSampling.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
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
// Up to this many identifiers are counted by one masked sum each.
constexpr qint32 kFewIdentifiers = 16;
// The scratch byte of a row whose identifier is not counted.
constexpr quint8 kNoIdentifier = 255;

quint32 FloatBits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The bits of the first `length` (at most 16) bytes equal to the mark, byte i as bit i.
quint32 MatchMask(const quint8* bytes, qint32 length, quint8 mark)
{
#if defined(__SSE2__)
    if (length == 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        return quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(char(mark)))));
    }
#endif
    quint32 mask = 0;
    for (qint32 i = 0; i < length; ++i)
        mask |= quint32(bytes[i] == mark) << i;
    return mask;
}

// How many of the bytes equal the mark.
qint64 CountMatches(const quint8* bytes, qint32 length, quint8 mark)
{
    qint64 total = 0;
    qint32 i = 0;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi8(char(mark));
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= length) {
        // At most 255 matches per byte lane before the lanes are summed.
        __m128i lanes = zero;
        const qint32 stop = std::min(length - 15, i + 16 * 255);
        for (; i < stop; i += 16)
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), key));
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        total += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; i < length; ++i)
        total += bytes[i] == mark ? 1 : 0;
    return total;
}

qint32 BitCount(quint32 bits)
{
    return qint32(std::popcount(bits));
}

qint32 LowestBit(quint32 bits)
{
    return qint32(std::countr_zero(bits));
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
    // Four interleaved counts per identifier, so that rows of one identifier in a row do not wait
    // on each other's count; summed at the end.
    std::vector<qint64> counts(static_cast<size_t>(n) * 4, 0);
    std::vector<qint32> collected;
    for (qint32 i = 0; i < n; ++i)
        if (flags[size_t(i)] & kCollect)
            collected.push_back(i);
    // Bounds in float (the values are floats, so their extremes are exact), started at 100 and 0.
    const size_t kinds = collected.size();
    std::vector<float> minState(kinds, 100.0f), maxState(kinds, 0.0f), minValue(kinds, 100.0f), maxValue(kinds, 0.0f);
    const bool scratch = anyCollect && n < kNoIdentifier;
    std::vector<quint8> identifiers(scratch ? size_t(rows.rows) : 0);
    std::vector<double> gridStates(anyContour ? kBlock : 0), gridValues(anyContour ? kBlock : 0);
    std::vector<qint32> gridTargets(anyContour ? kBlock : 0);
    std::vector<qint32> heated;
    for (qint32 i = 0; i < n; ++i)
        if (flags[size_t(i)] & kHeat)
            heated.push_back(i);
    std::vector<qint32> blockIdentifiers(kBlock);
    std::vector<quint8> blockMarks(kBlock);
    std::vector<float> stabilityStates(stability ? kBlock : 0);
    // The block's three columns, copied out first by a loop without branches (so that many rows
    // are read at once) and then worked on where they lie together.
    std::vector<float> blockIds(kBlock), blockStates(kBlock), blockValues(kBlock);
    const qint32 stateColumn = columns.state >= 0 ? columns.state : columns.id;
    const qint32 valueColumn = columns.value >= 0 ? columns.value : columns.id;
    for (qint32 begin = 0; begin < rows.rows; begin += kBlock) {
        const qint32 length = std::min(rows.rows - begin, kBlock);
        {
            const quint8* at = rows.row0 + qsizetype(begin) * rows.stride;
            for (qint32 i = 0; i < length; ++i, at += rows.stride) {
                const auto* row = reinterpret_cast<const float*>(at);
                blockIds[size_t(i)] = row[columns.id];
                blockStates[size_t(i)] = row[stateColumn];
                blockValues[size_t(i)] = row[valueColumn];
            }
        }
        // A byte per row (255 for identifiers not counted): the counts, and the sampling's walk.
        const bool bytes = n < kNoIdentifier;
        // The block's identifiers, and the states the collected events take.
        for (qint32 i = 0; i < length; ++i)
            blockIdentifiers[size_t(i)] = qint16(qint32(blockIds[size_t(i)]));
        if (bytes) {
            quint8* marks = scratch ? identifiers.data() + begin : blockMarks.data();
            for (qint32 i = 0; i < length; ++i) {
                const qint32 id = blockIdentifiers[size_t(i)];
                marks[i] = unsigned(id) < unsigned(n) ? quint8(id) : kNoIdentifier;
            }
        }
        const float* collectedStates = blockStates.data();
        if (stability && (anyCollect || anyHeat)) {
            for (qint32 i = 0; i < length; ++i)
                stabilityStates[size_t(i)] = float(begin + i) * 100.0f / float(rows.usedRows);
            collectedStates = stabilityStates.data();
        }
        const qint32* ids = blockIdentifiers.data();
        // Counts: sixteen bytes at a time per identifier while there are few, else a histogram of
        // four interleaved counts (rows of one identifier in a row then do not wait on each other).
        if (bytes && n <= kFewIdentifiers) {
            const quint8* marks = scratch ? identifiers.data() + begin : blockMarks.data();
            for (qint32 k = 0; k < n; ++k)
                counts[size_t(k) * 4] += CountMatches(marks, length, quint8(k));
        } else {
            for (qint32 i = 0; i < length; ++i)
                if (unsigned(ids[i]) < unsigned(n))
                    ++counts[size_t(ids[i]) * 4 + size_t(i & 3)];
        }
        // Bounds of each collected identifier over the block, without branches.
        for (size_t k = 0; k < kinds; ++k) {
            const qint32 id = collected[k];
            float lowState = minState[k], highState = maxState[k], lowValue = minValue[k], highValue = maxValue[k];
            qint32 i = 0;
#if defined(__SSE2__)
            // Four lanes at a time; a NaN never replaces a bound, as in the one-by-one form below.
            {
                const __m128i key = _mm_set1_epi32(id);
                __m128 lowS = _mm_set1_ps(lowState), highS = _mm_set1_ps(highState);
                __m128 lowV = _mm_set1_ps(lowValue), highV = _mm_set1_ps(highValue);
                const auto pick = [](__m128 mask, __m128 yes, __m128 no) {
                    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
                };
                for (; i + 4 <= length; i += 4) {
                    const __m128 mine = _mm_castsi128_ps(
                        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + i)), key));
                    const __m128 state = _mm_loadu_ps(collectedStates + i);
                    const __m128 value = _mm_loadu_ps(blockValues.data() + i);
                    lowS = pick(mine, _mm_min_ps(state, lowS), lowS);
                    highS = pick(mine, _mm_max_ps(state, highS), highS);
                    lowV = pick(mine, _mm_min_ps(value, lowV), lowV);
                    highV = pick(mine, _mm_max_ps(value, highV), highV);
                }
                alignas(16) float lanes[4][4];
                _mm_store_ps(lanes[0], lowS);
                _mm_store_ps(lanes[1], highS);
                _mm_store_ps(lanes[2], lowV);
                _mm_store_ps(lanes[3], highV);
                for (int lane = 0; lane < 4; ++lane) {
                    lowState = std::min(lowState, lanes[0][lane]);
                    highState = std::max(highState, lanes[1][lane]);
                    lowValue = std::min(lowValue, lanes[2][lane]);
                    highValue = std::max(highValue, lanes[3][lane]);
                }
            }
#endif
            for (; i < length; ++i) {
                const bool mine = ids[i] == id;
                const float state = collectedStates[i], value = blockValues[size_t(i)];
                lowState = mine ? std::min(lowState, state) : lowState;
                highState = mine ? std::max(highState, state) : highState;
                lowValue = mine ? std::min(lowValue, value) : lowValue;
                highValue = mine ? std::max(highValue, value) : highValue;
            }
            minState[k] = lowState;
            maxState[k] = highState;
            minValue[k] = lowValue;
            maxValue[k] = highValue;
        }
        for (const qint32 id : heated) {
            std::vector<quint32>& cells = results[size_t(id)].heatCounts;
            for (qint32 i = 0; i < length; ++i) {
                if (ids[i] != id)
                    continue;
                const int column = int(x->LinearToScale3(collectedStates[i]));
                const int line = int(y->TransformedToScale3(blockValues[size_t(i)]));
                if (column >= 0 && column < kGridSize && line >= 0 && line < kGridSize)
                    ++cells[size_t(line) * kGridSize + size_t(column)];
            }
        }
        qint32 gathered = 0;
        if (anyContour) {
            for (qint32 i = 0; i < length; ++i) {
                const qint32 id = ids[i];
                if (unsigned(id) >= unsigned(n) || !(flags[size_t(id)] & kContour))
                    continue;
                gridStates[size_t(gathered)] = blockStates[size_t(i)];
                gridValues[size_t(gathered)] = blockValues[size_t(i)];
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
        const qint64* c = counts.data() + size_t(i) * 4;
        results[size_t(i)].eventCount = c[0] + c[1] + c[2] + c[3];
    }
    for (size_t k = 0; k < kinds; ++k) {
        IdentifierResult& result = results[size_t(collected[k])];
        result.minState = minState[k];
        result.maxState = maxState[k];
        result.minValue = minValue[k];
        result.maxValue = maxValue[k];
    }
    // The sampling: the k-th kept dot of an identifier with e events is its event floor(k x e / d),
    // found for each collected identifier by a walk over the rows' identifier bytes that passes
    // over every run of 16 rows holding no kept event after counting its events only.
    for (const qint32 id : collected) {
        IdentifierResult& result = results[size_t(id)];
        const qint64 events = result.eventCount;
        const qint64 desired = request.ids[size_t(id)].wanted;
        const qint64 wanted = desired < 0 ? events : std::min(events, desired);
        if (wanted <= 0)
            continue;
        const double step = double(events) / double(wanted);
        result.dots.reserve(size_t(wanted));
        qint64 seen = 0, next = 0;
        // Kept rows lie about this many rows apart; the row a few kept dots ahead is fetched early.
        const qint64 ahead = 4 * std::max<qint64>(1, qint64(rows.rows) / wanted);
        const auto keep = [&](qint32 r) {
            __builtin_prefetch(rows.row0 + qsizetype(std::min<qint64>(rows.rows - 1, r + ahead)) * rows.stride);
            const float* row = rowAt(r);
            result.dots.push_back({stateOf(row, r), row[columns.value], FloatBits(row[columns.zoneColor]), qint16(id),
                                   qint16(row[columns.zoneId])});
            const qint64 kept = qint64(result.dots.size());
            next = kept < wanted ? zv::dots::SamplePosition(kept, step) : -1;
        };
        if (scratch) {
            const quint8* ids = identifiers.data();
            const quint8 mark = quint8(id);
            // Sixteen rows at a time: the mask of this identifier's rows, passed over whole while
            // it holds no kept event, else its events taken bit by bit.
            for (qint32 r = 0; r < rows.rows && next >= 0; r += 16) {
                const quint32 mask = MatchMask(ids + r, std::min(16, rows.rows - r), mark);
                const qint32 inRun = BitCount(mask);
                if (seen + inRun <= next) {
                    seen += inRun;
                    continue;
                }
                for (quint32 bits = mask; bits && next >= 0; bits &= bits - 1) {
                    if (seen == next)
                        keep(r + LowestBit(bits));
                    ++seen;
                }
            }
        } else {
            for (qint32 r = 0; r < rows.rows && next >= 0; ++r)
                if (IdentifierOf(rowAt(r), columns.id) == id) {
                    if (seen == next)
                        keep(r);
                    ++seen;
                }
        }
    }
}

}  // namespace zv::profile

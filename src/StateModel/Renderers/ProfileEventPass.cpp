// The shared event pass of the expression-profile graph's layers: counts, bounds and grids in one
// walk over blocks of rows, then the sampling over a byte per row.

#include "StateModel/Renderers/ProfileEventPass.h"

#include "Transforms/CTransformation.h"
#include "StateModel/Renderers/DotSampling.h"
#include "Utilities/ParallelBlocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace zv::profile {

bool EventPassRequest::Covers(const EventPassRequest& other) const
{
    if (other.ids.size() > ids.size() || transformedStates != other.transformedStates)
        return false;
    bool collects = false;
    for (size_t i = 0; i < other.ids.size(); ++i) {
        const IdentifierRequest& want = other.ids[i];
        const IdentifierRequest& have = ids[i];
        if (want.collect && (!have.collect || have.wanted != want.wanted))
            return false;
        if ((want.contourGrid && !have.contourGrid) || (want.heatGrid && !have.heatGrid))
            return false;
        if (want.collect && want.bounds && !have.bounds)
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
    if ((bothCollect && stability != other.stability) || transformedStates != other.transformedStates)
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
        mine.bounds = mine.bounds || theirs.bounds;
    }
    return true;
}

namespace {

constexpr quint8 kCollect = 1;
constexpr quint8 kContour = 2;
constexpr quint8 kHeat = 4;
constexpr qint32 kBlock = 4096;
// How many rows ahead the walk asks for the memory of a row.
constexpr qsizetype kPrefetchRows = 12;
// Up to this many identifiers are counted by one masked sum each.
constexpr qint32 kFewIdentifiers = 16;
// The scratch byte of a row whose identifier is not counted.
constexpr quint8 kNoIdentifier = 255;
// A file of fewer rows than this a part is counted on the calling thread alone.
constexpr qint32 kMinimumPartRows = 32768;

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

// The set bits of a 16-bit mask, by halves summed (no call where the processor's own count is not
// assumed).
qint32 BitCount(quint32 bits)
{
    bits = bits - ((bits >> 1) & 0x5555u);
    bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
    bits = (bits + (bits >> 4)) & 0x0F0Fu;
    return qint32((bits + (bits >> 8)) & 0x1Fu);
}

qint32 LowestBit(quint32 bits)
{
    return qint32(std::countr_zero(bits));
}

qint32 IdentifierOf(const float* row, qint32 column)
{
    return qint16(qint32(row[column]));
}

// The cell a row outside the grid counts into: one past the grid's own cells.
constexpr qint32 kSpareCell = kGridSize * kGridSize;

// The grid cell of a position as GridCell gives it, but -1 or 100 for one outside 0 .. 99 (a NaN
// -1), without a jump: the position is held to -1 .. 100 first, so that its truncation is defined.
int HeldGridCell(double position)
{
#if defined(__SSE2__)
    // maxsd and minsd give their second operand for a NaN; written as comparisons, the compiler
    // makes jumps of them.
    const __m128d held = _mm_min_sd(_mm_max_sd(_mm_set_sd(position), _mm_set_sd(-1.0)), _mm_set_sd(double(kGridSize)));
    return _mm_cvttsd_si32(held);
#else
    const double low = position > -1.0 ? position : -1.0;
    return int(low < double(kGridSize) ? low : double(kGridSize));
#endif
}

// Where a walk over a block's rows bins the contour cells: not at all, or with the X map's
// quotient taken as the value or computed.
enum class ContourBinning { None, QuotientIsValue, QuotientComputed };

// One walk over a block's rows where they lie: the identifier (as an integer unless only the bytes
// are wanted, and as a byte per row, 255 for identifiers not counted), the state and the value
// (unless nothing later reads them).  With binning, the contour cell
// of each row is counted too, in the same walk, so the arithmetic runs while the next rows are
// fetched: the state through the X map, the value through the Y map, both onto the third scale
// range by the transformations' own arithmetic, into the grid of the row's identifier byte.  A
// byte of no grid has a grid that is thrown away, and a row outside the grid counts into the
// spare cell past its end, so that what a row holds takes no jump.
template <ContourBinning Binning, bool KeepIds = true, bool KeepColumns = true>
void WalkBlock(const quint8* at, qsizetype stride, qint32 length, const EventColumns& columns, unsigned limit,
               qint32* ids, quint8* marks, float* states, float* values, const CTransformation::LinearScaleMap& xMap,
               const CTransformation::LinearScaleMap& yMap, quint32* const* gridOf)
{
    const qint32 idColumn = columns.id, stateColumn = columns.state, valueColumn = columns.value;
    // The three values of a row ahead are asked for early, so that their memory is on the way
    // while this row is worked on (a request past the rows' end fetches nothing that is read).
    const qsizetype ahead = kPrefetchRows * stride;
    for (qint32 i = 0; i < length; ++i, at += stride) {
        const auto* row = reinterpret_cast<const float*>(at);
        __builtin_prefetch(reinterpret_cast<const void*>(quintptr(row + idColumn) + quintptr(ahead)));
        __builtin_prefetch(reinterpret_cast<const void*>(quintptr(row + stateColumn) + quintptr(ahead)));
        __builtin_prefetch(reinterpret_cast<const void*>(quintptr(row + valueColumn) + quintptr(ahead)));
        const qint32 id = qint16(qint32(row[idColumn]));
        const quint8 mark = unsigned(id) < limit ? quint8(id) : kNoIdentifier;
        const float state = row[stateColumn];
        const float value = row[valueColumn];
        if constexpr (KeepIds)
            ids[i] = id;
        marks[i] = mark;
        if constexpr (KeepColumns) {
            states[i] = state;
            values[i] = value;
        }
        if constexpr (Binning != ContourBinning::None) {
            const int cx = HeldGridCell(xMap.OfFloat<Binning == ContourBinning::QuotientIsValue>(state));
            const int cy = HeldGridCell(yMap.OfFloat<true>(value));
            const bool inside = unsigned(cx) < unsigned(kGridSize) && unsigned(cy) < unsigned(kGridSize);
            ++gridOf[mark][inside ? cx * kGridSize + cy : kSpareCell];
        }
    }
}

// What one part of the rows counts, bounds and bins, and the buffers of its blocks.
struct PassPart
{
    // Four interleaved counts per identifier, so that rows of one identifier in a row do not wait
    // on each other's count; summed at the end.
    std::vector<qint64> counts;
    // Bounds in float (the values are floats, so their extremes are exact), started at 100 and 0.
    std::vector<float> minState, maxState, minValue, maxValue;
    // The contour grid of each identifier (null for none), each with its spare cell, and the grid
    // of each identifier byte.
    std::vector<quint32*> contourGrids;
    std::array<quint32*, 256> contourGridOf{};
    // The heat map of each heated identifier, in their order.
    std::vector<quint32*> heatGrids;
    qint32* blockIdentifiers = nullptr;
    quint8* blockMarks = nullptr;
    float* blockStates = nullptr;
    float* blockValues = nullptr;
    std::vector<float> stabilityStates;
    std::vector<double> gridStates, gridValues;
    std::vector<qint32> gridTargets;
    // The memory of a part other than the first (the first's lies in the results and the scratch).
    std::vector<quint32> ownCells;
    std::vector<qint32> ownIdentifiers;
    std::vector<quint8> ownMarks;
    std::vector<float> ownStates, ownValues;
};

}  // namespace

void RunEventPass(const EventRows& rows, const EventColumns& columns, const EventPassRequest& request,
                  const CTransformation* x, const CTransformation* y, std::vector<IdentifierResult>& results)
{
    EventPassScratch scratch;
    RunEventPass(rows, columns, request, x, y, results, scratch);
}

void RunEventPass(const EventRows& rows, const EventColumns& columns, const EventPassRequest& request,
                  const CTransformation* x, const CTransformation* y, std::vector<IdentifierResult>& results,
                  EventPassScratch& space, qint32 workers)
{
    const qint32 n = qint32(request.ids.size());
    // The results are emptied in place, so that their memory serves the next run.
    results.resize(size_t(n));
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
        IdentifierResult& result = results[size_t(i)];
        result.eventCount = 0;
        result.minState = 100;
        result.maxState = 0;
        result.minValue = 100;
        result.maxValue = 0;
        result.dots.clear();
        // Room for a spare cell past the grid while the pass runs.
        if (flags[size_t(i)] & kContour) {
            result.contourCounts.reserve(size_t(kSpareCell) + 1);
            result.contourCounts.assign(size_t(kGridSize) * kGridSize, 0u);
        } else {
            result.contourCounts.clear();
        }
        if (flags[size_t(i)] & kHeat)
            result.heatCounts.assign(size_t(kGridSize) * kGridSize, 0u);
        else
            result.heatCounts.clear();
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
    const bool transformed = request.transformedStates;
    const auto rowAt = [&](qint32 r) { return reinterpret_cast<const float*>(rows.row0 + qsizetype(r) * rows.stride); };
    const auto stateOf = [&](const float* row, qint32 r) {
        return stability ? float(r) * 100.0f / float(rows.usedRows) : row[columns.state];
    };
    std::vector<qint32> collected, bounded;
    for (qint32 i = 0; i < n; ++i)
        if (flags[size_t(i)] & kCollect) {
            collected.push_back(i);
            if (request.ids[size_t(i)].bounds)
                bounded.push_back(i);
        }
    const size_t kinds = bounded.size();
    const bool scratch = anyCollect && n < kNoIdentifier;
    if (scratch && space.identifiers.size() < size_t(rows.rows))
        space.identifiers.resize(size_t(rows.rows));
    quint8* const identifiers = space.identifiers.data();
    const bool bytes = n < kNoIdentifier;
    // The grids' maps onto the third scale ranges: the X transformation's own when its type has
    // a plain map (or the states are transformed already), else its column call first.
    CTransformation::LinearScaleMap xGridMap, yGridMap;
    bool xMapped = false;
    if (anyContour || anyHeat) {
        yGridMap = y->TransformedScale(3);
        xMapped = transformed || x->LinearScale(xGridMap, 3);
        if (transformed)
            xGridMap = x->TransformedScale(3);
    }
    const bool fusedContours = anyContour && bytes && xMapped;
    const bool gatherContours = anyContour && !fusedContours;
    std::vector<qint32> heated;
    for (qint32 i = 0; i < n; ++i)
        if (flags[size_t(i)] & kHeat)
            heated.push_back(i);
    // Buffers of one block, kept in the scratch (their contents are written before they are read).
    const auto atLeast = [](auto& buffer, size_t size) {
        if (buffer.size() < size)
            buffer.resize(size);
        return buffer.data();
    };
    // The state and value of the block's rows, where a later walk wants them side by side.
    const bool wantColumns = kinds > 0 || anyHeat || anyContour;
    // Which identifier bytes have a contour grid; the bytes of no grid count into a grid of their
    // own whose counts are never read.
    std::array<bool, 256> contourMark{};
    for (qint32 i = 0; i < n; ++i)
        if (flags[size_t(i)] & kContour) {
            // Room for the spare cell past the grid, reserved above.
            if (fusedContours)
                results[size_t(i)].contourCounts.push_back(0u);
            if (bytes)
                contourMark[size_t(i)] = true;
        }
    // The rows are cut into parts of whole blocks, so that every block, and so every bound, is
    // walked as one part alone would walk it.  The first part counts into the results and the
    // scratch; each other part into memory of its own, added to the first's in part order after.
    const qint32 blockCount = qint32((qint64(rows.rows) + kBlock - 1) / kBlock);
    const qint32 partCount = std::min(blockCount, zv::BlocksFor(rows.rows, std::max(workers, 1), kMinimumPartRows));
    const size_t gridCells = size_t(kSpareCell) + 1;
    std::vector<PassPart> parts(static_cast<size_t>(partCount));
    for (qint32 p = 0; p < partCount; ++p) {
        PassPart& part = parts[size_t(p)];
        part.counts.assign(size_t(n) * 4, 0);
        part.minState.assign(kinds, 100.0f);
        part.maxState.assign(kinds, 0.0f);
        part.minValue.assign(kinds, 100.0f);
        part.maxValue.assign(kinds, 0.0f);
        part.stabilityStates.resize(stability ? kBlock : 0);
        part.gridStates.resize(gatherContours ? kBlock : 0);
        part.gridValues.resize(gatherContours ? kBlock : 0);
        part.gridTargets.resize(gatherContours ? kBlock : 0);
        part.contourGrids.assign(size_t(n), nullptr);
        part.heatGrids.assign(heated.size(), nullptr);
        quint32* discarded = nullptr;
        if (p == 0) {
            part.blockIdentifiers = atLeast(space.blockIdentifiers, kBlock);
            part.blockMarks = atLeast(space.blockMarks, kBlock);
            part.blockStates = wantColumns ? atLeast(space.blockStates, kBlock) : nullptr;
            part.blockValues = wantColumns ? atLeast(space.blockValues, kBlock) : nullptr;
            discarded = fusedContours ? atLeast(space.discarded, gridCells) : nullptr;
            for (qint32 i = 0; i < n; ++i)
                if (flags[size_t(i)] & kContour)
                    part.contourGrids[size_t(i)] = results[size_t(i)].contourCounts.data();
            for (size_t k = 0; k < heated.size(); ++k)
                part.heatGrids[k] = results[size_t(heated[k])].heatCounts.data();
        } else {
            part.ownIdentifiers.resize(kBlock);
            part.ownMarks.resize(kBlock);
            part.ownStates.resize(wantColumns ? kBlock : 0);
            part.ownValues.resize(wantColumns ? kBlock : 0);
            part.blockIdentifiers = part.ownIdentifiers.data();
            part.blockMarks = part.ownMarks.data();
            part.blockStates = wantColumns ? part.ownStates.data() : nullptr;
            part.blockValues = wantColumns ? part.ownValues.data() : nullptr;
            size_t grids = heated.size() + (fusedContours ? 1 : 0);
            for (qint32 i = 0; i < n; ++i)
                grids += (flags[size_t(i)] & kContour) ? 1 : 0;
            part.ownCells.assign(grids * gridCells, 0u);
            quint32* next = part.ownCells.data();
            for (qint32 i = 0; i < n; ++i)
                if (flags[size_t(i)] & kContour) {
                    part.contourGrids[size_t(i)] = next;
                    next += gridCells;
                }
            for (size_t k = 0; k < heated.size(); ++k) {
                part.heatGrids[k] = next;
                next += gridCells;
            }
            discarded = fusedContours ? next : nullptr;
        }
        part.contourGridOf.fill(discarded);
        for (qint32 i = 0; i < n && bytes; ++i)
            if (contourMark[size_t(i)])
                part.contourGridOf[size_t(i)] = part.contourGrids[size_t(i)];
    }
    // One part's walk over its blocks of rows; it writes only its part's memory and its rows'
    // identifier bytes.
    const auto walkPart = [&](PassPart& part, qint32 first, qint32 end) {
        std::vector<qint64>& counts = part.counts;
        std::vector<float>& minState = part.minState;
        std::vector<float>& maxState = part.maxState;
        std::vector<float>& minValue = part.minValue;
        std::vector<float>& maxValue = part.maxValue;
        qint32* const blockIdentifiers = part.blockIdentifiers;
        quint8* const blockMarks = part.blockMarks;
        float* const blockStates = part.blockStates;
        float* const blockValues = part.blockValues;
        std::vector<float>& stabilityStates = part.stabilityStates;
        std::vector<double>& gridStates = part.gridStates;
        std::vector<double>& gridValues = part.gridValues;
        std::vector<qint32>& gridTargets = part.gridTargets;
        const std::vector<quint32*>& contourGrids = part.contourGrids;
        std::array<quint32*, 256>& contourGridOf = part.contourGridOf;
        for (qint32 begin = first; begin < end; begin += kBlock) {
            const qint32 length = std::min(end - begin, kBlock);
            quint8* marks = scratch ? identifiers + begin : blockMarks;
            qint32* ids = blockIdentifiers;
            // One walk over the block's rows where they lie: the identifier (as an integer, and as a
            // byte per row, 255 for identifiers not counted), and the two values when wanted, the
            // contour cells binned in the same walk where the X map allows.
            {
                const quint8* at = rows.row0 + qsizetype(begin) * rows.stride;
                const qsizetype stride = rows.stride;
                const qint32 idColumn = columns.id;
                const unsigned limit = bytes ? unsigned(n) : 0u;
                // The fused walk keeps the states and values only for the bounds and the heat map.
                const bool keepColumns = kinds > 0 || anyHeat;
                if (fusedContours && xGridMap.quotientIsValue && keepColumns)
                    WalkBlock<ContourBinning::QuotientIsValue, false>(at, stride, length, columns, limit, ids, marks,
                                                                      blockStates, blockValues, xGridMap, yGridMap,
                                                                      contourGridOf.data());
                else if (fusedContours && xGridMap.quotientIsValue)
                    WalkBlock<ContourBinning::QuotientIsValue, false, false>(at, stride, length, columns, limit, ids,
                                                                             marks, blockStates, blockValues, xGridMap,
                                                                             yGridMap, contourGridOf.data());
                else if (fusedContours && keepColumns)
                    WalkBlock<ContourBinning::QuotientComputed, false>(at, stride, length, columns, limit, ids, marks,
                                                                       blockStates, blockValues, xGridMap, yGridMap,
                                                                       contourGridOf.data());
                else if (fusedContours)
                    WalkBlock<ContourBinning::QuotientComputed, false, false>(at, stride, length, columns, limit, ids,
                                                                              marks, blockStates, blockValues, xGridMap,
                                                                              yGridMap, contourGridOf.data());
                else if (wantColumns)
                    WalkBlock<ContourBinning::None>(at, stride, length, columns, limit, ids, marks, blockStates,
                                                    blockValues, xGridMap, yGridMap, contourGridOf.data());
                else
                    for (qint32 i = 0; i < length; ++i, at += stride) {
                        const qint32 id = qint16(qint32(reinterpret_cast<const float*>(at)[idColumn]));
                        ids[i] = id;
                        marks[i] = unsigned(id) < limit ? quint8(id) : kNoIdentifier;
                    }
            }
            const float* collectedStates = blockStates;
            if (stability && (kinds > 0 || anyHeat)) {
                for (qint32 i = 0; i < length; ++i)
                    stabilityStates[size_t(i)] = float(begin + i) * 100.0f / float(rows.usedRows);
                collectedStates = stabilityStates.data();
            }
            // Counts: sixteen bytes at a time per identifier while there are few, else a histogram of
            // four interleaved counts (rows of one identifier in a row then do not wait on each other).
            if (bytes && n <= kFewIdentifiers) {
                for (qint32 k = 0; k < n; ++k)
                    counts[size_t(k) * 4] += CountMatches(marks, length, quint8(k));
            } else if (bytes) {
                for (qint32 i = 0; i < length; ++i)
                    if (marks[i] != kNoIdentifier)
                        ++counts[size_t(marks[i]) * 4 + size_t(i & 3)];
            } else {
                for (qint32 i = 0; i < length; ++i)
                    if (unsigned(ids[i]) < unsigned(n))
                        ++counts[size_t(ids[i]) * 4 + size_t(i & 3)];
            }
            // Bounds of each collected identifier over the block, without branches.
            for (size_t k = 0; k < kinds; ++k) {
                const qint32 id = bounded[k];
                float lowState = minState[k], highState = maxState[k], lowValue = minValue[k], highValue = maxValue[k];
                qint32 i = 0;
#if defined(__SSE2__)
                // Four lanes at a time; a NaN never replaces a bound, as in the one-by-one form below.
                {
                    const __m128i key = _mm_set1_epi32(id);
                    const __m128i allSet = _mm_set1_epi32(-1);
                    __m128 lowS = _mm_set1_ps(lowState), highS = _mm_set1_ps(highState);
                    __m128 lowV = _mm_set1_ps(lowValue), highV = _mm_set1_ps(highValue);
                    // A lane of another identifier is made a NaN (all bits set), and min and max give
                    // their second operand, the bound, whenever either is a NaN.
                    const __m128i zero = _mm_setzero_si128();
                    for (; i + 4 <= length; i += 4) {
                        // The four identifiers from their bytes where the walk kept only those.
                        __m128i four;
                        if (bytes) {
                            qint32 packed = 0;
                            std::memcpy(&packed, marks + i, sizeof packed);
                            four = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(packed), zero), zero);
                        } else {
                            four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + i));
                        }
                        const __m128 other = _mm_castsi128_ps(_mm_xor_si128(_mm_cmpeq_epi32(four, key), allSet));
                        const __m128 state = _mm_or_ps(_mm_loadu_ps(collectedStates + i), other);
                        const __m128 value = _mm_or_ps(_mm_loadu_ps(blockValues + i), other);
                        lowS = _mm_min_ps(state, lowS);
                        highS = _mm_max_ps(state, highS);
                        lowV = _mm_min_ps(value, lowV);
                        highV = _mm_max_ps(value, highV);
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
                    const bool mine = (bytes ? qint32(marks[i]) : ids[i]) == id;
                    const float state = collectedStates[i], value = blockValues[i];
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
            for (size_t h = 0; h < heated.size(); ++h) {
                const qint32 id = heated[h];
                quint32* const cells = part.heatGrids[h];
                for (qint32 i = 0; i < length; ++i) {
                    if ((bytes ? qint32(marks[i]) : ids[i]) != id)
                        continue;
                    const float state = collectedStates[i];
                    const int column = GridCell(transformed ? xGridMap.OfFloat<true>(state)
                                                : xMapped   ? xGridMap.OfFloat<false>(state)
                                                            : x->LinearToScale3(state));
                    const int line = GridCell(y->TransformedToScale3(blockValues[i]));
                    if (column >= 0 && line >= 0)
                        ++cells[size_t(line) * kGridSize + size_t(column)];
                }
            }
            qint32 gathered = 0;
            if (gatherContours) {
                // The rows of the identifiers with a grid, their state and value gathered from the
                // block's, and the identifier of each.
                const float* states = blockStates;
                const float* values = blockValues;
                for (qint32 i = 0; i < length; ++i) {
                    const qint32 id = bytes ? qint32(marks[i]) : ids[i];
                    const bool take = bytes ? contourMark[marks[i]] : unsigned(id) < unsigned(n) && (flags[size_t(id)] & kContour);
                    gridStates[size_t(gathered)] = states[i];
                    gridValues[size_t(gathered)] = values[i];
                    gridTargets[size_t(gathered)] = id;
                    gathered += take ? 1 : 0;
                }
            }
            if (gathered > 0) {
                // The block's states through one column call of the X transformation.
                if (!transformed)
                    x->TransformColumn(gridStates.data(), gridStates.data(), size_t(gathered));
                const double xLow = x->transformedLow, xFactor = x->scaleFactor3, xScaleLow = x->lowScale3;
                const double yLow = y->transformedLow, yFactor = y->scaleFactor3, yScaleLow = y->lowScale3;
                // A cell outside the grid counts into a spare cell, so the walk has no branch.
                quint32 spare = 0;
                for (qint32 i = 0; i < gathered; ++i) {
                    const double gx = (gridStates[size_t(i)] - xLow) * xFactor + xScaleLow;
                    const double gy = (gridValues[size_t(i)] - yLow) * yFactor + yScaleLow;
                    const int cx = GridCell(gx);
                    const int cy = GridCell(gy);
                    const bool inside = cx >= 0 && cy >= 0;
                    const size_t cell = inside ? size_t(cx) * kGridSize + size_t(cy) : 0;
                    quint32* counted = inside ? contourGrids[size_t(gridTargets[size_t(i)])] + cell : &spare;
                    ++*counted;
                }
            }
        }
    };
    if (partCount == 1)
        walkPart(parts[0], 0, rows.rows);
    else
        zv::RunBlocks(blockCount, partCount, workers, [&](qint32 p, qint32 firstBlock, qint32 endBlock) {
            walkPart(parts[size_t(p)], qint32(qint64(firstBlock) * kBlock),
                     qint32(std::min(qint64(rows.rows), qint64(endBlock) * kBlock)));
        });
    // The parts' counts added in part order; a bound of a later part replaces the earlier ones'
    // only where it lies beyond them, as it does when one walk meets it later.
    PassPart& total = parts[0];
    for (size_t p = 1; p < parts.size(); ++p) {
        const PassPart& part = parts[p];
        for (size_t c = 0; c < total.counts.size(); ++c)
            total.counts[c] += part.counts[c];
        for (size_t k = 0; k < kinds; ++k) {
            total.minState[k] = std::min(total.minState[k], part.minState[k]);
            total.maxState[k] = std::max(total.maxState[k], part.maxState[k]);
            total.minValue[k] = std::min(total.minValue[k], part.minValue[k]);
            total.maxValue[k] = std::max(total.maxValue[k], part.maxValue[k]);
        }
        const auto add = [](quint32* into, const quint32* from) {
            for (size_t c = 0; c < size_t(kGridSize) * kGridSize; ++c)
                into[c] += from[c];
        };
        for (qint32 i = 0; i < n; ++i)
            if (flags[size_t(i)] & kContour)
                add(total.contourGrids[size_t(i)], part.contourGrids[size_t(i)]);
        for (size_t k = 0; k < heated.size(); ++k)
            add(total.heatGrids[k], part.heatGrids[k]);
    }
    const std::vector<qint64>& counts = total.counts;
    for (qint32 i = 0; i < n; ++i) {
        const qint64* c = counts.data() + size_t(i) * 4;
        results[size_t(i)].eventCount = c[0] + c[1] + c[2] + c[3];
        if (flags[size_t(i)] & kContour)
            results[size_t(i)].contourCounts.resize(size_t(kGridSize) * kGridSize);
    }
    for (size_t k = 0; k < kinds; ++k) {
        IdentifierResult& result = results[size_t(bounded[k])];
        result.minState = total.minState[k];
        result.maxState = total.maxState[k];
        result.minValue = total.minValue[k];
        result.maxValue = total.maxValue[k];
    }
    // The sampling: the k-th kept dot of an identifier with e events is its event floor(k x e / d).
    // The kept rows of each collected identifier are found first by a walk over the rows'
    // identifier bytes that passes over every run of 16 rows holding no kept event after counting
    // its events only; then their rows are read, each fetched well before it is wanted.
    std::vector<qint32>& kept = space.kept;
    for (const qint32 id : collected) {
        IdentifierResult& result = results[size_t(id)];
        const qint64 events = result.eventCount;
        const qint64 desired = request.ids[size_t(id)].wanted;
        const qint64 wanted = desired < 0 ? events : std::min(events, desired);
        if (wanted <= 0)
            continue;
        const double step = double(events) / double(wanted);
        kept.clear();
        kept.reserve(size_t(wanted));
        qint64 seen = 0, next = 0;
        const auto keep = [&](qint32 r) {
            kept.push_back(r);
            const qint64 count = qint64(kept.size());
            next = count < wanted ? zv::dots::SamplePosition(count, step) : -1;
        };
        if (scratch) {
            const quint8 mark = quint8(id);
            // Sixteen rows at a time: the mask of this identifier's rows, passed over whole while
            // it holds no kept event, else its events taken bit by bit.
            for (qint32 r = 0; r < rows.rows && next >= 0; r += 16) {
                const quint32 mask = MatchMask(identifiers + r, std::min(16, rows.rows - r), mark);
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
        // The rows lie far apart, each in memory of its own: many are fetched at once.
        constexpr size_t kAhead = 24;
        const size_t total = kept.size();
        result.dots.resize(total);
        EventDot* dots = result.dots.data();
        for (size_t j = 0; j < std::min(kAhead, total); ++j)
            __builtin_prefetch(rowAt(kept[j]));
        for (size_t j = 0; j < total; ++j) {
            if (j + kAhead < total)
                __builtin_prefetch(rowAt(kept[j + kAhead]));
            const qint32 r = kept[j];
            const float* row = rowAt(r);
            dots[j] = {stateOf(row, r), row[columns.value], FloatBits(row[columns.zoneColor]), qint16(id),
                       qint16(row[columns.zoneId])};
        }
    }
}

}  // namespace zv::profile

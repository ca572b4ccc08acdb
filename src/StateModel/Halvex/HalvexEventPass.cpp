#include "StateModel/Halvex/HalvexEventPass.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv::halvex {

namespace {

constexpr std::uint32_t kFilterMasks[] = {0b111, 0b001, 0b010, 0b100, 0b110};
constexpr qint32 kRowsAhead = 16;

}  // namespace

void CountHalvexEvents(const EventPassInput& in, qint32 first, qint32 end, std::uint32_t* counts)
{
    // Up to 64 measurements are prepared on the stack; a profile list never holds nearly so many
    // with a Halvex plot, and more would be cut off rather than allocated here.
    constexpr qint32 kMaxMeasurements = 64;
    constexpr qint32 kMaxGroups = kMaxMeasurements / kLanes;
    const qint32 m = in.measurementCount < kMaxMeasurements ? in.measurementCount : kMaxMeasurements;
    const qint32 groups = LaneGroupsOf(m);
    const qint32 laneStride = LaneGroupsOf(in.measurementCount) * 2 * kLanes;
    // A group's lanes give four bits of "below the low limit" and four of "above the high limit";
    // the eight bits index the group's table of what they amount to, with what the modes allow,
    // the filters refuse and the code's digits weigh already applied: the sum of the weights (3^i
    // for the i-th enabled measurement, 0 for one that only filters) times the digits, and whether
    // a filter refuses.  A measurement without a column allows neither side (and reads column 0,
    // whose value then decides nothing); so do the lanes after the last measurement.
    std::array<qint32, kMaxMeasurements> columns{};
    std::array<bool, kMaxGroups> adjacent{};  // the group's four columns follow each other
    std::array<std::array<std::uint64_t, 256>, kMaxGroups> codeOf;
    std::array<std::array<std::uint8_t, 256>, kMaxGroups> refusedOf;
    std::uint64_t weight = 1;
    for (qint32 g = 0; g < groups; ++g) {
        std::uint32_t allowLow = 0;
        std::uint32_t allowHigh = 0;
        std::uint32_t refusedNormal = 0;
        std::uint32_t refusedLow = 0;
        std::uint32_t refusedHigh = 0;
        std::uint32_t present = 0;
        std::array<std::uint64_t, kLanes> weights{};
        bool follow = true;
        for (qint32 j = 0; j < kLanes; ++j) {
            const qint32 i = kLanes * g + j;
            if (i >= m) {
                follow = false;
                continue;
            }
            const PassMeasurement& source = in.measurements[i];
            const bool hasColumn = source.column >= 0;
            const std::uint32_t bit = 1u << j;
            present |= bit;
            columns[size_t(i)] = hasColumn ? source.column : 0;
            follow = follow && hasColumn && (j == 0 || columns[size_t(i)] == columns[size_t(i - 1)] + 1);
            if (hasColumn && (source.mode == 0 || source.mode == 2))
                allowLow |= bit;
            if (hasColumn && (source.mode == 0 || source.mode == 1))
                allowHigh |= bit;
            const std::uint32_t passMask =
                source.filter >= 0 && source.filter <= 4 ? kFilterMasks[source.filter] : 0b111;
            if (!(passMask & 0b001))
                refusedNormal |= bit;
            if (!(passMask & 0b010))
                refusedLow |= bit;
            if (!(passMask & 0b100))
                refusedHigh |= bit;
            weights[size_t(j)] = source.enabled ? weight : 0;
            if (source.enabled)
                weight *= 3;
        }
        adjacent[size_t(g)] = follow;
        for (std::uint32_t b = 0; b < 256; ++b) {
            const std::uint32_t low = b & 0xF & allowLow;
            const std::uint32_t high = (b >> 4) & allowHigh & ~low;
            const std::uint32_t normal = present & ~(low | high);
            std::uint64_t code = 0;
            for (qint32 j = 0; j < kLanes; ++j)
                code += weights[size_t(j)] * (((low >> j) & 1u) + 2 * ((high >> j) & 1u));
            codeOf[size_t(g)][b] = code;
            refusedOf[size_t(g)][b] = ((normal & refusedNormal) | (low & refusedLow) | (high & refusedHigh)) != 0;
        }
    }
    // Everything the loop reads is taken into locals: the counts it increments could, as far as
    // the compiler knows, be any of the input's integers, which it would otherwise load again for
    // every row.
    const qint32 resolution = in.stateResolution;
    const qsizetype codes = in.codeCount;
    const quint8* const rows = in.transformedRow0;
    const qsizetype stride = in.transformedStride;
    quint8* const out = in.clusterRow0 + qsizetype(in.clusterColumn) * qsizetype(sizeof(std::uint64_t));
    const qsizetype outStride = in.clusterStride;
    const qint32 cellTypeColumn = in.cellTypeColumn;
    const qint32 cellTypeId = in.cellTypeId;
    const qint32 stateColumn = in.stateColumn;
    const double stateToRow = in.stateToRow;
    const bool searchStages = in.zoneColumn >= 0;
    const PassStage* const stages = in.stages;
    const qint32 stageCount = in.stageCount;
    const qint32* const rowStages = in.rowStages;
    const std::uint8_t* const halvexStageActive = in.halvexStageActive;
    const qint32 halvexStageCount = in.halvexStageCount;
    const bool totalActive = in.totalActive;
    std::uint32_t* const totalCounts = counts + qsizetype(in.totalStage) * codes;
    const bool thresholdOn = in.thresholdOn;
    const qint32 chiColumn = in.chiColumn;
    const double chiThreshold = in.chiThreshold;
    const float* const laneTable = in.laneLimits;
    // An event of an inactive stage adds to this instead of to a count of its stage.
    std::uint32_t uncounted = 0;
    qint32 stage = 0;
    for (qint32 r = first; r < end; ++r) {
        const float* values = reinterpret_cast<const float*>(rows + qsizetype(r) * stride);
        // The rows are fetched a little ahead of the loop, which otherwise waits for each.
        if (r + kRowsAhead < end)
            __builtin_prefetch(rows + qsizetype(r + kRowsAhead) * stride);
        if (cellTypeColumn >= 0 && qint32(values[cellTypeColumn]) != cellTypeId)
            continue;
        double position = 0.0;
        const qint32 stateRow = StateRowOf(values[stateColumn], stateToRow, resolution, &position);
        if (searchStages) {
            // Only the top of the range (position == resolution) lies outside its row's span.
            stage = rowStages && position < stateRow + 1 ? rowStages[stateRow] : -1;
            if (stage < 0) {
                stage = 0;
                for (qint32 z = 0; z < stageCount; ++z) {
                    const PassStage& s = stages[z];
                    if (s.start <= position && position < s.end) {
                        stage = s.index;
                        break;
                    }
                }
            }
        }
        if (stage >= halvexStageCount)
            continue;
        const bool stageActive = halvexStageActive[stage] != 0;
        if (!stageActive && totalActive)
            continue;

        const float* limits = laneTable + qsizetype(stateRow) * laneStride;
        std::uint64_t code = 0;
        std::uint32_t refused = 0;
        for (qint32 g = 0; g < groups; ++g, limits += 2 * kLanes) {
            const qint32* c = columns.data() + kLanes * g;
#if defined(__SSE2__)
            const __m128 x = adjacent[size_t(g)] ? _mm_loadu_ps(values + c[0])
                                                 : _mm_setr_ps(values[c[0]], values[c[1]], values[c[2]], values[c[3]]);
            const std::uint32_t below = std::uint32_t(_mm_movemask_ps(_mm_cmplt_ps(x, _mm_loadu_ps(limits))));
            const std::uint32_t above = std::uint32_t(_mm_movemask_ps(_mm_cmpgt_ps(x, _mm_loadu_ps(limits + kLanes))));
            const std::uint32_t bits = below | (above << 4);
#else
            std::uint32_t bits = 0;
            for (qint32 j = 0; j < kLanes; ++j) {
                const float x = values[c[j]];
                bits |= (std::uint32_t(x < limits[j]) << j) | (std::uint32_t(x > limits[kLanes + j]) << (4 + j));
            }
#endif
            code += codeOf[size_t(g)][bits];
            refused |= refusedOf[size_t(g)][bits];
        }
        bool pass = refused == 0;
        if (thresholdOn)
            pass = values[chiColumn] >= chiThreshold;
        if (!pass)
            code = 0;
        ++*(stageActive ? counts + qsizetype(stage) * codes + qsizetype(code) : &uncounted);
        if (!totalActive)
            ++totalCounts[code];
        std::memcpy(out + qsizetype(r) * outStride, &code, sizeof code);
    }
}

namespace {

// The smallest float not below v (the largest not above it when up is false); NaN stays NaN.
float FloatBound(double v, bool up)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (std::isnan(v))
        return std::numeric_limits<float>::quiet_NaN();
    if (v > double(kMax))
        return up ? kInfinity : kMax;
    if (v < -double(kMax))
        return up ? -kMax : -kInfinity;
    float f = float(v);
    if (up && double(f) < v)
        f = std::nextafter(f, kInfinity);
    if (!up && double(f) > v)
        f = std::nextafter(f, -kInfinity);
    return f;
}

}  // namespace

void BuildLaneLimits(const double* limits, qint32 resolution, qint32 measurements, float* lanes)
{
    const qint32 groups = LaneGroupsOf(measurements);
    for (qint32 s = 0; s < resolution; ++s) {
        for (qint32 g = 0; g < groups; ++g) {
            float* lane = lanes + (qsizetype(s) * groups + g) * 2 * kLanes;
            for (qint32 j = 0; j < kLanes; ++j) {
                const qint32 i = kLanes * g + j;
                const double* limit = limits + (qsizetype(s) * measurements + i) * 2;
                lane[j] = i < measurements ? FloatBound(limit[0], true) : 0.0f;
                lane[kLanes + j] = i < measurements ? FloatBound(limit[1], false) : 0.0f;
            }
        }
    }
}

void BuildRowStages(const PassStage* stages, qint32 stageCount, qint32 resolution, qint32* rowStages)
{
    for (qint32 r = 0; r < resolution; ++r) {
        qint32 stage = 0;
        for (qint32 z = 0; z < stageCount; ++z) {
            const PassStage& s = stages[z];
            // The first span that meets [r, r + 1) decides: all of the row, or only part of it.
            if (s.start < r + 1 && r < s.end) {
                stage = s.start <= r && r + 1 <= s.end ? s.index : -1;
                break;
            }
        }
        rowStages[r] = stage;
    }
}

}  // namespace zv::halvex

#include "StateModel/Halvex/HalvexEventPass.h"

#include <array>
#include <cstring>

namespace zv::halvex {

namespace {

constexpr std::uint32_t kFilterMasks[] = {0b111, 0b001, 0b010, 0b100, 0b110};

}  // namespace

void CountHalvexEvents(const EventPassInput& in, qint32 first, qint32 end, std::uint32_t* counts)
{
    // Up to 64 measurements are prepared on the stack; a profile list never holds nearly so many
    // with a Halvex plot, and more would be cut off rather than allocated here.
    constexpr qint32 kMaxMeasurements = 64;
    const qint32 m = in.measurementCount < kMaxMeasurements ? in.measurementCount : kMaxMeasurements;
    // The loop classes every measurement into bit i of a low and of a high mask; what the modes
    // allow, the filters refuse and the code's digits weigh is applied to the masks afterwards.  A
    // measurement without a column allows neither side (and reads column 0, whose value then
    // decides nothing).
    std::array<qint32, kMaxMeasurements> columns{};
    std::uint64_t allowLow = 0;
    std::uint64_t allowHigh = 0;
    std::uint64_t refusedNormal = 0;
    std::uint64_t refusedLow = 0;
    std::uint64_t refusedHigh = 0;
    const std::uint64_t all = m == kMaxMeasurements ? ~std::uint64_t(0) : (std::uint64_t(1) << m) - 1;
    // weightOf[j][b]: the sum of the weights (3^i for the i-th enabled measurement, 0 for one that
    // only filters) of the measurements 8j + bit of b, so that the code of a mask is a sum of a
    // few table entries.
    constexpr qint32 kMaskBytes = kMaxMeasurements / 8;
    std::array<std::array<std::uint64_t, 256>, kMaskBytes> weightOf;
    const qint32 maskBytes = (m + 7) / 8;
    std::array<std::uint64_t, kMaxMeasurements> weights{};
    std::uint64_t weight = 1;
    for (qint32 i = 0; i < m; ++i) {
        const PassMeasurement& source = in.measurements[i];
        const bool hasColumn = source.column >= 0;
        const std::uint64_t bit = std::uint64_t(1) << i;
        columns[size_t(i)] = hasColumn ? source.column : 0;
        if (hasColumn && (source.mode == 0 || source.mode == 2))
            allowLow |= bit;
        if (hasColumn && (source.mode == 0 || source.mode == 1))
            allowHigh |= bit;
        const std::uint32_t passMask = source.filter >= 0 && source.filter <= 4 ? kFilterMasks[source.filter] : 0b111;
        if (!(passMask & 0b001))
            refusedNormal |= bit;
        if (!(passMask & 0b010))
            refusedLow |= bit;
        if (!(passMask & 0b100))
            refusedHigh |= bit;
        weights[size_t(i)] = source.enabled ? weight : 0;
        if (source.enabled)
            weight *= 3;
    }
    for (qint32 j = 0; j < maskBytes; ++j)
        for (std::uint32_t b = 0; b < 256; ++b) {
            std::uint64_t sum = 0;
            for (qint32 k = 0; k < 8 && 8 * j + k < m; ++k)
                if (b & (1u << k))
                    sum += weights[size_t(8 * j + k)];
            weightOf[size_t(j)][b] = sum;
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
    const double* const limitTable = in.limits;
    // An event of an inactive stage adds to this instead of to a count of its stage.
    std::uint32_t uncounted = 0;
    qint32 stage = 0;
    for (qint32 r = first; r < end; ++r) {
        const float* values = reinterpret_cast<const float*>(rows + qsizetype(r) * stride);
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

        const double* limits = limitTable + qsizetype(stateRow) * m * 2;
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        for (qint32 i = 0; i < m; ++i) {
            const double value = values[columns[size_t(i)]];
            low |= std::uint64_t(limits[2 * i] > value) << i;
            high |= std::uint64_t(value > limits[2 * i + 1]) << i;
        }
        low &= allowLow;
        high &= allowHigh & ~low;
        const std::uint64_t normal = all & ~(low | high);
        bool pass = ((normal & refusedNormal) | (low & refusedLow) | (high & refusedHigh)) == 0;
        std::uint64_t code = 0;
        for (qint32 j = 0; j < maskBytes; ++j)
            code += weightOf[size_t(j)][(low >> (8 * j)) & 0xFF] + 2 * weightOf[size_t(j)][(high >> (8 * j)) & 0xFF];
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

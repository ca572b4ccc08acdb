#include "StateModel/Halvex/HalvexEventPass.h"

#include <array>

namespace zv::halvex {

namespace {

// What the loop needs of a measurement, with the tests folded into masks: a measurement without
// a column allows neither side (and reads column 0, whose value then decides nothing).
struct Prepared
{
    qint32 column;
    std::uint32_t allowLow;
    std::uint32_t allowHigh;
    std::uint32_t passMask;  // bit d: an event with digit d passes the filter
    std::uint64_t weight;    // 3^i for the i-th enabled measurement, 0 for a filter only
};

constexpr std::uint32_t kFilterMasks[] = {0b111, 0b001, 0b010, 0b100, 0b110};

}  // namespace

void CountHalvexEvents(const EventPassInput& in, qint32 first, qint32 end, std::uint32_t* counts)
{
    // Up to 64 measurements are prepared on the stack; a profile list never holds nearly so many
    // with a Halvex plot, and more would be cut off rather than allocated here.
    constexpr qint32 kMaxMeasurements = 64;
    std::array<Prepared, kMaxMeasurements> prepared{};
    const qint32 m = in.measurementCount < kMaxMeasurements ? in.measurementCount : kMaxMeasurements;
    std::uint64_t weight = 1;
    for (qint32 i = 0; i < m; ++i) {
        const PassMeasurement& source = in.measurements[i];
        Prepared& p = prepared[size_t(i)];
        const bool hasColumn = source.column >= 0;
        p.column = hasColumn ? source.column : 0;
        p.allowLow = hasColumn && (source.mode == 0 || source.mode == 2);
        p.allowHigh = hasColumn && (source.mode == 0 || source.mode == 1);
        p.passMask = source.filter >= 0 && source.filter <= 4 ? kFilterMasks[source.filter] : 0b111;
        p.weight = source.enabled ? weight : 0;
        if (source.enabled)
            weight *= 3;
    }
    const qint32 resolution = in.stateResolution;
    const qint32 codes = in.codeCount;
    const qint32 t = in.transformedGroup;
    const qint32 c = in.clusterGroup;
    qint32 stage = 0;
    for (qint32 r = first; r < end; ++r) {
        const float* values = reinterpret_cast<const float*>(in.rows[r][t]);
        if (in.cellTypeColumn >= 0 && qint32(values[in.cellTypeColumn]) != in.cellTypeId)
            continue;
        double position = 0.0;
        const qint32 stateRow = StateRowOf(values[in.stateColumn], in.stateToRow, resolution, &position);
        if (in.zoneColumn >= 0) {
            stage = 0;
            for (qint32 z = 0; z < in.stageCount; ++z) {
                const PassStage& s = in.stages[z];
                if (s.start <= position && position < s.end) {
                    stage = s.index;
                    break;
                }
            }
        }
        if (stage >= in.halvexStageCount)
            continue;
        const bool stageActive = in.halvexStageActive[stage] != 0;
        if (!stageActive && in.totalActive)
            continue;

        const double* limits = in.limits + qsizetype(stateRow) * m * 2;
        std::uint64_t code = 0;
        std::uint32_t pass = 1;
        for (qint32 i = 0; i < m; ++i) {
            const Prepared& p = prepared[size_t(i)];
            const double value = values[p.column];
            const std::uint32_t low = std::uint32_t(limits[2 * i] > value) & p.allowLow;
            const std::uint32_t high = std::uint32_t(value > limits[2 * i + 1]) & p.allowHigh & ~low;
            const std::uint32_t digit = low | (high << 1);
            pass &= p.passMask >> digit;
            code += digit * p.weight;
        }
        if (in.thresholdOn)
            pass = values[in.chiColumn] >= in.chiThreshold;
        if (!(pass & 1u))
            code = 0;
        if (stageActive)
            ++counts[qsizetype(stage) * codes + qsizetype(code)];
        if (!in.totalActive)
            ++counts[qsizetype(in.totalStage) * codes + qsizetype(code)];
        reinterpret_cast<std::uint64_t*>(in.rows[r][c])[in.clusterColumn] = code;
    }
}

}  // namespace zv::halvex

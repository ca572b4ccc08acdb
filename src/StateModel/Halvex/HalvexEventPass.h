#pragma once
// The per-event kernel of a Halvex analysis: for each packet row of the cell type it finds the
// event's stage and state row, classes each included measurement as normal (0), low (1) or high
// (2) against the normal-range limits of that state row, forms the combination code (the digits
// of the enabled measurements in base 3, the first as the lowest digit), applies the filters or
// the chi-square threshold, counts the code into the stage's and the "Total" stage's counts and
// writes it into the graph's column of the packet's "ClusterIDs" group.
//
// Everything the loop reads is resolved by the caller beforehand: the two groups' blocks, column
// indices, the limits of every measurement at every state in one flat table, the active stages'
// state ranges.  The loop
// itself takes no lock, looks nothing up by name and allocates nothing; it writes only the counts
// it is given and the code of each row it counts, so row ranges may run side by side.

#include "CompactListModeSystem/CRowColumn.h"

#include <cstdint>

namespace zv::halvex {

// One measurement with a linked expression profile, in the order of the included measurements.
struct PassMeasurement
{
    qint32 column = -1;   // in "Transformed"; -1 when the profile has none (never low or high)
    qint32 filter = 0;    // 0 none, 1 normal only, 2 low only, 3 high only, 4 low and high only
    qint32 mode = 0;      // 0 high and low, 1 high only, 2 low only
    bool enabled = true;  // adds a digit (a disabled one only filters)
};

// A cell-type stage that the stage search may find: its span in state rows, [start, end).
struct PassStage
{
    double start = 0.0;
    double end = 0.0;
    qint32 index = 0;  // its position in the cell type's stage list
};

struct EventPassInput
{
    // The packet's "Transformed" and "ClusterIDs" blocks (locked): row r of a group starts at
    // its row 0 plus r times its stride.
    const quint8* transformedRow0 = nullptr;
    qsizetype transformedStride = 0;
    quint8* clusterRow0 = nullptr;
    qsizetype clusterStride = 0;
    qint32 clusterColumn = -1;
    qint32 stateColumn = -1;     // required
    qint32 zoneColumn = -1;      // -1: every event stays in stage 0
    qint32 cellTypeColumn = -1;  // -1: every row belongs to the cell type
    qint32 chiColumn = -1;       // required while the threshold is on
    qint32 cellTypeId = 0;
    qint32 stateResolution = 1;  // state rows of the limits table
    double stateToRow = 1.0;     // StateResolution / StateDynamicRange
    const PassMeasurement* measurements = nullptr;
    qint32 measurementCount = 0;
    // The limits of every measurement at every state row as BuildLaneLimits writes them.
    const float* laneLimits = nullptr;
    const PassStage* stages = nullptr;  // the active stages, searched in order
    qint32 stageCount = 0;
    // Per state row (stateResolution of them), the stage every position of the row finds, or -1
    // where positions of the row find different ones (BuildRowStages); null: every event searches.
    const qint32* rowStages = nullptr;
    const std::uint8_t* halvexStageActive = nullptr;  // per Halvex stage
    qint32 halvexStageCount = 0;
    qint32 totalStage = 0;  // index of the Halvex stage "Total"
    bool totalActive = false;
    bool thresholdOn = false;
    double chiThreshold = 0.0;  // events pass when their chi-square is at least this
    qint32 codeCount = 1;       // 3^k, k the enabled measurements
};

// The state row of a state value: value x resolution / range clamped to 0 .. resolution, then
// truncated and held below resolution.  Not a number counts as 0.
inline qint32 StateRowOf(double stateValue, double stateToRow, qint32 resolution, double* position = nullptr)
{
    double v = stateValue * stateToRow;
    if (!(v > 0.0))
        v = 0.0;
    if (v > resolution)
        v = resolution;
    if (position)
        *position = v;
    const qint32 row = qint32(v);
    return row < resolution ? row : resolution - 1;
}

// The measurements are classed four at a time: lane j of group g is measurement 4g + j.
constexpr qint32 kLanes = 4;
inline qint32 LaneGroupsOf(qint32 measurements) { return (measurements + kLanes - 1) / kLanes; }
// The floats BuildLaneLimits writes for a resolution and a measurement count.
inline qsizetype LaneLimitFloats(qint32 resolution, qint32 measurements)
{
    return qsizetype(resolution) * LaneGroupsOf(measurements) * 2 * kLanes;
}

// The limits table as floats that a float value compares with exactly as with the double limits:
// limits[(s * measurements + m) * 2 + 0 / 1] is the low and high limit of measurement m at state
// row s; lanes[((s * groups + g) * 2 + 0 / 1) * 4 + j] their floats for measurement 4g + j (0 in
// the lanes after the last measurement).  A low limit becomes the smallest float not below it, so
// that a value lies below the one exactly when it lies below the other; a high limit the largest
// float not above it.
void BuildLaneLimits(const double* limits, qint32 resolution, qint32 measurements, float* lanes);

// The stage search's answer for each state row r (resolution of them) when it is the same for
// every position in [r, r + 1): the first of the stages whose span meets the row, when its span
// holds all of the row, or 0 when no span meets it; -1 when the first span that meets the row
// holds only part of it.
void BuildRowStages(const PassStage* stages, qint32 stageCount, qint32 resolution, qint32* rowStages);

// Counts rows [first, end) into counts (halvexStageCount x codeCount, added to) and writes each
// counted row's code.
void CountHalvexEvents(const EventPassInput& in, qint32 first, qint32 end, std::uint32_t* counts);

}  // namespace zv::halvex

#pragma once
// The arithmetic of an Ostrel' map build, free of objects: choosing which events enter a new map
// (every s-th event, or a share per cell type found by water-filling and a random thinning), the
// start angle of an event on the ring of summary-map groups, the axis range around a map and the
// two clustering indexes over the cell types' quartiles.

#include <QtCore/QtGlobal>

#include <vector>

namespace zv::maps {

// The list entries kept by interval sampling of `count` entries down to `maxEvents`: entry
// trunc(j x s) for j = 0 .. target - 1, s = count / maxEvents (at least 1), the position summed
// in double precision.  Every entry when count <= maxEvents.
std::vector<qint32> IntervalPositions(qint32 count, qint32 maxEvents);

// The share of a target that each of the groups of the given sizes may keep, by water-filling:
// groups smaller than the share keep all of theirs and leave the rest to the others.
double WaterFillingShare(const std::vector<double>& counts, double target);
// 1 for a group below the share, else share / count.
std::vector<double> KeepProbabilities(const std::vector<double>& counts, double share);
// The entries (group of each entry given) that survive a thinning: entry i survives when its
// group's probability is greater than random[i mod random size].  Order kept.
std::vector<qint32> ThinByProbability(const std::vector<qint32>& entries, const std::vector<qint32>& groupOfEntry,
                                      const std::vector<double>& probabilities, const std::vector<double>& random);

// The start angle (radians) of an event of ring position `position` among `ringSize`, with a
// Gaussian step g: ((g + position) / ringSize) x 2 pi - pi / 2, in single precision.
float RingAngle(float g, qint32 position, qint32 ringSize);

struct AxisRange
{
    float low = 0.0f;
    float high = 0.0f;
};
// The range of one map axis: never narrower than [-initialSize, initialSize], and reaching past
// the map's values by the margin (percent).
AxisRange MapAxisRange(const float* values, qint64 count, qint64 stride, double percentMargin, float initialSize);

// Per cell type: the event count and the 25th, 50th and 75th percentiles of X and of Y.
struct CellTypeSpread
{
    double count = 0;
    double x25 = 0, x50 = 0, x75 = 0;
    double y25 = 0, y50 = 0, y75 = 0;
};
struct ClusteringIndexes
{
    double dunn = 0;  // smallest median distance / largest pooled spread
    double beta = 0;  // median of distance / spread over the pairs
};
// Over every pair of cell types with at least minEvents events each.
ClusteringIndexes ComputeClusteringIndexes(const std::vector<CellTypeSpread>& cellTypes, double minEvents = 100);

}  // namespace zv::maps

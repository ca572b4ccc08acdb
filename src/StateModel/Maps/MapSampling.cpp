// Sampling, ring start, axis range and clustering indexes of a map build.

#include "StateModel/Maps/MapSampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv::maps {

std::vector<qint32> IntervalPositions(qint32 count, qint32 maxEvents)
{
    std::vector<qint32> positions;
    if (count <= 0)
        return positions;
    const qint32 target = maxEvents > 0 ? std::min(count, maxEvents) : count;
    positions.reserve(size_t(target));
    const double step = std::max(1.0, double(count) / double(std::max(maxEvents, 1)));
    double at = 0.0;
    for (qint32 j = 0; j < target; ++j) {
        positions.push_back(std::min(count - 1, qint32(at)));
        at += step;
    }
    return positions;
}

double WaterFillingShare(const std::vector<double>& counts, double target)
{
    qint64 k = qint64(counts.size());
    if (k == 0)
        return 0.0;
    double share = target / double(k);
    std::vector<bool> marked(counts.size(), false);
    for (;;) {
        qint64 smallest = -1;
        for (size_t i = 0; i < counts.size(); ++i)
            if (!marked[i] && counts[i] < share && (smallest < 0 || counts[i] < counts[size_t(smallest)]))
                smallest = qint64(i);
        if (smallest < 0)
            break;
        marked[size_t(smallest)] = true;
        --k;
        if (k == 0)
            break;
        share += (share - counts[size_t(smallest)]) / double(k);
    }
    return share;
}

std::vector<double> KeepProbabilities(const std::vector<double>& counts, double share)
{
    std::vector<double> probabilities;
    probabilities.reserve(counts.size());
    for (double count : counts)
        probabilities.push_back(count < share || count <= 0 ? 1.0 : share / count);
    return probabilities;
}

std::vector<qint32> ThinByProbability(const std::vector<qint32>& entries, const std::vector<qint32>& groupOfEntry,
                                      const std::vector<double>& probabilities, const std::vector<double>& random)
{
    std::vector<qint32> kept;
    if (random.empty())
        return entries;
    kept.reserve(entries.size());
    size_t cursor = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const qint32 group = i < groupOfEntry.size() ? groupOfEntry[i] : -1;
        const double p = group >= 0 && size_t(group) < probabilities.size() ? probabilities[size_t(group)] : 0.0;
        if (p > random[cursor])
            kept.push_back(entries[i]);
        if (++cursor == random.size())
            cursor = 0;
    }
    return kept;
}

float RingAngle(float g, qint32 position, qint32 ringSize)
{
    constexpr float pi = std::numbers::pi_v<float>;
    return ((g + float(position)) / float(std::max(ringSize, 1))) * 2.0f * pi - pi / 2.0f;
}

AxisRange MapAxisRange(const float* values, qint64 count, qint64 stride, double percentMargin, float initialSize)
{
    AxisRange range{-initialSize, initialSize};
    if (!values || count <= 0)
        return range;
    const float margin = float((percentMargin + 100.0) / 100.0);
    float lowest = values[0];
    float highest = values[0];
    for (qint64 i = 1; i < count; ++i) {
        const float v = values[i * stride];
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    range.low = std::min(range.low, margin * lowest);
    range.high = std::max(range.high, margin * highest);
    return range;
}

ClusteringIndexes ComputeClusteringIndexes(const std::vector<CellTypeSpread>& cellTypes, double minEvents)
{
    constexpr double kIqrPerSd = 1.34898;
    ClusteringIndexes result;
    double smallestDistance = 0;
    double largestSpread = 0;
    bool anyPair = false;
    std::vector<double> ratios;
    for (size_t a = 0; a < cellTypes.size(); ++a) {
        if (cellTypes[a].count < minEvents)
            continue;
        for (size_t b = a + 1; b < cellTypes.size(); ++b) {
            if (cellTypes[b].count < minEvents)
                continue;
            const CellTypeSpread& p = cellTypes[a];
            const CellTypeSpread& q = cellTypes[b];
            const double d = std::hypot(p.x50 - q.x50, p.y50 - q.y50);
            const double sx = ((p.x75 - p.x25) / kIqrPerSd + (q.x75 - q.x25) / kIqrPerSd) / 2.0;
            const double sy = ((p.y75 - p.y25) / kIqrPerSd + (q.y75 - q.y25) / kIqrPerSd) / 2.0;
            const double spread = std::sqrt(sx * sx + sy * sy);
            smallestDistance = anyPair ? std::min(smallestDistance, d) : d;
            largestSpread = anyPair ? std::max(largestSpread, spread) : spread;
            anyPair = true;
            if (spread > 0 && d / spread > 0)
                ratios.push_back(d / spread);
        }
    }
    if (anyPair && largestSpread > 0)
        result.dunn = smallestDistance / largestSpread;
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        const size_t n = ratios.size();
        result.beta = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2.0;
    }
    return result;
}

}  // namespace zv::maps

#include "StateModel/CellTypes/StageSplitting.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zv::stages {

double Separation(const PointLevel& first, const PointLevel& second)
{
    const double distance = std::abs(first.param - second.param);
    const double spread = first.sd + second.sd;
    if (spread == 0.0)
        return distance > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
    return distance / spread;
}

QList<Candidate> FindCandidates(const QList<PointLevel>& points)
{
    QList<Candidate> found;
    const qsizetype n = points.size();
    for (qsizetype j = 1; j + 3 <= n; j += 2) {
        const double separation = Separation(points[j], points[j + 1]);
        if (separation > 1.0)
            found.append({points[j].state, separation, int(j)});
    }
    return found;
}

QList<StageSpan> SplitStages(QList<Candidate> candidates, double threshold)
{
    QList<StageSpan> spans;
    if (candidates.isEmpty())
        return spans;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.state < b.state; });
    double previousEnd = 0.0;
    int previousPoint = -1;
    qsizetype groupStart = 0;
    const qsizetype count = candidates.size();
    for (qsizetype i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        const double next = last ? 100.0 : candidates[i + 1].state;
        if (!(next - candidates[i].state > threshold) && !last)
            continue;
        qsizetype chosen = groupStart;
        for (qsizetype k = groupStart + 1; k <= i; ++k) {
            if (candidates[k].separation > candidates[chosen].separation)
                chosen = k;
        }
        spans.append({previousEnd, candidates[chosen].state, previousPoint, candidates[chosen].point,
                      candidates[chosen].separation});
        previousEnd = candidates[chosen].state;
        previousPoint = candidates[chosen].point;
        groupStart = i + 1;
    }
    spans.append({previousEnd, 100.0, previousPoint, -1, 0.0});
    return spans;
}

}  // namespace zv::stages

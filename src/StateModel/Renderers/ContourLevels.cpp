// The contour bookkeeping shared by the contour renderers.

#include "StateModel/Renderers/ContourLevels.h"

#include "Data/CData.h"
#include "Data/CSmartData.h"
#include "Transforms/CSmartTransform.h"
#include "Data/SmartDataContour.h"
#include "StateModel/Renderers/ProfileEventPass.h"
#include "mathematics/CContour.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>

ContourLevelSet::ContourLevelSet() : grid(std::make_unique<CSmartData>()) {}

ContourLevelSet::~ContourLevelSet() = default;

void ContourLevelSet::Reset()
{
    grid->MatchDimensions(kGridSize, kGridSize, 1);
    grid->Clear();
    rawRows = grid->GetRawRows();
    levels.clear();
}

double ProbabilityIntervalValue(int index)
{
    static const double values[] = {0.02, 0.05, 0.1, 0.2};
    return index >= 0 && index < 4 ? values[index] : 0.1;
}

void ProbabilityIntervalNames(QStringList& list)
{
    for (int i = 0; i < 4; ++i)
        list << QCoreApplication::translate("QObject", "%1% levels").arg(int(ProbabilityIntervalValue(i) * 100 + 1e-9));
}

void SetScaleRange3(CSmartTransform& transform, double low, double high)
{
    transform.SetDoubleProperty(CSmartTransform::kLowScaleRange3Key, low, CPropertyManager::kNotifyWhenKeyNotifies);
    transform.SetDoubleProperty(CSmartTransform::kHighScaleRange3Key, high, CPropertyManager::kNotifyWhenKeyNotifies);
    transform.UpdateTransformation();
}

namespace zv::contours {

std::vector<double> ProbabilitySequence(double interval, double base)
{
    std::vector<double> sequence;
    if (!(interval > 0))
        return sequence;
    const double v = 1.0 - interval;
    if (base > 0.99 || base < 0.9 || base < v)
        base = v;
    for (double p = base; p > 0;) {
        sequence.push_back(p);
        p = (p == base && v != base) ? v : p - interval;
    }
    return sequence;
}

int TraceSetLevels(CContour& tracer, ContourLevelSet& set, int smoothingSpan, bool smoothed, double interval,
                   double base, ContourLevelRange& range)
{
    set.levels.clear();
    set.grid->SetIntProperty(CSmartData::kSmoothSpanKey, smoothingSpan, CPropertyManager::kSilent);
    set.grid->Smooth();
    set.grid->ComputeRawStatistics();
    if (smoothed)
        set.grid->ComputeSmoothStatistics();
    if (!zv::SetContourSource(tracer, set.grid.get(), smoothed) || !tracer.PrepareGrid() || !tracer.ComputeLevels()) {
        tracer.ReleaseGrid();
        return 0;
    }
    for (const double p : ProbabilitySequence(interval, base)) {
        const double level = tracer.LevelForFraction(p);
        if (!tracer.TraceLevel(level))
            continue;
        range.maxLevel = std::max(range.maxLevel, level);
        range.minLevel = std::min(range.minLevel, level);
        range.maxProbability = std::max(range.maxProbability, p);
        range.minProbability = std::min(range.minProbability, p);
        ContourLevel traced;
        traced.paths = tracer.GetLines();
        traced.percent = int(p * 100);
        traced.level = level;
        traced.probability = p;
        set.levels.push_back(std::move(traced));
    }
    tracer.FreeLevels();
    tracer.ReleaseGrid();
    return int(set.levels.size());
}

namespace {

// A linear map of [from, to] onto [0, m - 1], clipped; 0 for an empty input range.
double MapOnto(double value, double from, double to, int m)
{
    if (from == to || m <= 1)
        return 0;
    const double t = (value - from) / (to - from) * double(m - 1);
    return std::clamp(t, 0.0, double(m - 1));
}

quint32 Blend(quint32 a, quint32 b, double f)
{
    quint32 result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double ca = double((a >> shift) & 0xFF);
        const double cb = double((b >> shift) & 0xFF);
        result |= quint32(int(ca + f * (cb - ca))) << shift;
    }
    return result;
}

}  // namespace

void AssignLevelColors(ContourLevelSets& sets, const std::vector<quint32>& colours, const ContourLevelRange& range)
{
    const int m = int(colours.size());
    const bool byProbability = sets.size() < 2;
    for (auto& [id, set] : sets) {
        for (ContourLevel& level : set->levels) {
            if (m <= 1) {
                level.color = set->color;
                continue;
            }
            const double t = byProbability ? MapOnto(level.probability, range.maxProbability, range.minProbability, m)
                                           : MapOnto(level.level, range.minLevel, range.maxLevel, m);
            const int i = std::max(int(std::trunc(t)), 0);
            const int j = std::max(i, std::min(i + 1, m - 1));
            level.color = j == i ? colours[size_t(i)] : Blend(colours[size_t(i)], colours[size_t(j)], t - std::trunc(t));
        }
    }
}

void RequestGrids(const ContourLevelSets& sets, zv::profile::EventPassRequest& request)
{
    const int highest = sets.empty() ? 0 : sets.rbegin()->first;
    if (request.ids.size() < size_t(highest) + 1)
        request.ids.resize(size_t(highest) + 1);
    for (const auto& [id, set] : sets)
        if (id >= 0)
            request.ids[size_t(id)].contourGrid = true;
}

void AddPassGrids(ContourLevelSets& sets, const std::vector<zv::profile::IdentifierResult>& results)
{
    static_assert(ContourLevelSet::kGridSize == zv::profile::kGridSize);
    constexpr int kSize = ContourLevelSet::kGridSize;
    for (auto& [id, set] : sets) {
        if (id < 0 || id >= int(results.size()) || !set->rawRows)
            continue;
        const std::vector<quint32>& counts = results[size_t(id)].contourCounts;
        if (counts.size() != size_t(kSize) * kSize)
            continue;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y)
                set->rawRows[x][y] += double(counts[size_t(x) * kSize + size_t(y)]);
    }
}

}  // namespace zv::contours

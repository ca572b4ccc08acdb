#include "StateModel/Halvex/HalvexAnalysis.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Information/CAllInformation.h"
#include "Platform/ParallelProcessing.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Halvex/HalvexEventPass.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexIncludedParameter.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/ParallelBlocks.h"
#include "mathematics/CStatistics.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

using IP = CZV_HalvexIncludedParameter;
constexpr quint32 kMode = CPropertyManager::kNotifyWhenKeyNotifies;
// The parts the rows of the event pass are cut into for several workers, and the most workers
// (each with its own set of counts).
constexpr qint32 kEventParts = 64;
constexpr qint32 kMaxCountSets = 32;
// Columns of a profile's "Double-based State Data": the normal range at a state.
constexpr qint32 kLowerNormal = 18;
constexpr qint32 kUpperNormal = 19;
// Combination lists below this size publish every statistic.
constexpr qint32 kAllStatisticsBelow = 200;
constexpr qint32 kPhenotypeProfile = 30;

QString FilterSuffix(qint32 filter)
{
    switch (filter) {
    case IP::kNormalOnly: return QStringLiteral("n ");
    case IP::kLowOnlyFilter: return QStringLiteral("- ");
    case IP::kHighOnlyFilter: return QStringLiteral("+ ");
    case IP::kLowAndHighOnly: return QStringLiteral("-+ ");
    default: return QStringLiteral(" ");
    }
}

QString ParameterKeyPart(qint32 j, const QString& userName)
{
    return QString(QChar(char16_t(u'A' + j))) + QLatin1Char(',') + QChar(char16_t(u'a' + j)) + QStringLiteral(": ") +
           userName + QLatin1Char('\t');
}

// The choice's mode with "Default" resolved.
qint32 ResolvedMode(const CZV_HalvexMeasurementChoice& choice, const CZV_HalvexOptions& options)
{
    return choice.mode == 3 ? options.defaultMode : choice.mode;
}

}  // namespace

QString HalvexLimitMessage(const QString& profileName, qint32 limit)
{
    return profileName + QCoreApplication::translate("CZV_HalvexGraph", " plot had to be turned off because it exceeded ") +
           QString::number(limit);
}

QString HalvexSectionName(const CZV_CellType* cellType, const QString& hostName)
{
    return (cellType ? cellType->GetName() : QString()) + QLatin1Char('_') + hostName;
}

CZV_HalvexIncludeResult BuildHalvexIncludedParameters(CZV_CellType* cellType, CZV_HalvexAllIncludedParameters* included,
                                                      const CZV_HalvexAllZones* zones,
                                                      std::vector<CZV_HalvexMeasurementChoice>& choices,
                                                      const CZV_HalvexOptions& options,
                                                      const QString& storedParameterKey,
                                                      const QString& storedFilterKey, CAllInformation* information,
                                                      const QString& hostName)
{
    CZV_HalvexIncludeResult result;
    result.parameterKey = storedParameterKey;
    result.filterKey = storedFilterKey;
    result.limit = options.firstTime ? CZV_HalvexAllIncludedParameters::kFirstTimeMeasurements
                                     : CZV_HalvexAllIncludedParameters::kMaxEnabledMeasurements;
    if (!included)
        return result;
    included->SetPhenotypeFlag(false);

    // First walk: the keys as they read now and as they read with the measurements' user names
    // of the last pass (a child keeps the user name it was last set up with).
    QString parameterKey;
    QString filterKey;
    QString parameterKeyAsBefore;
    QString filterKeyAsBefore;
    qint32 j = 0;
    bool missing = false;
    for (size_t i = 0; i < choices.size(); ++i) {
        CZV_HalvexMeasurementChoice& choice = choices[i];
        if (!choice.profile)
            continue;
        if (options.firstTime && !choice.include && j < result.limit) {
            choice.include = true;
            result.switchedOn.push_back(qint32(i));
        }
        const QString name = choice.profile->GetName();
        const QString userName = choice.profile->GetStringProperty(CDumbObject::kUserNameKey);
        const CDumbObject* child = included->GetChild(name);
        const QString userNameBefore = child ? child->GetStringProperty(CDumbObject::kUserNameKey) : userName;
        if (choice.filter != IP::kNoFilter) {
            filterKey += userName + FilterSuffix(choice.filter);
            filterKeyAsBefore += userNameBefore + FilterSuffix(choice.filter);
        }
        if (choice.include && j < result.limit) {
            if (!child)
                missing = true;
            parameterKey += ParameterKeyPart(j, userName);
            parameterKeyAsBefore += ParameterKeyPart(j, userNameBefore);
            if (choice.profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) == kPhenotypeProfile)
                included->SetPhenotypeFlag(true);
            ++j;
        }
    }
    if (!cellType)
        return result;

    CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones();
    const qint32 count = stages ? stages->GetChildCount() : 0;
    const qint32 visible = stages ? stages->CountVisibleZones() : 0;
    const qint32 expected = visible == 0 && count >= 1 ? 1 : visible;
    const qint32 zoneCount = zones ? zones->GetChildCount() : 0;
    const qint32 activeZones = zones ? zones->CountActiveZones() : 0;
    result.rebuild = count != zoneCount || expected != activeZones || parameterKeyAsBefore != storedParameterKey ||
                     filterKeyAsBefore != storedFilterKey || missing;
    result.parameterKey = parameterKey;
    result.filterKey = filterKey;
    if (result.rebuild)
        included->RemoveChildren(false);

    // Second walk: the included measurements themselves.
    qint32 c = 0;
    for (size_t i = 0; i < choices.size(); ++i) {
        CZV_HalvexMeasurementChoice& choice = choices[i];
        if (!choice.profile)
            continue;
        const qint32 mode = ResolvedMode(choice, options);
        const QString name = choice.profile->GetName();
        const QString userName = choice.profile->GetStringProperty(CDumbObject::kUserNameKey);
        const auto takeChild = [&]() -> IP* {
            if (result.rebuild) {
                auto* child = new IP(name, QString());
                included->AddChild(child);
                return child;
            }
            return dynamic_cast<IP*>(included->GetChild(name));
        };
        if (choice.include) {
            if (c < result.limit) {
                if (IP* child = takeChild()) {
                    child->SetUserName(userName, kMode);
                    child->Configure(choice.profile, choice.filter, mode);
                }
                ++c;
                continue;
            }
            choice.include = false;
            result.switchedOff.push_back(qint32(i));
        }
        if (choice.filter != IP::kNoFilter) {
            if (IP* child = takeChild()) {
                child->SetBoolProperty(IP::kIncludeEnabledKey, false, kMode);
                child->SetUserName(userName, kMode);
                child->Configure(choice.profile, choice.filter, mode);
            }
        }
    }
    included->BuildCombinations();

    if (information) {
        const QString group = HalvexSectionName(cellType, hostName);
        if (!cellType->GetInformationSections().contains(group))
            cellType->AddInformationSection(group);
        QString shownKey = parameterKey;
        shownKey.replace(QLatin1Char('\t'), QLatin1Char(' '));
        information->AddInformation(group + QStringLiteral("_ParameterKey"), shownKey, group,
                                    QCoreApplication::translate("CZV_HalvexGraph", "Parameter Key"));
        information->AddInformation(group + QStringLiteral("_FilterKey"), filterKey, group,
                                    QCoreApplication::translate("CZV_HalvexGraph", "Filter Key"));
    }
    return result;
}

void BuildHalvexZones(CZV_CellType* cellType, CZV_HalvexAllZones* zones, CZV_HalvexAllIncludedParameters* included,
                      bool rebuild, bool lock)
{
    if (rebuild && zones)
        zones->RemoveChildren(true);
    CZV_AllCellTypeZones* stages = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    if (!stages || !zones || !included)
        return;
    const qint32 n = included->CountEnabled();
    const CZV_HalvexCombinationList& list = included->GetCombinations();
    static const CZV_HalvexCombinationMap kNoCombinations;
    const auto mapOf = [&](qint32 d) -> const CZV_HalvexCombinationMap& {
        return size_t(d) < list.size() ? list[size_t(d)] : kNoCombinations;
    };
    const qint32 count = stages->GetChildCount();
    const bool noneVisible = count >= 1 && stages->CountVisibleZones() == 0;
    qint32 a = 0;
    for (qint32 i = 0; i < count; ++i) {
        CZV_CellTypeZone* stage = stages->GetZoneAt(i);
        if (!stage)
            continue;
        const bool active = (i == 0 && noneVisible) || (stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey) &&
                                                         stage->GetBoolProperty(CZV_CellTypeZone::kZoneShowKey));
        CZV_HalvexZone* zone = nullptr;
        if (rebuild) {
            zone = new CZV_HalvexZone(stage->GetName(), QString());
            zones->AddChild(zone);
        } else {
            zone = zones->GetZoneAt(i);
            if (!zone)
                continue;
        }
        zone->Setup(stage, active);
        double x = 0.0;
        if (active)
            x = a++ + 0.5;
        else if (!zone->IsTotal())
            continue;
        const bool create = rebuild || zone->GetChildCount() == 0;
        for (qint32 d = 0; d <= n; ++d) {
            if (create)
                zone->AddDegree(d, x, mapOf(d));
            else
                zone->UpdateDegree(d, x, lock, mapOf(d));
        }
    }
}

bool AccumulateHalvexEvents(CZV_CellType* cellType, CZV_HalvexAllIncludedParameters* included,
                            CZV_HalvexAllZones* zones, CSmartListMode* packet, qint32 clusterColumn,
                            const CZV_HalvexOptions& options, qint32 threads)
{
    using namespace zv::halvex;
    CZV_AllCellTypeZones* stages = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    CZV_HalvexZone* total = zones ? zones->GetTotalZone() : nullptr;
    if (options.lock || !stages || !included || !total || !packet || clusterColumn < 0)
        return false;

    EventPassInput in;
    const double p = options.probabilityThreshold;
    in.thresholdOn = !(std::fabs(p) < 1e-6);
    if (in.thresholdOn) {
        const CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
        in.chiThreshold = CStatistics::FindTailThreshold(p, profiles ? profiles->CountClassifyingParameters() : 0);
    }

    // The measurements and their limits at every state, read once under each profile's lock:
    // nothing changes them while the pass runs on the GUI thread.
    CRCGroup* transformed = packet->GetTransformed();
    CRCGroup* clusterIds = packet->GetClusterIDs();
    if (!transformed || !clusterIds || clusterColumn >= clusterIds->GetAllocatedColumns())
        return false;
    const qint32 width = transformed->GetAllocatedColumns();
    const qint32 resolution = std::max(1, cellType->GetIntProperty(CZV_CellType::kStateResolutionKey));
    std::vector<PassMeasurement> measurements;
    std::vector<CZV_CellTypeParameter*> profiles;
    qint64 codes = 1;
    for (qint32 i = 0; i < included->GetChildCount(); ++i) {
        const CZV_HalvexIncludedParameter* child = included->GetIncludedParameterAt(i);
        CZV_CellTypeParameter* profile = child ? child->GetProfile() : nullptr;
        if (!profile)
            continue;
        PassMeasurement m;
        // A column beyond the packet's row would read outside it: such a measurement is never
        // low or high, like one without a column.
        m.column = child->GetColumn() < width ? child->GetColumn() : -1;
        m.filter = child->GetFilter();
        m.mode = child->GetMode();
        m.enabled = child->IsIncludeEnabled();
        if (m.enabled)
            codes *= 3;
        measurements.push_back(m);
        profiles.push_back(profile);
    }
    const qint32 m = qint32(measurements.size());
    std::vector<double> limits(size_t(resolution) * size_t(m) * 2, 0.0);
    for (qint32 k = 0; k < m; ++k) {
        CZV_CellTypeParameter* profile = profiles[size_t(k)];
        CRowColumn::RowTable rows = profile->LockDistributions();
        if (!rows)
            continue;
        const qint32 group = profile->GetDoubleStateDataColumn();
        const CRowColumn* table = profile->GetParamDistributions();
        const CRCGroup* data = profile->GetDoubleStateData();
        const qint32 available = table ? std::min(table->GetAllocatedRows(), table->GetCurrentRows()) : 0;
        if (group >= 0 && data && data->GetAllocatedColumns() > kUpperNormal) {
            for (qint32 s = 0; s < std::min(resolution, available); ++s) {
                if (const auto* row = reinterpret_cast<const double*>(rows[s][group])) {
                    limits[(size_t(s) * size_t(m) + size_t(k)) * 2] = row[kLowerNormal];
                    limits[(size_t(s) * size_t(m) + size_t(k)) * 2 + 1] = row[kUpperNormal];
                }
            }
        }
        profile->UnlockDistributions();
    }

    // The active stages' spans, searched from the second stage on when there are several.
    std::vector<PassStage> spans;
    const qint32 stageCount = stages->GetChildCount();
    for (qint32 i = stageCount > 1 ? 1 : 0; i < stageCount; ++i) {
        const CZV_CellTypeZone* stage = stages->GetZoneAt(i);
        if (stage && stage->IsCachedActive())
            spans.push_back({stage->CachedStart(), stage->CachedEnd(), i});
    }
    const qint32 halvexStages = zones->GetChildCount();
    std::vector<std::uint8_t> stageActive(size_t(halvexStages), 0);
    for (qint32 i = 0; i < halvexStages; ++i) {
        if (const CZV_HalvexZone* zone = zones->GetZoneAt(i))
            stageActive[size_t(i)] = zone->active ? 1 : 0;
    }

    if (!packet->LockBlocks())
        return false;
    const CRowColumn::GroupSpan transformedSpan = packet->GetGroupSpan(packet->GetTransformedIndex());
    const CRowColumn::GroupSpan clusterSpan = packet->GetGroupSpan(packet->GetClusterIDsIndex());
    in.transformedRow0 = transformedSpan.row0;
    in.transformedStride = transformedSpan.stride;
    in.clusterRow0 = clusterSpan.row0;
    in.clusterStride = clusterSpan.stride;
    in.clusterColumn = clusterColumn;
    const auto column = [&](const char* name) {
        const qint32 c = CRCGroup::FindChildIndex(transformed, QString::fromLatin1(name));
        return c < width ? c : -1;
    };
    in.stateColumn = column("StateIndex");
    in.zoneColumn = column("Zone IDs");
    in.cellTypeColumn = column("CellType IDs");
    in.chiColumn = column("ChiSquare");
    const qint32 rowCount = std::min({packet->GetIntProperty(CRowColumn::kUsedNumberOfRowsKey), packet->GetAllocatedRows(),
                                      transformedSpan.rows, clusterSpan.rows});
    if (in.stateColumn < 0 || (in.thresholdOn && in.chiColumn < 0) || !in.transformedRow0 || !in.clusterRow0) {
        packet->UnlockData();
        return false;
    }
    in.cellTypeId = cellType->GetID();
    in.stateResolution = resolution;
    const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    in.stateToRow = range > 0.0 ? resolution / range : 1.0;
    in.measurements = measurements.data();
    in.measurementCount = m;
    std::vector<float> laneLimits(size_t(LaneLimitFloats(resolution, m)));
    BuildLaneLimits(limits.data(), resolution, m, laneLimits.data());
    in.laneLimits = laneLimits.data();
    in.stages = spans.data();
    in.stageCount = qint32(spans.size());
    std::vector<qint32> rowStages(size_t(resolution), 0);
    BuildRowStages(spans.data(), qint32(spans.size()), resolution, rowStages.data());
    in.rowStages = rowStages.data();
    in.halvexStageActive = stageActive.data();
    in.halvexStageCount = halvexStages;
    in.totalStage = total->GetIndexInParent();
    in.totalActive = total->active;
    in.codeCount = qint32(codes);

    // Integer counts per worker: a part of the rows counts into a set of counts no other part
    // uses meanwhile, taken from the free ones as the part starts and zeroed the first time.
    // Counts are added exactly, so the totals are the same whichever sets the parts went to, and
    // small parts keep every worker busy to the end.
    const size_t perSet = size_t(halvexStages) * size_t(codes);
    const qint32 workers = std::clamp(threads > 0 ? threads : zv::ApplicationThreadCount(), 1, kMaxCountSets);
    const qint32 parts = workers > 1 ? kEventParts : 1;
    const std::unique_ptr<std::uint32_t[]> setCounts(new std::uint32_t[perSet * size_t(workers)]);
    std::array<std::uint8_t, kMaxCountSets> used{};
    std::atomic<std::uint32_t> freeSets{std::uint32_t((std::uint64_t(1) << workers) - 1)};
    zv::RunBlocks(std::max(0, rowCount), parts, workers, [&](qint32, qint32 first, qint32 end) {
        std::uint32_t free = freeSets.load(std::memory_order_acquire);
        // No more parts run at once than there are workers: a set is always free.
        while (!freeSets.compare_exchange_weak(free, free & (free - 1), std::memory_order_acquire)) {
        }
        const qint32 set = std::countr_zero(free);
        std::uint32_t* own = setCounts.get() + size_t(set) * perSet;
        if (!used[size_t(set)]) {
            std::fill(own, own + perSet, 0u);
            used[size_t(set)] = 1;
        }
        CountHalvexEvents(in, first, end, own);
        freeSets.fetch_or(std::uint32_t(1) << set, std::memory_order_release);
    });
    packet->UnlockData();
    std::vector<std::uint64_t> counts(perSet);
    zv::RunBlocks(qint32(perSet), workers, workers, [&](qint32, qint32 first, qint32 end) {
        for (qint32 set = 0; set < workers; ++set) {
            if (!used[size_t(set)])
                continue;
            const std::uint32_t* from = setCounts.get() + size_t(set) * perSet;
            for (qint32 i = first; i < end; ++i)
                counts[size_t(i)] += from[i];
        }
    });

    // Into the statistics once per record: a code without a record counts nothing.  A degree
    // adds only to its own statistics, so the degrees are shared out among the workers; their
    // children are made here first, on this thread, where they are still to be made.
    struct DegreeCounts
    {
        CZV_HalvexDegree* degree;
        const CZV_HalvexCombinationMap* combinations;
        const std::uint64_t* counts;
    };
    const CZV_HalvexCombinationList& list = included->GetCombinations();
    std::vector<DegreeCounts> degreeCounts;
    for (qint32 s = 0; s < halvexStages; ++s) {
        CZV_HalvexZone* zone = zones->GetZoneAt(s);
        if (!zone)
            continue;
        const std::uint64_t* stageCounts = counts.data() + size_t(s) * size_t(codes);
        const qint32 degrees = std::min(zone->GetChildCount(), qint32(list.size()));
        for (qint32 d = 0; d < degrees; ++d) {
            if (CZV_HalvexDegree* degree = zone->GetDegreeAt(d); degree && degree->GetChildCount() > 0)
                degreeCounts.push_back({degree, &list[size_t(d)], stageCounts});
        }
    }
    const qint32 degreeTasks = qint32(degreeCounts.size());
    zv::RunBlocks(degreeTasks, degreeTasks, workers, [&](qint32, qint32 first, qint32 end) {
        for (qint32 i = first; i < end; ++i)
            degreeCounts[size_t(i)].degree->IncrementAllEvents(*degreeCounts[size_t(i)].combinations,
                                                                degreeCounts[size_t(i)].counts, quint64(codes));
    });
    return true;
}

qint32 FinishHalvexAnalysis(CZV_HalvexAllZones* zones, const CZV_HalvexAllIncludedParameters* included,
                            const CZV_HalvexOptions& options, CAllInformation* information, const QString& sectionName)
{
    if (!zones || !included || included->GetChildCount() == 0)
        return -1;
    zones->ComputeTotals();
    zones->ApplyNormalAdjustment(*included, options.pValue, options.normalAdjustment);
    const qint32 shown = zones->ComputePercents(options.sortPercents);
    zones->AddInformation(sectionName, sectionName + QLatin1Char('_'), information,
                          included->GetCombinationsEntered() < kAllStatisticsBelow);
    return shown;
}

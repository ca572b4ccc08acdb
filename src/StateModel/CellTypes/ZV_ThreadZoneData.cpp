#include "StateModel/CellTypes/ZV_ThreadZoneData.h"

#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

CZV_ThreadZoneData::CZV_ThreadZoneData(CZV_CellType* cellType, CZV_CellTypeZone* stage,
                                       const QList<CZV_CellTypeParameter*>& enabled)
    : m_stage(stage)
{
    if (!stage || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
        return;
    const qint32 mode = stage->GetIntProperty(CZV_CellTypeZone::kZoneParamIntensityStatsKey);
    if (mode == 0)
        return;
    const qint32 states = cellType ? cellType->GetIntProperty(CZV_CellType::kStateResolutionKey) : 0;
    entries.reserve(size_t(enabled.size()));
    for (CZV_CellTypeParameter* profile : enabled) {
        Entry entry;
        entry.median = std::make_unique<CRunningMedian>(200);
        entry.profile = profile;
        entry.stage = stage;
        // Profiles that do not classify count, on an "above normal" stage, only the events above
        // the normal range of the state's model distribution.
        if (profile && mode == 2 && !profile->GetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey)
            && profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) != 0 && states > 0) {
            const double range = profile->GetDoubleProperty(CZV_CellTypeParameter::kParameterNormalRangeKey);
            entry.thresholds.resize(size_t(states));
            for (qint32 s = 0; s < states; ++s)
                entry.thresholds[size_t(s)] = profile->GetStateModelMean(s) + range * profile->GetStateModelSD(s);
        }
        entries.push_back(std::move(entry));
    }
}

#include "StateModel/CellTypes/ZV_ThreadData.h"

#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"

#include <algorithm>

CZV_ThreadData::CZV_ThreadData(CZV_CellType* cellType) : CZV_ThreadData(cellType, false) {}

CZV_ThreadData::CZV_ThreadData(CZV_CellType* cellType, bool deferBinStates) : m_cellType(cellType)
{
    if (cellType)
        m_states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    Allocate();
    if (!cellType)
        return;
    const QList<CZV_CellTypeParameter*>& enabled = cellType->GetEnabledProfiles();
    profiles.reserve(size_t(enabled.size()));
    for (CZV_CellTypeParameter* profile : enabled)
        profiles.push_back(std::make_unique<CZV_ThreadParamData>(profile, deferBinStates));
    if (CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones()) {
        for (qint32 i = 0; CZV_CellTypeZone* stage = zones->GetZoneAt(i); ++i)
            stages.push_back(std::make_unique<CZV_ThreadZoneData>(cellType, stage, enabled));
    }
}

CZV_ThreadData::CZV_ThreadData(CZV_CellType* cellType, qint32 states) : m_cellType(cellType), m_states(states)
{
    Allocate();
}

CZV_ThreadData::~CZV_ThreadData() = default;

void CZV_ThreadData::Allocate()
{
    m_states = std::max(1, m_states);
    const size_t n = size_t(m_states);
    stateProbabilities.assign(n, 0.0);
    pickShareSums.assign(n, 0.0);
    posteriorSums.assign(n, 0.0);
    stateCounts.assign(n, 0);
}

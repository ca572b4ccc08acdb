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
    MakeStages();
}

void CZV_ThreadData::MakeStages()
{
    stages.clear();
    if (!m_cellType)
        return;
    if (CZV_AllCellTypeZones* zones = m_cellType->GetAllCellTypeZones()) {
        const QList<CZV_CellTypeParameter*>& enabled = m_cellType->GetEnabledProfiles();
        for (qint32 i = 0; CZV_CellTypeZone* stage = zones->GetZoneAt(i); ++i)
            stages.push_back(std::make_unique<CZV_ThreadZoneData>(m_cellType, stage, enabled));
    }
}

bool CZV_ThreadData::Fits(const CZV_CellType* cellType) const
{
    if (!cellType || cellType != m_cellType
        || std::max(1, cellType->GetIntProperty(CZV_CellType::kStateResolutionKey)) != m_states)
        return false;
    const QList<CZV_CellTypeParameter*>& enabled = cellType->GetEnabledProfiles();
    if (size_t(enabled.size()) != profiles.size())
        return false;
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (!profiles[i]->Fits(enabled[qsizetype(i)]))
            return false;
    }
    return true;
}

void CZV_ThreadData::Reset()
{
    std::fill(stateProbabilities.begin(), stateProbabilities.end(), 0.0);
    std::fill(pickShareSums.begin(), pickShareSums.end(), 0.0);
    std::fill(posteriorSums.begin(), posteriorSums.end(), 0.0);
    std::fill(stateCounts.begin(), stateCounts.end(), 0);
    pickedState = -1;
    pickedChiSquare = 0.0;
    pickedShare = 0.0;
    eventCount = 0;
    cellTypeShareTotal = 0.0;
    for (const auto& profile : profiles)
        profile->Reset();
    MakeStages();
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

#include "StateModel/CellTypes/ZV_ThreadParamData.h"

#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <algorithm>

CZV_ThreadParamData::CZV_ThreadParamData(CZV_CellTypeParameter* profile) : m_profile(profile)
{
    if (profile) {
        m_bins = profile->GetIntProperty(CZV_CellTypeParameter::kMaxParamResolutionKey);
        if (CZV_CellType* cellType = profile->GetCellType())
            m_states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    }
    Allocate();
}

CZV_ThreadParamData::CZV_ThreadParamData(CZV_CellTypeParameter* profile, qint32 bins, qint32 states)
    : m_profile(profile), m_bins(bins), m_states(states)
{
    Allocate();
}

void CZV_ThreadParamData::Allocate()
{
    m_bins = std::max(1, m_bins);
    m_states = std::max(1, m_states);
    binState.SetSize(m_bins, m_states, true, true);
    weightedSum.assign(size_t(m_states), 0.0);
    weightedSumSq.assign(size_t(m_states), 0.0);
    minimum.assign(size_t(m_states), 100.0);
    maximum.assign(size_t(m_states), -100.0);
    binHistogram.assign(size_t(m_bins), 0);
}

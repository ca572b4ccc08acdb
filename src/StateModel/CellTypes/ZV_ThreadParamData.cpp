#include "StateModel/CellTypes/ZV_ThreadParamData.h"

#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <algorithm>

CZV_ThreadParamData::CZV_ThreadParamData(CZV_CellTypeParameter* profile) : CZV_ThreadParamData(profile, false) {}

namespace {

// The bins and states of a new accumulator of the profile, before the floor of 1.
void ShapeOf(const CZV_CellTypeParameter* profile, qint32& bins, qint32& states)
{
    bins = profile->GetIntProperty(CZV_CellTypeParameter::kMaxParamResolutionKey);
    if (CZV_CellType* cellType = profile->GetCellType())
        states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
}

}  // namespace

CZV_ThreadParamData::CZV_ThreadParamData(CZV_CellTypeParameter* profile, bool deferBinState) : m_profile(profile)
{
    if (profile)
        ShapeOf(profile, m_bins, m_states);
    Allocate(!deferBinState);
}

bool CZV_ThreadParamData::Fits(const CZV_CellTypeParameter* profile) const
{
    if (!profile || profile != m_profile)
        return false;
    qint32 bins = 1;
    qint32 states = 1;
    ShapeOf(profile, bins, states);
    return std::max(1, bins) == m_bins && std::max(1, states) == m_states;
}

void CZV_ThreadParamData::Reset()
{
    std::fill(weightedSum.begin(), weightedSum.end(), 0.0);
    std::fill(weightedSumSq.begin(), weightedSumSq.end(), 0.0);
    std::fill(minimum.begin(), minimum.end(), 100.0);
    std::fill(maximum.begin(), maximum.end(), -100.0);
    std::fill(binHistogram.begin(), binHistogram.end(), 0);
    if (binState.GetRows() == m_bins && binState.GetCols() == m_states && binState.GetElements()) {
        m_rowsUncleared = true;
        m_histogramMarksRows = true;
    } else {
        MakeBinState();
    }
}

CZV_ThreadParamData::CZV_ThreadParamData(CZV_CellTypeParameter* profile, qint32 bins, qint32 states)
    : m_profile(profile), m_bins(bins), m_states(states)
{
    Allocate();
}

void CZV_ThreadParamData::Allocate(bool withBinState)
{
    m_bins = std::max(1, m_bins);
    m_states = std::max(1, m_states);
    if (withBinState)
        binState.SetSize(m_bins, m_states, true, true);
    weightedSum.assign(size_t(m_states), 0.0);
    weightedSumSq.assign(size_t(m_states), 0.0);
    minimum.assign(size_t(m_states), 100.0);
    maximum.assign(size_t(m_states), -100.0);
    binHistogram.assign(size_t(m_bins), 0);
}

bool CZV_ThreadParamData::AdoptBinState(CMatrix<double>& spare)
{
    if (spare.GetRows() != m_bins || spare.GetCols() != m_states || !spare.GetElements())
        return false;
    binState.Swap(spare);
    m_rowsUncleared = true;
    m_histogramMarksRows = true;
    return true;
}

void CZV_ThreadParamData::MakeBinState()
{
    binState.SetSizeUnwritten(m_bins, m_states);
    m_rowsUncleared = true;
    m_histogramMarksRows = true;
}

#include "mathematics/CSplinePeak.h"

#include <algorithm>

CSplinePeak::CSplinePeak(const CSplinePeak& other)
    : m_bFiltered(other.m_bFiltered),
      m_nIndex(other.m_nIndex),
      m_nFirst(other.m_nFirst),
      m_nLast(other.m_nLast),
      m_dLocation(other.m_dLocation),
      m_dSD(other.m_dSD),
      m_dHeight(other.m_dHeight),
      m_dLogHeight(other.m_dLogHeight),
      m_dArea(other.m_dArea),
      m_dPercent(other.m_dPercent),
      m_dChiSquare(other.m_dChiSquare),
      m_dOwnerValue1(other.m_dOwnerValue1),
      m_dOwnerValue2(other.m_dOwnerValue2),
      m_dDeflection(other.m_dDeflection),
      m_nMinLocation(other.m_nMinLocation),
      m_nMaxLocation(other.m_nMaxLocation),
      m_dOwnerSignedValue(other.m_dOwnerSignedValue),
      m_strFilterInfo(other.m_strFilterInfo)
{
}

void CSplinePeak::Merge(const CSplinePeak* other, bool weighted)
{
    if (other == nullptr || !(other->m_dArea > 0))
        return;
    const double total = m_dArea + other->m_dArea;
    const double location = (other->m_dArea * other->m_dLocation + m_dArea * m_dLocation) / total;
    if (weighted)
        m_dSD = (other->m_dArea * other->m_dSD + m_dArea * m_dSD) / total;
    else
        m_dSD = std::min(m_dSD, other->m_dSD);
    m_dLocation = location;
    m_dHeight += other->m_dHeight;
    m_dArea += other->m_dArea;
    m_dPercent += other->m_dPercent;
    m_strFilterInfo += QStringLiteral(" Merged");
    m_nMinLocation = std::min(m_nMinLocation, other->m_nMinLocation);
    m_nMaxLocation = std::max(m_nMaxLocation, other->m_nMaxLocation);
}

bool CSplinePeak::Contains(const CSplinePeak& other) const
{
    return other.m_dLocation + other.m_dSD <= m_dLocation + m_dSD
        && m_dLocation - m_dSD <= other.m_dLocation - other.m_dSD;
}

void CSplinePeak::SetPercent(double total)
{
    if (total > 0)
        m_dPercent = m_dArea * 100.0 / total;
}

#include "Analysis/CAnalysisRegion.h"

#include "Analysis/CRegionDefinition.h"

#include <algorithm>

ZV_REGISTER_CLASS(CAnalysisRegion, CDumbObject);

CAnalysisRegion::CAnalysisRegion() = default;

void CAnalysisRegion::SetFromDefinition(const CRegionDefinition& definition)
{
    m_dynamicRange = definition.GetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey);
    m_parameters = definition.GetParameters();
    m_x.clear();
    m_y.clear();
    const qsizetype n = m_parameters.size();
    m_valid = n >= 1 && n <= 3 && std::none_of(m_parameters.begin(), m_parameters.end(), [](int p) { return p < 0; });
    if (!m_valid)
        return;
    const CMatrix<double>& points = definition.GetVertices();
    if (n == 1) {
        const double a = points.GetRows() > 0 && points.GetCols() > 0 ? points[0][0] : 0.0;
        const double b = points.GetRows() > 1 && points.GetCols() > 0 ? points[1][0] : a;
        m_low = std::min(a, b);
        m_high = std::max(a, b);
        m_bottom = 0;
        m_top = 1;
    } else if (n == 2) {
        m_low = m_bottom = m_dynamicRange;
        m_high = m_top = -m_dynamicRange;
        const bool twoColumns = points.GetCols() >= 2;
        for (int i = 0; twoColumns && i < points.GetRows(); ++i) {
            const double x = points[i][0];
            const double y = points[i][1];
            m_x.push_back(x);
            m_y.push_back(y);
            m_low = std::min(m_low, x);
            m_high = std::max(m_high, x);
            m_bottom = std::min(m_bottom, y);
            m_top = std::max(m_top, y);
        }
    }
}

bool CAnalysisRegion::Contains(const float* values, int count) const
{
    if (!m_valid || !values)
        return false;
    for (const int p : m_parameters) {
        if (p >= count)
            return false;
    }
    switch (m_parameters.size()) {
    case 1: {
        const double v = values[m_parameters[0]];
        return m_low <= v && v < m_high;
    }
    case 2:
        return PolygonContains(values[m_parameters[0]], values[m_parameters[1]]);
    default:
        return false;
    }
}

bool CAnalysisRegion::PolygonContains(double x, double y) const
{
    if (!m_valid || !(x >= m_low) || x > m_high || !(y >= m_bottom) || y > m_top)
        return false;
    const size_t n = m_x.size();
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = m_x[i], yi = m_y[i], xj = m_x[j], yj = m_y[j];
        if ((yi > y) != (yj > y) && x < (y - yi) * (xj - xi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

QString CAnalysisRegion::GetSourceFileName()
{
    return QStringLiteral("AnalysisRegion");
}

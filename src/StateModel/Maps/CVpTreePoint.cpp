#include "StateModel/Maps/CVpTreePoint.h"

#include <algorithm>
#include <cmath>
#include <utility>

float VpDistance(const float* a, const float* b, qint32 count)
{
    // One running sum in coordinate order; unrolling by four keeps that order.
    float sum = 0.0f;
    qint32 k = 0;
    for (; k + 4 <= count; k += 4) {
        const float d0 = a[k] - b[k];
        const float d1 = a[k + 1] - b[k + 1];
        const float d2 = a[k + 2] - b[k + 2];
        const float d3 = a[k + 3] - b[k + 3];
        sum += d0 * d0;
        sum += d1 * d1;
        sum += d2 * d2;
        sum += d3 * d3;
    }
    for (; k < count; ++k) {
        const float d = a[k] - b[k];
        sum += d * d;
    }
    return sum > 0.0f ? std::sqrt(sum) : 0.0f;
}

CVpTreePoint::CVpTreePoint(qint32 dimensions, qint32 index, const float* values) : m_index(index)
{
    if (values && dimensions > 0) {
        m_dimensions = dimensions;
        m_values = new float[static_cast<std::size_t>(dimensions)];
        std::copy(values, values + dimensions, m_values);
    }
}

CVpTreePoint::CVpTreePoint(const CVpTreePoint& other) : CVpTreePoint(other.m_dimensions, other.m_index, other.m_values)
{
}

CVpTreePoint::CVpTreePoint(CVpTreePoint&& other) noexcept
{
    swap(other);
}

CVpTreePoint& CVpTreePoint::operator=(const CVpTreePoint& other)
{
    if (this != &other) {
        CVpTreePoint copy(other);
        swap(copy);
    }
    return *this;
}

CVpTreePoint& CVpTreePoint::operator=(CVpTreePoint&& other) noexcept
{
    if (this != &other) {
        CVpTreePoint gone(std::move(*this));
        swap(other);
    }
    return *this;
}

CVpTreePoint::~CVpTreePoint()
{
    delete[] m_values;
}

void CVpTreePoint::swap(CVpTreePoint& other) noexcept
{
    std::swap(m_dimensions, other.m_dimensions);
    std::swap(m_index, other.m_index);
    std::swap(m_values, other.m_values);
}

float CVpTreePoint::Distance(const CVpTreePoint& other) const
{
    return VpDistance(m_values, other.m_values, m_dimensions);
}

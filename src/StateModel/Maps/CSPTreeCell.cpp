#include "StateModel/Maps/CSPTreeCell.h"

#include <algorithm>
#include <cmath>

void CSPTreeCell::Destroy()
{
    m_centre.clear();
    m_halfWidth.clear();
    m_mass.clear();
    m_maxWidth.clear();
    m_size.clear();
    m_point.clear();
    m_firstChild.clear();
}

void CSPTreeCell::Build(const float* data, qint32 n, qint32 dims, float gamma, bool multivariate)
{
    Destroy();
    m_data = data;
    m_count = n;
    m_dims = std::max(1, dims);
    m_children = 1 << m_dims;
    m_gamma = gamma;
    m_gamma2 = gamma * gamma;
    m_multivariate = multivariate;
    if (n <= 0)
        return;
    m_scratch.assign(std::size_t(m_dims) * 2, 0.0f);
    float* centre = m_scratch.data();
    float* halfWidth = centre + m_dims;
    for (qint32 k = 0; k < m_dims; ++k) {
        double sum = 0.0;
        float low = data[k];
        float high = data[k];
        for (qint32 i = 0; i < n; ++i) {
            const float v = data[std::size_t(i) * m_dims + k];
            sum += v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        const float mean = float(sum / n);
        centre[k] = mean;
        halfWidth[k] = std::max(mean - low, high - mean) + 1e-5f;
    }
    Init(-1, centre, halfWidth);
    InsertAll();
}

qint32 CSPTreeCell::Init(qint32 /*parent*/, const float* centre, const float* halfWidth)
{
    // The settings every cell shares are the tree's own; a cell starts as an empty leaf.
    const qint32 cell = qint32(m_size.size());
    m_centre.insert(m_centre.end(), centre, centre + m_dims);
    m_halfWidth.insert(m_halfWidth.end(), halfWidth, halfWidth + m_dims);
    m_mass.insert(m_mass.end(), std::size_t(m_dims), 0.0f);
    m_maxWidth.push_back(*std::max_element(halfWidth, halfWidth + m_dims));
    m_size.push_back(0);
    m_point.push_back(-1);
    m_firstChild.push_back(-1);
    return cell;
}

void CSPTreeCell::InsertAll()
{
    for (qint32 i = 0; i < m_count; ++i)
        Insert(0, i);
}

bool CSPTreeCell::Insert(qint32 cell, qint32 p)
{
    const float* y = m_data + std::size_t(p) * m_dims;
    const std::size_t base = std::size_t(cell) * m_dims;
    for (qint32 k = 0; k < m_dims; ++k) {
        const float c = m_centre[base + k];
        const float h = m_halfWidth[base + k];
        if (y[k] < c - h || y[k] > c + h)
            return false;
    }
    const qint32 n = ++m_size[std::size_t(cell)];
    const float keep = float(n - 1) / float(n);
    const float add = 1.0f / float(n);
    for (qint32 k = 0; k < m_dims; ++k)
        m_mass[base + k] = m_mass[base + k] * keep + y[k] * add;

    const bool leaf = m_firstChild[std::size_t(cell)] < 0;
    const qint32 held = m_point[std::size_t(cell)];
    if (leaf && held < 0) {
        m_point[std::size_t(cell)] = p;
        return true;
    }
    if (held >= 0) {
        const float* h = m_data + std::size_t(held) * m_dims;
        bool same = true;
        for (qint32 k = 0; k < m_dims && same; ++k)
            same = h[k] == y[k];
        if (same)
            return true;
    }
    if (leaf)
        Subdivide(cell);
    const qint32 first = m_firstChild[std::size_t(cell)];
    for (qint32 c = 0; c < m_children; ++c) {
        if (Insert(first + c, p))
            return true;
    }
    return false;
}

void CSPTreeCell::Subdivide(qint32 cell)
{
    m_scratch.resize(std::size_t(m_dims) * 2);
    const std::size_t base = std::size_t(cell) * m_dims;
    qint32 first = -1;
    for (qint32 c = 0; c < m_children; ++c) {
        float* centre = m_scratch.data();
        float* halfWidth = centre + m_dims;
        qint32 div = 1;
        for (qint32 k = 0; k < m_dims; ++k) {
            // Read through the index each time: Init may move the arrays.
            const float h = m_halfWidth[base + k];
            const float ctr = m_centre[base + k];
            halfWidth[k] = h / 2.0f;
            centre[k] = ((c / div) % 2 == 1) ? ctr - h / 2.0f : ctr + h / 2.0f;
            div *= 2;
        }
        const qint32 child = Init(cell, centre, halfWidth);
        if (c == 0)
            first = child;
    }
    m_firstChild[std::size_t(cell)] = first;
    const qint32 held = m_point[std::size_t(cell)];
    m_point[std::size_t(cell)] = -1;
    if (held >= 0) {
        for (qint32 c = 0; c < m_children; ++c) {
            if (Insert(first + c, held))
                break;
        }
    }
}

qint32 CSPTreeCell::StoredPointCount() const
{
    return qint32(std::count_if(m_point.begin(), m_point.end(), [](qint32 p) { return p >= 0; }));
}

void CSPTreeCell::ComputeNonEdgeForces(qint32 p, float theta, double* rep, double& zPart) const
{
    if (m_size.empty())
        return;
    ForcesFrom(0, p, m_data + std::size_t(p) * m_dims, theta, rep, zPart);
}

void CSPTreeCell::ForcesFrom(qint32 cell, qint32 p, const float* y, float theta, double* rep, double& zPart) const
{
    const std::size_t c = std::size_t(cell);
    const qint32 n = m_size[c];
    const bool leaf = m_firstChild[c] < 0;
    if (n == 0 || (leaf && m_point[c] == p))
        return;
    const float* mass = m_mass.data() + c * std::size_t(m_dims);
    float d2 = 0.0f;
    for (qint32 k = 0; k < m_dims; ++k) {
        const float d = y[k] - mass[k];
        d2 += d * d;
    }
    if (!leaf && !(m_maxWidth[c] / std::sqrt(d2) < theta)) {
        const qint32 first = m_firstChild[c];
        for (qint32 child = 0; child < m_children; ++child)
            ForcesFrom(first + child, p, y, theta, rep, zPart);
        return;
    }
    const float count = float(n);
    const float q = m_multivariate ? std::exp(std::log(1.0f + d2) * (-float(m_dims + 1) * 0.5f))
                                   : m_gamma / (d2 + m_gamma2);
    zPart += double(count * q);
    const float m = (m_multivariate ? 1.0f / (1.0f + d2) : q) * count * q;
    for (qint32 k = 0; k < m_dims; ++k)
        rep[k] += double((y[k] - mass[k]) * m);
}

#include "StateModel/Maps/CSPTreeCell.h"

#include <algorithm>
#include <cmath>

void CSPTreeCell::Destroy()
{
    m_cells.clear();
    m_centre.clear();
    m_halfWidth.clear();
}

void CSPTreeCell::Build(const float* data, qint32 n, qint32 dims, float gamma, bool multivariate)
{
    Destroy();
    m_data = data;
    m_count = n;
    m_dims = std::clamp(dims, 1, kMaxDims);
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
    const qint32 cell = qint32(m_cells.size());
    for (qint32 k = 0; k < m_dims; ++k) {
        m_centre.push_back(centre[k]);
        m_halfWidth.push_back(halfWidth[k]);
    }
    const float widest = *std::max_element(halfWidth, halfWidth + m_dims);
    m_cells.push_back(Cell{0, -1, -1, widest * widest, {0.0f, 0.0f, 0.0f, 0.0f}});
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
    Cell& c = m_cells[std::size_t(cell)];
    const qint32 n = ++c.size;
    const float keep = float(n - 1) / float(n);
    const float add = 1.0f / float(n);
    for (qint32 k = 0; k < m_dims; ++k)
        c.mass[k] = c.mass[k] * keep + y[k] * add;

    const bool leaf = c.firstChild < 0;
    const qint32 held = c.point;
    if (leaf && held < 0) {
        c.point = p;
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
        Subdivide(cell);  // moves the cells: c is not used after this
    const qint32 first = m_cells[std::size_t(cell)].firstChild;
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
    m_cells[std::size_t(cell)].firstChild = first;
    const qint32 held = m_cells[std::size_t(cell)].point;
    m_cells[std::size_t(cell)].point = -1;
    if (held >= 0) {
        for (qint32 c = 0; c < m_children; ++c) {
            if (Insert(first + c, held))
                break;
        }
    }
}

qint32 CSPTreeCell::StoredPointCount() const
{
    return qint32(std::count_if(m_cells.begin(), m_cells.end(), [](const Cell& c) { return c.point >= 0; }));
}

void CSPTreeCell::ComputeNonEdgeForces(qint32 p, float theta, double* rep, double& zPart) const
{
    if (m_cells.empty())
        return;
    const float* y = m_data + std::size_t(p) * m_dims;
    const float theta2 = theta * theta;
    // The depth-first walk with its own stack (children pushed last first, so they are met in
    // order): the same cells in the same order as the recursive walk, so the same sums.  The stack
    // of a thread is kept from walk to walk.
    thread_local std::vector<qint32> stack;
    stack.clear();
    stack.push_back(0);
    while (!stack.empty()) {
        const Cell& c = m_cells[std::size_t(stack.back())];
        stack.pop_back();
        const qint32 n = c.size;
        const bool leaf = c.firstChild < 0;
        if (n == 0 || (leaf && c.point == p))
            continue;
        float d2 = 0.0f;
        for (qint32 k = 0; k < m_dims; ++k) {
            const float d = y[k] - c.mass[k];
            d2 += d * d;
        }
        // Opened unless maxW / sqrt(d2) < theta, tested as maxW^2 < theta^2 d2 (a cell at the point
        // is always opened).
        if (!leaf && !(c.maxWidth2 < theta2 * d2)) {
            for (qint32 child = c.firstChild + m_children - 1; child >= c.firstChild; --child)
                if (m_cells[std::size_t(child)].size > 0)
                    stack.push_back(child);
            continue;
        }
        const float count = float(n);
        const float q = m_multivariate ? std::exp(std::log(1.0f + d2) * (-float(m_dims + 1) * 0.5f))
                                       : m_gamma / (d2 + m_gamma2);
        zPart += double(count * q);
        const float m = (m_multivariate ? 1.0f / (1.0f + d2) : q) * count * q;
        for (qint32 k = 0; k < m_dims; ++k)
            rep[k] += double((y[k] - c.mass[k]) * m);
    }
}

void CSPTreeCell::PointsInTreeOrder(std::vector<qint32>& order) const
{
    order.clear();
    order.reserve(std::size_t(m_count));
    std::vector<char> listed(std::size_t(m_count), 0);
    if (!m_cells.empty()) {
        std::vector<qint32> stack{0};
        while (!stack.empty()) {
            const Cell& c = m_cells[std::size_t(stack.back())];
            stack.pop_back();
            if (c.firstChild < 0) {
                if (c.point >= 0) {
                    order.push_back(c.point);
                    listed[std::size_t(c.point)] = 1;
                }
                continue;
            }
            for (qint32 child = c.firstChild + m_children - 1; child >= c.firstChild; --child)
                if (m_cells[std::size_t(child)].size > 0)
                    stack.push_back(child);
        }
    }
    // Duplicates and points the tree did not take, in row order.
    for (qint32 i = 0; i < m_count; ++i)
        if (!listed[std::size_t(i)])
            order.push_back(i);
}

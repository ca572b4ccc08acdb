#include "StateModel/Maps/CSPTreeCell.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

namespace {

bool Same(const float* a, const float* b, qint32 dims)
{
    for (qint32 k = 0; k < dims; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

// The box test of insertion: the point lies within centre +- half in every dimension (the bounds
// formed in single precision, as the cell forms them).
bool Contains(const float* centre, const float* half, const float* y, qint32 dims)
{
    for (qint32 k = 0; k < dims; ++k)
        if (y[k] < centre[k] - half[k] || y[k] > centre[k] + half[k])
            return false;
    return true;
}

void MergeInto(std::vector<qint32>& into, const std::vector<qint32>& more)
{
    std::vector<qint32> merged;
    merged.reserve(into.size() + more.size());
    std::merge(into.begin(), into.end(), more.begin(), more.end(), std::back_inserter(merged));
    into.swap(merged);
}

}  // namespace

// Grows the subtree of one cell from its arrivals.  A cell's arrivals come in row order (the root
// takes the points in row order and every cell hands its own on in the order it got them), so
// counting and averaging them here gives what inserting them one by one would give.
class CSPTreeCell::Grower
{
public:
    Grower(const CSPTreeCell& tree, std::vector<Record>& records, std::vector<float>& mass,
           std::vector<qint32>& leaves)
        : m_tree(tree), m_records(records), m_mass(mass), m_leaves(leaves)
    {
    }

    // Cells of at most limit arrivals whose arrivals lie in [begin, end) are left as tasks.
    void LeaveTasks(std::vector<Task>* tasks, qint32 limit, const qint32* begin, const qint32* end)
    {
        m_tasks = tasks;
        m_taskLimit = limit;
        m_mainBegin = begin;
        m_mainEnd = end;
    }

    // a: the m > 0 arrivals (ascending rows), tmp and which: scratch of m entries.  The arrivals the
    // cell's children all refused (the first one excepted, which the cell held) go to refused in
    // ascending order.
    void Grow(qint32* a, qint32* tmp, quint8* which, qint32 m, const Box& box, qint32 depth,
              std::vector<qint32>& refused);

private:
    const CSPTreeCell& m_tree;
    std::vector<Record>& m_records;
    std::vector<float>& m_mass;
    std::vector<qint32>& m_leaves;
    std::vector<Task>* m_tasks = nullptr;
    qint32 m_taskLimit = 0;
    const qint32* m_mainBegin = nullptr;
    const qint32* m_mainEnd = nullptr;
};

void CSPTreeCell::Grower::Grow(qint32* a, qint32* tmp, quint8* which, qint32 m, const Box& box, qint32 depth,
                               std::vector<qint32>& refused)
{
    if (m <= 0)
        return;
    const qint32 dims = m_tree.m_dims;
    const float* data = m_tree.m_data;
    const qint32 index = qint32(m_records.size());
    if (m_tasks && depth > 0 && m <= m_taskLimit && a >= m_mainBegin && a < m_mainEnd) {
        // A task's cell stands in one record until the task has grown it.
        m_records.push_back(Record{0.0f, float(m), index + 1, -2 - qint32(m_tasks->size())});
        m_mass.resize(m_mass.size() + std::size_t(dims), 0.0f);
        m_tasks->push_back(Task{qint32(a - m_mainBegin), m, depth, box});
        return;
    }
    const float widest = *std::max_element(box.half, box.half + dims);
    m_records.push_back(Record{widest * widest, float(m), index + 1, -1});
    // The running centre of mass, updated as each arrival was counted.
    // (keep[e] = e / (e + 1) and add[e] = 1 / (e + 1), the weights of the e-th arrival.)
    float mass[kMaxDims] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float* keep = m_tree.m_keep.data();
    const float* add = m_tree.m_add.data();
    for (qint32 e = 0; e < m; ++e) {
        const float* y = data + std::size_t(a[e]) * dims;
        for (qint32 k = 0; k < dims; ++k)
            mass[k] = mass[k] * keep[e] + y[k] * add[e];
    }
    m_mass.insert(m_mass.end(), mass, mass + dims);

    // The first arrival is held; arrivals equal to it are counted but not stored while the cell is
    // a leaf.  The first different one splits the cell: the held point goes down, then it and
    // everything after it.
    const float* held = data + std::size_t(a[0]) * dims;
    qint32 j = 1;
    while (j < m && Same(held, data + std::size_t(a[j]) * dims, dims))
        ++j;
    // Finite points part long before kMaxDepth (the half-widths reach zero); points without a
    // value (NaN) never do and stay in one leaf there.
    if (j == m || depth >= kMaxDepth) {
        m_records[std::size_t(index)].point = a[0];
        m_leaves.push_back(a[0]);
        return;
    }
    if (j > 1) {
        for (qint32 e = j; e < m; ++e)
            a[e - j + 1] = a[e];
        m -= j - 1;
    }
    const qint32 first = a[0];

    const qint32 children = m_tree.m_children;
    Box child[1 << kMaxDims];
    m_tree.Subdivide(box, child);
    // Each arrival to the first child whose box holds it (children: held by none), the arrivals
    // of a child kept in order.  In every dimension the children lie on one of two sides, child c
    // on side bit k of c; the children on the sides that hold a coordinate form a mask, and the
    // lowest child in the masks of all dimensions is the first that holds the point.  The bounds
    // are the ones the box test forms.
    float lowerBound[kMaxDims][2];
    float upperBound[kMaxDims][2];
    quint32 sideChildren[kMaxDims][2];
    for (qint32 k = 0; k < dims; ++k) {
        const qint32 other = 1 << k;  // the first child on side 1 in dimension k
        lowerBound[k][0] = child[0].centre[k] - child[0].half[k];
        upperBound[k][0] = child[0].centre[k] + child[0].half[k];
        lowerBound[k][1] = child[other].centre[k] - child[other].half[k];
        upperBound[k][1] = child[other].centre[k] + child[other].half[k];
        sideChildren[k][0] = sideChildren[k][1] = 0;
        for (qint32 c = 0; c < children; ++c)
            sideChildren[k][(c >> k) & 1] |= 1u << c;
    }
    qint32 counts[(1 << kMaxDims) + 1] = {};
    for (qint32 e = 0; e < m; ++e) {
        const float* y = data + std::size_t(a[e]) * dims;
        quint32 mask = ~0u;
        for (qint32 k = 0; k < dims; ++k) {
            const float v = y[k];
            const bool side0 = !(v < lowerBound[k][0] || v > upperBound[k][0]);
            const bool side1 = !(v < lowerBound[k][1] || v > upperBound[k][1]);
            mask &= (side0 ? sideChildren[k][0] : 0u) | (side1 ? sideChildren[k][1] : 0u);
        }
        const qint32 w = mask ? qint32(std::countr_zero(mask)) : children;
        which[e] = quint8(w);
        ++counts[w];
    }
    qint32 start[(1 << kMaxDims) + 2];
    qint32 fill[(1 << kMaxDims) + 1];
    start[0] = 0;
    for (qint32 c = 0; c <= children; ++c) {
        fill[c] = start[c];
        start[c + 1] = start[c] + counts[c];
    }
    for (qint32 e = 0; e < m; ++e)
        tmp[fill[which[e]]++] = a[e];
    for (qint32 e = 0; e < m; ++e)
        a[e] = tmp[e];

    // A point a child's own children all refuse is offered to the children after it.
    std::vector<qint32> carry;
    for (qint32 c = 0; c < children; ++c) {
        qint32* segment = a + start[c];
        const qint32 count = counts[c];
        std::vector<qint32> childRefused;
        if (!carry.empty()) {
            std::vector<qint32> retried;
            std::vector<qint32> kept;
            for (const qint32 r : carry)
                (Contains(child[c].centre, child[c].half, data + std::size_t(r) * dims, dims) ? retried : kept)
                    .push_back(r);
            if (!retried.empty()) {
                carry.swap(kept);
                std::vector<qint32> merged;
                merged.reserve(std::size_t(count) + retried.size());
                std::merge(segment, segment + count, retried.begin(), retried.end(), std::back_inserter(merged));
                std::vector<qint32> scratch(merged.size());
                std::vector<quint8> scratchWhich(merged.size());
                Grow(merged.data(), scratch.data(), scratchWhich.data(), qint32(merged.size()), child[c], depth + 1,
                     childRefused);
                if (!childRefused.empty())
                    MergeInto(carry, childRefused);
                continue;
            }
        }
        if (count == 0)
            continue;
        Grow(segment, tmp + start[c], which + start[c], count, child[c], depth + 1, childRefused);
        if (!childRefused.empty())
            MergeInto(carry, childRefused);
    }
    m_records[std::size_t(index)].next = qint32(m_records.size());

    const qint32 none = start[children + 1] - start[children];
    if (carry.empty() && (none == 0 || (none == 1 && a[start[children]] == first)))
        return;
    std::vector<qint32> nowhere(a + start[children], a + start[children + 1]);
    MergeInto(carry, nowhere);
    for (const qint32 r : carry)
        if (r != first)
            refused.push_back(r);
}

// --- Building --------------------------------------------------------------------------------------

void CSPTreeCell::Subdivide(const Box& box, Box* child) const
{
    for (qint32 c = 0; c < m_children; ++c) {
        qint32 div = 1;
        for (qint32 k = 0; k < m_dims; ++k) {
            const float h = box.half[k];
            const float ctr = box.centre[k];
            child[c].half[k] = h / 2.0f;
            child[c].centre[k] = ((c / div) % 2 == 1) ? ctr - h / 2.0f : ctr + h / 2.0f;
            div *= 2;
        }
    }
}

void CSPTreeCell::Destroy()
{
    m_records.clear();
    m_mass.clear();
    m_order.clear();
    m_tasks.clear();
    m_topRecords.clear();
}

void CSPTreeCell::Start(const float* data, qint32 n, qint32 dims, float gamma, bool multivariate)
{
    Destroy();
    m_data = data;
    m_count = std::max(0, n);
    m_dims = std::clamp(dims, 1, kMaxDims);
    m_children = 1 << m_dims;
    m_gamma = gamma;
    m_gamma2 = gamma * gamma;
    m_multivariate = multivariate;
    m_rootCount = 0;
    if (n <= 0)
        return;
    for (qint32 e = qint32(m_keep.size()); e < n; ++e) {
        m_keep.push_back(float(e) / float(e + 1));
        m_add.push_back(1.0f / float(e + 1));
    }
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
        m_root.centre[k] = mean;
        m_root.half[k] = std::max(mean - low, high - mean) + 1e-5f;
    }
}

void CSPTreeCell::CollectArrivals()
{
    // The points the root's box takes, in row order.
    m_arrivals.clear();
    for (qint32 i = 0; i < m_count; ++i)
        if (Contains(m_root.centre, m_root.half, m_data + std::size_t(i) * m_dims, m_dims))
            m_arrivals.push_back(i);
    m_scratch.resize(m_arrivals.size());
    m_childOf.resize(m_arrivals.size());
    m_rootCount = qint32(m_arrivals.size());
}

void CSPTreeCell::InsertAll()
{
    m_records.clear();
    m_mass.clear();
    m_order.clear();
    m_topRecords.clear();
    m_tasks.clear();
    CollectArrivals();
    if (m_rootCount > 0) {
        std::vector<qint32> refused;
        Grower grower(*this, m_records, m_mass, m_order);
        grower.Grow(m_arrivals.data(), m_scratch.data(), m_childOf.data(), m_rootCount, m_root, 0, refused);
    }
    ListOthers();
}

void CSPTreeCell::ListOthers()
{
    m_listed.assign(std::size_t(m_count), 0);
    for (const qint32 p : m_order)
        m_listed[std::size_t(p)] = 1;
    // Duplicates and points the tree did not take, in row order.
    for (qint32 i = 0; i < m_count; ++i)
        if (!m_listed[std::size_t(i)])
            m_order.push_back(i);
}

void CSPTreeCell::Build(const float* data, qint32 n, qint32 dims, float gamma, bool multivariate)
{
    BeginBuild(data, n, dims, gamma, multivariate, 1);
    FinishBuild();
}

qint32 CSPTreeCell::BeginBuild(const float* data, qint32 n, qint32 dims, float gamma, bool multivariate,
                               qint32 tasksWanted)
{
    Start(data, n, dims, gamma, multivariate);
    if (m_count == 0)
        return 0;
    // Small trees are not worth sharing out.
    if (tasksWanted <= 1 || m_count < 4096) {
        InsertAll();
        return 0;
    }
    CollectArrivals();
    if (m_rootCount == 0) {
        ListOthers();
        return 0;
    }
    std::vector<qint32> refused;
    m_topMass.clear();
    m_topLeaves.clear();
    Grower grower(*this, m_topRecords, m_topMass, m_topLeaves);
    grower.LeaveTasks(&m_tasks, std::max(256, m_rootCount / tasksWanted), m_arrivals.data(),
                      m_arrivals.data() + m_arrivals.size());
    grower.Grow(m_arrivals.data(), m_scratch.data(), m_childOf.data(), m_rootCount, m_root, 0, refused);
    if (m_subtrees.size() < m_tasks.size())
        m_subtrees.resize(m_tasks.size());
    return qint32(m_tasks.size());
}

void CSPTreeCell::BuildTask(qint32 task)
{
    const Task& t = m_tasks[std::size_t(task)];
    Subtree& s = m_subtrees[std::size_t(task)];
    s.records.clear();
    s.mass.clear();
    s.leaves.clear();
    s.refused.clear();
    Grower grower(*this, s.records, s.mass, s.leaves);
    grower.Grow(m_arrivals.data() + t.offset, m_scratch.data() + t.offset, m_childOf.data() + t.offset, t.count, t.box,
                t.depth, s.refused);
}

void CSPTreeCell::FinishBuild()
{
    if (m_topRecords.empty())
        return;  // grown whole, or nothing to grow
    const std::size_t tasks = m_tasks.size();
    bool refusals = false;
    for (std::size_t t = 0; t < tasks; ++t)
        refusals = refusals || !m_subtrees[t].refused.empty();
    if (refusals) {
        // A task's subtree refused a point that a cell after it might take: the tasks' arrivals
        // were not all their own.  (Only points on the rounding edge of a box do this.)  Grow the
        // whole tree in one piece instead.
        InsertAll();
        return;
    }
    // Each task's cells in place of the record that stood in for them.
    const std::size_t top = m_topRecords.size();
    const std::size_t dims = std::size_t(m_dims);
    m_finalIndex.resize(top + 1);
    qint32 position = 0;
    for (std::size_t i = 0; i < top; ++i) {
        m_finalIndex[i] = position;
        const qint32 point = m_topRecords[i].point;
        position += point <= -2 ? qint32(m_subtrees[std::size_t(-2 - point)].records.size()) : 1;
    }
    m_finalIndex[top] = position;
    m_records.resize(std::size_t(position));
    m_mass.resize(std::size_t(position) * dims);
    m_order.clear();
    for (std::size_t i = 0; i < top; ++i) {
        const Record& r = m_topRecords[i];
        const qint32 at = m_finalIndex[i];
        if (r.point <= -2) {
            const Subtree& s = m_subtrees[std::size_t(-2 - r.point)];
            for (std::size_t c = 0; c < s.records.size(); ++c) {
                Record moved = s.records[c];
                moved.next += at;
                m_records[std::size_t(at) + c] = moved;
            }
            std::copy(s.mass.begin(), s.mass.end(), m_mass.begin() + std::ptrdiff_t(std::size_t(at) * dims));
            m_order.insert(m_order.end(), s.leaves.begin(), s.leaves.end());
        } else {
            Record moved = r;
            moved.next = m_finalIndex[std::size_t(r.next)];
            m_records[std::size_t(at)] = moved;
            std::copy(m_topMass.begin() + std::ptrdiff_t(i * dims), m_topMass.begin() + std::ptrdiff_t((i + 1) * dims),
                      m_mass.begin() + std::ptrdiff_t(std::size_t(at) * dims));
            if (r.point >= 0)
                m_order.push_back(r.point);
        }
    }
    m_topRecords.clear();
    m_tasks.clear();
    ListOthers();
}

qint32 CSPTreeCell::StoredPointCount() const
{
    return qint32(std::count_if(m_records.begin(), m_records.end(), [](const Record& c) { return c.point >= 0; }));
}

// --- The force walk ----------------------------------------------------------------------------------

template <int Dims, bool Multivariate>
void CSPTreeCell::Walk(qint32 p, float theta, double* rep, double& zPart) const
{
    const qint32 dims = Dims > 0 ? Dims : m_dims;
    const float* y = m_data + std::size_t(p) * dims;
    const float theta2 = theta * theta;
    const float exponent = -float(dims + 1) * 0.5f;
    const float gamma = m_gamma;
    const float gamma2 = m_gamma2;
    double sum[kMaxDims];
    for (qint32 k = 0; k < dims; ++k)
        sum[k] = rep[k];
    double z = zPart;
    const Record* records = m_records.data();
    const float* masses = m_mass.data();
    const qint32 end = qint32(m_records.size());
    // The cells in depth-first order; a summarised cell's subtree is jumped over.  The same cells
    // in the same order as a recursive walk, so the same sums.
    for (qint32 i = 0; i < end;) {
        const Record& c = records[i];
        const bool leaf = c.point >= 0;
        if (leaf && c.point == p) {
            ++i;
            continue;
        }
        const float* mass = masses + std::size_t(i) * dims;
        float diff[kMaxDims];
        float d2 = 0.0f;
        if constexpr (Dims == 2) {
            // (0 + a + b is a + b for squares.)
            diff[0] = y[0] - mass[0];
            diff[1] = y[1] - mass[1];
            d2 = diff[0] * diff[0] + diff[1] * diff[1];
        } else {
            for (qint32 k = 0; k < dims; ++k) {
                diff[k] = y[k] - mass[k];
                d2 += diff[k] * diff[k];
            }
        }
        // Opened unless maxW / sqrt(d2) < theta, tested as maxW^2 < theta^2 d2 (a cell at the point
        // is always opened).
        if (!leaf && !(c.maxWidth2 < theta2 * d2)) {
            ++i;
            continue;
        }
        const float count = c.count;
        const float q = Multivariate ? std::exp(std::log(1.0f + d2) * exponent) : gamma / (d2 + gamma2);
        z += double(count * q);
        const float m = (Multivariate ? 1.0f / (1.0f + d2) : q) * count * q;
        for (qint32 k = 0; k < dims; ++k)
            sum[k] += double(diff[k] * m);
        i = c.next;
    }
    for (qint32 k = 0; k < dims; ++k)
        rep[k] = sum[k];
    zPart = z;
}

void CSPTreeCell::ComputeNonEdgeForces(qint32 p, float theta, double* rep, double& zPart) const
{
    if (m_records.empty())
        return;
    if (m_dims == 2) {
        if (m_multivariate)
            Walk<2, true>(p, theta, rep, zPart);
        else
            Walk<2, false>(p, theta, rep, zPart);
    } else if (m_multivariate) {
        Walk<0, true>(p, theta, rep, zPart);
    } else {
        Walk<0, false>(p, theta, rep, zPart);
    }
}

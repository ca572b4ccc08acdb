#include "StateModel/Maps/CSmartVpTree.h"

#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Maps/TsneRandom.h"

#include <QtGui/QPixmap>

#include <algorithm>
#include <limits>

ZV_REGISTER_CLASS(CSmartVpTree, CSmartObject);

namespace {

// The result heap: a binary max-heap on distance kept in a vector, with the exact moves of the
// usual push and pop, so that ties are resolved the same way on every platform.
void HeapPush(std::vector<CVpHeapItem>& heap, const CVpHeapItem& entry)
{
    heap.push_back(entry);
    std::size_t hole = heap.size() - 1;
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!(heap[parent].distance < entry.distance))
            break;
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = entry;
}

void HeapPop(std::vector<CVpHeapItem>& heap)
{
    const CVpHeapItem last = heap.back();
    heap.pop_back();
    const std::ptrdiff_t len = std::ptrdiff_t(heap.size());
    if (len == 0)
        return;
    std::ptrdiff_t hole = 0;
    std::ptrdiff_t child = 0;
    // The hole travels down to the larger child; the left one only when strictly larger.
    while (child < (len - 1) / 2) {
        child = 2 * (child + 1);
        if (heap[child].distance < heap[child - 1].distance)
            --child;
        heap[hole] = heap[child];
        hole = child;
    }
    if ((len & 1) == 0 && child == (len - 2) / 2) {
        child = 2 * (child + 1);
        heap[hole] = heap[child - 1];
        hole = child - 1;
    }
    // The former last entry climbs back from the hole.
    std::ptrdiff_t parent = (hole - 1) / 2;
    while (hole > 0 && heap[parent].distance < last.distance) {
        heap[hole] = heap[parent];
        hole = parent;
        parent = (hole - 1) / 2;
    }
    heap[hole] = last;
}

}  // namespace

CSmartVpTree::CSmartVpTree() = default;

CSmartVpTree::CSmartVpTree(const QString& name, const QString& description) : CSmartObject(name, description)
{
}

CSmartVpTree::~CSmartVpTree() = default;

QPixmap CSmartVpTree::GetClassIcon()
{
    return zv::ClassIcon<CSmartVpTree>();
}

void CSmartVpTree::Clear()
{
    m_points.clear();
    m_points.shrink_to_fit();
    m_nodes.clear();
    m_nodes.shrink_to_fit();
    m_nodeCounter = 0;
}

qint32 CSmartVpTree::Create(const QList<CVpTreePoint>& points)
{
    m_points.assign(points.begin(), points.end());
    return Build();
}

qint32 CSmartVpTree::Create(const std::vector<CVpTreePoint>& points)
{
    m_points = points;
    return Build();
}

qint32 CSmartVpTree::Build()
{
    m_nodes.assign(m_points.size(), CVpTreeNode());
    m_nodeCounter = 0;
    zv::tsne::SeedRandom(kBuildSeed);
    const qint32 root = BuildFromPoints(0, qint32(m_points.size()));
    m_order.clear();
    m_order.shrink_to_fit();
    m_moved.clear();
    m_moved.shrink_to_fit();
    return root;
}

qint32 CSmartVpTree::BuildFromPoints(qint32 lower, qint32 upper)
{
    if (lower == upper)
        return -1;
    const qint32 index = m_nodeCounter++;
    m_nodes[std::size_t(index)].item = lower;
    if (upper - lower <= 1)
        return index;

    const float r = float(zv::tsne::DrawRandom());
    const qint32 pick = lower + qint32(r / 32767.0f * float(upper - lower - 1));
    std::swap(m_points[std::size_t(lower)], m_points[std::size_t(pick)]);

    const qint32 median = (lower + upper) / 2;
    // Order [lower + 1, upper) by the distance to the vantage point, the median in place.
    const CVpTreePoint& vantage = m_points[std::size_t(lower)];
    m_order.clear();
    for (qint32 i = lower + 1; i < upper; ++i)
        m_order.emplace_back(vantage.Distance(m_points[std::size_t(i)]), i);
    const auto byDistance = [](const std::pair<float, qint32>& a, const std::pair<float, qint32>& b) {
        return a.first < b.first;
    };
    std::nth_element(m_order.begin(), m_order.begin() + (median - lower - 1), m_order.end(), byDistance);
    m_moved.clear();
    for (const auto& entry : m_order)
        m_moved.push_back(std::move(m_points[std::size_t(entry.second)]));
    for (qint32 i = lower + 1; i < upper; ++i)
        m_points[std::size_t(i)] = std::move(m_moved[std::size_t(i - lower - 1)]);

    CVpTreeNode& node = m_nodes[std::size_t(index)];
    node.radius = m_points[std::size_t(lower)].Distance(m_points[std::size_t(median)]);
    const qint32 left = BuildFromPoints(lower + 1, median);
    const qint32 right = BuildFromPoints(median, upper);
    m_nodes[std::size_t(index)].left = left;
    m_nodes[std::size_t(index)].right = right;
    return index;
}

void CSmartVpTree::Search(const CVpTreePoint& target, qint32 row, CArray2D<float>& distances,
                          CArray2D<qint32>& indices, bool excludeSelf) const
{
    if (m_nodes.empty() || m_nodeCounter == 0)
        return;
    const qint32 k = distances.GetCols();
    SearchInto(target, k, distances.GetData() + qsizetype(row) * k, indices.GetData() + qsizetype(row) * k, excludeSelf);
}

void CSmartVpTree::SearchInto(const CVpTreePoint& target, qint32 k, float* distanceRow, qint32* indexRow,
                              bool excludeSelf) const
{
    if (m_nodes.empty() || m_nodeCounter == 0 || k < 1)
        return;
    const qint32 sought = excludeSelf ? k + 1 : k;
    // One heap per thread, kept between searches: a search allocates nothing once it has grown.
    thread_local std::vector<CVpHeapItem> heap;
    heap.clear();
    heap.reserve(std::size_t(sought) + 1);
    float tau = std::numeric_limits<float>::max();
    SearchNode(0, target, sought, heap, tau);
    for (qint32 c = k - 1; c >= 0 && !heap.empty(); --c) {
        const CVpHeapItem& top = heap.front();
        distanceRow[c] = top.distance;
        indexRow[c] = m_points[std::size_t(top.item)].GetIndex();
        HeapPop(heap);
    }
}

void CSmartVpTree::SearchNode(qint32 node, const CVpTreePoint& target, qint32 k, std::vector<CVpHeapItem>& heap,
                              float& tau) const
{
    while (node >= 0) {
        const CVpTreeNode& n = m_nodes[std::size_t(node)];
        const float d = m_points[std::size_t(n.item)].Distance(target);
        if (d < tau) {
            if (qint32(heap.size()) == k)
                HeapPop(heap);
            HeapPush(heap, CVpHeapItem{n.item, d});
            if (qint32(heap.size()) == k)
                tau = heap.front().distance;
        }
        if (n.IsLeaf())
            return;
        // The first child by recursion, the second by looping.
        if (d < n.radius) {
            SearchNode(n.left, target, k, heap, tau);
            if (!(n.radius <= tau + d))
                return;
            node = n.right;
        } else {
            SearchNode(n.right, target, k, heap, tau);
            if (!(n.radius >= d - tau))
                return;
            node = n.left;
        }
    }
}

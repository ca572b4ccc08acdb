#pragma once
// An in-memory vantage-point tree for exact k-nearest-neighbour search over float points (one per
// event, one coordinate per measurement).  The map engine builds one over its input events and asks,
// for every event, for its nearest other events; the template mapping asks for the nearest input
// events of new ones.
//
// Build: over a point range [lo, hi) the node's vantage point is a randomly chosen point moved to
// lo; the rest is partially ordered by distance to it so that the median m = (lo + hi) / 2 is in
// place; the radius is the distance to the point at m; [lo + 1, m) becomes the inner subtree and
// [m, hi) the outer one.  Nodes live in one flat list in creation order (node, inner subtree, outer
// subtree), so the root is node 0.  Create seeds the calling thread's generator with 1709 first, so
// the same points in the same order always give the same tree.
//
// Search keeps the k (or k + 1 with exclude self) nearest entries in a max-heap with the cut-off tau;
// a point at exactly tau is not taken.  The result row is written from column k - 1 down to 0 (the
// farthest first), with the points' own index fields, so a caller gets its row numbers back.
// Searches only read the tree: several threads may search one built tree at once.
//
// The tree is an object of the object tree but holds no persisted state; it is empty after loading.

#include "SmartSystem/CSmartObject.h"
#include "StateModel/Maps/CVpHeapItem.h"
#include "StateModel/Maps/CVpTreeNode.h"
#include "StateModel/Maps/CVpTreePoint.h"
#include "mathematics/CArray2D.h"

#include <QtCore/QList>

#include <vector>

class CSmartVpTree : public CSmartObject
{
    ZV_CLASS(CSmartVpTree)

public:
    static constexpr quint32 kBuildSeed = 1709;

    CSmartVpTree();
    CSmartVpTree(const QString& name, const QString& description);
    ~CSmartVpTree() override;

    // Frees every point, empties the point and node lists, resets the node counter.
    void Clear();
    // Replaces the points by deep copies of the given ones and builds the tree; the root's node index
    // (0), or -1 for an empty list.
    qint32 Create(const QList<CVpTreePoint>& points);
    qint32 Create(const std::vector<CVpTreePoint>& points);
    // The nearest points of the tree to the target, written into row `row` of the two arrays, k =
    // the column count of distances (indices is addressed with the same k).  Exclude self seeks one
    // more and drops the nearest one found.  Nothing is written when the tree is empty; with fewer
    // points than sought, only the highest columns are written.
    void Search(const CVpTreePoint& target, qint32 row, CArray2D<float>& distances, CArray2D<qint32>& indices,
                bool excludeSelf) const;
    // The same into plain rows of k entries (the template mapping's own arrays use it too).
    void SearchInto(const CVpTreePoint& target, qint32 k, float* distanceRow, qint32* indexRow, bool excludeSelf) const;

    qint32 GetPointCount() const { return qint32(m_points.size()); }
    qint32 GetNodeCount() const { return m_nodeCounter; }
    const std::vector<CVpTreeNode>& GetNodes() const { return m_nodes; }
    const std::vector<CVpTreePoint>& GetPoints() const { return m_points; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("CSmartVpTree"); }

private:
    qint32 Build();
    qint32 BuildFromPoints(qint32 lower, qint32 upper);
    void SearchNode(qint32 node, const CVpTreePoint& target, qint32 k, std::vector<CVpHeapItem>& heap,
                    float& tau) const;

    std::vector<CVpTreePoint> m_points;
    std::vector<CVpTreeNode> m_nodes;
    qint32 m_nodeCounter = 0;
    // Scratch of the build: (distance, position) of the range being ordered.
    std::vector<std::pair<float, qint32>> m_order;
    std::vector<CVpTreePoint> m_moved;
};

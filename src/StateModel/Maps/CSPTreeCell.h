#pragma once
// The space-partitioning tree of the map's repulsive forces (a quadtree for a map of two
// dimensions), rebuilt over the map at every descent step.
//
// Every cell keeps its centre and half-width, the number of points counted in it and below (its
// cumulative size) and their centre of mass; a leaf holds at most one point.  A point equal to the
// point a leaf holds is counted in the leaf's size and centre of mass but not stored.  The repulsion
// of one point walks the tree from the root: a cell whose largest half-width, seen from the point,
// is below theta (or a leaf) is summarised by its centre of mass; theta 0 opens every internal cell,
// so that only leaves are summarised and the result is exact.
//
// The tree is the one that inserting the points one by one in row order makes (a cell takes a
// point when the point lies in its box; an internal cell hands it to the first of its children in
// child order that takes it, trying the next when a child's own children all refuse it), but it is
// built from the top down: a cell's arrivals are in row order, so it counts them, averages them in
// that order and hands them on.  Cells that received nothing are not stored.
//
// The cells lie in one flat array in depth-first order: a cell is followed by its subtree, and
// every cell knows where its subtree ends.  The force walk is therefore one forward pass that jumps
// over the subtree of every cell it summarises; it needs no stack and allocates nothing.  What the
// walk reads of a cell (size, point, subtree end, the square of its largest half-width) is one
// 16-byte record, the centres of mass a second array beside it.  The opening test "largest
// half-width / distance not below theta" is made on the squares.  A map has at most kMaxDims
// dimensions.  Several threads may walk one built tree at once.
//
// A build may be shared out: BeginBuild makes the top of the tree and leaves the subtrees below it
// as tasks, BuildTask makes one of them (on any thread, each task on one), FinishBuild joins them.
// The tree is the same whatever the number of tasks.

#include <QtCore/QtGlobal>

#include <vector>

class CSPTreeCell
{
public:
    static constexpr qint32 kMaxDims = 4;
    // Deeper than any split of finite coordinates can go.
    static constexpr qint32 kMaxDepth = 600;

    CSPTreeCell() = default;

    // Makes the root over the n points of data (row per point, dims coordinates) and inserts them
    // all.  The data are not copied and must stay while the tree is used.
    void Build(const float* data, qint32 n, qint32 dims, float gamma, bool multivariate);
    // The shared-out build: the number of tasks left to BuildTask (0 when the tree is already
    // complete, as it is when at most one task is wanted).  FinishBuild must follow in every case.
    qint32 BeginBuild(const float* data, qint32 n, qint32 dims, float gamma, bool multivariate,
                      qint32 tasksWanted);
    void BuildTask(qint32 task);
    void FinishBuild();
    // Empties the tree (the storage stays for the next build).
    void Destroy();

    // Adds the repulsion of point p to rep (dims values, added to) and its share of the map-space
    // normaliser to zPart.
    void ComputeNonEdgeForces(qint32 p, float theta, double* rep, double& zPart) const;

    // Every point once: the stored points as a depth-first walk meets them, then the others in row
    // order.  Walking neighbouring points one after the other keeps the cells they read at hand.
    const std::vector<qint32>& TreeOrder() const { return m_order; }
    void PointsInTreeOrder(std::vector<qint32>& order) const { order = m_order; }

    // Cells stored (those that received a point).
    qint32 GetCellCount() const { return qint32(m_records.size()); }
    // The root's cumulative size (points counted, duplicates included).
    qint32 GetRootSize() const { return m_records.empty() ? 0 : qint32(m_records[0].count); }
    // Points stored in leaves (each duplicate once).
    qint32 StoredPointCount() const;

    struct Record
    {
        float maxWidth2;  // square of the largest half-width
        float count;      // cumulative size
        qint32 next;      // the cell after this one's subtree
        qint32 point;     // the point a leaf holds; -1 for an internal cell
    };

private:
    struct Box
    {
        float centre[kMaxDims];
        float half[kMaxDims];
    };
    struct Task
    {
        qint32 offset;  // of its arrivals in m_arrivals
        qint32 count;
        qint32 depth;
        Box box;
    };
    struct Subtree
    {
        std::vector<Record> records;
        std::vector<float> mass;
        std::vector<qint32> leaves;
        std::vector<qint32> refused;
    };
    class Grower;

    void Start(const float* data, qint32 n, qint32 dims, float gamma, bool multivariate);
    void CollectArrivals();
    // Grows the whole tree in one piece.
    void InsertAll();
    // The boxes of a box's 2^dims children, in child order.
    void Subdivide(const Box& box, Box* child) const;
    void ListOthers();
    template <int Dims, bool Multivariate>
    void Walk(qint32 p, float theta, double* rep, double& zPart) const;

    const float* m_data = nullptr;
    qint32 m_count = 0;
    qint32 m_dims = 2;
    qint32 m_children = 4;
    float m_gamma = 1.0f;
    float m_gamma2 = 1.0f;
    bool m_multivariate = false;

    std::vector<Record> m_records;
    std::vector<float> m_mass;       // dims values per cell
    std::vector<qint32> m_order;     // the tree order of the points
    std::vector<char> m_listed;
    // The weights of a running mean, by arrival: e / (e + 1) and 1 / (e + 1).
    std::vector<float> m_keep;
    std::vector<float> m_add;
    // The points the root takes, in row order, and the build's scratch beside them.
    std::vector<qint32> m_arrivals;
    std::vector<qint32> m_scratch;
    std::vector<quint8> m_childOf;
    Box m_root{};
    qint32 m_rootCount = 0;
    // A shared-out build: the top of the tree (a task stands in one record) and the tasks.
    std::vector<Record> m_topRecords;
    std::vector<float> m_topMass;
    std::vector<qint32> m_topLeaves;
    std::vector<Task> m_tasks;
    std::vector<Subtree> m_subtrees;
    std::vector<qint32> m_finalIndex;
};

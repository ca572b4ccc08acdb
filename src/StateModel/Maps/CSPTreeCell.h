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
// The cells live in one flat array that is reused from step to step: building allocates only while
// the tree grows past its largest size so far, and the force walk allocates nothing.  Children of a
// cell are 2^S consecutive cells.  What the force walk reads of a cell (size, point, children, the
// square of its largest half-width and its centre of mass) is packed in one record; the opening test
// "largest half-width / distance not below theta" is made on the squares.  A map has at most
// kMaxDims dimensions.  Several threads may walk one built tree at once.

#include <QtCore/QtGlobal>

#include <vector>

class CSPTreeCell
{
public:
    static constexpr qint32 kMaxDims = 4;

    CSPTreeCell() = default;

    // Makes the root over the n points of data (row per point, dims coordinates) and inserts them
    // all in order.  The data are not copied and must stay while the tree is used.
    void Build(const float* data, qint32 n, qint32 dims, float gamma, bool multivariate);
    // Empties the tree (the storage stays for the next build).
    void Destroy();

    // Adds the repulsion of point p to rep (dims values, added to) and its share of the map-space
    // normaliser to zPart.
    void ComputeNonEdgeForces(qint32 p, float theta, double* rep, double& zPart) const;

    // Every point once: the stored points as a depth-first walk meets them, then the others in row
    // order.  Walking neighbouring points one after the other keeps the cells they read at hand.
    void PointsInTreeOrder(std::vector<qint32>& order) const;

    qint32 GetCellCount() const { return qint32(m_cells.size()); }
    // The root's cumulative size (points counted, duplicates included).
    qint32 GetRootSize() const { return m_cells.empty() ? 0 : m_cells[0].size; }
    // Points stored in leaves (each duplicate once).
    qint32 StoredPointCount() const;

private:
    qint32 Init(qint32 parent, const float* centre, const float* halfWidth);
    bool Insert(qint32 cell, qint32 p);
    void InsertAll();
    void Subdivide(qint32 cell);

    const float* m_data = nullptr;
    qint32 m_count = 0;
    qint32 m_dims = 2;
    qint32 m_children = 4;
    float m_gamma = 1.0f;
    float m_gamma2 = 1.0f;
    bool m_multivariate = false;

    struct Cell
    {
        qint32 size;        // cumulative size
        qint32 point;       // the point a leaf holds, -1 for none
        qint32 firstChild;  // -1 for a leaf
        float maxWidth2;    // square of the largest half-width
        float mass[kMaxDims];
    };
    std::vector<Cell> m_cells;
    // Per cell, dims values each: centre and half-width (used while building).
    std::vector<float> m_centre;
    std::vector<float> m_halfWidth;
    std::vector<float> m_scratch;
};

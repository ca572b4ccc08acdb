#pragma once
// Overlap-free placement of labels beside the points they belong to.  Each label is a rectangle
// of fixed size with an anchor; Arrange moves it to one of eight positions around its anchor, at
// growing distances, so that it lies inside the area, overlaps no label placed before it and
// covers no placed label's anchor.  With a density grid over the area the search also prefers
// places of low density.
//
// Order of calls: Initialize, AddItem for every label, Arrange, then GetPlacement and GetAnchor
// per label.  Coordinates are the caller's; "above" means towards smaller y.  Result codes: 0
// done, 1 duplicate id, 2 no items, 3 area of zero width or height, 4 unknown id.

#include "mathematics/CArray2D.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include <map>

class CNoOverlap
{
public:
    enum Result { Done = 0, DuplicateId = 1, NoItems = 2, EmptyArea = 3, UnknownId = 4 };

    CNoOverlap() = default;
    virtual ~CNoOverlap();

    // Starts from no items; stores the area and copies the density grid (columns along x, rows
    // along y, row 0 at the area's largest y).  A grid without rows means no density.
    void Initialize(const QRectF& area, const CArray2D<double>& density);
    int AddItem(int id, const QRectF& rectangle, const QPointF& anchor);
    int Arrange();
    // The rectangle, the point a leader line meets it (the anchor until placed) and whether the
    // item took part in the arrangement (its anchor lay inside the area).
    int GetPlacement(int id, QRectF& rectangle, QPointF& attachPoint, bool& inside) const;
    int GetAnchor(int id, QPointF& anchor) const;
    // Whether Arrange found the item a place; false for an unknown id.
    bool IsPlaced(int id) const;
    // Removes every item and empties the density grid.
    void ClearItems();

private:
    struct Item
    {
        bool inside = false;
        bool placed = false;
        int id = 0;
        QRectF rectangle;
        QPointF anchor;
        QPointF attachPoint;
        double score = 0;
    };

    bool TryRing(const Item& item, Item& copy, double distance) const;
    bool TestCandidate(const QRectF& candidate, const QPointF& attachPoint, Item& copy) const;
    double MeanDensity(const QRectF& candidate) const;

    QRectF m_area;
    QRectF m_normalisedArea;
    CArray2D<double> m_density;
    std::map<int, Item> m_items;
    bool m_useDensity = false;
};

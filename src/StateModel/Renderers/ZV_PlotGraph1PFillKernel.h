#pragma once
// The fill of a one-parameter histogram's outline as a raster painter draws it fastest.
//
// The outline (CPlot1P::BuildOutline: the base line under the first bin, one vertex a bin, the
// base line under the last) filled without antialiasing is scan converted row by row, and the
// raster engine files each row's edge crossings in a search tree in the order the edges come.  An
// outline comes left to right, so the tree is a chain and a row costs the square of its crossings:
// with more bins than pixel columns that is most of a refresh.  The same fill is drawn from slabs
// of consecutive bins (each closed down to the base line through two of the outline's own
// vertices), given in the order that balances the tree: the middle slab first, then the middle of
// each half, and so on.  Every edge of the outline is drawn with the same end points; the vertical
// edges between slabs come in pairs at the same x and cancel under the odd-even rule, so every
// pixel is filled as the outline fills it.  Plain functions, free of widgets and objects.

#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>

#include <vector>

namespace zv::graph1p {

// The bins a slab holds in the path FillPathOf builds.
inline constexpr int kFillSlabBins = 16;

// The slabs' order: 0 .. count - 1, the middle first, then the middles of the halves before and
// after it, recursively (the order in which a search tree filed with them is balanced).
void BalancedOrder(int count, std::vector<int>& order);

// The outline (bins + 2 vertices as BuildOutline makes them) as the odd-even path of its slabs of
// `slabBins` bins; `path` is cleared first.  An outline of fewer than three vertices, or a slab
// size below 1, gives the outline as one polygon.
void FillPathOf(const QPolygonF& outline, int slabBins, QPainterPath& path, std::vector<int>& scratch);

}  // namespace zv::graph1p

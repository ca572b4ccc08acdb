#include "mathematics/CNoOverlap.h"

#include "mathematics/Truncation.h"

#include <algorithm>

namespace {

constexpr double kNoScore = 1000000.0;

// Whether the outer rectangle holds the inner one, edges allowed to touch; never for a rectangle
// of zero width or height.
bool ContainsRect(const QRectF& outer, const QRectF& inner)
{
    if (outer.width() == 0 || outer.height() == 0 || inner.width() == 0 || inner.height() == 0)
        return false;
    const QRectF a = outer.normalized();
    const QRectF b = inner.normalized();
    return b.left() >= a.left() && b.right() <= a.right() && b.top() >= a.top() && b.bottom() <= a.bottom();
}

// Whether the point lies in the rectangle, edges included; never for zero width or height.
bool ContainsPoint(const QRectF& rectangle, const QPointF& p)
{
    if (rectangle.width() == 0 || rectangle.height() == 0)
        return false;
    const QRectF r = rectangle.normalized();
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

// Whether two rectangles share more than an edge.
bool Overlap(const QRectF& first, const QRectF& second)
{
    const QRectF a = first.normalized();
    const QRectF b = second.normalized();
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

}  // namespace

CNoOverlap::~CNoOverlap() { ClearItems(); }

void CNoOverlap::ClearItems()
{
    m_items.clear();
    m_density.Free();
}

void CNoOverlap::Initialize(const QRectF& area, const CArray2D<double>& density)
{
    ClearItems();
    m_area = area;
    m_normalisedArea = area.normalized();
    m_density.CopyFrom(density);
}

int CNoOverlap::AddItem(int id, const QRectF& rectangle, const QPointF& anchor)
{
    if (m_items.count(id))
        return DuplicateId;
    Item item;
    item.inside = ContainsPoint(m_normalisedArea, anchor);
    item.id = id;
    item.rectangle = rectangle;
    item.anchor = anchor;
    item.attachPoint = anchor;
    m_items.emplace(id, item);
    return Done;
}

int CNoOverlap::Arrange()
{
    if (m_items.empty())
        return NoItems;
    if (m_area.width() == 0 || m_area.height() == 0)
        return EmptyArea;

    double densitySum = 0;
    for (int k = 0; k < m_density.GetSize(); ++k)
        densitySum += m_density.GetData()[k];
    m_useDensity = m_density.GetRows() > 0 && m_density.GetCols() > 0 && densitySum > 0;

    for (auto& entry : m_items) {
        Item& item = entry.second;
        if (!item.inside)
            continue;
        Item copy = item;
        copy.score = kNoScore;
        const double step = std::max(0.5 * std::min(item.rectangle.width(), item.rectangle.height()), 1.0);
        for (int m = 1; m <= 10; ++m)
            if (TryRing(item, copy, m * step))
                break;
        item = copy;
    }
    return Done;
}

bool CNoOverlap::TryRing(const Item& item, Item& copy, double d) const
{
    const double ax = item.anchor.x();
    const double ay = item.anchor.y();
    const double w = item.rectangle.width();
    const double h = item.rectangle.height();
    // Above, above right, right, below right, below, below left, left, above left: the top-left
    // corner of each candidate and the point of it nearest the anchor.
    const QPointF corners[8] = {{ax - w / 2, ay - h - d}, {ax + d, ay - h - d}, {ax + d, ay - h / 2},
                                {ax + d, ay + d},         {ax - w / 2, ay + d}, {ax - w - d, ay + d},
                                {ax - w - d, ay - h / 2}, {ax - w - d, ay - h - d}};
    const QPointF attach[8] = {{ax, ay - d}, {ax + d, ay - d}, {ax + d, ay},     {ax + d, ay + d},
                               {ax, ay + d}, {ax - d, ay + d}, {ax - d, ay},     {ax - d, ay - d}};
    for (int k = 0; k < 8; ++k)
        if (TestCandidate(QRectF(corners[k], QSizeF(w, h)), attach[k], copy))
            return true;
    return false;
}

bool CNoOverlap::TestCandidate(const QRectF& candidate, const QPointF& attachPoint, Item& copy) const
{
    if (!ContainsRect(m_normalisedArea, candidate))
        return false;
    for (const auto& entry : m_items) {
        const Item& other = entry.second;
        if (!other.placed)
            continue;
        if (Overlap(candidate, other.rectangle) || ContainsPoint(candidate, other.anchor))
            return false;
    }
    copy.placed = true;
    if (!m_useDensity) {
        copy.rectangle = candidate;
        copy.attachPoint = attachPoint;
        return true;
    }
    const double mean = MeanDensity(candidate);
    if (copy.score > mean) {
        copy.score = mean;
        copy.rectangle = candidate;
        copy.attachPoint = attachPoint;
    }
    return mean < 1;
}

namespace {

// One axis of the area's map onto the density grid: [srcLow, srcHigh] onto [dstLow, dstHigh],
// clamped to the destination range when clip is set; an empty source range maps everything onto
// dstLow.  The arithmetic of the drawing transform (CTransform) with a destination rectangle, so
// that placements match what the plot draws.
struct GridAxis
{
    double srcLow;
    double srcHigh;
    double dstLow;
    double dstHigh;
    bool clip;

    double Map(double v) const
    {
        const double scale = srcHigh == srcLow ? 0.0 : (dstHigh - dstLow) / (srcHigh - srcLow);
        double mapped = (v - srcLow) * scale + dstLow;
        if (clip) {
            if (mapped < std::min(dstLow, dstHigh))
                mapped = std::min(dstLow, dstHigh);
            if (mapped > std::max(dstLow, dstHigh))
                mapped = std::max(dstLow, dstHigh);
        }
        return mapped;
    }
};

}  // namespace

double CNoOverlap::MeanDensity(const QRectF& candidate) const
{
    // The area mapped onto the grid: x from 0 to the column count, y from the row count down to
    // 0, each clipped to those bounds.
    const int rows = m_density.GetRows();
    const int cols = m_density.GetCols();
    const bool clip = rows != 0 || cols != 0;
    const GridAxis toColumn{m_area.x(), m_area.x() + m_area.width(), 0, double(cols), clip};
    const GridAxis toRow{m_area.y(), m_area.y() + m_area.height(), double(rows), 0, clip};
    int firstCol = zv::TruncateToIndex(toColumn.Map(candidate.left()), cols);
    int lastCol = zv::TruncateToIndex(toColumn.Map(candidate.left() + candidate.width()), cols);
    int firstRow = zv::TruncateToIndex(toRow.Map(candidate.top() + candidate.height()), rows);
    int lastRow = zv::TruncateToIndex(toRow.Map(candidate.top()), rows);
    // An area of negative width or height maps the ranges the other way round.
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);

    double sum = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            sum += m_density.At(r, c);
    // The divisor is the product of the two index spans, not the number of cells summed.
    const double spans = double(lastRow - firstRow) * double(lastCol - firstCol);
    return spans > 1 ? sum / spans : sum;
}

int CNoOverlap::GetPlacement(int id, QRectF& rectangle, QPointF& attachPoint, bool& inside) const
{
    const auto it = m_items.find(id);
    if (it == m_items.end())
        return UnknownId;
    rectangle = it->second.rectangle;
    attachPoint = it->second.attachPoint;
    inside = it->second.inside;
    return Done;
}

bool CNoOverlap::IsPlaced(int id) const
{
    const auto it = m_items.find(id);
    return it != m_items.end() && it->second.placed;
}

int CNoOverlap::GetAnchor(int id, QPointF& anchor) const
{
    const auto it = m_items.find(id);
    if (it == m_items.end())
        return UnknownId;
    anchor = it->second.anchor;
    return Done;
}

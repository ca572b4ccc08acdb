// The outside labels of a super pie: placed in the gap beside the pie, kept inside the cell.

#include "Graphics/DragObjects/SuperPieLabelLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zv {

int SliceLabelClearance(int textHeight)
{
    return std::max(2, textHeight / 4);
}

QRect SliceLabelBox(const QRectF& cell, const QPointF& bend, const QSize& text, bool left)
{
    const double edge = left ? cell.x() : cell.x() + cell.width();
    const int centre = int(std::trunc((edge + bend.x()) / 2));
    QRect box(0, 0, text.width(), text.height());
    box.moveTo(centre - box.width() / 2, int(std::trunc(bend.y())) - box.height() / 2);
    // Inside the cell, clear of its edges (a neighbouring cell's label may end or start there): the
    // right edge first, so that a box wider than the cell keeps its start.
    const int clearance = SliceLabelClearance(text.height());
    const int cellLeft = int(std::ceil(cell.x())) + clearance;
    const int cellEnd = int(std::floor(cell.x() + cell.width())) - clearance;
    if (box.x() + box.width() > cellEnd)
        box.moveLeft(cellEnd - box.width());
    if (box.x() < cellLeft)
        box.moveLeft(cellLeft);
    return box;
}

QRect PushSliceLabelApart(QRect box, const std::vector<QRect>& taken, bool left)
{
    const int clearance = SliceLabelClearance(box.height());
    const auto meets = [&] {
        const QRect wide = box.adjusted(-clearance, 0, clearance, 0);
        return std::any_of(taken.begin(), taken.end(), [&](const QRect& other) { return wide.intersects(other); });
    };
    for (int moves = 0; moves < 10 && meets(); ++moves)
        box.translate(0, left ? box.height() + 1 : -(box.height() + 1));
    return box;
}

std::optional<QRect> SlideSliceLabel(const QRectF& cell, const QRect& box,
                                     const std::function<bool(const QRect&)>& fits)
{
    const int clearance = SliceLabelClearance(box.height());
    const int lowest = int(std::ceil(cell.x())) + clearance;
    const int highest = int(std::floor(cell.x() + cell.width())) - clearance - box.width();
    const int step = std::max(1, box.width() / 4);
    const int from = std::clamp(box.x(), lowest, std::max(lowest, highest));
    const auto at = [&](int x) { return QRect(QPoint(x, box.y()), box.size()); };
    // A step that would pass the cell's side tries the place at the side instead, once.
    int lastRight = from - 1;
    int lastLeft = from;
    for (int k = 0;; ++k) {
        const int right = std::min(from + k * step, highest);
        const int left = std::max(from - k * step, lowest);
        const bool newRight = right > lastRight;
        const bool newLeft = left < lastLeft;
        if (!newRight && !newLeft)
            return std::nullopt;
        if (newRight) {
            lastRight = right;
            if (fits(at(right)))
                return at(right);
        }
        if (newLeft) {
            lastLeft = left;
            if (fits(at(left)))
                return at(left);
        }
    }
}

QRect PlaceSliceLabel(const QRectF& cell, const QRectF& pie, const QPointF& bend, const QSize& text, bool left,
                      const std::vector<QRect>& taken, const std::vector<QRect>& blocked, const QRectF& reach)
{
    const QRect start = SliceLabelBox(cell, bend, text, left);
    const QRect square(QPoint(int(std::floor(pie.left())), int(std::floor(pie.top()))),
                       QPoint(int(std::ceil(pie.right())), int(std::ceil(pie.bottom()))));
    const auto inside = [&](const QRect& b) { return b.top() >= cell.top() && b.bottom() <= cell.bottom(); };
    // Side by side, two labels a few pixels apart still read as one: a box keeps that clearance
    // from the others along its row.
    const int clearance = SliceLabelClearance(text.height());
    const auto meetsNone = [clearance](const QRect& b, const std::vector<QRect>& boxes) {
        const QRect wide = b.adjusted(-clearance, 0, clearance, 0);
        return std::none_of(boxes.begin(), boxes.end(), [&](const QRect& other) { return wide.intersects(other); });
    };
    const auto free = [&](const QRect& b) { return meetsNone(b, taken) && meetsNone(b, blocked); };
    const auto offPie = [&](const QRect& b) { return inside(b) && free(b) && !b.intersects(square); };
    const auto leave = [&](bool up) {
        QRect moved = start;
        if (up)
            moved.moveBottom(square.top() - 1);
        else
            moved.moveTop(square.bottom() + 1);
        return PushSliceLabelApart(moved, taken, !up);
    };
    // Beside the pie, pushed the side's way or else the other way; then above or below the pie,
    // nearer its bend first.
    const QRect pushed = PushSliceLabelApart(start, taken, left);
    const QRect back = PushSliceLabelApart(start, taken, !left);
    const bool above = bend.y() < pie.center().y();
    const QRect candidates[] = {pushed, back, leave(above), leave(!above)};
    for (const QRect& box : candidates)
        if (offPie(box))
            return box;
    // A crowded pie: a row above or below it (nearer the bend first, then rows further off), the
    // label slid along the row to the nearest free place, half its height clear of the labels
    // beside it so that the two do not read as one; in the cell first, then in the reach.
    // The boxes that share a row's height, gathered once per row for the slide along it.
    std::vector<QRect> row;
    const auto slide = [&](double top, double bottom) -> std::optional<QRect> {
        const auto fits = [&](const QRect& b) {
            const int margin = b.height() / 2;
            const QRect wide = b.adjusted(-margin, 0, margin, 0);
            return !b.intersects(square) &&
                   std::none_of(row.begin(), row.end(), [&](const QRect& other) { return wide.intersects(other); });
        };
        for (const bool up : {above, !above}) {
            for (int r = 0;; ++r) {
                QRect moved = start;
                const int offset = r * (start.height() + 1);
                if (up)
                    moved.moveBottom(square.top() - 1 - offset);
                else
                    moved.moveTop(square.bottom() + 1 + offset);
                if (moved.top() < top || moved.bottom() > bottom)
                    break;
                row.clear();
                for (const std::vector<QRect>* boxes : {&taken, &blocked})
                    for (const QRect& other : *boxes)
                        if (other.top() <= moved.bottom() && other.bottom() >= moved.top())
                            row.push_back(other);
                if (const std::optional<QRect> slid = SlideSliceLabel(cell, moved, fits))
                    return slid;
            }
        }
        return std::nullopt;
    };
    if (const std::optional<QRect> slid = slide(cell.top(), cell.bottom()))
        return *slid;
    if (!reach.isEmpty())
        if (const std::optional<QRect> slid =
                slide(std::min(reach.top(), cell.top()), std::max(reach.bottom(), cell.bottom())))
            return *slid;
    // No room off the pie: beside it, over it.
    for (const QRect& box : {pushed, back})
        if (inside(box) && free(box))
            return box;
    return pushed;
}

}  // namespace zv

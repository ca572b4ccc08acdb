// The outside labels of a super pie: placed in the gap beside the pie, kept inside the cell.

#include "Graphics/DragObjects/SuperPieLabelLayout.h"

#include <algorithm>
#include <cmath>

namespace zv {

QRect SliceLabelBox(const QRectF& cell, const QPointF& bend, const QSize& text, bool left)
{
    const double edge = left ? cell.x() : cell.x() + cell.width();
    const int centre = int(std::trunc((edge + bend.x()) / 2));
    QRect box(0, 0, text.width(), text.height());
    box.moveTo(centre - box.width() / 2, int(std::trunc(bend.y())) - box.height() / 2);
    // Inside the cell: the right edge first, so that a box wider than the cell keeps its start.
    const int cellLeft = int(std::ceil(cell.x()));
    const int cellEnd = int(std::floor(cell.x() + cell.width()));
    if (box.x() + box.width() > cellEnd)
        box.moveLeft(cellEnd - box.width());
    if (box.x() < cellLeft)
        box.moveLeft(cellLeft);
    return box;
}

QRect PushSliceLabelApart(QRect box, const std::vector<QRect>& taken, bool left)
{
    const auto meets = [&] {
        return std::any_of(taken.begin(), taken.end(), [&](const QRect& other) { return box.intersects(other); });
    };
    for (int moves = 0; moves < 10 && meets(); ++moves)
        box.translate(0, left ? box.height() + 1 : -(box.height() + 1));
    return box;
}

QRect PlaceSliceLabel(const QRectF& cell, const QRectF& pie, const QPointF& bend, const QSize& text, bool left,
                      const std::vector<QRect>& taken)
{
    QRect box = PushSliceLabelApart(SliceLabelBox(cell, bend, text, left), taken, left);
    const QRect square(QPoint(int(std::floor(pie.left())), int(std::floor(pie.top()))),
                       QPoint(int(std::ceil(pie.right())), int(std::ceil(pie.bottom()))));
    if (!box.intersects(square))
        return box;
    const auto leave = [&](bool up) {
        QRect moved = box;
        if (up)
            moved.moveBottom(square.top() - 1);
        else
            moved.moveTop(square.bottom() + 1);
        return PushSliceLabelApart(moved, taken, !up);
    };
    const auto inside = [&](const QRect& b) { return b.top() >= cell.top() && b.bottom() <= cell.bottom(); };
    const bool above = bend.y() < pie.center().y();
    const QRect preferred = leave(above);
    if (inside(preferred))
        return preferred;
    const QRect other = leave(!above);
    // No room above or below: it stays beside the pie, over it.
    return inside(other) ? other : box;
}

}  // namespace zv

// The outside labels of a super pie: placed in the gap beside the pie, kept inside the cell.

#include "Graphics/DragObjects/SuperPieLabelLayout.h"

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

QRect PushSliceLabelApart(QRect box, const QRect& taken, bool left)
{
    for (int moves = 0; moves < 10 && box.intersects(taken); ++moves)
        box.translate(0, left ? box.height() + 1 : -(box.height() + 1));
    return box;
}

}  // namespace zv

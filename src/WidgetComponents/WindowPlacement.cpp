#include "WidgetComponents/WindowPlacement.h"

#include <algorithm>

namespace zv {

QRect ClientRectWithFrameInside(const QRect& area, const QMargins& frame, int inset)
{
    const int left = area.left() + inset + frame.left();
    const int top = area.top() + inset + frame.top();
    const int width = area.width() - 2 * inset - frame.left() - frame.right();
    const int height = area.height() - 2 * inset - frame.top() - frame.bottom();
    return QRect(left, top, std::max(width, 1), std::max(height, 1));
}

QMargins FrameMargins(const QRect& frameRect, const QRect& clientRect)
{
    const auto side = [](int value) { return std::max(value, 0); };
    return QMargins(side(clientRect.left() - frameRect.left()), side(clientRect.top() - frameRect.top()),
                    side(frameRect.right() - clientRect.right()), side(frameRect.bottom() - clientRect.bottom()));
}

}  // namespace zv

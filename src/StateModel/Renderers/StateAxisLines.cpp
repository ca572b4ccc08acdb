#include "StateModel/Renderers/StateAxisLines.h"

#include <algorithm>

namespace zv::stateaxis {

std::array<QLine, 6> StageArrows(int x1, int x2, const QRect& label)
{
    const int mid = int(label.top() + label.height() / 2.0);
    const double a = kArrowSize;
    const auto line = [](double ax, double ay, double bx, double by) { return QLine(int(ax), int(ay), int(bx), int(by)); };
    const int left = label.left();
    const int right = label.left() + label.width();
    return {line(x1, mid, std::max(x1, left), mid),
            line(x1, mid, x1 + a, mid + a),
            line(x1, mid, x1 + a, mid - a),
            line(std::min(x2, right), mid, x2, mid),
            line(x2, mid, x2 - a, mid + a),
            line(x2, mid, x2 - a, mid - a)};
}

}  // namespace zv::stateaxis

#include "Graphics/DragObjects/ColumnWidthFit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zv::table {

std::vector<int> NarrowedColumnWidths(const std::vector<int>& fitted, const std::vector<int>& least, int room)
{
    const std::size_t count = std::min(fitted.size(), least.size());
    std::vector<int> widths(count, 0);
    long long fittedSum = 0;
    long long leastSum = 0;
    for (std::size_t c = 0; c < count; ++c) {
        const int whole = std::max(0, fitted[c]);
        widths[c] = std::clamp(least[c], 0, whole);
        fittedSum += whole;
        leastSum += widths[c];
    }
    room = std::max(0, room);
    if (fittedSum <= room) {
        for (std::size_t c = 0; c < count; ++c)
            widths[c] = std::max(0, fitted[c]);
        return widths;
    }
    if (leastSum >= room) {
        // Even the words do not fit: every column alike, rounded down so that the sum stays inside.
        const double scale = leastSum > 0 ? double(room) / double(leastSum) : 0.0;
        for (int& width : widths)
            width = int(std::floor(width * scale));
        return widths;
    }
    // What each column would wrap, and the room beyond the words, shared in that proportion.
    const long long spare = room - leastSum;
    const long long wrapSum = fittedSum - leastSum;
    long long given = 0;
    for (std::size_t c = 0; c < count; ++c) {
        const long long wrap = std::max(0, fitted[c]) - widths[c];
        const long long share = wrap * spare / wrapSum;
        widths[c] += int(share);
        given += share;
    }
    // The pixels the rounding kept back go to the first columns that still wrap.
    for (std::size_t c = 0; c < count && given < spare; ++c) {
        if (widths[c] < fitted[c]) {
            ++widths[c];
            ++given;
        }
    }
    return widths;
}

}  // namespace zv::table

#pragma once
// Narrowing the columns of a table that is wider than its room.
//
// Each column has the width that shows its texts on one line (fitted) and the least width that
// still shows its longest word whole (least, at most fitted); the text of a column narrowed
// between the two wraps onto more lines.  NarrowedColumnWidths gives every column its least width
// and shares what the room has beyond the sum of those among the columns in proportion to how much
// each would wrap, so that the columns together fill the room exactly.  When the least widths
// alone are wider than the room, they are all scaled down alike (words are then cut).  Plain
// arithmetic on pixel widths; no widget.

#include <vector>

namespace zv::table {

// fitted and least have one entry per column; room is the width the columns may take together.
// The result has one entry per column and sums to no more than room; with room at least the sum of
// fitted it is fitted itself.
std::vector<int> NarrowedColumnWidths(const std::vector<int>& fitted, const std::vector<int>& least, int room);

}  // namespace zv::table

#pragma once
// Free places for objects of one size on a page, apart from the canvas and its widgets: the
// canvas's free-position search (first free position, stepping one pixel, column by column or row
// by row, from a start point carried from search to search) over a list of rectangles in the way,
// which a caller placing a run of objects keeps up to date with what it places.
//
// Trying each candidate position against each rectangle costs a pass over every object for every
// skip down a column and every column one pixel to the right.  Here a line of candidates (a
// column, or a row) is settled with one sweep over the rectangles that reach into it, and a line
// that is full skips every line after it that the same rectangles still fill; the place found is
// still the first free one in the scan order.
//
// Rules of the scan: it starts at the larger of the page's left + 10 and
// the carried x (top + 10 and y) and ends at the page's right - width and bottom - height, or at
// the limits when these are smaller (-1: none); a column after the first starts at the page's top
// + 10, a row after the first at the start x of that search.  After a search that tested
// something, the carried start is one step past the place found, or past the end of the range
// when nothing was free; a search whose range is empty tests nothing and leaves it.  A size
// without positive width and height finds nothing.

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>

#include <optional>
#include <utility>
#include <vector>

namespace zv {

class FreePlaceSearch
{
public:
    enum class Scan { Columns, Rows };

    FreePlaceSearch() = default;
    // page: the page rectangle in canvas pixels; taken: the rectangles in the way (empty ones take
    // no room); start: the carried start point.
    FreePlaceSearch(const QRect& page, const QSize& size, std::vector<QRect> taken, Scan scan = Scan::Columns,
                    QPoint start = QPoint(0, 0), int lastX = -1, int lastY = -1);

    // The next free place, or none (the range is exhausted or the search has no page).
    std::optional<QPoint> Next();
    // A rectangle now in the way (a placed object); an empty one is left out.
    void Take(const QRect& rect);

    QPoint CarriedStart() const { return m_start; }
    const std::vector<QRect>& Taken() const { return m_taken; }

private:
    // The first free position of one line at or after from, or past the line's end; the least
    // far edge (across the line) of the rectangles reaching into it, for skipping full lines.
    std::pair<int, int> FirstFreeInLine(int line, int from, int lineEnd);

    bool m_hasPage = false;
    QRect m_page;
    QSize m_size;
    std::vector<QRect> m_taken;
    Scan m_scan = Scan::Columns;
    QPoint m_start;
    int m_lastX = -1;
    int m_lastY = -1;
    // Scratch: the spans along the line of the rectangles reaching into it.
    std::vector<std::pair<int, int>> m_spans;
};

}  // namespace zv

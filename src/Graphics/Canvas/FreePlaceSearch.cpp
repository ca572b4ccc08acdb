#include "Graphics/Canvas/FreePlaceSearch.h"

#include <algorithm>
#include <climits>

namespace zv {

namespace {

constexpr int kMargin = 10;

}  // namespace

FreePlaceSearch::FreePlaceSearch(const QRect& page, const QSize& size, std::vector<QRect> taken, Scan scan,
                                 QPoint start, int lastX, int lastY)
    : m_hasPage(true)
    , m_page(page)
    , m_size(size)
    , m_scan(scan)
    , m_start(start)
    , m_lastX(lastX)
    , m_lastY(lastY)
{
    m_taken.reserve(taken.size() + 32);
    for (const QRect& rect : taken)
        Take(rect);
}

void FreePlaceSearch::Take(const QRect& rect)
{
    if (!rect.isEmpty())
        m_taken.push_back(rect);
}

std::pair<int, int> FreePlaceSearch::FirstFreeInLine(int line, int from, int lineEnd)
{
    const bool columns = m_scan == Scan::Columns;
    // Across the line (x for a column) the candidates cover [line, line + across - 1]; along it
    // (y for a column) [p, p + along - 1].
    const int across = columns ? m_size.width() : m_size.height();
    const int along = columns ? m_size.height() : m_size.width();
    const int lineFar = line + across - 1;
    m_spans.clear();
    int leastFarEdge = INT_MAX;
    for (const QRect& rect : m_taken) {
        const int nearEdge = columns ? rect.left() : rect.top();
        const int farEdge = columns ? rect.right() : rect.bottom();
        if (nearEdge > lineFar || farEdge < line)
            continue;
        m_spans.emplace_back(columns ? rect.top() : rect.left(), columns ? rect.bottom() : rect.right());
        leastFarEdge = std::min(leastFarEdge, farEdge);
    }
    std::sort(m_spans.begin(), m_spans.end());
    // The spans in order of their start: each one that meets the candidate pushes it past its end;
    // the first that starts after the candidate's end leaves it free, and so do all after it.
    int p = from;
    for (const auto& [start, end] : m_spans) {
        if (p > lineEnd)
            break;
        if (start > p + along - 1)
            break;
        if (end >= p)
            p = end + 1;
    }
    return {p, leastFarEdge};
}

std::optional<QPoint> FreePlaceSearch::Next()
{
    if (!m_hasPage || m_size.width() <= 0 || m_size.height() <= 0)
        return std::nullopt;
    const bool columns = m_scan == Scan::Columns;
    const int x0 = std::max(m_page.left() + kMargin, m_start.x());
    const int y0 = std::max(m_page.top() + kMargin, m_start.y());
    int x1 = m_page.right() - m_size.width();
    int y1 = m_page.bottom() - m_size.height();
    if (m_lastX != -1 && m_lastX < x1)
        x1 = m_lastX;
    if (m_lastY != -1 && m_lastY < y1)
        y1 = m_lastY;
    if (x0 > x1 || y0 > y1)
        return std::nullopt;
    // In the terms of lines: a line is a column (x) or a row (y), a position along it y or x.
    const int lastLine = columns ? x1 : y1;
    const int lineEnd = columns ? y1 : x1;
    // A column after the first starts at the page's top + 10; a row after the first at x0.
    const int laterFrom = columns ? m_page.top() + kMargin : x0;
    int line = columns ? x0 : y0;
    int from = columns ? y0 : x0;
    while (line <= lastLine && from <= lineEnd) {
        const auto [p, leastFarEdge] = FirstFreeInLine(line, from, lineEnd);
        if (p <= lineEnd) {
            const QPoint place = columns ? QPoint(line, p) : QPoint(p, line);
            m_start = columns ? QPoint(place.x(), place.y() + 1) : QPoint(place.x() + 1, place.y());
            return place;
        }
        // A line searched from its beginning and found full stays full as long as every
        // rectangle that filled it still reaches into the line: up to the least far edge.
        const bool wholeLine = from == laterFrom;
        line = wholeLine && leastFarEdge != INT_MAX ? std::max(line + 1, leastFarEdge + 1) : line + 1;
        from = laterFrom;
    }
    // Nothing free: the last candidate of the range counts as the one tested last.
    m_start = columns ? QPoint(x1, y1 + 1) : QPoint(x1 + 1, y1);
    return std::nullopt;
}

}  // namespace zv

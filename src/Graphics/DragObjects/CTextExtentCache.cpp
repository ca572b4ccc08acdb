// One-line texts measured once and drawn at the point their alignment gives.

#include "Graphics/DragObjects/CTextExtentCache.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

namespace {

constexpr qsizetype kMostTexts = 4096;
constexpr int kAlignmentFlags = int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);

// A text QPainter lays out as one plain line: no line breaks, tabs or mnemonics.
bool OneLine(const QString& text, int flags)
{
    if (flags & ~kAlignmentFlags)
        return false;
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QLatin1Char('&') ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar(0x9c))
            return false;
    return true;
}

}  // namespace

bool CTextExtentCache::Plain(const QPainter* painter, const QString& text, int flags) const
{
    // A font sized in points measures by the screen but draws by the device; a right-to-left
    // text or painter turns the alignment round.
    return m_font.pixelSize() > 0 && OneLine(text, flags) && !text.isRightToLeft() &&
           (!painter || painter->layoutDirection() != Qt::RightToLeft);
}

void CTextExtentCache::SetFont(const QFont& font)
{
    if (m_metrics && font == m_font)
        return;
    m_font = font;
    m_metrics.emplace(font);
    m_metricsF.emplace(font);
    m_extents.clear();
}

CTextExtentCache::Extent& CTextExtentCache::Find(const QString& text)
{
    if (!m_metrics)
        SetFont(m_font);
    if (m_extents.size() > kMostTexts)
        m_extents.clear();
    return m_extents[text];
}

QRect CTextExtentCache::Bounds(const QString& text)
{
    Extent& e = Find(text);
    if (!e.bounds)
        e.bounds = m_metrics->boundingRect(text);
    return *e.bounds;
}

QRectF CTextExtentCache::BoundsF(const QString& text)
{
    Extent& e = Find(text);
    if (!e.boundsF)
        e.boundsF = m_metricsF->boundingRect(text);
    return *e.boundsF;
}

double CTextExtentCache::Advance(const QString& text)
{
    Extent& e = Find(text);
    if (!e.advance)
        e.advance = m_metricsF->horizontalAdvance(text);
    return *e.advance;
}

QList<QGlyphRun> CTextExtentCache::Shape(const QString& text) const
{
    QTextLayout layout(text, m_font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QList<QGlyphRun> runs = line.glyphRuns();
    // The line's glyphs sit on its baseline, an ascent down; kept from the baseline's start.
    const double ascent = line.ascent();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& at : positions)
            at.ry() -= ascent;
        run.setPositions(positions);
    }
    return runs;
}

QPointF CTextExtentCache::LineOrigin(const QRectF& rect, int flags, double advance) const
{
    const double height = m_metricsF->height();
    double x = rect.x();
    double y = rect.y();
    if (flags & Qt::AlignRight)
        x += rect.width() - advance;
    else if (flags & Qt::AlignHCenter)
        x += (rect.width() - advance) / 2;
    if (flags & Qt::AlignBottom)
        y += rect.height() - height;
    else if (flags & Qt::AlignVCenter)
        y += (rect.height() - height) / 2;
    return QPointF(x, y);
}

QRect CTextExtentCache::AlignedBounds(const QRect& rect, int flags, const QString& text)
{
    if (!Plain(nullptr, text, flags)) {
        SetFont(m_font);
        return m_metrics->boundingRect(rect, flags, text);
    }
    const double advance = Advance(text);
    return QRectF(LineOrigin(QRectF(rect), flags, advance), QSizeF(advance, m_metricsF->height())).toAlignedRect();
}

void CTextExtentCache::DrawAligned(QPainter* painter, const QRectF& rect, int flags, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!Plain(painter, text, flags)) {
        painter->drawText(rect, flags, text);
        return;
    }
    Extent& e = Find(text);
    if (!e.advance)
        e.advance = m_metricsF->horizontalAdvance(text);
    const double advance = *e.advance;
    const QPointF origin = LineOrigin(rect, flags, advance);
    // QPainter clips a text whose line box leaves the rectangle to the rectangle.
    const bool clip = !rect.contains(QRectF(origin, QSizeF(advance, m_metricsF->height())));
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    const QPointF baseline(origin.x(), origin.y() + m_metricsF->ascent());
    const QPaintEngine* engine = painter->paintEngine();
    if (engine && engine->type() == QPaintEngine::Raster) {
        if (!e.glyphs)
            e.glyphs = Shape(text);
        // QPainter::drawText starts the line at the start rounded to a 64th of a unit.
        const QPointF start(qRound(baseline.x() * 64.0) / 64.0, baseline.y());
        for (const QGlyphRun& run : *e.glyphs)
            painter->drawGlyphRun(start, run);
    } else {
        painter->drawText(baseline, text);
    }
    if (clip)
        painter->restore();
}

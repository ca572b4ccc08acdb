#pragma once
// The measures of one-line texts in one font, kept from paint to paint, and the drawing of such a
// text aligned in a rectangle from them.  Shaping a text is the dearest step of drawing a label;
// a text measured once (its ink box and its advance) is then drawn at a point worked out here,
// which lands every glyph where QPainter::drawText with the rectangle and the alignment flags puts
// it, clipped to the rectangle as it clips.  On a raster device (an image, a widget) the text is
// also shaped only once: its glyphs are kept and drawn as QPainter::drawText would place them;
// other devices (a printer, a PDF) are handed the text itself, to keep it as text.  Texts that break into lines
// or hold tabs or mnemonics, right-to-left texts and fonts sized in points (they measure by the
// screen but draw by the device) are drawn by QPainter itself.  The cache forgets everything when its
// font changes, and when it holds more than a few thousand texts.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGlyphRun>

#include <optional>

class QPainter;

class CTextExtentCache
{
public:
    // Makes `font` the cache's font; a different one empties the cache.
    void SetFont(const QFont& font);
    const QFont& Font() const { return m_font; }
    // QFontMetrics(font).boundingRect(text).
    QRect Bounds(const QString& text);
    // QFontMetricsF(font).boundingRect(text).
    QRectF BoundsF(const QString& text);
    // QFontMetricsF(font).horizontalAdvance(text).
    double Advance(const QString& text);
    // QFontMetrics(font).boundingRect(rect, flags, text) for a text of one line.
    QRect AlignedBounds(const QRect& rect, int flags, const QString& text);
    // painter->drawText(rect, flags, text) with the painter holding the cache's font.
    void DrawAligned(QPainter* painter, const QRectF& rect, int flags, const QString& text);

private:
    struct Extent
    {
        std::optional<QRect> bounds;
        std::optional<QRectF> boundsF;
        std::optional<double> advance;
        // The shaped glyphs, placed from the start of the baseline.
        std::optional<QList<QGlyphRun>> glyphs;
    };
    // The glyphs of the text laid out as one line in the cache's font.
    QList<QGlyphRun> Shape(const QString& text) const;
    Extent& Find(const QString& text);
    // Whether the text is drawn here rather than by QPainter (a null painter: measured here).
    bool Plain(const QPainter* painter, const QString& text, int flags) const;
    // The top-left of the line's box in `rect` for those flags.
    QPointF LineOrigin(const QRectF& rect, int flags, double advance) const;

    QFont m_font;
    std::optional<QFontMetrics> m_metrics;
    std::optional<QFontMetricsF> m_metricsF;
    QHash<QString, Extent> m_extents;
};

#pragma once
// The laid-out texts of the cells an information-text editor sizes and draws: the width a text
// measures and its glyphs ready to draw, kept per text, font and resolution, so that a cell sized and
// repainted with the same shown text is neither measured nor shaped again.  The shown text
// itself is worked out again at every paint (the units' values change); only the layout of the
// result is reused, so a layout is never stale: another text, font or device resolution is laid
// out again.
//
// Drawing from a kept layout is done only where it gives what QPainter::drawText(rect,
// Qt::AlignLeft | Qt::AlignVCenter, text) gives: a raster painter, at most translated, left to
// right, one line of plain text (cut at the rectangle when larger, as drawText cuts it).
// Anything else (PDF, print and SVG output, several-line or right-to-left texts) is left to the
// caller.
// At most a fixed number of texts is kept of each kind; when full, all are dropped.  GUI thread
// only.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QStaticText>

class QFontMetrics;
class QPainter;
class QRect;

class CPropertyInformationTableTextLayouts
{
public:
    explicit CPropertyInformationTableTextLayouts(int capacity = 4096);

    // The text's horizontal advance in the metrics of the font, as QFontMetrics::horizontalAdvance
    // gives it.
    int Width(const QString& text, const QFont& font, const QFontMetrics& metrics);
    // Draws the text in the painter's font and pen as drawText(rect, Qt::AlignLeft |
    // Qt::AlignVCenter, text) would; false, with nothing drawn, where the caller must draw it.
    bool Draw(QPainter* painter, const QRect& rect, const QString& text);

    int WidthCount() const { return int(m_widths.size()); }
    int LayoutCount() const { return int(m_layouts.size()); }

private:
    struct MeasuredWidth
    {
        QFont font;
        int width = 0;
    };
    struct KeptLayout
    {
        QFont font;
        int dpi = 0;  // of the device it was laid out for
        QStaticText text;
        qreal width = 0;   // the laid-out line's natural width
        qreal height = 0;  // and height (ascent and descent), as drawText centres it
        bool drawable = false;
    };

    QHash<QString, MeasuredWidth> m_widths;
    QHash<QString, KeptLayout> m_layouts;
    int m_capacity;
};

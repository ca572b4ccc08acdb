#include "PropertySystem/CPropertyInformationTableTextLayouts.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

namespace {

// One line of plain, left-to-right text: what a kept layout draws as drawText does.
bool IsOneLeftToRightLine(const QString& text)
{
    for (const QChar c : text) {
        const QChar::Direction direction = c.direction();
        if (c.unicode() < 0x20 || c.unicode() == QChar::LineSeparator || c.unicode() == QChar::ParagraphSeparator ||
            c.isSurrogate() || direction == QChar::DirR || direction == QChar::DirAL)
            return false;
    }
    return true;
}

}  // namespace

CPropertyInformationTableTextLayouts::CPropertyInformationTableTextLayouts(int capacity) : m_capacity(capacity) {}

int CPropertyInformationTableTextLayouts::Width(const QString& text, const QFont& font, const QFontMetrics& metrics)
{
    auto it = m_widths.find(text);
    if (it != m_widths.end() && it->font == font)
        return it->width;
    if (it == m_widths.end()) {
        if (m_widths.size() >= m_capacity)
            m_widths.clear();
        it = m_widths.insert(text, MeasuredWidth{});
    }
    it->font = font;
    it->width = metrics.horizontalAdvance(text);
    return it->width;
}

bool CPropertyInformationTableTextLayouts::Draw(QPainter* painter, const QRect& rect, const QString& text)
{
    if (!painter || text.isEmpty() || !painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster ||
        painter->transform().type() > QTransform::TxTranslate || painter->layoutDirection() == Qt::RightToLeft)
        return false;
    const QFont& font = painter->font();
    const int dpi = painter->device() ? painter->device()->logicalDpiY() : 0;
    auto it = m_layouts.find(text);
    if (it == m_layouts.end() || it->font != font || it->dpi != dpi) {
        if (it == m_layouts.end()) {
            if (m_layouts.size() >= m_capacity)
                m_layouts.clear();
            it = m_layouts.insert(text, KeptLayout{});
        }
        KeptLayout& layout = *it;
        layout.font = font;
        layout.dpi = dpi;
        layout.drawable = IsOneLeftToRightLine(text);
        if (layout.drawable) {
            // The line as drawText lays it out, for its natural width and its height.
            QTextLayout line(text, font, painter->device());
            line.beginLayout();
            QTextLine only = line.createLine();
            line.endLayout();
            layout.drawable = only.isValid() && line.lineCount() == 1 && !text.isRightToLeft();
            layout.width = only.isValid() ? only.naturalTextWidth() : 0;
            layout.height = only.isValid() ? only.ascent() + only.descent() : 0;
            layout.text = QStaticText(text);
            layout.text.setTextFormat(Qt::PlainText);
            layout.text.prepare(QTransform(), font);
        }
    }
    const KeptLayout& layout = *it;
    if (!layout.drawable)
        return false;
    const QPointF at(rect.x(), rect.y() + (rect.height() - layout.height) / 2);
    if (layout.width <= rect.width() && layout.height <= rect.height()) {
        painter->drawStaticText(at, layout.text);
        return true;
    }
    // Cut at the rectangle, as drawText cuts a text larger than it.
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->drawStaticText(at, layout.text);
    painter->restore();
    return true;
}

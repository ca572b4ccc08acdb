#include "WidgetComponents/CSteadyLabel.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QTextDocument>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace zv::steadylabel {

QString WidthClassText(const QString& text, QChar widestDigit)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= u'0' && c <= u'9')
            c = widestDigit;
    }
    return out;
}

int StepUp(int width, int step)
{
    if (width <= 0)
        return 0;
    if (step < 2)
        return width;
    return (width + step - 1) / step * step;
}

QChar WidestDigit(const QFontMetrics& metrics)
{
    QChar widest = u'0';
    int best = metrics.horizontalAdvance(widest);
    for (char16_t c = u'1'; c <= u'9'; ++c) {
        const int advance = metrics.horizontalAdvance(QChar(c));
        if (advance > best) {
            best = advance;
            widest = QChar(c);
        }
    }
    return widest;
}

}  // namespace zv::steadylabel

CSteadyLabel::CSteadyLabel(QWidget* parent, int widthStep, int floorWidth)
    : QLabel(parent), m_widthStep(widthStep), m_floorWidth(std::max(0, floorWidth))
{
    Reserve();
}

QSize CSteadyLabel::ReserveFor(const QString& text) const
{
    const Qt::TextFormat format = textFormat();
    if (wordWrap() || format == Qt::RichText || format == Qt::MarkdownText
        || (format == Qt::AutoText && Qt::mightBeRichText(text)))
        return QSize();
    const QFontMetrics metrics = fontMetrics();
    if (m_widestDigit.isNull())
        m_widestDigit = zv::steadylabel::WidestDigit(metrics);
    QString widest = zv::steadylabel::WidthClassText(text, m_widestDigit);
    const int align = QStyle::visualAlignment(layoutDirection(), alignment());
    if (margin() != m_measuredMargin || indent() != m_measuredIndent || int(align) != m_measuredAlignment)
        m_measures.clear();
    for (auto measure = m_measures.begin(); measure != m_measures.end(); ++measure) {
        if (measure->widthClass == widest) {
            // The latest first: a label that goes back and forth between two texts finds both.
            std::rotate(m_measures.begin(), measure, measure + 1);
            return m_measures.front().size;
        }
    }
    // Measured as QLabel measures a plain text, with the digits at their widest.
    int horizontal = 2 * margin();
    int vertical = horizontal;
    int indentation = indent();
    if (indentation < 0 && frameWidth())
        indentation = metrics.horizontalAdvance(u'x') - margin() * 2;
    if (indentation > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            horizontal += indentation;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vertical += indentation;
    }
    const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const QMargins margins = contentsMargins();
    const QRect box = metrics.boundingRect(0, 0, 2000 - horizontal - margins.left() - margins.right(), 2000, flags,
                                           widest);
    const int width = box.width() + horizontal + margins.left() + margins.right();
    const int height = box.height() + vertical + margins.top() + margins.bottom();
    const QSize measured(std::max(m_floorWidth, zv::steadylabel::StepUp(width, m_widthStep)), height);
    if (m_measures.size() == kKeptMeasures)
        m_measures.pop_back();
    m_measures.insert(m_measures.begin(), {std::move(widest), measured});
    m_measuredMargin = margin();
    m_measuredIndent = indent();
    m_measuredAlignment = int(align);
    return measured;
}

void CSteadyLabel::Forget()
{
    m_widestDigit = QChar();
    m_measures.clear();
}

bool CSteadyLabel::Reserve()
{
    const QSize reserve = ReserveFor(text());
    if (!reserve.isValid()) {
        // Measured by QLabel itself: a free size above the floor.
        if (minimumSize() == QSize(m_floorWidth, 0) && maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
            return false;
        setMinimumSize(m_floorWidth, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return true;
    }
    if (minimumSize() == reserve && maximumSize() == reserve)
        return false;
    // Held at a fixed size the text fits in: it stays.
    if (m_held && minimumSize() == maximumSize() && reserve.width() <= minimumWidth()
        && reserve.height() == minimumHeight())
        return false;
    setFixedSize(reserve);
    return true;
}

bool CSteadyLabel::SetHeld(bool held)
{
    if (m_held == held)
        return false;
    m_held = held;
    return !held && Reserve();
}

bool CSteadyLabel::SetSteadyText(const QString& text)
{
    // Under the old fixed size the new text asks for no layout; only a new reserve does.
    setText(text);
    return Reserve();
}

void CSteadyLabel::SetWidthStep(int step)
{
    m_widthStep = step;
    Forget();
    Reserve();
}

void CSteadyLabel::SetFloorWidth(int width)
{
    m_floorWidth = std::max(0, width);
    Forget();
    Reserve();
}

void CSteadyLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    const QEvent::Type type = event->type();
    if ((type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::LayoutDirectionChange)
        && !m_reserving) {
        m_reserving = true;
        Forget();
        Reserve();
        m_reserving = false;
    }
}

bool CSteadyLabel::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::ContentsRectChange && !m_reserving) {
        m_reserving = true;
        Forget();
        Reserve();
        m_reserving = false;
    }
    return handled;
}

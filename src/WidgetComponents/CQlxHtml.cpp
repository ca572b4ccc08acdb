#include "WidgetComponents/CQlxHtml.h"

#include "Utilities/CDesktopLinks.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPalette>

CQlxHtml::CQlxHtml(const QString& text, const QString& url, QWidget* parent)
    : QLabel(text, parent), m_url(url), m_linkColor(palette().color(QPalette::Link))
{
}

CQlxHtml::CQlxHtml(const QPixmap& pixmap, const QString& url, QWidget* parent)
    : QLabel(parent), m_url(url), m_linkColor(palette().color(QPalette::Link))
{
    setPixmap(pixmap);
}

// --- Mouse and painting ----------------------------------------------------------------------

void CQlxHtml::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    event->accept();
}

void CQlxHtml::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The release counts wherever the pointer is, but only after a press on the label.
    if (!m_pressed)
        return;
    m_pressed = false;
    update();
    if (m_url.isEmpty())
        emit LinkClicked();
    else
        CDesktopLinks::OpenUrl(m_url);
}

void CQlxHtml::enterEvent(QEnterEvent* event)
{
    SetUnderline(true);
    QLabel::enterEvent(event);
}

void CQlxHtml::leaveEvent(QEvent* event)
{
    SetUnderline(false);
    QLabel::leaveEvent(event);
}

void CQlxHtml::SetUnderline(bool underline)
{
    QFont underlined = font();
    underlined.setUnderline(underline);
    setFont(underlined);
    update();
}

void CQlxHtml::paintEvent(QPaintEvent* event)
{
    if (text().isEmpty())
    {
        QLabel::paintEvent(event);
        return;
    }
    // The whole label, whatever part of it is being repainted, so that the text keeps its place.
    QPainter painter(this);
    painter.setPen(m_linkColor);
    painter.setFont(font());
    painter.drawText(rect(), int(alignment()), text());
}

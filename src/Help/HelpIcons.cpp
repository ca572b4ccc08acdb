#include "Help/HelpIcons.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace {

constexpr int kSize = 16;
const QColor kInk(40, 60, 110);

void DrawMagnifier(QPainter& painter, bool plus)
{
    painter.setPen(QPen(kInk, 1.6));
    painter.setBrush(QColor(230, 240, 255));
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    painter.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    painter.setPen(QPen(kInk, 1.4));
    painter.drawLine(QPointF(4, 6), QPointF(8, 6));
    if (plus)
        painter.drawLine(QPointF(6, 4), QPointF(6, 8));
}

void DrawSheet(QPainter& painter, const QRectF& area)
{
    painter.setPen(QPen(kInk, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(area);
}

void DrawLetter(QPainter& painter, const QString& letter, bool bold, bool italic, bool underline)
{
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(13);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    painter.setFont(font);
    painter.setPen(kInk);
    painter.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, letter);
}

void DrawArrow(QPainter& painter, bool forward)
{
    QPainterPath path;
    path.moveTo(forward ? 3 : 13, 11);
    path.cubicTo(forward ? 3 : 13, 5, forward ? 9 : 7, 4, forward ? 12 : 4, 6);
    painter.setPen(QPen(kInk, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    const qreal x = forward ? 12 : 4;
    const qreal d = forward ? 1 : -1;
    painter.setBrush(kInk);
    painter.drawPolygon(QPolygonF({QPointF(x + 2 * d, 6), QPointF(x - 2 * d, 3), QPointF(x - d, 9)}));
}

}  // namespace

QPixmap DrawHelpPicture(HelpPicture picture)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case HelpPicture::ClassIcon:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 90, 180));
        painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        {
            QFont font(QStringLiteral("Sans"));
            font.setPixelSize(12);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("?"));
        }
        break;
    case HelpPicture::ZoomIn:
        DrawMagnifier(painter, true);
        break;
    case HelpPicture::ZoomOut:
        DrawMagnifier(painter, false);
        break;
    case HelpPicture::New:
        DrawSheet(painter, QRectF(3.5, 1.5, 9, 13));
        break;
    case HelpPicture::Open:
        painter.setPen(QPen(kInk, 1));
        painter.setBrush(QColor(240, 200, 90));
        painter.drawRect(QRectF(1.5, 4.5, 13, 9));
        painter.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    case HelpPicture::Save:
        painter.setPen(QPen(kInk, 1));
        painter.setBrush(QColor(120, 140, 200));
        painter.drawRect(QRectF(1.5, 1.5, 13, 13));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(4.5, 1.5, 7, 5));
        break;
    case HelpPicture::Print:
        DrawSheet(painter, QRectF(4.5, 1.5, 7, 6));
        painter.setBrush(QColor(180, 180, 190));
        painter.drawRect(QRectF(1.5, 7.5, 13, 5));
        DrawSheet(painter, QRectF(4.5, 10.5, 7, 4));
        break;
    case HelpPicture::Undo:
        DrawArrow(painter, false);
        break;
    case HelpPicture::Redo:
        DrawArrow(painter, true);
        break;
    case HelpPicture::Copy:
        DrawSheet(painter, QRectF(1.5, 1.5, 8, 10));
        DrawSheet(painter, QRectF(6.5, 4.5, 8, 10));
        break;
    case HelpPicture::Cut:
        painter.setPen(QPen(kInk, 1.4));
        painter.drawLine(QPointF(4, 1), QPointF(11, 11));
        painter.drawLine(QPointF(12, 1), QPointF(5, 11));
        painter.drawEllipse(QRectF(2, 10.5, 4, 4));
        painter.drawEllipse(QRectF(10, 10.5, 4, 4));
        break;
    case HelpPicture::Paste:
        painter.setPen(QPen(kInk, 1));
        painter.setBrush(QColor(200, 160, 100));
        painter.drawRect(QRectF(2.5, 2.5, 11, 12));
        DrawSheet(painter, QRectF(5.5, 5.5, 8, 9));
        break;
    case HelpPicture::Bold:
        DrawLetter(painter, QStringLiteral("B"), true, false, false);
        break;
    case HelpPicture::Italic:
        DrawLetter(painter, QStringLiteral("I"), false, true, false);
        break;
    case HelpPicture::Underline:
        DrawLetter(painter, QStringLiteral("U"), false, false, true);
        break;
    }
    return pixmap;
}

QIcon HelpIcon(HelpPicture picture)
{
    return QIcon(DrawHelpPicture(picture));
}

QPixmap ColorSwatch(const QColor& color)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(color);
    return pixmap;
}

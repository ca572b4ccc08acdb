#include "Graphics/Canvas/CanvasModeIcons.h"

#include "Graphics/IconCache.h"

#include <QtGui/QPainter>

namespace zv::canvas {

namespace {

constexpr int kSide = 16;

QPixmap BlankPicture()
{
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    return picture;
}

// The glass: a lens of radius 5 round (6, 6) and a handle to the bottom-right corner.
void DrawGlass(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.setBrush(QColor(220, 235, 255));
    painter.drawEllipse(QPointF(6.5, 6.5), 5, 5);
    painter.setPen(QPen(QColor(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
}

} // namespace

QPixmap ZoomModePicture()
{
    QPixmap picture = BlankPicture();
    QPainter painter(&picture);
    DrawGlass(painter);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    painter.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
    return picture;
}

QPixmap ResetZoomModePicture()
{
    QPixmap picture = BlankPicture();
    QPainter painter(&picture);
    DrawGlass(painter);
    painter.setPen(QPen(Qt::red, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(6.5, 6.5), 2.5, 2.5);
    return picture;
}

QPixmap CreationModePicture()
{
    QPixmap picture = BlankPicture();
    QPainter painter(&picture);
    const QColor navy(0x00, 0x00, 0x80);
    painter.fillRect(2, 2, 12, 2, navy);
    painter.fillRect(2, 12, 12, 2, navy);
    painter.fillRect(2, 4, 2, 8, navy);
    painter.fillRect(12, 4, 2, 8, navy);
    return picture;
}

QIcon SelectionArrowIcon()
{
    return DrawnIcon(QStringLiteral("Canvas/SelectionArrow"), [](int) {
        QIcon icon;
        for (const char* size : {"48", "32", "16"})
            icon.addFile(QStringLiteral(":/CanvasActions/SelectionArrow_%1.png").arg(QLatin1String(size)));
        return icon;
    });
}

QIcon ZoomModeIcon()
{
    return DrawnIcon(QStringLiteral("Canvas/ZoomMode"), [](int) { return QIcon(ZoomModePicture()); });
}

QIcon ResetZoomModeIcon()
{
    return DrawnIcon(QStringLiteral("Canvas/ResetZoomMode"), [](int) { return QIcon(ResetZoomModePicture()); });
}

QIcon CreationModeIcon()
{
    return DrawnIcon(QStringLiteral("Canvas/CreationMode"), [](int) { return QIcon(CreationModePicture()); });
}

} // namespace zv::canvas

#include "filesystem/DictionaryIcon.h"

#include <QtGui/QPainter>

QImage DrawDictionaryIcon(const QColor& cover)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(cover);
    painter.drawRect(5, 3, 22, 26);
    painter.fillRect(9, 6, 16, 20, Qt::white);
    painter.setPen(QColor(128, 128, 128));
    for (int y = 10; y <= 22; y += 4)
        painter.drawLine(11, y, 22, y);
    painter.end();
    return image;
}

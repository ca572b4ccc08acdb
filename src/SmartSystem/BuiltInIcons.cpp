#include "SmartSystem/BuiltInIcons.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>

namespace {

QPixmap Draw(BuiltInIconKind kind)
{
    const int size = kind == BuiltInIconKind::CommandProcessor ? 32 : 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const int unit = size / 16;
    switch (kind) {
    case BuiltInIconKind::ApplicationRoot:
        // A tree: trunk, three branches and their leaves.
        painter.fillRect(7, 8, 2, 7, QColor(128, 64, 0));
        painter.fillRect(3, 7, 10, 1, QColor(96, 48, 0));
        painter.fillRect(1, 2, 5, 5, QColor(0, 160, 0));
        painter.fillRect(6, 1, 4, 5, QColor(0, 200, 64));
        painter.fillRect(10, 2, 5, 5, QColor(64, 128, 0));
        painter.fillRect(5, 15, 6, 1, QColor(64, 64, 64));
        painter.fillRect(7, 4, 2, 2, QColor(255, 255, 0));
        break;
    case BuiltInIconKind::CommandProcessor:
        // A sheet of script lines.
        painter.fillRect(4 * unit, 1 * unit, 8 * unit, 14 * unit, QColor(255, 255, 240));
        painter.setPen(QColor(64, 64, 64));
        painter.drawRect(4 * unit, 1 * unit, 8 * unit - 1, 14 * unit - 1);
        for (int line = 0; line < 5; ++line)
            painter.fillRect(5 * unit, (3 + 2 * line) * unit, (line % 2 ? 4 : 6) * unit, unit, QColor(0, 0, 160));
        break;
    case BuiltInIconKind::DelayedCommands:
        // A clock face.
        painter.setBrush(QColor(255, 255, 240));
        painter.setPen(QColor(0, 0, 128));
        painter.drawEllipse(1, 1, 13, 13);
        painter.fillRect(7, 3, 1, 5, QColor(160, 0, 0));
        painter.fillRect(7, 7, 4, 1, QColor(0, 0, 0));
        break;
    case BuiltInIconKind::UserCommands:
        // A script sheet with a person's head in the corner.
        painter.fillRect(1, 1, 10, 14, QColor(255, 255, 240));
        painter.setPen(QColor(64, 64, 64));
        painter.drawRect(1, 1, 9, 13);
        for (int line = 0; line < 4; ++line)
            painter.fillRect(3, 4 + 3 * line, line % 2 ? 4 : 6, 1, QColor(0, 0, 160));
        painter.setBrush(QColor(240, 180, 120));
        painter.setPen(QColor(128, 64, 0));
        painter.drawEllipse(10, 9, 5, 5);
        break;
    case BuiltInIconKind::Remember:
        // A page of settings.
        painter.setPen(QColor(40, 90, 160));
        painter.setBrush(QColor(200, 220, 250));
        painter.drawRect(2, 1, 11, 13);
        painter.drawLine(5, 5, 10, 5);
        painter.drawLine(5, 8, 10, 8);
        break;
    case BuiltInIconKind::Configuration:
        // A cog.
        painter.setPen(QColor(60, 60, 60));
        painter.setBrush(QColor(230, 200, 90));
        painter.drawEllipse(2, 2, 12, 12);
        painter.drawEllipse(6, 6, 4, 4);
        break;
    }
    return pixmap;
}

}  // namespace

QPixmap BuiltInIcon(BuiltInIconKind kind)
{
    // Drawn on every call: the classes keep what they draw in the class-icon cache, which,
    // unlike a static, lets the pixmaps go before the application object does.
    return Draw(kind);
}

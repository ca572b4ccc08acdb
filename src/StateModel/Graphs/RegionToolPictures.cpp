#include "StateModel/Graphs/RegionToolPictures.h"

#include "Graphics/IconCache.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace zv::regiontools {

// Shapes outlined in black over a light blue fill.
QPixmap ToolPicture(qint32 shape)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0x60, 0x90, 0xE0));
    switch (shape) {
    case 0: {
        const QPointF points[] = {{2.5, 12.5}, {4.5, 3.5}, {9.5, 6.5}, {13.5, 2.5}, {12.5, 13.5}};
        painter.drawPolygon(points, 5);
        break;
    }
    case 1:
        painter.drawRect(QRectF(2.5, 3.5, 11, 9));
        break;
    case 2:
        painter.drawEllipse(QRectF(1.5, 3.5, 13, 9));
        break;
    case 3: {
        // Two circles joined by their tangents, as the extruded circle region is drawn.
        QPainterPath path;
        path.addEllipse(QRectF(1.5, 6.5, 7, 7));
        path.addEllipse(QRectF(7.5, 2.5, 7, 7));
        path.addPolygon(QPolygonF({QPointF(2.6, 8.0), QPointF(8.6, 4.0), QPointF(13.4, 8.0), QPointF(7.4, 12.0)}));
        painter.drawPath(path.simplified());
        break;
    }
    default: {
        // Switch axes: two arrows crossing the diagonal.
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(3, 13), QPointF(3, 3));
        painter.drawLine(QPointF(3, 13), QPointF(13, 13));
        painter.drawLine(QPointF(5, 11), QPointF(11, 5));
        painter.drawLine(QPointF(11, 5), QPointF(8, 5));
        painter.drawLine(QPointF(11, 5), QPointF(11, 8));
        break;
    }
    }
    return picture;
}

QIcon ToolIcon(qint32 shape)
{
    return zv::DrawnIcon(QStringLiteral("RegionTool/%1").arg(shape),
                         [](int variant) { return QIcon(ToolPicture(variant)); }, shape);
}

}  // namespace zv::regiontools

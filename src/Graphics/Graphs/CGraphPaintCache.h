#pragma once
// The picture of what a graph widget paints itself (its background and the axes it draws), in
// device pixels, with the look it was drawn from: equal looks draw the same pixels.

#include "Graphics/DragObjects/CAxisWidget.h"

#include <QtCore/QSize>
#include <QtGui/QPixmap>
#include <QtGui/QRgb>

class CGraphPaintCache
{
public:
    struct Look
    {
        QSize size;
        qreal ratio = 1;
        QRgb background = 0;
        bool xByParent = false;
        bool yByParent = false;
        CAxisWidget::Look x;
        CAxisWidget::Look y;
        bool operator==(const Look&) const = default;
    };

    Look look;
    QPixmap picture;
};

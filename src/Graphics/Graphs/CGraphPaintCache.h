#pragma once
// The picture of what a graph widget paints itself (its background and the axes it draws), in
// the pixels and the pixel format of the image it is drawn onto, with the look it was drawn
// from: equal looks draw the same pixels.  The format is the target's so that text is drawn the
// same way (an opaque target may get text anti-aliased by colour component, a see-through one
// never).

#include "Graphics/DragObjects/CAxisWidget.h"

#include <QtCore/QSize>
#include <QtGui/QImage>
#include <QtGui/QRgb>

class CGraphPaintCache
{
public:
    struct Look
    {
        QSize size;
        qreal ratio = 1;
        QImage::Format format = QImage::Format_Invalid;
        QRgb background = 0;
        bool xByParent = false;
        bool yByParent = false;
        CAxisWidget::Look x;
        CAxisWidget::Look y;
        bool operator==(const Look&) const = default;
    };

    Look look;
    QImage picture;
};

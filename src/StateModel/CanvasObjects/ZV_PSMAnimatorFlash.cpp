// The blue flash of a teaching-animation ball.

#include "StateModel/CanvasObjects/ZV_PSMAnimatorFlash.h"

#include <QtGui/QPainter>

CZV_PSMAnimatorFlash::CZV_PSMAnimatorFlash(QWidget* parent) : QLabel(parent)
{
}

void CZV_PSMAnimatorFlash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
}

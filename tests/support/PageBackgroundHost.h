#pragma once
// Showing a page background without the canvas widget: an owner object that carries the canvas's
// screen-resolution keys, and a widget that paints the background as the canvas does.

#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "SmartSystem/CSmartObject.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace zvtest {

// The canvas as the background sees it: its resolutions.
class CResolutionCanvas : public CSmartObject
{
public:
    explicit CResolutionCanvas(int dpi = 96) : CSmartObject(QStringLiteral("Canvas"), QString())
    {
        SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, dpi, kSilent);
        SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, dpi, kSilent);
    }
};

// Paints the background on screen, as the canvas paints it under its objects.
class CBackgroundHost : public QWidget
{
public:
    explicit CBackgroundHost(CDrawPageBackground* background) : m_background(background) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        m_background->DrawBackground(&painter, event->rect());
    }

private:
    CDrawPageBackground* m_background;
};

}  // namespace zvtest

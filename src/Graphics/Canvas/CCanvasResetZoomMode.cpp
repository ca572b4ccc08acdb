#include "Graphics/Canvas/CCanvasResetZoomMode.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CanvasModeIcons.h"

CCanvasResetZoomMode::CCanvasResetZoomMode(const QString& name) : CCanvasActionMode(name)
{
    m_actsAtOnce = true;
    setText(tr("Reset Zoom"));
    setToolTip(tr("Reset the zoom."));
    setIcon(zv::canvas::ResetZoomModeIcon());
}

bool CCanvasResetZoomMode::HandleMousePress(QMouseEvent* /*event*/)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas)
        return false;
    canvas->ResetZoom();
    ReturnToDefaultMode();
    return true;
}

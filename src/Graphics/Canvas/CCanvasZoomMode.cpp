#include "Graphics/Canvas/CCanvasZoomMode.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/Canvas/CanvasModeIcons.h"

#include <QtGui/QMouseEvent>

CCanvasZoomMode::CCanvasZoomMode(const QString& name) : CCanvasActionMode(name)
{
    setText(tr("Zoom"));
    setToolTip(tr("Zoom in on the selected area."));
    setIcon(zv::canvas::ZoomModeIcon());
}

bool CCanvasZoomMode::HandleMousePress(QMouseEvent* event)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || !event)
        return false;
    CShapeShifter shifter(canvas->viewport(), event->position().toPoint());
    shifter.Exec();
    if (shifter.IsAborted())
        return false;
    canvas->ZoomToArea(shifter.GetRect());
    ReturnToDefaultMode();
    return true;
}

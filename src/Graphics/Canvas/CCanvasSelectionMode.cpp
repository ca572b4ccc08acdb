#include "Graphics/Canvas/CCanvasSelectionMode.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/Canvas/CanvasModeIcons.h"

#include <QtGui/QMouseEvent>

CCanvasSelectionMode::CCanvasSelectionMode(const QString& name) : CCanvasActionMode(name)
{
    setText(tr("Select Objects"));
    setToolTip(tr("Select objects or actions"));
    setIcon(zv::canvas::SelectionArrowIcon());
}

bool CCanvasSelectionMode::HandleMousePress(QMouseEvent* event)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || !event)
        return false;
    canvas->DeselectAll();
    CShapeShifter shifter(canvas->viewport(), event->position().toPoint());
    shifter.Exec();
    if (shifter.IsAborted())
        return false;
    canvas->SelectInRect(shifter.GetRect());
    return true;
}

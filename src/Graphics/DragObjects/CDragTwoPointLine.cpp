// The two-point line: its end handles and the end drag that turns the line about the other end.

#include "Graphics/DragObjects/CDragTwoPointLine.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "SmartSystem/ClassIconCache.h"

#include <QtGui/QMouseEvent>

#include <cmath>

ZV_REGISTER_CLASS(CDragTwoPointLine, CDragLine);

CDragTwoPointLine::CDragTwoPointLine()
    : CDragLine()
{
    SetUpTwoPoints();
}

CDragTwoPointLine::CDragTwoPointLine(qint32 lineType, const QString& name, const QString& description)
    : CDragLine(lineType, name, description)
{
    SetUpTwoPoints();
}

void CDragTwoPointLine::SetUpTwoPoints()
{
    ShowOnlyHandles({CControlHandle::kLeft, CControlHandle::kRight});
    SetObjectPoints({QPointF(0, 0), QPointF(9, 0)});
}

void CDragTwoPointLine::BeginHandleDrag(const QPointF& widgetPoint)
{
    // The end drag turns about the fixed end itself (MoveEndTo), so no centre is frozen here.
    CDragLine::BeginHandleDrag(widgetPoint);
}

bool CDragTwoPointLine::MoveEndTo(int handleType, const QPointF& canvasPoint)
{
    if (!GetBoolProperty(kEnableMovingKey) || IsFrozen())
        return false;
    const QList<QPointF> outline = GetDisplayedOutline();
    if (outline.size() < 2)
        return false;
    // The fixed end is the centre of the turn.
    const bool left = handleType == CControlHandle::kLeft;
    const QPointF fixed = left ? outline[1] : outline[0];
    CCanvasWidget* canvas = GetCanvas();
    QPointF p = AdjustPoint(canvasPoint, handleType);
    if (canvas && !IsBypassGrid())
        p = canvas->SnapToGrid(p);
    const double a = DirectionDegrees(fixed, p);
    const double extra = left ? 180.0 : 0.0;
    QList<QPointF> candidate = outline;
    candidate[left ? 0 : 1] = p;
    if ((canvas && !canvas->FitsConformRegion(QPolygonF(candidate))) || !SetOutlinePoints(candidate))
        return false;
    const QRectF oldBounds = GetDisplayedRect();
    const double oldAngle = GetDoubleProperty(kRotationAngleKey);
    const double newAngle = std::fmod(a + extra, 360.0);
    // The object points are the candidate turned back about its own centre, which turning leaves
    // in place: the geometry then turns them forward onto the candidate exactly.
    const QPointF centre = (candidate[0] + candidate[1]) / 2;
    const QList<QPointF> unturned = RotatePoints(candidate, centre, -newAngle);
    SetDoubleProperty(kRotationAngleKey, newAngle, kSilent);
    FreezeRotationCenter(false);
    SetObjectPoints(unturned);
    (void)oldBounds;
    OnResized();
    OnRotated(oldAngle, newAngle);
    return true;
}

void CDragTwoPointLine::DragHandle(QMouseEvent* event, CControlHandle* handle)
{
    if (!handle || !GetBoolProperty(kEnableMovingKey))
        return;
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->BuildConformRegion(this);
    const QPointF widgetPoint(std::round(event->position().x()), std::round(event->position().y()));
    MoveEndTo(handle->type, widgetPoint + QPointF(geometry().topLeft()));
}

quint16 CDragTwoPointLine::GetClassVersion() const
{
    return 0;
}

QPixmap CDragTwoPointLine::GetClassIcon()
{
    return zv::ClassIcon<CDragTwoPointLine>();
}

QString CDragTwoPointLine::GetSourceFileName()
{
    return QStringLiteral("DragTwoPointLine");
}

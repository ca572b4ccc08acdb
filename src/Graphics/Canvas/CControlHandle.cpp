#include "Graphics/Canvas/CControlHandle.h"

#include "Graphics/IconCache.h"

QString CControlHandle::CursorPicturePath(int type)
{
    switch (type) {
    case kTopLeft:
    case kBottomRight:
        return QStringLiteral(":/DragControls/SizeFDiagCursor32.png");
    case kTopRight:
    case kBottomLeft:
        return QStringLiteral(":/DragControls/SizeBDiagCursor32.png");
    case kTop:
    case kBottom:
        return QStringLiteral(":/DragControls/SizeVerCursor32.png");
    case kLeft:
    case kRight:
        return QStringLiteral(":/DragControls/SizeHorCursor32.png");
    case kRotationCentre:
        return QStringLiteral(":/DragControls/CrossCursor32.png");
    case kRotationGrip:
        return QStringLiteral(":/DragControls/Rotate16.png");
    default:
        return QString();
    }
}

void InitControlHandle(CControlHandle& handle, double size, int type, const QPixmap& cursorPicture)
{
    handle.visible = true;
    handle.rect = QRectF(0, 0, size, size);
    handle.type = type;
    handle.color = Qt::black;
    handle.cursorPicture = cursorPicture;
    handle.handlePicture = zv::ResourcePixmap(CControlHandle::HandlePicturePath());
}

#pragma once
// One grip of a canvas object or a graph: a small square the user drags to resize or turn the
// object.  A plain record; its owner places it (in the object's unrotated frame), draws its
// picture and tests the mouse against its rectangle.
//
// Handle types of the drag objects: 0 to 3 the corners (top-left, top-right, bottom-left,
// bottom-right), 4 to 7 the edge middles (top, bottom, left, right), 8 the rotation centre, 9 the
// rotation grip; graphs use 10 as well.  The pictures are ":/DragControls/..." resources.

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

class CControlHandle
{
public:
    enum Type : int {
        kTopLeft = 0,
        kTopRight = 1,
        kBottomLeft = 2,
        kBottomRight = 3,
        kTop = 4,
        kBottom = 5,
        kLeft = 6,
        kRight = 7,
        kRotationCentre = 8,
        kRotationGrip = 9,
    };
    static constexpr int kDragHandleCount = 10;

    // The resource paths of the pictures.
    static QString HandlePicturePath() { return QStringLiteral(":/DragControls/ControlHandle16.png"); }
    // The cursor picture of a drag-object handle type 0 to 9 (the rotation centre and grip use it
    // as their handle picture too); empty for any other type.
    static QString CursorPicturePath(int type);

    bool visible = true;
    QRectF rect;  // x, y, width, height
    int type = 0;
    QColor color = Qt::black;
    QPixmap cursorPicture;
    QPixmap handlePicture;
};

// Fills the record for a new grip: visible, at (0, 0), size x size, the type, black, the cursor
// picture given and the standard handle picture.
void InitControlHandle(CControlHandle& handle, double size, int type, const QPixmap& cursorPicture);

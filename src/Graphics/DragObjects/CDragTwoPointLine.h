#pragma once
// A line whose two ends are its only handles: dragging an end moves that end alone and turns the
// line about the other end, which stays the rotation centre from then on.

#include "Graphics/DragObjects/CDragLine.h"

class CDragTwoPointLine : public CDragLine
{
    Q_OBJECT
    ZV_CLASS(CDragTwoPointLine)

public:
    CDragTwoPointLine();
    CDragTwoPointLine(qint32 lineType, const QString& name, const QString& description);

    void BeginHandleDrag(const QPointF& widgetPoint) override;
    void DragHandle(QMouseEvent* event, CControlHandle* handle) override;
    // Moves the end of the handle (6 left, 7 right) to a canvas point, turning the line about the
    // other end; false when the new outline is refused or moving is off.
    bool MoveEndTo(int handleType, const QPointF& canvasPoint);
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpTwoPoints();
};

#pragma once
// Every drag object of every page of a canvas ("AllCanvasDragWidgets") in one flat list whose
// order is the stacking order on screen: the first child at the back, the last on top.
//
// Invariant: every child is a drag widget whose parent widget is the canvas widget.  Until a canvas
// is known the children have no parent widget and stay hidden.  The collection can be saved and
// opened by itself as a binary "drg" file.

#include "SmartSystem/CSmartObject.h"

class CDragWidget;
class QWidget;

class CAllCanvasDragWidgets : public CSmartObject
{
    ZV_CLASS(CAllCanvasDragWidgets)
    Q_DECLARE_TR_FUNCTIONS(CAllCanvasDragWidgets)

public:
    CAllCanvasDragWidgets();
    CAllCanvasDragWidgets(const QString& name, const QString& description);

    QWidget* GetCanvasWidget() const { return m_canvas; }
    void SetCanvasWidget(QWidget* canvas) { m_canvas = canvas; }

    // Moves the object places positions towards the top (front) or the bottom (back) of the
    // stacking order, -1 meaning all the way, one neighbour exchange at a time; then announces the
    // change (99) once, also when nothing moved.  An object that is not a child of this collection
    // is left alone and nothing is announced.  The widgets' own stacking is the callers' to change.
    void MoveTowardsFront(CDragWidget* object, qint32 places);
    void MoveTowardsBack(CDragWidget* object, qint32 places);

    // A drag widget joining takes the collection's canvas (and the canvas widget as its parent
    // widget), rebuilds its geometry from its points and is shown only on a known canvas.
    void OnChildAdded(CDumbObject* child) override;
    // Asks the owners for their canvas (the canvas request).
    void CreateAllCommunications() override;
    // After reading, raises the children from first to last so that the stacking equals the list.
    void OnChildrenSerialized(CArchive& archive) override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    void MoveTowards(CDragWidget* object, qint32 target, qint32 step);

    QWidget* m_canvas = nullptr;
};

#pragma once
// The "View in Dialog" tool of a graph frame: as soon as it is chosen it returns the canvas to its
// default mode and opens a modeless dialog, a child of the frame, holding an independent copy of
// the frame's graph at the graph's place and size on the screen.  Each choice opens one more
// dialog; closing one deletes it with its copy and leaves the graph and the other dialogs alone.

#include "Graphics/Canvas/CCanvasActionMode.h"

#include <QtCore/QPointer>

class CDialogContainer;
class CDragObject;

class CCanvasDragToDialogMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    // The graph as a widget and as a tree object, and the frame that owns the dialogs.
    CCanvasDragToDialogMode(const QString& name, QWidget* graphWidget, CDragObject* graphObject,
                            CDragObject* ownerFrame);
    ~CCanvasDragToDialogMode() override;

    bool HandleMousePress(QMouseEvent* event) override;
    // The dialog the last choice opened; null before or after it was closed.
    CDialogContainer* GetLastDialog() const;

private:
    QPointer<QWidget> m_graphWidget;
    CDragObject* m_graphObject = nullptr;
    CDragObject* m_ownerFrame = nullptr;
    QPointer<CDialogContainer> m_lastDialog;
};

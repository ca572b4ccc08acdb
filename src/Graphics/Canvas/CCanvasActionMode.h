#pragma once
// A canvas action mode: a checkable action of which exactly one is the canvas's current mode (its
// index is the canvas's CanvasMode).  A left press on the empty canvas goes to the current mode's
// HandleMousePress; a mode that acts at once runs it, with no event, as soon as it is chosen.

#include <QtCore/QPointer>
#include <QtGui/QAction>

class CCanvasWidget;
class QMouseEvent;

class CCanvasActionMode : public QAction
{
    Q_OBJECT

public:
    explicit CCanvasActionMode(const QString& name);
    CCanvasActionMode();
    ~CCanvasActionMode() override = default;

    // The press was consumed; false lets the canvas treat it.  The event is null for modes run
    // when chosen.
    virtual bool HandleMousePress(QMouseEvent* event);
    virtual void OnModeActivated(int index);

    // The canvas becomes the action's parent.
    void SetCanvas(CCanvasWidget* canvas);
    CCanvasWidget* GetCanvas() const;
    const QString& GetName() const { return m_name; }
    bool ActsAtOnce() const { return m_actsAtOnce; }

public slots:
    void SetCanvasMode();

protected:
    // Sets the canvas back to its default mode.
    void ReturnToDefaultMode();

    bool m_actsAtOnce = false;

private:
    void SetUp();

    QPointer<QObject> m_canvas;
    QString m_name;
};

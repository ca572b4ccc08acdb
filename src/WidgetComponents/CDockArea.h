#pragma once
// A placeholder that lets one widget be torn off into a floating window and put back.
//
// The area always owns one CDockWidget, a dialog that holds the content.  Docked, the dock
// widget is a plain child inside the area's layout; undocked it becomes a dialog window of the
// main window, optionally following the mouse until the button is released.  Closing that window
// or hiding the content docks it again.  The area tells every change through its signals, sent
// after the change, so that a tab widget can keep its tab in step.  GUI thread only; a busy flag
// keeps Dock from re-entering itself through the signals and hide events it causes.

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CDockWidget;
class QVBoxLayout;

class CDockArea : public QWidget
{
    Q_OBJECT

public:
    explicit CDockArea(QWidget* parent = nullptr);
    ~CDockArea() override;

    // Takes the previous content (if any) out of the dock widget without deleting it, gives the
    // dock widget the title and holds the new content; a null widget only removes and retitles.
    void SetContent(QWidget* content, const QString& title);
    // The dock widget's content, or null.
    QWidget* GetContent() const;
    CDockWidget* GetDockWidget() const;
    // True while the dock widget is a window of its own.
    bool IsFloating() const;

public slots:
    // Puts a floating dock widget back into the area; nothing when it is docked or while busy.
    void Dock();
    // Floats the dock widget at the screen position; with the mouse down it follows the mouse
    // until the first release.  Nothing when it floats already.
    void Undock(QPoint globalPos, bool bMouseDown);

signals:
    void Docking(CDockArea* area);
    void Undocking(CDockArea* area);

private:
    QVBoxLayout* m_layout = nullptr;
    // Guarded: a floating dock widget is a child of the main window, which may delete it first.
    QPointer<CDockWidget> m_dockWidget;
    bool m_busy = false;
};

#pragma once
// What the property dialogs share: the title bar without close, help or minimise buttons, the done
// flag that ends OK and Cancel after the first of them, Cancel deciding what closing and Escape do,
// and the flag telling that the user moved or resized the window (only then is its geometry
// saved).

#include <QtWidgets/QDialog>

class CDumbObject;
class QBoxLayout;
class QPushButton;

class CPropertyDialogFrame : public QDialog
{
    Q_OBJECT

public:
    static constexpr Qt::WindowFlags kWindowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;

    // With an object the dialog gets the frame's window flags; without, a plain dialog.
    CPropertyDialogFrame(QWidget* parent, bool onObject);

    bool IsDone() const { return m_done; }
    bool IsShowCancel() const { return m_showCancel; }
    bool IsGeometryMoved() const { return m_geometryMoved; }

protected:
    // Runs the built dialog as the editors' runs answer (RunEditorDialog); a dialog without a
    // parent goes onto the main window first, keeping its window flags.
    int RunOnMainWindow(bool modal);
    // A button of the dialog with its tool tip, added to the button column.
    QPushButton* AddColumnButton(QBoxLayout* column, const QString& caption, const QString& tip);
    // A new object of the object's class holding a copy of its values, owned by the caller; what
    // Cancel puts back.  Null when the class makes no object.
    static CDumbObject* MakeWorkingCopy(CDumbObject* object);

    // Whether the dialog still has its object to act on.
    virtual bool HasEditedObject() const = 0;
    // Closing runs Cancel when it is offered, else OK (through reject() and accept()).
    void closeEvent(QCloseEvent* event) override;
    // Escape cancels when Cancel is offered and is ignored otherwise.
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    bool m_done = false;
    bool m_showCancel = true;
    bool m_geometryMoved = false;
};

#pragma once
// The dialog that holds a dock area's content (see CDockArea).
//
// Docked means the window flags carry no window type, floating that the type is Qt::Dialog.  A
// floating dock widget ignores every key (Escape would otherwise close it as a dialog), docks
// back instead of closing, and docks when its content is hidden.  While it follows the mouse
// after a tear-off, each mouse move puts its top-left corner at the pointer (rounded to whole
// pixels, halves away from zero); the first release ends that.

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtWidgets/QDialog>

class CDockArea;
class QVBoxLayout;

class CDockWidget : public QDialog
{
    Q_OBJECT

public:
    explicit CDockWidget(CDockArea* area);
    ~CDockWidget() override;

    CDockArea* GetArea() const { return m_area; }
    QWidget* GetContent() const { return m_content; }
    QVBoxLayout* GetContentLayout() const { return m_layout; }
    bool IsFloating() const { return (windowFlags() & Qt::WindowType_Mask) == Qt::Dialog; }
    bool IsMovingWithMouse() const { return m_movingWithMouse; }

    // The top-left corner for a pointer position: each coordinate rounded, halves away from zero.
    static QPoint WindowCornerFor(const QPointF& globalPos);

    // The program setting under which a closed floating window keeps its geometry.
    QString GeometryKey() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class CDockArea;

    CDockArea* m_area = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
    bool m_movingWithMouse = false;
};

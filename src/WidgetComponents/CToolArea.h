#pragma once
// A column or row of tool buttons that hands the pressed button's command to a target object.
//
// Owners put their tool buttons into the area's layout and connect their triggered actions to
// ButtonPressed; the action's data is the message id that reaches the target (0 when the data is
// no integer), with parameter -1 and no packet.  With the gradient switched on the area paints a
// gradient from the window colour to that colour darkened by 125: top to bottom when it is not
// higher than wide, across (following the layout direction) when it is.

#include "SmartSystem/CCommonInterface.h"

#include <QtCore/QLineF>
#include <QtWidgets/QWidget>

class QAction;
class QVBoxLayout;

class CToolArea : public QWidget, public CCommonInterface
{
    Q_OBJECT

public:
    explicit CToolArea(QWidget* parent = nullptr, CCommonInterface* target = nullptr);
    ~CToolArea() override;

    QVBoxLayout* GetLayout() const { return m_layout; }
    bool IsGradient() const { return m_gradient; }
    void SetGradient(bool gradient);
    CCommonInterface* GetTarget() const { return m_target; }
    void SetTarget(CCommonInterface* target) { m_target = target; }

    // The line the gradient runs along (start at position 0) in an area of this size: down the
    // middle when width >= height, else across, from the left for a left-to-right layout and
    // from the right for a right-to-left one.
    static QLineF GradientLine(const QSize& size, Qt::LayoutDirection direction);
    // The colour at the gradient's end: the window colour darkened by 125.
    static QColor GradientEndColor(const QColor& window);

public slots:
    void ButtonPressed(QAction* action);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    bool m_gradient = false;
    CCommonInterface* m_target = nullptr;
};

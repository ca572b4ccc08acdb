#include "WidgetComponents/CToolArea.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

CToolArea::CToolArea(QWidget* parent, CCommonInterface* target) : QWidget(parent), m_target(target)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

CToolArea::~CToolArea() = default;

void CToolArea::SetGradient(bool gradient)
{
    m_gradient = gradient;
    update();
}

QLineF CToolArea::GradientLine(const QSize& size, Qt::LayoutDirection direction)
{
    const double right = size.width() - 1;
    const double bottom = size.height() - 1;
    if (size.height() <= size.width())
        return QLineF(right / 2, 0, right / 2, bottom);
    if (direction == Qt::RightToLeft)
        return QLineF(right, bottom / 2, 0, bottom / 2);
    return QLineF(0, bottom / 2, right, bottom / 2);
}

QColor CToolArea::GradientEndColor(const QColor& window) { return window.darker(125); }

void CToolArea::ButtonPressed(QAction* action)
{
    if (!m_target || !action)
        return;
    bool isInteger = false;
    const qint64 id = action->data().toLongLong(&isInteger);
    m_target->ProcessMessage(this, isInteger ? id : 0, kNoParameter, nullptr);
}

void CToolArea::paintEvent(QPaintEvent* event)
{
    if (!m_gradient) {
        QWidget::paintEvent(event);
        return;
    }
    const QColor window = palette().color(QPalette::Window);
    const QLineF line = GradientLine(size(), layoutDirection());
    QLinearGradient gradient(line.p1(), line.p2());
    gradient.setColorAt(0, window);
    gradient.setColorAt(1, GradientEndColor(window));
    QPainter painter(this);
    painter.setBrush(gradient);
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}

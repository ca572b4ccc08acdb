#include "WidgetComponents/CDockWidget.h"

#include "WidgetComponents/CDockArea.h"

#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CDumbObject.h"
#include "Utilities/CUtils.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// The application information, reached through the main window's object side.
CAppInfo* FindAppInfo()
{
    if (auto* object = dynamic_cast<CDumbObject*>(CUtils::GetMainWindow()))
        return object->GetAppInfo();
    return nullptr;
}

}  // namespace

CDockWidget::CDockWidget(CDockArea* area) : QDialog(area), m_area(area)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Born a dialog, it starts life docked: a plain child of the area.
    setWindowFlags(Qt::WindowFlags());
}

CDockWidget::~CDockWidget() = default;

QPoint CDockWidget::WindowCornerFor(const QPointF& globalPos)
{
    return QPoint(int(std::lround(globalPos.x())), int(std::lround(globalPos.y())));
}

QString CDockWidget::GeometryKey() const { return QStringLiteral("Geometry/DockWidget_") + windowTitle(); }

void CDockWidget::closeEvent(QCloseEvent* event)
{
    if (!IsFloating() || !m_area) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    // The geometry worth keeping is that of the window being closed, taken before it docks.
    const QByteArray geometry = saveGeometry();
    m_area->Dock();
    if (CAppInfo* info = FindAppInfo())
        info->WriteAppSetting(GeometryKey(), geometry);
}

bool CDockWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Hide && IsFloating() && m_area)
        m_area->Dock();
    return false;
}

void CDockWidget::keyPressEvent(QKeyEvent* event) { event->ignore(); }

void CDockWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_movingWithMouse)
        move(WindowCornerFor(event->globalPosition()));
    QDialog::mouseMoveEvent(event);
}

void CDockWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_movingWithMouse) {
        m_movingWithMouse = false;
        releaseMouse();
    }
    QDialog::mouseReleaseEvent(event);
}

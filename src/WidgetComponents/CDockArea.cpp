#include "WidgetComponents/CDockArea.h"

#include "WidgetComponents/CDockWidget.h"

#include "Utilities/CUtils.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

CDockArea::CDockArea(QWidget* parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_dockWidget = new CDockWidget(this);
    m_layout->addWidget(m_dockWidget);
}

CDockArea::~CDockArea()
{
    // A floating dock widget belongs to another window; it lives exactly as long as the area.
    if (m_dockWidget && m_dockWidget->parentWidget() != this)
        delete m_dockWidget.data();
}

void CDockArea::SetContent(QWidget* content, const QString& title)
{
    if (!m_dockWidget)
        return;
    CDockWidget* dock = m_dockWidget;
    if (QWidget* previous = dock->m_content) {
        dock->m_layout->removeWidget(previous);
        previous->removeEventFilter(dock);
        dock->m_content = nullptr;
    }
    dock->setWindowTitle(title);
    if (!content)
        return;
    dock->m_content = content;
    dock->m_layout->addWidget(content);
    content->installEventFilter(dock);
}

CDockWidget* CDockArea::GetDockWidget() const { return m_dockWidget; }

QWidget* CDockArea::GetContent() const { return m_dockWidget ? m_dockWidget->m_content : nullptr; }

bool CDockArea::IsFloating() const { return m_dockWidget && m_dockWidget->IsFloating(); }

void CDockArea::Dock()
{
    if (m_busy || !m_dockWidget || !m_dockWidget->IsFloating())
        return;
    m_busy = true;
    CDockWidget* dock = m_dockWidget;
    if (dock->m_movingWithMouse) {
        dock->m_movingWithMouse = false;
        dock->releaseMouse();
    }
    dock->setParent(this, dock->windowFlags() & ~Qt::WindowType_Mask);
    m_layout->addWidget(dock);
    dock->show();
    emit Docking(this);
    m_busy = false;
}

void CDockArea::Undock(QPoint globalPos, bool bMouseDown)
{
    if (!m_dockWidget || m_dockWidget->IsFloating())
        return;
    CDockWidget* dock = m_dockWidget;
    // The window of the page itself cannot own its torn-off page.
    QWidget* owner = CUtils::GetMainWindow();
    if (!owner)
        owner = QApplication::activeWindow();
    if (owner && (owner == dock || dock->isAncestorOf(owner)))
        owner = nullptr;
    m_layout->removeWidget(dock);
    dock->setParent(owner, dock->windowFlags() | Qt::Dialog);
    dock->move(globalPos);
    dock->show();
    if (bMouseDown) {
        dock->m_movingWithMouse = true;
        dock->grabMouse();
    }
    emit Undocking(this);
}

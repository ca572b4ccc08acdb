#include "WidgetComponents/CRibbonTab.h"

#include "Utilities/CPromptService.h"
#include "WidgetComponents/CRibbonTabPanel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyleOption>

CRibbonTab::CRibbonTab(const QString& name, int isMenu) : QWidget(nullptr), m_bIsMenu(isMenu)
{
    Q_UNUSED(name);
    if (m_bIsMenu == 1) {
        m_pMenu = new QMenu(this);
    } else {
        m_pPanelLayout = new QHBoxLayout(this);
        m_pPanelLayout->setContentsMargins(0, 0, 0, 0);
        m_pPanelLayout->setSpacing(0);
    }
}

CRibbonTab::~CRibbonTab() = default;

CRibbonTabPanel* CRibbonTab::AddPanel(const QString& title)
{
    if (!m_pPanelLayout)
        return nullptr;
    auto* panel = new CRibbonTabPanel(title);
    panel->setAutoFillBackground(false);
    if (m_pPanelLayout->count() == 0)
        panel->setContentsMargins(5, 0, 0, 0);
    m_pPanelLayout->addWidget(panel, 0);
    return panel;
}

void CRibbonTab::AddStretch()
{
    if (m_pPanelLayout)
        m_pPanelLayout->addStretch(0);
}

void CRibbonTab::AddMenuAction(QAction* action)
{
    if (m_pMenu)
        m_pMenu->addAction(action);
}

QAction* CRibbonTab::AddMenuSeparator() { return m_pMenu ? m_pMenu->addSeparator() : nullptr; }

void CRibbonTab::InsertMenuAction(QAction* before, QAction* action)
{
    if (m_pMenu)
        m_pMenu->insertAction(before, action);
}

void CRibbonTab::RemoveMenuAction(QAction* action)
{
    if (m_pMenu)
        m_pMenu->removeAction(action);
}

QPoint CRibbonTab::MenuPosition() const { return mapToGlobal(QPoint(0, 0)); }

void CRibbonTab::ShowMenu()
{
    if (!m_pMenu)
        return;
    m_pMenu->setActiveAction(nullptr);
    CPromptService::Instance().ChooseFromMenu(m_pMenu, MenuPosition());
}

void CRibbonTab::ShowPanel(CRibbonTabPanel* panel)
{
    if (panel)
        panel->show();
}

void CRibbonTab::HidePanel(CRibbonTabPanel* panel)
{
    if (panel)
        panel->hide();
}

void CRibbonTab::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

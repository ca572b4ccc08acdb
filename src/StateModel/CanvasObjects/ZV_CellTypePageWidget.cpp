#include "StateModel/CanvasObjects/ZV_CellTypePageWidget.h"

#include "StateModel/CellTypes/ZV_CellType.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>

CZV_CellTypePageWidget::CZV_CellTypePageWidget(CZV_CellType& cellType) : m_cellType(&cellType) {}

CZV_CellTypePageWidget::~CZV_CellTypePageWidget() = default;

CZV_CellType* CZV_CellTypePageWidget::GetCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.data());
}

void CZV_CellTypePageWidget::FollowTabDoubleClicks(CTabWidget* tabs)
{
    if (tabs)
        connect(tabs, &QTabWidget::tabBarDoubleClicked, this, &CZV_CellTypePageWidget::OnTabDoubleClicked,
                Qt::UniqueConnection);
}

void CZV_CellTypePageWidget::OnTabDoubleClicked(int index)
{
    // The tab holds the page itself or the dock holder around it.
    auto* tabs = qobject_cast<CTabWidget*>(sender());
    CZV_CellType* cellType = GetCellType();
    if (tabs && cellType && tabs->GetTabWidget(index) == this)
        cellType->ProcessMessage(tabs, CTabWidget::TAB_DOUBLE_CLICKED, CCommonInterface::kNoParameter, nullptr);
}

void CZV_CellTypePageWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (CZV_CellType* cellType = GetCellType())
        cellType->RunContextMenu(event->globalPos());
    event->accept();
}

void CZV_CellTypePageWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (CZV_CellType* cellType = GetCellType())
        cellType->EditCommonProperties();
    event->accept();
}

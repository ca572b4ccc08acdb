// The main window's cell-type tabs as the model document uses them, the report page, the pass
// over all pages of UpdateAllGraphics and the docking of a page.  The main window is reached by
// its widgets' object names.

#include "StateModel/CanvasObjects/ZV_CellTypePage.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "StateModel/CanvasObjects/ZV_CellTypePageWidget.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtWidgets/QVBoxLayout>

namespace {

CTabWidget* Tabs(QWidget* window)
{
    if (!window)
        return nullptr;
    // Known by its widget name or, before the window names its widgets, by its object name.
    const QString name = QStringLiteral("CTTabWidget");
    for (CTabWidget* tabs : window->findChildren<CTabWidget*>()) {
        if (tabs->objectName() == name || tabs->GetName() == name)
            return tabs;
    }
    return nullptr;
}

QIcon ColorIcon(CZV_CellType& cellType)
{
    return QIcon(cellType.GetColorIcon());
}

bool ColorPanes(const CTabWidget* tabs)
{
    return tabs->GetBoolProperty(CTabWidget::kColorPanesKey);
}

}  // namespace

QTabWidget* CZV_CellTypePage::CellTypeTabsOf(QWidget* mainWindow)
{
    return Tabs(mainWindow);
}

bool CZV_CellTypePage::HasCellTypeTabs(QWidget* mainWindow) const
{
    return Tabs(mainWindow) != nullptr;
}

qint32 CZV_CellTypePage::TabCount(QWidget* mainWindow) const
{
    const CTabWidget* tabs = Tabs(mainWindow);
    return tabs ? tabs->count() : 0;
}

QWidget* CZV_CellTypePage::TabPage(QWidget* mainWindow, qint32 index) const
{
    const CTabWidget* tabs = Tabs(mainWindow);
    return tabs ? tabs->GetTabWidget(index) : nullptr;
}

qint32 CZV_CellTypePage::IndexOfTab(QWidget* mainWindow, QWidget* page) const
{
    CTabWidget* tabs = Tabs(mainWindow);
    return tabs && page ? tabs->IndexOfWidget(page) : -1;
}

void CZV_CellTypePage::RemoveTab(QWidget* mainWindow, qint32 index)
{
    CTabWidget* tabs = Tabs(mainWindow);
    if (!tabs || index < 0 || index >= tabs->count())
        return;
    // The cell type's page leaves the tab but lives on with its cell type.
    QWidget* page = tabs->widget(index);
    QWidget* content = tabs->GetTabWidget(index);
    tabs->removeTab(index);
    if (content) {
        content->hide();
        content->setParent(nullptr);
    }
    if (page && page != content)
        page->deleteLater();
}

void CZV_CellTypePage::AddTab(QWidget* mainWindow, CZV_CellType& cellType)
{
    CTabWidget* tabs = Tabs(mainWindow);
    if (!tabs)
        return;
    BuildPage(cellType);
    QWidget* page = PageOf(cellType);
    if (!page)
        return;
    const QString text = cellType.GetStringProperty(CDumbObject::kUserNameKey);
    if (ColorPanes(tabs))
        tabs->AddDockableTab(page, ColorIcon(cellType), text);
    else
        tabs->AddTab(page, text);
    if (auto* widget = PageWidgetOf(cellType))
        widget->FollowTabDoubleClicks(tabs);
    page->show();
}

void CZV_CellTypePage::RefreshTab(QWidget* mainWindow, qint32 index, CZV_CellType& cellType)
{
    CTabWidget* tabs = Tabs(mainWindow);
    if (!tabs || index < 0 || index >= tabs->count())
        return;
    tabs->setTabText(index, cellType.GetStringProperty(CDumbObject::kUserNameKey));
    if (ColorPanes(tabs))
        tabs->setTabIcon(index, ColorIcon(cellType));
}

QWidget* CZV_CellTypePage::CurrentTabPage(QWidget* mainWindow) const
{
    const CTabWidget* tabs = Tabs(mainWindow);
    return tabs ? tabs->GetCurrentTabWidget() : nullptr;
}

void CZV_CellTypePage::SetCurrentTabPage(QWidget* mainWindow, QWidget* page)
{
    CTabWidget* tabs = Tabs(mainWindow);
    if (tabs && page && tabs->IndexOfWidget(page) >= 0)
        tabs->SetCurrentTabWidget(page);
}

void CZV_CellTypePage::SetTabUpdates(QWidget* mainWindow, bool enabled)
{
    if (CTabWidget* tabs = Tabs(mainWindow))
        tabs->setUpdatesEnabled(enabled);
}

void CZV_CellTypePage::ShowTabsOrStartPage(QWidget* mainWindow, bool tabs)
{
    if (CTabWidget* widget = Tabs(mainWindow))
        widget->setVisible(tabs);
    if (auto* start = mainWindow->findChild<QWidget*>(QStringLiteral("StartPage")))
        start->setVisible(!tabs);
}

bool CZV_CellTypePage::PlaceReportPage(QWidget* mainWindow, CSmartObject* report)
{
    auto* page = mainWindow->findChild<QWidget*>(QStringLiteral("ReportPage"));
    auto* widget = dynamic_cast<QWidget*>(report);
    if (!page || !widget || page->layout())
        return false;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    widget->setParent(page);
    layout->addWidget(widget);
    widget->show();
    return true;
}

void CZV_CellTypePage::ShowAllPagesInTurn(QWidget* mainWindow, CSmartObject* report)
{
    // Each page draws itself when it is shown once.
    const auto cycle = [](QTabWidget* tabs) {
        if (!tabs)
            return;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setCurrentIndex(i);
        tabs->setCurrentIndex(current);
    };
    cycle(Tabs(mainWindow));
    cycle(mainWindow->findChild<QTabWidget*>(QStringLiteral("MainTabWidget")));
    auto* reportObject = dynamic_cast<QObject*>(report);
    if (CCanvasWidget* canvas = reportObject ? reportObject->findChild<CCanvasWidget*>() : nullptr) {
        const qint32 current = canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey);
        for (qint32 page = 0; page < canvas->GetPageCount(); ++page)
            canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, page, CPropertyManager::kNotifyWhenKeyNotifies);
        canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, current, CPropertyManager::kNotifyWhenKeyNotifies);
    }
    mainWindow->setUpdatesEnabled(true);
}

void CZV_CellTypePage::DockPage(QWidget* mainWindow, CZV_CellType& cellType, bool undock)
{
    CTabWidget* tabs = Tabs(mainWindow);
    QWidget* page = PageOf(cellType);
    if (!tabs || !page)
        return;
    if (undock)
        tabs->UndockTab(page);
    else
        tabs->DockTab(page);
}

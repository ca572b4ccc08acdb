// The model document keeps the main window's cell-type tabs in step with its cell-type list: one
// tab per cell type in list order, the start page when the model has none, and the report on the
// main window's report page.  The tab widget itself belongs to the page layer, which the document
// reaches only through its interface; without it nothing here happens.

#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Document/ZV_MapRegistry.h"

#include "SmartSystem/CArchive.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"

namespace {

// The layer and the main window when both exist and the window has its cell-type tabs.
QWidget* TabsWindow(CDumbObject& asker, CZV_CellTypePageLayer*& layer)
{
    layer = CZV_CellTypePageLayer::Get();
    QWidget* window = layer ? asker.GetMainWindow() : nullptr;
    return window && layer->HasCellTypeTabs(window) ? window : nullptr;
}

}  // namespace

QList<CZV_CellType*> CZV_CellTypeMap::GetTabCellTypes() const
{
    QList<CZV_CellType*> list;
    for (const QPointer<CZV_CellType>& cellType : m_tabCellTypes) {
        if (cellType)
            list.append(cellType.data());
    }
    return list;
}

void CZV_CellTypeMap::UpdateCellTypeTabs(bool keepCurrent, const CZV_CellType* leaving)
{
    CZV_CellTypePageLayer* layer = nullptr;
    QWidget* window = TabsWindow(*this, layer);
    if (!window)
        return;

    QList<CZV_CellType*> listed;
    if (CZV_AllCellTypes* list = GetAllCellTypes()) {
        list->CollectCellTypes(listed);
        listed.removeAll(leaving);
        // "Other Events" alone counts as no cell type; its page is still laid out.
        if (listed.size() == 1 && listed.front() == list->GetOtherEvents()) {
            CZV_CellType* other = listed.takeFirst();
            if (!layer->PageOf(*other))
                other->BuildPage();
        }
    }
    m_tabCellTypes.clear();
    for (CZV_CellType* cellType : std::as_const(listed))
        m_tabCellTypes.append(cellType);

    QWidget* current = layer->CurrentTabPage(window);
    layer->SetTabUpdates(window, false);

    const qint32 count = qint32(listed.size());
    bool matching = layer->TabCount(window) == count;
    for (qint32 i = 0; matching && i < count; ++i)
        matching = layer->CellTypeOf(layer->TabPage(window, i)) == listed[i];
    // Tabs that hold the right pages stay; while a document is read the pages are not yet final,
    // so only the surplus goes then too.
    const qint32 keep = matching || CArchive::IsArchiveActive() ? count : 0;
    for (qint32 i = layer->TabCount(window) - 1; i >= keep; --i)
        layer->RemoveTab(window, i);

    for (qint32 i = 0; i < count; ++i) {
        CZV_CellType* cellType = listed[i];
        cellType->BuildPage();
        if (i < layer->TabCount(window))
            layer->RefreshTab(window, i, *cellType);
        else
            layer->AddTab(window, *cellType);
        cellType->RefreshPageHeader();
    }

    layer->ShowTabsOrStartPage(window, count > 0);
    layer->SetTabUpdates(window, true);
    if (keepCurrent && current)
        layer->SetCurrentTabPage(window, current);

    // The force-directed summary map of "Zorvane Tree" follows the tabs; the report is placed
    // once, and its editor built through the report's own command (not while a document is
    // read, which brings the stored editor).
    if (auto* maps = dynamic_cast<IZV_MapRegistry*>(GetTreeManager()))
        maps->CreateFDGraph();
    if (CSmartObject* report = GetReport()) {
        layer->PlaceReportPage(window, report);
        CRegisterAction* build = CArchive::IsArchiveActive()
                                     ? nullptr
                                     : CActionManager::FindAction(report->GetClassName(), QStringLiteral("BuildReportEditor"));
        if (build) {
            CDataTransfer none;
            build->handler(report, &none);
        }
    }
}

void CZV_CellTypeMap::ActivateCellTypeTab(CZV_CellType* cellType)
{
    UpdateCellTypeTabs(false);
    CZV_CellTypePageLayer* layer = nullptr;
    if (QWidget* window = cellType ? TabsWindow(*this, layer) : nullptr)
        layer->SetCurrentTabPage(window, layer->PageOf(*cellType));
}

void CZV_CellTypeMap::RemoveCellTypeTab(CZV_CellType* cellType)
{
    CZV_CellTypePageLayer* layer = nullptr;
    QWidget* window = TabsWindow(*this, layer);
    if (!window || !cellType || !GetAllCellTypes())
        return;
    const qint32 index = layer->IndexOfTab(window, layer->PageOf(*cellType));
    if (index >= 0)
        layer->RemoveTab(window, index);
    UpdateCellTypeTabs(true, cellType);
}

void CZV_CellTypeMap::RestorePagesAfterReading()
{
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get()) {
        QList<CZV_CellType*> listed;
        if (CZV_AllCellTypes* list = GetAllCellTypes())
            list->CollectCellTypes(listed);
        for (CZV_CellType* cellType : std::as_const(listed))
            layer->FinishReading(*cellType);
    }
    // While the document was read the tabs were left as they were.
    UpdateCellTypeTabs(false);
}

// The model document's cell-type chooser.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"

CZV_CellType* CZV_CellTypeMap::ChooseCellTypeFromMenu()
{
    CZV_AllCellTypes* list = GetAllCellTypes();
    QList<CZV_CellType*> cellTypes;
    if (list) {
        // The unclassified events are no cell type a page object belongs to.
        for (CDumbObject* child : list->GetChildren()) {
            if (auto* cellType = dynamic_cast<CZV_CellType*>(child); cellType && cellType != list->GetOtherEvents())
                cellTypes << cellType;
        }
    }
    if (cellTypes.isEmpty())
        return nullptr;
    if (cellTypes.size() > 1) {
        CWidgetServices::PopupMenu menu;
        menu.parent = GetMainWindow();
        for (const CZV_CellType* cellType : cellTypes)
            menu.entries << cellType->GetStringProperty(kUserNameKey);
        if (const std::optional<int> picked = CWidgetServices::ChoosePopupEntry(menu)) {
            LogNameValue(QStringLiteral("Choose Cell Type"), menu.entries[*picked], kLogBasic);
            return cellTypes[*picked];
        }
    }
    return cellTypes.first();
}

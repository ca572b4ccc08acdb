// The model document's cell-type chooser.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "Platform/LogCalls.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QCursor>
#include <QtWidgets/QMenu>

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
        QMenu menu(GetMainWindow());
        QHash<QAction*, CZV_CellType*> entries;
        for (CZV_CellType* cellType : cellTypes)
            entries.insert(menu.addAction(cellType->GetStringProperty(kUserNameKey)), cellType);
        if (QAction* picked = CPromptService::Instance().ChooseFromMenu(&menu, QCursor::pos())) {
            if (CZV_CellType* cellType = entries.value(picked)) {
                LogNameValue(QStringLiteral("Choose Cell Type"), picked->text(), kLogBasic);
                return cellType;
            }
        }
    }
    return cellTypes.first();
}

// UpdateAllGraphics: every page of the model is made current once, so that each draws itself (a
// page that was never shown has never laid out its graphs).  The pages are the page layer's.

#include "StateModel/CellTypes/ZV_AllCellTypes.h"

#include "SmartSystem/PositionedAction.h"
#include "SmartSystem/CActionManager.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 0, "UpdateAllGraphics", CRegisterAction::USER,
                      QStringLiteral("Update all the graphic pages in the model. (e.g. UpdateAllGraphics(); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoUpdateAllGraphics));

void CZV_AllCellTypes::DoUpdateAllGraphics(CDataTransfer* /*packet*/)
{
    ShowStatus(tr("Update all graphics..."));
    CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    QWidget* window = layer ? GetMainWindow() : nullptr;
    if (window && layer->HasCellTypeTabs(window)) {
        CZV_CellTypeMap* owner = GetOwner();
        layer->ShowAllPagesInTurn(window, owner ? owner->GetReport() : nullptr);
    }
    ShowStatus(QString());
}

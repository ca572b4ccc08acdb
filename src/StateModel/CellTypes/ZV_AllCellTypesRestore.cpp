// The cell-type list's restore of the values its cell types were loaded with, and the command
// that shows the rare populations (exclusion off, one analysis).

#include "StateModel/CellTypes/ZV_AllCellTypes.h"

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtCore/QCoreApplication>

namespace {

// Position 11 of the list's command table.
[[maybe_unused]] const qint64 kShowRarePopulations = CActionManager::RegisterAction(
    QString::fromLatin1(CZV_AllCellTypes::s_className), QStringLiteral("ShowRarePopulations"), CRegisterAction::USER,
    CZV_AllCellTypes::s_commandBase + 11,
    QCoreApplication::translate("CZV_AllCellTypes", "Show all the rare cell type populations.  Set the prob of "
                                                    "exclusion to 0 and classify. (e.g. ShowRarePopulations(); "),
    ZV_ACTION_HANDLER(CZV_AllCellTypes, DoShowRarePopulations), QString());

}  // namespace

bool CZV_AllCellTypes::RestoreInitialValues(bool keepCurrent)
{
    bool all = true;
    for (CDumbObject* child : GetChildren()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        if (!cellType) {
            all = false;
            continue;
        }
        // Each cell type for itself: linked profiles of other cell types restore with their own.
        if (!cellType->RestoreInitialValues(keepCurrent, false))
            all = false;
    }
    if (CZV_CellTypeMap* model = GetOwner())
        model->Flags().pointValueChanged = false;
    return all;
}

void CZV_AllCellTypes::DoShowRarePopulations(CDataTransfer* /*packet*/)
{
    for (CDumbObject* child : GetChildren()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        if (!cellType || !cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
            continue;
        if (cellType->GetDoubleProperty(CZV_CellType::kExclusionProbabilityKey) != 0.0)
            cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0, kSilent);
    }
    if (CZV_CellTypeMap* model = GetOwner())
        model->Analyze();
}

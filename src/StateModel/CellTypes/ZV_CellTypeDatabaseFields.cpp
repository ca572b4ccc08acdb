// The cell type's stage results as columns of the batch's results table, and the batch's current
// file read again so that the new columns are filled at once.
#include "StateModel/CellTypes/ZV_CellType.h"

#include "Utilities/ScriptQuoting.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"

void CZV_CellType::AddDatabaseFields(quint32 mode)
{
    const auto* root = dynamic_cast<const CSmartObject*>(GetRoot());
    const CSmartObject* batch = root ? CSmartObject::AsTree(root->GetChild(QStringLiteral("Batch System"))) : nullptr;
    CAllDescriptiveInformation* columns = CZV_BatchSystem::FindBatchFileColumns(batch);
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!columns || !information)
        return;
    const auto addColumn = [&](const QString& unitName) {
        if (CInformationUnit* unit = information->FindUnit(unitName))
            columns->GetOrCreateInformation(unit, unit->GetStringProperty(CInformationUnit::kSectionNameKey));
    };
    const QList<CZV_CellTypeParameter*> profiles = GetProfiles();
    if (CZV_AllCellTypeZones* stages = GetAllCellTypeZones()) {
        for (qint32 i = 0; i < stages->GetChildCount(); ++i) {
            const CZV_CellTypeZone* stage = stages->GetZoneAt(i);
            if (!stage || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
                continue;
            addColumn(CZV_CellTypeTable::StageLabelName(stage, i));
            if (mode == 0 || mode == 1) {
                addColumn(CZV_CellTypeTable::StagePcntOfCellTypeEventsName(stage, i));
                addColumn(CZV_CellTypeTable::StagePcntOfTotalEventsName(stage, i));
                addColumn(CZV_CellTypeTable::StageNumberOfEventsName(stage, i));
            }
            if (mode == 0 || mode == 2) {
                for (const CZV_CellTypeParameter* profile : profiles)
                    addColumn(CZV_CellTypeTable::StageLinMedianName(stage, i, profile));
            }
        }
    }
    columns->NotifyChildrenChanged();

    const CDataTransfer current = Submit(QStringLiteral("GetCurrentFile();"), false);
    // Without a current file the command sets no text: "Return" keeps the interpreter's no-object.
    const QVariant* path = current.GetArg(CDataTransfer::ReturnName());
    if (!path || path->typeId() != QMetaType::QString || path->toString().isEmpty()
        || current.m_errorCode != CDataTransfer::kSuccess)
        return;
    const CDataTransfer opened = Submit(QStringLiteral("FCSOpen(") + ScriptQuote(path->toString()) + QStringLiteral(",openDataSet);"), false);
    const QVariant* dataSet = opened.GetArg(QStringLiteral("openDataSet"));
    if (opened.m_errorCode != CDataTransfer::kSuccess || !dataSet)
        return;
    Submit(QStringLiteral("riDizuvi=GetListModeEngine(); riDizuvi.SetDataSet(") + ScriptQuote(dataSet->toString())
               + QStringLiteral(");packet=riDizuvi.ProcessFile(); SetListModePacket(packet); AnalyzeData(0);"),
           false);
}

// The model document's script commands of the analysis road and the packet commands, each
// registered under its position in the document's command table (class command base + 0 … 25).
// Positions whose handlers belong to later work are registered with it.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ModelOstrelMaps.h"

namespace {

using Map = CZV_CellTypeMap;

enum CommandPosition : qint32 {
    kAnalyzeData = 0,
    kBenchMarkMapMethods = 2,
    kClusterAnalysis = 7,
    kExecuteModel = 10,
    kGetCellType = 12,
    kResetDocument = 19,
    kSetListModePacket = 22,
    kShowListModePackets = 23,
    kSynchronizeListModePackets = 24,
};

qint64 Register(const char* name, qint32 position, const char* help, ActionHandler handler)
{
    return CActionManager::RegisterAction(QString::fromLatin1(Map::s_className), QString::fromLatin1(name),
                                          CRegisterAction::USER, Map::CommandIdAt(position),
                                          QCoreApplication::translate("CZV_CellTypeMap", help), handler, QString());
}

[[maybe_unused]] const qint64 kRegistered[] = {
    Register("AnalyzeData", kAnalyzeData, "Initializes and analyzes the data.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, DoAnalyzeData)),
    Register("BenchMarkMapMethods", kBenchMarkMapMethods, "Run several benchmark tests on key methods.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, RunMethodBenchmarks)),
    Register("ClusterAnalysis", kClusterAnalysis, "Does an unsupervised cluster analysis.  (e.g. ClusterAnalysis();",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, DoClusterAnalysis)),
    Register("ExecuteModel", kExecuteModel, "Executes the model fitting process.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, DoExecuteModel)),
    Register("GetCellType", kGetCellType,
             "Get a cell type from a cell type map. GetCellType([<uniqueName>|<id>|\"Active\"]);",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, DoGetCellType)),
    Register("ResetDocument", kResetDocument, "Reset a loaded document.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, DoResetDocument)),
    Register("SetListModePacket", kSetListModePacket, "Associates a listmode packet with the state modeler.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, AttachListModePacket)),
    Register("ShowListModePackets", kShowListModePackets, "Show the engine and map's listmode packets",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, ShowListModePacketTable)),
    Register("SynchronizeListModePackets", kSynchronizeListModePackets,
             "Synchronizes the listmode packets (e.g. SynchronizeListModePackets(\"Model\");)",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, SyncListModePackets)),
};

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = 2;
    packet->m_errorMessage = message;
}

}  // namespace

void CZV_CellTypeMap::DoAnalyzeData(CDataTransfer* packet)
{
    if (zv::modeldoc::RefuseWhileMapBuilds(this, packet))
        return;
    m_flags.quiet = false;
    if (InitializeAnalysis() != 0) {
        packet->SetArg(CDataTransfer::ReturnName(), false);
        return;
    }
    // The initialisation bound the profiles to the file: one that lacks a measurement the model
    // requires is not classified (every event would go to what the remaining measurements allow),
    // and the line fails with the reason.
    if (CZV_AllCellTypes* list = GetAllCellTypes()) {
        list->CheckRequiredMeasurements(false);
        const QStringList missing = list->MissingRequiredMeasurements();
        if (!missing.isEmpty()) {
            AbandonAnalysis();
            const QString reason = CZV_AllCellTypes::MissingMeasurementsText(missing);
            ShowStatusText(reason);
            packet->SetArg(CDataTransfer::ReturnName(), false);
            Fail(packet, reason);
            return;
        }
    }
    // The analyses asked for by the changes before this one (a file's processing asks for one each
    // time a measurement's transform is chosen) are this analysis: waiting, they would run it again
    // on the same packet after the script.  Those queued behind other work stay.
    auto* processor = dynamic_cast<CCommandProcessor*>(GetCommandProcessor());
    if (CDelayedCommands* delayed = processor ? processor->GetDelayedCommands() : nullptr)
        delayed->CancelLeadingCommands(QStringLiteral("AnalyzeData();"));
    ClassifyAllEvents();
    FinishAnalysis();
    packet->SetArg(CDataTransfer::ReturnName(), true);
}

void CZV_CellTypeMap::DoExecuteModel(CDataTransfer* packet)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    m_flags.quiet = argument && !argument->isNull() && argument->toInt() != 1;
    // Classifying again needs the locks, arrays and tables of an initialised analysis; without
    // one the rows and tables it would use are released.
    if (!m_flags.busy) {
        Fail(packet, tr("No analysis is in progress."));
        return;
    }
    ClassifyAllEvents();
    packet->SetArg(CDataTransfer::ReturnName(), true);
}

void CZV_CellTypeMap::DoGetCellType(CDataTransfer* packet)
{
    // Positions count the model's cell types; the pseudo cell type "Other Events" that every
    // list holds is none of them.
    CZV_AllCellTypes* list = GetAllCellTypes();
    // The tabs hold the listed cell types in this order, "Other Events" among them.
    QList<CZV_CellType*> listed;
    if (list)
        list->CollectCellTypes(listed);
    QList<CZV_CellType*> cellTypes = listed;
    if (list)
        cellTypes.removeAll(list->GetOtherEvents());
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    CZV_CellType* found = nullptr;
    if (!argument || argument->isNull()) {
        found = cellTypes.value(0, nullptr);
    } else {
        const QString text = argument->toString();
        if (text.compare(QLatin1String("Active"), Qt::CaseInsensitive) == 0)
            found = GetActiveCellType();
        else if (list)
            found = dynamic_cast<CZV_CellType*>(list->GetChild(text));
        if (!found) {
            // A text that is neither a name nor a whole number names no cell type.
            bool isNumber = false;
            const qint32 position = text.trimmed().toInt(&isNumber);
            if (isNumber)
                found = cellTypes.value(position, nullptr);
        }
    }
    if (!found) {
        Fail(packet, tr("No such cell type found."));
        return;
    }
    ShowCellTypeTab(qint32(listed.indexOf(found)));
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(static_cast<CCommonInterface*>(found)));
}

void CZV_CellTypeMap::DoResetDocument(CDataTransfer* packet)
{
    if (zv::modeldoc::RefuseWhileMapBuilds(this, packet))
        return;
    CZV_AllCellTypes* list = GetAllCellTypes();
    packet->SetArg(CDataTransfer::ReturnName(), list ? list->RestoreInitialValues(true) : false);
    if (list) {
        QList<CZV_CellType*> members;
        list->CollectCellTypes(members);
        for (CZV_CellType* cellType : members)
            cellType->OverrideMatchStatus(false);
    }
    MarkProfileValuesChanged();
    // The restored values are a new value set: the correlation statistics follow it.
    m_flags.correlationRebuild = true;
    SetBoolProperty(kLockStateIndexFittingKey, false, kNotifyWhenKeyNotifies);
    if (InitializeAnalysis() == 0) {
        ClassifyAllEvents();
        FinishAnalysis();
    }
}

void CZV_CellTypeMap::DoClusterAnalysis(CDataTransfer* /*packet*/)
{
}

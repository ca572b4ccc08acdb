// The model document emptied to a new document, its identity fields, the replay of the loaded
// file and the panel-tube options, with their script commands.

#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Document/ZV_MapRegistry.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "SmartSystem/CAppInfo.h"
#include "Configuration/CConfiguration.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "InformationSystem/CAllInfoEquations.h"
#include "InformationSystem/CInfoEquationManager.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/FixedChild.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ModelDocumentArchive.h"
#include "StateModel/Document/ModelOstrelMaps.h"
#include "StateModel/Export/ZV_AllExportParameters.h"
#include "StateModel/Export/ZV_ExportData.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CPromptService.h"
#include "filesystem/CFCSFileManager.h"

#include <QtCore/QCoreApplication>

namespace {

using Map = CZV_CellTypeMap;

enum CommandPosition : qint32 {
    kInitializeCellTypeMap = 13,
    kPanelTubeOptions = 17,
    kReplayAllData = 18,
};

// The packet size of the engine when the configuration has no "FCS Files" section.
constexpr qint32 kDefaultPacketEvents = 300000;
// The copy of the profiles' points that a panel's first tube leaves for the following tubes.
constexpr qint32 kPanelCopy = 2;

qint64 Register(const char* name, qint32 position, const char* help, ActionHandler handler)
{
    return CActionManager::RegisterAction(QString::fromLatin1(Map::s_className), QString::fromLatin1(name),
                                          CRegisterAction::USER, Map::CommandIdAt(position),
                                          QCoreApplication::translate("CZV_CellTypeMap", help), handler, QString());
}

[[maybe_unused]] const qint64 kRegistered[] = {
    Register("InitializeCellTypeMap", kInitializeCellTypeMap,
             "Initializes the cell type map. (e.g. InitializeCellTypeMap(); )",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, DoInitializeCellTypeMap)),
    Register("PanelTubeOptions", kPanelTubeOptions,
             "Options for multi-tube panel. 0: one tube, 1: first tube, 2: subsequent tubes.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, SetPanelTubeOption)),
    Register("ReplayAllData", kReplayAllData, "Replays all the data with the model.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, DoReplayAllData)),
};

}  // namespace

// --- Identity ----------------------------------------------------------------------------------

void CZV_CellTypeMap::ApplyDocumentIdentity()
{
    const CAppInfo* info = GetAppInfo();
    const QString identity = (info ? info->GetAppName() : QString()) + tr(" Document");
    SetStringProperty(kUserNameKey, identity, kSilent);
    SetStringProperty(kFileDescriptionKey, identity, kSilent);
}

void CZV_CellTypeMap::InitializeMapFields()
{
    ApplyDocumentIdentity();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("zv"), kSilent);
    SetIntProperty(kFileFormatKey, 0, kSilent);
    m_activeCellTypeIndex = -1;
    m_currentPacket.Set(nullptr);
    m_engine.Set(nullptr);
    m_fileManager.Set(nullptr);
    m_lockedPacket.Set(nullptr);
    m_batchFiles.Set(nullptr);
    m_randomTable.Set(nullptr);
    m_globalDatabase.Set(nullptr);
    m_analysisCellTypes.clear();
    m_packetEvents = 0;
    m_analysedEvents = 0;
}

// --- Initialisation ----------------------------------------------------------------------------

void CZV_CellTypeMap::InitializeMap()
{
    auto* manager = dynamic_cast<CFCSFileManager*>(GetFileManager());
    if (manager) {
        manager->CloseFile();
        if (CAllInformation* information = manager->GetFCSInformation()) {
            for (CDumbObject* child : information->GetChildren())
                if (auto* section = dynamic_cast<CInfoSection*>(child))
                    section->DeleteUserDeletableUnits();
        }
    }
    // A new model holds no file information: kept, the sections of the last document (or those a
    // failed read left) would go back into the file manager's at the next open of a document that
    // holds none.
    if (CSmartObject* modelInformation = GetInfoForModel())
        modelInformation->RemoveChildren(false);
    // Nor an export's parts: the measurements of the last merge, and the file manager an older
    // document brought along (an export now makes its own and removes it when it ends).
    if (auto* exportData = dynamic_cast<CZV_ExportData*>(GetChild(QStringLiteral("ExportData"))))
        if (CZV_AllExportParameters* parameters = exportData->GetAllExportParameters()) {
            parameters->RemoveChildren(false);
            parameters->SetFileCount(0);
        }
    if (CDumbObject* exportFiles = GetChild(QStringLiteral("FileManager")); exportFiles && exportFiles != manager)
        DeleteChild(exportFiles, false, false);
    zv::modeldoc::DropNestedModels(*this);

    CZV_AllCellTypes* list = GetAllCellTypes();
    if (list) {
        QList<CZV_CellType*> members;
        list->CollectCellTypes(members);
        for (CZV_CellType* cellType : members)
            if (cellType->GetBoolProperty(CZV_CellType::kStartAnimationKey))
                cellType->SetBoolProperty(CZV_CellType::kStartAnimationKey, false, kNotifyWhenKeyNotifies);
        list->RemoveChildren(false);
    }
    if (CAllCommonParameters* database = GetParameterDatabase()) {
        database->RemoveChildren(true);
        // The look-up must not keep the entries just deleted.
        database->RebuildLookup(false);
    }

    ResetPropertiesToDefaults();
    // The results shown read-only are no settings the reset restores: an emptied model shows none
    // of the last analysis.
    for (const qint32 key : {kTotalEventsInFileKey, kTotalAnalyzedEventsKey, kTotalCellTypeEventsKey,
                             kTotalUnclassifiedEventsKey, kPercentUnclassifiedKey, kModelPerformanceKey,
                             kOverallDegreeOfUniformityKey})
        if (const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key))
            SetVariantProperty(key, descriptor->defaultValue, kNotifyPartnersOnly);
    CreateAllCommunications();
    SetStringProperty(kProtocolNameKey, QString(), kNotifyWhenKeyNotifies);
    SetStringProperty(kTemplateNameKey, QString(), kNotifyWhenKeyNotifies);
    for (const qint32 key : {CFCSFileManager::kDesiredDataSetKey, CFCSFileManager::kLastNumberDataSetsKey}) {
        RemoveProperty(key);
        if (manager)
            manager->RemoveProperty(key);
    }
    if (const CSmartObject* methods = GetProjectManager())
        SetStringProperty(kCurrentMethodNameKey, methods->GetStringProperty(CZV_MethodManager::kCurrentMethodNameKey),
                          kNotifyWhenKeyNotifies);
    SetBoolProperty(kLockStateIndexFittingKey, false, kNotifyWhenKeyNotifies);

    if (list)
        list->CreateChildren();

    // Fresh equations and normalisation settings, each in the place of the old one.
    const auto renew = [this](const char* className, const QString& name, const QString& description) {
        CDumbObject* old = GetChild(name);
        CDumbObject* before = old ? GetNextChild(old) : nullptr;
        if (old)
            DeleteChild(old, false, false);
        CIdentificationSystem* made = MakeFixedChild(className, name, description, QString::fromLatin1(s_className));
        auto* child = dynamic_cast<CDumbObject*>(made);
        if (!child) {
            delete made;
            return;
        }
        child->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        if (!AddChild(child, before))
            delete child;
    };
    renew("CInfoEquationManager", QStringLiteral("InfoEquationManager"), QString());
    renew("CZV_NormalizeData", QStringLiteral("NormalizeData"), tr("Normalization System"));

    CListModeEngine* engine = GetListModeEngine();
    if (engine) {
        // Before a read the columns are left to the read, which prepares them at the size it
        // reads: preparing them here would build the packets once more for nothing, and
        // rebuilding the store to the emptied groups would copy rows the read replaces.
        engine->ResetGroups(true, !m_flags.readFollows);
        if (!m_flags.readFollows) {
            PreparePacketColumns(0);
            // A new model holds none of the events of the one before; a read that follows
            // brings its own.
            if (CSmartListMode* buffer = GetListModeBuffer())
                buffer->SetUsedRows(0);
        }
        engine->SetCurrentPacket(GetCurrentPacket());
        qint32 packetEvents = kDefaultPacketEvents;
        if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration()))
            if (const CDumbObject* section = configuration->GetChild(QStringLiteral("FCS Files")))
                packetEvents = section->GetIntProperty(CListModeEngine::kNumPacketEventsKey);
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, packetEvents, kNotifyWhenKeyNotifies);
    }

    // A new map carries no statistics over files.
    m_fileIds.clear();
    if (CZV_AllCellTypes* cellTypes = GetAllCellTypes())
        cellTypes->ClearTrackedStatistics(false);
    ClearTrackedValues();

    // The summary map belongs to the model it summarised: a reset model starts with an empty one.
    if (auto* maps = dynamic_cast<IZV_MapRegistry*>(GetTreeManager())) {
        maps->DeleteFDGraph();
        maps->CreateFDGraph();
    }
    // The report starts again from its default page, through its own command.
    if (CSmartObject* report = GetReport()) {
        if (CRegisterAction* reset = CActionManager::FindAction(report->GetClassName(), QStringLiteral("NewReport"))) {
            CDataTransfer none;
            reset->handler(report, &none);
        } else {
            report->ResetPropertiesToDefaults();
        }
    }

    Submit(QStringLiteral("UpdateAllGraphics();"), true);
    Submit(QStringLiteral("ActivateTab(\"Report\");"), false);
}

void CZV_CellTypeMap::DoInitializeCellTypeMap(CDataTransfer* packet)
{
    if (zv::modeldoc::RefuseWhileMapBuilds(this, packet))
        return;
    InitializeMap();
}

// --- Replay ------------------------------------------------------------------------------------

void CZV_CellTypeMap::ReplayFile()
{
    CListModeEngine* engine = GetListModeEngine();
    if (!engine || !engine->GetDataSet()) {
        CPromptService::Warning(GetMainWindow(), tr("Classify File Data Error"),
                                tr("Classify File needs to have a file loaded to work."));
        return;
    }
    m_flags.replaying = true;
    ShowStatusText(tr("Classifying the file..."));
    engine->ProcessAllPackets();
    if (auto* manager = dynamic_cast<CInfoEquationManager*>(GetInfoEquationManager())) {
        if (CAllInfoEquations* equations = manager->GetAllInfoEquations()) {
            equations->alertsDue = true;
            equations->ProcessEquations();
        }
    }
    RefreshBatchCurrentFile();
    ShowStatusText(tr("Done."));
    m_flags.replaying = false;
}

void CZV_CellTypeMap::DoReplayAllData(CDataTransfer* /*packet*/)
{
    ReplayFile();
}

// --- Panel tubes -------------------------------------------------------------------------------

void CZV_CellTypeMap::SetPanelTubeOption(CDataTransfer* packet)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    const qint32 option = argument && !argument->isNull() ? argument->toInt() : 0;
    if (option < 0 || option > 2) {
        packet->m_errorCode = 2;
        packet->m_errorMessage = tr("Illegal argument. 0: One tube, 1: First tube, 2: Subsequent tube.");
        return;
    }
    if (option == 0)
        return;
    QList<CZV_CellType*> members;
    if (CZV_AllCellTypes* list = GetAllCellTypes())
        list->CollectCellTypes(members);
    for (CZV_CellType* cellType : members) {
        if (!cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
            continue;
        if (option == 1) {
            cellType->KeepPointSets(kPanelCopy);
        } else {
            cellType->SetMatchStatusOfAll(false, true);
            cellType->RestorePointSets(kPanelCopy);
        }
    }
    if (option == 2)
        SetBoolProperty(kLockStateIndexFittingKey, true, kNotifyWhenKeyNotifies);
}

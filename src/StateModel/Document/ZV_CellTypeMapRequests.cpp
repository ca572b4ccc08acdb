// The model document's answers to the requests that climb the tree, its reactions to the
// notifications of the list-mode engine, of the parameter database and of the system lock, and
// the active cell type that follows the main window's cell-type tabs.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Platform/LogCalls.h"
#include "InformationSystem/CAllInfoEquations.h"
#include "InformationSystem/CInfoEquationManager.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Document/ZV_ModelViews.h"
#include "Utilities/UserAbort.h"
#include "filesystem/CFCSFileManager.h"

namespace {

constexpr qint64 kInfoEquationsRequest = zv::CommandBaseOf(zv::ClassIdOf("CAllInfoEquations")) + 0;
constexpr qint64 kTreeManagerRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_TreeManager")) + 0;
// The method manager asks, after it opened a data file, how many required measurements it lacks.
constexpr qint64 kMissingMeasurementsRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_MethodManager")) + 1;
// The method manager asks for the model's used measurements, for an acquisition template:
// "ShortNames" and "LongNames", in the order of the used-parameter map.
constexpr qint64 kUsedMeasurementsRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_MethodManager")) + 2;

}  // namespace

// --- Requests -----------------------------------------------------------------------------------

bool CZV_CellTypeMap::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet && id == ModelRequestId()) {
        packet->SetArg(QString::fromLatin1(kModelAddressEntry), ObjectAddress(static_cast<CCommonInterface*>(this)));
        return true;
    }
    if (packet && id == kInfoEquationsRequest) {
        const auto* manager = dynamic_cast<CInfoEquationManager*>(GetInfoEquationManager());
        const CAllInfoEquations* equations = manager ? manager->GetAllInfoEquations() : nullptr;
        packet->SetArg(CDataTransfer::ReturnName(), equations ? ObjectAddress(equations) : qulonglong(0));
        return true;
    }
    if (packet && id == kMissingMeasurementsRequest) {
        packet->SetArg(CDataTransfer::ReturnName(), qint32(GetMissingMeasurements(true).size()));
        return true;
    }
    if (packet && id == kUsedMeasurementsRequest) {
        QStringList shortNames;
        QStringList longNames;
        for (const CCommonParameter* parameter : BuildUsedParameterMap()) {
            shortNames.append(parameter->GetStringProperty(CCommonParameter::kShortParamNameKey));
            longNames.append(parameter->GetStringProperty(CCommonParameter::kLongParamNameKey));
        }
        packet->SetArg(QStringLiteral("ShortNames"), shortNames);
        packet->SetArg(QStringLiteral("LongNames"), longNames);
        return true;
    }
    if (packet && id == kTreeManagerRequest) {
        const CSmartObject* tree = GetTreeManager();
        packet->SetArg(QStringLiteral("Zorvane Tree"), tree ? ObjectAddress(tree) : qulonglong(0));
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

// --- Notifications ------------------------------------------------------------------------------

bool CZV_CellTypeMap::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CListModeEngine::s_commandBase) {
        CListModeEngine* engine = GetListModeEngine();
        switch (code) {
        case CListModeEngine::kRunStarted:
            if (m_flags.enriching) {
                // The buffer gathers the classified events of the packets to come.
                CSmartListMode* buffer = GetListModeBuffer();
                if (PrepareExternalClassification() != 0 || !buffer) {
                    m_flags.enriching = false;
                } else {
                    buffer->ReallocateAll(GetEnginePacket(engine));
                    buffer->SetUsedRows(0);
                    buffer->PerformMemoryAllocations();
                }
            } else if (m_flags.replaying && engine) {
                engine->ActivateOwnPacket();
                SetCurrentPacket(GetEnginePacket(engine));
                if (PrepareExternalClassification() != 0)
                    m_flags.replaying = false;
            }
            break;
        case CListModeEngine::kPacketDone:
            if (ProcessArrivedPacket() && packet)
                packet->SetArg(QStringLiteral("StopListModeEngine"), true);
            break;
        case CListModeEngine::kRunFinished:
            if (m_flags.enriching || m_flags.replaying) {
                // Only a run whose start prepared the classification has totals to finish.
                if (m_flags.busy)
                    UpdateTotals();
            } else {
                m_flags.packetChanged = true;
            }
            if (const CFCSFileManager* files = GetFCSFileManager()) {
                for (const qint32 key : {CFCSFileManager::kDesiredDataSetKey, CFCSFileManager::kLastNumberDataSetsKey})
                    SetIntProperty(key, files->GetIntProperty(key), kNotifyPartnersOnly);
            }
            break;
        default:
            break;
        }
        return true;
    }

    if (id == APP_HAS_STARTED) {
        // The active cell type follows the page of the main window's cell-type tabs.
        if (CZV_ModelViews* views = CZV_ModelViews::Get())
            views->FollowCellTypeTabs(GetMainWindow(), *this);
        UpdateCellTypeTabs(true);
        return CSmartObject::OnNotify(sender, id, code, packet);
    }

    if (id == SYSTEM_LOCKED || id == SYSTEM_UNLOCKED) {
        // Only the partners hear it: the document's own reaction would ask for the password.
        SetBoolProperty(kLockSystemKey, id == SYSTEM_LOCKED, kNotifyPartnersOnly);
        return CSmartObject::OnNotify(sender, id, code, packet);
    }

    if (id == CAllCommonParameters::DATABASE_CHANGED) {
        QString lookupName;
        QString name;
        QString userName;
        CAllCommonParameters::FillNamesFromTransfer(packet, lookupName, name, userName);
        switch (code) {
        case CAllCommonParameters::kEditorAccepted:
            if (CAllCommonParameters* database = GetParameterDatabase())
                if (CListModeEngine* engine = GetListModeEngine())
                    database->LinkEngineParameters(engine);
            DelayedSubmit(QStringLiteral("AnalyzeData(); "));
            break;
        case CCommonParameter::kRenamed:
            OnDatabaseEntryRenamed(lookupName, name, userName);
            break;
        case CCommonParameter::kUpdateGraphics: {
            const QVariant* update = packet ? packet->GetArg(QStringLiteral("Update Graphics")) : nullptr;
            OnDatabaseTransformChanged(lookupName, update && update->toBool());
            break;
        }
        case CCommonParameter::kPropertyValue:
            OnDatabasePropertyChanged(packet);
            break;
        default:
            break;
        }
        return true;
    }
    return CSmartObject::OnNotify(sender, id, code, packet);
}

// --- The active cell type -------------------------------------------------------------------------

void CZV_CellTypeMap::OnCellTypeChanged(int index)
{
    LogNameValue(QStringLiteral("On Cell Type Changed"), index, kLogBasic);
    SetActiveCellTypeIndex(index);
}

void CZV_CellTypeMap::OnAutoAbort()
{
    LogMessage(QStringLiteral("On Auto Abort"), kLogBasic);
    SetUserAbort();
}

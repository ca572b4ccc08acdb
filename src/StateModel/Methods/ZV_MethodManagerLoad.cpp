// Loading and selecting a method: the folder is completed and its version file read, the batch
// file is read into the batch system, and only then do the current-method keys change, the batch
// objects and the printer follow the folder, the model is initialised and the information tables
// show the method.  A batch file that cannot be read leaves the previous method current with its
// own batch read back into memory, and the damaged file as it is.
#include "StateModel/Methods/ZV_MethodManager.h"

#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>

namespace {

QString Normalized(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

}  // namespace

QString CZV_MethodManager::BatchFileOf(const QString& methodFolder)
{
    return Normalized(methodFolder) + QStringLiteral("Batch System/BatchSystem.zbv");
}

void CZV_MethodManager::EnterBusy() { SendMessage(BUSY_STATE, 1, nullptr); }

void CZV_MethodManager::LeaveBusy() { SendMessage(BUSY_STATE, 0, nullptr); }

void CZV_MethodManager::ShowNotice(const QString& text)
{
    CPromptService::TimedMessage message;
    message.text = text;
    message.seconds = 5;
    message.parent = GetMainWindow();
    CPromptService::Instance().ShowTimedMessage(message);
}

bool CZV_MethodManager::OpenMethodBatchSystem(const QString& path, QString* failure)
{
    const QString file = BatchFileOf(path);
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), file);
    packet.SetArg(CDataTransfer::ArgName(2), QStringLiteral("NoShow"));
    if (QFileInfo::exists(file)) {
        if (!SendRequest(kOpenBatchRequest, &packet))
            return false;
        const QVariant* opened = packet.GetArg(CDataTransfer::ReturnName());
        if (opened && opened->toBool())
            return true;
        if (failure) {
            const QVariant* reason = packet.GetArg(QStringLiteral("Failure"));
            *failure = reason ? reason->toString() : QString();
        }
        return false;
    }
    // A method without a batch file gets one holding an empty batch; a failed save has been
    // reported by the save and does not stop loading.
    return SendRequest(kClearAndSaveBatchRequest, &packet);
}

void CZV_MethodManager::RestorePreviousBatch(const QString& previous)
{
    CDataTransfer packet;
    if (!previous.isEmpty() && QFileInfo::exists(BatchFileOf(previous))) {
        packet.SetArg(CDataTransfer::ArgName(1), BatchFileOf(previous));
        packet.SetArg(CDataTransfer::ArgName(2), QStringLiteral("NoShow"));
        SendRequest(kOpenBatchRequest, &packet);
        return;
    }
    // No batch to go back to: an empty one that belongs to no file.
    packet.SetArg(CDataTransfer::ArgName(1), QString());
    SendRequest(kClearAndSaveBatchRequest, &packet);
}

CSmartObject* CZV_MethodManager::FindModelDocument()
{
    constexpr qint64 kCellTypeMapRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap")) + 0;
    CDataTransfer request;
    if (!SendRequest(kCellTypeMapRequest, &request))
        return nullptr;
    const QVariant* address = request.GetArg(QStringLiteral("CellType Map Address"));
    return address ? ::FindLiveObject<CSmartObject>(address->toULongLong()) : nullptr;
}

bool CZV_MethodManager::LoadMethodFolder(const QString& path, bool keepModel)
{
    const QString lower = GetMethodTerm().toLower();
    if (!IsMethodFolder(path)) {
        ShowNotice(tr("No valid %1 selected").arg(lower));
        return false;
    }
    EnterBusy();
    const QString previous = GetStringProperty(kCurrentMethodPathwayKey);

    QString bare = path;
    if (bare.endsWith(QLatin1Char('/')) || bare.endsWith(QLatin1Char('\\')))
        bare.chop(1);
    const QString name = CFileUtils::GetCompleteBaseName(bare);

    bool readOnly = false;
    bool versionRead = false;
    if (CreateMethodFolders(path)) {
        qint32 version = 0;
        // The version number is read and not used.
        versionRead = ReadMethodVersion(path, version, readOnly);
    }
    if (!versionRead)
        ShowNotice(tr("Could not update %1: ").arg(GetMethodTerm()).toLower() + path + tr(" Make sure path is writeable."));

    QString failure;
    if (!OpenMethodBatchSystem(path, &failure)) {
        QString text = tr("Problem detected reading the batch system.");
        if (!failure.isEmpty())
            text += QStringLiteral("\n") + failure;
        ShowNotice(text);
        // Whatever the failed read left in memory goes: the batch of the method still current
        // comes back, so that its next save writes what it held.
        RestorePreviousBatch(previous);
        LeaveBusy();
        return false;
    }

    SetStringProperty(kCurrentMethodPathwayKey, path, kNotifyWhenKeyNotifies);
    if (versionRead)
        SetBoolProperty(kIsReadOnlyMethodKey, readOnly, kNotifyWhenKeyNotifies);
    SetStringProperty(kCurrentMethodNameKey, name, kNotifyWhenKeyNotifies);
    SetStringProperty(kCurrentMethodPathwayKey, path, kNotifyWhenKeyNotifies);

    // The remembered keys survive a restart.
    ExchangeSettings(false, QString());
    if (CAppInfo* info = GetAppInfo())
        info->SyncSettingsStores();

    CDataTransfer relocate;
    relocate.SetArg(CDataTransfer::ArgName(1), path);
    SendRequest(kRelocateBatchRequest, &relocate);

    if (!keepModel) {
        Submit(QStringLiteral("InitializeCellTypeMap();"), true);
    } else if (CSmartObject* model = FindModelDocument()) {
        // The open work is the method's model now: it names the method it belongs to.
        constexpr qint32 kModelMethodNameKey = zv::KeyIdOf("CurrentMethodName");
        model->SetStringProperty(kModelMethodNameKey, name, kNotifyWhenKeyNotifies);
    }

    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation())) {
        const QString sectionName = GetMethodsSectionName();
        if (CInfoSection* section = information->FindOrCreateSection(sectionName)) {
            section->SetBoolProperty(CInfoSection::kKeepInfoSectionKey, true, kNotifyWhenKeyNotifies);
            const QString term = GetMethodTerm();
            section->SetInformation(term + QStringLiteral("Name"), name, sectionName, QString());
            section->SetInformation(term + QStringLiteral("Path"), path, sectionName, QString());
            section->SetInformation(term + QStringLiteral("ModifiedDate"),
                                    QFileInfo(path).lastModified().toString(Qt::TextDate), sectionName, QString());
        }
    }

    if (GetBoolProperty(kIsReadOnlyMethodKey)) {
        const QString text = tr("%1 is a read-only %2.\nIt is used as a template for new %2.\n\n"
                                "Would you like to create a new %2 now?")
                                 .arg(name, lower);
        if (CPromptService::Question(GetMainWindow(), tr("Next Step"), text,
                                     CPromptService::Buttons(CPromptService::Yes) | CPromptService::No,
                                     CPromptService::Yes)
            == CPromptService::Yes)
            DelayedSubmit(QStringLiteral("NewMethod();"));
    }
    LeaveBusy();
    return true;
}

void CZV_MethodManager::DoLoadMethod(CDataTransfer* packet)
{
    QString start = GetStringProperty(kCurrentMethodPathwayKey);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = GetStringProperty(kMethodLibraryPathwayKey);
    QString choice;
    const QVariant* argument = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
    if (argument && !argument->toString().isEmpty() && QFileInfo(argument->toString()).isDir())
        choice = argument->toString();
    else
        choice = CPromptService::FolderName(GetMainWindow(), tr("Choose a %1").arg(GetMethodTerm()), start);
    LoadMethodFolder(choice);
}

void CZV_MethodManager::DoSelectMethod(CDataTransfer* packet)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    if (!argument) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = tr("No %1 name was specified.").arg(GetMethodTerm().toLower());
        return;
    }
    const QString name = argument->toString();
    bool result = false;
    if (!name.isEmpty()) {
        // The shown name leads back to the folder the listing found, whatever the case of its
        // extension; a name the library does not hold is tried as written, and refused.
        QString folder = FindLibraryMethodFolder(name);
        if (folder.isEmpty()) {
            folder = LibraryFolder() + StripLeadingAsterisk(name);
            if (!folder.endsWith(QStringLiteral(".zvm")))
                folder += QStringLiteral(".zvm");
        }
        result = LoadMethodFolder(folder);
    }
    packet->SetArg(CDataTransfer::ReturnName(), result);
}

void CZV_MethodManager::DoMethodManager(CDataTransfer*) {}

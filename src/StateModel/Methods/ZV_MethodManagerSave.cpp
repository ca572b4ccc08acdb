// Creating and saving methods: a new method folder with its fixed sub-folders (optionally with the
// templates and the emptied batch of a library method), the save of the running batch, the model
// template and the settings into the current method, and the copy of the current method under
// a new name.  A new or copied method that cannot be made whole is removed again, so the library
// never lists a half-made method; the current method and the running batch stay as they were.
#include "StateModel/Methods/ZV_MethodManager.h"

#include "Configuration/CImportExportSettings.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CWidgetServices.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "StateModel/Methods/MethodLibraryRegistry.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/ScriptQuoting.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <memory>

namespace {

const QString kMethodExtension = QStringLiteral(".zvm");
const QString kDialogClass = QStringLiteral("CNewSaveMethodDlg");
constexpr qint32 kTemplateNameKey = zv::KeyIdOf("TemplateName");
// The application's answer: "Return" the address of its settings object (CImportExportSettings).
constexpr qint64 kManageSettingsRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 12;
constexpr int kCopyStatusMs = 2000;

QString Normalized(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

// The folder from the dialog: back to "/" separators, ending with "/".
QString LocationOf(const QString& native) { return Normalized(QDir::fromNativeSeparators(native)); }

// Copies the files (not the sub-folders) of one sub-folder of a method into the same sub-folder
// of another, writable; false when the source is missing, the target missing afterwards, or a
// file failed (failed receives its path, cause the copy and the system's cause when it told one).
bool CopyMethodFiles(const QString& from, const QString& to, QString& failed, QString& cause)
{
    if (!QFileInfo(from).isDir())
        return false;
    QStringList failures;
    const bool copied = CFileUtils::CopyFolder(from, to, true, false, {}, &failures, &cause);
    if (!failures.isEmpty())
        failed = failures.first();
    return copied && failures.isEmpty();
}

// The notice of a method folder that could not be made: the file that failed and the system's
// cause when it told one, else the advice and the file that failed, if any.
QString NotCreatedText(const QString& name, const QString& cause, const QString& failedFile)
{
    if (!cause.isEmpty())
        return CZV_MethodManager::tr("Sorry, %1 could not be created.").arg(name) + QStringLiteral("\n") + cause;
    QString text = CZV_MethodManager::tr("Sorry, ") + name + CZV_MethodManager::tr(" could not be created. Check your permissions.");
    if (!failedFile.isEmpty())
        text += QStringLiteral("\n") + QDir::toNativeSeparators(failedFile);
    return text;
}

}  // namespace

QString CZV_MethodManager::NewMethodFolder(const QString& location, QString& name)
{
    if (!name.endsWith(kMethodExtension))
        name += kMethodExtension;
    return location + name;
}

void CZV_MethodManager::DoNewMethod(CDataTransfer* packet)
{
    packet->SetArg(CDataTransfer::ReturnName(), false);
    MethodDialogFields fields;
    fields.mode = 0;
    fields.location = QDir::toNativeSeparators(GetStringProperty(kMethodLibraryPathwayKey));
    if (!CMethodLibraryRegistry::RunDialog(kDialogClass, GetMainWindow(), this, fields))
        return;
    QString name = fields.methodName;
    if (name.isEmpty())
        return;
    const QString location = LocationOf(fields.location);
    QString base;
    const bool hasBase = !fields.basedOnMethod.isEmpty() && fields.basedOnMethod != QStringLiteral("None");
    if (hasBase) {
        base = FindLibraryMethodFolder(fields.basedOnMethod);
        if (base.isEmpty())
            base = LibraryFolder() + fields.basedOnMethod + kMethodExtension;
    }
    if (!QFileInfo(location).isDir())
        return;
    const QString folder = NewMethodFolder(location, name);
    if (QFileInfo::exists(folder)) {
        ShowNotice(tr("Sorry, ") + name + tr(" already exists. "));
        return;
    }

    EnterBusy();
    bool made = CFileUtils::CreateFolder(folder) && CreateMethodFolders(folder);
    QString failedFile;
    QString cause;
    if (made && hasBase) {
        const QString from = Normalized(base);
        const QString to = Normalized(folder);
        made = CopyMethodFiles(from + QStringLiteral("Model Templates"), to + QStringLiteral("Model Templates"),
                               failedFile, cause)
               && CopyMethodFiles(from + QStringLiteral("Batch System"), to + QStringLiteral("Batch System"),
                                  failedFile, cause);
        if (made && QFileInfo::exists(BatchFileOf(folder))) {
            // The base's batch without its files, built in a batch of its own: the running batch
            // changes only when the new method is loaded.
            // The batch-system class is made through the class registry.
            std::unique_ptr<CSmartObject> batch(dynamic_cast<CSmartObject*>(
                CIdentificationSystem::CreateObject(zv::ClassIdOf("CZV_BatchSystem"))));
            made = batch && batch->Open(BatchFileOf(folder), false, false);
            if (made) {
                if (auto* list = dynamic_cast<CSmartObject*>(
                        batch->FindChildByClassName(QStringLiteral("CAllFileSelectedInformation"))))
                    list->RemoveChildren(false);
                made = batch->Save(BatchFileOf(folder), false, true, false);
            }
        }
    }
    if (!made) {
        ShowNotice(NotCreatedText(name, cause, failedFile));
        CFileUtils::RemovePath(folder, false);
    } else if (LoadMethodFolder(folder)) {
        packet->SetArg(CDataTransfer::ReturnName(), true);
    } else {
        CFileUtils::RemovePath(folder, false);
    }
    LeaveBusy();
}

void CZV_MethodManager::DoSaveMethod(CDataTransfer* packet)
{
    packet->SetArg(CDataTransfer::ReturnName(), false);
    const QString path = GetStringProperty(kCurrentMethodPathwayKey);
    if (!IsMethodFolder(path)) {
        ShowNotice(tr("No valid %1 found").arg(GetMethodTerm().toLower()));
        return;
    }
    EnterBusy();
    CDataTransfer save;
    save.SetArg(CDataTransfer::ArgName(1), BatchFileOf(path));
    save.SetArg(CDataTransfer::ArgName(2), QStringLiteral("NoShow"));
    if (!SendRequest(kSaveBatchRequest, &save)) {
        // No application or no batch system: nothing is saved.
        LeaveBusy();
        return;
    }
    const QVariant* saved = save.GetArg(CDataTransfer::ReturnName());
    const bool batchSaved = saved && saved->toBool();

    {
        CSmartObject* map = FindModelDocument();
        if (map && CMethodLibraryRegistry::IsDevelopMode(GetMainWindow())
            && !map->GetStringProperty(kTemplateNameKey).isEmpty()
            && CPromptService::Question(GetMainWindow(), tr("Save Template"), tr("Do you want to save the model template?"),
                                        CPromptService::Buttons(CPromptService::Yes) | CPromptService::No,
                                        CPromptService::NoButton)
                   == CPromptService::Yes)
            Submit(QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\");"), true);
    }

    const QString settings = Normalized(Normalized(path) + QStringLiteral("Settings"));
    if (!QFileInfo(settings).isDir())
        CFileUtils::CreateFolder(settings);
    const QString settingsFile = settings + GetStringProperty(kCurrentMethodNameKey) + QStringLiteral("_Settings");
    const CDataTransfer written =
        Submit(QStringLiteral("WriteSettingsFile(") + ScriptQuote(settingsFile) + QStringLiteral(");"), true);
    const QVariant* settingsResult = written.GetArg(CDataTransfer::ReturnName());
    const bool settingsSaved = settingsResult && settingsResult->toBool();
    if (!settingsSaved) {
        // The batch's failure was shown by its save; the settings say theirs here.
        QString text = tr("Sorry, the settings of the %1 could not be saved to %2.")
                           .arg(GetMethodTerm().toLower(), QDir::toNativeSeparators(settingsFile));
        // Why: the settings object's own account of its last write.
        QString reason = written.m_errorMessage;
        CDataTransfer request;
        if (reason.isEmpty() && SendRequest(kManageSettingsRequest, &request)) {
            const QVariant* address = request.GetArg(CDataTransfer::ReturnName());
            if (auto* settingsObject = address ? ::FindLiveObject<CImportExportSettings>(address->toULongLong()) : nullptr)
                reason = settingsObject->GetLastError();
        }
        if (!reason.isEmpty())
            text += QStringLiteral("\n\n") + reason;
        CPromptService::Warning(GetMainWindow(), tr("Save %1").arg(GetMethodTerm()), text);
    }
    packet->SetArg(CDataTransfer::ReturnName(), batchSaved && settingsSaved);
    LeaveBusy();
}

void CZV_MethodManager::DoSaveMethodAs(CDataTransfer* packet)
{
    packet->SetArg(CDataTransfer::ReturnName(), false);
    MethodDialogFields fields;
    fields.mode = 1;
    fields.methodName = GetStringProperty(kCurrentMethodNameKey);
    fields.location = QDir::toNativeSeparators(GetStringProperty(kMethodLibraryPathwayKey));
    if (!CMethodLibraryRegistry::RunDialog(kDialogClass, GetMainWindow(), this, fields))
        return;
    QString name = fields.methodName;
    if (name.isEmpty())
        return;
    const QString location = LocationOf(fields.location);
    // The folder of the method in use, wherever it was loaded from.
    const QString source = GetStringProperty(kCurrentMethodPathwayKey);
    if (!QFileInfo(location).isDir())
        return;
    const QString target = Normalized(NewMethodFolder(location, name));
    if (QFileInfo::exists(target)) {
        ShowNotice(tr("Sorry, ") + name + tr(" already exists. "));
        return;
    }

    EnterBusy();
    QStringList failed;
    QString cause;
    QStatusBar* bar = GetStatusBar();
    const bool copied = !source.isEmpty() && QFileInfo(source).isDir()
                        && CFileUtils::CopyFolder(
                            source, target, true, true,
                            [bar](const QString& text) { CWidgetServices::ShowStatus(bar, text, kCopyStatusMs); },
                            &failed, &cause)
                        && failed.isEmpty();
    if (copied) {
        // The running batch replaces the copied batch file, then the copy becomes current with
        // the open model as its model: a save under another name keeps the work open.
        Submit(QStringLiteral("SaveBatchSystem(") + ScriptQuote(BatchFileOf(target)) + QStringLiteral(",\"NoShow\");"),
               true);
        if (LoadMethodFolder(target, true))
            packet->SetArg(CDataTransfer::ReturnName(), true);
    } else {
        ShowNotice(NotCreatedText(name, cause, failed.isEmpty() ? QString() : failed.first()));
        CFileUtils::RemovePath(target, false);
    }
    LeaveBusy();
}

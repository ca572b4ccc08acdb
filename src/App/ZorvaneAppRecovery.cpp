// What the state-model application does for a crash report, the auto-saved batch-system file and
// its recovery into the methods, the relocation of the batch objects to a new method folder, and
// the clearing of a text property throughout the tree.
//
// The auto-save is a queued SaveBatchSystem line; every save of one run writes the same name
// (the method, "_BatchSystem", the run's stamp), so each replaces the previous one.  Recovery never
// loses a batch file: the auto-saved copy is first written beside the target under a temporary
// name, then the existing batch file is moved aside to a free "_1", "_2" ... name and the copy put
// in its place; when any step fails the existing file is back where it was.
#include "App/ZorvaneApp.h"

#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CAppInfo.h"
#include "Configuration/CRemember.h"
#include "Platform/LogCalls.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "WidgetComponents/CTimedMessage.h"
#include "Utilities/CUtils.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "filesystem/CFCSFileManager.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace {

const QString kBatchFileName = QStringLiteral("BatchSystem.zbv");
const QString kBatchFolderName = QStringLiteral("Batch System");
const QString kMethodExtension = QStringLiteral(".zvm");
constexpr qint32 kExportDatabasePathKey = zv::KeyIdOf("ExportDatabasePath");

QString Folder(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

CZV_MethodManager* MethodManagerOf(const CZorvaneApp* app)
{
    return dynamic_cast<CZV_MethodManager*>(app->FindMethodManager());
}

void RecoveryProblem(const QString& text)
{
    CPromptService::Information(CUtils::GetMainWindow(), CZorvaneApp::tr("Recovery Problem"), text);
}

// Puts the auto-saved file in place of the target, keeping an existing target under a free name.
// False, with the target as it was, when a step fails.
bool RestoreInto(const QString& autoSaved, const QString& target)
{
    const QFileInfo targetInfo(target);
    const QString staging = CFileUtils::MakeUniqueFileName(targetInfo.absolutePath() + QLatin1Char('/')
                                                           + targetInfo.completeBaseName() + QStringLiteral("_restoring.")
                                                           + targetInfo.suffix());
    if (!QFile::copy(autoSaved, staging)) {
        QFile::remove(staging);
        return false;
    }
    QString keptAside;
    if (QFileInfo::exists(target)) {
        keptAside = CFileUtils::MakeUniqueFileName(target);
        if (!QFile::rename(target, keptAside)) {
            QFile::remove(staging);
            return false;
        }
    }
    if (!QFile::rename(staging, target)) {
        if (!keptAside.isEmpty())
            QFile::rename(keptAside, target);
        QFile::remove(staging);
        return false;
    }
    return true;
}

}  // namespace

// --- Crash report ---------------------------------------------------------------------------------

QMap<QString, QString> CZorvaneApp::GetCrashReportProperties()
{
    QMap<QString, QString> properties;
    CAllInformation* information = FindAllInformation();
    if (!information)
        return properties;
    if (CInformationUnit* unit = information->FindUnitInSection(QStringLiteral("General File Info"),
                                                                QStringLiteral("OpenedCompleteFileName")))
        properties.insert(QStringLiteral("FCS File Path"), unit->GetPropertyValue(kValueKey).toString());
    if (CSmartObject* document = FindCellTypeMap())
        properties.insert(QStringLiteral("Document Path"), document->GetStringProperty(kFileNameKey));
    if (CZV_MethodManager* manager = MethodManagerOf(this)) {
        const QString method = Folder(manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey));
        properties.insert(QStringLiteral("Current %1 Path").arg(GetMethodTerm()), method);
        properties.insert(QStringLiteral("Batch System"), method + kBatchFolderName + QLatin1Char('/') + kBatchFileName);
        properties.insert(QStringLiteral("%1 Library Path").arg(GetMethodTerm()),
                          manager->GetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey));
    }
    if (const QVariant* workspace = GetApplicationInfo() ? GetApplicationInfo()->GetArg(kWorkspaceLabel) : nullptr)
        properties.insert(QStringLiteral("ZV Workspace"), workspace->toString());
    return properties;
}

// --- Auto-save ------------------------------------------------------------------------------------

QString CZorvaneApp::RecoveryBatchFileName(const QString& methodName) const
{
    const QFileInfo plain(methodName + QLatin1Char('_') + kBatchFileName);
    return plain.completeBaseName() + GetAutoSaveSuffix() + QLatin1Char('.') + plain.suffix();
}

bool CZorvaneApp::SaveRecoveryFiles()
{
    LogMessage(QStringLiteral("Start save recovery files"), kLogBasic);
    const QString folder = Folder(CFileUtils::GetAutoRecoverFolder(true));
    CZV_MethodManager* manager = MethodManagerOf(this);
    if (!manager)
        return false;
    const QString path =
        folder + RecoveryBatchFileName(manager->GetStringProperty(CZV_MethodManager::kCurrentMethodNameKey));
    DelayedSubmit(QStringLiteral("SaveBatchSystem(") + ScriptQuote(path)
                  + QStringLiteral(", \"NoShow\", \"Replace\", \"DontUpdatePath\");"));
    LogMessage(QStringLiteral("Finish save recovery files"), kLogBasic);
    return true;
}

// --- Recovery -------------------------------------------------------------------------------------

void CZorvaneApp::RecoverDocuments(const QStringList& paths)
{
    CZV_MethodManager* manager = MethodManagerOf(this);
    if (paths.isEmpty() || !manager)
        return;
    const QRegularExpression pattern(QStringLiteral("(.+)_%1.*").arg(QFileInfo(kBatchFileName).completeBaseName()));
    bool loaded = false;
    for (const QString& path : paths) {
        const QRegularExpressionMatch match = pattern.match(QFileInfo(path).fileName());
        if (!match.hasMatch())
            continue;
        const QString methodName = match.captured(1);

        QString methodFolder;
        if (methodName.compare(manager->GetStringProperty(CZV_MethodManager::kCurrentMethodNameKey), Qt::CaseInsensitive)
            == 0) {
            methodFolder = manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey);
        } else {
            QStringList methods;
            QList<bool> readOnly;
            manager->ListLibraryMethods(methods, readOnly);
            if (methods.contains(methodName)) {
                methodFolder = Folder(manager->GetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey))
                               + methodName
                               + (methodName.endsWith(kMethodExtension) ? QString() : kMethodExtension);
            }
        }
        if (methodFolder.isEmpty()) {
            RecoveryProblem(tr("Sorry, we could not find the %2 named \"%1\".\nRecovery was cancelled.")
                                .arg(methodName, GetMethodTerm()));
            continue;
        }

        const QString target = Folder(Folder(methodFolder) + kBatchFolderName) + kBatchFileName;
        if (!RestoreInto(path, target)) {
            RecoveryProblem(tr("Sorry, the file could not be restored.\n\nFile:\n%1\n\nTarget folder:\n%2.\n\nCheck "
                               "permissions for the target folder.")
                                .arg(path, methodFolder));
            continue;
        }
        QFile::remove(path);
        if (loaded)
            continue;
        loaded = true;
        QString method = methodFolder;
        if (method.endsWith(QLatin1Char('/')) || method.endsWith(QLatin1Char('\\')))
            method.chop(1);
        DelayedSubmit(QStringLiteral("LoadMethod(") + ScriptQuote(method) + QStringLiteral(");"));
        CTimedMessage::ShowTimedMessage(
            tr("Recovery successful.  %2 %1 will be opened.").arg(methodName, GetMethodTerm()), 3);
    }
}

// --- Relocation -----------------------------------------------------------------------------------

void CZorvaneApp::RestoreBatchSystem()
{
    CSmartObject* batch = GetBatchSystem();
    CZV_MethodManager* manager = MethodManagerOf(this);
    if (!batch || !manager)
        return;
    // A library that holds a method loads one at start-up, and the method's load reads its batch.
    if (QFileInfo::exists(manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey))
        || QFileInfo::exists(manager->GetDefaultMethodFile()) || !manager->FindNewestMethod().isEmpty())
        return;
    QString path = batch->GetStringProperty(kFileNameKey);
    if (path.isEmpty()) {
        // The default method's batch file, which the library loads once the method exists.  Its
        // folder is made by the batch's first save: made now, the folder would be a method of the
        // library before the library's own start-up looks for one.
        QString method = manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey);
        if (method.isEmpty())
            method = manager->GetDefaultMethodFile();
        if (method.isEmpty())
            return;
        const QString folder = Folder(Folder(method) + kBatchFolderName);
        path = folder + kBatchFileName;
        batch->SetStringProperty(kFilePathKey, folder, kNotifyWhenKeyNotifies);
        batch->SetStringProperty(kFileNameKey, path, kNotifyWhenKeyNotifies);
        batch->ExchangeSettings(false, QString());
    }
    if (QFileInfo(path).isFile() && !batch->Open(path, false, true))
        LogMessage(QStringLiteral("RestoreBatchSystem: the batch file could not be read: %1").arg(path), kLogBasic);
}

void CZorvaneApp::RelocateBatchFiles(const QString& methodFolder)
{
    CSmartObject* batch = GetBatchSystem();
    auto* fileList = batch ? dynamic_cast<CAllFileSelectedInformation*>(
                                 batch->FindChildByClassName(QStringLiteral("CAllFileSelectedInformation")))
                           : nullptr;
    if (!MethodManagerOf(this) || !fileList)
        return;
    const bool relative = fileList->GetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey);
    fileList->SetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey, true, kNotifyWhenKeyNotifies);
    if (auto* document = dynamic_cast<CZV_BatchSystem*>(batch))
        document->SetFileListToMethodFolder(MethodManagerOf(this));

    const QString base = Folder(methodFolder);
    const QString fcsFolder = base + QStringLiteral("FCS Files");
    for (CFCSFileManager* files : {FindFCSFileManager(), FindSelectionFCSFileManager()}) {
        CDumbObject* selected = files ? files->GetChild(QStringLiteral("FCS Selected Information")) : nullptr;
        if (!selected)
            continue;
        selected->SetBoolProperty(CAllFileSelectedInformation::kRelativePathModeKey, relative, kNotifyWhenKeyNotifies);
        selected->SetStringProperty(CAllFileSelectedInformation::kBasePathKey, fcsFolder, kNotifyWhenKeyNotifies);
        selected->SetStringProperty(CAllFileSelectedInformation::kCurrentPathKey, fcsFolder, kNotifyWhenKeyNotifies);
    }
    if (CZorvaneMainWindow* window = GetZorvaneMainWindow()) {
        if (CDumbObject* runState = window->FindBatchFiles())
            runState->SetStringProperty(kExportDatabasePathKey, base + QStringLiteral("Databases"),
                                        kNotifyWhenKeyNotifies);
    }
    // The palette is remembered inside the method folder.
    if (auto* palette = dynamic_cast<CRemember*>(GetChild(QStringLiteral("Color Palette"))))
        palette->SetStringProperty(kFilePathKey, base + QStringLiteral("Settings/") + palette->GetSettingsFileName(),
                                   kNotifyWhenKeyNotifies);
}

// --- Clearing a property ----------------------------------------------------------------------------

void CZorvaneApp::ClearPropertyInTree(const QString& propertyName)
{
    if (propertyName.isEmpty())
        return;
    const qint32 key = KeyNameToId(propertyName);
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key);
    if (!descriptor || descriptor->typeCode != PropertyType::Text)
        return;
    CUtils::DebugPrintf("\nClear Property: %s", propertyName.toLocal8Bit().constData());
    ClearStringPropertyInTree(key);
}

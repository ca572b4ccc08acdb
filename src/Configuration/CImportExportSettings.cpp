#include "Configuration/CImportExportSettings.h"

#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CWidgetServices.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CQLXZipUtils.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

ZV_REGISTER_CLASS(CImportExportSettings, CRemember);
ZV_REGISTER_PROPERTY_KEY(CImportExportSettings::kArchiveFileFullPathKey, "ArchiveFileFullPath", PropertyType::FilePath,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CImportExportSettings::kExportSettingsButtonKey, "ExportSettingsButton", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CImportExportSettings::kImportSettingsButtonKey, "ImportSettingsButton", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(CImportExportSettings::kClearSettingsButtonKey, "ClearSettingsButton", PropertyType::Text,
                         QString());
ZV_REGISTER_ACTION(CImportExportSettings, "WriteSettingsFile", CRegisterAction::USER,
                   CImportExportSettings::tr("Write the settings to a compressed file."),
                   ZV_ACTION_HANDLER(CImportExportSettings, DoWriteSettingsFile));

const QString CImportExportSettings::kMovedAsidePrefix = QStringLiteral("~tempOLD_");

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CImportExportSettings::kArchiveFileFullPathKey, QT_TRANSLATE_NOOP("CImportExportSettings", "Settings file"),
     QT_TRANSLATE_NOOP("CImportExportSettings", "Choose the settings file.")},
    {CImportExportSettings::kExportSettingsButtonKey, QT_TRANSLATE_NOOP("CImportExportSettings", "Export Settings"),
     QT_TRANSLATE_NOOP("CImportExportSettings", "Click to export the selected settings.")},
    {CImportExportSettings::kImportSettingsButtonKey, QT_TRANSLATE_NOOP("CImportExportSettings", "Import Settings"),
     QT_TRANSLATE_NOOP("CImportExportSettings", "Click to import the selected settings.")},
    {CImportExportSettings::kClearSettingsButtonKey, QT_TRANSLATE_NOOP("CImportExportSettings", "Reset Settings"),
     QT_TRANSLATE_NOOP("CImportExportSettings", "Click to reset the selected settings.")},
};

struct RestartHooks
{
    CImportExportSettings::RestartStarter starter;
    CImportExportSettings::QuitRequest quit;
};

RestartHooks& Hooks()
{
    static RestartHooks hooks;
    return hooks;
}

bool StartProgram(const QString& program)
{
    if (const auto& starter = Hooks().starter)
        return starter(program);
    return QProcess::startDetached(program, {});
}

void RequestQuit()
{
    if (const auto& quit = Hooks().quit) {
        quit();
        return;
    }
    QCoreApplication::quit();
}

// The name a package gets on disk, as the zip writer names it: ".zip" added without a suffix.
QString PackagePath(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".zip") : path;
}

}  // namespace

// --- Construction -------------------------------------------------------------------------------

CImportExportSettings::CImportExportSettings() { SetUpManager(); }

CImportExportSettings::CImportExportSettings(const QString& name, const QString& description)
    : CRemember(name, description)
{
    SetUpManager();
}

void CImportExportSettings::SetUpManager()
{
    static CFirstConstruction first;
    first.Run([] {
        zv::ApplyKeyCaptions("CImportExportSettings", kKeyTexts);
        const std::pair<qint32, const char*> buttons[] = {
            {kExportSettingsButtonKey, QT_TRANSLATE_NOOP("CImportExportSettings", "Export...")},
            {kImportSettingsButtonKey, QT_TRANSLATE_NOOP("CImportExportSettings", "Import...")},
            {kClearSettingsButtonKey, QT_TRANSLATE_NOOP("CImportExportSettings", "Reset...")},
        };
        for (const auto& [key, caption] : buttons) {
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key)) {
                descriptor->SetEditor(CPropertyEditorFactory::CreateActionEditor(tr(caption), true));
            }
        }
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kArchiveFileFullPathKey)) {
            QString folder = CFileUtils::GetUserDocumentsFolder(true);
            if (!folder.isEmpty()) {
                CFileUtils::NormalizeFolderPath(folder, true);
                if (!QFileInfo(folder).isDir())
                    CFileUtils::CreateFolder(folder);
            }
            descriptor->defaultValue = folder;
        }
        AddActionName(QStringLiteral("WriteSettingsFile"), QString::fromLatin1(s_className));
    });

    ClearProperties();
    AddNamedProperty(tr("Actions "), QColor(Qt::gray), QColor(Qt::lightGray));
    for (const qint32 key : {kExportSettingsButtonKey, kImportSettingsButtonKey, kClearSettingsButtonKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    m_settingsFileExtension = QStringLiteral("bsf");
}

void CImportExportSettings::SetRestartHooks(RestartStarter starter, QuitRequest quit)
{
    Hooks().starter = std::move(starter);
    Hooks().quit = std::move(quit);
}

// --- Folders ------------------------------------------------------------------------------------

QString CImportExportSettings::GetSharedFolder()
{
    CAppInfo* info = GetAppInfo();
    QString folder = info ? info->GetAppSharedSettingsPath() : QString();
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString CImportExportSettings::GetMovedAsideFolder()
{
    const QString folder = GetSharedFolder();
    if (folder.isEmpty())
        return QString();
    const QFileInfo shared(folder);
    return shared.absolutePath() + QLatin1Char('/') + kMovedAsidePrefix + shared.fileName();
}

bool CImportExportSettings::MoveSharedFolderAside()
{
    const QString folder = GetSharedFolder();
    const QString aside = GetMovedAsideFolder();
    if (folder.isEmpty() || aside.isEmpty())
        return false;
    const bool moved = QFileInfo(folder).isDir() && !QFileInfo::exists(aside) && QDir().rename(folder, aside);
    if (moved)
        LogNameValue(QStringLiteral("Settings folder moved aside to"), aside, kLogBasic);
    CFileUtils::CreateFolder(folder);
    return moved;
}

// --- Writing and reading packages ---------------------------------------------------------------

void CImportExportSettings::BroadcastFromRoot(qint64 notification)
{
    CCommonInterface* root = GetRoot();
    (root ? root : static_cast<CCommonInterface*>(this))->Notify(notification, kTreeBroadcast, nullptr);
}

bool CImportExportSettings::WriteSettingsFile(const QString& path)
{
    SetStringProperty(kArchiveFileFullPathKey, path, kNotifyWhenKeyNotifies);
    m_lastError.clear();
    BroadcastFromRoot(SAVE_SETTINGS);

    const QString folder = GetSharedFolder();
    if (folder.isEmpty() || path.isEmpty()) {
        m_lastError = folder.isEmpty() ? tr("There is no settings folder to export.")
                                       : tr("No settings output file was specified.");
        return false;
    }
    // The package is written whole under a temporary name beside the old one, which only a
    // complete package replaces.
    const QString target = PackagePath(path);
    const QFileInfo targetInfo(target);
    QString staged = targetInfo.absolutePath() + QStringLiteral("/~temp_") + targetInfo.fileName();
    if (!CQLXZipUtils::CreateArchive(folder, staged, false, nullptr, nullptr, true, 0,
                                     ZipExtractionLimits::SettingsPackage())) {
        QFile::remove(staged);
        // The staged file stands in the target's folder: its cause is the target's, and the
        // message and the log name the target only.
        m_lastError = CQLXZipUtils::DescribeLastWriteFailure(target);
        if (m_lastError.isEmpty())
            m_lastError = (tr("The settings could not be packed into %1.").arg(QDir::toNativeSeparators(target))
                           + QLatin1Char(' ') + CQLXZipUtils::LastPlanRefusal())
                              .trimmed();
        LogNameValue(QStringLiteral("Settings export failed"), m_lastError, kLogBasic);
        return false;
    }
    const std::unique_ptr<CReplacingFile> replacing = CReplacingFile::Create(targetInfo.absoluteFilePath());
    const bool replaced = replacing && replacing->ReplaceWith(staged);
    QFile::remove(staged);
    if (!replaced) {
        m_lastError = replacing ? replacing->DescribeFailure() : tr("%1 could not be written.").arg(target);
        LogNameValue(QStringLiteral("Settings export could not replace"), m_lastError, kLogBasic);
    }
    return replaced;
}

bool CImportExportSettings::ImportSettingsFile(const QString& path)
{
    SetStringProperty(kArchiveFileFullPathKey, path, kNotifyWhenKeyNotifies);
    auto* mainWindow = dynamic_cast<CRemember*>(GetMainWindowObject());
    const bool mainWindowActive = mainWindow ? mainWindow->IsRememberActive() : true;
    SetRememberActive(false);
    if (mainWindow)
        mainWindow->SetRememberActive(false);

    const QString folder = GetSharedFolder();
    bool ok = false;
    m_lastError.clear();
    if (folder.isEmpty())
        m_lastError = tr("There is no settings folder to import into.");
    if (!folder.isEmpty()) {
        const bool moved = MoveSharedFolderAside();
        CFileUtils::CreateFolder(folder);
        QString error;
        ok = CQLXZipUtils::ExtractArchive(path, folder, &error, ZipExtractionLimits::SettingsPackage());
        if (ok) {
            BroadcastFromRoot(LOAD_SETTINGS);
        } else {
            m_lastError = error.trimmed();
            LogNameValue(QStringLiteral("Settings import failed"), error, kLogBasic);
            // Nothing usable arrived: the old settings come back in place.
            const QString aside = GetMovedAsideFolder();
            if (moved && CFileUtils::RemovePath(folder, true) && QDir().rename(aside, folder))
                LogNameValue(QStringLiteral("Settings folder restored from"), aside, kLogBasic);
        }
    }

    SetRememberActive(true);
    if (mainWindow)
        mainWindow->SetRememberActive(mainWindowActive);
    return ok;
}

void CImportExportSettings::ResetSettings()
{
    MoveSharedFolderAside();
    if (CAppInfo* info = GetAppInfo()) {
        info->ClearAppSetting(QString(), true, CAppInfo::kKeyAsGiven, false);
        info->ClearAppSetting(QString(), true, CAppInfo::kKeyAsGiven, true);
    }
}

// --- The dialog's actions -----------------------------------------------------------------------

CEditProperties* CImportExportSettings::OpenPropertiesDialog()
{
    return dynamic_cast<CEditProperties*>(FindOpenEditor(PROPERTY_EDITOR, 0));
}

QWidget* CImportExportSettings::DialogParent()
{
    if (QWidget* dialog = CWidgetServices::WidgetOf(OpenPropertiesDialog()))
        return dialog;
    return GetMainWindow();
}

QString CImportExportSettings::AppShortName()
{
    CAppInfo* info = GetAppInfo();
    return info ? info->GetAppShortName() : QString();
}

QString CImportExportSettings::FileFilter()
{
    return tr("%1 Settings files (*.%2);;All Files (*)").arg(AppShortName(), m_settingsFileExtension);
}

bool CImportExportSettings::ExportSettings()
{
    QWidget* parent = DialogParent();
    const QString path = CPromptService::SaveFileName(parent, tr("Export Settings"),
                                                      GetStringProperty(kArchiveFileFullPathKey), FileFilter());
    if (path.isEmpty())
        return false;
    if (!WriteSettingsFile(path)) {
        CPromptService::Information(parent, tr("Export Error"),
                                    tr("Sorry, there was a problem exporting settings.") + QStringLiteral("\n\n")
                                        + m_lastError);
        return false;
    }
    CPromptService::Information(parent, tr("Export Settings"),
                                tr("Settings have been exported to\n%1").arg(QDir::toNativeSeparators(PackagePath(path))));
    return true;
}

bool CImportExportSettings::ImportSettings()
{
    QWidget* parent = DialogParent();
    const QString path = CPromptService::OpenFileName(parent, tr("Import Settings"),
                                                      GetStringProperty(kArchiveFileFullPathKey), FileFilter());
    if (path.isEmpty())
        return false;
    if (!ImportSettingsFile(path)) {
        CPromptService::Information(parent, tr("Import Error"),
                                    tr("Sorry, there was a problem importing settings.") + QStringLiteral("\n\n")
                                        + m_lastError);
        return false;
    }
    return true;
}

void CImportExportSettings::OnActionProperty(qint32 propertyId)
{
    bool restart = false;
    if (propertyId == kExportSettingsButtonKey) {
        ExportSettings();
    } else if (propertyId == kImportSettingsButtonKey) {
        // Read-only settings are not replaced.
        if (!IsReadOnlySettings())
            restart = ImportSettings();
    } else if (propertyId == kClearSettingsButtonKey) {
        if (!IsReadOnlySettings()) {
            const QString name = AppShortName();
            const QString text = tr("Resetting will restore default settings for %1.  \n").arg(name)
                                 + tr("Do you want to reset %1 settings?  ").arg(name);
            if (CPromptService::Information(DialogParent(), tr("Reset Settings"), text,
                                            CPromptService::Yes | CPromptService::No)
                == CPromptService::Yes) {
                ResetSettings();
                BroadcastFromRoot(RESET_SETTINGS);
                restart = true;
            }
        }
    } else {
        CRemember::OnActionProperty(propertyId);
        return;
    }

    if (CEditProperties* dialog = OpenPropertiesDialog())
        dialog->OnOK();
    if (restart)
        OfferRestart();
}

void CImportExportSettings::OfferRestart()
{
    const QString name = AppShortName();
    QWidget* parent = DialogParent();
    const QString question =
        tr("The program needs to restart to finish the process.\nDo you want to restart %1 now?  ").arg(name);
    if (CPromptService::Information(parent, tr("Restart"), question, CPromptService::Yes | CPromptService::No)
        != CPromptService::Yes)
        return;
    if (!StartProgram(CFileUtils::GetApplicationFilePath()))
        CPromptService::Information(parent, tr("Restart"),
                                    tr("Sorry, we were unable to restart %1. \nYou will need to restart it manually.  ")
                                        .arg(name));
    // The ending instance must not save its settings over the new files.
    SetSettingsNotificationsEnabled(false);
    RequestQuit();
}

// --- Script command -----------------------------------------------------------------------------

void CImportExportSettings::DoWriteSettingsFile(CDataTransfer* packet)
{
    packet->SetArg(CDataTransfer::ReturnName(), false);
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    if (!argument) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = tr("No settings output file was specified.");
        return;
    }
    QString path = argument->toString();
    if (path.isEmpty())
        return;
    const QString suffix = QLatin1Char('.') + m_settingsFileExtension;
    if (!path.endsWith(suffix, Qt::CaseSensitive))
        path += suffix;
    const bool written = WriteSettingsFile(path);
    if (!written) {
        packet->m_errorCode = CDataTransfer::kMinorError;
        packet->m_errorMessage = m_lastError;
    }
    packet->SetArg(CDataTransfer::ReturnName(), written);
}

// --- Overrides ----------------------------------------------------------------------------------

void CImportExportSettings::CreateAllCommunications()
{
    const QString aside = GetMovedAsideFolder();
    if (!aside.isEmpty() && QFileInfo::exists(aside))
        CFileUtils::RemovePath(aside, true);
    CRemember::CreateAllCommunications();
}

void CImportExportSettings::PrepareEditProperties(CEditProperties* dialog)
{
    CRemember::PrepareEditProperties(dialog);
    // The dialog is a window of the widgets layer; its title is set as the window property it is.
    if (auto* window = dynamic_cast<QObject*>(dialog))
        window->setProperty("windowTitle", tr("Settings Manager"));
}

quint16 CImportExportSettings::GetClassVersion() const { return 0; }

QPixmap CImportExportSettings::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

QString CImportExportSettings::GetSourceFileName() { return QStringLiteral("Configuration/"); }

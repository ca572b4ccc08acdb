// What the state-model application answers and does at the fixed points of the start-up
// sequence: identity and work space, user groups, splash, settings folders, the
// parallel-processing preference and the command line.
#include "App/ZorvaneApp.h"

#include "batchsystem/BatchToolBar.h"
#include "MainWindow/ZorvaneMainWindow.h"

#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CAppInfo.h"
#include "Configuration/CConfiguration.h"
#include "Configuration/CImportExportSettings.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/FixedChild.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>

namespace {

// The program identity of this build.
QString BuildProgramId()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("88");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("89");
#else
    return QString();
#endif
}

QString WithSlash(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

}  // namespace

// --- Identity and work space ---------------------------------------------------------------------

void CZorvaneApp::SetApplicationIdentity(CAppInfo* info)
{
    if (!info)
        return;
    const QString shortName = QStringLiteral("Zorvane");
    info->SetArg(CAppInfo::kAppName, QCoreApplication::applicationName());
    info->SetArg(CAppInfo::kAppShortName, shortName);
    info->SetArg(CAppInfo::kProgramID, BuildProgramId());
    info->SetArg(CAppInfo::kAppExtraInfo,
                 QStringLiteral("For research use only.<br>Not for use in therapeutic or diagnostic procedures."));
    info->SetArg(CAppInfo::kAppVersion, QStringLiteral("2.1"));
    info->SetArg(CAppInfo::kAppBuildVersion, QStringLiteral("2"));
    info->SetArg(CAppInfo::kAppExtraVersionInfo, QString());
    info->SetArg(CAppInfo::kAppDocumentExtension, QStringLiteral(".zv"));
    info->SetArg(CAppInfo::kAppDocumentDescription, QStringLiteral("Zorvane Document"));
    info->SetArg(QStringLiteral("EnableSharedSettings"), false);

    const QString workspace = LocateWorkspace(shortName);
    if (workspace.isEmpty()) {
        EndWithoutWorkspace(shortName);
        return;
    }
    info->SetArg(kWorkspaceLabel, workspace);
    // The work-space text ends with "/" already.
    info->SetArg(CAppInfo::kCrashReportPath, workspace + QStringLiteral("CrashReports"));
    const QString crashFolder = GetCrashReportPath();
    if (!QFileInfo(crashFolder).isDir())
        CFileUtils::CreateFolder(crashFolder);
    CSmartApplication::SetApplicationIdentity(info);
}

QString CZorvaneApp::LocateWorkspace(const QString& shortName)
{
    const QString library = GetMethodLibraryTitle();
    const QString programFolder = QDir::cleanPath(CFileUtils::GetApplicationFolder());
    const QString candidate = WithSlash(QFileInfo(programFolder).absolutePath());
    if (QFileInfo(candidate + library).isDir())
        return candidate;
    // Without a library beside the program (an installed program, or a build tree) the work
    // space is the program's data folder of the user, made with its library on the first start.
    // Only where that cannot be made is the user asked.
    const QString own = CFileUtils::GetUserProgramDataFolder();
    if (!own.isEmpty()) {
        if (!QFileInfo(own + library).isDir() && QDir().mkpath(own + library))
            LogNameValue(QStringLiteral("Workspace made"), own, kLogBasic);
        if (QFileInfo(own + library).isDir())
            return own;
        LogNameValue(QStringLiteral("Workspace could not be made"), own, kLogBasic);
    }

    CPromptService::Warning(nullptr, tr("Workspace not Found"),
                            tr("Please navigate to the %1 workspace.  ").arg(shortName), CPromptService::Ok);
    QString chosen = CPromptService::FolderName(nullptr, tr("Locate Workspace"));
    if (chosen.isEmpty())
        return {};
    chosen = WithSlash(chosen);
    if (!QFileInfo(chosen + library).isDir())
        CFileUtils::CreateFolder(chosen + library);
    return QFileInfo(chosen + library).isDir() ? chosen : QString();
}

void CZorvaneApp::EndWithoutWorkspace(const QString& shortName)
{
    CPromptService::Warning(nullptr, tr("Workspace not Found"),
                            tr("The %1 workspace was not found.  %1 will now close.  ").arg(shortName), CPromptService::Ok);
    // A program that cannot run does not report success.
    AbortStartup(1, QStringLiteral("The %1 workspace was not found; the program closes").arg(shortName));
}

// --- Answers of the application operations --------------------------------------------------------

bool CZorvaneApp::SupportsComplianceMode() { return true; }
QString CZorvaneApp::GetUsersGroupName() { return QStringLiteral("ZorvaneUsers"); }
QString CZorvaneApp::GetEditorsGroupName() { return QStringLiteral("ZorvaneEditors"); }
QString CZorvaneApp::GetAdminsGroupName() { return QStringLiteral("ZorvaneAdmins"); }
QString CZorvaneApp::GetResearchersGroupName() { return QStringLiteral("ZorvaneResearchers"); }
QString CZorvaneApp::GetBuildDate() { return QStringLiteral("Dec 19 2022"); }

bool CZorvaneApp::IsBatchToolbarClear()
{
    CZorvaneMainWindow* window = GetZorvaneMainWindow();
    const auto* toolBar =
        window ? dynamic_cast<const CBatchToolBar*>(window->GetChild(QStringLiteral("File Batch Toolbar"))) : nullptr;
    return !toolBar || (!toolBar->IsBusy() && !toolBar->IsAutoAdvancing());
}

CSmartObject* CZorvaneApp::GetManageSettingsObject()
{
    return dynamic_cast<CSmartObject*>(GetChild(QStringLiteral("Manage Settings")));
}

void CZorvaneApp::CreateManageSettingsObject()
{
    if (GetManageSettingsObject())
        return;
    CSmartObject* manage = MakeChildOfClass("CImportExportSettings", QStringLiteral("Manage Settings"),
                                            tr("Manage the program settings."));
    if (auto* settings = dynamic_cast<CImportExportSettings*>(manage))
        settings->SetSettingsFileExtension(QStringLiteral("zvs"));
    if (manage && !AddChild(manage))
        delete manage;
}

QPixmap CZorvaneApp::GetSplashPixmap() { return QPixmap(QStringLiteral(":/SplashPicture.png")); }

// --- Settings ----------------------------------------------------------------------------------------

void CZorvaneApp::AppSettingsPathPacket(const QString& path, int type) { SetAppSettingsPath(WithSlash(path), type); }

void CZorvaneApp::LoadApplicationSettings()
{
    CSmartApplication::LoadApplicationSettings();
    const QString workspace = GetWorkspaceFolder();
    if (workspace.isEmpty())
        return;
    const QString folder = workspace + QStringLiteral("Settings");
    if (!QFileInfo(folder).isDir())
        CFileUtils::CreateFolder(folder);
    if (!QFileInfo(folder).isDir())
        return;
    AppSettingsPathPacket(folder, 3);
    SetSharedSettingsPath(WithSlash(folder));
    SetSplitterFolder(WithSlash(folder) + QStringLiteral("SplitterPartitions/"));
}

void CZorvaneApp::OnStartApplication()
{
    CSmartApplication::OnStartApplication();
    if (auto* configuration = dynamic_cast<CConfiguration*>(GetChild(QStringLiteral("Configuration"))))
        configuration->AddPreference(kMultipleProcessorsOptionKey, this, QStringLiteral("General"), 1, QString(),
                                     QString(), false, QString());
    RestoreBatchSystem();
}

// --- Command line ------------------------------------------------------------------------------------

QString CZorvaneApp::BuildOpenDocumentLine(const QString& path)
{
    return QStringLiteral("CZV_CellTypeMap.OpenDocument(") + ScriptQuote(path)
           + QStringLiteral(",\"NoShow\",\"NoUpdate\");");
}

void CZorvaneApp::ProcessCommandLineArgs(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return;
    // A name that exists is taken as it is (a file name may hold "\" here); otherwise "\" is read
    // as the folder separator of a name written for another system.
    QString path = arguments.first();
    if (!QFileInfo(path).isFile())
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo(path).isFile()) {
        LogMessage(QStringLiteral("Command line: no document at %1").arg(path), kLogComprehensive);
        return;
    }
    DelayedSubmit(BuildOpenDocumentLine(path));
}

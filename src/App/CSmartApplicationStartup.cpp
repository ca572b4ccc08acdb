// The start-up sequence of the application base and the standard children of the root.
#include "App/CSmartApplication.h"

#include "SmartSystem/CAppInfo.h"
#include "Data/CRandomArray.h"
#include "Transforms/CColorPalette.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "App/CAppNetworkProxy.h"
#include "App/CrashReportingSetup.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "Platform/LogCalls.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Platform/CrashReporting.h"
#include "Platform/DocumentAssociation.h"
#include "Platform/HeapTuning.h"
#include "Platform/CCrossPlatform.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/FixedChild.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CSplitter.h"
#include "WidgetComponents/CSmartMainWindow.h"

#include <QtCore/QDir>
#include <QtCore/QThread>
#include <QtGui/QScreen>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QSplashScreen>

namespace {

bool& startedOnce()
{
    static bool started = false;
    return started;
}

void LogStep(const char* text) { LogMessage(QString::fromLatin1(text), kLogBasic); }

QString TextOr(const CAppInfo* info, const QString& name, const QString& fallback)
{
    const QVariant* value = info ? info->GetArg(name) : nullptr;
    return value ? value->toString() : fallback;
}

}  // namespace

void CSmartApplication::StartApplication()
{
    if (startedOnce())
        return;
    startedOnce() = true;
    // A file's large blocks go back to the system when it is done with them.
    zv::platform::MapLargeBlocksOnTheirOwn();

    CClock& clock = CClock::Instance();
    const qint64 sequenceStart = clock.MonotonicMs();
    GetStopWatch().Reset();

    const QPixmap splashPicture = GetSplashPixmap();
    if (!splashPicture.isNull()) {
        m_splash = new QSplashScreen(splashPicture);
        m_splash->show();
        connect(this, &QApplication::focusChanged, this, &CSmartApplication::OnFocusChanged);
    }
    processEvents(QEventLoop::ExcludeUserInputEvents);

    SetApplicationIdentity(m_appInfo.get());
    if (m_startupExitCode != 0) {
        CloseSplash();
        LogMessage(m_startupAbortLine, kLogBasic);
        QCoreApplication::exit(m_startupExitCode);
        return;
    }
    LoadApplicationSettings();
    zv::SetupCrashReporting(m_appInfo.get());

    m_instanceName = GetInstanceName();
    const int count = CCrossPlatform::AddInstance(m_instanceName);
    m_instanceCounted = count > 0;
    CCrashReporting::SetRecoveryFiles(CFileUtils::GetAutoRecoverFolder(false), m_autoSaveSuffix);
    CCrashReporting::SetReleaseHook(&CSmartApplication::ReleaseInstanceAtCrash);
    m_appInfo->SetArg(CAppInfo::kAppInstanceIndex, count - 1);

    if (!InitializeUserGroupAndSettingsPaths()) {
        CloseSplash();
        quit();
        return;
    }
    RaiseSplash();

    CreateChildren();
    zv::AddApplicationInfoToCrashReport(this);
    PrepareCrashReport();

    LogStep("StartApplication()");
    LogNameValue(QStringLiteral("Number of instances running at startup"), count, kLogBasic);
    LogStep("Register Document File Association");
    zv::association::RegisterDocumentFileAssociation(m_appInfo->GetAppDocumentExtension(),
                                                     m_appInfo->GetAppDocumentDescription());
    LogStep("CreateActionsMenusAndTools");
    if (m_mainWindow)
        m_mainWindow->CreateActionsMenusAndTools();
    LogStep("CreateAllCommunications");
    CreateAllCommunications();
    LogStep("APP_STARTING");
    Notify(APP_STARTING, -2, nullptr);
    ImportPreviousSettings();
    RaiseSplash();

    if (IsComplianceMode()) {
        if (CDumbObject* log = GetLoggingSystem()) {
            const qint32 active = zv::KeyIdOf("LogActive");
            log->SetBoolProperty(active, true, kNotifyAlways);
            if (CEditPropertyItem* item = log->FindPropertyItem(active))
                item->lockState = CEditPropertyItem::Locked;
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(active))
                descriptor->defaultValue = true;
        }
    }

    LogStep("DoApplicationLayout");
    if (m_mainWindow)
        m_mainWindow->DoApplicationLayout();
    LogStep("Showing main window");
    if (m_mainWindow)
        m_mainWindow->show();
    RaiseSplash();
    if (m_defaultMainWindow) {
        LogStep("Hiding default main window");
        m_defaultMainWindow->hide();
        delete m_defaultMainWindow;
        m_defaultMainWindow = nullptr;
    }
    processEvents(QEventLoop::ExcludeUserInputEvents);

    if (m_splash) {
        // The splash stays at least its minimum time; the wait blocks the event loop on purpose,
        // so nothing starts behind it.
        const qint64 elapsed = clock.MonotonicMs() - sequenceStart;
        if (elapsed < kSplashMinimumMs)
            clock.Sleep(kSplashMinimumMs - elapsed);
        disconnect(this, &QApplication::focusChanged, this, &CSmartApplication::OnFocusChanged);
        CloseSplash();
    }

    LogStep("OnStartApplication");
    OnStartApplication();
    LogStep("APP_HAS_STARTED");
    Notify(APP_HAS_STARTED, -2, nullptr);
    LogStep("ProcessCommandLineArgs");
    ProcessCommandLineArgs(m_arguments);
    if (CCrossPlatform::NumberOfInstances(GetInstanceName()) == 1) {
        LogStep("RecoverAutoSaveFiles");
        RecoverAutoSaveFiles();
    }
    LogStep("RegisterBackgroundProcess");
    RegisterBackgroundProcess(this, kBackgroundOrder);
    LogStep("StartProcessing");
    StartProcessing();
    zv::AddApplicationInfoToCrashReport(this);
    PrepareCrashReport();
    m_appHasStarted = true;
    TellMainWindow();
    LogStep("StartApplication() End");
}

void CSmartApplication::AbortStartup(int exitCode, const QString& logLine)
{
    m_startupExitCode = exitCode == 0 ? 1 : exitCode;
    m_startupAbortLine = logLine;
}

// The remembered splitters keep the folder; the application only sets it.
QString CSmartApplication::GetSplitterFolder() { return CSplitter::GetSplitterFolder(); }

void CSmartApplication::SetSplitterFolder(const QString& folder) { CSplitter::SetSplitterFolder(folder); }

void CSmartApplication::PrepareCrashReport()
{
    if (!CCrashReporting::IsInstalled())
        return;
    if (CDumbObject* log = GetLoggingSystem()) {
        CCrashReporting::SetLogFile(log->GetStringProperty(zv::KeyIdOf("LogFileLocation")));
        CCrashReporting::SetFullDumpWanted(log->GetBoolProperty(zv::KeyIdOf("LogFullCrashDump")));
    } else {
        CCrashReporting::SetLogFile(QString());
        CCrashReporting::SetFullDumpWanted(false);
    }
    CCrashReporting::SetProductProperties(GetCrashReportProperties());
    // The picture is taken here, between events, because no picture can be taken at the crash.
    const qint64 now = CClock::Instance().MonotonicMs();
    const bool shown = m_mainWindow && m_mainWindow->isVisible() && !m_mainWindow->isMinimized();
    if (shown && (m_crashScreenshotAtMs < 0 || now - m_crashScreenshotAtMs >= kCrashScreenshotIntervalMs)) {
        m_crashScreenshotAtMs = now;
        zv::KeepCrashScreenshot(m_mainWindow);
    }
}

void CSmartApplication::ReleaseInstanceAtCrash()
{
    CSmartApplication* application = Instance();
    if (!application)
        return;
    // The copies stay for recovery at the next start.
    application->m_deleteRecoveryFilesAtExit = false;
    if (application->m_instanceCounted) {
        application->m_instanceCounted = false;
        CCrossPlatform::ReleaseInstance(application->m_instanceName);
    }
}

void CSmartApplication::CloseSplash()
{
    if (!m_splash)
        return;
    m_splash->close();
    delete m_splash;
    m_splash = nullptr;
}

void CSmartApplication::RaiseSplash()
{
    if (m_splash)
        m_splash->raise();
}

// --- Standard children ------------------------------------------------------------------------------

void CSmartApplication::AddStandardChild(const char* className, const QString& name, const QString& description)
{
    // Made through the class registry: a class this program does not hold yet is logged and left
    // out (MakeFixedChild), so the application does not depend on its code.
    CIdentificationSystem* made = ::MakeFixedChild(className, name, description, QString::fromLatin1(s_className));
    auto* object = dynamic_cast<CDumbObject*>(made);
    if (!object) {
        delete made;
        return;
    }
    if (!AddChild(object))
        delete object;
}

void CSmartApplication::CreateChildren()
{
    CBrilliantObject::CreateChildren();
    CreateManageSettingsObject();
    CreateInformationSection();

    AddStandardChild("CSmartLog", QStringLiteral("Logging System"), tr("Logging System"));
    if (auto* log = dynamic_cast<CRemember*>(GetLoggingSystem()))
        log->LoadSettings(QString());

    LogStep("Add Printer");
    AddStandardChild("CSmartPrinter", QStringLiteral("Printer"), tr("The application's printer"));
    LogStep("Add Network Proxy");
    auto* proxy = new CAppNetworkProxy(QStringLiteral("Application Network Proxy"), QString());
    if (!AddChild(proxy))
        delete proxy;
    LogStep("Add Color Palette");
    auto* palette = new CColorPalette(QStringLiteral("Color Palette"), tr("Color palette"));
    if (!AddChild(palette))
        delete palette;
    LogStep("Add random array");
    auto* random = new CRandomArray(QStringLiteral("Random Numbers"), 0, 100000, -4321);
    random->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    if (!AddChild(random))
        delete random;
    LogStep("End CreateChildren()");
}

void CSmartApplication::CreateInformationSection()
{
    auto* information = new CAllInformation(QStringLiteral("All Information"),
                                            tr("Contains all of application's information"));
    information->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    if (!AddChild(information)) {
        delete information;
        return;
    }
    CInfoSection* section = information->FindOrCreateSection(QStringLiteral("Application"));
    if (!section)
        return;
    section->SetStringProperty(kDescriptionKey, tr("Contains application related information."), kSilent);
    section->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    section->SetBoolProperty(CInfoSection::kFileBasedInformationKey, false, kSilent);

    const CAppInfo* info = m_appInfo.get();
    const QScreen* screen = QGuiApplication::primaryScreen();
    QString rootVolume = QDir::rootPath();
    if (rootVolume.endsWith(QLatin1Char('/')))
        rootVolume.chop(1);
    const QList<QPair<QString, QVariant>> values{
        {QStringLiteral("Application Name"), TextOr(info, CAppInfo::kAppName, QString())},
        {QStringLiteral("Application Version"), TextOr(info, CAppInfo::kAppVersion, QString())},
        {QStringLiteral("Application Build Version"), TextOr(info, CAppInfo::kAppBuildVersion, QStringLiteral("0"))},
        {QStringLiteral("Application Extra Version Info"), TextOr(info, CAppInfo::kAppExtraVersionInfo, QString())},
        {QStringLiteral("Build Date"), m_appInfo->GetBuildDate()},
        {QStringLiteral("User document path"), CFileUtils::GetUserDocumentsFolder(false)},
        {QStringLiteral("Settings Path"), TextOr(info, CAppInfo::kAppSettingsPath, QString())},
        {QStringLiteral("Shared Settings Path"), TextOr(info, CAppInfo::kAppSharedSettingsPath, QString())},
        {QStringLiteral("Common document path"), CFileUtils::GetAllUsersDocumentsPath(false)},
        {QStringLiteral("Common app data path"), CFileUtils::GetCommonAppDataPath(false)},
        {QStringLiteral("Root Volume Name"), rootVolume},
        {QStringLiteral("Application Path"), CFileUtils::GetApplicationFolder()},
        {QStringLiteral("Operating System"), CCrossPlatform::GetOperatingSystemDescription()},
        {QStringLiteral("Processor"), CCrossPlatform::GetProcessorDescription()},
        {QStringLiteral("Number of processors"), QThread::idealThreadCount()},
        {QStringLiteral("Build Architecture"), QStringLiteral("64 bit")},
        {QStringLiteral("Computer Name"), TextOr(info, QStringLiteral("AppComputerName"), QString())},
        {QStringLiteral("OS (Network) Computer Name"), CCrossPlatform::GetHostName()},
        {QStringLiteral("Free Disk Space(MB):"), CCrossPlatform::GetFreeDiskSpaceMB()},
        {QStringLiteral("Compliance mode"), IsComplianceMode()},
        {QStringLiteral("User Login"), CCrossPlatform::GetUserName()},
        {QStringLiteral("User Group"), GetUserGroup()},
        {QStringLiteral("User Group Name"), GetUserGroupName()},
        {QStringLiteral("X DPI"), screen ? screen->logicalDotsPerInchX() : 0.0},
        {QStringLiteral("Y DPI"), screen ? screen->logicalDotsPerInchY() : 0.0},
    };
    for (const auto& [label, value] : values)
        section->SetInformation(label, value, QStringLiteral("Application"), QString());
}

// --- Operations of the base -------------------------------------------------------------------------

void CSmartApplication::OnStartApplication()
{
    LogStep("CSmartApplication::OnStartApplication");
    installEventFilter(this);
    // The helper classes' one-time set-up runs in their constructors.
    CGraphUtils graphUtils;
    CUtils utils;
    CFileUtils fileUtils;
    Q_UNUSED(graphUtils);
    Q_UNUSED(utils);
    Q_UNUSED(fileUtils);
}

void CSmartApplication::ReservedAppHook29() {}

void CSmartApplication::ProcessCommandLineArgs(const QStringList& /*arguments*/)
{
    CPromptService::Information(CUtils::GetMainWindow(), QStringLiteral("SmartApplication::ProcessCommandLineArgs"),
                                QStringLiteral("Your app should override ProcessCommandLineArgs to handle command "
                                               "line arguments."));
}

void CSmartApplication::SetApplicationIdentity(CAppInfo* info)
{
    if (!info)
        return;
    const QList<QPair<QString, QString>> support{
        {QStringLiteral("Sales Email"), QStringLiteral("sales@zorvane.example")},
        {QStringLiteral("Support Phone"), QStringLiteral("+1 555 0100")},
        {QStringLiteral("Support Company"), QStringLiteral("Branvik Software Zuduz")},
    };
    for (const auto& [name, value] : support) {
        if (!info->GetArg(name))
            info->SetArg(name, value);
    }
}

bool CSmartApplication::SupportsComplianceMode() { return false; }
QString CSmartApplication::GetUsersGroupName() { return {}; }
QString CSmartApplication::GetEditorsGroupName() { return {}; }
QString CSmartApplication::GetAdminsGroupName() { return {}; }
QString CSmartApplication::GetResearchersGroupName() { return {}; }
bool CSmartApplication::IsBatchToolbarClear() { return true; }
QString CSmartApplication::GetBuildDate() { return {}; }
CSmartObject* CSmartApplication::GetManageSettingsObject() { return nullptr; }
void CSmartApplication::CreateManageSettingsObject() {}
QPixmap CSmartApplication::GetSplashPixmap() { return {}; }
QMap<QString, QString> CSmartApplication::GetCrashReportProperties() { return {}; }

#pragma once
// The base of the program's one application object.
//
// A QApplication that is at the same time the root of the object tree, a CBrilliantObject named
// "AppRoot": the application answers the requests for the well-known objects (main window, status
// bar, log, information, palette ...), receives the messages that climb the tree (busy state,
// auto-recovery switch), has property keys and a background step.  The product's application
// object derives from it and overrides the virtual application operations below.
//
// The constructor builds the identity, the application information, the translators and a tiny
// default main window, and posts an event of type 1001; when the event loop delivers it the
// start-up sequence runs once (StartApplication), writing each step into the log before it runs:
// splash, identity, settings folders, crash reporting, instance count, user group, the tree's
// children, main window, command line, auto-recovery and background processing.  Exit, the end
// of the desktop session, the background step and auto-recovery are in
// CSmartApplicationExit.cpp; compliance mode, user group and settings folders in
// CSmartApplicationCompliance.cpp.
//
// Every box goes through the prompt service and every wait (splash minimum, auto-save interval)
// reads the installed clock, so the whole sequence runs headless in a test.  The desktop session
// end arrives as the session manager's commitDataRequest (OnSessionEnding) or as SIGTERM, turned
// into a socket notification through a self-pipe (OnSessionEndExit).
//
// The class registry knows the class but cannot make one: a process holds exactly one
// QApplication, so the entry registers without a creator and CreateNew answers null.
//
// GUI thread only, apart from the user-abort flag (UserAbort.h), which worker threads poll.

#include "SmartSystem/CBrilliantObject.h"
#include "Utilities/CPromptService.h"
#include "WidgetComponents/CSmartMainWindow.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

#include <memory>

class CAppInfo;
class QMainWindow;
class QSocketNotifier;
class QSplashScreen;
class QStatusBar;
class QTranslator;

class CSmartApplication : public QApplication, public CBrilliantObject
{
    Q_OBJECT

public:
    // The identity of a registered class, written out: the registry entry has no creator.
    static constexpr const char* s_className = "CSmartApplication";
    static constexpr qint32 s_classId = zv::ClassIdOf("CSmartApplication");
    static constexpr qint64 s_commandBase = zv::CommandBaseOf(s_classId);
    static const bool s_registered;
    qint32 GetClassID() const override { return s_classId; }
    QString GetClassName() const override { return QString::fromLatin1(s_className); }
    CSmartApplication* CreateNew() const override { return nullptr; }

    static constexpr qint32 kAutoRecoverFrequencyKey = zv::KeyIdOf("AutoRecoverFrequency");
    static constexpr qint32 kComplianceConfigPathKey = zv::KeyIdOf("ComplianceConfigPath");

    // Requests answered ("Return" holds the object's address, 0 for none).
    static constexpr qint64 APP_GET_STATUS_BAR = s_commandBase + 0;
    static constexpr qint64 APP_GET_MAIN_WINDOW_CHILD = s_commandBase + 1;
    static constexpr qint64 APP_GET_PRINTER = s_commandBase + 2;
    static constexpr qint64 APP_GET_ALL_INFORMATION = s_commandBase + 5;
    static constexpr qint64 APP_GET_MAIN_WINDOW = s_commandBase + 6;
    static constexpr qint64 APP_GET_APP_INFO = s_commandBase + 7;
    static constexpr qint64 APP_GET_COLOR_PALETTE = s_commandBase + 9;
    static constexpr qint64 APP_GET_STOPWATCH = s_commandBase + 11;
    static constexpr qint64 APP_GET_MANAGE_SETTINGS = s_commandBase + 12;
    static constexpr qint64 APP_GET_LOGGING_SYSTEM = s_commandBase + 13;
    // Messages handled.
    static constexpr qint64 APP_REFRESH_BUSY_STATE = s_commandBase + 3;
    static constexpr qint64 APP_ALLOW_AUTO_RECOVERY = s_commandBase + 4;

    // The event that starts the sequence.
    static constexpr QEvent::Type kStartEvent = QEvent::Type(1001);
    // The period the application registers its background step with.
    static constexpr quint32 kBackgroundOrder = 1000;
    // The splash stays at least this long, counted from the start of the sequence.
    static constexpr qint64 kSplashMinimumMs = 2000;

    // argc must outlive the application (QApplication keeps a reference to it).  With catalogue
    // names, translators are installed for the locale of a "locale=" argument or the system's.
    CSmartApplication(int& argc, char** argv, const QStringList& catalogueNames = {});
    ~CSmartApplication() override;

    // The one application object; null when there is none.
    static CSmartApplication* Instance();
    // Set once by the exit sequence; read by objects while they are destroyed.
    static bool IsExiting();

    // The start-up sequence; runs at most once per process.
    void StartApplication();

    // --- Application operations (the product's application object overrides them) ------------

    // Fills the support values of the application information when missing.
    virtual void SetApplicationIdentity(CAppInfo* info);
    virtual bool SupportsComplianceMode();
    virtual QString GetUsersGroupName();
    virtual QString GetEditorsGroupName();
    virtual QString GetAdminsGroupName();
    virtual QString GetResearchersGroupName();
    virtual bool IsBatchToolbarClear();
    virtual QString GetBuildDate();
    virtual CSmartObject* GetManageSettingsObject();
    virtual void CreateManageSettingsObject();
    // OnSessionEnding, then OnAppExit.
    virtual void OnSessionEndExit();
    // Writes recovery copies into the AutoRecover folder, each named after its document with the
    // auto-save suffix before the extension; false on failure.  The base saves nothing.
    virtual bool SaveRecoveryFiles();
    // The splash picture; null for no splash.
    virtual QPixmap GetSplashPixmap();
    // Chooses the settings folder.
    virtual void LoadApplicationSettings();
    // Properties added to a crash report (name -> text).
    virtual QMap<QString, QString> GetCrashReportProperties();
    virtual void OnStartApplication();
    virtual void ReservedAppHook29();
    virtual void ProcessCommandLineArgs(const QStringList& arguments);
    // Loads the settings of this version, or offers those of an earlier one.
    virtual void ImportPreviousSettings();
    // Sets the user abort, saves recovery copies and keeps them past the exit.
    virtual bool OnSessionEnding();
    // Offers the recovery copies of an earlier run.
    virtual void RecoverAutoSaveFiles();
    // The question RecoverAutoSaveFiles asks about that many recovery copies of the program named:
    // Yes (view and recover), No (delete them), Ask Later.
    static CPromptService::ButtonChoice AutoRecoverChoice(qsizetype fileCount, const QString& appShortName,
                                                          QWidget* parent);
    // Copies the chosen recovery copies into "RecoveredDocuments" under their documents' names.
    virtual void RecoverDocuments(const QStringList& paths);

    // --- Object side ----------------------------------------------------------------------------

    // The root's own children, then the standard children of the application.
    void CreateChildren() override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    // The log folder follows ComplianceConfigPath.
    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    bool RunBackgroundStep() override { return DoBackgroundProcessing(); }

    // The background step: releases a stale user abort and saves recovery copies when due.
    // Always false, so that the processes registered after the application run too.
    bool DoBackgroundProcessing();

    // --- Busy nesting -----------------------------------------------------------------------------

    // Enter adds one, leave takes one off (never below 0); only 0 <-> 1 refreshes the commands.
    void SetBusy(bool enter);
    int GetBusyCount() const { return m_busyCount; }
    // Brings the main window's commands in line with the busy count.
    virtual void RefreshBusyState();

    // --- Compliance mode, user group and settings folders ------------------------------------

    // Compliance mode, user group, password check and shared settings folder; false ends the
    // start-up.
    bool InitializeUserGroupAndSettingsPaths();
    QString GetInstanceName() const;
    // The file that names the shared folder in compliance mode; it lies in the configuration
    // folder only administrators can write (see CompliancePathFolder).
    QString GetCompliancePathFile() const;
    QString GetMajorVersion() const;
    bool IsComplianceMode() const;
    int GetUserGroup() const;
    QString GetUserGroupName() const;
    void SetAppExtraInfo(const QString& text);
    void SetSharedSettingsPath(const QString& path);
    void SetAppSettingsPath(const QString& path, int type);
    void SetComplianceConfigPath(const QString& path);
    // The machine's configuration folder of the program ("/etc/<short name>/"), or the folder in
    // ZORVANE_SYSTEM_CONFIG_DIR when that is set (tests).
    QString CompliancePathFolder() const;
    // The folder crash reports are written into: "crashReportPath" when set, else the program
    // folder of the user's documents followed by "CrashReports/".
    QString GetCrashReportPath() const;

    // --- Access ---------------------------------------------------------------------------------

    CAppInfo* GetApplicationInfo() const { return m_appInfo.get(); }
    CSmartMainWindow* GetSmartMainWindow() const { return m_mainWindow; }
    // The window is told at once whether the application has started and is busy, and of every
    // change after.
    void SetSmartMainWindow(CSmartMainWindow* window);
    // The root's child "Logging System", or null.
    CDumbObject* GetLoggingSystem() const;
    QMainWindow* GetDefaultMainWindow() const { return m_defaultMainWindow; }
    QSplashScreen* GetSplashScreen() const { return m_splash; }
    const QStringList& GetArguments() const { return m_arguments; }
    QString GetAutoSaveSuffix() const { return m_autoSaveSuffix; }
    bool IsInstanceCounted() const { return m_instanceCounted; }
    bool IsAutoRecoveryAllowed() const { return m_autoRecoveryAllowed; }
    bool GetDeleteRecoveryFilesAtExit() const { return m_deleteRecoveryFilesAtExit; }
    const QList<QTranslator*>& GetTranslators() const { return m_translators; }
    // Milliseconds on the auto-recovery clock since construction or the last auto-save attempt.
    qint64 AutoRecoveryClockMs() const;

    // The folder of the remembered splitter partitions ("SplitterPartitions/" in the settings
    // folder), set whenever the settings folder is chosen; empty before.
    static QString GetSplitterFolder();
    static void SetSplitterFolder(const QString& folder);
    // The exit code with which the start-up was ended before the tree was built; 0 when it was not.
    int GetStartupExitCode() const { return m_startupExitCode; }

public slots:
    // Opens the user's mail program on a prepared report of a failed assertion.
    void OnReportAssert(const QString& assertMsg);
    // The exit sequence; runs once per process.
    void OnAppExit();
    void OnComplianceConfiguration(const QString& prompt);
    void OnComplianceConfiguration();
    void OnFocusChanged(QWidget* oldFocus, QWidget* newFocus);
    bool GetAppHasStarted() const { return m_appHasStarted; }

protected:
    // Called by an application operation of the identity step when the program cannot run (no
    // work space): the start-up stops right after that step, before settings, children or windows
    // exist, the line is logged and the event loop ends with the code, through the exit road.
    void AbortStartup(int exitCode, const QString& logLine);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private slots:
    void OnTerminateSignal();

private:
    void InstallTranslators(const QStringList& catalogueNames);
    void CreateInformationSection();
    void AddStandardChild(const char* className, const QString& name, const QString& description);
    void CloseSplash();
    void RaiseSplash();
    void InstallTerminateHandler();
    // The AutoRecover entries matching the filter, sorted without regard to case.
    static QStringList ListRecoveryEntries(const QString& folder, const QString& filter);
    // Brings what a crash report would hold up to date (log file, full-dump choice, properties,
    // and at most every kCrashScreenshotIntervalMs the main window's picture).
    void PrepareCrashReport();
    static constexpr qint64 kCrashScreenshotIntervalMs = 30000;
    static void ReleaseInstanceAtCrash();
    // Tells the main window whether the application has started and is busy.
    void TellMainWindow();

    std::unique_ptr<CAppInfo> m_appInfo;
    QPointer<CSmartMainWindow> m_mainWindow;
    QMainWindow* m_defaultMainWindow = nullptr;
    QStringList m_arguments;
    int m_busyCount = 0;
    bool m_instanceCounted = false;
    qint64 m_autoRecoveryClockStart = 0;
    qint64 m_crashScreenshotAtMs = -1;  // when the main window was last pictured; -1 never
    QString m_autoSaveSuffix;
    bool m_deleteRecoveryFilesAtExit = true;
    bool m_autoRecoveryAllowed = true;
    bool m_appHasStarted = false;
    QSplashScreen* m_splash = nullptr;
    QList<QTranslator*> m_translators;
    QSocketNotifier* m_terminateNotifier = nullptr;
    int m_startupExitCode = 0;
    QString m_startupAbortLine;
    QString m_instanceName;  // made when the instance is counted, so that a crash need not build it
};

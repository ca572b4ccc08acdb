// Exit, the end of the desktop session, the background step and auto-recovery of the application
// base.
#include "App/CSmartApplication.h"

#include "ActionSystem/CCommandProcessor.h"
#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "Platform/CCrossPlatform.h"
#include "Platform/CrashReporting.h"
#include "SmartSystem/ApplicationExiting.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool& exitSequenceRan()
{
    static bool ran = false;
    return ran;
}

bool& exitingFlag()
{
    static bool exiting = false;
    return exiting;
}

bool& autoSaveUnderWay()
{
    static bool underWay = false;
    return underWay;
}

// The self-pipe of SIGTERM: the handler only writes one byte, the GUI thread reads it through a
// socket notifier and ends the session in order.
int terminatePipe[2] = {-1, -1};

void OnTerminate(int)
{
    const char byte = 1;
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(terminatePipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

bool CSmartApplication::IsExiting() { return exitingFlag(); }

qint64 CSmartApplication::AutoRecoveryClockMs() const
{
    return CClock::Instance().MonotonicMs() - m_autoRecoveryClockStart;
}

QStringList CSmartApplication::ListRecoveryEntries(const QString& folder, const QString& filter)
{
    const QDir directory(folder);
    const QFileInfoList entries = directory.entryInfoList(
        QStringList{filter}, QDir::Files | QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden,
        QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QFileInfo& entry : entries)
        paths.append(entry.absoluteFilePath());
    return paths;
}

// --- Exit -----------------------------------------------------------------------------------------------

void CSmartApplication::OnAppExit()
{
    if (exitSequenceRan())
        return;
    exitSequenceRan() = true;
    LogMessage(QStringLiteral("On App Exit"), kLogBasic);
    if (m_instanceCounted) {
        m_instanceCounted = false;
        CCrossPlatform::ReleaseInstance(m_instanceName);
    }
    StopProcessing();
    if (m_deleteRecoveryFilesAtExit) {
        // Only this process's copies: those of other instances and of a crashed run stay.
        const QString folder = CFileUtils::GetAutoRecoverFolder(false);
        for (const QString& path : ListRecoveryEntries(folder, QStringLiteral("*") + m_autoSaveSuffix + QStringLiteral("*")))
            QFile::remove(path);
        LogMessage(QStringLiteral("Recovery files deleted"), kLogComprehensive);
    }
    exitingFlag() = true;
    zv::SetApplicationExiting(true);
    Notify(SAVE_SETTINGS, -2, nullptr);
    Notify(APP_EXITING, -2, nullptr);
    CCrashReporting::UninstallCrashReporting();
    LogMessage(QStringLiteral("End App Exit"), kLogBasic);
}

bool CSmartApplication::OnSessionEnding()
{
    LogMessage(QStringLiteral("Session Ending"), kLogBasic);
    SetUserAbort();
    const bool saved = SaveRecoveryFiles();
    // The copies just written survive the exit and are offered at the next start.
    m_deleteRecoveryFilesAtExit = false;
    return saved;
}

void CSmartApplication::OnSessionEndExit()
{
    OnSessionEnding();
    OnAppExit();
}

bool CSmartApplication::SaveRecoveryFiles() { return true; }

void CSmartApplication::InstallTerminateHandler()
{
    connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { OnSessionEnding(); });
    if (terminatePipe[0] < 0) {  // one pipe and one handler per process
        if (::pipe2(terminatePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            terminatePipe[0] = terminatePipe[1] = -1;
            return;
        }
        struct sigaction action = {};
        action.sa_handler = OnTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
    }
    m_terminateNotifier = new QSocketNotifier(terminatePipe[0], QSocketNotifier::Read, this);
    connect(m_terminateNotifier, &QSocketNotifier::activated, this, &CSmartApplication::OnTerminateSignal);
}

void CSmartApplication::OnTerminateSignal()
{
    char bytes[16];
    while (::read(terminatePipe[0], bytes, sizeof bytes) > 0) {
    }
    OnSessionEndExit();
    quit();
}

// --- Background step ------------------------------------------------------------------------------------

bool CSmartApplication::DoBackgroundProcessing()
{
    if (IsUserAbortSet() && IsBatchToolbarClear() && GetCommandProcessor() && !CCommandProcessor::IsScriptRunning()) {
        LogMessage(QStringLiteral("Resetting user abort in background processing"), kLogComprehensive);
        ResetUserAbort();
    }

    const qint64 intervalMs = qint64(GetIntProperty(kAutoRecoverFrequencyKey)) * 60000;
    PrepareCrashReport();

    if (!autoSaveUnderWay() && m_autoRecoveryAllowed && intervalMs > 0 && AutoRecoveryClockMs() >= intervalMs) {
        autoSaveUnderWay() = true;
        // Restarted before the save, so that a slow save does not shift the schedule.
        m_autoRecoveryClockStart = CClock::Instance().MonotonicMs();
        if (!SaveRecoveryFiles()) {
            SetIntProperty(kAutoRecoverFrequencyKey, 0, kNotifyAlways);
            CPromptService::Warning(CUtils::GetMainWindow(), QString(),
                                    tr("Saving auto recovery files has failed and has been disabled.  You can turn "
                                       "auto recovery back on in the preferences.  Please contact technical support "
                                       "if you have any questions.  "));
        }
        autoSaveUnderWay() = false;
    }
    return false;
}

// --- Auto-recovery ----------------------------------------------------------------------------------------

CPromptService::ButtonChoice CSmartApplication::AutoRecoverChoice(qsizetype fileCount, const QString& appShortName,
                                                                QWidget* parent)
{
    QString text = QStringLiteral("<b>") + tr("Oops!") + QStringLiteral("</b><br><br>")
                   + tr("It looks like %1 did not close properly.  ").arg(appShortName);
    if (fileCount == 1) {
        text += tr("One file was found in the AutoRecover folder.  ") + QStringLiteral("<br><br>")
                + tr("Would you like to view and recover the file ? ");
    } else {
        text += tr("%1 files were found in the AutoRecover folder.  ").arg(fileCount) + QStringLiteral("<br><br>")
                + tr("Would you like to view and recover these files ? ");
    }

    CPromptService::ButtonChoice choice;
    choice.message.title = tr("Auto Recover");
    choice.message.text = text;
    choice.message.icon = CPromptService::Icon::Warning;
    choice.message.parent = parent;
    choice.buttons = {{tr("Yes"), CPromptService::AcceptRole},
                      {tr("No"), CPromptService::RejectRole},
                      {tr("Ask Later"), CPromptService::RejectRole}};
    return choice;
}

void CSmartApplication::RecoverAutoSaveFiles()
{
    const QString folder = CFileUtils::GetAutoRecoverFolder(true);
    const QStringList entries = ListRecoveryEntries(folder, QStringLiteral("*"));
    LogNameValue(QStringLiteral("AutoRecover folder files"), int(entries.size()), kLogComprehensive);
    if (entries.isEmpty())
        return;
    LogNameValue(QStringLiteral("Auto Recover"), int(entries.size()), kLogComprehensive);

    const CPromptService::ButtonChoice choice =
        AutoRecoverChoice(entries.size(), m_appInfo->GetAppShortName(), CUtils::GetMainWindow());
    const int answer = CPromptService::Instance().ChooseButton(choice);
    if (answer == 0) {
        CPromptService::FileRequest request;
        request.mode = CPromptService::FileMode::OpenMany;
        request.caption = tr("Select the Files to Recover");
        request.folder = folder;
        request.parent = CUtils::GetMainWindow();
        const QStringList picked = CPromptService::Instance().GetFiles(request);
        if (!picked.isEmpty())
            RecoverDocuments(picked);
    } else if (answer == 1) {
        for (const QString& path : entries)
            CFileUtils::RemovePath(path, false);
    }
    // "Ask Later" (or a box closed without an answer) leaves everything for the next start.
}

void CSmartApplication::RecoverDocuments(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QString target = CFileUtils::GetUserDocumentsFolder(true) + QStringLiteral("RecoveredDocuments");
    CFileUtils::NormalizeFolderPath(target, true);
    CFileUtils::CreateFolder(target);
    LogNameValue(QStringLiteral("Recovered files"), int(paths.size()), kLogComprehensive);

    static const QRegularExpression autoSuffix(QStringLiteral("_Auto_\\d\\d-\\d\\d-\\d\\d"));
    QString report = tr("The following files have been recovered :  \n\n");
    for (const QString& path : paths) {
        QString cleaned = path;
        cleaned.remove(autoSuffix);
        const QFileInfo cleanedInfo(cleaned);
        QString destination = target + cleanedInfo.fileName();
        for (int n = 1; QFileInfo::exists(destination); ++n) {
            destination = target + cleanedInfo.completeBaseName() + QLatin1Char('_') + QString::number(n)
                          + (cleanedInfo.suffix().isEmpty() ? QString() : QLatin1Char('.') + cleanedInfo.suffix());
        }
        if (QFile::copy(path, destination)) {
            QFile::remove(path);
            report += QFileInfo(destination).fileName() + QStringLiteral("\n");
        }
    }
    report += tr("\nLocation: %1").arg(target);
    CPromptService::Information(CUtils::GetMainWindow(), tr("Files Recovered"), report);
}

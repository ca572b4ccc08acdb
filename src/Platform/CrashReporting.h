#pragma once
// Crash reporting: a small Linux layer of our own, installed once at start-up.
//
// SetupCrashReporting installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT that run
// on an alternate signal stack (set per thread by InstallCrashHandlerInThread; the GUI thread gets
// one at set-up), a std::terminate handler (it aborts, so the report comes from the SIGABRT
// handler, marked as an uncaught exception) and a new-handler for failed allocations (it writes
// the line and a stack trace into the log and lets the allocation fail with std::bad_alloc, so the
// program may go on).
//
// A signal handler may only use async-signal-safe calls, so everything it writes is prepared
// beforehand on the GUI thread and published as one immutable state: the report folder, the
// properties text, the recovery folder with this run's auto-save suffix, the log file and whether
// a full dump is wanted.  At a crash the handler makes a folder "Crash_<UTC time>_<pid>" under
// the report folder and writes into it:
//   - "Properties.txt": one "name<TAB>value" line per property (the application information of
//     the section "Application", the product's properties, "Signal" and "FullDumpCreated");
//   - a copy of every regular file of the recovery folder whose name holds this run's suffix;
//   - "ApplicationLog.log": a copy of the log with the stack trace of the crashing thread after it;
//   - "Screenshot.jpg": the main window as the application last pictured it.  A picture cannot be
//     taken in the handler (painting needs the GUI thread's locks and heap), so the application
//     keeps one at idle moments in ScreenshotFile and the handler copies that file.
// A full dump is a core file: the handler raises the core size limit and changes into
// "FullMemoryDumps/" of the report folder, where the kernel writes the core when its core pattern
// is a plain file name (a pattern that pipes to a collector sends it there instead).  Then the
// release hook runs (the application gives back its instance count) and the signal is raised
// again with its default action, so the process ends as it would have without us.
//
// Reports are never uploaded: a report holds the log, recovery copies of documents and the user's
// and machine's names, which would travel in clear.

#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>

class CCrashReporting
{
public:
    CCrashReporting() = delete;

    // Installs the handlers on the first call, writing reports into reportFolder (an existing
    // folder ending with '/'), with the build's properties (AppBuildDate, AppBuildVersion) in
    // every report; every call answers the first call's result.  When the handlers cannot be
    // installed, failed gets the system's reason once.  The application calls it through
    // App/CrashReportingSetup.h, which finds the folder and tells the user of a failure.
    static bool SetupCrashReporting(const QString& reportFolder, const QMap<QString, QString>& buildProperties,
                                    const std::function<void(const QString& reason)>& failed = {});
    // Whether the handlers are installed now.
    static bool IsInstalled();
    // Restores the previous handlers; the thread's alternate stack goes too.
    static void UninstallCrashReporting();

    // Gives the calling thread an alternate signal stack, so that a stack overflow can still be
    // reported; false when the system refused.  Worker threads call it first.
    static bool InstallCrashHandlerInThread();
    // Removes the thread's alternate stack; nothing when the thread has none.
    static void UninstallCrashHandlerFromThread();

    // --- The prepared state (GUI thread) ---------------------------------------------------------

    // Properties of the application's information (name and value each); a later value of the
    // same name replaces the earlier one.  Nothing unless installed.
    static void AddApplicationProperties(const QMap<QString, QString>& properties);
    // One property of the report; a later value of the same name replaces the earlier one.
    static void AddProperty(const QString& name, const QString& value);
    // The properties the product adds (open documents, paths); they replace the previous ones.
    static void SetProductProperties(const QMap<QString, QString>& properties);
    // Recovery copies of this run: files of the folder whose names hold the suffix.
    static void SetRecoveryFiles(const QString& folder, const QString& autoSaveSuffix);
    static void SetLogFile(const QString& path);
    static void SetFullDumpWanted(bool wanted);
    // Where the application keeps the window's latest picture (a JPEG in the report folder, named
    // after this process); empty before the set-up.  Once SetScreenshotKept(true) is called a
    // report takes a copy of it; an uninstall removes it.
    static QString ScreenshotFile();
    static void SetScreenshotKept(bool kept);
    // Called at the end of a report, from the crashing thread: it must not need locks that the
    // crashed code might hold.  Null for none.
    using ReleaseHook = void (*)();
    static void SetReleaseHook(ReleaseHook hook);

    // The properties text as the handler would write it now (for checks).
    static QString PreparedPropertiesText();

    // The line the new-handler writes into the log.
    static const char* const kNewOperatorLine;
};

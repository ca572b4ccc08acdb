// A crash of a process with crash reporting installed: the child of this test faults on purpose
// and the parent reads the report it left.

#include "App/CrashReportingSetup.h"
#include "App/TestApplication.h"

#include "ErrorHandling/CSmartLog.h"
#include "Platform/CCrossPlatform.h"
#include "Platform/CrashReporting.h"
#include "Platform/FakeSpecialFolders.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>

#include <exception>
#include <new>

namespace {

QString MachineRoot(const QString& root) { return root + "/machine"; }

void TouchRecoveryFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray ReadReportFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Not instrumented by the undefined-behaviour checker, which would stop at the store before the
// fault reaches the crash handler under test.
__attribute__((no_sanitize("undefined"))) Q_NEVER_INLINE void FaultOnPurpose()
{
    // Both the pointer and the store are volatile, so the compiler must load it and store.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// The child: a started application with two recovery copies, one of this run, then a fault.
void CrashingChild()
{
    const QString root = qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT");
    CManualClockGuard clock(QDateTime(QDate(2024, 5, 2), QTime(10, 15, 0)));
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(MachineRoot(root)));
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    app.activateLog = true;
    const QString recovery = CFileUtils::GetAutoRecoverFolder(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(app.GetAppHasStarted());
    ASSERT_TRUE(CCrashReporting::IsInstalled());
    // A second set-up answers the first one's result and installs nothing more.
    EXPECT_TRUE(zv::SetupCrashReporting(app.GetApplicationInfo()));
    TouchRecoveryFile(recovery + "A_Auto_10-15-00.zv", "document A");
    TouchRecoveryFile(recovery + "B_Auto_09-00-00.zv", "document B");
    CCrashReporting::AddProperty("TestMarker", "before the fault");
    // An idle moment with the window shown keeps its picture for the report.
    ASSERT_NE(app.window, nullptr);
    app.window->show();
    QCoreApplication::processEvents();
    app.RunBackgroundStep();
    ASSERT_TRUE(QFile::exists(CCrashReporting::ScreenshotFile()));
    CCrashReporting::AddProperty("TestWindowSize",
                                 QStringLiteral("%1x%2").arg(app.window->width()).arg(app.window->height()));
    FaultOnPurpose();
}

}  // namespace

TEST(CrashReport, AFaultLeavesAReportWithThisRunsCopiesThePropertiesAndAStackTrace)
{
    if (zv::test::InOwnProcess()) {
        CrashingChild();
        FAIL() << "the fault did not end the process";
        return;
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const zv::test::OwnProcessResult result =
        zv::test::RunOwnProcess("CrashReport.AFaultLeavesAReportWithThisRunsCopiesThePropertiesAndAStackTrace", root.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitStatus, QProcess::CrashExit) << result.output.toStdString();

    const QString documents = MachineRoot(root.path()) + "/Documents";
    const QFileInfoList programFolders = QDir(documents).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(programFolders.size(), 1) << result.output.toStdString();
    const QDir reports(programFolders.first().absoluteFilePath() + "/CrashReports");
    const QStringList crashes = reports.entryList({"Crash_*"}, QDir::Dirs);
    ASSERT_EQ(crashes.size(), 1) << result.output.toStdString();
    const QDir report(reports.filePath(crashes.first()));

    EXPECT_EQ(report.entryList({"*.zv"}, QDir::Files), QStringList{"A_Auto_10-15-00.zv"});
    EXPECT_EQ(ReadReportFile(report.filePath("A_Auto_10-15-00.zv")), "document A");

    const QByteArray properties = ReadReportFile(report.filePath("Properties.txt"));
    EXPECT_TRUE(properties.contains("FullDumpCreated\tNo\n")) << properties.toStdString();
    EXPECT_TRUE(properties.contains("Signal\tSIGSEGV\n")) << properties.toStdString();
    EXPECT_TRUE(properties.contains("TestMarker\tbefore the fault\n")) << properties.toStdString();
    EXPECT_TRUE(properties.contains("Application Name\tZorvane Test\n")) << properties.toStdString();

    // The crash gave back the instance: the count file of the only instance is gone.
    {
        CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(MachineRoot(root.path())));
        EXPECT_FALSE(QFile::exists(CCrossPlatform::InstanceFilePath(QStringLiteral("qlxZorvaneT1"))));
    }

    // The window as it was last pictured.
    const QImage screenshot(report.filePath("Screenshot.jpg"));
    ASSERT_FALSE(screenshot.isNull()) << report.entryList().join(' ').toStdString();
    EXPECT_TRUE(properties.contains(QStringLiteral("TestWindowSize\t%1x%2\n")
                                        .arg(screenshot.width())
                                        .arg(screenshot.height())
                                        .toUtf8()))
        << properties.toStdString();

    const QByteArray log = ReadReportFile(report.filePath("ApplicationLog.log"));
    EXPECT_TRUE(log.contains("StartApplication() End")) << log.toStdString();
    EXPECT_TRUE(log.contains("Stack trace at the crash, signal 11")) << log.toStdString();
    // One line per frame, each with its address.
    const QByteArray trace = log.mid(log.indexOf("Stack trace at the crash"));
    EXPECT_GE(trace.count("[0x"), 3) << log.toStdString();
}

namespace {

// What an exception that nobody catches ends in.
[[noreturn]] Q_NEVER_INLINE void TerminateOnPurpose() { std::terminate(); }

}  // namespace

TEST(CrashReport, AnUncaughtExceptionIsReportedThroughTheAbort)
{
    if (zv::test::InOwnProcess()) {
        const QString root = qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT");
        CManualClockGuard clock;
        CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(MachineRoot(root)));
        CScriptedPromptGuard prompts;
        CTestArguments arguments;
        CTestApplication app(arguments);
        QCoreApplication::processEvents();
        ASSERT_TRUE(CCrashReporting::IsInstalled());
        TerminateOnPurpose();
        FAIL() << "terminate did not end the process";
        return;
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const zv::test::OwnProcessResult result =
        zv::test::RunOwnProcess("CrashReport.AnUncaughtExceptionIsReportedThroughTheAbort", root.path());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitStatus, QProcess::CrashExit) << result.output.toStdString();
    const QFileInfoList programFolders =
        QDir(MachineRoot(root.path()) + "/Documents").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(programFolders.size(), 1) << result.output.toStdString();
    const QDir reports(programFolders.first().absoluteFilePath() + "/CrashReports");
    const QStringList crashes = reports.entryList({"Crash_*"}, QDir::Dirs);
    ASSERT_EQ(crashes.size(), 1) << result.output.toStdString();
    const QByteArray properties = ReadReportFile(reports.filePath(crashes.first() + "/Properties.txt"));
    EXPECT_TRUE(properties.contains("Signal\tSIGABRT (uncaught exception)\n")) << properties.toStdString();
}

// A failed allocation is written into the log with a stack trace and fails as usual, so the
// caller that expects it can go on.
ZV_OWN_PROCESS_TEST(CrashReport, AFailedAllocationIsLoggedAndThrowsBadAlloc)
{
    const QString root = qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT");
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(MachineRoot(root)));
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CTestApplication app(arguments);
    app.activateLog = true;
    QCoreApplication::processEvents();
    ASSERT_TRUE(CCrashReporting::IsInstalled());
    const std::new_handler handler = std::get_new_handler();
    ASSERT_NE(handler, nullptr);
    EXPECT_THROW(handler(), std::bad_alloc);
    auto* log = dynamic_cast<CSmartLog*>(app.GetLoggingSystem());
    ASSERT_NE(log, nullptr);
    const QByteArray written = ReadReportFile(log->GetFileName());
    const qsizetype line = written.indexOf(CCrashReporting::kNewOperatorLine);
    ASSERT_GE(line, 0) << written.toStdString();
    // The stack trace follows: numbered frame lines.
    EXPECT_GT(written.mid(line).count('\n'), 3);
    // Uninstalled, the previous new-handler is back.
    CCrashReporting::UninstallCrashReporting();
    EXPECT_NE(std::get_new_handler(), handler);
}

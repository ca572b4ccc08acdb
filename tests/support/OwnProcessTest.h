#pragma once
// Tests of an application object run in a child process of the test binary.
//
// A process holds one QApplication, and the test binary's own is built in main.  A test written
// with ZV_OWN_PROCESS_TEST runs its body in a child of this binary started without that
// application (ZORVANE_OWN_APPLICATION set), with a home, data and configuration folder of its
// own, so that it may build its own application object.  The parent passes when the child ran
// the test and it passed; the child's output is shown when it did not.
//
// RunOwnProcess starts the child for a test whose parent checks the ending itself (a crash).

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace zv::test {

inline bool InOwnProcess() { return !qEnvironmentVariableIsEmpty("ZORVANE_OWN_APPLICATION"); }

// The child's own folders: HOME, XDG data and configuration homes, all inside one temporary
// folder; ZORVANE_OWN_PROCESS_ROOT names it.
struct OwnProcessResult
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    QByteArray output;
    bool finished = false;
};

inline OwnProcessResult RunOwnProcess(const QString& testName, const QString& root,
                                      const QProcessEnvironment& extra = QProcessEnvironment())
{
    QDir().mkpath(root + QStringLiteral("/home"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZORVANE_OWN_APPLICATION"), QStringLiteral("1"));
    environment.insert(QStringLiteral("ZORVANE_OWN_PROCESS_ROOT"), root);
    environment.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    environment.insert(QStringLiteral("ZORVANE_TESTS_HOME"), root + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/home/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/home/.config"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& key : extra.keys())
        environment.insert(key, extra.value(key));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + testName, QStringLiteral("--gtest_color=no")});
    OwnProcessResult result;
    result.finished = child.waitForFinished(120000);
    if (!result.finished)
        child.kill();
    result.exitCode = child.exitCode();
    result.exitStatus = child.exitStatus();
    result.output = child.readAll();
    return result;
}

inline void ExpectPassedInOwnProcess(const QString& testName)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const OwnProcessResult result = RunOwnProcess(testName, root.path());
    const bool passed = result.finished && result.exitStatus == QProcess::NormalExit && result.exitCode == 0
                        && result.output.contains("[  PASSED  ] 1 test");
    EXPECT_TRUE(passed) << "child process of " << testName.toStdString() << ":\n" << result.output.toStdString();
}

}  // namespace zv::test

// A test whose body runs in a child process of its own (see above).
#define ZV_OWN_PROCESS_TEST(Suite, Name)                                              \
    static void Suite##_##Name##_OwnProcessBody();                                    \
    TEST(Suite, Name)                                                                 \
    {                                                                                 \
        if (zv::test::InOwnProcess())                                                 \
            Suite##_##Name##_OwnProcessBody();                                        \
        else                                                                          \
            zv::test::ExpectPassedInOwnProcess(QStringLiteral(#Suite "." #Name));     \
    }                                                                                 \
    static void Suite##_##Name##_OwnProcessBody()

// The built program, started in a prepared work space on the offscreen platform: it starts as
// the state-model application, writes its log into <work space>Logs, queues and runs the opening
// of the model document named as its argument (a locked document: opening it queues the lock of
// the application), and ends in order on SIGTERM.

#include "ErrorHandling/CSmartLog.h"
#include "StateModel/Document/DocumentTestTree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

namespace {

// The texts of every log file of the folder, joined.
QString LogTexts(const QString& folder)
{
    QString texts;
    for (const QFileInfo& entry : QDir(folder).entryInfoList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(entry.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly))
            texts += QString::fromUtf8(file.readAll());
    }
    return texts;
}

bool WaitForLog(const QString& folder, const QStringList& texts, QProcess& process, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && process.state() != QProcess::NotRunning) {
        const QString log = LogTexts(folder);
        bool all = true;
        for (const QString& text : texts)
            all = all && log.contains(text);
        if (all)
            return true;
        QThread::msleep(100);
    }
    return false;
}

}  // namespace

TEST(ZorvaneProgram, StartsInItsWorkSpaceOpensTheArgumentAndEndsOnTerminate)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString workspace = root.path() + QStringLiteral("/");
    const QString program = workspace + QStringLiteral("bin/zorvane");
    ASSERT_TRUE(QDir().mkpath(workspace + QStringLiteral("bin")));
    ASSERT_TRUE(QDir().mkpath(workspace + QStringLiteral("Project Library")));
    ASSERT_TRUE(QDir().mkpath(workspace + QStringLiteral("home")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORVANE_PROGRAM), program)) << ZORVANE_PROGRAM;
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The log is off unless its settings say otherwise: the work space's settings turn it on at
    // the comprehensive level, so that the queued commands are logged too.
    ASSERT_TRUE(QDir().mkpath(workspace + QStringLiteral("Settings")));
    {
        CSmartLog settings(QStringLiteral("Logging System"), QString());
        settings.SetBoolProperty(CSmartLog::kLogActiveKey, true, CPropertyManager::kSilent);
        settings.SetIntProperty(CSmartLog::kLoggingLevelKey, 1, CPropertyManager::kSilent);
        ASSERT_TRUE(settings.SaveSettings(workspace + QStringLiteral("Settings/")));
    }
    const QString document = workspace + QStringLiteral("Fitted Models/Model.zv");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(document).absolutePath()));
    // A locked model document with one cell type, saved here: the program, opening it, takes the
    // lock over and queues the application's lock command.
    {
        doctest::DocumentTree tree;
        ASSERT_NE(tree.AddCellType(QStringLiteral("Lymphocytes")), nullptr);
        tree.document->SetBoolProperty(CZV_CellTypeMap::kLockSystemKey, true, CPropertyManager::kSilent);
        const CDataTransfer saved = tree.Run("SaveDocument", {document, "NoShow", "Replace"});
        const QVariant* result = doctest::DocumentTree::Result(saved);
        ASSERT_TRUE(result && result->toBool());
        ASSERT_TRUE(QFileInfo::exists(document));
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), workspace + QStringLiteral("home"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), workspace + QStringLiteral("home/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), workspace + QStringLiteral("home/.config"));
    environment.remove(QStringLiteral("ZORVANE_OWN_APPLICATION"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {document});
    ASSERT_TRUE(process.waitForStarted(10000));

    const QString logs = workspace + QStringLiteral("Logs");
    const QString openLine = QStringLiteral("CZV_CellTypeMap.OpenDocument(\"%1\",\"NoShow\",\"NoUpdate\");").arg(document);
    const QString lockLine = QStringLiteral("CZorvaneApp.LockSystem(\"Lock\");");
    const bool logged =
        WaitForLog(logs, {QStringLiteral("StartApplication() End"), openLine, lockLine}, process, 90000);
    EXPECT_TRUE(logged) << "log:\n"
                        << LogTexts(logs).toStdString() << "\noutput:\n"
                        << process.readAll().toStdString();

    process.terminate();
    const bool ended = process.waitForFinished(30000);
    if (!ended)
        process.kill();
    EXPECT_TRUE(ended);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    const QString log = LogTexts(logs);
    EXPECT_TRUE(log.contains(QStringLiteral("End App Exit"))) << log.toStdString();
    // The work space got its settings and crash-report folders.
    EXPECT_TRUE(QFileInfo(workspace + QStringLiteral("Settings")).isDir());
    EXPECT_TRUE(QFileInfo(workspace + QStringLiteral("CrashReports")).isDir());
}

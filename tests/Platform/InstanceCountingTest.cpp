// Instance counting between real processes: this test program started again as a helper that
// counts itself in and out on command, so that holders, releases and killed processes are the
// system's own.
#include "Platform/CCrossPlatform.h"
#include "Platform/CInstanceCounter.h"
#include "support/CTestLogSink.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr const char* kHelperVariable = "ZV_INSTANCE_HELPER_FILE";

// The helper: reads commands from standard input and answers each with "RESULT <n>".
TEST(InstanceCountingHelper, Run)
{
    const QString path = qEnvironmentVariable(kHelperVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the helper process of the instance-counting tests";
    CInstanceCounter counter(path);
    std::unique_ptr<CInstanceLock> held;
    std::string command;
    while (std::getline(std::cin, command)) {
        int result = 0;
        if (command == "add")
            result = counter.Add();
        else if (command == "number")
            result = counter.Number();
        else if (command == "release")
            result = counter.Release();
        else if (command == "lock") {
            held = std::make_unique<CInstanceLock>(counter.LockFilePath());
            result = held->IsLocked() ? 1 : 0;
        } else if (command == "quit")
            break;
        std::printf("RESULT %d\n", result);
        std::fflush(stdout);
    }
}

// One helper process on the count file.
class CHelper
{
public:
    explicit CHelper(const QString& countFile)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kHelperVariable), countFile);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=InstanceCountingHelper.Run")});
        m_started = m_process.waitForStarted(10000);
    }
    ~CHelper()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    bool IsStarted() const { return m_started; }

    // Sends the command and waits for its answer; -100 when none came.
    int Ask(const char* command)
    {
        m_process.write(QByteArray(command) + '\n');
        m_process.waitForBytesWritten(10000);
        while (m_process.waitForReadyRead(20000) || m_process.canReadLine()) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("RESULT "))
                    return line.mid(7).toInt();
            }
        }
        return -100;
    }
    void Kill()
    {
        m_process.kill();  // SIGKILL: nothing of the helper's own runs
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    bool m_started = false;
};

class InstanceCountingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        countFile = temp.path() + QStringLiteral("/qlxZorvane.txt");
    }
    QByteArray FileText() const
    {
        QFile file(countFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    QTemporaryDir temp;
    QString countFile;
};

TEST_F(InstanceCountingTest, CountsInstancesAcrossProcesses)
{
    CHelper first(countFile);
    CHelper second(countFile);
    ASSERT_TRUE(first.IsStarted() && second.IsStarted());

    EXPECT_EQ(first.Ask("add"), 1);
    EXPECT_EQ(FileText(), QByteArray("1"));
    EXPECT_EQ(first.Ask("number"), 1);
    EXPECT_EQ(second.Ask("add"), 2);
    EXPECT_EQ(first.Ask("number"), 2);
    EXPECT_EQ(second.Ask("number"), 2);

    EXPECT_EQ(second.Ask("release"), 1);
    EXPECT_EQ(FileText(), QByteArray("1"));
    EXPECT_EQ(first.Ask("release"), 0);
    EXPECT_FALSE(QFileInfo::exists(countFile));
}

TEST_F(InstanceCountingTest, CountOfKilledInstancesIsDroppedOnceNoneHoldsTheFile)
{
    {
        CHelper crashed(countFile);
        ASSERT_TRUE(crashed.IsStarted());
        EXPECT_EQ(crashed.Ask("add"), 1);
        crashed.Kill();
    }
    EXPECT_EQ(FileText(), QByteArray("1"));

    // A count left by instances that are all gone is replaced at the next start.
    QFile file(countFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("3");
    file.close();
    CInstanceCounter counter(countFile);
    EXPECT_EQ(counter.Add(), 1);
    EXPECT_EQ(FileText(), QByteArray("1"));
    EXPECT_EQ(counter.Release(), 0);
}

TEST_F(InstanceCountingTest, CountOfALiveHolderIsKept)
{
    CHelper running(countFile);
    ASSERT_TRUE(running.IsStarted());
    EXPECT_EQ(running.Ask("add"), 1);
    CInstanceCounter counter(countFile);
    EXPECT_EQ(counter.Add(), 2) << "a file another process holds is not deleted";
    EXPECT_EQ(counter.Release(), 1);
    EXPECT_TRUE(QFileInfo::exists(countFile));
}

TEST_F(InstanceCountingTest, KilledLockHolderBlocksNothing)
{
    CHelper holder(countFile);
    ASSERT_TRUE(holder.IsStarted());
    ASSERT_EQ(holder.Ask("lock"), 1);
    holder.Kill();
    CInstanceCounter counter(countFile);
    EXPECT_EQ(counter.Add(), 1);
    EXPECT_EQ(counter.Release(), 0);
}

TEST_F(InstanceCountingTest, RefusesWhatIsNoCount)
{
    CInstanceCounter counter(countFile);
    EXPECT_EQ(counter.Number(), -1) << "without AddInstance";
    EXPECT_EQ(counter.Release(), -1);

    // A damaged count held by another process: -1 and the file is left as it is.
    CHelper running(countFile);
    ASSERT_TRUE(running.IsStarted());
    EXPECT_EQ(running.Ask("add"), 1);
    for (const QByteArray& text : {QByteArray("abc"), QByteArray("-4"), QByteArray(100, '7')}) {
        QFile file(countFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        CInstanceCounter other(countFile);
        EXPECT_EQ(other.Add(), -1) << text.constData();
        EXPECT_EQ(FileText(), text);
        EXPECT_EQ(other.Number(), -1);
    }
}

TEST_F(InstanceCountingTest, StepsAreLogged)
{
    CTestLogSink log;
    CInstanceCounter counter(countFile);
    ASSERT_EQ(counter.Add(), 1);
    const QStringList texts = log.Texts();
    for (const char* text : {"AddInstance in try", "AddInstance file is open", "AddInstance file read: 0",
                             "AddInstance file is empty", "AddInstance new count: 1", "AddInstance data written",
                             "AddInstance sem released: true"})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text;
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.level, kLogComprehensive);
    counter.Release();
}

TEST(CrossPlatformInstancesTest, NamedInstanceLivesInTheUserDataFolder)
{
    const QString name = QStringLiteral("qlxZorvaneTest%1").arg(QCoreApplication::applicationPid());
    const QString path = CCrossPlatform::InstanceFilePath(name);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/.inst/") + name + QStringLiteral(".txt")));
    EXPECT_EQ(CCrossPlatform::NumberOfInstances(name), -1);
    EXPECT_EQ(CCrossPlatform::AddInstance(name), 1);
    EXPECT_EQ(CCrossPlatform::NumberOfInstances(name), 1);
    EXPECT_EQ(CCrossPlatform::ReleaseInstance(name), 0);
    EXPECT_FALSE(QFileInfo::exists(path));
    QFile::remove(path + QStringLiteral(".lock"));
}

}  // namespace

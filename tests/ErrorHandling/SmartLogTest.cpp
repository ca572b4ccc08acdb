// The application log: its file format, the chained check value, verification and archiving at
// start, the size limit, the new-log command, failures of the file, and the viewer's entries.
#include "SmartSystem/CAppInfo.h"
#include "ErrorHandling/CSmartLog.h"
#include "ErrorHandling/CSmartLogEntry.h"
#include "ErrorHandling/LogLineFormat.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CFakeAccountSystem.h"
#include "support/StandInEditors.h"

#include "../SmartSystem/SmartObjectTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using treetest::CTestRoot;
constexpr quint32 kAlways = CPropertyManager::kNotifyAlways;

// CRC-16/KERMIT bit by bit, written apart from the table-driven code under test.
quint16 ReferenceCrc(const QByteArray& bytes, quint16 crc = 0)
{
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0x8408) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray ReadLogFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteLogFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The lines of a file without their CR LF; a final line end gives no empty line.
QList<QByteArray> Lines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// The text field of each line.
QStringList LogLineTexts(const QByteArray& bytes)
{
    QStringList texts;
    for (const QByteArray& line : Lines(bytes))
        texts << QString::fromUtf8(line.split('\t').value(2));
    return texts;
}

// Every line's value equals one CRC from 0 over the covered parts of all lines up to it.
void ExpectChainFromZero(const QByteArray& bytes)
{
    QByteArray covered;
    int number = 0;
    for (const QByteArray& line : Lines(bytes)) {
        const qsizetype tab = line.lastIndexOf('\t');
        ASSERT_GE(tab, 0) << "line " << number << " has no check value";
        covered += line.left(tab + 1);
        EXPECT_EQ(line.mid(tab + 1), QByteArray::number(ReferenceCrc(covered))) << "line " << number;
        ++number;
    }
}

const QString kStartLine = QStringLiteral("************ START LOGGING **************************************");
QString EndLine(const char* reason)
{
    return QStringLiteral("************ END LOGGING %1 ***********************").arg(QLatin1String(reason));
}

// A log under a test root, with a made-up user and machine, a fixed clock, an information object
// whose "Application" section makes the report short, and scripted prompts.
class SmartLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(CurrentLogSink(), nullptr) << "another log sink is still installed";
        ASSERT_TRUE(temp.isValid());
        folder = temp.path() + QStringLiteral("/Logs/");
        info = std::make_unique<CAppInfo>();
        info->SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
        info->SetArg(CAppInfo::kAppVersion, QStringLiteral("5.1"));
        info->SetArg(CAppInfo::kAppSettingsPath, temp.path() + QStringLiteral("/settings/"));
        info->SetArg(CAppInfo::kAppSharedSettingsPath, temp.path() + QStringLiteral("/shared/"));
        root = std::make_unique<CTestRoot>();
        root->answers.insert(treetest::kApplicationRequestBase + 7, qulonglong(reinterpret_cast<quintptr>(info.get())));
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        root->AddChild(information);
        root->answers.insert(treetest::kApplicationRequestBase + 5, ObjectAddress(information));
        CInfoSection* section = information->FindOrCreateSection(QStringLiteral("Application"));
        section->AddChild(new CInformationUnit(QStringLiteral("A"), 1, QStringLiteral("Application"), QString()));
        section->AddChild(new CInformationUnit(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("Application"),
                                               QString()));
    }
    void TearDown() override
    {
        root.reset();
        log = nullptr;
    }

    // The log as the application makes it: a child of the root, its folder set, logging off.
    CSmartLog* MakeLog()
    {
        log = new CSmartLog();
        root->AddChild(log);
        log->SetStringProperty(CSmartLog::kLogFileFolderKey, folder, kAlways);
        return log;
    }
    CSmartLog* StartLog()
    {
        MakeLog();
        log->SetBoolProperty(CSmartLog::kLogActiveKey, true, kAlways);
        return log;
    }
    // Ends the run and drops the log; the file stays.
    void CloseLog()
    {
        root->RemoveChild(log);
        log = nullptr;
    }
    QString LogPath() const { return folder + QStringLiteral("Zorvane-v5_alice_bench-07.log"); }
    QStringList Archives() const
    {
        return QDir(folder).entryList({QStringLiteral("Zorvane-v5_alice_bench-07_*.log")}, QDir::Files, QDir::Name);
    }

    CManualClockGuard clock{QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5))};
    CScriptedPromptGuard prompts;
    CFakeAccountsGuard accounts;
    QTemporaryDir temp;
    QString folder;
    std::unique_ptr<CAppInfo> info;
    std::unique_ptr<CTestRoot> root;
    CAllInformation* information = nullptr;
    CSmartLog* log = nullptr;
};

// --- The line format ---------------------------------------------------------------------------------

TEST(LogLineFormatTest, CheckValueIsKermitFromTheChain)
{
    EXPECT_EQ(zv::logfile::CheckValue(0, "123456789"), 0x2189);
    EXPECT_EQ(ReferenceCrc("123456789"), 0x2189);
    // Continuing from a chain equals one check over both parts.
    EXPECT_EQ(zv::logfile::CheckValue(zv::logfile::CheckValue(0, "12345"), "6789"), 0x2189);
}

TEST(LogLineFormatTest, EscapesEveryLineBreakAndTab)
{
    const struct
    {
        const char* text;
        const char* written;
    } cases[] = {
        {"a\tb", "a<tab>b"},
        {"one\r\ntwo", "one<endL>two"},
        {"lone\nfeed", "lone<lf>feed"},
        {"lone\rreturn", "lone<cr>return"},
        {"\n\r\r\n\t", "<lf><cr><endL><tab>"},
        {"plain <tab> text", "plain <tab> text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zv::logfile::EscapeText(QString::fromLatin1(c.text)), QString::fromLatin1(c.written)) << c.text;
}

TEST(LogLineFormatTest, FormatsOneLineAndAdvancesTheChain)
{
    quint16 chain = 0;
    const QDateTime when(QDate(2026, 3, 7), QTime(8, 5, 9));
    const QByteArray line = zv::logfile::FormatLine(when, QStringLiteral("Grüße\tdu"), chain);
    const QByteArray covered = "08:05:09\t07-Mar-2026\tGr\xc3\xbc\xc3\x9f" "e<tab>du\t";
    EXPECT_EQ(line, covered + QByteArray::number(ReferenceCrc(covered)) + "\r\n");
    EXPECT_EQ(chain, ReferenceCrc(covered));
}

TEST(LogLineFormatTest, ReadsStoredValues)
{
    const struct
    {
        const char* text;
        quint16 value;
    } cases[] = {{"123", 123}, {" 65535\r\n", 65535}, {"65536", 0}, {"12a", 0}, {"", 0}, {"-5", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(zv::logfile::ParseCheckValue(c.text), c.value) << c.text;
    // Only the first five characters after the last TAB count.
    EXPECT_EQ(zv::logfile::SplitStoredLine("a\tb\t1234567").storedValue, 12345);
    EXPECT_FALSE(zv::logfile::SplitStoredLine("no tab").hasTab);
}

TEST(LogLineFormatTest, VerifierGivesTheSameAnswerWhateverThePieces)
{
    quint16 chain = 0;
    QByteArray file;
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    for (int i = 0; i < 5; ++i)
        file += zv::logfile::FormatLine(when, QStringLiteral("line %1").arg(i), chain);
    QByteArray damaged = file;
    damaged[damaged.indexOf("line 3") + 2] = 'X';

    for (const QByteArray& bytes : {file, damaged}) {
        zv::logfile::CChainVerifier whole;
        whole.Add(bytes);
        whole.Finish();
        zv::logfile::CChainVerifier bytewise;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytewise.Add(QByteArrayView(bytes.constData() + i, 1));
        bytewise.Finish();
        EXPECT_EQ(whole.BrokenLine(), bytewise.BrokenLine());
        EXPECT_EQ(whole.Chain(), bytewise.Chain());
    }
    zv::logfile::CChainVerifier good;
    good.Add(file);
    good.Finish();
    EXPECT_FALSE(good.IsBroken());
    EXPECT_EQ(good.Chain(), chain);
    EXPECT_EQ(good.LastLine(), Lines(file).last());
    zv::logfile::CChainVerifier bad;
    bad.Add(damaged);
    bad.Finish();
    EXPECT_EQ(bad.BrokenLine(), 3);
}

// --- Logging runs ------------------------------------------------------------------------------------

TEST_F(SmartLogTest, NewLogHoldsStartLevelAndReportAndEndsWithTheReason)
{
    StartLog();
    EXPECT_TRUE(log->IsActive());
    EXPECT_EQ(log->GetStringProperty(CSmartLog::kLogFileLocationKey), LogPath());
    LogMessage(QStringLiteral("hello"), kLogBasic);
    CloseLog();

    const QByteArray bytes = ReadLogFile(LogPath());
    QByteArray expected;
    QByteArray covered;
    for (const char* text : {"************ START LOGGING **************************************", "Logging Level: 0",
                             "Date:  14/Dec/2026", "Time:  09:30:05", "A:  1", "B:  x", "", "hello",
                             "************ END LOGGING DESTRUCTOR ***********************"}) {
        const QByteArray line = QByteArray("09:30:05\t14-Dec-2026\t") + text + '\t';
        covered += line;
        expected += line + QByteArray::number(ReferenceCrc(covered)) + "\r\n";
    }
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << qPrintable(prompts->UnansweredReport());
}

TEST_F(SmartLogTest, LevelAndActivityDecideWhatIsWritten)
{
    StartLog();
    LogMessage(QStringLiteral("detail at basic"), kLogComprehensive);
    log->SetIntProperty(CSmartLog::kLoggingLevelKey, 1, kAlways);
    LogMessage(QStringLiteral("detail at comprehensive"), kLogComprehensive);
    log->SetBoolProperty(CSmartLog::kLogActiveKey, false, kAlways);
    LogMessage(QStringLiteral("while off"), kLogBasic);

    const QStringList texts = LogLineTexts(ReadLogFile(LogPath()));
    EXPECT_FALSE(texts.contains(QStringLiteral("detail at basic")));
    EXPECT_TRUE(texts.contains(QStringLiteral("detail at comprehensive")));
    EXPECT_FALSE(texts.contains(QStringLiteral("while off")));
    EXPECT_EQ(texts.last(), EndLine("PROPERTY_CHANGE"));
}

TEST_F(SmartLogTest, EndedLogIsContinuedWithOneChain)
{
    StartLog();
    LogMessage(QStringLiteral("tab\there, crlf\r\nthere, lone\nfeed"), kLogBasic);
    log->SetBoolProperty(CSmartLog::kLogActiveKey, false, kAlways);
    log->SetBoolProperty(CSmartLog::kLogActiveKey, true, kAlways);
    LogMessage(QStringLiteral("second run"), kLogBasic);
    CloseLog();

    EXPECT_TRUE(Archives().isEmpty());
    const QByteArray bytes = ReadLogFile(LogPath());
    const QStringList texts = LogLineTexts(bytes);
    EXPECT_EQ(texts.count(kStartLine), 2);
    EXPECT_TRUE(texts.contains(QStringLiteral("tab<tab>here, crlf<endL>there, lone<lf>feed")));
    EXPECT_TRUE(texts.contains(QStringLiteral("second run")));
    ExpectChainFromZero(bytes);
}

TEST_F(SmartLogTest, ChangedLetterArchivesTheLogAndStartsANewOne)
{
    StartLog();
    LogMessage(QStringLiteral("the original text"), kLogBasic);
    CloseLog();
    QByteArray bytes = ReadLogFile(LogPath());
    const QList<QByteArray> lines = Lines(bytes);
    const qsizetype damagedLine = lines.indexOf(lines.value(7));
    ASSERT_TRUE(lines.value(7).contains("the original text"));
    bytes.replace("the original text", "the 0riginal text");
    WriteLogFile(LogPath(), bytes);

    clock.Clock().SetNow(QDateTime(QDate(2026, 12, 15), QTime(7, 1, 2)));
    StartLog();
    CloseLog();

    ASSERT_EQ(Archives(), QStringList{QStringLiteral("Zorvane-v5_alice_bench-07_2026-12-15-07-01-02.log")});
    const QStringList archived = LogLineTexts(ReadLogFile(folder + Archives().first()));
    ASSERT_GE(archived.size(), 2);
    EXPECT_EQ(archived.at(archived.size() - 2),
              QStringLiteral(">>>>>>>>>> CRC ERROR DETECTED LINE %1 - LOG FILE TERMINATED <<<<<<<<<<<<").arg(damagedLine));
    EXPECT_EQ(archived.last(), EndLine("CRC ERROR"));

    const QByteArray fresh = ReadLogFile(LogPath());
    EXPECT_EQ(LogLineTexts(fresh).first(), kStartLine);
    ExpectChainFromZero(fresh);
}

TEST_F(SmartLogTest, MissingEndLineArchivesAsTruncated)
{
    StartLog();
    CloseLog();
    QByteArray bytes = ReadLogFile(LogPath());
    bytes.truncate(bytes.lastIndexOf("09:30:05"));  // the END line goes
    WriteLogFile(LogPath(), bytes);

    StartLog();
    ASSERT_EQ(Archives().size(), 1);
    const QStringList archived = LogLineTexts(ReadLogFile(folder + Archives().first()));
    EXPECT_EQ(archived.at(archived.size() - 2),
              QStringLiteral("************ Possible truncated log detected! ********************"));
    EXPECT_EQ(archived.last(), EndLine("Truncation ERROR"));
    ExpectChainFromZero(ReadLogFile(folder + Archives().first()));
    EXPECT_EQ(LogLineTexts(ReadLogFile(LogPath())).first(), kStartLine);
}

TEST_F(SmartLogTest, TwoArchivesInOneSecondTakeTheNextSecond)
{
    StartLog();
    CDataTransfer packet;
    log->DoNewLog(&packet);
    EXPECT_TRUE(packet.GetArg(CDataTransfer::ReturnName())->toBool());
    log->DoNewLog(&packet);
    EXPECT_EQ(Archives(), QStringList({QStringLiteral("Zorvane-v5_alice_bench-07_2026-12-14-09-30-05.log"),
                                      QStringLiteral("Zorvane-v5_alice_bench-07_2026-12-14-09-30-06.log")}));
    EXPECT_EQ(LogLineTexts(ReadLogFile(folder + Archives().first())).last(), EndLine("NEW_LOG"));
    EXPECT_TRUE(log->IsActive());
    EXPECT_EQ(LogLineTexts(ReadLogFile(LogPath())).first(), kStartLine);
}

TEST_F(SmartLogTest, NewLogWhileOffArchivesAndStaysOff)
{
    StartLog();
    log->SetBoolProperty(CSmartLog::kLogActiveKey, false, kAlways);
    CDataTransfer packet;
    log->DoNewLog(&packet);
    EXPECT_EQ(Archives().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(LogPath()));
    EXPECT_FALSE(log->IsActive());
    EXPECT_FALSE(log->GetBoolProperty(CSmartLog::kLogActiveKey));
}

TEST_F(SmartLogTest, FileNameCarriesTheInstanceIndexAboveZero)
{
    MakeLog();
    const struct
    {
        QVariant index;
        const char* name;
    } cases[] = {{QVariant(), "Zorvane-v5_alice_bench-07.log"},
                 {0, "Zorvane-v5_alice_bench-07.log"},
                 {2, "Zorvane-v5_alice_bench-07_2.log"}};
    for (const auto& c : cases) {
        if (c.index.isValid())
            info->SetArg(CAppInfo::kAppInstanceIndex, c.index);
        EXPECT_EQ(log->BuildLogFilePath(), folder + QLatin1String(c.name)) << c.name;
    }
    // Characters a file name may not hold become '_'.
    accounts.fake().host = QStringLiteral("bad/host:name");
    info->SetArg(CAppInfo::kAppInstanceIndex, 0);
    EXPECT_EQ(QFileInfo(log->BuildLogFilePath()).fileName(), QStringLiteral("Zorvane-v5_alice_bad_host_name.log"));
}

// A closed log of at least the size, every line valid.
void WriteValidLog(const QString& path, qint64 size)
{
    quint16 chain = 0;
    const QDateTime when(QDate(2026, 1, 1), QTime(1, 0));
    QByteArray bytes = zv::logfile::FormatLine(when, QString(QStringLiteral("x")).repeated(int(size)), chain);
    bytes += zv::logfile::FormatLine(when, EndLine("DESTRUCTOR"), chain);
    WriteLogFile(path, bytes);
}

TEST_F(SmartLogTest, SizeLimitFollowsTheChoice)
{
    EXPECT_EQ(CSmartLog::SizeLimitBytes(CSmartLog::kLargest), -1);
    EXPECT_EQ(CSmartLog::SizeLimitBytes(CSmartLog::kLimit1MB), 1 << 20);
    EXPECT_EQ(CSmartLog::SizeLimitBytes(CSmartLog::kLimit10MB), 10 << 20);
    EXPECT_EQ(CSmartLog::SizeLimitBytes(CSmartLog::kLimit100MB), 100 << 20);

    const struct
    {
        qint32 choice;
        qint64 size;
        bool archived;
    } cases[] = {
        {CSmartLog::kLimit1MB, 3 << 19, true},     // 1.5 MiB at "1 MB"
        {CSmartLog::kLimit10MB, 6 << 20, false},   // 6 MiB at "10 MB" is continued
        {CSmartLog::kLimit100MB, 3 << 19, false},
        {CSmartLog::kLargest, 3 << 19, false},
    };
    MakeLog();
    for (const auto& c : cases) {
        for (const QString& archive : Archives())
            QFile::remove(folder + archive);
        log->SetBoolProperty(CSmartLog::kLogActiveKey, false, kAlways);
        WriteValidLog(LogPath(), c.size);
        log->SetIntProperty(CSmartLog::kLogSizeLimitKey, c.choice, kAlways);
        log->SetBoolProperty(CSmartLog::kLogActiveKey, true, kAlways);
        EXPECT_EQ(Archives().size(), c.archived ? 1 : 0) << "choice " << c.choice;
        EXPECT_EQ(QFileInfo(LogPath()).size() > c.size, !c.archived) << "choice " << c.choice;
        EXPECT_TRUE(log->IsActive());
    }
}

TEST_F(SmartLogTest, LinesFromLoadingSettingsAreIgnored)
{
    MakeLog();
    log->SetBoolProperty(CSmartLog::kLogActiveKey, true, CPropertyManager::kNotifyLoaded);
    EXPECT_FALSE(log->IsActive());
    log->OnSettingsLoaded();
    EXPECT_TRUE(log->IsActive());
}

TEST_F(SmartLogTest, FileThatCannotBeOpenedTurnsLoggingOffAndSaysSo)
{
    MakeLog();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("a folder")));
    log->SetStringProperty(CSmartLog::kLogFileLocationKey, folder + QStringLiteral("a folder"), kAlways);
    log->SetBoolProperty(CSmartLog::kLogActiveKey, true, kAlways);
    EXPECT_FALSE(log->IsActive());
    EXPECT_FALSE(log->GetBoolProperty(CSmartLog::kLogActiveKey));
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    EXPECT_EQ(prompts->Prompts().last().title, QStringLiteral("Log File I/O Error"));
}

TEST_F(SmartLogTest, FailedWriteTurnsLoggingOffAndSaysSo)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full to make writes fail";
    MakeLog();
    log->SetStringProperty(CSmartLog::kLogFileLocationKey, QStringLiteral("/dev/full"), kAlways);
    log->SetBoolProperty(CSmartLog::kLogActiveKey, true, kAlways);
    EXPECT_FALSE(log->IsActive());
    EXPECT_FALSE(log->GetBoolProperty(CSmartLog::kLogActiveKey));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Log File I/O Error"));
    EXPECT_TRUE(prompts->Prompts()[0].text.contains(QStringLiteral("could not be written"))) << qPrintable(prompts->Prompts()[0].text);
    LogMessage(QStringLiteral("after the failure"), kLogBasic);  // dropped, no second box
    EXPECT_EQ(prompts->Prompts().size(), 1);
}

TEST_F(SmartLogTest, NewFolderEndsTheRunAndGoesOnThere)
{
    StartLog();
    const QString other = temp.path() + QStringLiteral("/Elsewhere/");
    log->SetStringProperty(CSmartLog::kLogFileFolderKey, other, kAlways);
    EXPECT_EQ(LogLineTexts(ReadLogFile(LogPath())).last(), EndLine("LOG_LOCATION_CHANGED"));
    const QString moved = other + QStringLiteral("Zorvane-v5_alice_bench-07.log");
    EXPECT_EQ(log->GetStringProperty(CSmartLog::kLogFileLocationKey), moved);
    EXPECT_TRUE(log->IsActive());
    EXPECT_EQ(LogLineTexts(ReadLogFile(moved)).first(), kStartLine);
}

TEST_F(SmartLogTest, OnlyTheFirstLogIsCurrent)
{
    StartLog();
    auto* second = new CSmartLog(QStringLiteral("Second Log"), QString());
    root->AddChild(second);
    EXPECT_EQ(CSmartLog::CurrentLog(), log);
    // A log that is not current leaves its keys alone and opens no file.
    second->SetStringProperty(CSmartLog::kLogFileLocationKey, folder + QStringLiteral("second.log"), kAlways);
    second->SetBoolProperty(CSmartLog::kLogActiveKey, true, kAlways);
    EXPECT_FALSE(second->IsActive());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("second.log")));
    LogMessage(QStringLiteral("to the first"), kLogBasic);
    EXPECT_TRUE(LogLineTexts(ReadLogFile(LogPath())).contains(QStringLiteral("to the first")));
    root->RemoveChild(second);
    EXPECT_EQ(CSmartLog::CurrentLog(), log);
    CloseLog();
    EXPECT_EQ(CSmartLog::CurrentLog(), nullptr);
}

// --- The viewer --------------------------------------------------------------------------------------

// The entries of the log in order.
QList<CSmartLogEntry*> LogEntries(CSmartLog* log)
{
    QList<CSmartLogEntry*> entries;
    for (CDumbObject* child : log->GetChildren())
        entries << dynamic_cast<CSmartLogEntry*>(child);
    return entries;
}

TEST_F(SmartLogTest, LoadedLinesMarkWhatAnEditBroke)
{
    StartLog();
    for (int i = 0; i < 3; ++i)
        LogMessage(QStringLiteral("entry %1").arg(i), kLogBasic);
    log->SetBoolProperty(CSmartLog::kLogActiveKey, false, kAlways);
    const QByteArray original = ReadLogFile(LogPath());
    const int lineCount = int(Lines(original).size());

    ASSERT_TRUE(log->LoadEntries());
    QList<CSmartLogEntry*> entries = LogEntries(log);
    ASSERT_EQ(entries.size(), lineCount);
    for (int i = 0; i < lineCount; ++i) {
        EXPECT_EQ(entries[i]->GetName(), QStringLiteral("LogEntry%1").arg(i + 1));
        EXPECT_TRUE(entries[i]->IsMatchingCRC()) << i;
    }
    EXPECT_EQ(entries[0]->GetTime(), QStringLiteral("09:30:05"));
    EXPECT_EQ(entries[0]->GetDate(), QStringLiteral("14-Dec-2026"));
    EXPECT_EQ(entries[0]->GetText(), kStartLine);

    // Line 3 (from 1) is "Date:  14/Dec/2026".
    QList<QByteArray> lines = Lines(original);
    const auto rewrite = [&](const QByteArray& third) {
        QByteArray bytes;
        for (int i = 0; i < lines.size(); ++i)
            bytes += (i == 2 ? third : lines[i]) + "\r\n";
        WriteLogFile(LogPath(), bytes);
        ASSERT_TRUE(log->LoadEntries());
    };
    QByteArray textEdit = lines[2];
    textEdit.replace("Dec", "Nov");
    rewrite(textEdit);
    entries = LogEntries(log);
    for (int i = 0; i < lineCount; ++i)
        EXPECT_EQ(entries[i]->IsMatchingCRC(), i < 2) << "text edit, line " << i + 1;

    const qsizetype tab = lines[2].lastIndexOf('\t');
    const int value = lines[2].mid(tab + 1).toInt();
    rewrite(lines[2].left(tab + 1) + QByteArray::number(value ^ 1));
    entries = LogEntries(log);
    for (int i = 0; i < lineCount; ++i)
        EXPECT_EQ(entries[i]->IsMatchingCRC(), i != 2) << "digit edit, line " << i + 1;

    rewrite("a line without any tab");
    entries = LogEntries(log);
    EXPECT_TRUE(entries[2]->GetTime().isEmpty());
    EXPECT_TRUE(entries[2]->GetText().isEmpty());
    EXPECT_FALSE(entries[2]->IsMatchingCRC());
}

TEST_F(SmartLogTest, ViewerKeepsNewLinesRefreshesAndNeverDeletesTheFile)
{
    CStandInEditorsGuard editors;
    StartLog();
    EXPECT_EQ(log->Edit(false, nullptr), -1);
    ASSERT_EQ(g_editorLog.made, 1);
    auto* editor = dynamic_cast<CEditSmart*>(g_editorLog.last.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetButtonStates(), CSmartLog::kViewerButtons);
    EXPECT_FALSE(log->GetBoolProperty(CSmartObject::kAcceptsDropAndPasteKey));
    EXPECT_TRUE(log->IsKeepingEntries());
    const qint32 loaded = log->GetChildCount();
    EXPECT_GT(loaded, 0);

    CEditPropertyItem* item = log->FindPropertyItem(CSmartLog::kNewLogKey);
    ASSERT_NE(item, nullptr) << "outside compliance mode the viewer offers New";
    EXPECT_EQ(item->kind, qint32(CEditPropertyItem::ActionRow));

    // A written line is kept; the background step refreshes the viewer once.
    int refreshes = 0;
    struct Counter : CCommonInterface
    {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool OnNotify(CCommonInterface*, qint64 id, qint32, CDataTransfer*) override
        {
            if (id == REFRESH)
                ++*count;
            return true;
        }
    } counter(&refreshes);
    counter.CIRegisterNotify(log, REFRESH);
    LogMessage(QStringLiteral("while viewing"), kLogBasic);
    ASSERT_EQ(log->GetChildCount(), loaded + 1);
    auto* kept = dynamic_cast<CSmartLogEntry*>(log->GetChildAt(loaded));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetText(), QStringLiteral("while viewing"));
    EXPECT_EQ(kept->GetName(), QStringLiteral("LogEntry%1").arg(loaded + 1));
    EXPECT_TRUE(kept->IsMatchingCRC());
    EXPECT_FALSE(log->RunBackgroundStep());
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(log->RunBackgroundStep());
    EXPECT_EQ(refreshes, 1) << "nothing new, no refresh";
    EXPECT_TRUE(log->IsActive());

    // Closing drops the entries only.
    log->OnEditSmartAccepted(editor);
    EXPECT_EQ(log->GetChildCount(), 0);
    EXPECT_FALSE(log->IsKeepingEntries());
    EXPECT_TRUE(QFileInfo::exists(LogPath()));
    LogMessage(QStringLiteral("after viewing"), kLogBasic);
    EXPECT_EQ(log->GetChildCount(), 0);
    EXPECT_TRUE(LogLineTexts(ReadLogFile(LogPath())).contains(QStringLiteral("after viewing")));

    log->PrepareEditProperties(nullptr);
    EXPECT_EQ(log->FindPropertyItem(CSmartLog::kNewLogKey), nullptr) << "the properties dialog never shows New";
}

TEST_F(SmartLogTest, ComplianceModeOffersNewOnlyToGroupFour)
{
    CStandInEditorsGuard editors;
    StartLog();
    info->SetArg(CAppInfo::kComplianceMode, true);
    for (const int group : {1, 4}) {
        info->SetArg(CAppInfo::kUserGroup, group);
        log->SetupEditor(nullptr);
        EXPECT_EQ(log->FindPropertyItem(CSmartLog::kNewLogKey) != nullptr, group == 4) << "group " << group;
        log->OnEditSmartAccepted(nullptr);
    }
}

TEST_F(SmartLogTest, EditorFailsCleanlyWithoutADialog)
{
    const auto previous = CObjectEditorFactory::SetChildrenEditorCreator(nullptr);
    StartLog();
    EXPECT_EQ(log->Edit(false, nullptr), 0);
    EXPECT_FALSE(log->IsKeepingEntries());
    CObjectEditorFactory::SetChildrenEditorCreator(previous);
}

}  // namespace

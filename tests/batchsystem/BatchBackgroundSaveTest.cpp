// The save after every batch file, written in the background: the file equals what a save of
// the batch writes, the newest snapshot wins, an open and the application's exit wait for the
// writer, nothing is written after the exit, and a write that failed is shown in the status bar
// and the log, naming the file and the cause.

#include "batchsystem/BatchFixture.h"

#include "support/FailingWrites.h"
#include "support/CTestLogSink.h"
#include "support/GatedWrites.h"

#include <QtWidgets/QStatusBar>

#include <chrono>
#include <functional>
#include <thread>

using namespace batchtest;

namespace {

QByteArray ReadSavedFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Opens the gate from another thread a little later, while this thread waits for the writer.
class LateOpener
{
public:
    explicit LateOpener(zvtest::CGatedWrites& gate)
        : m_thread([&gate] {
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              gate.OpenGate();
          })
    {
    }
    ~LateOpener() { m_thread.join(); }

private:
    std::thread m_thread;
};

}  // namespace

class BatchBackgroundSave : public BatchFixture
{
protected:
    void SetUp() override
    {
        BatchFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddLevel(QStringLiteral("BatchRecord(\"one\"); "));
        ASSERT_NE(AddItem(WriteFile(QStringLiteral("a.fcs"), "TOT=5")), nullptr);
        batchFile = folder.filePath(QStringLiteral("Batch System/BatchSystem.zbv"));
        QDir().mkpath(QFileInfo(batchFile).absolutePath());
        // The explicit save names the batch's file.
        ASSERT_TRUE(document->Save(batchFile, false, true, true)) << document->GetLastSaveFailure().toStdString();
        ASSERT_EQ(document->GetStringProperty(CSmartObject::kFileNameKey), batchFile);
    }
    // What an explicit save of the batch as it is now writes.
    QByteArray ExplicitBytes()
    {
        const QString other = folder.filePath(QStringLiteral("Explicit.zbv"));
        EXPECT_TRUE(document->Save(other, false, true, false)) << document->GetLastSaveFailure().toStdString();
        return ReadSavedFile(other);
    }
    void SetStatus(qint32 index, qint32 status, const QString& message = QString())
    {
        list->GetItem(index)->SetStatus(status, message);
    }

    QString batchFile;
};

TEST_F(BatchBackgroundSave, AfterARunTheFileHoldsWhatAnExplicitSaveWrites)
{
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("b.fcs"), "TOT=6")), nullptr);
    for (qint32 i = 0; i < 2; ++i) {
        list->SetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey, i, CPropertyManager::kSilent);
        SetStatus(i, i == 0 ? CFileSelectedInformation::kProcessed : CFileSelectedInformation::kFailed,
                  i == 0 ? QString() : QStringLiteral("Model did not converge"));
        ASSERT_TRUE(document->SaveInBackground());
    }
    document->WaitForBackgroundSave();
    const QByteArray written = ReadSavedFile(batchFile);
    EXPECT_EQ(written, ExplicitBytes());
    // And it reads back as the batch it was.
    list->RemoveChildren(false);
    ASSERT_TRUE(document->Open(batchFile, false, false));
    ASSERT_EQ(list->GetChildCount(), 2);
    EXPECT_EQ(Status(1), "4 Model did not converge");
    EXPECT_EQ(list->GetCurrentFileIndex(), 1);
    EXPECT_EQ(prompts->UnansweredReport(), QString());
}

TEST_F(BatchBackgroundSave, ASnapshotTakenAfterAChangeWinsOverAnOlderOne)
{
    zvtest::CGatedWrites gate;
    ASSERT_TRUE(document->SaveInBackground());
    ASSERT_TRUE(gate.WaitUntilHeld());
    // Two changes while the first write is held: the second snapshot replaces the first waiting.
    SetStatus(0, CFileSelectedInformation::kFailed, QStringLiteral("first try"));
    ASSERT_TRUE(document->SaveInBackground());
    SetStatus(0, CFileSelectedInformation::kProcessed);
    ASSERT_TRUE(document->SaveInBackground());
    gate.OpenGate();
    document->WaitForBackgroundSave();
    const QByteArray newest = ExplicitBytes();
    EXPECT_EQ(ReadSavedFile(batchFile), newest);
    const QList<QByteArray> committed = gate.Committed();
    ASSERT_GE(committed.size(), 2);
    EXPECT_EQ(committed.size(), 3) << "the first write, the newest snapshot and the explicit save";
    EXPECT_EQ(committed[1], newest);
    EXPECT_EQ(gate.MostAtOnce(), 1);
}

TEST_F(BatchBackgroundSave, AnOpenAndAnExplicitSaveWaitForTheWriter)
{
    {
        SCOPED_TRACE("open");
        zvtest::CGatedWrites gate;
        ASSERT_NE(AddItem(WriteFile(QStringLiteral("b.fcs"), "TOT=6")), nullptr);
        ASSERT_TRUE(document->SaveInBackground());
        ASSERT_TRUE(gate.WaitUntilHeld());
        LateOpener opener(gate);
        list->RemoveChildren(false);
        // The file on disk still holds one item until the held write lands.
        ASSERT_TRUE(document->Open(batchFile, false, false));
        EXPECT_EQ(list->GetChildCount(), 2);
    }
    {
        SCOPED_TRACE("explicit save");
        zvtest::CGatedWrites gate;
        SetStatus(1, CFileSelectedInformation::kFailed, QStringLiteral("older"));
        ASSERT_TRUE(document->SaveInBackground());
        ASSERT_TRUE(gate.WaitUntilHeld());
        LateOpener opener(gate);
        SetStatus(1, CFileSelectedInformation::kProcessed);
        ASSERT_TRUE(document->Save(batchFile, false, true, true));
        // The older snapshot landed first and the explicit save replaced it.
        const QList<QByteArray> committed = gate.Committed();
        ASSERT_EQ(committed.size(), 2);
        EXPECT_EQ(ReadSavedFile(batchFile), committed[1]);
        EXPECT_NE(committed[0], committed[1]);
    }
}

TEST_F(BatchBackgroundSave, TheExitWritesTheLastSnapshotAndNothingAfterIt)
{
    zvtest::CGatedWrites gate;
    SetStatus(0, CFileSelectedInformation::kProcessed);
    ASSERT_TRUE(document->SaveInBackground());
    ASSERT_TRUE(gate.WaitUntilHeld());
    QByteArray atExit;
    {
        LateOpener opener(gate);
        root->Notify(APP_EXITING, CCommonInterface::kNotifyBroadcast, nullptr);
        atExit = ReadSavedFile(batchFile);
    }
    EXPECT_EQ(atExit, gate.Committed().value(0));
    EXPECT_EQ(atExit, ExplicitBytes());
    // After the exit the batch file is not written again.
    SetStatus(0, CFileSelectedInformation::kFailed, QStringLiteral("too late"));
    EXPECT_FALSE(document->SaveInBackground());
    document->WaitForBackgroundSave();
    EXPECT_EQ(ReadSavedFile(batchFile), atExit);
}

TEST_F(BatchBackgroundSave, AFailedBackgroundWriteIsShownInTheStatusBarAndTheLogOnce)
{
    QStatusBar statusBar;
    root->statusBar = &statusBar;
    CTestLogSink log;
    struct Case
    {
        const char* name;
        bool blockFolder;  // a plain file where the batch's folder should be
        bool keepsOldFile;
        const char* cause;
    };
    const QString name = QDir::toNativeSeparators(batchFile);
    const QString folderName = QDir::toNativeSeparators(QFileInfo(batchFile).absolutePath());
    for (const Case& c : {Case{"read-only folder", false, true, "the folder %1 cannot be written."},
                          Case{"no folder", true, false, "the folder %1 does not exist."}}) {
        SCOPED_TRACE(c.name);
        prompts->ClearPrompts();
        statusBar.clearMessage();
        log.Clear();
        const QByteArray old = ReadSavedFile(batchFile);
        std::unique_ptr<zvtest::CFailingWrites> refusing;
        if (c.blockFolder) {
            QDir(QFileInfo(batchFile).absolutePath()).removeRecursively();
            QFile blocker(QFileInfo(batchFile).absolutePath());
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        } else {
            refusing = std::make_unique<zvtest::CFailingWrites>(0, true);
        }
        SetStatus(0, CFileSelectedInformation::kProcessed);
        ASSERT_TRUE(document->SaveInBackground());
        document->WaitForBackgroundSave();
        // Nobody asked for the save: no box holds up the run.
        EXPECT_TRUE(prompts->Prompts().isEmpty()) << prompts->Prompts().value(0).Describe().toStdString();
        const QString message =
            QStringLiteral("%1 could not be written: ").arg(name) + QString::fromLatin1(c.cause).arg(folderName);
        EXPECT_EQ(statusBar.currentMessage(), message);
        const auto logged = [&] {
            QStringList lines;
            for (const QString& line : log.Texts()) {
                if (line.contains(name))
                    lines << line;
            }
            return lines;
        };
        ASSERT_EQ(logged().size(), 1) << logged().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(logged().first().contains(message)) << logged().first().toStdString();
        if (c.keepsOldFile) {
            EXPECT_EQ(ReadSavedFile(batchFile), old);
        }
        // Reported once: waiting again shows nothing more.
        document->WaitForBackgroundSave();
        EXPECT_EQ(logged().size(), 1);
        EXPECT_TRUE(prompts->Prompts().isEmpty());
    }
    root->statusBar = nullptr;
}

// The save after every file writes again only the items that changed: after every step of a run,
// and after every kind of change the batch makes to its items, the file holds exactly what a
// whole write of the batch gives.
TEST_F(BatchBackgroundSave, EverySnapshotHoldsTheBytesOfAWholeWrite)
{
    AddLevel(QStringLiteral("BatchFail(\"Model did not converge\"); "));
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("b.fcs"), "TOT=6")), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("gone.fcs"), "TOT=7")), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("l2.fcs"), "TOT=8"), 1), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("e.fcs"), "TOT=9")), nullptr);
    QFile::remove(folder.filePath(QStringLiteral("gone.fcs")));
    BuildRunState();
    runState->OnFileListChanged();
    const auto expectWholeWrite = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(document->SaveInBackground());
        document->WaitForBackgroundSave();
        EXPECT_EQ(ReadSavedFile(batchFile), ExplicitBytes());
    };
    // A first snapshot keeps every item's bytes; each step then changes its own item only.
    expectWholeWrite("the first snapshot");
    for (int step = 0; step < 5; ++step) {
        CDataTransfer packet;
        packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("NEXT"));
        toolBar->DoProcessBatchToolBarCommand(&packet);
        expectWholeWrite("a step");
    }
    ASSERT_EQ(Status(2), "4 Could not open the data file");
    ASSERT_TRUE(Status(3).startsWith(QStringLiteral("4 "))) << Status(3).toStdString();
    ASSERT_EQ(Cell(4, totalColumn), "9");

    // Every kind of change, each followed by a snapshot.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a level changed", [&] { list->GetItem(4)->SetIntProperty(CFileSelectedInformation::kLevelKey, 1, CPropertyManager::kNotifyWhenKeyNotifies); }},
        {"a status reset", [&] { SetStatus(0, CFileSelectedInformation::kNotProcessed, QStringLiteral("Not processed")); }},
        {"a file read again with new values",
         [&] {
             WriteFile(QStringLiteral("e.fcs"), "TOT=99");
             CDataTransfer packet;
             packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("REDO"));
             toolBar->DoProcessBatchToolBarCommand(&packet);
             ASSERT_EQ(Cell(4, totalColumn), "99");
         }},
        {"an item removed", [&] { ASSERT_TRUE(list->DeleteChild(list->GetItem(2), false, false)); }},
        {"items reordered", [&] { ASSERT_TRUE(list->MoveChildToIndex(list->GetItem(3), 0)); }},
        {"a file relocated", [&] { list->StoreItemPath(list->GetItem(1), WriteFile(QStringLiteral("moved/a.fcs"))); }},
        {"an item added", [&] { ASSERT_NE(AddItem(WriteFile(QStringLiteral("f.fcs"), "TOT=10")), nullptr); }},
        {"a column added",
         [&] {
             AddColumn(QStringLiteral("FileName"), QStringLiteral("File Attribs"));
             list->RebuildColumns();
         }},
        {"values set without announcement",
         [&] {
             list->GetItem(0)->SetStringProperty(CFileSelectedInformation::kFileStatusMessageKey, QStringLiteral("quiet"),
                                                 CPropertyManager::kSilent);
             list->GetItem(1)->GetSelectedInformation()->FindEntry(totalColumn->GetName())->SetVariantProperty(
                 CDumbObject::kValueKey, QStringLiteral("12"), CPropertyManager::kSilent);
             // A number held in the value itself, and a text equal to the old one but built anew.
             list->GetItem(2)->SetIntProperty(CFileSelectedInformation::kFileStatusKey, CFileSelectedInformation::kWarning,
                                              CPropertyManager::kSilent);
             const QString message = list->GetItem(3)->GetStringProperty(CFileSelectedInformation::kFileStatusMessageKey);
             list->GetItem(3)->SetStringProperty(CFileSelectedInformation::kFileStatusMessageKey,
                                                 QString(message.constData(), message.size()), CPropertyManager::kSilent);
         }},
        {"an item renamed", [&] { list->GetItem(0)->SetStringProperty(CSmartObject::kNameKey, QStringLiteral("Renamed"), CPropertyManager::kNotifyWhenKeyNotifies); }},
        {"the batch read back", [&] { ASSERT_TRUE(document->Open(batchFile, false, false)); }},
        {"a step after reading", [&] {
             CDataTransfer packet;
             packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("FIRST"));
             toolBar->DoProcessBatchToolBarCommand(&packet);
         }},
    };
    for (const auto& [name, change] : changes) {
        change();
        if (HasFatalFailure())
            return;
        expectWholeWrite(name);
    }
}

// What the snapshot keeps: every item after a snapshot, and no longer an item the batch changed.
TEST_F(BatchBackgroundSave, AnItemKeepsItsBytesUntilItChanges)
{
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("b.fcs"), "TOT=6")), nullptr);
    ASSERT_TRUE(document->SaveInBackground());
    document->WaitForBackgroundSave();
    for (const CFileSelectedInformation* item : list->GetItems())
        EXPECT_TRUE(item->HasArchivedBytes());
    SetStatus(1, CFileSelectedInformation::kProcessed, QStringLiteral("Successfully processed"));
    list->GetItem(0)->GetSelectedInformation()->UpdateFromInformation(columns, true);
    EXPECT_FALSE(list->GetItem(0)->HasArchivedBytes());
    EXPECT_FALSE(list->GetItem(1)->HasArchivedBytes());
    // An explicit save to a file writes every item and keeps nothing new.
    ASSERT_TRUE(document->Save(batchFile, false, true, true));
    EXPECT_FALSE(list->GetItem(1)->HasArchivedBytes());
}

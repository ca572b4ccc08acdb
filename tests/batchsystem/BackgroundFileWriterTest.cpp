// The background writer: the latest snapshot replaces a waiting one, one write at a time and in
// order; Wait and Close return only when the writes are done; a failed write reaches the failure
// handler once (at Wait, or through the event loop without it) and leaves the old file; after
// Close nothing is written; a snapshot in pieces is written with every block in its place, and
// its block comes back to the owner, empty, for the next one.

#include "StateModel/Batch/BackgroundFileWriter.h"

#include "support/FailingWrites.h"
#include "support/GatedWrites.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class BackgroundFileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        target = folder.filePath(QStringLiteral("BatchSystem.zbv"));
    }
    CBackgroundFileWriter::FailureHandler Collect()
    {
        return [this](const CBackgroundFileWriter::Failure& failure) { failures.append(failure); };
    }

    QTemporaryDir folder;
    QString target;
    QList<CBackgroundFileWriter::Failure> failures;
};

}  // namespace

TEST_F(BackgroundFileWriterTest, ALaterSnapshotReplacesTheWaitingOneAndWritesNeverOverlap)
{
    zvtest::CGatedWrites gate;
    CBackgroundFileWriter writer(Collect());
    ASSERT_TRUE(writer.Submit(target, "first"));
    // The first write is under way (held at the gate) while two more snapshots come.
    ASSERT_TRUE(gate.WaitUntilHeld());
    ASSERT_TRUE(writer.Submit(target, "second"));
    ASSERT_TRUE(writer.Submit(target, "third"));
    gate.OpenGate();
    writer.Wait();
    EXPECT_EQ(gate.Committed(), (QList<QByteArray>{"first", "third"}));
    EXPECT_EQ(gate.MostAtOnce(), 1);
    EXPECT_EQ(ReadAll(target), "third");
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(BackgroundFileWriterTest, WaitAndCloseReturnOnlyWhenTheLastSnapshotIsOnDisk)
{
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "Close" : "Wait");
        QFile::remove(target);
        zvtest::CGatedWrites gate;
        CBackgroundFileWriter writer(Collect());
        ASSERT_TRUE(writer.Submit(target, "held"));
        ASSERT_TRUE(gate.WaitUntilHeld());
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            gate.OpenGate();
        });
        if (close)
            writer.Close();
        else
            writer.Wait();
        // Read before the opener is joined: had Wait returned early the file would not exist yet.
        const QByteArray onDisk = ReadAll(target);
        opener.join();
        EXPECT_EQ(onDisk, "held");
        EXPECT_EQ(writer.IsClosed(), close);
    }
}

TEST_F(BackgroundFileWriterTest, AfterCloseNothingIsWritten)
{
    CBackgroundFileWriter writer(Collect());
    ASSERT_TRUE(writer.Submit(target, "before"));
    writer.Close();
    EXPECT_FALSE(writer.Submit(target, "after"));
    writer.Wait();
    EXPECT_EQ(ReadAll(target), "before");
}

TEST_F(BackgroundFileWriterTest, AFailedWriteIsReportedOnceAndKeepsTheOldFile)
{
    // A folder that cannot hold files (a plain file stands where it should be), and a folder that
    // refuses the replacement as a read-only one does.
    const QString blocked = folder.filePath(QStringLiteral("Blocked"));
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        SCOPED_TRACE("no folder");
        failures.clear();
        CBackgroundFileWriter writer(Collect());
        const QString path = blocked + QStringLiteral("/BatchSystem.zbv");
        ASSERT_TRUE(writer.Submit(path, "lost"));
        writer.Wait();
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures[0].path, path);
        EXPECT_FALSE(failures[0].message.isEmpty());
        writer.Wait();
        EXPECT_EQ(failures.size(), 1) << "a failure is reported once";
    }
    {
        SCOPED_TRACE("read-only folder");
        failures.clear();
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        zvtest::CFailingWrites refusing(0, true);
        CBackgroundFileWriter writer(Collect());
        ASSERT_TRUE(writer.Submit(target, "new"));
        writer.Wait();
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].message.contains(QStringLiteral("cannot be written"))) << failures[0].message.toStdString();
        EXPECT_EQ(ReadAll(target), "old");
    }
}

TEST_F(BackgroundFileWriterTest, AFailureReachesTheHandlerThroughTheEventLoopWithoutWait)
{
    zvtest::CFailingWrites refusing(0, true);
    CBackgroundFileWriter writer(Collect());
    ASSERT_TRUE(writer.Submit(target, "new"));
    QElapsedTimer waited;
    waited.start();
    while (failures.isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(failures.size(), 1);
    writer.Wait();
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(BackgroundFileWriterTest, ASnapshotsBlockComesBackEmptyForTheNextSnapshot)
{
    CBackgroundFileWriter writer(Collect());
    EXPECT_EQ(writer.TakeBuffer().capacity(), 0) << "nothing was written yet";

    // A written snapshot's very block, empty, at its capacity; what is written into it next is
    // all the file holds, none of the longer snapshot's tail.
    QByteArray longer(4096, 'x');
    const char* block = longer.constData();
    ASSERT_TRUE(writer.Submit(target, std::move(longer)));
    writer.Wait();
    QByteArray next = writer.TakeBuffer();
    EXPECT_EQ(next.constData(), block);
    EXPECT_EQ(next.size(), 0);
    EXPECT_GE(next.capacity(), 4096);
    EXPECT_EQ(writer.TakeBuffer().capacity(), 0) << "a block is handed out once";
    QBuffer device(&next);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.write("shorter");
    device.close();
    ASSERT_TRUE(writer.Submit(target, std::move(next)));
    writer.Wait();
    EXPECT_EQ(ReadAll(target), "shorter");

    // A waiting snapshot replaced by a later one was never written; its block serves too.
    zvtest::CGatedWrites held;
    ASSERT_TRUE(writer.Submit(target, "first"));
    ASSERT_TRUE(held.WaitUntilHeld());
    QByteArray replaced(2048, 'y');
    const char* replacedBlock = replaced.constData();
    ASSERT_TRUE(writer.Submit(target, std::move(replaced)));
    ASSERT_TRUE(writer.Submit(target, "third"));
    EXPECT_EQ(writer.TakeBuffer().constData(), replacedBlock);
    held.OpenGate();
    writer.Close();
    EXPECT_EQ(ReadAll(target), "third");
    EXPECT_EQ(writer.TakeBuffer().capacity(), 0) << "a closed writer keeps no block";
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(BackgroundFileWriterTest, ASnapshotInPiecesIsWrittenWithEveryBlockInItsPlace)
{
    CBackgroundFileWriter writer(Collect());
    QByteArray kept("b-kept-");
    ASSERT_TRUE(writer.Submit(target, "a-c", {{2, kept}, {3, "-d"}}));
    writer.Wait();
    EXPECT_EQ(ReadAll(target), "a-b-kept-c-d");
    // Written, the snapshot is back with the owner, who let go of its share of the block.
    EXPECT_TRUE(kept.isDetached());
    EXPECT_TRUE(failures.isEmpty());

    // Pieces that do not fit together are not written: the file stays as it was.
    ASSERT_TRUE(writer.Submit(target, "ab", {{3, "x"}}));
    writer.Wait();
    EXPECT_EQ(ReadAll(target), "a-b-kept-c-d");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].path, target);
}

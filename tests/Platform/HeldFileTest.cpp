// A file held across the replacement of its name: the holder still reads the old bytes while
// the name gives the new ones, anything that is no regular file is not held (a pipe without
// waiting for a writer), and a file let go is closed on its own thread.  Then the replacing
// file that holds the file it replaces: a large user's file replaced by every road gives the new
// bytes and leaves nothing beside them.
#include "Platform/HeldFile.h"

#include "Utilities/CReplacingFile.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray Large(char fill)
{
    QByteArray bytes(6 * 1024 * 1024 + 3, fill);
    for (qsizetype i = 0; i < bytes.size(); i += 4099)
        bytes[i] = char(i);
    return bytes;
}

}  // namespace

#ifdef Q_OS_UNIX

TEST(HeldFile, TheHolderReadsTheOldBytesAfterTheNameIsReplacedAndLetsThemGoOnItsOwnThread)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath("doc.zv");
    ASSERT_TRUE(Write(target, QByteArray("old bytes")));
    ASSERT_TRUE(Write(folder.filePath("new.zv"), QByteArray("the new bytes")));
    const int held = zv::platform::HoldFile(target);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::rename(QFile::encodeName(folder.filePath("new.zv")).constData(), QFile::encodeName(target).constData()), 0);
    char buffer[32] = {};
    ASSERT_EQ(::pread(held, buffer, sizeof buffer, 0), 9);
    EXPECT_EQ(QByteArray(buffer, 9), QByteArray("old bytes"));
    EXPECT_EQ(Read(target), QByteArray("the new bytes"));

    zv::platform::ReleaseHeldFileLater(held);
    // Closed soon, by the thread the release started.
    QElapsedTimer waited;
    waited.start();
    while (::fcntl(held, F_GETFD) != -1 && waited.elapsed() < 10000)
        QThread::msleep(2);
    EXPECT_EQ(::fcntl(held, F_GETFD), -1) << "the held file was never let go";
    zv::platform::ReleaseHeldFileLater(-1);  // nothing to let go
}

TEST(HeldFile, OnlyARegularFileIsHeldAndNothingWaits)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pipe = folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QElapsedTimer taken;
    taken.start();
    // A blocking open of a pipe would wait here for a writer that never comes.
    EXPECT_EQ(zv::platform::HoldFile(pipe), -1);
    EXPECT_LT(taken.elapsed(), 5000);
    EXPECT_EQ(zv::platform::HoldFile(folder.path()), -1);
    EXPECT_EQ(zv::platform::HoldFile(folder.filePath("missing.zv")), -1);
}

#endif

TEST(HeldFile, ALargeFileReplacedByEveryRoadGivesTheNewBytesAndNothingBesideThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath("doc.zv");
    const QByteArray old = Large('o');

    // Open, write and commit.
    ASSERT_TRUE(Write(target, old));
    const QByteArray first = Large('a');
    {
        const std::unique_ptr<CReplacingFile> file = CReplacingFile::CreateSaveFile(target);
        ASSERT_TRUE(file->Open());
        ASSERT_EQ(file->Device()->write(first), first.size());
        ASSERT_TRUE(file->Commit()) << file->ErrorString().toStdString();
    }
    EXPECT_TRUE(Read(target) == first);
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("doc.zv")});

    // A staged file renamed over it.
    const QByteArray second = Large('b');
    const QString staged = folder.filePath("doc.zv.staged");
    ASSERT_TRUE(Write(staged, second));
    ASSERT_TRUE(CReplacingFile::CreateSaveFile(target)->ReplaceWith(staged));
    EXPECT_TRUE(Read(target) == second);
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("doc.zv")});

    // A commit that is refused keeps the file it would have replaced.
    {
        const std::unique_ptr<CReplacingFile> file = CReplacingFile::CreateSaveFile(target);
        ASSERT_TRUE(file->Open());
        ASSERT_EQ(file->Device()->write(old), old.size());
        file->Cancel();
        EXPECT_FALSE(file->Commit());
    }
    EXPECT_TRUE(Read(target) == second);
    EXPECT_EQ(Entries(folder.path()), QStringList{QStringLiteral("doc.zv")});
}

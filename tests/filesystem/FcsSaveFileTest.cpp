// The staging device of FCS saves: the staged file is renamed over the target, not copied into it.
#include "filesystem/CFCSSaveFile.h"
#include "support/FailingWrites.h"
#include "support/ThrownCode.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

namespace {

std::filesystem::path Path(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace

TEST(FcsSaveFile, CommitRenamesTheStagedFileOverTheTarget)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("user.fcs");
    WriteFile(target, "the user's old, longer file");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    CFCSSaveFile save(target);
    save.OpenStaging();
    const QString staging = save.fileName();
    ASSERT_EQ(save.write("FCS3.1 new"), 10);
    // A second name of the staged file: after a rename the target is that very file, after a
    // copy it would be another one.
    const QString link = folder.filePath("staged-link");
    std::filesystem::create_hard_link(Path(staging), Path(link));
    save.Commit();

    EXPECT_TRUE(save.IsCommitted());
    EXPECT_FALSE(save.isOpen());
    EXPECT_EQ(save.fileName(), target);
    EXPECT_FALSE(QFile::exists(staging));
    EXPECT_TRUE(std::filesystem::equivalent(Path(target), Path(link))) << "the staged bytes were written again";
    EXPECT_EQ(zvtest::FileBytes(target), QByteArray("FCS3.1 new"));
    const QFileDevice::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(target) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)
        << "the target keeps its permissions";
    // The committed device reads the saved file.
    ASSERT_TRUE(save.open(QIODevice::ReadOnly));
    EXPECT_EQ(save.readAll(), QByteArray("FCS3.1 new"));
}

TEST(FcsSaveFile, ATargetThatIsALinkIsReplacedWhereItPoints)
{
    QTemporaryDir folder;
    const QString real = folder.filePath("real.fcs");
    const QString link = folder.filePath("link.fcs");
    WriteFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));

    CFCSSaveFile save(link);
    save.OpenStaging();
    ASSERT_EQ(save.write("new"), 3);
    save.Commit();
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced by a file";
    EXPECT_EQ(zvtest::FileBytes(real), QByteArray("new"));
    EXPECT_EQ(zvtest::FolderEntries(folder.path()), (QStringList{"link.fcs", "real.fcs"}));
}

TEST(FcsSaveFile, AReaderOfTheOldFileKeepsReadingItAfterTheCommit)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("same.fcs");
    WriteFile(target, "old bytes that a data set still reads");
    QFile reader(target);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    CFCSSaveFile save(target);
    save.OpenStaging();
    ASSERT_EQ(save.write("new"), 3);
    save.Commit();
    EXPECT_EQ(reader.readAll(), QByteArray("old bytes that a data set still reads"));
    EXPECT_EQ(zvtest::FileBytes(target), QByteArray("new"));
}

TEST(FcsSaveFile, BlocksReservedBeyondTheWrittenBytesAreGivenBackAtTheCommit)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("reserved.fcs");
    constexpr qint64 kReserved = 8 * 1024 * 1024;

    CFCSSaveFile save(target);
    save.Reserve(-1, 100);  // no range: ignored
    save.OpenStaging();
    ASSERT_EQ(save.write("HEAD"), 4);
    // More is reserved than is written, from inside the written bytes on.
    save.Reserve(2, kReserved);
    EXPECT_EQ(save.size(), 4) << "a reservation changed the size of the staged file";
    ASSERT_EQ(save.write("DATA"), 4);
    save.Commit();
    EXPECT_EQ(zvtest::FileBytes(target), QByteArray("HEADDATA"));
#ifdef Q_OS_LINUX
    struct stat written {};
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &written), 0);
    EXPECT_LT(qint64(written.st_blocks) * 512, kReserved / 2) << "the reserved blocks stayed with the saved file";
#endif
}

// The Linux drive provider: how mounted volumes are classified, how the kernel's removable mark is
// found for a partition, and what the provider says about this machine's root.
#include "Platform/DriveInfo.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

using Kind = CDriveInfo::Kind;

TEST(DriveInfoTest, VolumesAreClassifiedByFileSystemDeviceAndRemovableMark)
{
    struct Case
    {
        const char* type;
        const char* device;
        bool removable;
        Kind expected;
    };
    const std::vector<Case> cases = {
        {"ext4", "/dev/sda2", false, Kind::Fixed},
        {"vfat", "/dev/sdb1", true, Kind::Removable},
        {"nfs4", "server:/export", false, Kind::Remote},
        {"cifs", "//server/share", false, Kind::Remote},
        {"fuse.sshfs", "user@host:", false, Kind::Remote},
        {"iso9660", "/dev/sr0", true, Kind::CdRom},  // optical before removable
        {"udf", "/dev/sr1", false, Kind::CdRom},
        {"tmpfs", "tmpfs", false, Kind::RamDisk},
        {"overlay", "overlay", false, Kind::Unknown},
        {"fuse.portal", "portal", false, Kind::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLinuxDriveInfo::ClassifyVolume(c.type, c.device, c.removable), c.expected) << c.type << ' ' << c.device;
}

// The kernel marks disks, not partitions: a partition's entry is a folder inside its disk's.
TEST(DriveInfoTest, RemovableMarkIsReadFromTheDiskOfAPartition)
{
    QTemporaryDir sys;
    ASSERT_TRUE(sys.isValid());
    const QString devices = sys.path() + QStringLiteral("/devices");
    const QString blocks = sys.path() + QStringLiteral("/block");
    ASSERT_TRUE(QDir().mkpath(devices + QStringLiteral("/sdb/sdb1")));
    ASSERT_TRUE(QDir().mkpath(devices + QStringLiteral("/sda/sda1")));
    ASSERT_TRUE(QDir().mkpath(blocks));
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(devices + QStringLiteral("/sdb/removable"), "1\n");
    write(devices + QStringLiteral("/sda/removable"), "0\n");
    for (const char* name : {"sda", "sdb"})
        ASSERT_TRUE(QFile::link(devices + QLatin1Char('/') + QLatin1String(name), blocks + QLatin1Char('/') + QLatin1String(name)));
    ASSERT_TRUE(QFile::link(devices + QStringLiteral("/sdb/sdb1"), blocks + QStringLiteral("/sdb1")));
    ASSERT_TRUE(QFile::link(devices + QStringLiteral("/sda/sda1"), blocks + QStringLiteral("/sda1")));

    struct Case
    {
        const char* device;
        bool removable;
    };
    const std::vector<Case> cases = {
        {"/dev/sdb1", true}, {"/dev/sdb", true}, {"/dev/sda1", false}, {"/dev/sdc1", false},
        {"tmpfs", false},    {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLinuxDriveInfo::IsRemovableDevice(c.device, blocks), c.removable) << c.device;
}

TEST(DriveInfoTest, TheRootIsAFixedDriveAndListedFirst)
{
    const CLinuxDriveInfo drives;
    const QStringList roots = drives.DriveRoots();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.first(), QStringLiteral("/"));
    EXPECT_EQ(roots.count(QStringLiteral("/")), 1);
    for (const QString& root : roots)
        EXPECT_TRUE(root.endsWith(QLatin1Char('/'))) << root.toStdString();
    EXPECT_EQ(drives.KindOf(QStringLiteral("/")), Kind::Fixed);
    EXPECT_EQ(drives.KindOf(QStringLiteral("\\")), Kind::Fixed);
    EXPECT_GE(drives.AvailableBytes(QStringLiteral("/")), 0);
}

TEST(DriveInfoTest, FoldersThatAreNoMountPointsAreNoRoots)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const CLinuxDriveInfo drives;
    EXPECT_EQ(drives.KindOf(folder.path()), Kind::NoRoot);
    EXPECT_EQ(drives.KindOf(QString()), Kind::NoRoot);
    EXPECT_EQ(drives.KindOf(folder.path() + QStringLiteral("/missing")), Kind::NoRoot);
    EXPECT_EQ(drives.AvailableBytes(folder.path() + QStringLiteral("/missing/deeper")), -1);
    EXPECT_TRUE(drives.NetworkDomains().isEmpty());
}

}  // namespace

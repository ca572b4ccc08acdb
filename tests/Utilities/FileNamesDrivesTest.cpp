// The catalogue that folder browsers show: the drive list with its special places, the standard
// pictures, and the sorted network lists.
#include "Utilities/CFileInfo.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"

#include "Platform/FakeDriveInfo.h"
#include "Platform/FakeSpecialFolders.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

namespace {

using Kind = CDriveInfo::Kind;

TEST(FileNamesDrivesTest, DriveIconIndexByKind)
{
    CDriveInfoGuard drives;
    const std::vector<std::pair<Kind, int>> cases = {
        {Kind::Removable, 0}, {Kind::CdRom, 1}, {Kind::Fixed, 2}, {Kind::Remote, 3},
        {Kind::NoRoot, -1},   {Kind::Unknown, -2}, {Kind::RamDisk, -2},
    };
    for (const auto& [kind, index] : cases)
    {
        drives.fake().kinds.insert(QStringLiteral("/x/"), kind);
        EXPECT_EQ(CFileUtils::GetDriveIconIndex(QStringLiteral("/x/")), index) << int(kind);
    }
}

struct DriveEntry
{
    QString path;
    QString displayName;
    int icon;
    bool operator==(const DriveEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DriveEntry& e)
{
    return out << '{' << e.path.toStdString() << ", " << e.displayName.toStdString() << ", " << e.icon << '}';
}

std::vector<DriveEntry> Entries(const QList<CFileInfo>& list)
{
    std::vector<DriveEntry> entries;
    for (const CFileInfo& info : list)
        entries.push_back({info.filePath(), info.DisplayName(), info.IconIndex()});
    return entries;
}

// Drives of no or unknown kind are left out; the desktop and the documents follow when they
// exist, and the network entry always ends the list.
TEST(FileNamesDrivesTest, DriveListKeepsKnownDrivesThenPlacesThenTheNetwork)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(root.path()));
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/Documents")));
    CDriveInfoGuard drives;
    drives.fake().roots = {"/", "/media/stick/", "/proc/", "/mnt/share/", "/dev/shm/", "/media/cd/"};
    drives.fake().kinds = {{"/", Kind::Fixed},           {"/media/stick/", Kind::Removable},
                           {"/mnt/share/", Kind::Remote}, {"/dev/shm/", Kind::RamDisk},
                           {"/media/cd/", Kind::CdRom}};

    const QString documents = root.path() + QStringLiteral("/Documents/");
    const QString desktop = root.path() + QStringLiteral("/Desktop/");
    const DriveEntry network{QString(), QStringLiteral("Network Neighborhood"), 3};
    const std::vector<DriveEntry> drivesOnly = {{"/", "/", 2},
                                                {"/media/stick/", "/media/stick/", 0},
                                                {"/mnt/share/", "/mnt/share/", 3},
                                                {"/media/cd/", "/media/cd/", 1}};

    // No desktop folder yet.
    std::vector<DriveEntry> expected = drivesOnly;
    expected.push_back({documents, "My Documents", 7});
    expected.push_back(network);
    EXPECT_EQ(Entries(CFileUtils::GetDriveList()), expected);

    // With a desktop; every call rebuilds the one list.
    ASSERT_TRUE(QDir().mkpath(desktop));
    expected = drivesOnly;
    expected.push_back({desktop, "Desktop", 8});
    expected.push_back({documents, "My Documents", 7});
    expected.push_back(network);
    const QList<CFileInfo>& list = CFileUtils::GetDriveList();
    EXPECT_EQ(Entries(list), expected);
    EXPECT_EQ(&CFileUtils::GetDriveList(), &list);
    EXPECT_EQ(Entries(list), expected);

    // A machine without drives still offers its places and the network.
    drives.fake().roots.clear();
    ASSERT_TRUE(QDir(desktop).removeRecursively());
    EXPECT_EQ(Entries(CFileUtils::GetDriveList()), (std::vector<DriveEntry>{{documents, "My Documents", 7}, network}));
}

TEST(FileNamesDrivesTest, StandardPixmaps)
{
    const auto image = [](int index, bool open) { return CFileUtils::GetStandardPixmap(index, open).toImage(); };
    for (int index = 0; index <= 12; ++index)
    {
        const QPixmap pixmap = CFileUtils::GetStandardPixmap(index, false);
        ASSERT_FALSE(pixmap.isNull()) << index;
        EXPECT_EQ(pixmap.size(), QSize(16, 16)) << index;
    }
    EXPECT_TRUE(CFileUtils::GetStandardPixmap(13, false).isNull());
    EXPECT_TRUE(CFileUtils::GetStandardPixmap(-1, true).isNull());

    // The folder is handed out as the open or the closed folder.
    EXPECT_EQ(image(9, true), image(10, false));
    EXPECT_EQ(image(9, false), image(11, true));
    EXPECT_NE(image(10, false), image(11, false));
    // One network picture for the four network kinds; the open flag matters only for the folder.
    for (int index = 4; index <= 6; ++index)
        EXPECT_EQ(image(index, false), image(3, true)) << index;
    EXPECT_NE(image(2, false), image(3, false));
}

TEST(FileNamesDrivesTest, NetworkListsAreSortedCaseSensitively)
{
    CDriveInfoGuard drives;
    drives.fake().domains = {"work", "Home", "lab", "Alpha"};
    drives.fake().servers.insert("work", {"srv2", "SRV1", "srv1"});
    drives.fake().shares.insert("srv1", {"data", "Public"});

    QStringList list{"left over"};
    EXPECT_EQ(CFileUtils::GetNetworkDomains(list), 4);
    EXPECT_EQ(list, (QStringList{"Alpha", "Home", "lab", "work"}));
    EXPECT_EQ(CFileUtils::GetNetworkServers("work", list), 3);
    EXPECT_EQ(list, (QStringList{"SRV1", "srv1", "srv2"}));
    EXPECT_EQ(CFileUtils::GetNetworkShares("srv1", list), 2);
    EXPECT_EQ(list, (QStringList{"Public", "data"}));
    EXPECT_EQ(CFileUtils::GetNetworkShares("unknown", list), 0);
    EXPECT_TRUE(list.isEmpty());
}

// This platform has no Windows network to walk: the lists are empty and nobody is asked.
TEST(FileNamesDrivesTest, NetworkListsOfThisPlatformAreEmptyWithoutAMessage)
{
    CScriptedPromptGuard prompts;
    QStringList list{"left over"};
    EXPECT_EQ(CFileUtils::GetNetworkDomains(list), 0);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(CFileUtils::GetNetworkServers("WORKGROUP", list), 0);
    EXPECT_EQ(CFileUtils::GetNetworkShares("\\\\server", list), 0);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

}  // namespace

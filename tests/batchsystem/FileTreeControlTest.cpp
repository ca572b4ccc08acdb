// The folder tree on a made-up machine: roots, lazy reading, selection by tree path, collapsing,
// the network and the Linux paths.

#include "batchsystem/FileTreeControl.h"
#include "batchsystem/FileTreeItem.h"

#include "Platform/FakeDriveInfo.h"
#include "Platform/FakeSpecialFolders.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CFileUtils.h"
#include "support/CTestLogSink.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>
#include "support/QStringPrinter.h"


namespace {

// Receives the tree's path notifications.
class CPathListener : public CDumbObject
{
public:
    CPathListener() : CDumbObject(QStringLiteral("Listener"), QString()) {}
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CFileTreeControl::PATH_CHANGED)
            return CDumbObject::OnNotify(sender, id, code, packet);
        const auto text = [packet](const char* name) { return packet->GetArg(QString::fromLatin1(name))->toString(); };
        notices.append({text("SystemPathChange"), text("DisplayPathChange"), text("LastDomainChanged")});
        return true;
    }
    QList<QStringList> notices;
};

class FileTreeControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        base = temp.path();
        QDir().mkpath(base + "/Documents");
        stick = base + "/stick";
        QDir().mkpath(stick);
        folders = std::make_unique<CSpecialFoldersGuard>(CFakeSpecialFolders::Below(base));
        drives.fake().roots = {"/", stick + "/"};
        drives.fake().kinds = {{"/", CDriveInfo::Kind::Fixed}, {stick + "/", CDriveInfo::Kind::Removable}};
        drives.fake().domains = {"LAB"};
        drives.fake().servers = {{"LAB", {"srv1"}}};
        drives.fake().shares = {{"srv1", {"scratch", "data"}}};
        documents = CFileUtils::GetUserDocumentsPath();
        tree = std::make_unique<CFileTreeControl>();
        listener.CIRegisterNotify(tree.get(), CFileTreeControl::PATH_CHANGED);
    }
    void MakeFolder(const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }
    void MakeFile(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    static QStringList Texts(const QList<QTreeWidgetItem*>& items)
    {
        QStringList texts;
        for (const QTreeWidgetItem* item : items)
            texts << item->text(0);
        return texts;
    }
    QStringList RootTexts() const
    {
        QList<QTreeWidgetItem*> items;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            items << tree->topLevelItem(i);
        return Texts(items);
    }
    static QStringList ChildTexts(const QTreeWidgetItem* item)
    {
        QList<QTreeWidgetItem*> items;
        for (int i = 0; item && i < item->childCount(); ++i)
            items << item->child(i);
        return Texts(items);
    }
    QString CurrentTreePath() const
    {
        const CFileTreeItem* item = tree->CurrentFolderItem();
        return item ? item->TreePath() : QString();
    }

    QTemporaryDir temp;
    QString base;
    QString stick;
    QString documents;
    CDriveInfoGuard drives;
    std::unique_ptr<CSpecialFoldersGuard> folders;
    std::unique_ptr<CFileTreeControl> tree;
    CPathListener listener;
};

TEST_F(FileTreeControlTest, RootsComeSortedWithThePicturesOfTheirKinds)
{
    tree->UpdateTreeRootObjects();
    EXPECT_EQ(RootTexts(), QStringList({"/", stick, "My Documents", "Network Neighborhood"}));
    const QList<QPair<QString, int>> kinds = {{"/", CFileTreeItem::kFixed},
                                              {stick, CFileTreeItem::kRemovable},
                                              {"My Documents", CFileTreeItem::kDocuments},
                                              {"Network Neighborhood", CFileTreeItem::kNetwork}};
    for (const auto& [name, kind] : kinds) {
        const CFileTreeItem* item = tree->FindTopLevelItem(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_EQ(item->Kind(), kind);
        EXPECT_EQ(item->TreePath(), name);
        EXPECT_EQ(item->icon(0).pixmap(16, 16).toImage(), CFileUtils::GetStandardPixmap(kind, false).toImage());
    }
    // The root "/" keeps its only character as text and both paths.
    EXPECT_EQ(tree->FindTopLevelItem("/")->SystemPath(), "/");
    // Adding the roots again adds nothing.
    tree->UpdateTreeRootObjects();
    EXPECT_EQ(tree->topLevelItemCount(), 4);
}

TEST_F(FileTreeControlTest, SettingATreePathReadsExpandsAndNotifiesOnce)
{
    MakeFolder(documents + "Projects/Run1");
    MakeFolder(documents + "ProjectsOld");
    const QString run1 = QDir::cleanPath(documents + "Projects/Run1");
    struct Case
    {
        const char* set;
        const char* selected;  // the tree path of the item that ends selected
        QString system;
    };
    const Case cases[] = {
        {"My Documents/Projects/Run1", "My Documents/Projects/Run1", run1},
        {"my documents/PROJECTS/run1", "My Documents/Projects/Run1", run1},
        {"My Documents\\Projects\\Run1", "My Documents/Projects/Run1", run1},
        {"Nowhere/Projects", "My Documents", QDir::cleanPath(documents)},
        {"My Documents/NoSuchFolder", "My Documents", QDir::cleanPath(documents)},
        {"My Documents/Projects", "My Documents/Projects", QDir::cleanPath(documents + "Projects")},
    };
    for (const Case& c : cases) {
        tree->SetTreePath("My Documents/ProjectsOld", CPropertyManager::kNotifyWhenKeyNotifies);
        listener.notices.clear();
        tree->SetTreePath(QString::fromLatin1(c.set), CPropertyManager::kNotifyWhenKeyNotifies);
        ASSERT_EQ(listener.notices.size(), 1) << c.set;
        EXPECT_EQ(listener.notices[0], QStringList({c.system, QString::fromLatin1(c.set), QString()})) << c.set;
        EXPECT_EQ(CurrentTreePath(), c.selected) << c.set;
        EXPECT_EQ(tree->GetTreePath(), c.selected) << c.set;
    }
    EXPECT_TRUE(tree->FindTopLevelItem("My Documents")->isExpanded());
    EXPECT_TRUE(tree->FindItem("My Documents/Projects")->isExpanded());

    // The current item's own path only expands it and notifies.
    listener.notices.clear();
    const qint64 listings = tree->GetFolderListingCount();
    tree->SetTreePath("My Documents/Projects/", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(listener.notices.size(), 1);
    EXPECT_EQ(CurrentTreePath(), "My Documents/Projects");
    EXPECT_EQ(tree->GetFolderListingCount(), listings);
}

TEST_F(FileTreeControlTest, AFolderListsFoldersAsChildrenAndFilesInNameOrder)
{
    const QString folder = documents + "Mixed/";
    MakeFolder(folder + "b");
    MakeFolder(folder + "A");
    MakeFile(folder + "c.fcs");
    MakeFile(folder + "a.txt");
    MakeFile(folder + ".hidden");
    const QStringList files = tree->GetFolderFiles("My Documents");
    EXPECT_TRUE(files.isEmpty());
    tree->SetTreePath("My Documents/Mixed", CPropertyManager::kNotifyWhenKeyNotifies);
    const CFileTreeItem* mixed = tree->CurrentFolderItem();
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(ChildTexts(mixed), QStringList({"A", "b"}));
    EXPECT_EQ(tree->GetFolderFiles("My Documents/Mixed"), QStringList({folder + "a.txt", folder + "c.fcs"}));
    EXPECT_EQ(static_cast<const CFileTreeItem*>(mixed->child(0))->TreePath(), "My Documents/Mixed/A");
    EXPECT_EQ(static_cast<const CFileTreeItem*>(mixed->child(0))->Kind(), CFileTreeItem::kFolder);
}

TEST_F(FileTreeControlTest, AnUnchangedFolderIsNotListedAgain)
{
    const QString folder = documents + "Runs/";
    MakeFolder(folder);
    MakeFile(folder + "one.fcs");
    tree->SetTreePath("My Documents/Runs", CPropertyManager::kNotifyWhenKeyNotifies);
    const qint64 listings = tree->GetFolderListingCount();
    EXPECT_EQ(tree->GetFolderFiles("My Documents/Runs"), QStringList({folder + "one.fcs"}));
    EXPECT_EQ(tree->GetFolderFiles("My Documents/Runs"), QStringList({folder + "one.fcs"}));
    EXPECT_EQ(tree->GetFolderListingCount(), listings);

    QThread::msleep(20);
    MakeFile(folder + "two.fcs");
    EXPECT_EQ(tree->GetFolderFiles("My Documents/Runs"), QStringList({folder + "one.fcs", folder + "two.fcs"}));
    EXPECT_EQ(tree->GetFolderListingCount(), listings + 1);
    // A folder that went keeps what it had.
    QDir(folder).removeRecursively();
    EXPECT_EQ(tree->GetFolderFiles("My Documents/Runs"), QStringList({folder + "one.fcs", folder + "two.fcs"}));
}

TEST_F(FileTreeControlTest, CollapsingMovesTheSelectionOnlyFromBelowTheFolder)
{
    MakeFolder(documents + "Projects/Run1");
    MakeFolder(documents + "ProjectsOld");
    struct Case
    {
        const char* current;
        const char* after;
    };
    const Case cases[] = {
        {"My Documents/Projects/Run1", "My Documents/Projects"},
        {"My Documents/ProjectsOld", "My Documents/ProjectsOld"},
        {"My Documents/Projects", "My Documents/Projects"},
    };
    for (const Case& c : cases) {
        tree->SetTreePath("My Documents/Projects/Run1", CPropertyManager::kNotifyWhenKeyNotifies);
        tree->SetTreePath(QString::fromLatin1(c.current), CPropertyManager::kNotifyWhenKeyNotifies);
        CFileTreeItem* projects = tree->FindItem("My Documents/Projects");
        ASSERT_NE(projects, nullptr);
        tree->collapseItem(projects);
        EXPECT_EQ(CurrentTreePath(), c.after) << c.current;
        EXPECT_EQ(tree->GetTreePath(), c.after) << c.current;
    }
}

TEST_F(FileTreeControlTest, TheNetworkListsDomainsServersAndShares)
{
    tree->UpdateTreeRootObjects();
    tree->SetTreePath("Network Neighborhood/LAB/srv1", CPropertyManager::kNotifyWhenKeyNotifies);
    CFileTreeItem* network = tree->FindTopLevelItem("Network Neighborhood");
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(ChildTexts(network), QStringList({"LAB"}));
    CFileTreeItem* server = tree->FindItem("Network Neighborhood/LAB/srv1");
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->SystemPath(), "//srv1");
    tree->UpdateSubDirs(server);
    EXPECT_EQ(ChildTexts(server), QStringList({"data", "scratch"}));
    EXPECT_EQ(tree->FindItem("Network Neighborhood/LAB/srv1/data")->SystemPath(), "//srv1/data");

    // Selecting the domain makes it the last domain; the conversions use it both ways.
    tree->SetTreePath("Network Neighborhood/LAB", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(tree->GetLastDomain(), "LAB");
    EXPECT_EQ(listener.notices.last().value(2), "LAB");
    const QString treePath = tree->SystemPathToTreePath("\\\\srv1\\data\\run1");
    EXPECT_EQ(treePath, "Network Neighborhood/LAB/srv1/data/run1");
    EXPECT_EQ(tree->TreePathToSystemPath(treePath), QDir::toNativeSeparators("//srv1/data/run1"));
    EXPECT_EQ(tree->TreePathToSystemPath("Network Neighborhood"), QDir::toNativeSeparators("//Network Neighborhood"));
    EXPECT_EQ(tree->SystemPathToTreePath("/data/run1"), "/data/run1");

    // A share that is gone leaves the server at its next read.
    drives.fake().shares = {{"srv1", {"data"}}};
    tree->UpdateSubDirs(server);
    EXPECT_EQ(ChildTexts(server), QStringList({"data"}));
}

TEST_F(FileTreeControlTest, LinuxPathsStartAtTheRootThatHoldsThem)
{
    MakeFolder(stick + "/data/run1");
    MakeFolder(stick + "/Data");
    MakeFolder(stick + "/Runs/Run1");
    tree->SetTreePath(stick + "/data/run1", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(CurrentTreePath(), stick + "/data/run1");
    EXPECT_EQ(tree->CurrentFolderItem()->SystemPath(), stick + "/data/run1");
    ASSERT_FALSE(listener.notices.isEmpty());
    EXPECT_EQ(listener.notices.last().value(0), stick + "/data/run1");
    // "data" and "Data" are two folders.
    QStringList children = ChildTexts(tree->FindTopLevelItem(stick));
    children.sort();
    EXPECT_EQ(children, QStringList({"Data", "Runs", "data"}));

    // Exact names first; other letter case only when nothing matches exactly.
    tree->SetTreePath(stick + "/Data", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(tree->CurrentFolderItem()->Text(), "Data");
    tree->SetTreePath(stick + "/data", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(tree->CurrentFolderItem()->Text(), "data");
    tree->SetTreePath(stick + "/RUNS/run1", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(tree->CurrentFolderItem()->SystemPath(), stick + "/Runs/Run1");

    // A path outside every mounted volume starts at "/"; its items' tree paths never begin "//".
    MakeFolder(base + "/Other");
    tree->SetTreePath(base + "/Other", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(CurrentTreePath(), base + "/Other");
    EXPECT_EQ(tree->CurrentFolderItem()->SystemPath(), base + "/Other");
    // The documents folder is a root of its own: its path starts there.
    tree->SetTreePath(base + "/Documents", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(CurrentTreePath(), "My Documents");
    const CFileTreeItem* top = tree->FindTopLevelItem("/");
    ASSERT_GT(top->childCount(), 0);
    for (int i = 0; i < top->childCount(); ++i)
        EXPECT_FALSE(static_cast<const CFileTreeItem*>(top->child(i))->TreePath().startsWith("//"));
}

TEST_F(FileTreeControlTest, LogsItsStepsAtTheComprehensiveLevelOnly)
{
    MakeFolder(documents + "Projects");
    CTestLogSink log;
    tree->SetTreePath("My Documents/Projects", CPropertyManager::kNotifyWhenKeyNotifies);
    tree->Refresh();
    int lines = 0;
    for (const CTestLogSink::Line& line : log.Lines()) {
        if (!line.text.startsWith("FTC") && !line.text.startsWith("CFTC"))
            continue;
        ++lines;
        EXPECT_EQ(line.level, 1) << line.text.toStdString();
    }
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(log.Texts().contains("FTC start UpdateSubDirs: Projects"));
}

TEST_F(FileTreeControlTest, RefreshSelectsTheNearestFolderThatStillExists)
{
    MakeFolder(documents + "Projects/Run1");
    tree->SetTreePath("My Documents/Projects/Run1", CPropertyManager::kNotifyWhenKeyNotifies);
    QDir(documents + "Projects").removeRecursively();
    tree->Refresh();
    EXPECT_EQ(CurrentTreePath(), "My Documents");
    EXPECT_TRUE(ChildTexts(tree->FindTopLevelItem("My Documents")).isEmpty());
}

TEST_F(FileTreeControlTest, LinksToFoldersAreFollowedAndALinkLoopIsShownOnce)
{
    // The data on another disk, reached through a link in the documents folder; a file linked too.
    MakeFolder(stick + "/Cytometer/Day1");
    MakeFile(stick + "/Cytometer/run1.fcs");
    MakeFile(stick + "/Cytometer/run2.fcs");
    ASSERT_TRUE(QFile::link(stick + "/Cytometer", documents + "Data"));
    ASSERT_TRUE(QFile::link(stick + "/Cytometer/run1.fcs", stick + "/Cytometer/Day1/again.fcs"));
    // A link back up: Day1/Up is the Data folder itself.
    ASSERT_TRUE(QFile::link(stick + "/Cytometer", stick + "/Cytometer/Day1/Up"));
    // A link to nothing is no folder and no file.
    ASSERT_TRUE(QFile::link(stick + "/Gone", stick + "/Cytometer/Broken"));

    EXPECT_EQ(ChildTexts(tree->FindTopLevelItem("My Documents")).size(), 0);
    tree->SetTreePath("My Documents/Data", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(CurrentTreePath(), "My Documents/Data");
    EXPECT_EQ(ChildTexts(tree->CurrentFolderItem()), QStringList({"Day1"}));
    const QString data = documents + "Data/";
    EXPECT_EQ(tree->GetFolderFiles("My Documents/Data"), QStringList({data + "run1.fcs", data + "run2.fcs"}));
    EXPECT_EQ(tree->GetFolderFiles("My Documents/Data/Day1"), QStringList({data + "Day1/again.fcs"}));

    // The loop is shown once, as the link, and walking into it goes no deeper.
    tree->SetTreePath("My Documents/Data/Day1/Up/Day1/Up", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(CurrentTreePath(), "My Documents/Data/Day1/Up");
    EXPECT_EQ(ChildTexts(tree->CurrentFolderItem()), QStringList());
    EXPECT_TRUE(tree->GetFolderFiles("My Documents/Data/Day1/Up").isEmpty());
    EXPECT_EQ(ChildTexts(tree->FindItem("My Documents/Data/Day1")), QStringList({"Up"}));
}

}  // namespace

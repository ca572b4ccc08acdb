#include "Utilities/CFileUtils.h"

#include "Platform/FakeSpecialFolders.h"
#include "support/SmallFileSystem.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QStatusBar>

#include <cstdio>
#include <functional>
#include <optional>

#include <unistd.h>

namespace {

// The rights of the owner, the group and others; the "user" flags depend on who runs the test.
QFileDevice::Permissions rights(const QString& path)
{
    return QFile::permissions(path) & 0x7077;
}

// --- Path text -------------------------------------------------------------------------------

TEST(FileUtilsText, NormalizeFolderPath)
{
    struct Case
    {
        QString in;
        bool addSlash;
        QString out;
    };
    const std::vector<Case> cases = {
        {"", true, ""},
        {"", false, ""},
        {"C:\\Data", true, "C:/Data/"},
        {"C:\\Data", false, "C:/Data"},
        {"C:/Data/", true, "C:/Data/"},
        {"C:\\Data\\", true, "C:/Data/"},
        {"/home/u/../x", true, "/home/u/../x/"},  // nothing else is normalised
        {"a//b", false, "a//b"},
    };
    for (const Case& c : cases) {
        QString path = c.in;
        EXPECT_EQ(CFileUtils::NormalizeFolderPath(path, c.addSlash), c.out) << qPrintable(c.in);
        EXPECT_EQ(path, c.out);
    }
}

TEST(FileUtilsText, IsSameFolder)
{
    struct Case
    {
        QString a;
        QString b;
        bool same;
    };
    const std::vector<Case> cases = {
        {"C:\\Data", "C:/Data/", true},
        {"C:\\Data", "c:/data/", false},
        {"", "", true},
        {"/A/B/", "/a/b", false},
        {"/a/./b/../b//", "/a/b", true},
        {"/a/b", "/a/c", false},
        {"", "/", false},
        {"/a/b", "/a/b/c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileUtils::IsSameFolder(c.a, c.b), c.same) << qPrintable(c.a + " | " + c.b);
}

TEST(FileUtilsText, MakeRelativePath)
{
    struct Case
    {
        QString path;
        QString base;
        QString relative;
    };
    const std::vector<Case> cases = {
        {"C:/Base/Sub/file.txt", "C:\\base", "Sub/file.txt"},
        {"C:\\Base\\Sub\\f.txt", "C:/Base/", "Sub/f.txt"},
        {"C:/Other/file.txt", "C:/Base", ""},
        {"/data/base/./sub//f", "/data/base", "sub/f"},
        // The base counts only at the start: the same text further on stays.
        {"/b/x/b/y", "/b", "x/b/y"},
        // A path outside the base that holds the base text is not relative to it.
        {"/elsewhere/data/base/f.txt", "/data/base", ""},
        // Climbing out of the base with '..' leaves it.
        {"/data/base/../other/f.txt", "/data/base", ""},
        // A sibling whose name starts with the base's name is outside.
        {"/data/base2/f.txt", "/data/base", ""},
        {"/data/base", "/data/base", ""},
        {"/data/f.txt", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileUtils::MakeRelativePath(c.path, c.base), c.relative) << qPrintable(c.path + " | " + c.base);
}

TEST(FileUtilsText, StripCommonTail)
{
    struct Case
    {
        QString a;
        QString b;
        bool differs;
        QString headA;
        QString headB;
    };
    const std::vector<Case> cases = {
        {"C:/A/B/x/y", "D:/Q/x/y", true, "C:/A/B", "D:/Q"},
        {"C:/A/x/Y", "d:/b/X/y", true, "C:/A", "d:/b"},
        {"C:/A/x", "C:/A/x", false, "unchanged", "unchanged"},
        {"C:/A/x", "c:/a/X", false, "unchanged", "unchanged"},
        {"x/y", "A/B/x/y", false, "unchanged", "unchanged"},  // one list runs out first
        {"/data/old/f.txt", "/data/new/f.txt", true, "/data/old", "/data/new"},
    };
    for (const Case& c : cases) {
        QString headA = "unchanged";
        QString headB = "unchanged";
        EXPECT_EQ(CFileUtils::StripCommonTail(c.a, c.b, '/', headA, headB), c.differs) << qPrintable(c.a);
        EXPECT_EQ(headA, c.headA);
        EXPECT_EQ(headB, c.headB);
    }
}

TEST(FileUtilsText, SuffixesAndNames)
{
    struct Case
    {
        QString path;
        QString withoutSuffix;
        QString completeBaseName;
    };
    const std::vector<Case> cases = {
        {"archive.tar.gz", "archive.tar", "archive.tar"},
        {"/data/report.pdf", "/data/report", "report"},
        {"C:\\x\\archive.tar.gz", "C:\\x\\archive.tar", "archive.tar"},
        // A '.' in a folder name is no suffix of the file.
        {"/data/v1.2/report", "/data/v1.2/report", "report"},
        {"C:\\v1.2\\report", "C:\\v1.2\\report", "report"},
        {"noext", "noext", "noext"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFileUtils::RemoveSuffix(c.path), c.withoutSuffix) << qPrintable(c.path);
        EXPECT_EQ(CFileUtils::GetCompleteBaseName(c.path), c.completeBaseName) << qPrintable(c.path);
    }
    EXPECT_TRUE(CFileUtils::HasForwardSlash("a/b"));
    EXPECT_FALSE(CFileUtils::HasForwardSlash("a\\b"));
}

// --- Operations on a temporary folder --------------------------------------------------------

class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    // Absolute path below the temporary folder.
    QString at(const QString& relative) const { return tmp.path() + "/" + relative; }

    void makeFile(const QString& relative, const QByteArray& content = "x") const
    {
        const QString path = at(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void makeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(at(relative))); }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static bool isRoot() { return ::geteuid() == 0; }

    QTemporaryDir tmp;
};

TEST_F(FileUtilsTest, CombinePathAndIsFolder)
{
    makeFile("f.txt");
    bool exists = false;
    EXPECT_EQ(CFileUtils::CombinePath(tmp.path(), "f.txt", &exists), at("f.txt"));
    EXPECT_TRUE(exists);
    EXPECT_EQ(CFileUtils::CombinePath("C:\\Data", "sub\\g.txt", &exists), "C:/Data/sub/g.txt");
    EXPECT_FALSE(exists);
    EXPECT_EQ(CFileUtils::CombinePath("", "a\\b"), "a/b");

    EXPECT_TRUE(CFileUtils::IsFolder(tmp.path()));
    EXPECT_FALSE(CFileUtils::IsFolder(at("f.txt")));
    EXPECT_FALSE(CFileUtils::IsFolder(at("missing")));
}

TEST_F(FileUtilsTest, MakeUniqueFileName)
{
    struct Case
    {
        const char* label;
        QStringList existing;  // files made first; a trailing '/' makes a folder
        QString wanted;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"free name", {}, "report.pdf", "report.pdf"},
        {"taken", {"report.pdf"}, "report.pdf", "report_1.pdf"},
        {"number grows", {"report.pdf", "report_1.pdf", "report_2.pdf"}, "report.pdf", "report_3.pdf"},
        {"no suffix", {"notes"}, "notes", "notes_1"},
        {"last suffix only", {"a.tar.gz"}, "a.tar.gz", "a.tar_1.gz"},
        {"folder taken", {"out/"}, "out", "out_1"},
        // The '.' of a folder name is not the file's suffix.
        {"dotted folder", {"v1.2/notes"}, "v1.2/notes", "v1.2/notes_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : c.existing) {
            const QString path = dir.path() + "/" + name;
            if (name.endsWith('/')) {
                ASSERT_TRUE(QDir().mkpath(path));
            } else {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        EXPECT_EQ(CFileUtils::MakeUniqueFileName(dir.path() + "/" + c.wanted), dir.path() + "/" + c.expected);
    }
    // Written the Windows way: accepted, handed out with '/'.
    makeFile("w/r.txt");
    QString windowsForm = at("w\\r.txt");
    EXPECT_EQ(CFileUtils::MakeUniqueFileName(windowsForm), at("w/r_1.txt"));
}

TEST_F(FileUtilsTest, CreateFolderMakesEveryMissingLevelWithItsParentsRights)
{
    // Nothing to do: the empty text, a root, an existing folder.
    for (const QString& path : {QString(), QString("/"), tmp.path(), tmp.path() + "/"})
        EXPECT_TRUE(CFileUtils::CreateFolder(path)) << qPrintable(path);

    makeFolder("base");
    ASSERT_TRUE(QFile::setPermissions(at("base"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                      QFileDevice::ExeGroup));
    // Three levels, written the Windows way.
    EXPECT_TRUE(CFileUtils::CreateFolder(at("base") + "\\one\\two\\three"));
    for (const char* level : {"base/one", "base/one/two", "base/one/two/three"}) {
        EXPECT_TRUE(QFileInfo(at(level)).isDir()) << level;
        EXPECT_EQ(rights(at(level)), rights(at("base")))
            << level;
    }

    // A file in the way: the folders above it stay, the rest is not made.
    makeFile("blocked/file");
    EXPECT_FALSE(CFileUtils::CreateFolder(at("blocked/file/sub/deeper")));
    EXPECT_FALSE(QFileInfo::exists(at("blocked/file/sub")));
}

TEST_F(FileUtilsTest, InheritParentPermissionsOfAFile)
{
    makeFolder("private");
    makeFile("private/f.txt");
    ASSERT_TRUE(QFile::setPermissions(at("private"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(at("private/f.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ReadGroup | QFileDevice::ReadOther));
    CFileUtils::InheritParentPermissions(at("private/f.txt"));
    EXPECT_EQ(rights(at("private/f.txt")),
              QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

TEST_F(FileUtilsTest, RemovePath)
{
    struct Case
    {
        const char* label;
        bool strict;
        bool expected;
    };
    // A tree with a hidden file, a read-only file, a broken link and a link to a folder outside.
    makeFolder("outside");
    makeFile("outside/keep.txt");
    auto makeTree = [this] {
        makeFile("tree/a/.hidden");
        makeFile("tree/a/b/readonly.txt");
        ASSERT_TRUE(QFile::setPermissions(at("tree/a/b/readonly.txt"), QFileDevice::ReadOwner));
        ASSERT_TRUE(QFile::link(at("nowhere"), at("tree/broken")));
        ASSERT_TRUE(QFile::link(at("outside"), at("tree/toOutside")));
    };
    for (const Case& c : std::vector<Case>{{"strict", true, true}, {"not strict", false, true}}) {
        SCOPED_TRACE(c.label);
        makeTree();
        EXPECT_EQ(CFileUtils::RemovePath(at("tree"), c.strict), c.expected);
        EXPECT_FALSE(QFileInfo::exists(at("tree")));
        // The link went, never what it pointed to.
        EXPECT_EQ(contentOf(at("outside/keep.txt")), "x");
    }

    // A single read-only file, a link to a file.
    makeFile("ro.txt");
    ASSERT_TRUE(QFile::setPermissions(at("ro.txt"), QFileDevice::ReadOwner));
    EXPECT_TRUE(CFileUtils::RemovePath(at("ro.txt"), true));
    EXPECT_FALSE(QFileInfo::exists(at("ro.txt")));
    ASSERT_TRUE(QFile::link(at("outside/keep.txt"), at("link.txt")));
    EXPECT_TRUE(CFileUtils::RemovePath(at("link.txt"), true));
    EXPECT_FALSE(QFileInfo(at("link.txt")).isSymLink());
    EXPECT_EQ(contentOf(at("outside/keep.txt")), "x");

    // Nothing of that name: a failure only when strict.
    EXPECT_FALSE(CFileUtils::RemovePath(at("missing"), true));
    EXPECT_TRUE(CFileUtils::RemovePath(at("missing"), false));
}

TEST_F(FileUtilsTest, RemovePathOfTheEmptyTextLeavesTheWorkingFolderAlone)
{
    makeFile("work/keep.txt");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(at("work")));
    const bool strict = CFileUtils::RemovePath("", true);
    const bool loose = CFileUtils::RemovePath("", false);
    QDir::setCurrent(previous);
    EXPECT_FALSE(strict);
    EXPECT_TRUE(loose);
    EXPECT_TRUE(QFileInfo::exists(at("work/keep.txt")));
}

TEST_F(FileUtilsTest, RemovePathThatTheSystemRefuses)
{
    if (isRoot())
        GTEST_SKIP() << "running as root: a read-only folder does not stop removal";
    makeFile("locked/f.txt");
    ASSERT_TRUE(QFile::setPermissions(at("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_FALSE(CFileUtils::RemovePath(at("locked/f.txt"), true));
    EXPECT_TRUE(CFileUtils::RemovePath(at("locked/f.txt"), false));
    EXPECT_FALSE(CFileUtils::RemovePath(at("locked"), true));
    EXPECT_TRUE(QFileInfo::exists(at("locked/f.txt")));
    QFile::setPermissions(at("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FileUtilsTest, IsFileWritable)
{
    makeFile("existing.txt", "content");
    EXPECT_TRUE(CFileUtils::IsFileWritable(at("existing.txt")));
    EXPECT_EQ(contentOf(at("existing.txt")), "content");
    // A new file is made to try and removed again.
    EXPECT_TRUE(CFileUtils::IsFileWritable(at("new.txt")));
    EXPECT_FALSE(QFileInfo::exists(at("new.txt")));
    EXPECT_FALSE(CFileUtils::IsFileWritable(tmp.path()));
    EXPECT_FALSE(CFileUtils::IsFileWritable(at("missing/new.txt")));
    EXPECT_FALSE(QFileInfo::exists(at("missing")));
    if (!isRoot()) {
        ASSERT_TRUE(QFile::setPermissions(at("existing.txt"), QFileDevice::ReadOwner));
        EXPECT_FALSE(CFileUtils::IsFileWritable(at("existing.txt")));
    }
}

TEST_F(FileUtilsTest, ListFilesRecursivelyInNameOrderWithoutHiddenFilesOrLinks)
{
    makeFile("src/b.txt");
    makeFile("src/A.txt");
    makeFile("src/c/d.txt");
    makeFile("src/.hidden");
    ASSERT_TRUE(QFile::link(at("src/b.txt"), at("src/link.txt")));
    ASSERT_TRUE(QFile::link(at("src"), at("src/c/loop")));
    QStringList list{"before"};
    CFileUtils::ListFilesRecursively(at("src"), list);
    EXPECT_EQ(list, QStringList({"before", at("src/A.txt"), at("src/b.txt"), at("src/c/d.txt")}));

    QStringList single;
    CFileUtils::ListFilesRecursively(at("src/b.txt"), single);
    CFileUtils::ListFilesRecursively(at("missing"), single);
    EXPECT_EQ(single, QStringList{at("src/b.txt")});
}

TEST_F(FileUtilsTest, CopyFolder)
{
    makeFile("src/top.txt", "top");
    makeFile("src/sub/inner.txt", "inner");
    makeFile("src/readonly.txt", "ro");
    ASSERT_TRUE(QFile::setPermissions(at("src/readonly.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    makeFile("dst/top.txt", "kept");

    QStatusBar statusBar;
    EXPECT_TRUE(CFileUtils::CopyFolder(at("src"), at("dst"), true, true,
                                     [&statusBar](const QString& text) { statusBar.showMessage(text); }));
    EXPECT_EQ(contentOf(at("dst/top.txt")), "kept");  // an existing file is left alone
    EXPECT_EQ(contentOf(at("dst/sub/inner.txt")), "inner");
    EXPECT_EQ(contentOf(at("dst/readonly.txt")), "ro");
    // Made writable for its owner, its other rights as they were: never writable by others.
    EXPECT_EQ(rights(at("dst/readonly.txt")),
              QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    EXPECT_TRUE(statusBar.currentMessage().startsWith("Copying ")) << qPrintable(statusBar.currentMessage());

    // Without recursive no sub-folder is copied.
    EXPECT_TRUE(CFileUtils::CopyFolder(at("src") + "\\", at("flat"), false, false));
    EXPECT_EQ(contentOf(at("flat/top.txt")), "top");
    EXPECT_FALSE(QFileInfo::exists(at("flat/sub")));
    EXPECT_FALSE(rights(at("flat/readonly.txt")).testFlag(QFileDevice::WriteOther));

    EXPECT_FALSE(CFileUtils::CopyFolder(at("missing"), at("never"), false, true));
    EXPECT_FALSE(QFileInfo::exists(at("never")));
    EXPECT_FALSE(CFileUtils::CopyFolder("", at("never"), false, true));
    EXPECT_FALSE(CFileUtils::CopyFolder(at("src"), "", false, true));
}

TEST_F(FileUtilsTest, CopyFolderIntoItselfEnds)
{
    makeFile("src/f.txt", "f");
    makeFile("src/a/g.txt", "g");
    ASSERT_TRUE(QFile::link(at("src"), at("src/a/loop")));
    EXPECT_TRUE(CFileUtils::CopyFolder(at("src"), at("src/backup"), false, true));
    EXPECT_EQ(contentOf(at("src/backup/f.txt")), "f");
    EXPECT_EQ(contentOf(at("src/backup/a/g.txt")), "g");
    EXPECT_FALSE(QFileInfo::exists(at("src/backup/backup")));
    EXPECT_FALSE(QFileInfo::exists(at("src/backup/a/loop")));
}

// A copy onto a full or a read-only file system names the first copy that failed and the
// system's cause, as the method's Save As shows it.
TEST_F(FileUtilsTest, ACopyTheSystemRefusesNamesTheFileAndTheCause)
{
    makeFile("src/a.fcs", QByteArray(40 * 1024, 'a'));
    makeFile("src/b.fcs", QByteArray(40 * 1024, 'b'));
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        zvtest::CSmallFileSystem disk(200);
        if (!disk.Skipped().isEmpty())
            GTEST_SKIP() << disk.Skipped().toStdString();
        const QString target = disk.FilePath("Copy.zvm");
        ASSERT_TRUE(QDir().mkpath(target));
        ASSERT_TRUE(readOnly ? disk.MakeReadOnly() : disk.Fill(0));
        QStringList failed;
        QString cause;
        CFileUtils::CopyFolder(at("src"), target, true, true, {}, &failed, &cause);
        ASSERT_EQ(failed.size(), 2);
        const QString copy = QDir::toNativeSeparators(target + "/" + QFileInfo(failed.first()).fileName());
        EXPECT_EQ(cause, readOnly ? copy + " could not be written: the folder " + QDir::toNativeSeparators(target)
                                        + " cannot be written."
                                  : copy + " could not be written: the device is full.");
        EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty()) << "a cut copy was left";
    }
}

TEST_F(FileUtilsTest, TempFileNamesAreFreshPrivateFiles)
{
    QStringList names;
    for (int i = 0; i < 20; ++i) {
        const QString name = CFileUtils::GetTempFileName();
        ASSERT_FALSE(name.isEmpty());
        EXPECT_FALSE(names.contains(name));
        names.append(name);
        const QFileInfo info(name);
        EXPECT_TRUE(info.isFile());
        EXPECT_EQ(info.size(), 0);
        EXPECT_EQ(info.path() + "/", CFileUtils::GetTempFolder());
        EXPECT_TRUE(info.fileName().startsWith("qlx") && info.fileName().endsWith(".tmp")) << qPrintable(name);
        EXPECT_EQ(rights(name), QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    for (const QString& name : names)
        QFile::remove(name);
}

TEST(FileUtilsFolders, TempFolderAndSystemDrive)
{
    EXPECT_EQ(CFileUtils::GetTempFolder(), QDir::tempPath() + "/");
    // The root is "/": no drive text, so that GetSystemDrive() + "/x" names /x.
    EXPECT_EQ(CFileUtils::GetSystemDrive(), "");
}

// --- Special folders -------------------------------------------------------------------------

class FileUtilsSpecialFolders : public FileUtilsTest
{
protected:
    void SetUp() override
    {
        FileUtilsTest::SetUp();
        guard.emplace(CFakeSpecialFolders::Below(tmp.path()));
    }
    void TearDown() override { guard.reset(); }

    QString app() const { return QCoreApplication::applicationName(); }

    std::optional<CSpecialFoldersGuard> guard;
};

TEST_F(FileUtilsSpecialFolders, LocationsOfTheProgramsFolders)
{
    struct Case
    {
        const char* label;
        QString found;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"program file", CFileUtils::GetApplicationFilePath(), at("bin/zorvane")},
        {"program folder", CFileUtils::GetApplicationFolder(), at("bin/")},
        {"documents", CFileUtils::GetUserDocumentsPath(), at("Documents/")},
        {"documents program folder", CFileUtils::GetUserDocumentsFolder(false), at("Documents/") + app() + "/"},
        {"auto-recover", CFileUtils::GetAutoRecoverFolder(false), at("Documents/") + app() + "/AutoRecover/"},
        {"all-users documents", CFileUtils::GetAllUsersDocumentsPath(false), at("shared/") + app() + "/"},
        {"user data", CFileUtils::GetUserDataPath(false), at("config/") + app() + "/"},
        {"common app data", CFileUtils::GetCommonAppDataPath(false), at("shared/")},
        {"desktop", CFileUtils::GetDesktopPath(), at("Desktop/")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.label;
    // Asking without create makes nothing.
    EXPECT_FALSE(QFileInfo::exists(at("Documents")));
    EXPECT_FALSE(QFileInfo::exists(at("shared")));
}

TEST_F(FileUtilsSpecialFolders, CreateMakesTheFolderOnEveryCallThatFindsItMissing)
{
    const QString recover = CFileUtils::GetAutoRecoverFolder(true);
    EXPECT_TRUE(QFileInfo(at("Documents/") + app()).isDir());
    EXPECT_TRUE(QFileInfo(recover).isDir());

    ASSERT_TRUE(QDir(at("Documents")).removeRecursively());
    EXPECT_EQ(CFileUtils::GetAutoRecoverFolder(true), recover);
    EXPECT_TRUE(QFileInfo(recover).isDir());

    for (const QString& folder : {CFileUtils::GetUserDataPath(true), CFileUtils::GetAllUsersDocumentsPath(true),
                                  CFileUtils::GetCommonAppDataPath(true)})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << qPrintable(folder);
}

TEST_F(FileUtilsSpecialFolders, LocationsAreKeptAndTakenTheWindowsWayToo)
{
    auto folders = CFakeSpecialFolders::Below(tmp.path());
    folders->userDocuments = "C:\\Users\\me\\Documents";
    guard.emplace(std::move(folders));
    const QString first = CFileUtils::GetUserDocumentsPath();
    EXPECT_TRUE(first.endsWith("C:/Users/me/Documents/")) << qPrintable(first);  // made absolute here
    // A later change of the platform's answer is not seen: the location is kept.
    guard->fake().userDocuments = at("Elsewhere");
    EXPECT_EQ(CFileUtils::GetUserDocumentsPath(), first);
}

TEST_F(FileUtilsSpecialFolders, FindExistingFolder)
{
    makeFolder("kept");
    makeFile("kept/file.txt");
    const QString documents = at("Documents/") + app() + "/";
    struct Case
    {
        const char* label;
        QString path;
        bool isFolder;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"folder deleted", at("kept/gone/deeper/report.pdf"), false, at("kept/report.pdf")},
        {"folder exists", at("kept/report.pdf"), false, at("kept/report.pdf")},
        {"folder path", at("kept/gone/deeper"), true, at("kept/")},
        {"windows form", at("kept") + "\\gone\\x.txt", false, at("kept/x.txt")},
        // A file where a folder was expected cannot hold the name.
        {"file in the way", at("kept/file.txt/x.txt"), false, at("kept/x.txt")},
        {"drive that does not exist", "Q:\\nodrive\\report.pdf", false, documents + "report.pdf"},
        {"bare name", "report.pdf", false, documents + "report.pdf"},
        {"empty file path", "", false, documents},
        {"empty folder path", "", true, documents},
        {"root", "/report.pdf", false, "/report.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileUtils::FindExistingFolder(c.path, c.isFolder), c.expected) << c.label;
    EXPECT_TRUE(QFileInfo(documents).isDir());
}

// Echoes every message to stderr, where a death test can read it.
class CEchoPrompt : public CScriptedPromptService
{
public:
    CPromptService::Button ShowMessage(const Message& m) override
    {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(m.title), qPrintable(m.text));
        return CPromptService::Ok;
    }
};

struct NecessaryFolderCase
{
    const char* label;
    std::function<void(CFakeSpecialFolders&)> clear;
    std::function<void()> ask;
    const char* sentence;
};

void askWithoutFolder(const NecessaryFolderCase& c)
{
    QTemporaryDir dir;
    auto folders = CFakeSpecialFolders::Below(dir.path());
    c.clear(*folders);
    CSpecialFoldersGuard guard(std::move(folders));
    CPromptService::Install(std::make_unique<CEchoPrompt>());
    c.ask();
}

// A folder the program cannot run without: the user is told, then the process ends with -1.
TEST(FileUtilsSpecialFoldersDeathTest, MissingNecessaryFolderEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<NecessaryFolderCase> cases = {
        {"program", [](CFakeSpecialFolders& f) { f.applicationFilePath.clear(); },
         [] { CFileUtils::GetApplicationFolder(); }, "necessary path: application\\."},
        {"documents", [](CFakeSpecialFolders& f) { f.userDocuments.clear(); },
         [] { CFileUtils::GetAutoRecoverFolder(true); }, "necessary path: user document\\."},
        {"shared", [](CFakeSpecialFolders& f) { f.sharedData.clear(); },
         [] { CFileUtils::GetAllUsersDocumentsPath(false); }, "necessary path: app all user doc\\."},
        {"user data", [](CFakeSpecialFolders& f) { f.userData.clear(); },
         [] { CFileUtils::GetUserDataPath(false); }, "necessary path: app user data\\."},
        {"common app data", [](CFakeSpecialFolders& f) { f.sharedData.clear(); },
         [] { CFileUtils::GetCommonAppDataPath(false); }, "necessary path: path 2\\."},
    };
    for (const NecessaryFolderCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EXIT(askWithoutFolder(c), ::testing::ExitedWithCode(255),
                    std::string("\\[Application Error\\] The application was not able to determine a ") + c.sentence
                        + "  The most likely cause of this error is insufficient user permission\\.");
    }
}

}  // namespace

#include "Platform/CLinuxSpecialFolders.h"
#include "Platform/FilePermissions.h"

#include "Platform/FakeSpecialFolders.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <optional>

#include <sys/stat.h>

namespace {

// Sets an environment variable for the life of the guard and restores the previous value.
class EnvGuard
{
public:
    EnvGuard(const char* name, const std::optional<QByteArray>& value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvGuard()
    {
        if (m_previous)
            qputenv(m_name, *m_previous);
        else
            qunsetenv(m_name);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

// The Linux mapping, with HOME pointing into a temporary folder so that nothing of the real
// user's home is read.
class LinuxSpecialFoldersTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    EnvGuard homeGuard{"HOME", home.path().toLocal8Bit()};
    EnvGuard configGuard{"XDG_CONFIG_HOME", std::nullopt};
    EnvGuard dataDirsGuard{"XDG_DATA_DIRS", std::nullopt};
    CLinuxSpecialFolders folders;
};

TEST_F(LinuxSpecialFoldersTest, UserFoldersFollowTheXdgLocations)
{
    ASSERT_TRUE(home.isValid());
    EnvGuard shared(CLinuxSpecialFolders::kSharedDataVariable, std::nullopt);
    EXPECT_EQ(folders.ApplicationFilePath(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(folders.UserDocuments(), home.path() + "/Documents");
    EXPECT_EQ(folders.Desktop(), home.path() + "/Desktop");
    // Tests run in Qt's test mode, which keeps configuration in a folder of its own below HOME.
    EXPECT_TRUE(folders.UserData().startsWith(home.path() + "/")) << qPrintable(folders.UserData());
    // Without the variable: the first system-wide data folder.
    EXPECT_EQ(folders.SharedData(), "/usr/local/share");
}

TEST_F(LinuxSpecialFoldersTest, SharedFolderCanBeChosenByEnvironment)
{
    struct Case
    {
        const char* label;
        std::optional<QByteArray> variable;
        std::optional<QByteArray> dataDirs;
        QString expected;
    };
    const QString chosen = home.path() + "/site";
    const std::vector<Case> cases = {
        {"variable set", chosen.toLocal8Bit(), std::nullopt, chosen},
        {"relative variable made absolute", QByteArray("site/x"), std::nullopt, QDir::current().absoluteFilePath("site/x")},
        {"empty variable ignored", QByteArray(""), QByteArray("/opt/share:/usr/share"), "/opt/share"},
        {"data dirs", std::nullopt, QByteArray("/srv/data:/usr/share"), "/srv/data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EnvGuard shared(CLinuxSpecialFolders::kSharedDataVariable, c.variable);
        EnvGuard dataDirs("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(folders.SharedData(), c.expected);
    }
}

TEST(SpecialFolders, InstallReplacesAndRestoresTheProvider)
{
    const quint64 before = CSpecialFolders::Generation();
    CSpecialFolders* platform = &CSpecialFolders::Instance();
    {
        auto fake = std::make_unique<CFakeSpecialFolders>();
        fake->userDocuments = "/fake/docs";
        CSpecialFoldersGuard guard(std::move(fake));
        EXPECT_NE(CSpecialFolders::Generation(), before);
        EXPECT_EQ(CSpecialFolders::Instance().UserDocuments(), "/fake/docs");
        EXPECT_NE(&CSpecialFolders::Instance(), platform);
    }
    EXPECT_EQ(&CSpecialFolders::Instance(), platform);
    EXPECT_NE(dynamic_cast<CLinuxSpecialFolders*>(platform), nullptr);
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << qPrintable(path);
    return info.st_mode & 07777;
}

void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << qPrintable(path);
}

TEST(FilePermissions, InheritsFromParentWithoutWorldWriteOrFileExecute)
{
    struct Case
    {
        const char* label;
        mode_t parent;
        bool folder;
        mode_t expected;
    };
    const std::vector<Case> cases = {
        {"private folder", 0700, true, 0700},
        {"group folder", 0770, true, 0770},
        {"set-group-id folder keeps the bit", 02775, true, 02775},
        {"world-writable parent", 0777, true, 0775},
        {"sticky world-writable parent", 01777, true, 0775},
        {"file takes no execute", 0750, false, 0640},
        {"file below world-writable parent", 0777, false, 0664},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString parent = root.filePath("parent");
        ASSERT_TRUE(QDir().mkdir(parent));
        const QString child = parent + "/child";
        if (c.folder) {
            ASSERT_TRUE(QDir().mkdir(child));
        } else {
            QFile file(child);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        setMode(parent, c.parent);
        // The set-group-id bit of a folder comes from mkdir below such a parent; give it by hand.
        if (c.folder && (c.parent & S_ISGID))
            setMode(child, 02755);
        EXPECT_TRUE(zv::platform::InheritPermissions(child, parent));
        EXPECT_EQ(modeOf(child), c.expected);
        setMode(parent, 0700);
    }
    EXPECT_FALSE(zv::platform::InheritPermissions("/no/such/child", "/no/such"));
}

}  // namespace

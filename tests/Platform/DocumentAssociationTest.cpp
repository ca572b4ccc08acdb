// The desktop association of the document type: the MIME package and the desktop entry under the
// user's data folder, for a program path with blanks and characters the Exec rules escape; when
// they are written and the desktop's caches refreshed, and when an installed entry of this
// program makes them unneeded.  The installed MIME package is the one the program writes.

#include "Platform/CLinuxAccountSystem.h"
#include "Platform/DocumentAssociation.h"

#include "Platform/FakeSpecialFolders.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Sets an environment variable for the scope and puts the previous value back.
class EnvironmentGuard
{
public:
    EnvironmentGuard(const char* name, const QByteArray& value)
        : m_name(name), m_previous(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentGuard()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* m_name;
    QByteArray m_previous;
    bool m_had;
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return !executable || file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class DocumentAssociation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        zv::association::SetRefreshRunner([this](const QString& program, const QStringList& arguments) {
            refreshes << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        });
    }
    void TearDown() override { zv::association::SetRefreshRunner({}); }
    QByteArray Read(const QString& relative) const { return ReadFile(root.path() + "/data/" + relative); }

    QTemporaryDir root;
    EnvironmentGuard dataHome{"XDG_DATA_HOME", (root.path() + "/data").toLocal8Bit()};
    EnvironmentGuard dataDirs{"XDG_DATA_DIRS", (root.path() + "/system-a:" + root.path() + "/system-b").toLocal8Bit()};
    QStringList refreshes;
};

TEST_F(DocumentAssociation, WritesTheMimePackageAndADesktopEntryWithTheProgramPathQuoted)
{
    auto folders = CFakeSpecialFolders::Below(root.path());
    folders->applicationFilePath = root.path() + "/My Programs/zorvane";
    CSpecialFoldersGuard guard(std::move(folders));

    zv::association::RegisterDocumentFileAssociation(".zv", "Zorvane Document");

    const QByteArray mime = Read("mime/packages/Zorvane.Document.xml");
    EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-zorvane.document\">")) << mime.toStdString();
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.zv\"/>")) << mime.toStdString();
    EXPECT_TRUE(mime.contains("<comment>Zorvane Document</comment>")) << mime.toStdString();

    const QByteArray entry = Read("applications/Zorvane.Document.desktop");
    const QByteArray exec = "Exec=\"" + (root.path() + "/My Programs/zorvane").toUtf8() + "\" %f\n";
    EXPECT_TRUE(entry.contains(exec)) << entry.toStdString();
    EXPECT_TRUE(entry.contains("MimeType=application/x-zorvane.document;\n")) << entry.toStdString();
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));

    // A second start writes the same files again.
    zv::association::RegisterDocumentFileAssociation(".zv", "Zorvane Document");
    EXPECT_EQ(Read("applications/Zorvane.Document.desktop"), entry);
}

TEST_F(DocumentAssociation, ExecQuotingEscapesTheReservedCharacters)
{
    // Inside the quotes '"', '$', '`' and '\' take a backslash and '%' doubles; the string
    // escaping of the file then doubles every backslash.
    EXPECT_EQ(zv::association::QuoteExecArgument("/opt/a b/zorvane"), "\"/opt/a b/zorvane\"");
    EXPECT_EQ(zv::association::QuoteExecArgument("/opt/\"q\"$x`y`\\z%1"), "\"/opt/\\\"q\\\"\\$x\\`y\\`\\\\z%%1\"");

    auto folders = CFakeSpecialFolders::Below(root.path());
    folders->applicationFilePath = root.path() + "/a$b \"c\"/zorvane";
    CSpecialFoldersGuard guard(std::move(folders));
    zv::association::RegisterDocumentFileAssociation(".zv", "Zorvane");
    const QByteArray entry = Read("applications/Zorvane.desktop");
    EXPECT_TRUE(entry.contains("Exec=\"" + root.path().toUtf8() + "/a\\\\$b \\\\\"c\\\\\"/zorvane\" %f\n"))
        << entry.toStdString();
    EXPECT_FALSE(Read("mime/packages/Zorvane.xml").isEmpty());
}

TEST_F(DocumentAssociation, AnEmptyExtensionOrDescriptionWritesNothing)
{
    zv::association::RegisterDocumentFileAssociation(".zv", QString());
    zv::association::RegisterDocumentFileAssociation(QString(), "Zorvane Document");
    EXPECT_FALSE(QDir(root.path() + "/data").exists());
    EXPECT_TRUE(refreshes.isEmpty()) << refreshes.join('\n').toStdString();
}

TEST_F(DocumentAssociation, TheCachesAreRefreshedOnlyWhenAFileChanged)
{
    auto folders = CFakeSpecialFolders::Below(root.path());
    CSpecialFoldersGuard guard(std::move(folders));
    const QString data = root.path() + "/data/";
    const QStringList refreshBoth{"update-mime-database " + data + "mime", "update-desktop-database " + data + "applications"};

    // First start: both files, one refresh of each cache.
    zv::association::RegisterDocumentFileAssociation(".zv", "Zorvane Document");
    EXPECT_FALSE(Read("mime/packages/Zorvane.Document.xml").isEmpty());
    EXPECT_FALSE(Read("applications/Zorvane.Document.desktop").isEmpty());
    EXPECT_EQ(refreshes, refreshBoth);

    // Second start with the same content: the files are not touched, nothing is refreshed.
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    for (const QString name : {"mime/packages/Zorvane.Document.xml", "applications/Zorvane.Document.desktop"}) {
        QFile file(data + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    refreshes.clear();
    zv::association::RegisterDocumentFileAssociation(".zv", "Zorvane Document");
    EXPECT_TRUE(refreshes.isEmpty()) << refreshes.join('\n').toStdString();
    EXPECT_EQ(QFileInfo(data + "applications/Zorvane.Document.desktop").lastModified(), old);
    EXPECT_EQ(QFileInfo(data + "mime/packages/Zorvane.Document.xml").lastModified(), old);

    // Another description: new files, refreshed again.
    zv::association::RegisterDocumentFileAssociation(".zv", "Zorvane Workbook");
    EXPECT_TRUE(Read("mime/packages/Zorvane.Workbook.xml").contains("<comment>Zorvane Workbook</comment>"));
    EXPECT_TRUE(Read("applications/Zorvane.Workbook.desktop").contains("MimeType=application/x-zorvane.workbook;"));
    EXPECT_EQ(refreshes, refreshBoth);

    // The program moved: only the desktop entry changes, and that is enough.
    refreshes.clear();
    guard.fake().applicationFilePath = root.path() + "/elsewhere/zorvane";
    zv::association::RegisterDocumentFileAssociation(".zv", "Zorvane Workbook");
    EXPECT_TRUE(Read("applications/Zorvane.Workbook.desktop").contains("/elsewhere/zorvane"));
    EXPECT_EQ(refreshes, refreshBoth);
}

// An installed desktop entry of the document type in a system data folder.
TEST_F(DocumentAssociation, AnInstalledEntryOfThisProgramMakesThePerUserFilesUnneeded)
{
    const QString program = root.path() + "/prefix/bin/zorvane";
    ASSERT_TRUE(WriteFile(program, "#!/bin/sh\n", true));
    const QString link = root.path() + "/links/zorvane";
    QDir().mkpath(root.path() + "/links");
    ASSERT_TRUE(QFile::link(program, link));
    const QString other = root.path() + "/other/bin/zorvane";
    ASSERT_TRUE(WriteFile(other, "#!/bin/sh\n", true));

    struct Case
    {
        const char* what;
        QString folder;  // the system data folder that holds the entry
        QByteArray exec;
        QString path;    // $PATH
        bool installed;
    };
    const QString a = root.path() + "/system-a/";
    const QString b = root.path() + "/system-b/";
    const QString bin = root.path() + "/prefix/bin";
    const Case cases[] = {
        {"a bare name found on the PATH", b, "zorvane %f", root.path() + "/other/bin:" + bin, false},
        {"a bare name, this program first on the PATH", b, "zorvane %f", bin + ":" + root.path() + "/other/bin", true},
        {"a bare name through a link on the PATH", a, "zorvane %f", root.path() + "/links", true},
        {"an absolute path", a, "\"" + program.toUtf8() + "\" %f", "/nonexistent", true},
        {"another program's path", a, other.toUtf8() + " %f", bin, false},
        {"a bare name not on the PATH", a, "zorvane %f", "/nonexistent", false},
        {"a relative path", a, "bin/zorvane %f", bin, false},
    };
    for (const Case& c : cases) {
        QDir(root.path() + "/data").removeRecursively();
        QDir(a).removeRecursively();
        QDir(b).removeRecursively();
        refreshes.clear();
        auto folders = CFakeSpecialFolders::Below(root.path());
        folders->applicationFilePath = program;
        CSpecialFoldersGuard guard(std::move(folders));
        EnvironmentGuard path("PATH", c.path.toLocal8Bit());
        ASSERT_TRUE(WriteFile(c.folder + "applications/Zorvane.Document.desktop",
                              "[Desktop Entry]\nType=Application\nName=Zorvane\nExec=" + c.exec + "\n"));

        zv::association::RegisterDocumentFileAssociation(".zv", "Zorvane Document");
        EXPECT_EQ(zv::association::IsInstalledForThisProgram("Zorvane Document"), c.installed) << c.what;
        if (c.installed) {
            EXPECT_FALSE(QDir(root.path() + "/data").exists()) << c.what;
            EXPECT_TRUE(refreshes.isEmpty()) << c.what;
        } else {
            // The per-user entry shadows the installed one.
            EXPECT_TRUE(Read("applications/Zorvane.Document.desktop").contains(program.toUtf8())) << c.what;
            EXPECT_FALSE(Read("mime/packages/Zorvane.Document.xml").isEmpty()) << c.what;
            EXPECT_EQ(refreshes.size(), 2) << c.what;
        }
    }
}

TEST_F(DocumentAssociation, TheExecProgramIsReadBackAsItWasWritten)
{
    for (const QString& name : {QStringLiteral("/My Programs/zorvane"), QStringLiteral("/a$b \"c\"/100% `x`/%f y/zorvane")}) {
        auto folders = CFakeSpecialFolders::Below(root.path());
        folders->applicationFilePath = root.path() + name;
        CSpecialFoldersGuard guard(std::move(folders));
        zv::association::RegisterDocumentFileAssociation(".zv", "Zorvane Document");
        const QByteArray entry = Read("applications/Zorvane.Document.desktop");
        EXPECT_EQ(zv::association::ExecProgram(entry).toStdString(), (root.path() + name).toStdString()) << entry.toStdString();
    }
    // Only the Exec key of the entry's own group counts.
    EXPECT_EQ(zv::association::ExecProgram("[Desktop Action New]\nExec=other\n[Desktop Entry]\nTryExec=x\nExec = \"zv\\sx\" %f\n"),
              QStringLiteral("zv x"));
    EXPECT_EQ(zv::association::ExecProgram("[Desktop Entry]\nName=Zorvane\n"), QString());
}

TEST_F(DocumentAssociation, SystemFoldersComeFromTheEnvironment)
{
    EXPECT_EQ(zv::association::SystemDataFolders(), QStringList({root.path() + "/system-a/", root.path() + "/system-b/"}));
    {
        EnvironmentGuard relative("XDG_DATA_DIRS", "share:");
        EXPECT_EQ(zv::association::SystemDataFolders(), QStringList({"/usr/local/share/", "/usr/share/"}));
    }
}

// The files an installation puts in place, as the source holds them.
TEST(InstalledDesktopFiles, TheMimePackageIsTheOneTheProgramWritesAndThePamServiceIsOurs)
{
    const QString packaging = QStringLiteral(ZORVANE_TEST_DATA "/../../packaging/linux/");
    const QByteArray package = ReadFile(packaging + "Zorvane.Document.xml");
    ASSERT_FALSE(package.isEmpty()) << "no " << qPrintable(packaging) << "Zorvane.Document.xml";
    EXPECT_EQ(package, zv::association::MimePackage(".zv", "Zorvane Document"));

    QXmlStreamReader xml(package);
    QString type, pattern;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value(QLatin1String("type")).toString();
        else if (xml.name() == QLatin1String("glob"))
            pattern = xml.attributes().value(QLatin1String("pattern")).toString();
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    EXPECT_EQ(type, QStringLiteral("application/x-zorvane.document"));
    EXPECT_EQ(pattern, QStringLiteral("*.zv"));

    const QByteArray entry = ReadFile(packaging + "Zorvane.Document.desktop");
    EXPECT_TRUE(entry.contains("\nMimeType=" + zv::association::MimeTypeName("Zorvane Document").toUtf8() + ";\n"));
    EXPECT_EQ(zv::association::ExecProgram(entry), QStringLiteral("zorvane"));

    const QByteArray pam = ReadFile(packaging + "pam.d/" + QLatin1String(CLinuxAccountSystem::kPamService));
    EXPECT_TRUE(pam.contains("\n@include common-auth\n")) << pam.toStdString();
    EXPECT_TRUE(pam.contains("\n@include common-account\n")) << pam.toStdString();
}

}  // namespace

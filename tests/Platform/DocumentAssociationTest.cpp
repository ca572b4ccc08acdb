// The desktop association of the document type: the MIME package and the desktop entry under the
// user's data folder, for a program path with blanks and characters the Exec rules escape.

#include "Platform/DocumentAssociation.h"

#include "Platform/FakeSpecialFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DocumentAssociation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        previous = qgetenv("XDG_DATA_HOME");
        hadPrevious = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (root.path() + "/data").toLocal8Bit());
    }
    void TearDown() override
    {
        if (hadPrevious)
            qputenv("XDG_DATA_HOME", previous);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QByteArray Read(const QString& relative) const
    {
        QFile file(root.path() + "/data/" + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir root;
    QByteArray previous;
    bool hadPrevious = false;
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
}

}  // namespace

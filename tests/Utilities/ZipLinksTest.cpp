// Packing a folder that holds symbolic links: a link is never followed (a link to a parent, to a
// folder elsewhere, to a file elsewhere), each is left out with a line in the log, by the streaming
// packer and by the threaded one alike; and a folder past the archive's limits is refused while it
// is planned, before the archive's file or folder exists.

#include "Utilities/CQLXZipUtils.h"

#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>

namespace {

void WriteLinkedFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every file and folder the archive unpacks to, relative and sorted (folders end with '/').
QStringList Unpacked(const QString& zip, const QString& out)
{
    QDir().mkpath(out);
    QString error;
    EXPECT_TRUE(CQLXZipUtils::ExtractArchive(zip, out, &error)) << error.toStdString();
    QStringList found;
    QDirIterator it(out, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        found << QDir(out).relativeFilePath(path) + (QFileInfo(path).isDir() ? "/" : "");
    }
    found.sort();
    return found;
}

TEST(ZipLinks, LinksAreLeftOutWithALineAndNeverFollowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A method folder whose Graphics and Reports hold links to their parent (the walk would never
    // end), a link to a folder elsewhere and a link to a file elsewhere.
    const QString method = dir.filePath("Loop.zvm");
    const QString elsewhere = dir.filePath("elsewhere");
    WriteLinkedFile(method + "/ProjectVersion.xml", "<ProjectProperties><Version>1</Version></ProjectProperties>");
    WriteLinkedFile(method + "/Batch System/BatchSystem.zbv", "batch");
    WriteLinkedFile(elsewhere + "/system/secret.conf", "not the method's");
    WriteLinkedFile(elsewhere + "/passwd", "root:x:0:0");
    ASSERT_TRUE(QDir().mkpath(method + "/Graphics"));
    ASSERT_TRUE(QDir().mkpath(method + "/Reports"));
    struct Link
    {
        const char* at;
        QString target;
    };
    const Link links[] = {{"/Graphics/loop", ".."},
                          {"/Reports/loop2", ".."},
                          {"/Settings", elsewhere + "/system"},
                          {"/Batch System/users", elsewhere + "/passwd"}};
    for (const Link& link : links)
        ASSERT_TRUE(QFile::link(link.target, method + link.at)) << link.at;

    const QStringList expected{"Batch System/", "Batch System/BatchSystem.zbv", "Graphics/", "ProjectVersion.xml",
                               "Reports/"};
    for (const int threads : {0, 4}) {
        SCOPED_TRACE(threads);
        CTestLogSink log;
        QString zip = dir.filePath(QStringLiteral("loop%1.zip").arg(threads));
        QString error;
        ASSERT_TRUE(CQLXZipUtils::CreateArchive(method, zip, true, &error, {}, false, threads)) << error.toStdString();
        EXPECT_EQ(Unpacked(zip, dir.filePath(QStringLiteral("out%1").arg(threads))), expected);
        QStringList leftOut;
        for (const QString& line : log.Texts()) {
            if (line.startsWith("Archive left out the link: "))
                leftOut << line;
        }
        ASSERT_EQ(leftOut.size(), 4) << leftOut.join('\n').toStdString();
        for (const Link& link : links) {
            const QString line = "Archive left out the link: " + method + link.at + " -> ";
            EXPECT_TRUE(std::any_of(leftOut.begin(), leftOut.end(),
                                    [&line](const QString& text) { return text.startsWith(line); }))
                << line.toStdString();
        }
    }
}

TEST(ZipLinks, AFolderPastTheLimitsIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("Method.zvm");
    for (int i = 0; i < 6; ++i)
        WriteLinkedFile(source + QStringLiteral("/FCS Files/tube%1.fcs").arg(i), QByteArray(100, char('a' + i)));
    struct Case
    {
        const char* what;
        int maxEntries;
        qint64 maxTotalBytes;
        const char* why;  // empty: the archive is written
    };
    // Seven entries (the folder and its six files) of 600 bytes.
    const Case cases[] = {
        {"entries", 6, 1000, "The folder holds more than 6 entries.  "},
        {"bytes", 100, 599, "The folder holds more than 599 bytes.  "},
        {"at the limits", 7, 600, ""},
    };
    for (const Case& c : cases) {
        for (const int threads : {0, 2}) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
            ZipExtractionLimits limits;
            limits.maxEntries = c.maxEntries;
            limits.maxTotalBytes = c.maxTotalBytes;
            // The archive's folder is made only once the plan holds.
            const QString folder = dir.filePath(QStringLiteral("%1-%2").arg(c.what).arg(threads));
            QString zip = folder + "/m.zip";
            QString error;
            const bool written = CQLXZipUtils::CreateArchive(source, zip, true, &error, {}, false, threads, limits);
            if (*c.why == '\0') {
                EXPECT_TRUE(written) << error.toStdString();
                EXPECT_TRUE(QFileInfo::exists(zip));
                continue;
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(error, "Unable to create the zip archive " + zip + ".  " + c.why);
            EXPECT_EQ(CQLXZipUtils::LastPlanRefusal(), c.why);
            EXPECT_FALSE(QFileInfo::exists(folder)) << "something was written";
        }
    }
}

}  // namespace

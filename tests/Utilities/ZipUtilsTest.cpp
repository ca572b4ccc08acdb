#include "Utilities/CQLXZipUtils.h"

#include "Utilities/CArchiveProgress.h"

#include <gtest/gtest.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QStatusBar>

#include <algorithm>

#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entryNames(const QString& archive)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return {"<unreadable>"};
    QStringList names = zip.getFileNameList();
    names.sort();
    return names;
}

// Every file and folder below root, relative and sorted.
QStringList treeOf(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// An archive holding the given entries exactly as named, written without any checks.
void craftArchive(const QString& path, const QList<QPair<QString, QByteArray>>& entries,
                  quint32 externalAttr = 0)
{
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : entries) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(name);
        if (externalAttr != 0)
            info.externalAttr = externalAttr;
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, info));
        file.write(data);
        file.close();
    }
    zip.close();
}

class ZipUtils : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
    QString path(const QString& name) const { return m_tmp.path() + '/' + name; }
    QTemporaryDir m_tmp;
};

TEST_F(ZipUtils, FolderRoundTripsAndArchiveNeverHoldsItself)
{
    const QString src = path("Method");
    writeFile(src + "/a.txt", "alpha");
    writeFile(src + "/sub/b.bin", QByteArray(3 * 1048576 + 17, '\x5a'));  // more than one copy block
    writeFile(src + "/sub/deeper/c.txt", "");
    writeFile(src + "/sub/deeper/\xc3\xa9t\xc3\xa9.txt", "unicode name");
    QDir().mkpath(src + "/emptyFolder");

    QString archive = src + "/inside";  // inside the packed folder, no suffix
    QString error = "unchanged";
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(src, archive, true, &error));
    EXPECT_EQ(archive, src + "/inside.zip");
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(entryNames(archive),
              (QStringList{"a.txt", "emptyFolder/", "sub/", "sub/b.bin", "sub/deeper/", "sub/deeper/c.txt",
                           QString::fromUtf8("sub/deeper/\xc3\xa9t\xc3\xa9.txt")}));

    // Packing again replaces the archive (which now lies in the folder) rather than extending it.
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(src, archive, true, &error));
    EXPECT_FALSE(entryNames(archive).contains("inside.zip"));
    EXPECT_EQ(entryNames(archive).size(), 7);

    const QString out = path("out");
    QDir().mkpath(out);
    ASSERT_TRUE(CQLXZipUtils::ExtractArchive(archive, out, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    QStringList expected = treeOf(src);
    expected.removeAll("inside.zip");
    EXPECT_EQ(treeOf(out), expected);
    EXPECT_EQ(readFile(out + "/sub/b.bin"), readFile(src + "/sub/b.bin"));
    EXPECT_EQ(readFile(out + "/a.txt"), "alpha");
    EXPECT_EQ(readFile(out + "/sub/deeper/c.txt"), "");
}

TEST_F(ZipUtils, DefaultNamesAndFolders)
{
    const QString src = path("Work/Method");
    writeFile(src + "/x.txt", "x");
    writeFile(src + "/sub/y.txt", "y");

    QString archive;
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(src, archive, true));
    EXPECT_EQ(archive, path("Work/Method.zip"));
    EXPECT_TRUE(QFileInfo::exists(archive));

    QString elsewhere = path("Out/deep/pack");
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(src, elsewhere, false));
    EXPECT_EQ(elsewhere, path("Out/deep/pack.zip"));
    // Without recursion only the files directly inside, and no folder entries.
    EXPECT_EQ(entryNames(elsewhere), QStringList{"x.txt"});

    // An empty destination unpacks beside the archive into a folder named after it.
    ASSERT_TRUE(CQLXZipUtils::ExtractArchive(elsewhere, QString()));
    EXPECT_EQ(readFile(path("Out/deep/pack/x.txt")), "x");
}

TEST_F(ZipUtils, EmptyFolderAndFailures)
{
    QDir().mkpath(path("empty"));
    QString archive = path("empty.zip");
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(path("empty"), archive, true));
    // No entries: the archive is its 22-byte end record alone.
    EXPECT_EQ(QFileInfo(archive).size(), 22);
    QString error;
    QDir().mkpath(path("dest"));
    EXPECT_FALSE(CQLXZipUtils::ExtractArchive(archive, path("dest"), &error));
    EXPECT_EQ(error, QString("Failed to extract files from %1.  ").arg(archive));

    // A missing source folder leaves no archive.
    QString missing = path("none.zip");
    EXPECT_FALSE(CQLXZipUtils::CreateArchive(path("nothere"), missing, true, &error));
    EXPECT_EQ(error, QString("Unable to create the zip archive %1.  ").arg(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));

    EXPECT_FALSE(CQLXZipUtils::ExtractArchive(path("nothere.zip"), path("dest"), &error));
    EXPECT_EQ(error, QString("The source archive doesn't exist:  %1.  ").arg(path("nothere.zip")));
    EXPECT_FALSE(CQLXZipUtils::ExtractArchive(archive, path("nodest"), &error));
    EXPECT_EQ(error, QString("Failed to extract %1:  does not exist.  ").arg(path("nodest/")));
}

TEST_F(ZipUtils, ArchiveThatCannotBeRemovedIsLeftAlone)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: a write-protected folder does not stop the removal";
    writeFile(path("src/a.txt"), "a");
    writeFile(path("locked/pack.zip"), "old contents");
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString archive = path("locked/pack.zip");
    QString error;
    EXPECT_FALSE(CQLXZipUtils::CreateArchive(path("src"), archive, true, &error));
    EXPECT_EQ(error, QString("Could not overwrite existing archive: %1.  ").arg(archive));
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readFile(archive), "old contents");
}

TEST_F(ZipUtils, FailedWriteLeavesNoPartialArchive)
{
    writeFile(path("src/a.txt"), "a");
    writeFile(path("src/b.txt"), "b");
    // The target's folder is a file: nothing can be written there.
    writeFile(path("blocker"), "file");
    QString archive = path("blocker/pack.zip");
    QStatusBar bar;
    const auto toBar = [&bar](const QString& text) { bar.showMessage(text); };
    EXPECT_FALSE(CQLXZipUtils::CreateArchive(path("src"), archive, true, toBar));
    EXPECT_EQ(bar.currentMessage(), "Archiving error.");
    EXPECT_FALSE(QFileInfo::exists(archive));

    // An unreadable file fails the archive half way and the part written is removed.
    if (geteuid() != 0) {
        QFile::setPermissions(path("src/b.txt"), {});
        QString second = path("second.zip");
        EXPECT_FALSE(CQLXZipUtils::CreateArchive(path("src"), second, true, toBar));
        EXPECT_FALSE(QFileInfo::exists(second));
    }
}

TEST_F(ZipUtils, ProgressWindowAndStatusBarFollowThePacking)
{
    writeFile(path("src/one/f1.txt"), "1");
    writeFile(path("src/one/f2.txt"), "2");
    QStringList seen;
    // Packing lets the event loop run between files; each pass records what the window shows.
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&seen] {
        if (const CArchiveProgress* dlg = CQLXZipUtils::GetProgressDialog())
            seen << dlg->GetTitle() + "|" + dlg->GetText1() + "|" + dlg->GetText2();
    });
    probe.start();
    QStatusBar bar;
    QString archive = path("pack.zip");
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(
        path("src"), archive, true, [&bar](const QString& text) { bar.showMessage(text); }, true));
    probe.stop();
    EXPECT_EQ(CQLXZipUtils::GetProgressDialog(), nullptr);
    EXPECT_EQ(bar.currentMessage(), "Archiving complete.");
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.first().startsWith("Creating archive pack.zip...|Adding folder: one|Zipping f"))
        << seen.first().toStdString();
}

TEST_F(ZipUtils, ForeignArchivesExtract)
{
    writeFile(path("src/top.txt"), "top");
    writeFile(path("src/sub/inner.txt"), "inner");
    const QString zipTool = QStandardPaths::findExecutable("zip");
    const QString python = QStandardPaths::findExecutable("python3");
    if (zipTool.isEmpty() && python.isEmpty())
        GTEST_SKIP() << "neither Info-ZIP zip nor python3 is installed";
    int tried = 0;
    if (!zipTool.isEmpty()) {
        QProcess proc;
        proc.setWorkingDirectory(path("src"));
        proc.start(zipTool, {"-q", "-r", path("infozip.zip"), "."});
        ASSERT_TRUE(proc.waitForFinished(30000));
        QDir().mkpath(path("x1"));
        QString error;
        ASSERT_TRUE(CQLXZipUtils::ExtractArchive(path("infozip.zip"), path("x1"), &error)) << error.toStdString();
        EXPECT_EQ(readFile(path("x1/sub/inner.txt")), "inner");
        EXPECT_EQ(readFile(path("x1/top.txt")), "top");
        ++tried;
    }
    if (!python.isEmpty()) {
        QProcess proc;
        proc.start(python, {"-c",
                            "import zipfile,sys\n"
                            "with zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED) as z:\n"
                            "  z.writestr('top.txt','top')\n  z.writestr('sub/inner.txt','inner')\n",
                            path("python.zip")});
        ASSERT_TRUE(proc.waitForFinished(30000));
        QDir().mkpath(path("x2"));
        QString error;
        ASSERT_TRUE(CQLXZipUtils::ExtractArchive(path("python.zip"), path("x2"), &error)) << error.toStdString();
        EXPECT_EQ(readFile(path("x2/sub/inner.txt")), "inner");
        ++tried;
    }
    EXPECT_GT(tried, 0);
}

TEST_F(ZipUtils, CraftedArchivesAreRefusedWithNothingWritten)
{
    struct Case
    {
        const char* what;
        QString entry;
        quint32 attr;
        const char* reason;
    };
    const QList<Case> cases = {
        {"climbs out", "../evil.txt", 0, "outside the destination"},
        {"climbs out later", "ok/../../evil.txt", 0, "outside the destination"},
        {"absolute", "/tmp/evil.txt", 0, "outside the destination"},
        {"drive letter", "C:/evil.txt", 0, "outside the destination"},
        {"backslashes", "..\\evil.txt", 0, "outside the destination"},
        {"symbolic link", "link", 0120777u << 16, "symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = path("crafted.zip");
        QFile::remove(archive);
        // A harmless entry first: the check must come before anything is written.
        craftArchive(archive, {{"first.txt", "fine"}, {c.entry, "/etc/passwd"}}, 0);
        if (c.attr != 0) {
            QFile::remove(archive);
            QuaZip zip(archive);
            ASSERT_TRUE(zip.open(QuaZip::mdCreate));
            for (const QString& name : {QString("first.txt"), c.entry}) {
                QuaZipFile file(&zip);
                QuaZipNewInfo info(name);
                if (name == c.entry)
                    info.externalAttr = c.attr;
                ASSERT_TRUE(file.open(QIODevice::WriteOnly, info));
                file.write("/etc/passwd");
                file.close();
            }
            zip.close();
        }
        const QString dest = path("dest/inner");
        QDir(path("dest")).removeRecursively();
        QDir().mkpath(dest);
        QString error;
        EXPECT_FALSE(CQLXZipUtils::ExtractArchive(archive, dest, &error));
        EXPECT_TRUE(error.startsWith(QString("Failed to extract files from %1.  ").arg(archive)));
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_TRUE(treeOf(path("dest")) == QStringList{"inner"}) << treeOf(path("dest")).join(',').toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("evil.txt")));
        EXPECT_FALSE(QFileInfo::exists(path("dest/evil.txt")));
    }
}

TEST_F(ZipUtils, DamagedArchivesGiveAClearError)
{
    writeFile(path("src/a.txt"), QByteArray(200000, 'a'));
    writeFile(path("src/b.txt"), "b");
    QString archive = path("good.zip");
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(path("src"), archive, true));
    const QByteArray good = readFile(archive);

    // The compressed data of a.txt damaged: found through its local header.
    QByteArray flipped = good;
    qsizetype data = -1;
    for (qsizetype at = good.indexOf("PK\x03\x04"); at >= 0; at = good.indexOf("PK\x03\x04", at + 4)) {
        const auto u16 = [&](qsizetype i) { return int(quint8(good[i])) | int(quint8(good[i + 1])) << 8; };
        const int nameLength = u16(at + 26);
        if (good.mid(at + 30, nameLength) == "a.txt")
            data = at + 30 + nameLength + u16(at + 28);
    }
    ASSERT_GT(data, 0);
    for (qsizetype i = data + 5; i < data + 25; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x55);

    const QList<QPair<const char*, QByteArray>> cases = {
        {"not a zip", QByteArray("this is plain text, not an archive at all")},
        {"empty file", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"damaged data", flipped},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const QString bad = path("bad.zip");
        QFile::remove(bad);
        writeFile(bad, bytes);
        QDir(path("dest")).removeRecursively();
        QDir().mkpath(path("dest"));
        QString error;
        EXPECT_FALSE(CQLXZipUtils::ExtractArchive(bad, path("dest"), &error));
        EXPECT_TRUE(error.startsWith(QString("Failed to extract files from %1.  ").arg(bad))) << error.toStdString();
        EXPECT_TRUE(treeOf(path("dest")).isEmpty()) << treeOf(path("dest")).join(',').toStdString();
    }
}

TEST_F(ZipUtils, ClaimedSizesDoNotDriveAllocation)
{
    writeFile(path("src/a.txt"), QByteArray(200000, 'a'));
    QString archive = path("good.zip");
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(path("src"), archive, true));
    // The central directory claims a 4 GiB entry: unpacking streams through its own buffer, so
    // the claim either fails cleanly or the real contents come out, never a huge allocation.
    QByteArray bytes = readFile(archive);
    const qsizetype central = bytes.lastIndexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    for (int i = 20; i < 28; ++i)
        bytes[central + i] = '\xff';
    writeFile(path("huge.zip"), bytes);
    QDir().mkpath(path("dest"));
    QString error;
    if (CQLXZipUtils::ExtractArchive(path("huge.zip"), path("dest"), &error)) {
        EXPECT_EQ(readFile(path("dest/a.txt")), QByteArray(200000, 'a'));
    } else {
        EXPECT_TRUE(error.startsWith(QString("Failed to extract files from %1.  ").arg(path("huge.zip"))));
        EXPECT_TRUE(treeOf(path("dest")).isEmpty());
    }
}

// Where an entry's local header and its data begin, and where its central-directory record is.
struct EntryPlace
{
    qsizetype local = -1;
    qsizetype data = -1;
    qsizetype central = -1;
};

EntryPlace placeOf(const QByteArray& zip, const QByteArray& name)
{
    const auto u16 = [&](qsizetype i) { return int(quint8(zip[i])) | int(quint8(zip[i + 1])) << 8; };
    EntryPlace place;
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4)) {
        if (zip.mid(at + 30, u16(at + 26)) == name) {
            place.local = at;
            place.data = at + 30 + u16(at + 26) + u16(at + 28);
        }
    }
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        if (zip.mid(at + 46, u16(at + 28)) == name)
            place.central = at;
    return place;
}

void putU32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// A settings-like text: lines that deflate well but not to nothing.
QByteArray iniText()
{
    QByteArray text = "[General]\n";
    for (int i = 0; i < 60; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i * 7919 % 1000) + "\n";
    return text;
}

TEST_F(ZipUtils, AFlippedByteNeverUnpacksAsSuccessWithChangedContents)
{
    const QByteArray ini = iniText();
    writeFile(path("src/Zorvane.ini"), ini);
    writeFile(path("src/other.txt"), "second entry");
    QString archive = path("settings.zip");
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(path("src"), archive, false));
    const QByteArray good = readFile(archive);
    const EntryPlace place = placeOf(good, "Zorvane.ini");
    ASSERT_GT(place.data, 0);
    const qsizetype compressed = qsizetype(quint8(good[place.central + 20])) | qsizetype(quint8(good[place.central + 21])) << 8;
    ASSERT_GT(compressed, 16);

    // Every byte of the entry's deflated data flipped in turn, in three ways: a flip that gives a
    // stream which still inflates (often to a shorter or changed text) must be caught by the size
    // or CRC-32 check, never land as the file.
    int refused = 0;
    for (qsizetype i = place.data; i < place.data + compressed; ++i) {
        for (const char mask : {'\x01', '\x40', '\xff'}) {
            QByteArray bad = good;
            bad[i] = char(bad[i] ^ mask);
            const QString badPath = path("bad.zip");
            QFile::remove(badPath);
            writeFile(badPath, bad);
            const QString dest = path("dest");
            QDir(dest).removeRecursively();
            QDir().mkpath(dest);
            QString error;
            if (CQLXZipUtils::ExtractArchive(badPath, dest, &error)) {
                // Only a flip that changes nothing of the unpacked bytes (a padding bit of the
                // stream's last byte) may unpack.
                EXPECT_EQ(readFile(dest + "/Zorvane.ini"), ini) << "byte " << i << " mask " << int(quint8(mask));
            } else {
                ++refused;
                EXPECT_TRUE(treeOf(dest).isEmpty()) << "byte " << i << ": " << treeOf(dest).join(',').toStdString();
                EXPECT_TRUE(error.startsWith(QString("Failed to extract files from %1.  ").arg(badPath)))
                    << error.toStdString();
            }
        }
    }
    EXPECT_GT(refused, 0);
}

TEST_F(ZipUtils, ArchivesPastTheirLimitsAreRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* what;
        QList<QPair<QString, QByteArray>> entries;
        ZipExtractionLimits limits;
        const char* reason;
    };
    ZipExtractionLimits fewEntries;
    fewEntries.maxEntries = 5;
    ZipExtractionLimits fewBytes;
    fewBytes.maxTotalBytes = 1000;
    ZipExtractionLimits defaults;
    QList<QPair<QString, QByteArray>> six;
    for (int i = 0; i < 6; ++i)
        six.append({QStringLiteral("f%1.txt").arg(i), QByteArray("x")});
    const QList<Case> cases = {
        {"more entries than allowed", six, fewEntries, "more than 5 entries"},
        {"more unpacked bytes than allowed", {{"a.txt", QByteArray(600, 'a')}, {"b.txt", QByteArray(600, 'b')}},
         fewBytes, "more than 1000 bytes"},
        {"a bomb: 32 MiB of zeros", {{"first.txt", "fine"}, {"bomb.bin", QByteArray(32 << 20, '\0')}}, defaults,
         "times its packed size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = path("limits.zip");
        QFile::remove(archive);
        craftArchive(archive, c.entries);
        const QString dest = path("dest");
        QDir(dest).removeRecursively();
        QDir().mkpath(dest);
        QString error;
        EXPECT_FALSE(CQLXZipUtils::ExtractArchive(archive, dest, &error, c.limits));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << error.toStdString();
        EXPECT_TRUE(treeOf(dest).isEmpty()) << treeOf(dest).join(',').toStdString();
    }
    // At the limits they unpack.
    QDir(path("dest")).removeRecursively();
    QDir().mkpath(path("dest"));
    craftArchive(path("five.zip"), six.mid(0, 5));
    EXPECT_TRUE(CQLXZipUtils::ExtractArchive(path("five.zip"), path("dest"), nullptr, fewEntries));
    EXPECT_EQ(treeOf(path("dest")).size(), 5);
}

TEST_F(ZipUtils, AnEntryLongerThanItsRecordedSizeUndoesTheUnpacking)
{
    // The directory claims 100 bytes for an entry that inflates to 5000: the claim passes every
    // limit, so the unpacking stops at byte 101 and removes what it wrote, the first entry too.
    craftArchive(path("liar.zip"), {{"first.txt", "fine"}, {"liar.txt", QByteArray(5000, 'q')}});
    QByteArray bytes = readFile(path("liar.zip"));
    const EntryPlace place = placeOf(bytes, "liar.txt");
    ASSERT_GT(place.central, 0);
    putU32(bytes, place.local + 22, 100);
    putU32(bytes, place.central + 24, 100);
    writeFile(path("liar2.zip"), bytes);
    QDir().mkpath(path("dest"));
    ZipExtractionLimits tight;
    tight.maxTotalBytes = 200;
    QString error;
    EXPECT_FALSE(CQLXZipUtils::ExtractArchive(path("liar2.zip"), path("dest"), &error, tight));
    EXPECT_TRUE(error.contains("liar.txt is damaged")) << error.toStdString();
    EXPECT_TRUE(treeOf(path("dest")).isEmpty()) << treeOf(path("dest")).join(',').toStdString();
}

TEST(ZipUtilsPaths, SafeEntryTarget)
{
    const QString dest = "/data/out/";
    EXPECT_EQ(CQLXZipUtils::SafeEntryTarget(dest, "a/b.txt"), "/data/out/a/b.txt");
    EXPECT_EQ(CQLXZipUtils::SafeEntryTarget(dest, "a/../b.txt"), "/data/out/b.txt");
    EXPECT_EQ(CQLXZipUtils::SafeEntryTarget(dest, "sub/"), "/data/out/sub");
    for (const char* bad : {"", "..", "../x", "a/../../x", "/abs", "\\abs", "C:/x", "c:x", "..\\x", "."})
        EXPECT_TRUE(CQLXZipUtils::SafeEntryTarget(dest, bad).isEmpty()) << bad;
    // A sibling whose name starts with the destination's text is still outside.
    EXPECT_TRUE(CQLXZipUtils::SafeEntryTarget("/data/out", "../outside/x").isEmpty());
}

}  // namespace

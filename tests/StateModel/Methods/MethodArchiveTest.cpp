// Archiving a method: the zip of its folder and its row in the catalogue, with the archive dialog
// answered through the method library's registry, scripted boxes and the clock at 7 March 2024;
// the catalogue that cannot be used (its folder a file, its file damaged) never loses the zip.

#include "StateModel/Methods/CArchiveMethod.h"
#include "StateModel/Methods/MethodLibraryFixture.h"
#include "StateModel/Methods/MethodLibraryRegistry.h"
#include "StateModel/Methods/ZV_MethodManager.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CClock.h"
#include "Utilities/CQLXZipUtils.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/ZipExtractionLimits.h"

#include "support/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <memory>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MethodArchive : public methodtest::MethodLibraryFixture
{
protected:
    void SetUp() override
    {
        MethodLibraryFixture::SetUp();
        archives = root.path() + QStringLiteral("/Archived Projects");
        location = root.path() + QStringLiteral("/Kept");
        ASSERT_TRUE(QDir().mkpath(location));
        manager.SetStringProperty(CZV_MethodManager::kArchivedMethodsPathwayKey, archives, CPropertyManager::kSilent);
        method = MakeMethod(QStringLiteral("M.zvm"));
        WriteFile(method + QStringLiteral("/FCS Files/Original/a.fcs"), "first file");
        WriteFile(method + QStringLiteral("/FCS Files/Original/b.fcs"), "second file");
        WriteFile(method + QStringLiteral("/Graphics/plot.svg"), "<svg/>");
        manager.SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QStringLiteral("M"),
                                  CPropertyManager::kSilent);
        auto service = std::make_unique<CScriptedPromptService>();
        prompts = service.get();
        previousPrompts = CPromptService::Install(std::move(service));
    }
    void TearDown() override
    {
        CMethodLibraryRegistry::RegisterDialog(QStringLiteral("CSaveArchiveDlg"), {});
        CPromptService::Install(std::move(previousPrompts));
    }
    // The archive dialog accepted with these answers.
    void Answer(const QString& archiveName, const QString& tags, const QString& where = QString())
    {
        const QString folder = where.isEmpty() ? location : where;
        CMethodLibraryRegistry::RegisterDialog(
            QStringLiteral("CSaveArchiveDlg"),
            [archiveName, tags, folder](QWidget*, CZV_MethodManager*, MethodDialogFields& fields) {
                fields.methodName = QStringLiteral("M");
                fields.archiveName = archiveName;
                fields.location = folder;
                fields.tags = tags;
                return true;
            });
    }
    bool Archive()
    {
        CDataTransfer packet;
        CActionManager::ExecuteAction(&manager, QStringLiteral("CZV_MethodManager"), QStringLiteral("ArchiveMethod"),
                                      &packet);
        const QVariant* result = packet.GetArg(CDataTransfer::ReturnName());
        return result && result->toBool();
    }
    QString Catalogue() const { return archives + QStringLiteral("/ProjectArchives.db"); }
    // The catalogue's rows, each "id|project|archive|location|date|tags".
    QStringList Rows()
    {
        QStringList rows;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            database.setDatabaseName(Catalogue());
            EXPECT_TRUE(database.open());
            QSqlQuery select(database);
            if (select.exec(QStringLiteral("SELECT * FROM Archives ORDER BY archiveID"))) {
                while (select.next()) {
                    QStringList cells;
                    for (int i = 0; i < 6; ++i)
                        cells.append(select.value(i).toString());
                    rows.append(cells.join(QLatin1Char('|')));
                }
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
        return rows;
    }
    QStringList Entries(const QString& zip)
    {
        QTemporaryDir out;
        QString error;
        EXPECT_TRUE(CQLXZipUtils::ExtractArchive(zip, out.path(), &error)) << error.toStdString();
        QStringList found;
        QDir base(out.path());
        std::function<void(const QString&)> walk = [&](const QString& folder) {
            for (const QFileInfo& entry :
                 QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
                found.append(base.relativeFilePath(entry.absoluteFilePath()) + (entry.isDir() ? "/" : ""));
                if (entry.isDir())
                    walk(entry.absoluteFilePath());
            }
        };
        walk(out.path());
        return found;
    }

    CManualClockGuard clock{QDateTime(QDate(2024, 3, 7), QTime(10, 0))};
    CScriptedPromptService* prompts = nullptr;
    std::unique_ptr<CPromptService> previousPrompts;
    QString archives;
    QString location;
    QString method;
};

TEST_F(MethodArchive, ArchivesAreWrittenAndRecorded)
{
    struct Case
    {
        QString archiveName;
        QString tags;
        QString zip;
        QString row;
    };
    const Case cases[] = {
        {"M 2024-Mar-07.zip", "patient7 panelB", "M 2024-Mar-07.zip",
         "0|M|M 2024-Mar-07.zip|%1|2024-Mar-07|patient7 panelB a.fcs b.fcs"},
        // The same name the same day gets a number; the row records that name.
        {"M 2024-Mar-07.zip", "patient7 panelB", "M 2024-Mar-07_1.zip",
         "1|M|M 2024-Mar-07_1.zip|%1|2024-Mar-07|patient7 panelB a.fcs b.fcs"},
        // Apostrophes go, ".zip" is added, no tags start with the blank before the file names.
        {"It's done", "", "Its done.zip", "2|M|Its done.zip|%1|2024-Mar-07| a.fcs b.fcs"},
    };
    QStringList expected;
    for (const Case& c : cases) {
        Answer(c.archiveName, c.tags);
        const qsizetype before = prompts->Prompts().size();
        EXPECT_TRUE(Archive()) << c.archiveName.toStdString();
        const QString zip = location + "/" + c.zip;
        EXPECT_TRUE(QFileInfo::exists(zip)) << zip.toStdString();
        expected.append(c.row.arg(location));
        EXPECT_EQ(Rows(), expected);
        ASSERT_EQ(prompts->Prompts().size(), before + 1);
        EXPECT_EQ(prompts->Prompts().last().title, "Archive Project");
        EXPECT_EQ(prompts->Prompts().last().text, "The project was successfully archived to:\n" + zip);
    }
    // The catalogue's folder was made; the stored statement is the fixed one.
    EXPECT_TRUE(QFileInfo(Catalogue()).isFile());
}

TEST_F(MethodArchive, ALinkAmongTheFcsFilesIsNeitherArchivedNorATag)
{
    const QString outside = root.path() + QStringLiteral("/elsewhere.fcs");
    WriteFile(outside, "not the method's");
    ASSERT_TRUE(QFile::link(outside, method + QStringLiteral("/FCS Files/Original/linked.fcs")));
    Answer("M.zip", "t");
    ASSERT_TRUE(Archive());
    EXPECT_FALSE(Entries(location + "/M.zip").contains("FCS Files/Original/linked.fcs"));
    EXPECT_EQ(Rows(), QStringList{"0|M|M.zip|" + location + "|2024-Mar-07|t a.fcs b.fcs"});
}

TEST_F(MethodArchive, TheZipHoldsTheMethodsVisibleEntriesRelatively)
{
    WriteFile(method + "/.x", "hidden file");
    WriteFile(method + "/.cache/inside.txt", "hidden folder");
    Answer("M.zip", "");
    ASSERT_TRUE(Archive());
    const QStringList entries = Entries(location + "/M.zip");
    EXPECT_TRUE(entries.contains("FCS Files/")) << entries.join(",").toStdString();
    EXPECT_TRUE(entries.contains("FCS Files/Original/a.fcs"));
    EXPECT_TRUE(entries.contains("Graphics/plot.svg"));
    for (const QString& entry : entries) {
        EXPECT_FALSE(entry.startsWith(".") || entry.contains("/.")) << entry.toStdString();
        EXPECT_FALSE(entry.startsWith("M.zvm")) << entry.toStdString();
    }
}

TEST_F(MethodArchive, CatalogueThatCannotBeUsedKeepsTheZipAndSaysSo)
{
    // A real catalogue first, to cut at half.
    Answer("first.zip", "t");
    ASSERT_TRUE(Archive());
    const QByteArray real = ReadFile(Catalogue());
    QByteArray random(4096, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    const QByteArray damaged[] = {random, real.left(real.size() / 2)};
    int n = 0;
    for (const QByteArray& bytes : damaged) {
        WriteFile(Catalogue(), bytes);
        const QString name = QStringLiteral("kept%1.zip").arg(n++);
        Answer(name, "t");
        const qsizetype before = prompts->Prompts().size();
        EXPECT_TRUE(Archive());
        EXPECT_TRUE(QFileInfo::exists(location + "/" + name));
        EXPECT_EQ(ReadFile(Catalogue()), bytes);
        const auto& shown = prompts->Prompts();
        ASSERT_EQ(shown.size(), before + 2);
        EXPECT_EQ(shown[before].title, "Archive Database Error");
        EXPECT_TRUE(shown[before].text.contains(Catalogue())) << shown[before].text.toStdString();
        EXPECT_EQ(shown[before + 1].title, "Archive Project");
        EXPECT_TRUE(shown[before + 1].text.contains("not recorded")) << shown[before + 1].text.toStdString();
        EXPECT_TRUE(shown[before + 1].text.contains(location + "/" + name));
    }
}

TEST_F(MethodArchive, ATableOfOtherColumnsKeepsTheZipAndNamesTheCatalogue)
{
    {
        QDir().mkpath(archives);
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        database.setDatabaseName(Catalogue());
        ASSERT_TRUE(database.open());
        QSqlQuery create(database);
        ASSERT_TRUE(create.exec("create table Archives(archiveID int primary key, Extra text)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    Answer("M.zip", "t");
    EXPECT_TRUE(Archive());
    EXPECT_TRUE(QFileInfo::exists(location + "/M.zip"));
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    const QString text = prompts->Prompts().last().text;
    EXPECT_TRUE(text.contains(location + "/M.zip") && text.contains(Catalogue()) && text.contains("not recorded"))
        << text.toStdString();
}

TEST_F(MethodArchive, FailuresOfTheFolderAndOfTheZip)
{
    // The archive folder's name is taken by a file: the folder box, then the zip without a row.
    WriteFile(archives, "a file");
    Answer("M.zip", "t");
    EXPECT_TRUE(Archive());
    ASSERT_GE(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts()[0].title, "Archive Database Error");
    EXPECT_EQ(prompts->Prompts()[0].text, "Sorry, the program could not create the database folder:\n\n" + archives);
    EXPECT_EQ(ReadFile(archives), "a file");
    QFile::remove(archives);

    // A zip that cannot be written: the utility's text, no row.
    const qsizetype before = prompts->Prompts().size();
    WriteFile(root.path() + "/plain", "not a folder");
    Answer("M.zip", "t", root.path() + "/plain");
    EXPECT_FALSE(Archive());
    ASSERT_EQ(prompts->Prompts().size(), before + 1);
    EXPECT_EQ(prompts->Prompts().last().title, "Archive Project");
    EXPECT_TRUE(prompts->Prompts().last().text.contains("M.zip")) << prompts->Prompts().last().text.toStdString();
    EXPECT_EQ(Rows(), QStringList());
}

TEST_F(MethodArchive, AFullDiskNamesTheArchiveAndTheCauseAndRecordsNothing)
{
    // The method's files are larger than what the disk has left: the archive starts and the
    // system refuses a write half way.
    {
        QByteArray noise(256 * 1024, '\0');
        quint32 state = 7;
        for (char& byte : noise) {
            state = state * 1103515245u + 12345u;
            byte = char(state >> 24);
        }
        WriteFile(method + QStringLiteral("/FCS Files/Original/big.fcs"), noise);
    }
    zvtest::CSmallFileSystem disk(128);
    if (!disk.Skipped().isEmpty())
        GTEST_SKIP() << disk.Skipped().toStdString();
    // An older archive of the same name stays as it was; the new one takes the next name.
    WriteFile(disk.FilePath("M.zip"), "an older archive");
    ASSERT_TRUE(disk.Fill(2));
    Answer("M.zip", "t", disk.Path());
    EXPECT_FALSE(Archive());
    const QString zip = disk.FilePath("M_1.zip");
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    EXPECT_EQ(prompts->Prompts().last().title, "Archive Project");
    EXPECT_EQ(prompts->Prompts().last().text.toStdString(),
              ("Unable to create the zip archive " + zip + ".  " + QDir::toNativeSeparators(zip)
               + " could not be written: the device is full.")
                  .toStdString());
    EXPECT_FALSE(QFileInfo::exists(zip)) << "a partial archive was left";
    EXPECT_EQ(ReadFile(disk.FilePath("M.zip")), "an older archive");
    EXPECT_EQ(Rows(), QStringList());
}

TEST_F(MethodArchive, ExtractionStaysWithinTheFreeSpaceOfTheLibrarysVolume)
{
    Answer("M.zip", "t");
    ASSERT_TRUE(Archive());
    const QString zip = location + "/M.zip";
    CArchiveMethod archive(&manager);
    struct Case
    {
        qint64 free;  // -2: the real volume
        bool extracted;
    };
    int n = 0;
    for (const Case& c : {Case{(qint64(256) << 20) + 10, false}, Case{-2, true}}) {
        if (c.free != -2) {
            ZipExtractionLimits::SetFreeSpaceProbe([free = c.free](const QString&) { return free; });
        }
        const QString target = library + QStringLiteral("Copy%1.zvm").arg(n++);
        ASSERT_TRUE(QDir().mkpath(target));
        QString message;
        EXPECT_EQ(archive.ExtractArchive(zip, target, message), c.extracted) << message.toStdString();
        ZipExtractionLimits::SetFreeSpaceProbe({});
        if (c.extracted) {
            EXPECT_EQ(message, "The archive extracted successfully.");
            EXPECT_EQ(ReadFile(target + "/FCS Files/Original/b.fcs"), "second file");
        } else {
            EXPECT_FALSE(message.isEmpty());
            EXPECT_TRUE(QDir(target).isEmpty());
        }
    }
}

TEST_F(MethodArchive, ACancelledDialogWritesNothing)
{
    CMethodLibraryRegistry::RegisterDialog(QStringLiteral("CSaveArchiveDlg"),
                                           [](QWidget*, CZV_MethodManager*, MethodDialogFields&) { return false; });
    EXPECT_FALSE(Archive());
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    EXPECT_TRUE(QDir(location).isEmpty());
}

}  // namespace

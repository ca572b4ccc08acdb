// The catalogue of method archives: its table as stored, the identifiers of new rows, the search
// with bound words (wildcards as SQLite's LIKE reads them, nothing typed changing a statement),
// damaged files refused untouched, and the table model's in-place edits.

#include "StateModel/Methods/ArchiveCatalogue.h"
#include "StateModel/Methods/ArchiveCatalogueModel.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <memory>

namespace {

using archivecatalogue::Record;

class ArchiveCatalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        file = root.filePath(QStringLiteral("ProjectArchives.db"));
    }
    void TearDown() override
    {
        for (const QString& name : opened)
            archivecatalogue::Close(name);
    }
    // A connection of its own over the file, with the table.
    QSqlDatabase OpenNew(QString* error = nullptr)
    {
        const QString name = QStringLiteral("catalogue-test-%1").arg(opened.size());
        opened.append(name);
        QString reason;
        if (!archivecatalogue::Open(name, file, &reason)) {
            if (error)
                *error = reason;
            return QSqlDatabase();
        }
        QSqlDatabase database = QSqlDatabase::database(name, false);
        EXPECT_TRUE(archivecatalogue::EnsureTable(database, &reason)) << reason.toStdString();
        return database;
    }
    static QStringList Ids(QSqlDatabase& database)
    {
        QList<QStringList> rows;
        EXPECT_TRUE(archivecatalogue::ReadRows(database, archivecatalogue::BuildSearch({}, {}, {}), rows, nullptr));
        QStringList ids;
        for (const QStringList& row : rows)
            ids.append(row[0]);
        return ids;
    }
    static void Add(QSqlDatabase& database, const QString& project, const QString& archive, const QString& tags)
    {
        QString error;
        ASSERT_TRUE(archivecatalogue::Insert(database, Record{project, archive, QStringLiteral("/somewhere"),
                                                              QStringLiteral("2024-Mar-07"), tags},
                                             &error))
            << error.toStdString();
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir root;
    QString file;
    QStringList opened;
};

TEST_F(ArchiveCatalogue, TableIsStoredAsCreatedAndIdentifiersFollowTheLargest)
{
    QSqlDatabase database = OpenNew();
    ASSERT_TRUE(database.isOpen());
    QSqlQuery schema(database);
    ASSERT_TRUE(schema.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Archives'")));
    ASSERT_TRUE(schema.next());
    const QString statement = "create table Archives(archiveID int primary key, ProjectName text, ArchiveName text, "
                              "ArchiveLocation text, Date text, Tags text)";
    EXPECT_EQ(archivecatalogue::CreateStatement(), statement);
    // SQLite keeps the text as given but for its first two keywords, which it writes in capitals.
    EXPECT_EQ(schema.value(0).toString(), "CREATE TABLE" + statement.mid(12));
    schema.finish();

    Add(database, "M", "M 2024-Mar-07.zip", "a");
    Add(database, "M", "M 2024-Mar-07_1.zip", "b");
    EXPECT_EQ(Ids(database), (QStringList{"0", "1"}));

    // Rows out of identifier order (an identifier edited in place): the next one is past the
    // largest, never one more than the last row read.
    QSqlQuery reorder(database);
    ASSERT_TRUE(reorder.exec(QStringLiteral("DELETE FROM Archives")));
    ASSERT_TRUE(reorder.exec(QStringLiteral("INSERT INTO Archives VALUES (3, 'A', 'a.zip', '/x', 'd', 't')")));
    ASSERT_TRUE(reorder.exec(QStringLiteral("INSERT INTO Archives VALUES (0, 'B', 'b.zip', '/x', 'd', 't')")));
    reorder.finish();
    Add(database, "C", "c.zip", "t");
    QStringList ids = Ids(database);
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"0", "3", "4"}));

    // The values are bound: an apostrophe or a statement in a name is stored as typed.
    Add(database, "x'); DROP TABLE Archives; --", "d.zip", "' OR 1=1 --");
    EXPECT_TRUE(database.tables().contains("Archives"));
    EXPECT_EQ(Ids(database).size(), 4);
}

TEST_F(ArchiveCatalogue, ATableOfOtherColumnsRefusesTheInsertWithTheDriversText)
{
    {
        const QString name = QStringLiteral("catalogue-other");
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        QSqlQuery create(other);
        ASSERT_TRUE(create.exec(QStringLiteral("create table Archives(archiveID int primary key, Extra text)")));
        create.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("catalogue-other"));
    QSqlDatabase database = OpenNew();
    ASSERT_TRUE(database.isOpen());
    QString error;
    EXPECT_FALSE(archivecatalogue::Insert(database, Record{"M", "m.zip", "/x", "d", "t"}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ArchiveCatalogue, SearchSelectsByBoundWords)
{
    QSqlDatabase database = OpenNew();
    ASSERT_TRUE(database.isOpen());
    struct Row
    {
        const char* project;
        const char* archive;
        const char* tags;
    };
    const Row rows[] = {{"Study A", "one.zip", "p7 panelA"},   {"Study B", "two.zip", "p8 panelB"},
                        {"Other", "three.zip", "p7x panelC"},  {"Other", "a_b.zip", "50% mix"},
                        {"Study C", "axb.zip", ""},             {"Trial", "four.zip", "q1 q2"}};
    for (const Row& row : rows)
        Add(database, row.project, row.archive, row.tags);

    struct Case
    {
        const char* tags;
        const char* project;
        const char* archive;
        QStringList archives;  // as read, in row order
    };
    const Case cases[] = {
        {"", "", "", {"one.zip", "two.zip", "three.zip", "a_b.zip", "axb.zip", "four.zip"}},
        {"p7 panelB", "", "", {"one.zip", "two.zip", "three.zip"}},
        {"p7 panelB", "Study", "", {"one.zip", "two.zip"}},
        {"  p7 panelB  ", "  study ", "", {"one.zip", "two.zip"}},  // trimmed; ASCII letters in any case
        // Two blanks give an empty word: every row whose tags hold anything ("" matches "%%" too).
        {"p7  panelB", "", "", {"one.zip", "two.zip", "three.zip", "a_b.zip", "axb.zip", "four.zip"}},
        {"50%", "", "", {"a_b.zip"}},
        {"", "", "a_b", {"a_b.zip", "axb.zip"}},  // "_" stands for any one character
        {"", "Other", "three", {"three.zip"}},
        {"' OR 1=1 --", "", "", {}},
        {"x'); DROP TABLE Archives; --", "", "", {}},
        {"", "' OR '1'='1", "", {}},
    };
    for (const Case& c : cases) {
        const archivecatalogue::Search search = archivecatalogue::BuildSearch(c.tags, c.project, c.archive);
        // Whatever is typed, the statement holds placeholders only.
        EXPECT_FALSE(search.statement.contains(QLatin1Char('\''))) << search.statement.toStdString();
        QList<QStringList> found;
        QString error;
        ASSERT_TRUE(archivecatalogue::ReadRows(database, search, found, &error)) << error.toStdString();
        QStringList archives;
        for (const QStringList& row : found)
            archives.append(row[2]);
        EXPECT_EQ(archives, c.archives) << c.tags << " / " << c.project << " / " << c.archive;
    }
    EXPECT_TRUE(database.tables().contains("Archives"));
    EXPECT_EQ(Ids(database).size(), 6);

    const archivecatalogue::Search both = archivecatalogue::BuildSearch("p7 panelB", "Study", "x");
    EXPECT_EQ(both.statement.section(" WHERE ", 1),
              "(CAST(Tags AS TEXT) LIKE ? OR CAST(Tags AS TEXT) LIKE ?) AND CAST(ProjectName AS TEXT) LIKE ? AND "
              "CAST(ArchiveName AS TEXT) LIKE ?");
    EXPECT_EQ(both.values, (QVariantList{"%p7%", "%panelB%", "%Study%", "%x%"}));
    EXPECT_EQ(both.readable, "(Tags LIKE '%p7%' OR Tags LIKE '%panelB%') AND ProjectName LIKE '%Study%' AND "
                             "ArchiveName LIKE '%x%'");
}

// A catalogue that another program wrote, or a damaged one, may hold a name or the tags as a blob:
// the row shows their text and a search by that text finds it (SQLite's LIKE alone never matches
// a blob).
TEST_F(ArchiveCatalogue, SearchFindsCellsStoredAsBlobsByTheTextTheyShow)
{
    QSqlDatabase database = OpenNew();
    ASSERT_TRUE(database.isOpen());
    Add(database, "Study", "plain.zip", "p7 panelA");
    {
        QSqlQuery insert(database);
        ASSERT_TRUE(insert.prepare(QStringLiteral("insert into Archives values (?, ?, ?, ?, ?, ?)")));
        for (const QVariant& value : QVariantList{7, QByteArray("cpo"), QByteArray("p9.zip"), QVariant(),
                                                  2.5, QByteArray("blobtag other")})
            insert.addBindValue(value);
        ASSERT_TRUE(insert.exec());
        QSqlQuery types(database);
        ASSERT_TRUE(types.exec(QStringLiteral("select typeof(ProjectName), typeof(ArchiveName), typeof(Tags) "
                                              "from Archives where archiveID = 7")));
        ASSERT_TRUE(types.next());
        EXPECT_EQ(types.value(0).toString() + types.value(1).toString() + types.value(2).toString(), "blobblobblob");
    }
    const QStringList shown{"7", "cpo", "p9.zip", "", "2.5", "blobtag other"};
    CArchiveCatalogueModel model(opened.last());
    ASSERT_TRUE(model.Select(archivecatalogue::BuildSearch({}, {}, {})));
    ASSERT_EQ(model.rowCount(), 2);
    for (int column = 0; column < model.columnCount(); ++column)
        EXPECT_EQ(model.CellText(1, column), shown[column]) << column;

    struct Case
    {
        const char* tags;
        const char* project;
        const char* archive;
    };
    const Case cases[] = {{"blobtag", "", ""}, {"other", "", ""}, {"", "cpo", ""}, {"", "", "p9"}, {"", "", ".zip"},
                          {"nothing blobtag", "c", "p9.z"}};
    for (const Case& c : cases) {
        QList<QStringList> found;
        QString error;
        ASSERT_TRUE(archivecatalogue::ReadRows(database, archivecatalogue::BuildSearch(c.tags, c.project, c.archive),
                                               found, &error))
            << error.toStdString();
        EXPECT_TRUE(found.contains(shown)) << c.tags << " / " << c.project << " / " << c.archive;
    }
}

TEST_F(ArchiveCatalogue, DamagedFilesAreRefusedAndLeftAsTheyWere)
{
    // A real catalogue of a few rows, to cut.
    {
        QSqlDatabase database = OpenNew();
        ASSERT_TRUE(database.isOpen());
        for (int i = 0; i < 200; ++i)
            Add(database, QStringLiteral("Method %1").arg(i), QStringLiteral("m%1.zip").arg(i),
                QString(300, QLatin1Char('t')));
    }
    TearDown();
    opened.clear();
    const QByteArray whole = Bytes(file);
    ASSERT_GT(whole.size(), 8192);

    QByteArray random(4096, '\0');
    for (char& byte : random)
        byte = char(QRandomGenerator::global()->bounded(256));
    const QByteArray damaged[] = {random, whole.left(whole.size() / 2)};
    for (const QByteArray& bytes : damaged) {
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
        }
        QString error;
        EXPECT_FALSE(OpenNew(&error).isOpen());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Bytes(file), bytes);
    }
}

TEST_F(ArchiveCatalogue, ModelEditsAreWrittenAtOnceOrShowTheStoredValue)
{
    QSqlDatabase database = OpenNew();
    ASSERT_TRUE(database.isOpen());
    Add(database, "Assay", "a.zip", "p7");
    Add(database, "Other", "b.zip", "p8");
    auto prompts = std::make_unique<CScriptedPromptService>();
    CScriptedPromptService* scripted = prompts.get();
    auto previous = CPromptService::Install(std::move(prompts));

    CArchiveCatalogueModel model(opened.first());
    ASSERT_TRUE(model.Select(archivecatalogue::BuildSearch({}, {}, {})));
    ASSERT_EQ(model.rowCount(), 2);
    const QStringList titles{"ID", "ProjectName", "ArchiveName", "ArchiveLocation", "Date", "Tags"};
    for (int column = 0; column < titles.size(); ++column)
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), titles[column]);
    EXPECT_TRUE(model.flags(model.index(0, 5)) & Qt::ItemIsEditable);

    // A tag edited in place: another connection reads it at once.
    EXPECT_TRUE(model.setData(model.index(0, 5), QStringLiteral("p7 patient9")));
    EXPECT_TRUE(scripted->Prompts().isEmpty());
    QSqlDatabase reader = OpenNew();
    QSqlQuery read(reader);
    ASSERT_TRUE(read.exec(QStringLiteral("SELECT Tags FROM Archives WHERE archiveID = 0")) && read.next());
    EXPECT_EQ(read.value(0).toString(), "p7 patient9");
    read.finish();

    // A second identifier 0 breaks the key: the box shows the database's text, the cell the
    // stored value.
    scripted->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
    EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("0")));
    ASSERT_EQ(scripted->Prompts().size(), 1);
    EXPECT_EQ(scripted->Prompts()[0].title, "Archive Database Error");
    EXPECT_TRUE(scripted->Prompts()[0].text.contains("UNIQUE")) << scripted->Prompts()[0].text.toStdString();
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "1");
    // The identifier edited to a free one moves the row's later edits with it.
    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("7")));
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("Renamed")));
    ASSERT_TRUE(read.exec(QStringLiteral("SELECT ProjectName FROM Archives WHERE archiveID = 7")) && read.next());
    EXPECT_EQ(read.value(0).toString(), "Renamed");
    read.finish();
    CPromptService::Install(std::move(previous));
}

TEST_F(ArchiveCatalogue, ModelCellsReadAsStoredAcrossSearchesAndEdits)
{
    QSqlDatabase database = OpenNew();
    ASSERT_TRUE(database.isOpen());
    Add(database, QString::fromUtf8("Z\u00fcrich \u00b5-Assay"), "a.zip", QString::fromUtf8("\u03b1 p7 \U0001F52C"));
    Add(database, "Other", "b.zip", "p8");
    Add(database, "Third", "c.zip", QString(5000, QLatin1Char('t')));
    {
        QSqlQuery nulled(database);
        ASSERT_TRUE(nulled.exec(QStringLiteral("UPDATE Archives SET Date = NULL WHERE archiveID = 1")));
    }
    CArchiveCatalogueModel model(opened.first());
    struct Case
    {
        QString tags;
        QStringList projects;
    };
    const Case cases[] = {
        {{}, {QString::fromUtf8("Z\u00fcrich \u00b5-Assay"), "Other", "Third"}},
        {"p8", {"Other"}},
        {QString::fromUtf8("\u03b1"), {QString::fromUtf8("Z\u00fcrich \u00b5-Assay")}},
        {"none-such", {}},
        {{}, {QString::fromUtf8("Z\u00fcrich \u00b5-Assay"), "Other", "Third"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(model.Select(archivecatalogue::BuildSearch(c.tags, {}, {})));
        QStringList projects;
        for (int row = 0; row < model.rowCount(); ++row)
            projects.append(model.data(model.index(row, 1)).toString());
        EXPECT_EQ(projects, c.projects) << c.tags.toStdString();
    }
    EXPECT_EQ(model.CellText(0, 5), QString::fromUtf8("\u03b1 p7 \U0001F52C"));
    EXPECT_EQ(model.CellText(2, 5), QString(5000, QLatin1Char('t')));
    EXPECT_TRUE(model.CellText(1, 4).isNull());
    EXPECT_EQ(model.CellText(0, 4), "2024-Mar-07");
    EXPECT_TRUE(model.CellText(3, 0).isNull());
    EXPECT_TRUE(model.CellText(0, 6).isNull());

    // An edited cell reads its new text; its neighbours keep theirs, and a new search reads the
    // catalogue again.
    ASSERT_TRUE(model.setData(model.index(1, 2), QString::fromUtf8("\u00e9t\u00e9.zip")));
    EXPECT_EQ(model.CellText(1, 2), QString::fromUtf8("\u00e9t\u00e9.zip"));
    EXPECT_EQ(model.CellText(1, 1), "Other");
    EXPECT_EQ(model.CellText(1, 3), "/somewhere");
    EXPECT_EQ(model.CellText(2, 2), "c.zip");
    ASSERT_TRUE(model.Select(archivecatalogue::BuildSearch({}, {}, QString::fromUtf8("\u00e9t\u00e9"))));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.CellText(0, 0), "1");
}

TEST_F(ArchiveCatalogue, ModelHasNoCellsOutsideItsRowsNorAfterAFailedSearch)
{
    QSqlDatabase database = OpenNew();
    ASSERT_TRUE(database.isOpen());
    for (const char* project : {"A", "B", "C"})
        Add(database, project, "a.zip", "p7");
    CArchiveCatalogueModel model(opened.first());
    ASSERT_TRUE(model.Select(archivecatalogue::BuildSearch({}, {}, {})));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "C");
    const QModelIndex cell = model.index(0, 0);
    for (const QModelIndex& outside : {model.index(3, 0), model.index(-1, 0), model.index(0, 6), model.index(0, -1),
                                       model.index(0, 0, cell)})
        EXPECT_FALSE(outside.isValid()) << outside.row() << "," << outside.column();
    EXPECT_EQ(model.rowCount(cell), 0);
    EXPECT_EQ(model.columnCount(cell), 0);

    // A search the catalogue refuses leaves no rows of the one before.
    archivecatalogue::Search broken = archivecatalogue::BuildSearch({}, {}, {});
    broken.statement += QStringLiteral(" WHERE NoSuchColumn = 1");
    QString error;
    EXPECT_FALSE(model.Select(broken, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.index(0, 0).isValid());
    EXPECT_TRUE(model.CellText(0, 1).isNull());
    // An index kept from before the search reads nothing and writes nothing.
    EXPECT_TRUE(model.data(cell).toString().isNull());
    EXPECT_FALSE(model.setData(cell, QStringLiteral("X")));
}

}  // namespace

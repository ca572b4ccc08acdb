#include "StateModel/Methods/ArchiveCatalogue.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <sqlite3.h>

#include <optional>
#include <vector>

namespace archivecatalogue {

namespace {

QString ErrorText(const QSqlError& error)
{
    QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

bool Fail(QString* error, const QSqlError& reason)
{
    if (error)
        *error = ErrorText(reason);
    return false;
}

QString SelectColumns()
{
    return QStringLiteral("SELECT archiveID, ProjectName, ArchiveName, ArchiveLocation, Date, Tags FROM Archives");
}

}  // namespace

QString TableName() { return QStringLiteral("Archives"); }

QString CreateStatement()
{
    return QStringLiteral("create table ") + TableName() + QStringLiteral("(archiveID int primary key, ")
           + QStringLiteral("%1Name text, ").arg(QStringLiteral("Project"))
           + QStringLiteral("ArchiveName text, ArchiveLocation text, Date text, Tags text)");
}

const QStringList& Columns()
{
    static const QStringList columns{QStringLiteral("archiveID"),       QStringLiteral("ProjectName"),
                                     QStringLiteral("ArchiveName"),     QStringLiteral("ArchiveLocation"),
                                     QStringLiteral("Date"),            QStringLiteral("Tags")};
    return columns;
}

bool Open(const QString& connection, const QString& file, QString* error)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    database.setDatabaseName(file);
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!database.open())
        return Fail(error, database.lastError());
    // SQLite reads a file lazily: a file that is not a database, or is cut short, opens.  The
    // check reads every page and writes none.
    bool sound = false;
    {
        QSqlQuery check(database);
        if (check.exec(QStringLiteral("PRAGMA quick_check")) && check.next()) {
            sound = check.value(0).toString() == QStringLiteral("ok");
            if (!sound && error)
                *error = check.value(0).toString();
        } else if (error) {
            *error = ErrorText(check.lastError());
        }
    }
    if (!sound)
        database.close();
    return sound;
}

void Close(const QString& connection)
{
    {
        QSqlDatabase database = QSqlDatabase::database(connection, false);
        if (database.isValid())
            database.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool EnsureTable(QSqlDatabase& database, QString* error)
{
    if (database.tables().contains(TableName()))
        return true;
    QSqlQuery create(database);
    if (!create.exec(CreateStatement()))
        return Fail(error, create.lastError());
    return true;
}

bool Insert(QSqlDatabase& database, const Record& record, QString* error)
{
    // The identifier is taken in the insert itself: rows out of identifier order (an identifier
    // edited in place) never give a duplicate key.
    QSqlQuery insert(database);
    if (!insert.prepare(QStringLiteral("INSERT INTO Archives VALUES ((SELECT COALESCE(MAX(archiveID), -1) + 1 FROM "
                                       "Archives), ?, ?, ?, ?, ?)")))
        return Fail(error, insert.lastError());
    for (const QString& value : {record.projectName, record.archiveName, record.location, record.date, record.tags})
        insert.addBindValue(value);
    if (!insert.exec())
        return Fail(error, insert.lastError());
    return true;
}

Search BuildSearch(const QString& tags, const QString& projectName, const QString& archiveName)
{
    Search search;
    QStringList conditions;
    QStringList readable;
    const auto quoted = [](const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); };
    // A cell is matched as the text it reads as: SQLite's LIKE never matches a stored blob (a
    // catalogue written by another program, or damaged), which the rows still show as text.
    const auto asText = [](const QString& column) { return QStringLiteral("CAST(%1 AS TEXT)").arg(column); };
    const QString tagText = tags.trimmed();
    if (!tagText.isEmpty()) {
        QStringList words;
        QStringList shown;
        for (const QString& word : tagText.split(QLatin1Char(' '), Qt::KeepEmptyParts)) {
            words.append(asText(QStringLiteral("Tags")) + QStringLiteral(" LIKE ?"));
            shown.append(QStringLiteral("Tags LIKE ") + quoted(QLatin1Char('%') + word + QLatin1Char('%')));
            search.values.append(QLatin1Char('%') + word + QLatin1Char('%'));
        }
        conditions.append(QLatin1Char('(') + words.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
        readable.append(QLatin1Char('(') + shown.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    const struct
    {
        QString column;
        QString text;
    } named[] = {{QStringLiteral("ProjectName"), projectName.trimmed()},
                 {QStringLiteral("ArchiveName"), archiveName.trimmed()}};
    for (const auto& condition : named) {
        if (condition.text.isEmpty())
            continue;
        conditions.append(asText(condition.column) + QStringLiteral(" LIKE ?"));
        readable.append(condition.column + QStringLiteral(" LIKE ")
                        + quoted(QLatin1Char('%') + condition.text + QLatin1Char('%')));
        search.values.append(QLatin1Char('%') + condition.text + QLatin1Char('%'));
    }
    search.statement = SelectColumns();
    if (!conditions.isEmpty())
        search.statement += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    search.readable = readable.join(QStringLiteral(" AND "));
    return search;
}

namespace {

// The SQLite connection under Qt's driver (the system's SQLite, which the driver links), or null.
sqlite3* HandleOf(QSqlDatabase& database)
{
    if (!database.isOpen() || !database.driver())
        return nullptr;
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

// The cells straight from SQLite, as the UTF-8 it stores: Qt's query would make a QVariant and a
// QString of every value first.  Null when the statement could not be run this way.
std::optional<bool> ReadCellsDirectly(QSqlDatabase& database, const Search& search, const CellSink& cell,
                                      QString* error)
{
    sqlite3* handle = HandleOf(database);
    if (!handle)
        return std::nullopt;
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = search.statement.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(statement);
        return false;
    }
    std::vector<QByteArray> values;
    values.reserve(std::size_t(search.values.size()));
    for (const QVariant& value : search.values)
        values.push_back(value.toString().toUtf8());
    for (std::size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(statement, int(i + 1), values[i].constData(), int(values[i].size()), SQLITE_STATIC);
    const int columns = int(Columns().size());
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            cell(value, value ? qint32(sqlite3_column_bytes(statement, column)) : 0);
        }
    }
    const bool done = step == SQLITE_DONE;
    if (!done && error)
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    return done;
}

}  // namespace

bool ReadCells(QSqlDatabase& database, const Search& search, const CellSink& cell, QString* error)
{
    if (const std::optional<bool> read = ReadCellsDirectly(database, search, cell, error))
        return *read;
    QSqlQuery select(database);
    select.setForwardOnly(true);
    if (!select.prepare(search.statement))
        return Fail(error, select.lastError());
    for (const QVariant& value : search.values)
        select.addBindValue(value);
    if (!select.exec())
        return Fail(error, select.lastError());
    const int columns = int(Columns().size());
    while (select.next()) {
        for (int column = 0; column < columns; ++column) {
            const QVariant value = select.value(column);
            if (value.isNull()) {
                cell(nullptr, 0);
                continue;
            }
            const QByteArray bytes = value.toString().toUtf8();
            cell(bytes.constData(), qint32(bytes.size()));
        }
    }
    if (select.lastError().isValid())
        return Fail(error, select.lastError());
    return true;
}

bool ReadRows(QSqlDatabase& database, const Search& search, QList<QStringList>& rows, QString* error)
{
    rows.clear();
    const qsizetype columns = Columns().size();
    const bool read = ReadCells(
        database, search,
        [&rows, columns](const char* text, qint32 bytes) {
            if (rows.isEmpty() || rows.last().size() == columns) {
                rows.append(QStringList());
                rows.last().reserve(columns);
            }
            rows.last().append(text ? QString::fromUtf8(text, bytes) : QString());
        },
        error);
    if (!read)
        rows.clear();
    return read;
}

bool WriteCell(QSqlDatabase& database, int column, const QString& archiveId, const QString& value, QString* error)
{
    if (column < 0 || column >= Columns().size()) {
        if (error)
            *error = QStringLiteral("no such column");
        return false;
    }
    // The column's name comes from the fixed list, never from the user.
    QSqlQuery update(database);
    if (!update.prepare(QStringLiteral("UPDATE Archives SET ") + Columns()[column]
                        + QStringLiteral(" = ? WHERE archiveID = ?")))
        return Fail(error, update.lastError());
    update.addBindValue(value);
    update.addBindValue(archiveId);
    if (!update.exec())
        return Fail(error, update.lastError());
    return true;
}

bool ReadCell(QSqlDatabase& database, int column, const QString& archiveId, QString& value)
{
    if (column < 0 || column >= Columns().size())
        return false;
    QSqlQuery select(database);
    if (!select.prepare(QStringLiteral("SELECT ") + Columns()[column]
                        + QStringLiteral(" FROM Archives WHERE archiveID = ?")))
        return false;
    select.addBindValue(archiveId);
    if (!select.exec() || !select.next())
        return false;
    value = select.value(0).toString();
    return true;
}

}  // namespace archivecatalogue

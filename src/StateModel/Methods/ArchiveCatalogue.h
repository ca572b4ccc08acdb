#pragma once
// The catalogue of method archives: an SQLite database ("ProjectArchives.db" in the archive
// folder) whose table "Archives" holds one row per zip file made of a method.
//
// Plain functions over a named connection of Qt's SQLite driver, free of widgets and of the
// object tree.  Every statement is a fixed text with placeholders; names, paths, tags and search
// words are bound values, so nothing a user types changes what a statement does.  Failures come
// back as the driver's text; nothing here shows a message.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <functional>

class QSqlDatabase;

namespace archivecatalogue {

// "Archives".
QString TableName();
// The create statement of the table, as it is stored in the catalogue.
QString CreateStatement();
// The table's columns in their stored order: archiveID, ProjectName, ArchiveName,
// ArchiveLocation, Date, Tags.
const QStringList& Columns();

// Adds the connection of that name over the file (the file is made when missing), with a busy
// timeout of five seconds so that another program writing the catalogue makes this one wait,
// and opens it.  A file that is not an SQLite database, or is damaged, is refused (error receives
// the driver's text) without a byte of it written; the connection then stays added and closed.
bool Open(const QString& connection, const QString& file, QString* error);
// Closes and removes the connection; every query and model on it must be gone.
void Close(const QString& connection);

// True when the table exists, or has been created now.
bool EnsureTable(QSqlDatabase& database, QString* error);

// One row to add; the identifier is one more than the largest in the table (0 in an empty one).
struct Record
{
    QString projectName;
    QString archiveName;
    QString location;
    QString date;
    QString tags;
};
bool Insert(QSqlDatabase& database, const Record& record, QString* error);

// A search: the select of every column with the conditions that exist, the values bound to its
// placeholders in order, and the conditions written out for the log.
struct Search
{
    QString statement;
    QVariantList values;
    QString readable;
};
// Tags are split at every single blank (two blanks give an empty word, which matches every row
// with tags); each word, the method name and the archive name match as "%" + text + "%" under
// SQLite's LIKE, against each cell as the text it reads as (a cell stored as a blob too).  Texts
// are trimmed; an empty text sets no condition.
Search BuildSearch(const QString& tags, const QString& projectName, const QString& archiveName);
// The cells of the search as read, row after row in the column order of Columns(): cell gets each
// one's UTF-8 text and its length in bytes (null text for a null value).  The text lives only
// for the call.  False with the driver's text; the cells given before the failure are not the
// search's rows then.
using CellSink = std::function<void(const char* text, qint32 bytes)>;
bool ReadCells(QSqlDatabase& database, const Search& search, const CellSink& cell, QString* error);
// The rows of the search as read, each cell's text in the column order of Columns().
bool ReadRows(QSqlDatabase& database, const Search& search, QList<QStringList>& rows, QString* error);
// Writes one cell of the row with that identifier; column is an index into Columns().
bool WriteCell(QSqlDatabase& database, int column, const QString& archiveId, const QString& value, QString* error);
// The stored text of one cell; false when the row is gone.
bool ReadCell(QSqlDatabase& database, int column, const QString& archiveId, QString& value);

}  // namespace archivecatalogue

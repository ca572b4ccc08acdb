#pragma once
// The rows of a search of the archive catalogue, for a table view: one text per cell, the rows as
// the select read them, the columns in the table's stored order with the titles "ID",
// "ProjectName", "ArchiveName", "ArchiveLocation", "Date" and "Tags".
//
// Every cell is editable; an edit is written to the catalogue at once, by the row's identifier.
// A write the catalogue refuses (a second row of the same identifier, a locked file) is shown in
// the box "Archive Database Error" with the database's text, and the cell shows the stored value
// again.  The model uses the connection by name and holds no query between calls.  GUI thread.
//
// The cells are kept as the catalogue's UTF-8 in one buffer, reused from search to search; a
// cell's text is made when it is asked for.

#include "StateModel/Methods/ArchiveCatalogue.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QCoreApplication>

#include <vector>

class CArchiveCatalogueModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    CArchiveCatalogueModel(const QString& connection, QObject* parent = nullptr);

    // Reads the rows of the search again; false (rows emptied) with the driver's text.
    bool Select(const archivecatalogue::Search& search, QString* error = nullptr);
    // The text of one cell, empty outside the rows.
    QString CellText(int row, int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Where a cell's UTF-8 text lies in the buffer; a null value has the size -1.
    struct Cell
    {
        qsizetype start = 0;
        qint32 size = -1;
    };
    void AppendCell(const char* text, qint32 bytes);
    // Points the cell at a copy of the text at the buffer's end.
    void ReplaceCell(int row, int column, const QString& text);

    QString m_connection;
    int m_columns;  // of Columns()
    // Of the last search, kept: a view asks for the counts with nearly every cell.
    int m_rows = 0;
    std::vector<char> m_bytes;
    std::vector<Cell> m_cells;
};

#pragma once
// The grid of text cells that a canvas information table shows and edits: one
// CInformationTableRow child per row, each holding one CInformationTableColumn per column header
// of the owning canvas table.  Rows are named "Row0" .. "Row(n - 1)" at every moment: inserting
// or deleting a row renumbers the rows after it.  Cells are addressed by position.
//
// A cell whose text changes sends the refresh message up to the table, which stops it there and
// tells the views that show the table to refresh their values (notification 99 with -3) once
// control is back in the event loop, once for any number of changes; the message never reaches
// the canvas.  The table carries the UserName of the canvas object that
// hosts it.
//
// A text set through SetCellText with an announcing mode, on a cell whose change nobody hears
// but the canvas grid's own cell at its place, is stored without a notification: the table keeps
// the range of such cells and the grid's cells there read their texts once, just before the
// views are told (so a table filled cell by cell updates each shown cell once, before the next
// paint).  Any other listener gets the change announced as usual.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QRect>

class CAllInformationTableHeaders;
class CInformationTableColumn;
class CInformationTableRow;

class CInformationTable : public CSmartObject
{
    ZV_CLASS(CInformationTable)

public:
    // The code of the refresh notification that asks the views for new values only.
    static constexpr qint32 kValuesOnly = -3;

    CInformationTable();
    explicit CInformationTable(const QString& name);

    // The header collection of the owning canvas table; null outside one.
    CAllInformationTableHeaders* GetHeaders() const;
    CInformationTableRow* GetRow(qint32 row) const;
    // The cell at the position; null when either index is out of range.
    CInformationTableColumn* GetCell(qint32 row, qint32 column) const;

    // A new row before the one at the index (appended beyond the end); announced.
    void InsertRow(qint32 at);
    // Deletes the row at the index and renumbers the following ones; nothing beyond the end.
    void DeleteRow(qint32 at);
    // Appends or deletes rows at the end; announced unless the count is already right.
    void SetRowCount(qint32 count);
    // Sets the cell's text with the setter mode; nothing when either index is out of range.
    void SetCellText(qint32 row, qint32 column, const QString& text,
                     quint32 notificationType = kNotifyWhenKeyNotifies);
    // One shown column per header: the InfoText of each row's cell of the header's name, editable,
    // under a blank title.  Nothing outside a canvas table.
    void RebuildShownColumns();
    // Sends the pending refresh of the views' values now (it is otherwise sent once control is
    // back in the event loop), after the grid's cells of the texts stored unannounced read them;
    // nothing when none is pending.
    void FlushValuesRefresh();

    // A new, unattached row named "Row" + the current row count, whose cells are named "Column".
    CDumbObject* CreateChild() override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    // "ColumnWidth/" + the table's object path + "_" + the column.
    QString GetColumnWidthKey(qint32 column) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    static QString RowName(qint32 index);

private:
    void SetUpTable();
    void ScheduleValuesRefresh();
    // Whether the only partners told of the cell's changes are the canvas grid's cell that shows
    // the cell at its position (true when nobody is told at all).
    bool OnlyTheGridHears(const CInformationTableColumn* cell, qint32 row, qint32 column) const;
    // The grid's cells in the range of texts stored unannounced read their values again.
    void RefreshUnannouncedCells();
    // After a structural change the stored range may no longer match the positions: all cells.
    void WidenUnannouncedCells();

    bool m_valuesRefreshPending = false;
    // Columns (x) and rows (y) of the texts stored unannounced since the last refresh.
    QRect m_unannouncedCells;
};

#pragma once
// What an information table and the editors of its cells ask of the canvas table that shows it in
// a grid.  The canvas table holds the information table as its child and shows it in a grid of
// cells; the model's table and the cell editors ask it through this interface, which the canvas
// table implements, so that neither knows the canvas object or its widgets.
//
// A cell of the table whose text changes in a batch is not announced to every listener while only
// the grid listens: the table sets the text silently and asks the grid to read the cells again
// once for the whole batch.

#include "SmartSystem/CIdentificationSystem.h"

#include <QtCore/QRect>
#include <QtCore/QtGlobal>

class CInformationTable;
class CInformationTableColumn;

class CInformationTableGrid
{
public:
    // Request up the tree: the canvas table that holds the asking object ("DragInfoTable" = its
    // address).  The canvas table's own first command.
    static constexpr qint64 FIND_DRAG_TABLE = zv::CommandBaseOf(zv::ClassIdOf("CDragInformationTable")) + 0;

    virtual ~CInformationTableGrid() = default;

    // True when the grid shows the table, its cell at (row, column) shows the cell object's text,
    // and every listener of the cell object's property changes is that grid cell's own link.
    virtual bool OnlyGridCellHears(const CInformationTable* table, const CInformationTableColumn* cell, qint32 row,
                                   qint32 column) const = 0;
    // Reads the texts of the cells in the range (clipped to the grid) again; nothing when the grid
    // does not show the table.
    virtual void RefreshGridCells(const CInformationTable* table, const QRect& cells) = 0;

    // The cell at the position; null when either index is out of range.
    virtual CInformationTableColumn* GetCell(qint32 row, qint32 column) const = 0;
    // The rows shown, and the decimals of the numbers in the cells.
    virtual qint32 GetShownRowCount() const = 0;
    virtual qint32 GetCellDecimals() const = 0;
    // Structural edits of the cell menu: the model changes, the counts are written back without
    // notification and the widths are sent to the grid again.
    virtual void InsertRow(qint32 at) = 0;
    virtual void DeleteRow(qint32 at) = 0;
    virtual void InsertColumn(qint32 at) = 0;
    virtual void DeleteColumn(qint32 at) = 0;
};

#pragma once
// What an information table and its cells know of the canvas object that shows them as a grid
// (CDragInformationTable, a canvas object of the widgets layer): the grid, the cells by position,
// the structural edits of the cell menu and the host's row count and decimals.  The information
// model and the cell editors name only this interface, so they need nothing of the canvas.
//
// A cell finds its host once it joins the tree by sending the request FIND_DRAG_TABLE up the
// tree; the host answers it with its address under "DragInfoTable".  The host's setting keys are
// declared here and registered by the host.

#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIdentity.h"

#include <QtCore/QtGlobal>

class CInformationTableColumn;
class CSmartChildListTable;

class IInformationTableHost
{
public:
    static constexpr qint32 kNumTableRowsKey = zv::KeyIdOf("NumTableRows");
    static constexpr qint32 kNumTableColumnsKey = zv::KeyIdOf("NumTableColumns");
    static constexpr qint32 kInfoTableFontKey = zv::KeyIdOf("InfoTableFont");
    static constexpr qint32 kInfoTableNumDecimalsKey = zv::KeyIdOf("InfoTableNumDecimals");
    static constexpr qint32 kExportTablePathKey = zv::KeyIdOf("ExportTablePath");

    // Request: the canvas table that holds the asking object ("DragInfoTable" = its address).  The
    // first command of the host's class.
    static constexpr qint64 FIND_DRAG_TABLE = zv::CommandBaseOf(zv::ClassIdOf("CDragInformationTable")) + 0;

    virtual ~IInformationTableHost() = default;

    // The grid; null until the host was given its children in the live tree.
    virtual CSmartChildListTable* GetGrid() const = 0;
    // The cell at the position; null when either index is out of range.
    virtual CInformationTableColumn* GetCell(qint32 row, qint32 column) const = 0;
    // NumTableRows and InfoTableNumDecimals of the host.
    virtual qint32 GetTableRowCount() const = 0;
    virtual qint32 GetTableDecimals() const = 0;

    // Structural edits of the cell menu: the model changes, the counts are written back without
    // notification and the widths are sent to the grid again.
    virtual void InsertRow(qint32 at) = 0;
    virtual void DeleteRow(qint32 at) = 0;
    virtual void InsertColumn(qint32 at) = 0;
    virtual void DeleteColumn(qint32 at) = 0;
};

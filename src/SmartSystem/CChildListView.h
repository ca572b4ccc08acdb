#pragma once
// What an object asks of the table that lists its children in its children editor: the table's
// message that its current cell changed (which the editor passes on to whoever follows it) and
// the selection of a row.  The children table of the widget layer implements it, so that the
// object knows no widget.

#include "SmartSystem/CIdentificationSystem.h"

#include <QtCore/QtGlobal>

class CChildListView
{
public:
    // The children table's message: the current cell changed ("RowCol" = row + 65536 * column).
    static constexpr qint64 CURRENT_CELL_CHANGED = zv::CommandBaseOf(zv::ClassIdOf("CSmartChildListTable")) + 4;

    virtual ~CChildListView() = default;

    // Makes the row current and selects it; without notify the table sends no selection messages
    // for it.  A row outside the table changes nothing.
    virtual void SelectRow(int row, bool notify) = 0;
};

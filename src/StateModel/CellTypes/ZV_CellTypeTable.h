#pragma once
// The per-state table of a cell type: one row per state of the progression axis, held in the
// compact row/column store.  The cell type owns it as its child "CT_Table".  This file holds the
// class's identity and registration; the table's columns and statistics are filled by the
// classification code that prepares and reads it.

#include "CompactListModeSystem/CRowColumn.h"

class CZV_CellTypeTable : public CRowColumn
{
    ZV_CLASS(CZV_CellTypeTable)

public:
    CZV_CellTypeTable() = default;
    CZV_CellTypeTable(const QString& name, const QString& description) : CRowColumn(name, description) {}

    QString GetSourceFileName() override { return QStringLiteral("ZV_CellTypeTable"); }
};

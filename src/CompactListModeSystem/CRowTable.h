#pragma once
// A locked row table of a compact row/column store that answers data[r][g] from the groups'
// strides: data[r][g] is row r's first byte in group g, as in the table LockData answers, and
// data[r] converts to the row's group pointers.
//
// Every group's block holds its rows at one stride, so row r of group g is row0 + r * stride: a
// loop over one column through this table loads the column's bytes and nothing else, where the
// plain table of group pointers loads the row's pointer entry and then the group's pointer
// first.  The strides are taken when every group holds all the rows of the table (a group pointer
// would otherwise be null); else, and for a table made from a plain array of row pointers, the
// answers come through the pointers.  Valid while the store is locked, like the plain table.

#include <QtCore/QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

class CRowColumn;

class CRowTable
{
public:
    // Row 0 of a group's block and the distance between its rows.
    struct GroupStride
    {
        quint8* row0 = nullptr;
        qsizetype stride = 0;
    };

    // One row: [g] is its first byte in group g.
    class RowRef
    {
    public:
        quint8* operator[](qsizetype group) const
        {
            return m_groups ? m_groups[group].row0 + m_row * m_groups[group].stride : m_rows[m_row][group];
        }
        operator quint8**() const { return m_rows[m_row]; }

    private:
        friend class CRowTable;
        RowRef(quint8*** rows, const GroupStride* groups, qsizetype row) : m_rows(rows), m_groups(groups), m_row(row) {}

        quint8*** m_rows;
        const GroupStride* m_groups;
        qsizetype m_row;
    };

    CRowTable() = default;
    // A table of row pointers: rows[r][g] is row r's first byte in group g.
    explicit CRowTable(quint8*** rows) : m_rows(rows) {}

    // Locks the store (its LockData) and answers its rows; an empty table (null) when the lock
    // fails, the code in *code as LockData gives it.  Every table that is not null needs one
    // UnlockData of the store.
    static CRowTable Lock(CRowColumn& store, qint32* code = nullptr);

    RowRef operator[](qsizetype row) const { return RowRef(m_rows, m_groups, row); }
    // The plain table of group pointers.
    quint8*** Rows() const { return m_rows; }
    bool IsNull() const { return m_rows == nullptr; }
    // Whether data[r][g] is computed from the strides.
    bool HasStrides() const { return m_groups != nullptr; }

private:
    quint8*** m_rows = nullptr;
    std::shared_ptr<const std::vector<GroupStride>> m_strides;
    const GroupStride* m_groups = nullptr;
};

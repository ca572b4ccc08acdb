#pragma once
// The compact row/column store: an in-memory table of per-event data, persisted with the object
// tree.
//
// A table's children are its groups (CRCGroup), each one block of fixed-width columns of one
// element type.  Readers and writers reach the rows through the row table that LockData returns:
// data[r][g] points at the first byte of row r in group g's block, so a float column c of that
// group is ((float*)data[r][g])[c] and a bit column c is bit (c mod 8) of byte (c div 8).  Loops
// over a whole column may instead take the group's row-0 address and stride once (GetGroupSpan)
// and step by the stride, without two pointer loads per row.
//
// Memory follows the properties lazily: any change of the layout (row or column counts, element
// width, a group added) marks the table pending, and the next LockData (or an explicit
// PerformMemoryAllocations) either confirms that the memory still fits or rebuilds it.  The row
// table and its group pointers, which point into the blocks, are written only by the next
// LockData: a layout changed many times before any row arrives writes them once.  Spare rows
// (HighRelativeNumberOfRows) and a low threshold (LowRelativeNumberOfRows) let the requested row
// count move without new memory; a new row table keeps the bytes of the rows that still fit but
// sets UsedNumberOfRows to 0.
//
// The lock count protects the memory layout only: while it is above 0 no block, row table or
// group-pointer table is freed or moved, and an allocation that would have to fails with 16
// ("Data is being used").  It does not order reads and writes: the model's worker threads use row
// tables that the GUI thread locked before starting them, each on its own rows, and never call
// LockData or UnlockData.  Every other operation runs on the GUI thread.
//
// Errors are returned as codes and written into the "Error" property as the texts of
// CRCException::GetErrorText.

#include "CompactListModeSystem/CRCGroup.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

class CRowColumn : public CSmartObject
{
    ZV_CLASS(CRowColumn)
    Q_DECLARE_TR_FUNCTIONS(CRowColumn)

public:
    // Compresses the rows of the small groups that a save into `archive` stores of all the tables
    // (those that store their children and data),
    // all their blocks over the threads together, and hands each group its bytes, which the
    // group's save then writes (a document of many small tables compresses them at once instead
    // of one after the other as each is written).  Groups with blocks enough to keep every thread
    // busy compress themselves when they are written, one at a time; groups prepared for the
    // archive already are left as they are.
    static void PrepareGroupDataOf(const std::vector<CRowColumn*>& tables, const CArchive& archive);
    // Starts compressing the rows that a save into `archive` stores of the tables' groups, in the
    // tables' order, beside the save (CRCGroupCompression), and hands each group its place in
    // it: the saving thread goes on writing the tree and each group's save takes its own bytes.
    // The rows are made to hold the layout their properties state first (AllocateStatedLayouts).
    // As long as a compression reads a table's rows, a lock of the table waits for it.  A group
    // of more blocks than there are threads keeps them busy by itself: it compresses itself as it
    // is written, its blocks going to the file as they are joined, as do the groups beyond
    // kAheadBytes of rows in all, so that a save never holds the compressed bytes of a large
    // buffer.  Groups prepared for the archive already are left as they are.
    static constexpr qint64 kAheadBytes = qint64(16) << 20;
    static void StartGroupDataOf(const std::vector<CRowColumn*>& tables, const CArchive& archive);
    // Registered property keys, in registration order.
    static constexpr qint32 kRequestedNumberOfRowsKey = zv::KeyIdOf("RequestedNumberOfRows");
    static constexpr qint32 kHighRelativeNumberOfRowsKey = zv::KeyIdOf("HighRelativeNumberOfRows");
    static constexpr qint32 kLowRelativeNumberOfRowsKey = zv::KeyIdOf("LowRelativeNumberOfRows");
    static constexpr qint32 kUsedNumberOfRowsKey = zv::KeyIdOf("UsedNumberOfRows");
    static constexpr qint32 kSerializeDataKey = zv::KeyIdOf("SerializeData");

    // data[r] holds the group pointers of row r; data[r][g] is row r's first byte in group g.
    using Row = quint8**;
    using RowTable = quint8***;

    // Row 0 of a group's block and the distance between rows, for loops that walk a column with
    // a fixed stride: row r of the group starts at row0 + r * stride.  Null and 0 for a group
    // that is absent or not allocated.  Valid while the table is locked.
    struct GroupSpan
    {
        quint8* row0 = nullptr;
        qsizetype stride = 0;
        qint32 rows = 0;  // the allocated rows of the block
    };

    // The largest single allocation of the store, in bytes.  Larger sizes (a crafted document,
    // a mistyped row count) fail like memory that cannot be had.
    static constexpr qint64 kMaxAllocationBytes = qint64(1) << 31;
    // A table read from a file allocates while it is read at most kOpenAllocationSlack times the
    // bytes of its stored rows, and rows that no stored data back (room to grow, a template's
    // buffer that keeps its packet's size but no events) only up to kOpenSpareRows rows of the
    // table's own width and never more than kOpenSpareBytes in all.  Rows asked for beyond that
    // are a capacity: the read allocates the stored rows alone and holds the rest back, and the
    // first allocation check after the read grants it (keeping the rows read), so that opening a
    // small file costs little memory whatever counts it states.  A capacity that could never be
    // granted (its row tables and blocks past kMaxOpenCapacityBytes) is refused as a damaged file.
    static constexpr qint64 kOpenAllocationSlack = 16;
    static constexpr qint64 kOpenSpareRows = 65536;
    static constexpr qint64 kOpenSpareBytes = qint64(32) << 20;
    static constexpr qint64 kMaxOpenCapacityBytes = kMaxAllocationBytes;
    // The most columns, requested and spare, a table read from a file may plan over all its
    // groups.  The program's widest tables (a file's parameters in a few groups, a profile's
    // bins) stay far below it; each column is an object of its own that every copy of the table
    // makes again, so counts beyond it cost seconds long before they cost memory.
    static constexpr qint64 kMaxOpenColumns = 65536;

    // The count below which a block of `current` rows or columns is rebuilt smaller: `low` under
    // the current count, or -`low` itself when `low` is negative.  Worked out in 64 bits and held
    // to 0 … INT32_MAX, so any stored setting gives a threshold.
    static qint32 LowThresholdFor(qint64 current, qint64 low)
    {
        return qint32(std::clamp<qint64>(low < 0 ? -low : current - low, 0, std::numeric_limits<qint32>::max()));
    }

    CRowColumn();
    CRowColumn(const QString& name, const QString& description);
    ~CRowColumn() override;

    // --- Access ---------------------------------------------------------------------------------

    // Runs the allocation check and, when it succeeds, counts one more lock and returns the row
    // table.  Null (the code in *code when given) when the check fails; null with the code
    // untouched while the table is being read from an archive.
    RowTable LockData(qint32* code = nullptr);
    // The allocation check and one more lock, as LockData, without the row table: for work on
    // the blocks alone through GetGroupSpan, which then need not make (or keep) a pointer per row
    // and group.  False when the check fails or the table is being read; true needs one
    // UnlockData.
    bool LockBlocks();
    // One lock less, never below 0; the new count.  Every successful LockData or LockBlocks
    // needs one.
    qint32 UnlockData();
    qint32 GetLockCount() const { return m_lockCount; }

    // Unchecked bit access through a row table (the table argument is not used).
    static bool GetBit(const CRowColumn* /*table*/, RowTable data, qint32 row, qint32 group, qint32 column)
    {
        return (data[row][group][column >> 3] >> (column & 7)) & 1u;
    }
    static void SetBit(CRowColumn* /*table*/, RowTable data, qint32 row, qint32 group, qint32 column, bool value)
    {
        quint8& byte = data[row][group][column >> 3];
        const quint8 mask = quint8(1u << (column & 7));
        byte = value ? quint8(byte | mask) : quint8(byte & ~mask);
    }

    GroupSpan GetGroupSpan(qint32 groupIndex) const;

    // --- Groups ---------------------------------------------------------------------------------

    // Sets the group's element type (bits for codes outside 0 .. 9) and RequestedNumberOfColumns
    // and adds it to this table as its last child.  The caller must not add the group again.
    void SetGroupType(CRCGroup* group, qint32 requestedColumns, qint32 type, qint32 bits = 0);
    // The group at the child index, or null with code -1 and Error "Not Found".
    CRCGroup* GetGroup(qint32 index, qint32* code = nullptr);
    // Bits per element of the group, 0 when it is absent.
    qint32 GetGroupTypeSize(qint32 index, qint32* code = nullptr);
    // Groups not marked for removal.
    qint32 CountLiveGroups() const;
    // Bytes per row summed over the groups, times the current rows.
    qint64 GetTotalBytes() const;

    // --- Memory ---------------------------------------------------------------------------------

    // Brings the memory in line with the properties: 0, 1 (memory) or 16 (locked).
    qint32 PerformMemoryAllocations();
    // Takes over the other table's properties and (when this table copies children) its groups
    // and columns, without its rows or their count; then rebuilds every group.  This table keeps
    // counting the rows it holds, as many as the new layout has room for.  The result of the
    // allocation.
    qint32 ReallocateAll(CRowColumn* other);
    // Copies rows of the source into this table; count 0 or negative copies as many as fit.
    // Groups are matched by index; a group whose source has another element type or fewer
    // bytes per row is not copied.  UsedNumberOfRows becomes destinationStart + the rows copied
    // and the Signature the source's.
    void CopyRowsFrom(CRowColumn* source, qint32 sourceStart, qint32 destinationStart, qint32 count);

    // Called each time the rows are planned anew (UsedNumberOfRows is then 0).
    virtual void OnRowTableRebuilt();

    // --- State ----------------------------------------------------------------------------------

    // RequestedNumberOfRows as last accepted by an allocation check.
    qint32 GetCurrentRows() const { return m_currentRows; }
    qint32 GetAllocatedRows() const { return m_allocatedRows; }
    // The rows a table read from a file holds back until its first allocation check after the
    // read (the rows it stores), or -1 when nothing is held back.
    qint32 GetHeldRows() const { return m_heldRows; }
    qint32 GetLowRowThreshold() const { return m_lowRowThreshold; }
    // Groups in the group-pointer table.
    qint32 GetTableGroupCount() const { return m_tableGroups; }
    bool IsPending() const { return m_pending; }
    void SetPending() { m_pending = true; }
    bool IsLoading() const;
    // Identifies the current contents; random on construction, not saved.
    quint32 GetSignature() const { return m_signature; }
    void SetSignature(quint32 signature) { m_signature = signature; }
    qint32 GetUsedRows() const { return GetIntProperty(kUsedNumberOfRowsKey); }
    void SetUsedRows(qint32 rows) { SetIntProperty(kUsedNumberOfRowsKey, rows, kSilent); }

    // Writes the text of the code into the Error property.
    void SetErrorCode(qint32 code);

    // --- Overrides ------------------------------------------------------------------------------

    void OnPropertyChanged(CDataTransfer* packet) override;
    void CopyFrom(CDumbObject* source) override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    // A table read from a stream takes groups only.
    bool TakesNewChildFromStream(const QString& name, qint32 classId) const override;
    CDumbObject* CreateChild() override;
    void OnChildAdded(CDumbObject* child) override;
    // A group taken away changes the layout: the next lock rebuilds the group pointers.
    void OnChildRemoved(CDumbObject* child) override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    void DeleteObsoleteGroups();
    qint32 RebuildAllocations();
    // The row count and the groups of the row table, checked against the largest allocation;
    // the table itself is made by BuildRowTable.
    qint32 PlanRows();
    qint32 PlanGroupPtrs();
    // Makes the row table and the group pointers the plan asks for (again, when blocks moved
    // since) and points them at the blocks: 0, or 1 (memory).
    qint32 BuildRowTable();
    void FillGroupPtrs();
    void MarkAllPending();
    // Whether the rows asked for can be allocated while the table is read: false when they are
    // out of proportion to the stream bytes its groups' data hold (then only the stored rows are
    // allocated and the rest is held back).  Refuses (throws the archive's numbered error) a
    // table whose rows asked for could never be granted.
    bool PlannedRowsFitRead(qint64 storedBytes) const;
    // The bytes of the given rows at the layout the groups state: row tables and every group's
    // block; -1 when they overflow what one block may hold.
    qint64 PlannedBytesOf(qint64 rows) const;
    // Reads the groups' stored data into their blocks; refuses (throws the archive's numbered
    // error) a table whose stored row count its groups' inflated data do not hold.
    void ReadGroupData(int streamVersion);
    // PrepareGroupDataOf for this table's groups that nothing prepared for the archive yet.
    void PrepareGroupData(const CArchive& archive);
    // Before a save of the rows: allocates every group whose block holds another layout than its
    // properties state (a change not yet allocated), so that the rows are written in the layout
    // written beside them.  A table in use keeps its blocks; such a group then stores no rows.
    // A table without rows is left as it is.
    void AllocateStatedLayouts();

    std::unique_ptr<Row[]> m_rowTable;
    std::unique_ptr<quint8*[]> m_groupPtrs;
    qint32 m_lockCount = 0;
    mutable bool m_loading = false;
    qint32 m_currentRows = 0;
    qint32 m_lowRowThreshold = 0;
    qint32 m_allocatedRows = 0;
    qint32 m_tableGroups = 0;
    quint32 m_signature = 0;
    bool m_pending = true;
    // The row count and the group count were accepted by the last allocation check.
    bool m_rowsPlanned = false;
    // The rows allocated for a table read from a file whose capacity is held back (see
    // kOpenSpareRows); -1 when the rows asked for are all granted.
    qint32 m_heldRows = -1;
    bool m_groupsPlanned = false;
    // The row table and the group pointers no longer match the blocks.
    bool m_rowTableStale = true;
    // A compression beside a save may read the groups' rows (StartGroupDataOf).
    bool m_compressingAhead = false;
    // Waits until no compression beside a save reads the groups' rows.
    void WaitForGroupDataAhead();
};

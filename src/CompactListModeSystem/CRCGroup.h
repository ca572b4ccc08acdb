#pragma once
// One group of the compact row/column store: a block of memory that holds, for every row of the
// owning table, a fixed number of columns of one element type.
//
// The block is allocated rows x stride bytes, row r starting at r x stride; stride is the size of
// the allocated columns (requested + HighRelativeNumberOfColumns) rounded up to whole bytes, and
// bytes per row the size of the requested columns.  Bit groups (code 9) pack eight columns per
// byte, column c being bit (c mod 8) of byte (c div 8), least significant bit first.  The spare
// columns and the low threshold let RequestedNumberOfColumns move without a new block; a new
// block keeps the bytes of the rows and columns that still fit when the bit width stays.
//
// After every allocation the group has exactly one CRCColumn child per allocated column; those at
// or above the requested number are spare columns.  The columns an allocation adds are pending
// children, made as objects when anyone first asks for the group's children (a look-up, a count,
// the tree): a group whose columns nobody asks for (a table of a document opened and closed again,
// its spare columns) never makes them.  So are the columns a group read from a binary stream finds
// there exactly as it would make them (FreshColumnEntry: named, nothing else set), which it keeps
// by name, and a save writes the pending columns from that same pattern without making them.  The
// group never allocates by itself: the owning table (CRowColumn) runs the allocation check at its
// LockData.
//
// A group that is saved writes its used rows in a compact big-endian stream form (see
// RowColumnStream.h), compressed, as SerializeColumnData for the time of the save: a small group
// holds the bytes its table compressed beforehand, a large one a place in its properties block
// that the archive fills from the compression block by block, straight into the file.  The group
// reads its rows back from that property when the table has been loaded.  Sizes read from a document are never trusted:
// the stored data cannot make the group write past its block or allocate more than its rows need.

#include "CompactListModeSystem/BlockDeflate.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <cstdlib>
#include <memory>

class CRCGroupCompression;
class CRowColumn;

class CRCGroup : public CSmartObject
{
    ZV_CLASS(CRCGroup)
    Q_DECLARE_TR_FUNCTIONS(CRCGroup)

public:
    // Registered property keys, in registration order.
    static constexpr qint32 kGroupTypeKey = zv::KeyIdOf("GroupType");
    static constexpr qint32 kGroupTypeSizeKey = zv::KeyIdOf("GroupTypeSize");
    static constexpr qint32 kRequestedNumberOfColumnsKey = zv::KeyIdOf("RequestedNumberOfColumns");
    static constexpr qint32 kHighRelativeNumberOfColumnsKey = zv::KeyIdOf("HighRelativeNumberOfColumns");
    static constexpr qint32 kLowRelativeNumberOfColumnsKey = zv::KeyIdOf("LowRelativeNumberOfColumns");
    static constexpr qint32 kSerializeColumnDataKey = zv::KeyIdOf("SerializeColumnData");

    // Element type codes (GroupType).
    enum ElementType : qint32 {
        kInt16 = 0,
        kInt32 = 1,
        kInt64 = 2,
        kUInt16 = 3,
        kUInt32 = 4,
        kUInt64 = 5,
        kFloat = 6,
        kDouble = 7,
        kByte = 8,
        kBit = 9,
        kBitField = 1024,
    };

    // The bit width of an element type code (0 .. 9); bitsForOthers for any other code.
    static qint32 BitsOfType(qint32 type, qint32 bitsForOthers);

    CRCGroup();
    CRCGroup(const QString& name, const QString& description);
    ~CRCGroup() override;

    // --- Children of a table or a group (groups of a table, columns of a group) ------------------

    // Index of the child with that Name, or -1 with the object's Error "Not Found".
    static qint32 FindChildIndex(CSmartObject* object, const QString& name);
    // The child, or null.  With a code pointer: 0, or -1 with Error "Not Found"; without it
    // nothing is reported.
    static CDumbObject* FindChild(CSmartObject* object, const QString& name, qint32* code = nullptr);
    // The child's Name into out (code 0), or an empty text with code -1 and Error "Not Found".
    static QString& GetChildName(CSmartObject* object, QString& out, qint32 index, qint32* code = nullptr);

    // --- Layout ---------------------------------------------------------------------------------

    // Sets GroupType and GroupTypeSize (the width of the code, or bits for codes outside 0 .. 9),
    // announced, so that the group and its table become pending.
    void SetElementType(qint32 type, qint32 bits);
    // Adds or deletes columns at the end until the group has count column children; after adding
    // the owning table becomes pending.  RequestedNumberOfColumns is not changed.  0, or 1 when a
    // column could not be made.
    qint32 SetNumberOfColumns(qint32 count);
    // 0 (renamed, already so named, or swapped with the column of that name), -1 with Error "Not
    // Found" for no column at the index, 256 with Error "Cannot rename column".
    qint32 RenameColumn(qint32 index, const QString& newName);
    // -1, 0 or 1 by the element type: signed or unsigned integers, floats with NaN equal to
    // anything, bits always equal, bit fields as unsigned numbers stored lowest byte first.
    virtual qint32 CompareElements(const void* first, const void* second) const;

    // The most spare columns a group keeps beyond those requested.  The program's own groups keep
    // ten at most; a larger reserve read from a damaged or crafted document, which no stored data
    // backs, is held to this.
    static constexpr qint64 kMaxSpareColumns = 64;
    // The columns the block is made for: those requested and the spare ones.
    qint64 PlannedColumns() const;
    // Whether the layout the properties state is one the program makes: an element type code it
    // knows at that type's width (1 .. 512 bits for a bit field), and no more than
    // CRowColumn::kMaxOpenColumns columns.  A group read from a document is checked before its
    // block is planned; false with the reason in *why.
    bool HasKnownLayout(QString* why) const;
    // Rebuilds the block for the owning table's allocated rows: 0, or 1 when the memory cannot be
    // had (the old block and all state stay).
    qint32 PerformMemoryAllocations();
    // PerformMemoryAllocations when NeedsAllocation says so, clearing the pending mark on success.
    qint32 AllocateIfNeeded();
    // Whether the next allocation check must rebuild the block; takes over a requested column
    // count that still fits the block.
    bool NeedsAllocation();

    // --- Data in documents ------------------------------------------------------------------------

    // The stream version of saved data.
    static constexpr int kSavedStreamVersion = 8;
    // Stored rows are deflated at level 1 with the runs search (BlockDeflate.h): it takes about
    // the time of storing them uncompressed (half that of zlib's usual search at level 1, a third
    // of level 6's) and keeps rows of noisy floats as small as the usual search does; a real
    // file's rows take about a quarter more bytes than with it, half those of storing them as they
    // are.  Documents written at any level with any search open alike.
    static constexpr int kCompressionLevel = 1;
    static constexpr zv::rowcolumn::DeflateSearch kCompressionSearch = zv::rowcolumn::DeflateSearch::Runs;

    // CRC-32 of the used rows in stream form, in the data-stream version of the Qt library in use;
    // 0 when there are none.
    quint32 GetDataCrc();
    // The used rows in stream form (version 8), compressed as kCompressionLevel and
    // kCompressionSearch say: what a save stores.
    QByteArray CompressedColumnData();
    // The same rows in stream form, uncompressed; empty when the group has none.
    QByteArray SavedColumnStream();
    // The same bytes as a source that makes them block by block from the rows (BlockDeflate.h),
    // never holding them whole; valid while the block stays.
    zv::rowcolumn::BlockSource SavedColumnSource() const;
    // Whether a save of the group stores its rows: it has a block that holds them in the layout
    // the group's properties state, and no table or a table whose SerializeData is set.
    bool SavesColumnData() const;
    // Whether the block holds the rows in the element type, width and column count the
    // properties state (true without a block).  Not so between a change of those properties and
    // the next allocation: a save beside them of the rows as the block holds them would give a
    // file that no longer reads.
    bool HoldsStatedLayout() const;
    // The compressed rows (CompressedColumnData's bytes) that the group's save into `archive`
    // stores instead of compressing them itself: its table compresses its groups together.  A
    // save into any other archive ignores them; the group's save or ForgetPreparedColumnData
    // drops them.  No bytes for rows that are there (the compression together failed) prepare
    // nothing: the group compresses its rows itself, and a failure then fails the save.
    void SetPreparedColumnData(const CArchive& archive, QByteArray compressed);
    void ForgetPreparedColumnData();
    // Whether rows prepared for `archive` wait for the group's save into it.
    bool HasPreparedColumnData(const CArchive& archive) const;
    // The compression beside the save (CRCGroupCompression) whose source `index` is this group's
    // rows makes the bytes the group's save into `archive` stores, taking them from it (and
    // waiting for them) when it is written, as SetPreparedColumnData's bytes.  Until then anything
    // that may free, move or write the block first waits until the compression no longer reads
    // it.  ForgetPreparedColumnData lets it go.
    void SetColumnDataAhead(const CArchive& archive, std::shared_ptr<CRCGroupCompression> compression, size_t index);
    // Waits until no compression beside a save reads the block (at once when none does).
    void WaitForColumnDataAhead() const;
    // Reads SerializeColumnData (stream version given) into the used rows and removes it.  The
    // data are not trusted: a declared length above the used rows' size, a bit width that does not
    // belong to the element type or damaged bytes read nothing; fewer bytes than rows read the
    // whole rows they hold.  The number of rows read.
    qint32 ReadColumnData(int streamVersion);

    // Deflate never makes more than about 1032 bytes of one compressed byte: a stored length
    // beyond this many times the compressed bytes is a lie of the file.
    static constexpr qint64 kMaxInflationRatio = 1032;
    // The bytes a block of `rows` rows takes in the layout the properties ask for (-1 when the
    // layout is impossible).
    qint64 PlannedBlockBytes(qint64 rows) const;

    // Stored data are read in steps, so that a table read from a document allocates its blocks
    // only for rows its data really hold:
    //  1. TakeStoredColumnData (GUI thread) takes the compressed bytes (the property is removed)
    //     with the stream form's row size of the layout the properties state;
    //  2. InflateStoredColumnData (any thread, touching only `stored`) inflates them, the output
    //     growing only with what the data give, never past maxBytes;
    //  3. BindStoredColumnData (GUI thread), once the block is allocated, names the rows to fill;
    //  4. DecodeStoredColumnData (up to `workers` threads, touching only the block and `stored`)
    //     reads the inflated rows into the block;
    //  5. FinishStoredColumnData (GUI thread) logs what was not read and answers the rows read.
    // The block must not be reallocated between 3 and 5.
    struct StoredColumnData
    {
        QByteArray compressed;
        QByteArray bytes;      // the stream form, once inflated
        qint64 perRow = -1;    // stream bytes of a row; -1 for an element type without stream form
        qint64 reserved = 0;   // the largest output buffer the inflation held
        qint32 rows = 0;       // the rows of the block that the bytes may fill
        quint8* row0 = nullptr;
        qsizetype stride = 0;
        qint32 elementType = 0;
        qint32 bits = 0;
        qint32 columns = 0;
        int streamVersion = 0;
        bool inflated = false;
        bool damaged = false;
        qint32 rowsRead = 0;
    };
    StoredColumnData TakeStoredColumnData(int streamVersion);
    static void InflateStoredColumnData(StoredColumnData& stored, qint64 maxBytes, qint32 workers);
    void BindStoredColumnData(StoredColumnData& stored) const;
    static void DecodeStoredColumnData(StoredColumnData& stored, qint32 workers);
    qint32 FinishStoredColumnData(const StoredColumnData& stored);

    // The checks of a table's read, against the table's stored row count; each answers the stream
    // bytes the group holds (0 when it stores none or its element type has no stream form: its
    // data are not read), or -1 with the reason in *why.  Before inflating: the length the
    // compressed bytes declare must be exactly that many rows of the stream form, and no more
    // than the compressed bytes can inflate to.  After: the data must have inflated whole, to
    // exactly that length.
    qint64 DeclaredColumnBytes(const StoredColumnData& stored, qint32 storedRows, QString* why) const;
    qint64 InflatedColumnBytes(const StoredColumnData& stored, qint32 storedRows, QString* why) const;
    // Rows of the block that hold used rows of the table: min(UsedNumberOfRows, allocated rows).
    qint32 GetUsedRowsInBlock() const;

    // --- State ----------------------------------------------------------------------------------

    // The block: row r at GetBlock() + r * GetStride().  Null before the first allocation.
    quint8* GetBlock() const { return m_block.get(); }
    qsizetype GetStride() const { return m_stride; }
    qint32 GetBytesPerRow() const { return m_bytesPerRow; }
    qint32 GetRequestedColumns() const { return m_requestedColumns; }
    qint32 GetAllocatedColumns() const { return m_allocatedColumns; }
    qint32 GetAllocatedRows() const { return m_allocatedRows; }
    qint32 GetBitsPerElement() const { return m_bits; }
    qint32 GetElementType() const { return m_elementType; }
    qint32 GetLowColumnThreshold() const { return m_lowColumnThreshold; }
    CRowColumn* GetOwningTable() const { return m_table; }

    bool IsPending() const { return m_pending; }
    void SetPending(bool pending) { m_pending = pending; }
    // Set by the table for every group whenever it builds a new row table.
    void SetNeedsAllocationFlag() { m_needsAllocation = true; }
    // Makes the next allocation check rebuild the block (for example after the spare columns
    // were shrunk); cleared by every allocation.
    void SetForcedReallocation(bool forced) { m_forcedReallocation = forced; }
    bool IsForcedReallocation() const { return m_forcedReallocation; }
    // Makes the next allocation keep only the columns below `first` of the rows it carries over,
    // the others (spare ones too) reading 0, as a rebuild to `first` columns followed by one to
    // the final layout would leave them, without building the block in between.  A block already
    // of the final layout stays where it is and has those columns cleared in place.
    void DiscardColumnsFrom(qint32 first);
    // Blocks made since the group was made: each one a new allocation, with the rows copied over
    // when an old block held some.
    qint32 GetBlockBuilds() const { return m_blockBuilds; }

    // --- Overrides ------------------------------------------------------------------------------

    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnAddedToParent() override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void OnRemoveFromParent() override;
    // Planned columns that the copy would make only to delete them at once (the source holds no
    // column of their name) are left unmade: the group ends with the columns it would end with.
    void CopyChildrenFrom(CDumbObject* source) override;
    CDumbObject* CreateChild() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    void MakePendingChildren() override;
    bool PendingChildrenMayBe(const QString& className) const override;
    // A group read from a stream takes columns only.
    bool TakesNewChildFromStream(const QString& name, qint32 classId) const override;
    // A column entry of the stream that equals what a column the group makes under that name
    // writes (FreshColumnEntry) is taken as a pending column of that name; the pending columns,
    // those taken and those planned, are written from the same pattern.
    bool TakeChildEntryAsPending(CArchive& archive) override;
    qint32 PendingChildEntriesToWrite(const CArchive& archive) const override;
    void WritePendingChildEntries(CArchive& archive, qint32 count) override;

private:
    // A block of kMappedBlockBytes or more is mapped from the system (mappedBytes its length):
    // its pages are zero without being written, and those of rows never used are never touched.
    // A smaller one comes from the heap.
    struct FreeBlock
    {
        FreeBlock() noexcept : mappedBytes(0) {}
        void operator()(quint8* block) const;
        std::size_t mappedBytes;
    };
    static constexpr qint64 kMappedBlockBytes = qint64(256) << 10;
    // A zero-filled block of the bytes (one at least) and the deleter that frees it; null when
    // the system gives none.
    static quint8* AllocateZeroedBlock(qint64 bytes, FreeBlock& deleter);

    void SetUp();
    void MarkTablePending();
    // A column named after the base name and its place at the end, not yet added.
    CDumbObject* NewColumn(const QString& baseName);
    // The name a column made at the position is given.
    static QString ColumnName(const QString& baseName, qint32 position);
    // Whether a pending column taken from a stream bears the name.
    bool HoldsPendingName(const QString& name) const;
    void ForgetPendingNames();
    // Adds columns at the end until the group has count column children; false when a column
    // could not be made.
    bool AddColumns(qint32 count, const QString& baseName);
    // The group is to have count columns: the ones beyond those made are left pending (the table
    // is marked as their adding marks it), those beyond count go.
    void PlanColumns(qint32 count);

    std::unique_ptr<quint8, FreeBlock> m_block;
    qsizetype m_stride = 0;
    qint32 m_elementType = -1;
    bool m_needsAllocation = true;
    bool m_forcedReallocation = false;
    bool m_pending = true;
    qint32 m_allocatedRows = 0;
    qint32 m_allocatedColumns = 0;
    qint32 m_bits = 0;
    qint32 m_requestedColumns = 0;
    qint32 m_bytesPerRow = 0;
    qint32 m_lowColumnThreshold = 0;
    qint32 m_keptColumns = -1;  // DiscardColumnsFrom's column, until the next allocation
    qint32 m_blockBuilds = 0;
    // The pending columns: first those taken from a stream, by name, then the planned ones up to
    // m_plannedColumns, named after m_plannedBaseName and their positions.
    QStringList m_pendingNames;
    mutable QSet<QString> m_pendingNameIndex;  // the names, once they are many; valid while its size is theirs
    qint32 m_plannedColumns = 0;  // the column children once the pending ones are made
    QString m_plannedBaseName;    // the ChildBaseName they are named after
    CRowColumn* m_table = nullptr;
    QByteArray m_preparedData;
    quint64 m_preparedFor = 0;  // the serial of the archive m_preparedData (or m_ahead) was made for
    std::shared_ptr<CRCGroupCompression> m_ahead;  // the compression that makes the prepared bytes
    size_t m_aheadIndex = 0;
};

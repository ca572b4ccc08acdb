#include "CompactListModeSystem/CRowColumn.h"

#include "CompactListModeSystem/BlockDeflate.h"
#include "CompactListModeSystem/CRCException.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRCGroupCompression.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/ParallelBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

ZV_REGISTER_CLASS(CRowColumn, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CRowColumn::kRequestedNumberOfRowsKey, "RequestedNumberOfRows", PropertyType::Integer, 1024);
ZV_REGISTER_PROPERTY_KEY(CRowColumn::kHighRelativeNumberOfRowsKey, "HighRelativeNumberOfRows", PropertyType::Integer, 1000);
ZV_REGISTER_PROPERTY_KEY(CRowColumn::kLowRelativeNumberOfRowsKey, "LowRelativeNumberOfRows", PropertyType::Integer, 1000);
ZV_REGISTER_PROPERTY_KEY(CRowColumn::kUsedNumberOfRowsKey, "UsedNumberOfRows", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CRowColumn::kSerializeDataKey, "SerializeData", PropertyType::Switch, true);

CRowColumn::CRowColumn()
{
    SetUp();
}

CRowColumn::CRowColumn(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CRowColumn::~CRowColumn()
{
    m_rowTable.reset();
    m_groupPtrs.reset();
    SetIntProperty(kUsedNumberOfRowsKey, 0, kSilent);
}

void CRowColumn::SetUp()
{
    static bool firstConstruction = true;
    if (firstConstruction) {
        firstConstruction = false;
        for (const qint32 key : {kRequestedNumberOfRowsKey, kLowRelativeNumberOfRowsKey, kHighRelativeNumberOfRowsKey}) {
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key))
                descriptor->notifyChanges = true;
        }
    }
    for (const qint32 key : {kRequestedNumberOfRowsKey, kHighRelativeNumberOfRowsKey, kLowRelativeNumberOfRowsKey,
                             kUsedNumberOfRowsKey, kSerializeDataKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    SetIntProperty(kUsedNumberOfRowsKey, 0, kSilent);
    m_signature = quint32(std::rand());
}

void CRowColumn::SetErrorCode(qint32 code)
{
    SetStringProperty(kErrorKey, CRCException::GetErrorText(code), kNotifyWhenKeyNotifies);
}

// --- Access ---------------------------------------------------------------------------------------------

bool CRowColumn::IsLoading() const
{
    // A read that failed never reached OnChildrenSerialized: once no archive is active any more
    // the table is usable again (and pending, so the next lock checks its memory).
    if (m_loading && !CArchive::IsArchiveActive()) {
        m_loading = false;
        const_cast<CRowColumn*>(this)->m_pending = true;
    }
    return m_loading;
}

void CRowColumn::WaitForGroupDataAhead()
{
    if (!m_compressingAhead)
        return;
    for (CDumbObject* child : GetChildren())
        if (const auto* group = dynamic_cast<const CRCGroup*>(child))
            group->WaitForColumnDataAhead();
    m_compressingAhead = false;
}

CRowColumn::RowTable CRowColumn::LockData(qint32* code)
{
    if (IsLoading())
        return nullptr;
    // The rows may be written under the lock.
    WaitForGroupDataAhead();
    qint32 result = PerformMemoryAllocations();
    if (result == 0)
        result = BuildRowTable();
    if (code)
        *code = result;
    if (result != 0 || !m_rowTable)
        return nullptr;
    ++m_lockCount;
    return m_rowTable.get();
}

bool CRowColumn::LockBlocks()
{
    if (IsLoading())
        return false;
    WaitForGroupDataAhead();
    if (PerformMemoryAllocations() != 0)
        return false;
    ++m_lockCount;
    return true;
}

qint32 CRowColumn::UnlockData()
{
    if (m_lockCount > 0)
        --m_lockCount;
    return m_lockCount;
}

CRowColumn::GroupSpan CRowColumn::GetGroupSpan(qint32 groupIndex) const
{
    const auto* group = dynamic_cast<const CRCGroup*>(GetChildAt(groupIndex));
    if (!group || !group->GetBlock() || groupIndex >= m_tableGroups)
        return {};
    return {group->GetBlock(), group->GetStride(), group->GetAllocatedRows()};
}

// --- Groups ---------------------------------------------------------------------------------------------

void CRowColumn::SetGroupType(CRCGroup* group, qint32 requestedColumns, qint32 type, qint32 bits)
{
    if (!group)
        return;
    group->SetElementType(type, bits);
    group->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, requestedColumns, kNotifyWhenKeyNotifies);
    AddChild(group);
}

CRCGroup* CRowColumn::GetGroup(qint32 index, qint32* code)
{
    auto* group = dynamic_cast<CRCGroup*>(GetChildAt(index));
    if (!group) {
        if (code)
            *code = CRCException::kNotFound;
        SetErrorCode(CRCException::kNotFound);
        return nullptr;
    }
    if (code)
        *code = CRCException::kNoError;
    return group;
}

qint32 CRowColumn::GetGroupTypeSize(qint32 index, qint32* code)
{
    CRCGroup* group = GetGroup(index, code);
    return group ? group->GetIntProperty(CRCGroup::kGroupTypeSizeKey) : 0;
}

qint32 CRowColumn::CountLiveGroups() const
{
    qint32 count = 0;
    for (const CDumbObject* child : GetChildren()) {
        if (!child->IsObsolete())
            ++count;
    }
    return count;
}

qint64 CRowColumn::GetTotalBytes() const
{
    qint64 bytes = 0;
    for (const CDumbObject* child : GetChildren()) {
        if (const auto* group = dynamic_cast<const CRCGroup*>(child))
            bytes += group->GetBytesPerRow();
    }
    return bytes * m_currentRows;
}

// --- Memory ---------------------------------------------------------------------------------------------

qint32 CRowColumn::PerformMemoryAllocations()
{
    // The capacity a read held back is granted at the first check after the read; the rows
    // read stay, as every block carries its rows over.
    if (m_heldRows >= 0 && !m_loading) {
        if (m_lockCount > 0) {
            SetErrorCode(CRCException::kDataInUse);
            return CRCException::kDataInUse;
        }
        const qint32 used = GetUsedRows();
        m_heldRows = -1;
        m_pending = true;
        const qint32 code = PerformMemoryAllocations();
        if (code == 0)
            SetIntProperty(kUsedNumberOfRowsKey, std::clamp(used, 0, m_currentRows), kSilent);
        return code;
    }
    // A group detached without the removal hooks still changes the layout.
    if (!m_pending && GetChildCount() == m_tableGroups)
        return 0;
    m_pending = true;
    const qint32 requested = GetIntProperty(kRequestedNumberOfRowsKey);
    if (m_rowsPlanned && requested >= m_lowRowThreshold && requested <= m_allocatedRows) {
        m_currentRows = requested;
        bool needed = false;
        for (CDumbObject* child : GetChildren()) {
            if (auto* group = dynamic_cast<CRCGroup*>(child))
                needed = group->NeedsAllocation() || needed;  // every group is asked
        }
        if (!needed && m_groupsPlanned && CountLiveGroups() == m_tableGroups)
            return 0;
    }
    if (m_lockCount > 0) {
        SetErrorCode(CRCException::kDataInUse);
        return CRCException::kDataInUse;
    }
    DeleteObsoleteGroups();
    const qint32 code = RebuildAllocations();
    if (code == 0)
        m_pending = false;
    return code;
}

void CRowColumn::DeleteObsoleteGroups()
{
    for (qint32 i = GetChildCount() - 1; i >= 0; --i) {
        CDumbObject* child = GetChildAt(i);
        if (child && child->IsObsolete())
            RemoveChild(child);
    }
}

qint32 CRowColumn::RebuildAllocations()
{
    const qint32 requested = GetIntProperty(kRequestedNumberOfRowsKey);
    bool newRows = false;
    if (!m_rowsPlanned || requested > m_allocatedRows || requested < m_lowRowThreshold) {
        if (const qint32 code = PlanRows())
            return code;
        newRows = true;
    }
    if (newRows || !m_groupsPlanned || CountLiveGroups() != m_tableGroups) {
        if (const qint32 code = PlanGroupPtrs())
            return code;
    }
    qint32 code = 0;
    for (CDumbObject* child : GetChildren()) {
        if (auto* group = dynamic_cast<CRCGroup*>(child)) {
            if ((code = group->AllocateIfNeeded()) != 0)
                break;
        }
    }
    // Blocks may have moved: the pointers into them are written again at the next lock.  A
    // table whose layout changes several times before any row is written (a document being
    // built or opened) writes them once, and not at all when no row ever arrives.
    m_rowTableStale = true;
    return code;
}

qint32 CRowColumn::PlanRows()
{
    const qint32 requested = GetIntProperty(kRequestedNumberOfRowsKey);
    qint64 rows = qint64(requested) + GetIntProperty(kHighRelativeNumberOfRowsKey);
    // While the table is read, a capacity held back leaves the stored rows alone.
    if (m_heldRows >= 0 && m_loading && rows >= 0)
        rows = std::min<qint64>(rows, m_heldRows);
    const qint64 bytes = rows * qint64(sizeof(Row));
    m_rowTable.reset();
    m_groupPtrs.reset();
    m_rowsPlanned = false;
    m_groupsPlanned = false;
    if (requested < 0 || rows < 0 || rows > INT32_MAX || bytes > kMaxAllocationBytes) {
        LogNameValue(QStringLiteral("CRowColumn::PlanRows() memory allocation failure (bytes)"), bytes,
                     kLogComprehensive);
        SetErrorCode(CRCException::kMemoryAllocation);
        return CRCException::kMemoryAllocation;
    }
    for (CDumbObject* child : GetChildren()) {
        if (auto* group = dynamic_cast<CRCGroup*>(child))
            group->SetNeedsAllocationFlag();
    }
    m_currentRows = qint32(std::min<qint64>(requested, rows));
    m_allocatedRows = qint32(rows);
    m_rowsPlanned = true;
    SetIntProperty(kUsedNumberOfRowsKey, 0, kSilent);
    m_lowRowThreshold = LowThresholdFor(m_currentRows, GetIntProperty(kLowRelativeNumberOfRowsKey));
    OnRowTableRebuilt();
    return 0;
}

qint32 CRowColumn::PlanGroupPtrs()
{
    const qint32 live = CountLiveGroups();
    const qint64 bytes = qint64(m_allocatedRows) * live * qint64(sizeof(quint8*));
    m_groupPtrs.reset();
    m_groupsPlanned = false;
    if (bytes > kMaxAllocationBytes) {
        LogNameValue(QStringLiteral("CRowColumn::PlanGroupPtrs() memory allocation failure (bytes)"), bytes,
                     kLogComprehensive);
        SetErrorCode(CRCException::kMemoryAllocation);
        return CRCException::kMemoryAllocation;
    }
    m_tableGroups = live;
    m_groupsPlanned = true;
    return 0;
}

qint32 CRowColumn::BuildRowTable()
{
    if (!m_rowTableStale && m_rowTable && m_groupPtrs)
        return 0;
    const qint64 rows = m_allocatedRows;
    if (!m_rowTable) {
        // One entry at least, so that a locked table always answers a row table.
        Row* table = new (std::nothrow) Row[std::size_t(std::max<qint64>(rows, 1))];
        if (!table) {
            LogNameValue(QStringLiteral("CRowColumn::BuildRowTable() memory allocation failure (bytes)"),
                         rows * qint64(sizeof(Row)), kLogComprehensive);
            SetErrorCode(CRCException::kMemoryAllocation);
            return CRCException::kMemoryAllocation;
        }
        table[0] = nullptr;
        m_rowTable.reset(table);
        // The rows of a new table point into group pointers of their own.
        m_groupPtrs.reset();
    }
    if (!m_groupPtrs) {
        const qint64 count = rows * m_tableGroups;
        // FillGroupPtrs writes every entry.
        auto* pointers = new (std::nothrow) quint8*[std::size_t(std::max<qint64>(count, 1))];
        if (!pointers) {
            LogNameValue(QStringLiteral("CRowColumn::BuildRowTable() memory allocation failure (bytes)"),
                         count * qint64(sizeof(quint8*)), kLogComprehensive);
            SetErrorCode(CRCException::kMemoryAllocation);
            return CRCException::kMemoryAllocation;
        }
        m_groupPtrs.reset(pointers);
        for (qint64 r = 0; r < rows; ++r)
            m_rowTable[r] = m_groupPtrs.get() + r * m_tableGroups;
    }
    FillGroupPtrs();
    m_rowTableStale = false;
    return 0;
}

void CRowColumn::FillGroupPtrs()
{
    // Row by row, so that the table is written in one pass in address order.
    struct Source
    {
        quint8* block;
        qsizetype stride;
        qint32 rows;
    };
    std::vector<Source> sources(static_cast<size_t>(std::max(0, m_tableGroups)));
    for (qint32 g = 0; g < m_tableGroups; ++g) {
        const auto* group = dynamic_cast<const CRCGroup*>(GetChildAt(g));
        quint8* block = group ? group->GetBlock() : nullptr;
        sources[size_t(g)] = {block, group ? group->GetStride() : 0,
                              group && block ? std::min(group->GetAllocatedRows(), m_allocatedRows) : 0};
    }
    if (!m_groupPtrs)
        return;
    if (sources.empty()) {
        m_groupPtrs[0] = nullptr;
        return;
    }
    // Parts of rows side by side, each written in one pass in address order.
    const qint32 workers = zv::MachineThreads();
    constexpr qint32 kRowsPerPart = 65536;
    zv::RunBlocks(m_allocatedRows, zv::BlocksFor(m_allocatedRows, workers, kRowsPerPart), workers,
                  [&](qint32, qint32 first, qint32 end) {
                      quint8** entry = m_groupPtrs.get() + qsizetype(first) * qsizetype(sources.size());
                      for (qint32 r = first; r < end; ++r) {
                          for (const Source& source : sources)
                              *entry++ = r < source.rows ? source.block + qsizetype(r) * source.stride : nullptr;
                      }
                  });
    if (m_allocatedRows == 0)
        m_groupPtrs[0] = nullptr;
}

void CRowColumn::MarkAllPending()
{
    m_pending = true;
    for (CDumbObject* child : GetChildren()) {
        if (auto* group = dynamic_cast<CRCGroup*>(child)) {
            group->SetPending(true);
            group->SetNeedsAllocationFlag();
        }
    }
}

qint32 CRowColumn::ReallocateAll(CRowColumn* other)
{
    if (other && other != this) {
        // The other table's count of rows in use describes its rows, which are not copied: this
        // table goes on counting the rows it holds.
        const bool serializeData = GetBoolProperty(kSerializeDataKey);
        const qint32 usedRows = GetUsedRows();
        CSmartObject::CopyFrom(other);
        SetBoolProperty(kSerializeDataKey, serializeData, kSilent);
        SetIntProperty(kUsedNumberOfRowsKey, usedRows, kSilent);
    }
    MarkAllPending();
    const qint32 result = PerformMemoryAllocations();
    // The rows kept are those the new layout still has room for.
    if (GetUsedRows() > m_allocatedRows)
        SetIntProperty(kUsedNumberOfRowsKey, m_allocatedRows, kSilent);
    return result;
}

void CRowColumn::CopyRowsFrom(CRowColumn* source, qint32 sourceStart, qint32 destinationStart, qint32 count)
{
    // The rows are copied block to block: neither table needs its row table for it, and a table
    // that only receives rows (the document's copy of a packet) never makes one until it is read.
    if (!source || !source->LockBlocks())
        return;
    if (!LockBlocks()) {
        source->UnlockData();
        return;
    }

    qint64 n = std::min<qint64>(qint64(m_currentRows) - destinationStart,
                                qint64(source->GetUsedRows()) - sourceStart);
    // Rows outside either block are never touched, whatever the callers pass.
    n = std::min<qint64>(n, qint64(source->m_allocatedRows) - sourceStart);
    n = std::min<qint64>(n, qint64(m_allocatedRows) - destinationStart);
    if (count > 0)
        n = std::min<qint64>(n, count);
    if (n > 0 && sourceStart >= 0 && destinationStart >= 0) {
        // What every group copies; between two tables the rows then go in parts side by side on
        // the machine's threads (a part's rows of every group on one thread).
        struct Copy
        {
            const quint8* in;
            quint8* out;
            qsizetype inStride;
            qsizetype outStride;
            qsizetype bytes;
        };
        std::vector<Copy> copies;
        const qint32 groups = std::min(m_tableGroups, source->m_tableGroups);
        for (qint32 g = 0; g < groups; ++g) {
            const auto* own = dynamic_cast<const CRCGroup*>(GetChildAt(g));
            const auto* other = dynamic_cast<const CRCGroup*>(source->GetChildAt(g));
            if (!own || !other || !own->GetBlock() || !other->GetBlock())
                continue;
            const qsizetype bytes = own->GetBytesPerRow();
            if (bytes <= 0 || other->GetElementType() != own->GetElementType()
                || other->GetBitsPerElement() != own->GetBitsPerElement() || other->GetBytesPerRow() < bytes)
                continue;
            const quint8* in = other->GetBlock() + qsizetype(sourceStart) * other->GetStride();
            quint8* out = own->GetBlock() + qsizetype(destinationStart) * own->GetStride();
            const qsizetype inStride = other->GetStride();
            const qsizetype outStride = own->GetStride();
            if (source == this) {
                // Rows of one block: copied from the end when they move down, so that no row is
                // overwritten before it is copied.
                const bool backwards = destinationStart > sourceStart;
                for (qint64 i = 0; i < n; ++i) {
                    const qint64 k = backwards ? n - 1 - i : i;
                    std::memmove(out + k * outStride, in + k * inStride, std::size_t(bytes));
                }
            } else {
                copies.push_back({in, out, inStride, outStride, bytes});
            }
        }
        const auto copyRows = [&copies](qint64 first, qint64 end) {
            for (const Copy& copy : copies) {
                const quint8* in = copy.in + first * copy.inStride;
                quint8* out = copy.out + first * copy.outStride;
                const qsizetype bytes = copy.bytes;
                const qint64 rows = end - first;
                if (copy.outStride == bytes && copy.inStride == bytes) {
                    // Rows without spare bytes follow each other: one run.
                    std::memcpy(out, in, std::size_t(rows * bytes));
                } else if (bytes <= 8) {
                    // The narrow rows of the bit groups: no call per row.
                    for (qint64 k = 0; k < rows; ++k, in += copy.inStride, out += copy.outStride)
                        for (qsizetype i = 0; i < bytes; ++i)
                            out[i] = in[i];
                } else {
                    for (qint64 k = 0; k < rows; ++k, in += copy.inStride, out += copy.outStride)
                        std::memcpy(out, in, std::size_t(bytes));
                }
            }
        };
        if (!copies.empty()) {
            constexpr qint32 kRowsPerPart = 65536;
            const qint32 workers = zv::MachineThreads();
            zv::RunBlocks(qint32(n), zv::BlocksFor(qint32(n), workers, kRowsPerPart), workers,
                          [&](qint32, qint32 first, qint32 end) { copyRows(first, end); });
        }
    }
    // Within 0 .. current rows also when nothing fitted.
    const qint64 used = std::clamp<qint64>(qint64(destinationStart) + n, 0, std::max(m_currentRows, 0));
    SetIntProperty(kUsedNumberOfRowsKey, qint32(used), kSilent);
    m_signature = source->m_signature;
    UnlockData();
    source->UnlockData();
}

void CRowColumn::OnRowTableRebuilt() {}

// --- Overrides ------------------------------------------------------------------------------------------

void CRowColumn::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (id) {
        const qint32 key = id->toInt();
        if (key == kRequestedNumberOfRowsKey) {
            const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
            const qint32 requested = GetIntProperty(kRequestedNumberOfRowsKey);
            if (changed && changed->toBool() && GetUsedRows() > requested)
                SetIntProperty(kUsedNumberOfRowsKey, std::max(requested, 0), kSilent);
            m_pending = true;
        } else if (key == kLowRelativeNumberOfRowsKey || key == kHighRelativeNumberOfRowsKey) {
            m_pending = true;
        }
    }
    CSmartObject::OnPropertyChanged(packet);
}

void CRowColumn::CopyFrom(CDumbObject* source)
{
    auto* other = dynamic_cast<CRowColumn*>(source);
    // SerializeData belongs to this table: a copy never takes it over.
    const bool serializeData = GetBoolProperty(kSerializeDataKey);
    CSmartObject::CopyFrom(source);
    SetBoolProperty(kSerializeDataKey, serializeData, kSilent);
    if (other && other != this && IsChildrenCopyEnabled()) {
        MarkAllPending();
        PerformMemoryAllocations();
        CopyRowsFrom(other, 0, 0, 0);
    }
}

void CRowColumn::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (archive.IsLoading())
        m_loading = true;
    else if (GetBoolProperty(kSerializeChildrenKey) && GetBoolProperty(kSerializeDataKey))
        PrepareGroupData(archive);
}

void CRowColumn::PrepareGroupData(const CArchive& archive)
{
    PrepareGroupDataOf({this}, archive);
}

namespace {

// The table's groups that save rows for `archive` and have none prepared for it yet, each of at
// most `largest` bytes of rows while the rows taken stay within `budget` in all (`held` counts
// them), appended to `groups`; every other group forgets rows prepared for another archive.
// Whether any was taken.
bool TakeGroupsToCompress(CRowColumn& table, const CArchive& archive, qint64 largest, qint64 budget, qint64& held,
                          std::vector<CRCGroup*>& groups)
{
    bool any = false;
    for (CDumbObject* child : table.GetChildren()) {
        auto* group = dynamic_cast<CRCGroup*>(child);
        if (!group || group->HasPreparedColumnData(archive))
            continue;
        group->ForgetPreparedColumnData();
        if (!group->SavesColumnData())
            continue;
        const qint64 bytes = qint64(group->GetUsedRowsInBlock()) * group->GetBytesPerRow();
        if (bytes > largest || held + bytes > budget)
            continue;
        held += bytes;
        groups.push_back(group);
        any = true;
    }
    return any;
}

}  // namespace

void CRowColumn::PrepareGroupDataOf(const std::vector<CRowColumn*>& tables, const CArchive& archive)
{
    // A group with fewer blocks than there are threads cannot keep them busy by itself: such
    // groups are compressed together here, as long as the pass takes no more than four windows of
    // the blocks the threads keep in flight.  Every larger group compresses itself when it is
    // written, its blocks going to the file as they are joined, so that its compression overlaps
    // its writing and the disk's, and a save holds the compressed bytes of one large group at a
    // time beside the few shared ones.
    const qint32 threads = zv::MachineThreads();
    const qint64 window = qint64(threads) * zv::rowcolumn::kBlocksInFlight * zv::rowcolumn::kBlockBytes;
    const qint64 largestShared = qint64(threads) * zv::rowcolumn::kBlockBytes;
    const qint64 sharedBudget = 4 * window;
    // Below two blocks in all, threads cost more than they share: every group compresses itself,
    // unless there are many groups: each compression sets up a stream of its own, and over the
    // threads they do so side by side.
    constexpr qint64 kLeastShared = 2 * zv::rowcolumn::kBlockBytes;
    constexpr std::size_t kManyGroups = 8;
    std::vector<CRCGroup*> groups;
    qint64 held = 0;
    for (CRowColumn* table : tables) {
        if (!table || !table->GetBoolProperty(kSerializeChildrenKey))
            continue;
        if (table->GetBoolProperty(kSerializeDataKey))
            table->AllocateStatedLayouts();
        TakeGroupsToCompress(*table, archive, largestShared, sharedBudget, held, groups);
    }
    if (groups.size() < 2 || (held < kLeastShared && groups.size() < kManyGroups))
        return;  // nothing to share: each group compresses itself as it is written
    // The rows are put in stream form block by block as the compression takes them.
    std::vector<zv::rowcolumn::BlockSource> sources;
    sources.reserve(groups.size());
    for (CRCGroup* group : groups)
        sources.push_back(group->SavedColumnSource());
    std::vector<QByteArray> compressed =
        zv::rowcolumn::CompressSourcesInBlocks(sources, CRCGroup::kCompressionLevel, threads,
                                               CRCGroup::kCompressionSearch);
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i]->SetPreparedColumnData(archive, std::move(compressed[i]));
}

void CRowColumn::StartGroupDataOf(const std::vector<CRowColumn*>& tables, const CArchive& archive)
{
    const qint32 threads = zv::MachineThreads();
    const qint64 largestAhead = qint64(threads) * zv::rowcolumn::kBlockBytes;
    std::vector<CRCGroup*> groups;
    std::vector<CRowColumn*> reading;
    qint64 held = 0;
    for (CRowColumn* table : tables) {
        if (!table || !table->GetBoolProperty(kSerializeChildrenKey) || !table->GetBoolProperty(kSerializeDataKey))
            continue;
        table->AllocateStatedLayouts();
        if (TakeGroupsToCompress(*table, archive, largestAhead, kAheadBytes, held, groups))
            reading.push_back(table);
    }
    if (groups.empty())
        return;
    std::vector<zv::rowcolumn::BlockSource> sources;
    sources.reserve(groups.size());
    for (CRCGroup* group : groups)
        sources.push_back(group->SavedColumnSource());
    std::shared_ptr<CRCGroupCompression> compression = CRCGroupCompression::Start(
        std::move(sources), CRCGroup::kCompressionLevel, CRCGroup::kCompressionSearch, threads);
    if (!compression) {
        PrepareGroupDataOf(tables, archive);
        return;
    }
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i]->SetColumnDataAhead(archive, compression, i);
    for (CRowColumn* table : reading)
        table->m_compressingAhead = true;
}

void CRowColumn::AllocateStatedLayouts()
{
    // Without rows there is nothing to write in either layout, and the allocation would make
    // every planned column for nothing.
    if (GetUsedRows() <= 0)
        return;
    bool stale = false;
    for (CDumbObject* child : GetChildren()) {
        auto* group = dynamic_cast<CRCGroup*>(child);
        if (group && !group->HoldsStatedLayout()) {
            group->SetPending(true);
            stale = true;
        }
    }
    if (!stale)
        return;
    m_pending = true;
    if (const qint32 code = PerformMemoryAllocations(); code != 0)
        LogMessage(QStringLiteral("CRowColumn::AllocateStatedLayouts() %1: the new layout of its groups could not be "
                                  "allocated (error %2); the groups of another layout are saved without their rows")
                       .arg(GetName())
                       .arg(code),
                   kLogBasic);
}

bool CRowColumn::TakesNewChildFromStream(const QString& /*name*/, qint32 classId) const
{
    return IsDerivedFrom(classId, CRCGroup::s_classId);
}

void CRowColumn::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsStoring()) {
        // Bytes prepared for groups that were not written are not kept.
        for (CDumbObject* child : GetChildren())
            if (auto* group = dynamic_cast<CRCGroup*>(child))
                group->ForgetPreparedColumnData();
        return;
    }
    m_pending = true;
    // A group of a layout the program never makes, or more columns than a table holds, are
    // refused before any block or column is planned for them.
    qint64 columns = 0;
    for (const CDumbObject* child : GetChildren()) {
        const auto* group = dynamic_cast<const CRCGroup*>(child);
        if (!group)
            continue;
        QString why;
        if (!group->HasKnownLayout(&why))
            throw CSerializeError::Set(CSerializeError::kBadFileFormat,
                                       tr("Table \"%1\" cannot be read: %2.").arg(GetName(), why));
        columns += group->PlannedColumns();
    }
    if (columns > kMaxOpenColumns)
        throw CSerializeError::Set(CSerializeError::kBadFileFormat,
                                   tr("Table \"%1\" cannot be read: its groups ask for %2 columns, and a table "
                                      "holds at most %3.")
                                       .arg(GetName())
                                       .arg(columns)
                                       .arg(kMaxOpenColumns));
    const int streamVersion = archive.GetStreamVersion() > 0 ? archive.GetStreamVersion() : CRCGroup::kSavedStreamVersion;
    m_heldRows = -1;
    if (GetBoolProperty(kSerializeDataKey)) {
        ReadGroupData(streamVersion);
    } else {
        // Nothing is allocated for the rows while the table is read; a count that could never
        // be granted is refused all the same.
        PlannedRowsFitRead(0);
        SetIntProperty(kUsedNumberOfRowsKey, 0, kSilent);
    }
    for (CDumbObject* child : GetChildren())
        child->RemoveProperty(CRCGroup::kSerializeColumnDataKey);
    m_loading = false;
}

qint64 CRowColumn::PlannedBytesOf(qint64 rows) const
{
    if (rows < 0)
        return -1;
    qint64 groups = 0;
    for (const CDumbObject* child : GetChildren())
        groups += dynamic_cast<const CRCGroup*>(child) ? 1 : 0;
    qint64 planned = rows * qint64(sizeof(Row) + groups * sizeof(quint8*));
    for (const CDumbObject* child : GetChildren()) {
        const auto* group = dynamic_cast<const CRCGroup*>(child);
        const qint64 bytes = group ? group->PlannedBlockBytes(rows) : 0;
        if (bytes < 0)
            return -1;
        planned += bytes;
    }
    return planned;
}

bool CRowColumn::PlannedRowsFitRead(qint64 storedBytes) const
{
    // The rows a table asks for beyond those it holds are room to grow: a little of it is
    // allocated with the read whatever the data, more only in proportion to the data actually
    // stored; the rest waits for the table's first use.
    const qint64 requested = GetIntProperty(kRequestedNumberOfRowsKey);
    const qint64 rows = requested + GetIntProperty(kHighRelativeNumberOfRowsKey);
    const qint64 planned = requested < 0 || rows > std::numeric_limits<qint32>::max() ? -1 : PlannedBytesOf(rows);
    if (planned < 0 || planned > kMaxOpenCapacityBytes)
        throw CSerializeError::Set(CSerializeError::kBadFileFormat,
                                   tr("Table \"%1\" asks for %2 rows (%3 bytes), more than a table read from a "
                                      "file may hold (%4 bytes).")
                                       .arg(GetName())
                                       .arg(rows)
                                       .arg(planned < 0 ? QStringLiteral("too many") : QString::number(planned))
                                       .arg(kMaxOpenCapacityBytes));
    const qint64 grantedRows = PlannedBytesOf(std::min(rows, kOpenSpareRows));
    const qint64 spare = grantedRows < 0 ? kOpenSpareBytes : std::min(grantedRows, kOpenSpareBytes);
    const qint64 allowed = std::max(spare, kOpenAllocationSlack * std::max<qint64>(storedBytes, 0));
    return planned <= allowed;
}

namespace {

// Threads for each of the jobs of the given sizes, shared out by size (at least one each).
std::vector<qint32> SharesBySize(const std::vector<qint64>& sizes, qint32 threads)
{
    qint64 total = 0;
    for (const qint64 size : sizes)
        total += size;
    std::vector<qint32> shares(sizes.size(), 1);
    for (size_t i = 0; i < sizes.size(); ++i)
        if (total > 0)
            shares[i] = qint32(std::clamp<qint64>(threads * sizes[i] / total, 1, threads));
    return shares;
}

}  // namespace

void CRowColumn::ReadGroupData(int streamVersion)
{
    // Every count below comes from the file.  The stored data are inflated first, and the blocks
    // are allocated only for rows the inflated data really hold: a stored row count that the
    // data cannot back is refused before a byte is allocated for it.
    const qint32 stored = GetUsedRows();
    std::vector<CRCGroup*> groups;
    std::vector<CRCGroup::StoredColumnData> data;
    for (CDumbObject* child : GetChildren()) {
        if (auto* group = dynamic_cast<CRCGroup*>(child)) {
            groups.push_back(group);
            data.push_back(group->TakeStoredColumnData(streamVersion));
        }
    }
    const auto refuse = [&](const QString& why) {
        throw CSerializeError::Set(CSerializeError::kBadFileFormat,
                                   tr("The stored rows of table \"%1\" do not match its data: %2.").arg(GetName(), why));
    };
    std::vector<qint64> sizes;
    for (size_t g = 0; g < groups.size(); ++g) {
        QString why;
        if (groups[g]->DeclaredColumnBytes(data[g], stored, &why) < 0)
            refuse(why);
        sizes.push_back(data[g].compressed.size());
    }
    // The groups are inflated side by side, then decoded side by side, each into its own block,
    // with the threads shared out by the size of their bytes.  Less than two blocks of bytes in
    // all are read on this thread, group after group.
    const qint32 threads = zv::MachineThreads();
    const qint32 count = qint32(groups.size());
    const auto sideBySide = [&](const std::vector<qint64>& bytes) {
        qint64 total = 0;
        for (const qint64 size : bytes)
            total += size;
        return total >= 2 * zv::rowcolumn::kBlockBytes ? std::min(count, threads) : 1;
    };
    std::vector<qint32> shares = SharesBySize(sizes, threads);
    zv::RunBlocks(count, count, sideBySide(sizes), [&](qint32 g, qint32, qint32) {
        CRCGroup::StoredColumnData& one = data[size_t(g)];
        CRCGroup::InflateStoredColumnData(one, qint64(std::max(stored, 0)) * one.perRow, shares[size_t(g)]);
    });
    qint64 storedBytes = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        QString why;
        const qint64 bytes = groups[g]->InflatedColumnBytes(data[g], stored, &why);
        if (bytes < 0)
            refuse(why);
        storedBytes += bytes;
        sizes[g] = data[g].bytes.size();
    }
    // Rows out of proportion to the data are not allocated with the read: the stored ones are,
    // and the table grants the rest at its first use.
    m_heldRows = PlannedRowsFitRead(storedBytes) ? -1 : std::max(stored, 0);

    if (PerformMemoryAllocations() != 0) {
        // No memory for the stored rows: the table is empty.
        SetIntProperty(kUsedNumberOfRowsKey, 0, kSilent);
        return;
    }
    // A stored count above the rows allocated is lowered to them.
    SetIntProperty(kUsedNumberOfRowsKey, std::clamp(stored, 0, m_allocatedRows), kSilent);
    for (size_t g = 0; g < groups.size(); ++g)
        groups[g]->BindStoredColumnData(data[g]);
    shares = SharesBySize(sizes, threads);
    zv::RunBlocks(count, count, sideBySide(sizes),
                  [&](qint32 g, qint32, qint32) { CRCGroup::DecodeStoredColumnData(data[size_t(g)], shares[size_t(g)]); });
    for (size_t g = 0; g < groups.size(); ++g)
        groups[g]->FinishStoredColumnData(data[g]);
    if (m_heldRows >= 0)
        m_pending = true;
}

CDumbObject* CRowColumn::CreateChild()
{
    auto* group = new CRCGroup(QStringLiteral("Group %1").arg(GetChildCount() + 1), QString());
    if (!AddChild(group)) {
        if (IsLiveObject(group) && !group->GetParent())
            delete group;
        return nullptr;
    }
    m_pending = true;
    return group;
}

void CRowColumn::OnChildAdded(CDumbObject* child)
{
    CSmartObject::OnChildAdded(child);
    if (child)
        child->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    m_pending = true;
}

void CRowColumn::OnChildRemoved(CDumbObject* child)
{
    CSmartObject::OnChildRemoved(child);
    m_pending = true;
}

QPixmap CRowColumn::GetClassIcon()
{
    return zv::ClassIcon<CRowColumn>();
}

QString CRowColumn::GetSourceFileName()
{
    return QStringLiteral("RowColumn");
}

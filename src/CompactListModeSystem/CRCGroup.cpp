#include "CompactListModeSystem/CRCGroup.h"

#include "CompactListModeSystem/CRCColumn.h"
#include "CompactListModeSystem/CRCException.h"
#include "CompactListModeSystem/CRCGroupCompression.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "CompactListModeSystem/FreshColumnEntry.h"
#include "CompactListModeSystem/BlockDeflate.h"
#include "CompactListModeSystem/RowColumnStream.h"
#include "Utilities/ParallelBlocks.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"

#include <QtCore/QtEndian>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

ZV_REGISTER_CLASS(CRCGroup, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CRCGroup::kGroupTypeKey, "GroupType", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CRCGroup::kGroupTypeSizeKey, "GroupTypeSize", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CRCGroup::kRequestedNumberOfColumnsKey, "RequestedNumberOfColumns", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(CRCGroup::kHighRelativeNumberOfColumnsKey, "HighRelativeNumberOfColumns", PropertyType::Integer, 10);
ZV_REGISTER_PROPERTY_KEY(CRCGroup::kLowRelativeNumberOfColumnsKey, "LowRelativeNumberOfColumns", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(CRCGroup::kSerializeColumnDataKey, "SerializeColumnData", PropertyType::ByteArray, QByteArray());

namespace {

constexpr qint32 kLayoutKeys[] = {CRCGroup::kGroupTypeKey, CRCGroup::kGroupTypeSizeKey,
                                  CRCGroup::kRequestedNumberOfColumnsKey, CRCGroup::kHighRelativeNumberOfColumnsKey,
                                  CRCGroup::kLowRelativeNumberOfColumnsKey};

// ceil(columns * bits / 8) in 64-bit arithmetic; negative when the bit width is.
qint64 BytesFor(qint64 columns, qint64 bits)
{
    const qint64 totalBits = columns * bits;
    return totalBits >= 0 ? (totalBits + 7) / 8 : -((-totalBits) / 8);
}

template <class T>
qint32 CompareAs(const void* first, const void* second)
{
    T a;
    T b;
    std::memcpy(&a, first, sizeof(T));
    std::memcpy(&b, second, sizeof(T));
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;  // equal, or a NaN on either side
}

}  // namespace

qint32 CRCGroup::BitsOfType(qint32 type, qint32 bitsForOthers)
{
    switch (type) {
    case kInt16:
    case kUInt16: return 16;
    case kInt32:
    case kUInt32:
    case kFloat: return 32;
    case kInt64:
    case kUInt64:
    case kDouble: return 64;
    case kByte: return 8;
    case kBit: return 1;
    default: return bitsForOthers;
    }
}

CRCGroup::CRCGroup()
{
    SetUp();
}

CRCGroup::CRCGroup(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CRCGroup::~CRCGroup()
{
    WaitForColumnDataAhead();
}

void CRCGroup::SetUp()
{
    static bool firstConstruction = true;
    if (firstConstruction) {
        firstConstruction = false;
        for (const qint32 key : kLayoutKeys) {
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key))
                descriptor->notifyChanges = true;
        }
    }
    for (const qint32 key : kLayoutKeys)
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

// --- Children of a table or a group ----------------------------------------------------------------

qint32 CRCGroup::FindChildIndex(CSmartObject* object, const QString& name)
{
    if (!object)
        return -1;
    if (CDumbObject* child = object->GetChild(name))
        return object->IndexOfChild(child);
    object->SetStringProperty(kErrorKey, CRCException::GetErrorText(CRCException::kNotFound), kNotifyWhenKeyNotifies);
    return -1;
}

CDumbObject* CRCGroup::FindChild(CSmartObject* object, const QString& name, qint32* code)
{
    CDumbObject* child = object ? object->GetChild(name) : nullptr;
    if (code) {
        *code = child ? CRCException::kNoError : CRCException::kNotFound;
        if (!child && object)
            object->SetStringProperty(kErrorKey, CRCException::GetErrorText(CRCException::kNotFound),
                                      kNotifyWhenKeyNotifies);
    }
    return child;
}

QString& CRCGroup::GetChildName(CSmartObject* object, QString& out, qint32 index, qint32* code)
{
    CDumbObject* child = object ? object->GetChildAt(index) : nullptr;
    if (child) {
        out = child->GetName();
        if (code)
            *code = CRCException::kNoError;
        return out;
    }
    out.clear();
    if (code)
        *code = CRCException::kNotFound;
    if (object)
        object->SetStringProperty(kErrorKey, CRCException::GetErrorText(CRCException::kNotFound), kNotifyWhenKeyNotifies);
    return out;
}

// --- Layout -------------------------------------------------------------------------------------------

void CRCGroup::SetElementType(qint32 type, qint32 bits)
{
    SetIntProperty(kGroupTypeKey, type, kNotifyWhenKeyNotifies);
    SetIntProperty(kGroupTypeSizeKey, BitsOfType(type, bits), kNotifyWhenKeyNotifies);
}

qint32 CRCGroup::SetNumberOfColumns(qint32 count)
{
    count = std::max(count, 0);
    const qint32 before = GetChildCount();
    const qint32 result = AddColumns(count, GetStringProperty(kChildBaseNameKey)) ? 0 : 1;
    const bool added = GetChildCount() > before;
    while (GetChildCount() > count)
        RemoveChild(GetChildAt(GetChildCount() - 1));
    if (added)
        MarkTablePending();
    return result;
}

bool CRCGroup::AddColumns(qint32 count, const QString& baseName)
{
    while (GetChildCount() < count) {
        CDumbObject* column = NewColumn(baseName);
        if (!column)
            return false;
        if (!AddChild(column)) {
            if (IsLiveObject(column) && !column->GetParent())
                delete column;
            return false;
        }
    }
    return true;
}

void CRCGroup::PlanColumns(qint32 count)
{
    // The columns made so far, without making the pending ones.
    SetChildrenPending(false);
    count = std::max(count, 0);
    const qint32 made = GetChildCount();
    const qint32 named = qint32(m_pendingNames.size());
    if (count <= made + named) {
        if (count >= made) {
            // Within the columns taken from a stream: those beyond the count go without being made.
            if (count - made < named) {
                m_pendingNames.resize(count - made);
                m_pendingNameIndex.clear();
            }
            m_plannedColumns = 0;
            SetChildrenPending(!m_pendingNames.isEmpty());
            return;
        }
        ForgetPendingNames();
        SetNumberOfColumns(count);
        return;
    }
    m_plannedColumns = count;
    m_plannedBaseName = GetStringProperty(kChildBaseNameKey);
    SetChildrenPending(true);
    MarkTablePending();
}

void CRCGroup::MakePendingChildren()
{
    // The block has them already: the layout, and with it the table, stays as it is.  Those taken
    // from a stream are named as it said, the planned ones as they would have been when planned.
    const QStringList names = std::exchange(m_pendingNames, QStringList());
    m_pendingNameIndex.clear();
    for (const QString& name : names) {
        CDumbObject* column = new CRCColumn(name, QString());
        if (!AddChild(column) && IsLiveObject(column) && !column->GetParent())
            delete column;
    }
    AddColumns(m_plannedColumns, m_plannedBaseName);
}

void CRCGroup::CopyChildrenFrom(CDumbObject* source)
{
    CSmartObject* sourceTree = AsTree(source);
    // A source without children leaves the group as it is, pending columns and all.
    if (sourceTree && sourceTree != this && sourceTree->GetChildCount() > 0 && AreChildrenPending()
        && m_pendingNames.isEmpty()) {
        // A planned column the source holds no column of its name would be made, marked obsolete
        // and deleted by the copy.  The plan ends after the last one the source names; a planned
        // name that a column made already bears (the new one would be renamed) keeps the plan.
        SetChildrenPending(false);
        const qint32 made = GetChildCount();
        qint32 keep = made;
        bool whole = false;
        for (qint32 position = made; position < m_plannedColumns; ++position) {
            const QString name = ColumnName(m_plannedBaseName, position);
            if (GetChild(name)) {
                whole = true;
                break;
            }
            if (sourceTree->GetChild(name))
                keep = position + 1;
        }
        if (!whole)
            m_plannedColumns = keep;
        SetChildrenPending(m_plannedColumns > made);
    }
    CSmartObject::CopyChildrenFrom(source);
}

void CRCGroup::ForgetPendingNames()
{
    m_pendingNames.clear();
    m_pendingNameIndex.clear();
}

bool CRCGroup::HoldsPendingName(const QString& name) const
{
    // A short list is searched; a long one (a crafted group may hold thousands) is indexed.
    constexpr qsizetype kSearched = 32;
    if (m_pendingNames.size() < kSearched)
        return m_pendingNames.contains(name);
    if (m_pendingNameIndex.size() != m_pendingNames.size()) {
        m_pendingNameIndex.clear();
        m_pendingNameIndex.reserve(m_pendingNames.size());
        for (const QString& pending : m_pendingNames)
            m_pendingNameIndex.insert(pending);
    }
    return m_pendingNameIndex.contains(name);
}

bool CRCGroup::TakeChildEntryAsPending(CArchive& archive)
{
    const FreshColumnEntry& fresh = FreshColumnEntry::Get();
    if (!fresh.IsUsable())
        return false;
    // An entry of a column of a usual name is a little over a hundred bytes; one whose name is
    // longer than about 150 characters does not fit the look ahead and is read as an object.
    char ahead[1024];
    const qint64 seen = archive.PeekBytes(ahead, qint64(sizeof ahead));
    QString name;
    qint64 length = 0;
    if (!fresh.Match(ahead, seen, name, length))
        return false;
    // The column made from the name must come out as the stream's would: under that very name (no
    // sibling bears it, and it holds no "/", which a child's name never does) and taken by the group.
    if (name.contains(QLatin1Char('/')) || HoldsMadeChildNamed(name) || HoldsPendingName(name)
        || !TakesNewChildFromStream(name, fresh.GetClassId()))
        return false;
    archive.PassOverObject(length, fresh.GetClassId(), name, fresh.GetObjectVersion());
    m_pendingNames.append(name);
    if (!m_pendingNameIndex.isEmpty())
        m_pendingNameIndex.insert(name);
    // Only the columns taken are pending: no planned ones follow them.
    m_plannedColumns = 0;
    SetChildrenPending(true);
    return true;
}

qint32 CRCGroup::PendingChildEntriesToWrite(const CArchive& archive) const
{
    if (!archive.IsStoring() || archive.IsXml() || !archive.TakesValueBytes() || !FreshColumnEntry::Get().IsUsable())
        return -1;
    const qint32 made = MadeChildCount();
    const qint64 named = m_pendingNames.size();
    const qint64 first = made + named;
    if (m_plannedColumns > first) {
        // A planned column comes out under its planned name only when that name is free and a
        // child's name as it is; otherwise the columns are made, and named as the adding names them.
        if (m_plannedBaseName.contains(QLatin1Char('/')) || m_plannedBaseName.contains(QLatin1Char('%')))
            return -1;
        // Without a child or a pending name, no planned name can be taken.
        for (qint64 position = first; first > 0 && position < m_plannedColumns; ++position) {
            const QString name = ColumnName(m_plannedBaseName, qint32(position));
            if (HoldsMadeChildNamed(name) || HoldsPendingName(name))
                return -1;
        }
    }
    return qint32(std::max<qint64>(m_plannedColumns, first) - made);
}

void CRCGroup::WritePendingChildEntries(CArchive& archive, qint32 count)
{
    const FreshColumnEntry& fresh = FreshColumnEntry::Get();
    std::string& bytes = archive.BlockBytes();
    bytes.clear();
    constexpr std::size_t kWrittenAtOnce = 64 << 10;
    const auto put = [&](const QString& name) {
        fresh.Append(bytes, name);
        if (bytes.size() >= kWrittenAtOnce) {
            archive.WriteValueBytes(bytes);
            bytes.clear();
        }
    };
    const qint32 made = MadeChildCount();
    qint32 written = 0;
    for (; written < count && written < m_pendingNames.size(); ++written)
        put(m_pendingNames.at(written));
    for (; written < count; ++written)
        put(ColumnName(m_plannedBaseName, made + written));
    archive.WriteValueBytes(bytes);
    bytes.clear();
}

bool CRCGroup::TakesNewChildFromStream(const QString& /*name*/, qint32 classId) const
{
    return IsDerivedFrom(classId, CRCColumn::s_classId);
}

bool CRCGroup::PendingChildrenMayBe(const QString& className) const
{
    return IsDerivedFrom(CRCColumn::s_classId, NameToId(className));
}

qint32 CRCGroup::RenameColumn(qint32 index, const QString& newName)
{
    CDumbObject* column = GetChildAt(index);
    if (!column) {
        SetStringProperty(kErrorKey, CRCException::GetErrorText(CRCException::kNotFound), kNotifyWhenKeyNotifies);
        return CRCException::kNotFound;
    }
    if (column->GetName() == newName)
        return 0;
    if (CDumbObject* other = GetChild(newName)) {
        // The names trade places; the data of the two positions stay where they are.
        MoveChild(column, other, true, true);
        return 0;
    }
    if (!RenameChild(column, newName)) {
        SetStringProperty(kErrorKey, CRCException::GetErrorText(CRCException::kCannotRename), kNotifyWhenKeyNotifies);
        return CRCException::kCannotRename;
    }
    return 0;
}

qint32 CRCGroup::CompareElements(const void* first, const void* second) const
{
    switch (m_elementType) {
    case kInt16: return CompareAs<qint16>(first, second);
    case kInt32: return CompareAs<qint32>(first, second);
    case kInt64: return CompareAs<qint64>(first, second);
    case kUInt16: return CompareAs<quint16>(first, second);
    case kUInt32: return CompareAs<quint32>(first, second);
    case kUInt64: return CompareAs<quint64>(first, second);
    case kFloat: return CompareAs<float>(first, second);
    case kDouble: return CompareAs<double>(first, second);
    case kByte: return CompareAs<quint8>(first, second);
    case kBit: return 0;
    case kBitField: {
        // An unsigned number stored lowest byte first: the highest differing bit decides.
        const qint32 bytes = qint32(BytesFor(1, GetIntProperty(kGroupTypeSizeKey)));
        const auto* a = static_cast<const quint8*>(first);
        const auto* b = static_cast<const quint8*>(second);
        for (qint32 i = bytes - 1; i >= 0; --i) {
            if (a[i] != b[i]) {
                for (int bit = 7; bit >= 0; --bit) {
                    const int x = (a[i] >> bit) & 1;
                    const int y = (b[i] >> bit) & 1;
                    if (x != y)
                        return x > y ? 1 : -1;
                }
            }
        }
        return 0;
    }
    default: return 0;
    }
}

// --- Memory -------------------------------------------------------------------------------------------

void CRCGroup::FreeBlock::operator()(quint8* block) const
{
#if defined(Q_OS_UNIX)
    if (mappedBytes > 0) {
        ::munmap(block, mappedBytes);
        return;
    }
#endif
    std::free(block);
}

quint8* CRCGroup::AllocateZeroedBlock(qint64 bytes, FreeBlock& deleter)
{
#if defined(Q_OS_UNIX)
    if (bytes >= kMappedBlockBytes) {
        void* mapped = ::mmap(nullptr, std::size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        deleter.mappedBytes = std::size_t(bytes);
        return static_cast<quint8*>(mapped);
    }
#endif
    deleter.mappedBytes = 0;
    return static_cast<quint8*>(std::calloc(std::size_t(bytes), 1));
}

bool CRCGroup::NeedsAllocation()
{
    if (m_needsAllocation)
        return true;
    if (!m_pending)
        return false;
    if (!m_block || m_forcedReallocation)
        return true;
    // A new element width changes the stride: the block cannot serve it.
    if (GetIntProperty(kGroupTypeSizeKey) != m_bits)
        return true;
    // A block made for another row count (the group came from another table) cannot serve.
    if (m_table && m_allocatedRows != m_table->GetAllocatedRows())
        return true;
    const qint32 requested = GetIntProperty(kRequestedNumberOfColumnsKey);
    if (requested < m_lowColumnThreshold || requested > m_allocatedColumns)
        return true;
    if (requested != m_requestedColumns) {
        m_requestedColumns = requested;
        m_bytesPerRow = qint32(BytesFor(requested, m_bits));
    }
    return false;
}

qint32 CRCGroup::AllocateIfNeeded()
{
    if (!NeedsAllocation())
        return 0;
    const qint32 code = PerformMemoryAllocations();
    if (code == 0)
        m_pending = false;
    return code;
}

qint64 CRCGroup::PlannedColumns() const
{
    return qint64(GetIntProperty(kRequestedNumberOfColumnsKey))
           + std::min<qint64>(GetIntProperty(kHighRelativeNumberOfColumnsKey), kMaxSpareColumns);
}

bool CRCGroup::HasKnownLayout(QString* why) const
{
    const qint32 type = GetIntProperty(kGroupTypeKey);
    const qint32 bits = GetIntProperty(kGroupTypeSizeKey);
    if (zv::rowcolumn::StreamBytesPerRow(type, bits, 0, kSavedStreamVersion) < 0) {
        if (why)
            *why = tr("group \"%1\" states element type %2 of %3 bits, which no group holds")
                       .arg(GetName())
                       .arg(type)
                       .arg(bits);
        return false;
    }
    const qint64 requested = GetIntProperty(kRequestedNumberOfColumnsKey);
    const qint64 planned = PlannedColumns();
    if (requested < 0 || planned > CRowColumn::kMaxOpenColumns) {
        if (why)
            *why = tr("group \"%1\" asks for %2 columns, and a group holds from 0 to %3")
                       .arg(GetName())
                       .arg(std::max(requested, planned))
                       .arg(CRowColumn::kMaxOpenColumns);
        return false;
    }
    return true;
}

qint32 CRCGroup::PerformMemoryAllocations()
{
    // The block may be freed or moved below.
    WaitForColumnDataAhead();
    const qint64 requested = GetIntProperty(kRequestedNumberOfColumnsKey);
    const qint64 allocated = PlannedColumns();
    const qint64 bits = GetIntProperty(kGroupTypeSizeKey);
    const qint64 rows = m_table ? m_table->GetAllocatedRows() : 0;

    const qint64 bytesPerRow = BytesFor(requested, bits);
    const qint64 stride = BytesFor(allocated, bits);
    const qint64 size = rows * stride;
    const bool valid = requested >= 0 && allocated >= 0 && bytesPerRow >= 0 && stride >= 0 && rows >= 0 && bits >= 0
                       && (stride == 0 || rows <= CRowColumn::kMaxAllocationBytes / stride)
                       && size <= CRowColumn::kMaxAllocationBytes;
    // A block of the very layout asked for would be copied into a fresh one byte for byte (every
    // row, the whole stride): it is kept as it is.
    const bool sameLayout = valid && m_block && m_bits == bits && m_allocatedRows == rows && m_stride == stride
                            && BytesFor(m_allocatedColumns, bits) == stride;
    // The rows the new block carries over from the old one.  A table being read from a document
    // fills its blocks from the stored rows: the rows of the document it held before are not
    // carried over.
    const qint64 carriedRows = m_block && m_bits == bits && !(m_table && m_table->IsLoading())
                                   ? std::min<qint64>(m_allocatedRows, rows)
                                   : 0;
    quint8* fresh = nullptr;
    FreeBlock freshDeleter = m_block.get_deleter();
    if (sameLayout) {
        fresh = m_block.release();
    } else if (valid) {
        // One byte at least, so that an empty group still has a block.
        fresh = AllocateZeroedBlock(std::max<qint64>(size, 1), freshDeleter);
    }
    if (!fresh) {
        LogNameValue(QStringLiteral("CRCGroup::PerformMemoryAllocations() allocation failure (bytes)"),
                     size >= 0 && stride >= 0 ? QVariant(size) : QVariant(qint64(-1)), kLogComprehensive);
        return CRCException::kMemoryAllocation;
    }

    // A layout from or to no columns carries no byte over (the groups of a store being emptied
    // and built again): the rows are not walked for it.
    const qint64 keptBytes = BytesFor(std::min<qint64>(m_allocatedColumns, allocated), bits);
    if (carriedRows > 0 && !sameLayout && keptBytes > 0) {
        const qint64 keptRows = carriedRows;
        const quint8* old = m_block.get();
        if (keptBytes == stride && stride == qint64(m_stride)) {
            std::memcpy(fresh, old, std::size_t(keptRows * stride));
        } else {
            for (qint64 r = 0; r < keptRows; ++r)
                std::memcpy(fresh + r * stride, old + r * m_stride, std::size_t(keptBytes));
        }
    }
    if (!sameLayout)
        ++m_blockBuilds;
    // Columns from the discarded one on read 0 in every row carried over (a fresh block is 0
    // beyond what was copied into it, a kept one is cleared where it is).
    if (m_keptColumns >= 0 && valid && m_keptColumns < allocated) {
        const qint64 keptBits = qint64(m_keptColumns) * bits;
        const qint64 firstByte = keptBits / 8;
        const quint8 lowMask = quint8((1u << (keptBits % 8)) - 1u);
        for (qint64 r = 0; r < carriedRows && firstByte < stride; ++r) {
            quint8* row = fresh + r * stride;
            qint64 from = firstByte;
            if (lowMask != 0)
                row[from++] &= lowMask;
            if (from < stride)
                std::memset(row + from, 0, std::size_t(stride - from));
        }
    }
    m_keptColumns = -1;
    m_block.reset(fresh);
    m_block.get_deleter() = freshDeleter;
    m_stride = qsizetype(stride);
    m_allocatedRows = qint32(rows);
    m_bits = qint32(bits);
    m_requestedColumns = qint32(requested);
    m_allocatedColumns = qint32(allocated);
    m_bytesPerRow = qint32(bytesPerRow);

    PlanColumns(qint32(allocated));

    m_lowColumnThreshold = CRowColumn::LowThresholdFor(requested, GetIntProperty(kLowRelativeNumberOfColumnsKey));
    m_needsAllocation = false;
    m_forcedReallocation = false;
    return 0;
}

void CRCGroup::DiscardColumnsFrom(qint32 first)
{
    m_keptColumns = std::max(first, 0);
    m_forcedReallocation = true;
    m_pending = true;
    MarkTablePending();
}

void CRCGroup::MarkTablePending()
{
    if (m_table)
        m_table->SetPending();
}

// --- Data in documents --------------------------------------------------------------------------------

qint32 CRCGroup::GetUsedRowsInBlock() const
{
    if (!m_table || !m_block)
        return 0;
    return std::clamp(m_table->GetUsedRows(), 0, m_allocatedRows);
}

quint32 CRCGroup::GetDataCrc()
{
    return zv::rowcolumn::StreamCrc(m_block.get(), m_stride, GetUsedRowsInBlock(), m_elementType, m_bits,
                                    m_requestedColumns, zv::rowcolumn::CurrentStreamVersion());
}

QByteArray CRCGroup::CompressedColumnData()
{
    // The stream form is made block by block as the compression over the machine's threads takes
    // it; the bytes are those of one thread compressing the whole stream form.
    return zv::rowcolumn::CompressSourcesInBlocks({SavedColumnSource()}, kCompressionLevel, zv::MachineThreads(),
                                                  kCompressionSearch)
        .front();
}

zv::rowcolumn::BlockSource CRCGroup::SavedColumnSource() const
{
    const qint32 rows = GetUsedRowsInBlock();
    const qint64 perRow = zv::rowcolumn::StreamBytesPerRow(m_elementType, m_bits, m_requestedColumns, kSavedStreamVersion);
    if (!m_block || rows <= 0 || perRow <= 0)
        return {};
    const quint8* const block = m_block.get();
    const qsizetype stride = m_stride;
    const qint32 type = m_elementType;
    const qint32 bits = m_bits;
    const qint32 columns = m_requestedColumns;
    // Bytes [first, end) of the stream form: the rows wholly inside written in place, a row cut by
    // either edge made whole aside and its part copied.
    auto fill = [=](qint64 first, qint64 end, char* out) {
        const auto writeRows = [&](char* to, qint64 row, qint64 count) {
            zv::rowcolumn::WriteStreamRows(to, block + qsizetype(row) * stride, stride, qint32(count), type, bits,
                                           columns, kSavedStreamVersion);
        };
        std::vector<char> cut;
        const auto writePart = [&](qint64 row, qint64 from, qint64 to) {
            cut.resize(size_t(perRow));
            writeRows(cut.data(), row, 1);
            std::memcpy(out, cut.data() + from, size_t(to - from));
            out += to - from;
        };
        qint64 row = first / perRow;
        if (const qint64 offset = first % perRow; offset != 0) {
            writePart(row, offset, std::min(perRow, offset + end - first));
            first = std::min(end, (row + 1) * perRow);
            ++row;
        }
        const qint64 whole = (end - first) / perRow;
        if (whole > 0) {
            writeRows(out, row, whole);
            out += whole * perRow;
            row += whole;
            first += whole * perRow;
        }
        if (first < end)
            writePart(row, 0, end - first);
    };
    return {perRow * rows, fill};
}

QByteArray CRCGroup::SavedColumnStream()
{
    const qint32 rows = GetUsedRowsInBlock();
    const qint64 perRow = zv::rowcolumn::StreamBytesPerRow(m_elementType, m_bits, m_requestedColumns, kSavedStreamVersion);
    if (!m_block || rows <= 0 || perRow <= 0)
        return QByteArray();
    const qint32 workers = zv::MachineThreads();
    QByteArray stream(qsizetype(perRow * rows), Qt::Uninitialized);
    constexpr qint32 kRowsPerBlock = 16384;
    zv::RunBlocks(rows, zv::BlocksFor(rows, workers, kRowsPerBlock), workers, [&](qint32, qint32 first, qint32 end) {
        zv::rowcolumn::WriteStreamRows(stream.data() + perRow * first, m_block.get() + qsizetype(first) * m_stride,
                                       m_stride, end - first, m_elementType, m_bits, m_requestedColumns,
                                       kSavedStreamVersion);
    });
    return stream;
}

bool CRCGroup::SavesColumnData() const
{
    return m_block && HoldsStatedLayout() && (!m_table || m_table->GetBoolProperty(CRowColumn::kSerializeDataKey));
}

bool CRCGroup::HoldsStatedLayout() const
{
    return !m_block
           || (m_elementType == GetIntProperty(kGroupTypeKey) && m_bits == GetIntProperty(kGroupTypeSizeKey)
               && m_requestedColumns == GetIntProperty(kRequestedNumberOfColumnsKey));
}

void CRCGroup::SetPreparedColumnData(const CArchive& archive, QByteArray compressed)
{
    if (compressed.isEmpty() && SavedColumnSource().size > 0) {
        ForgetPreparedColumnData();
        return;
    }
    ForgetPreparedColumnData();
    m_preparedData = std::move(compressed);
    m_preparedFor = archive.GetSerial();
}

bool CRCGroup::HasPreparedColumnData(const CArchive& archive) const
{
    return m_preparedFor != 0 && m_preparedFor == archive.GetSerial();
}

void CRCGroup::SetColumnDataAhead(const CArchive& archive, std::shared_ptr<CRCGroupCompression> compression,
                                  size_t index)
{
    ForgetPreparedColumnData();
    if (!compression)
        return;
    m_ahead = std::move(compression);
    m_aheadIndex = index;
    m_preparedFor = archive.GetSerial();
}

void CRCGroup::WaitForColumnDataAhead() const
{
    if (m_ahead)
        m_ahead->WaitFor(m_aheadIndex);
}

void CRCGroup::ForgetPreparedColumnData()
{
    WaitForColumnDataAhead();
    m_ahead.reset();
    m_preparedData = QByteArray();
    m_preparedFor = 0;
}

qint32 CRCGroup::ReadColumnData(int streamVersion)
{
    StoredColumnData stored = TakeStoredColumnData(streamVersion);
    const qint32 workers = zv::MachineThreads();
    InflateStoredColumnData(stored, stored.perRow * GetUsedRowsInBlock(), workers);
    BindStoredColumnData(stored);
    DecodeStoredColumnData(stored, workers);
    return FinishStoredColumnData(stored);
}

qint64 CRCGroup::PlannedBlockBytes(qint64 rows) const
{
    const qint64 allocated = PlannedColumns();
    const qint64 bits = GetIntProperty(kGroupTypeSizeKey);
    const qint64 stride = BytesFor(allocated, bits);
    if (rows < 0 || allocated < 0 || bits < 0 || stride < 0)
        return -1;
    if (stride != 0 && rows > CRowColumn::kMaxAllocationBytes / stride)
        return -1;
    return rows * stride;
}

CRCGroup::StoredColumnData CRCGroup::TakeStoredColumnData(int streamVersion)
{
    StoredColumnData stored;
    stored.compressed = GetByteArrayProperty(kSerializeColumnDataKey);
    RemoveProperty(kSerializeColumnDataKey);
    stored.streamVersion = streamVersion;
    stored.perRow =
        zv::rowcolumn::StreamBytesPerRow(GetIntProperty(kGroupTypeKey), GetIntProperty(kGroupTypeSizeKey),
                                         GetIntProperty(kRequestedNumberOfColumnsKey), streamVersion);
    return stored;
}

void CRCGroup::InflateStoredColumnData(StoredColumnData& stored, qint64 maxBytes, qint32 workers)
{
    if (stored.compressed.isEmpty() || stored.perRow < 0)
        return;
    bool ok = false;
    stored.bytes = zv::rowcolumn::UncompressInBlocks(stored.compressed, std::max<qint64>(maxBytes, 0), workers, &ok,
                                                     nullptr, &stored.reserved);
    stored.compressed = QByteArray();
    stored.inflated = true;
    stored.damaged = !ok;
    if (!ok)
        stored.bytes = QByteArray();
}

void CRCGroup::BindStoredColumnData(StoredColumnData& stored) const
{
    stored.rows = GetUsedRowsInBlock();
    stored.row0 = m_block.get();
    stored.stride = m_stride;
    stored.elementType = m_elementType;
    stored.bits = m_bits;
    stored.columns = m_requestedColumns;
    // The bytes were inflated for the layout the properties stated; a block of another layout
    // cannot take them.
    if (stored.perRow >= 0
        && zv::rowcolumn::StreamBytesPerRow(m_elementType, m_bits, m_requestedColumns, stored.streamVersion)
               != stored.perRow) {
        stored.bytes = QByteArray();
        stored.damaged = stored.inflated;
    }
}

void CRCGroup::DecodeStoredColumnData(StoredColumnData& stored, qint32 workers)
{
    const QByteArray bytes = std::exchange(stored.bytes, QByteArray());
    if (stored.damaged || stored.perRow <= 0 || !stored.row0)
        return;
    // The rows the bytes hold, read in blocks of rows side by side.
    const qint32 rows = qint32(std::min<qint64>(stored.rows, bytes.size() / stored.perRow));
    constexpr qint32 kRowsPerBlock = 16384;
    std::atomic<qint32> read{0};
    zv::RunBlocks(rows, zv::BlocksFor(rows, workers, kRowsPerBlock), workers, [&](qint32, qint32 first, qint32 end) {
        read.fetch_add(zv::rowcolumn::ReadStreamRows(bytes.constData() + stored.perRow * first,
                                                     stored.perRow * (end - first),
                                                     stored.row0 + qsizetype(first) * stored.stride, stored.stride,
                                                     end - first, stored.elementType, stored.bits, stored.columns,
                                                     stored.streamVersion),
                       std::memory_order_relaxed);
    });
    stored.rowsRead = read.load();
}

qint32 CRCGroup::FinishStoredColumnData(const StoredColumnData& stored)
{
    if (stored.perRow < 0 && !stored.compressed.isEmpty()) {
        LogMessage(QStringLiteral("CRCGroup::ReadColumnData() %1: the stored element type %2 of %3 bits has no data "
                                  "form; the data are not read")
                       .arg(GetName())
                       .arg(m_elementType)
                       .arg(m_bits),
                   kLogBasic);
        return 0;
    }
    if (stored.damaged) {
        LogMessage(QStringLiteral("CRCGroup::ReadColumnData() %1: the stored data are damaged or larger than %2 rows; "
                                  "the data are not read")
                       .arg(GetName())
                       .arg(stored.rows),
                   kLogBasic);
        return 0;
    }
    return stored.rowsRead;
}

qint64 CRCGroup::DeclaredColumnBytes(const StoredColumnData& stored, qint32 storedRows, QString* why) const
{
    if (stored.perRow < 0 || stored.compressed.isEmpty())
        return 0;  // no stream form, or a group saved without a block: nothing is read into it
    const qint64 expected = qint64(std::max(storedRows, 0)) * stored.perRow;
    const QByteArray& compressed = stored.compressed;
    // A form shorter than its length field holds nothing.
    const qint64 declared = compressed.size() >= 4 ? qint64(qFromBigEndian<quint32>(compressed.constData())) : -1;
    const qint64 most = qint64(compressed.size()) * kMaxInflationRatio;
    if (declared == expected && declared <= most)
        return declared;
    if (why) {
        *why = declared < 0 ? QStringLiteral("group \"%1\" holds %2 stored rows of %3 bytes but only %4 bytes of data")
                                  .arg(GetName())
                                  .arg(storedRows)
                                  .arg(stored.perRow)
                                  .arg(compressed.size())
             : declared > most
                 ? QStringLiteral("group \"%1\" declares %2 bytes of data in %3 compressed bytes")
                       .arg(GetName())
                       .arg(declared)
                       .arg(compressed.size())
                 : QStringLiteral("group \"%1\" holds %2 bytes of data, but its %3 stored rows of %4 bytes "
                                  "need %5")
                       .arg(GetName())
                       .arg(declared)
                       .arg(storedRows)
                       .arg(stored.perRow)
                       .arg(expected);
    }
    return -1;
}

qint64 CRCGroup::InflatedColumnBytes(const StoredColumnData& stored, qint32 storedRows, QString* why) const
{
    if (!stored.inflated)
        return 0;  // nothing was stored for it to read
    const qint64 expected = qint64(std::max(storedRows, 0)) * stored.perRow;
    if (!stored.damaged && stored.bytes.size() == expected)
        return expected;
    if (why) {
        *why = stored.damaged ? QStringLiteral("the data of group \"%1\" are damaged").arg(GetName())
                              : QStringLiteral("group \"%1\" holds %2 bytes of data, but its %3 stored rows of %4 "
                                               "bytes need %5")
                                    .arg(GetName())
                                    .arg(stored.bytes.size())
                                    .arg(storedRows)
                                    .arg(stored.perRow)
                                    .arg(expected);
    }
    return -1;
}

void CRCGroup::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (archive.IsStoring() && SavesColumnData()) {
        bool prepared = m_preparedFor != 0 && m_preparedFor == archive.GetSerial();
        QByteArray data = !prepared ? QByteArray() : m_ahead ? m_ahead->Take(m_aheadIndex) : std::move(m_preparedData);
        ForgetPreparedColumnData();
        // Bytes the compression beside the save could not make (no memory) are made here.
        if (prepared && data.isEmpty() && SavedColumnSource().size > 0)
            prepared = false;
        // The property holds its place in the properties block; unless the table compressed the
        // rows beforehand, they are compressed as the block is written, each block going straight
        // to the file, so that the save never holds them whole.
        SetByteArrayProperty(kSerializeColumnDataKey, data, kSilent);
        if (!prepared) {
            archive.SetPropertySource(this, kSerializeColumnDataKey,
                                      [source = SavedColumnSource()](const CArchive::ByteSink& sink) {
                                          return zv::rowcolumn::CompressSourceInto(source, kCompressionLevel,
                                                                                   zv::MachineThreads(),
                                                                                   kCompressionSearch, sink);
                                      });
        }
    }
}

void CRCGroup::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    ForgetPreparedColumnData();
    if (archive.IsStoring()) {
        archive.TakePropertySource(this, kSerializeColumnDataKey);
        RemoveProperty(kSerializeColumnDataKey);
    }
    else
        m_pending = true;
}

// --- Overrides ----------------------------------------------------------------------------------------

void CRCGroup::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (id) {
        const qint32 key = id->toInt();
        if (key == kGroupTypeKey) {
            m_elementType = GetIntProperty(kGroupTypeKey);
            m_pending = true;
        } else if (key == kGroupTypeSizeKey || key == kRequestedNumberOfColumnsKey
                   || key == kHighRelativeNumberOfColumnsKey || key == kLowRelativeNumberOfColumnsKey) {
            m_pending = true;
            MarkTablePending();
        }
    }
    CSmartObject::OnPropertyChanged(packet);
}

void CRCGroup::OnAddedToParent()
{
    CSmartObject::OnAddedToParent();
    m_table = dynamic_cast<CRowColumn*>(GetParentObject());
}

void CRCGroup::OnRemoveFromParent()
{
    m_table = nullptr;
    CSmartObject::OnRemoveFromParent();
}

CDumbObject* CRCGroup::CreateChild()
{
    return NewColumn(GetStringProperty(kChildBaseNameKey));
}

CDumbObject* CRCGroup::NewColumn(const QString& baseName)
{
    return new CRCColumn(ColumnName(baseName, GetChildCount()), QString());
}

QString CRCGroup::ColumnName(const QString& baseName, qint32 position)
{
    // Joined in one allocation, not formatted: a save names every planned column this way, and a
    // base name that holds a place marker ("%1") keeps it as written.
    char16_t digits[11];
    qsizetype count = 0;
    quint32 magnitude = position < 0 ? 0u - quint32(position) : quint32(position);
    do {
        digits[std::size(digits) - 1 - count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (position < 0)
        digits[std::size(digits) - 1 - count++] = u'-';
    QString name(baseName.size() + 1 + count, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(name.data());
    out = std::copy_n(reinterpret_cast<const char16_t*>(baseName.utf16()), baseName.size(), out);
    *out++ = u' ';
    std::copy_n(digits + std::size(digits) - count, count, out);
    return name;
}

QPixmap CRCGroup::GetClassIcon()
{
    return zv::ClassIcon<CRCGroup>();
}

QString CRCGroup::GetSourceFileName()
{
    return QStringLiteral("RCGroup");
}

#include "SmartSystem/CDataTransfer.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZV_PACKET_VALUES_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_PACKET_VALUES_POISONED 1
#endif
#endif
#if defined(ZV_PACKET_VALUES_POISONED)
#include <sanitizer/asan_interface.h>
#endif

ZV_REGISTER_CLASS(CDataTransfer, CIdentificationSystem);

namespace {

// From this many entries on, names are found through the hash.
constexpr std::size_t kIndexedEntries = 16;

// Room for this many entries is made at the first: a property change carries five.
constexpr std::size_t kFirstRoom = 8;

// The values of packets, which the tree makes by the thousand (five for every property change,
// two for every registration), live in blocks that each thread keeps when a packet lets them go
// and hands to its next packets, so that a packet's values cost no allocation once the thread has
// made a few.  A thread keeps at most kKeptValues blocks; the rest go back to the heap.  Under
// AddressSanitizer a kept block is poisoned, so that a value used after its packet let it go is
// still reported.
constexpr int kKeptValues = 64;

// Whether the thread's kept blocks went back to the heap: packets made or ended after that
// (statics and thread-locals taken down at exit, tree objects among them) take and free their
// values on the heap at once.  The mark lives outside the blocks' holder: stores to the holder's
// own members in its destructor are dead to the compiler, which drops them, so a count set to 0
// there would still read as the blocks just freed.
thread_local bool keptValuesEnded = false;

struct KeptValues
{
    void* blocks[kKeptValues];
    int count = 0;

    ~KeptValues()
    {
        keptValuesEnded = true;
        for (int i = 0; i < count; ++i) {
#if defined(ZV_PACKET_VALUES_POISONED)
            ASAN_UNPOISON_MEMORY_REGION(blocks[i], sizeof(QVariant));
#endif
            ::operator delete(blocks[i]);
        }
    }
};

thread_local KeptValues keptValues;

QVariant* NewValue(const QVariant& value)
{
    if (keptValuesEnded)
        return new QVariant(value);
    KeptValues& kept = keptValues;
    if (kept.count == 0)
        return new QVariant(value);
    void* block = kept.blocks[--kept.count];
#if defined(ZV_PACKET_VALUES_POISONED)
    ASAN_UNPOISON_MEMORY_REGION(block, sizeof(QVariant));
#endif
    return new (block) QVariant(value);
}

void FreeValue(QVariant* value)
{
    if (keptValuesEnded) {
        delete value;
        return;
    }
    KeptValues& kept = keptValues;
    if (kept.count == kKeptValues) {
        delete value;
        return;
    }
    value->~QVariant();
#if defined(ZV_PACKET_VALUES_POISONED)
    ASAN_POISON_MEMORY_REGION(value, sizeof(QVariant));
#endif
    kept.blocks[kept.count++] = value;
}

}  // namespace

CDataTransfer::CDataTransfer() = default;

CDataTransfer::CDataTransfer(const CDataTransfer& other) : CIdentificationSystem()
{
    CopyArgs(other);
}

CDataTransfer::~CDataTransfer()
{
    ClearArgs();
}

void CDataTransfer::CopyArgs(const CDataTransfer& source)
{
    if (&source == this)
        return;
    m_errorCode = source.m_errorCode;
    m_errorMessage = source.m_errorMessage;
    ClearArgs();
    m_entries.reserve(source.m_entries.size());
    for (const Entry& entry : source.m_entries)
        SetArg(entry.name, *entry.value);
}

qsizetype CDataTransfer::IndexOf(const QString& name) const
{
    if (m_index)
        return m_index->value(name, -1);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name)
            return qsizetype(i);
    }
    return -1;
}

QVariant* CDataTransfer::GetArg(const QString& name)
{
    const qsizetype index = IndexOf(name);
    return index >= 0 ? m_entries[std::size_t(index)].value : nullptr;
}

const QVariant* CDataTransfer::GetArg(const QString& name) const
{
    const qsizetype index = IndexOf(name);
    return index >= 0 ? m_entries[std::size_t(index)].value : nullptr;
}

bool CDataTransfer::SetArg(const QString& name, const QVariant& value)
{
    if (QVariant* stored = GetArg(name)) {
        *stored = value;
        return true;
    }
    // Packets mostly carry a few entries: one block for them.
    if (m_entries.empty())
        m_entries.reserve(kFirstRoom);
    m_entries.push_back({name, NewValue(value)});
    if (m_index) {
        m_index->insert(name, qsizetype(m_entries.size()) - 1);
    } else if (m_entries.size() >= kIndexedEntries) {
        m_index = std::make_unique<QHash<QString, qsizetype>>();
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            m_index->insert(m_entries[i].name, qsizetype(i));
    }
    return true;
}

bool CDataTransfer::RemoveArg(const QString& name)
{
    const qsizetype index = IndexOf(name);
    if (index < 0)
        return false;
    FreeValue(m_entries[std::size_t(index)].value);
    m_entries.erase(m_entries.begin() + index);
    if (m_index) {
        // The entries after it moved up by one.
        m_index->remove(name);
        for (auto it = m_index->begin(); it != m_index->end(); ++it) {
            if (it.value() > index)
                --it.value();
        }
    }
    return true;
}

void CDataTransfer::CopyArg(const QString& name, const CDataTransfer& source, const QString& newName)
{
    const QVariant* value = source.GetArg(name);
    if (!value)
        return;
    // Copy first: source may be this packet and the target entry the one being read.
    const QVariant copy = *value;
    SetArg(newName.isEmpty() ? name : newName, copy);
}

void CDataTransfer::ClearArgs()
{
    for (const Entry& entry : m_entries)
        FreeValue(entry.value);
    m_entries.clear();
    m_index.reset();
}

QString CDataTransfer::ArgName(int number)
{
    static const std::array<QString, 10> names = [] {
        std::array<QString, 10> n;
        for (int i = 0; i < 10; ++i)
            n[i] = QStringLiteral("Arg") + QString::number(i + 1);
        return n;
    }();
    if (number >= 1 && number <= 10)
        return names[number - 1];
    return QStringLiteral("Arg") + QString::number(number);
}

const QString& CDataTransfer::ReturnName()
{
    static const QString name = QStringLiteral("Return");
    return name;
}

const QString& CDataTransfer::UndoName()
{
    static const QString name = QStringLiteral("Undo");
    return name;
}

const QString& CDataTransfer::RedoName()
{
    static const QString name = QStringLiteral("Redo");
    return name;
}

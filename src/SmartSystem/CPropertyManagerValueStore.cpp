#include "SmartSystem/CPropertyManagerValueStore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// Values are moved to a new block or along the block as bytes, which QVariant allows.
static_assert(QTypeInfo<QVariant>::isRelocatable, "stored values are moved as bytes");

namespace {

// Nearly every object stores more than one value (its name, the name shown, its kind): the first
// block holds two, rather than one that is grown at once.  More would cost the many small objects
// of a model memory they never use.
constexpr quint32 kFirstCapacity = 2;

// The keys take the room after the header, rounded up so the values that follow are aligned.
size_t ValuesOffset(quint32 capacity)
{
    const size_t end = 8 + 4 * size_t(capacity);
    const size_t align = alignof(QVariant);
    return (end + align - 1) / align * align;
}

}  // namespace

CPropertyManagerValueStore::~CPropertyManagerValueStore()
{
    if (!m_block)
        return;
    QVariant* values = Values();
    for (quint32 i = 0; i < m_block->size; ++i)
        values[i].~QVariant();
    std::free(m_block);
}

QVariant* CPropertyManagerValueStore::ValuesOf(Block* block)
{
    return reinterpret_cast<QVariant*>(reinterpret_cast<char*>(block) + ValuesOffset(block->capacity));
}

QVariant* CPropertyManagerValueStore::Values() const
{
    return ValuesOf(m_block);
}

qsizetype CPropertyManagerValueStore::LowerBound(qint32 key) const
{
    if (!m_block)
        return 0;
    const qint32* keys = Keys();
    return qsizetype(std::lower_bound(keys, keys + m_block->size, key) - keys);
}

qsizetype CPropertyManagerValueStore::IndexOf(qint32 key) const
{
    const qsizetype at = LowerBound(key);
    return at < size() && KeyAt(at) == key ? at : -1;
}

void CPropertyManagerValueStore::Grow(quint32 capacity)
{
    static_assert(sizeof(Block) == 8);
    auto* block = static_cast<Block*>(std::malloc(ValuesOffset(capacity) + sizeof(QVariant) * size_t(capacity)));
    if (!block)
        throw std::bad_alloc();
    block->size = 0;
    block->capacity = capacity;
    if (m_block) {
        block->size = m_block->size;
        std::memcpy(static_cast<void*>(block + 1), m_block + 1, 4 * size_t(m_block->size));
        std::memcpy(static_cast<void*>(ValuesOf(block)), static_cast<const void*>(Values()),
                    sizeof(QVariant) * size_t(m_block->size));
        std::free(m_block);
    }
    m_block = block;
}

void CPropertyManagerValueStore::reserve(qsizetype count)
{
    if (count > 0 && quint64(count) > (m_block ? m_block->capacity : 0u))
        Grow(quint32(count));
}

void CPropertyManagerValueStore::InsertAt(qsizetype index, qint32 key, const QVariant& value)
{
    // The copy is made first: the value may be one of ours, which growing would move.
    QVariant copy(value);
    const quint32 count = m_block ? m_block->size : 0;
    if (!m_block || count == m_block->capacity)
        Grow(std::max<quint32>(kFirstCapacity, count * 2));
    qint32* keys = Keys();
    QVariant* values = Values();
    const size_t after = size_t(count) - size_t(index);
    std::memmove(keys + index + 1, keys + index, 4 * after);
    std::memmove(static_cast<void*>(values + index + 1), static_cast<const void*>(values + index),
                 sizeof(QVariant) * after);
    keys[index] = key;
    new (values + index) QVariant(std::move(copy));
    ++m_block->size;
}

void CPropertyManagerValueStore::EraseAt(qsizetype index)
{
    qint32* keys = Keys();
    QVariant* values = Values();
    values[index].~QVariant();
    const size_t after = size_t(m_block->size) - size_t(index) - 1;
    std::memmove(keys + index, keys + index + 1, 4 * after);
    std::memmove(static_cast<void*>(values + index), static_cast<const void*>(values + index + 1),
                 sizeof(QVariant) * after);
    if (--m_block->size == 0) {
        std::free(m_block);
        m_block = nullptr;
    }
}

#pragma once
// The values an object stores, ascending by key, in one block: a short header, the keys side by
// side and then the values.  The object holds one pointer, and a value costs its QVariant and
// four bytes of key, where a list of key and value pairs also pays the padding between them.
// Positions are indexes; a value's address stays valid until a value is added or removed.

#include <QtCore/QVariant>
#include <QtCore/qglobal.h>

class CPropertyManagerValueStore
{
public:
    CPropertyManagerValueStore() = default;
    ~CPropertyManagerValueStore();
    CPropertyManagerValueStore(const CPropertyManagerValueStore&) = delete;
    CPropertyManagerValueStore& operator=(const CPropertyManagerValueStore&) = delete;

    qsizetype size() const { return m_block ? qsizetype(m_block->size) : 0; }
    bool isEmpty() const { return size() == 0; }
    qint32 KeyAt(qsizetype index) const { return Keys()[index]; }
    const QVariant& ValueAt(qsizetype index) const { return Values()[index]; }
    QVariant& ValueAt(qsizetype index) { return Values()[index]; }
    // The position of the first key not below the key (size() when there is none).
    qsizetype LowerBound(qint32 key) const;
    // The position of the key, -1 when it has no value.
    qsizetype IndexOf(qint32 key) const;
    // Puts the value of a key not stored yet at its position, the LowerBound of its key.
    void InsertAt(qsizetype index, qint32 key, const QVariant& value);
    void EraseAt(qsizetype index);
    // Room for this many values in all.
    void reserve(qsizetype count);

private:
    struct Block
    {
        quint32 size;
        quint32 capacity;
    };
    qint32* Keys() const { return reinterpret_cast<qint32*>(m_block + 1); }
    QVariant* Values() const;
    static QVariant* ValuesOf(Block* block);
    void Grow(quint32 capacity);

    Block* m_block = nullptr;
};

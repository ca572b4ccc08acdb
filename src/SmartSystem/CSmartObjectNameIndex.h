#pragma once
// The children of a tree object by their names, for finding a child by name in constant time.
//
// The index holds only the children themselves, in an open-addressed table of pointers: a child's
// name is its own stored Name, read when a look-up meets it, so the index keeps no copy of any
// name.  A list of a thousand children costs 16 kB here where a table of names and children
// costs about 60 kB.  Every child is entered under the name it has (or is about to be given) and
// must be taken out before its name changes or it leaves; a child whose name was changed behind
// the index's back is still found and taken out by its address.

#include <QtCore/QString>
#include <QtCore/qglobal.h>

class CDumbObject;

class CSmartObjectNameIndex
{
public:
    CSmartObjectNameIndex() = default;
    ~CSmartObjectNameIndex();
    CSmartObjectNameIndex(const CSmartObjectNameIndex&) = delete;
    CSmartObjectNameIndex& operator=(const CSmartObjectNameIndex&) = delete;

    bool isEmpty() const { return m_size == 0; }
    qsizetype size() const { return qsizetype(m_size); }
    // The child of that name, or the fallback.
    CDumbObject* value(const QString& name, CDumbObject* fallback = nullptr) const;
    bool contains(const QString& name) const { return value(name) != nullptr; }
    // Enters the child under the name, which the child has or is given next.  A child already
    // entered under that name is replaced.
    void insert(const QString& name, CDumbObject* child);
    // Takes the child out; false when it was not entered.
    bool remove(const CDumbObject* child);
    void clear();
    // Makes room for this many children in all, so that entering them does not grow the table.
    void reserve(qsizetype count);

private:
    // The slot of the child of that name, else the first free slot of its probe run (-1 in an
    // empty table).  With firstFree, the first vacated or free slot met is reported there.
    qsizetype Probe(const QString& name, size_t hash, qsizetype* firstFree) const;
    void Rebuild(quint32 capacity);

    CDumbObject** m_slots = nullptr;
    quint32 m_capacity = 0;  // a power of two, or 0
    quint32 m_size = 0;      // children entered
    quint32 m_vacated = 0;   // slots of children taken out, still in their probe runs
};

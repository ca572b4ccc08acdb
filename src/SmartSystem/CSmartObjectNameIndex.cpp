#include "SmartSystem/CSmartObjectNameIndex.h"

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QHashFunctions>

#include <cstdlib>
#include <algorithm>
#include <new>

namespace {

// The mark of a slot whose child was taken out while others further on in its probe run stay.
char g_vacatedMark;
CDumbObject* const kVacated = reinterpret_cast<CDumbObject*>(&g_vacatedMark);

// At most three quarters of the slots hold a child or a mark, so a probe run ends soon.
bool Crowded(quint32 taken, quint32 capacity)
{
    return quint64(taken) * 4 > quint64(capacity) * 3;
}

quint32 CapacityFor(quint32 count)
{
    quint32 capacity = 8;
    while (Crowded(count, capacity))
        capacity *= 2;
    return capacity;
}

size_t HashOf(const QString& name)
{
    return qHash(name, size_t(0));
}

}  // namespace

CSmartObjectNameIndex::~CSmartObjectNameIndex()
{
    std::free(m_slots);
}

qsizetype CSmartObjectNameIndex::Probe(const QString& name, size_t hash, qsizetype* firstFree) const
{
    if (m_capacity == 0)
        return -1;
    const size_t mask = m_capacity - 1;
    qsizetype vacated = -1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        CDumbObject* const entry = m_slots[i];
        if (!entry) {
            if (firstFree)
                *firstFree = vacated >= 0 ? vacated : qsizetype(i);
            return -1;
        }
        if (entry == kVacated) {
            if (vacated < 0)
                vacated = qsizetype(i);
        } else if (entry->GetName() == name) {
            return qsizetype(i);
        }
    }
}

CDumbObject* CSmartObjectNameIndex::value(const QString& name, CDumbObject* fallback) const
{
    if (m_size == 0)
        return fallback;
    const qsizetype slot = Probe(name, HashOf(name), nullptr);
    return slot >= 0 ? m_slots[slot] : fallback;
}

void CSmartObjectNameIndex::insert(const QString& name, CDumbObject* child)
{
    if (!child)
        return;
    if (Crowded(m_size + m_vacated + 1, m_capacity))
        Rebuild(CapacityFor(m_size + 1));
    const size_t hash = HashOf(name);
    qsizetype freeSlot = -1;
    const qsizetype slot = Probe(name, hash, &freeSlot);
    if (slot >= 0) {
        m_slots[slot] = child;
        return;
    }
    if (m_slots[freeSlot] == kVacated)
        --m_vacated;
    m_slots[freeSlot] = child;
    ++m_size;
}

bool CSmartObjectNameIndex::remove(const CDumbObject* child)
{
    if (!child || m_size == 0)
        return false;
    qsizetype slot = Probe(child->GetName(), HashOf(child->GetName()), nullptr);
    if (slot < 0 || m_slots[slot] != child) {
        // Renamed behind the index's back: found by its address.
        slot = -1;
        for (quint32 i = 0; i < m_capacity; ++i) {
            if (m_slots[i] == child) {
                slot = qsizetype(i);
                break;
            }
        }
        if (slot < 0)
            return false;
    }
    --m_size;
    if (m_size == 0) {
        clear();
        return true;
    }
    const size_t mask = m_capacity - 1;
    if (m_slots[(size_t(slot) + 1) & mask]) {
        m_slots[slot] = kVacated;
        ++m_vacated;
        return true;
    }
    // The end of a probe run: the slot and the marks before it are free again.
    m_slots[slot] = nullptr;
    for (size_t i = (size_t(slot) + mask) & mask; m_slots[i] == kVacated; i = (i + mask) & mask) {
        m_slots[i] = nullptr;
        --m_vacated;
    }
    return true;
}

void CSmartObjectNameIndex::clear()
{
    std::free(m_slots);
    m_slots = nullptr;
    m_capacity = 0;
    m_size = 0;
    m_vacated = 0;
}

void CSmartObjectNameIndex::reserve(qsizetype count)
{
    if (count > 0 && Crowded(quint32(count) + m_vacated, m_capacity))
        Rebuild(CapacityFor(std::max(quint32(count), m_size)));
}

void CSmartObjectNameIndex::Rebuild(quint32 capacity)
{
    auto* const table = static_cast<CDumbObject**>(std::calloc(capacity, sizeof(CDumbObject*)));
    if (!table)
        throw std::bad_alloc();
    CDumbObject** const old = m_slots;
    const quint32 oldCapacity = m_capacity;
    m_slots = table;
    m_capacity = capacity;
    m_vacated = 0;
    const size_t mask = capacity - 1;
    for (quint32 j = 0; j < oldCapacity; ++j) {
        CDumbObject* const entry = old[j];
        if (!entry || entry == kVacated)
            continue;
        size_t i = HashOf(entry->GetName()) & mask;
        while (m_slots[i])
            i = (i + 1) & mask;
        m_slots[i] = entry;
    }
    std::free(old);
}

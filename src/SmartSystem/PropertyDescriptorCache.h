#pragma once
// The descriptors of the keys last asked for, each at a place its key's own bits choose (key
// identifiers are CRC-32s, spread evenly): the few keys a document's objects store and read again
// and again are found there in one step, without hashing into the key registry.  Two keys may
// share a place; the later one takes it, and a descriptor is only answered for the key it names
// itself.  Any thread may read and fill the places.

#include "SmartSystem/CPropertyRegisterItem.h"

#include <QtCore/QtGlobal>

#include <atomic>
#include <cstddef>

class CPropertyDescriptorCache
{
public:
    static constexpr std::size_t kPlaces = 2048;

    static std::size_t PlaceOf(qint32 id) { return (quint32(id) ^ (quint32(id) >> 16)) % kPlaces; }

    // The descriptor remembered for the key; null when its place holds none or another key's.
    CPropertyRegisterItem* Find(qint32 id) const
    {
        CPropertyRegisterItem* descriptor = m_places[PlaceOf(id)].load(std::memory_order_acquire);
        return descriptor && descriptor->keyId == id ? descriptor : nullptr;
    }
    // Remembers a descriptor under its own key's place.
    void Remember(CPropertyRegisterItem* descriptor)
    {
        if (descriptor)
            m_places[PlaceOf(descriptor->keyId)].store(descriptor, std::memory_order_release);
    }
    // Forgets every descriptor (before the registry deletes them).
    void Clear()
    {
        for (auto& place : m_places)
            place.store(nullptr, std::memory_order_release);
    }

private:
    std::atomic<CPropertyRegisterItem*> m_places[kPlaces] = {};
};

#pragma once
// Object references that come from outside the code's own pointers.
//
// Script variables and argument packets carry objects as addresses in 64-bit integers.  Such an
// address may be stale (its object was deleted) or may be any integer a user typed, so it is never
// turned into a pointer directly: it is looked up among the live scriptable objects (every object
// derived from CActionManager enters itself there while it exists), and an address that names no
// live object of the wanted class answers null, as a null reference would.
//
// Walks that run hooks or notifications may see objects of the walked list deleted on the way.
// CLiveSnapshot keeps the list as it was and lets the walk skip every member that died since.

#include "SmartSystem/CActionManager.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

// The live object at the address when it is of class T or derives from it; null for 0, for an
// address where no scriptable object lives, and for an object of another class.
template <class T>
T* ResolveLiveObject(qulonglong address)
{
    return dynamic_cast<T*>(CActionManager::FindLiveObject(address));
}

// The same for an address held in a value of any integer type (the forms in which scripts and
// packets pass objects); any other value answers null.
template <class T>
T* ResolveLiveObject(const QVariant& address)
{
    return dynamic_cast<T*>(CActionManager::FindLiveObject(address));
}

// True when the scriptable object still lives.  The pointer is only compared, never followed, so
// it may be one that was kept from before the object was deleted.
inline bool IsLiveObject(const CActionManager* object)
{
    return object && CActionManager::FindLiveObject(ObjectAddress(object)) != nullptr;
}

// A copy of a list of objects, walked so that members deleted while the walk runs are skipped.
template <class T>
class CLiveSnapshot
{
public:
    explicit CLiveSnapshot(const QList<T*>& objects) : m_objects(objects) {}

    // Calls visit(object) for each member, in the order of the copy, that is still alive when its
    // turn comes and for which keep(object) holds.  A visit that answers true ends the walk, and
    // then ForEach answers true.
    template <class Keep, class Visit>
    bool ForEach(Keep keep, Visit visit) const
    {
        for (T* object : m_objects) {
            if (IsLiveObject(object) && keep(object) && visit(object))
                return true;
        }
        return false;
    }

    const QList<T*>& Objects() const { return m_objects; }

private:
    QList<T*> m_objects;
};

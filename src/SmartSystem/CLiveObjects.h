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

#include <cstddef>
#include <type_traits>

// The live object at the address when it is of class T or derives from it (by the class registry,
// and as a C++ type); null for 0, for an address where no scriptable object lives, and for an
// object of another class, so that an address whose object was deleted and whose memory now holds
// an object of another class fails as a dead one does.  Every address taken from script text or a
// packet is resolved through these, naming the class the caller expects (CActionManager when any
// scriptable object will do).  Inside member functions of scriptable classes, call them as
// ::FindLiveObject<T>, since CActionManager's own untyped FindLiveObject hides them there.
template <class T>
T* FindLiveObject(qulonglong address)
{
    CActionManager* object = CActionManager::FindLiveObject(address);
    if (!object || !CIdentificationSystem::IsDerivedFrom(object->GetClassID(), T::s_classId))
        return nullptr;
    return dynamic_cast<T*>(object);
}

// The same for an address held in a value of any integer type (the forms in which scripts and
// packets pass objects); any other value answers null.
template <class T>
T* FindLiveObject(const QVariant& address)
{
    CActionManager* object = CActionManager::FindLiveObject(address);
    if (!object || !CIdentificationSystem::IsDerivedFrom(object->GetClassID(), T::s_classId))
        return nullptr;
    return dynamic_cast<T*>(object);
}

// True when the scriptable object still lives as an object of its class T.  The pointer is only
// compared, never followed, so it may be one that was kept from before the object was deleted;
// memory that now holds an object of another class does not pass.
template <class T>
bool IsLiveObject(const T* object)
{
    return object && ::FindLiveObject<std::remove_cv_t<T>>(ObjectAddress(object)) == object;
}
inline bool IsLiveObject(std::nullptr_t)
{
    return false;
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

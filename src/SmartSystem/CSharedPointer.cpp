#include "SmartSystem/CSharedPointer.h"

#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/CPointer.h"

#include <unordered_map>

struct CSharedPointer::Guard : CPointer
{
    explicit Guard(const CLinkageSystem* target) : key(target) {}
    const CLinkageSystem* key;
    long holders = 1;
};

namespace {

// The live guard of each target.  An entry may outlive its target (its guard then reads null) and
// is replaced when another object comes to live at the same address; the last holder of a guard
// removes its entry.  Never destroyed, so that holders deleted during shutdown still find it.
using GuardMap = std::unordered_map<const CLinkageSystem*, CSharedPointer::Guard*>;

GuardMap& Guards()
{
    static auto* guards = new GuardMap;
    return *guards;
}

}  // namespace

CSharedPointer::CSharedPointer(const CSharedPointer& other) : m_guard(other.m_guard)
{
    if (m_guard)
        ++m_guard->holders;
}

CSharedPointer& CSharedPointer::operator=(const CSharedPointer& other)
{
    if (other.m_guard != m_guard) {
        Release();
        m_guard = other.m_guard;
        if (m_guard)
            ++m_guard->holders;
    }
    return *this;
}

void CSharedPointer::Set(CLinkageSystem* target)
{
    if (target && Get() == target)
        return;
    // Let go of the old guard first: as its last holder this may drop its entry.
    Release();
    if (!target)
        return;
    Guard*& entry = Guards()[target];
    if (entry && entry->Get() == target) {
        m_guard = entry;
        ++m_guard->holders;
        return;
    }
    // A guard left by a destroyed object at this address keeps its own holders.
    m_guard = new Guard(target);
    m_guard->Set(target);
    entry = m_guard;
}

CLinkageSystem* CSharedPointer::Get() const
{
    return m_guard ? m_guard->Get() : nullptr;
}

long CSharedPointer::ShareCount() const
{
    return m_guard ? m_guard->holders : 0;
}

void CSharedPointer::Release()
{
    Guard* guard = m_guard;
    m_guard = nullptr;
    if (!guard || --guard->holders > 0)
        return;
    GuardMap& guards = Guards();
    const auto found = guards.find(guard->key);
    if (found != guards.end() && found->second == guard)
        guards.erase(found);
    delete guard;
}

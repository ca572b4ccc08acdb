#include "SmartSystem/CRunningScope.h"

#include "SmartSystem/CDumbObject.h"

#include <algorithm>
#include <vector>

namespace {

// The running objects, innermost last; an object is here once for every scope of it.  Rarely more
// than one or two, so a deletion's question costs a walk up from each.
std::vector<const CDumbObject*>& Running()
{
    static std::vector<const CDumbObject*> running;
    return running;
}

}  // namespace

CRunningScope::CRunningScope(const CDumbObject* object) : m_object(object)
{
    Running().push_back(object);
}

CRunningScope::~CRunningScope()
{
    std::vector<const CDumbObject*>& running = Running();
    const auto it = std::find(running.rbegin(), running.rend(), m_object);
    if (it != running.rend())
        running.erase(std::next(it).base());
}

bool CRunningScope::HoldsRunning(const CDumbObject* object)
{
    if (!object)
        return false;
    const CLinkageSystem* held = object;
    for (const CDumbObject* running : Running()) {
        for (const CLinkageSystem* at = running; at; at = at->GetParent()) {
            if (at == held)
                return true;
        }
    }
    return false;
}

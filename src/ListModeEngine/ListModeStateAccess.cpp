#include "ListModeEngine/ListModeStateAccess.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CLMGroup.h"
#include "ListModeEngine/CListModeEngine.h"

namespace zv::lm {

CSmartListMode* EngineStore(const CDumbObject* member)
{
    CSmartObject* parent = member ? member->GetParentObject() : nullptr;
    // An engine answers the packet it reads into, which is the model's buffer while that is
    // current: the groups size and fill the same rows as the linear and transformed groups.
    if (const auto* engine = dynamic_cast<const CListModeEngine*>(parent))
        return engine->GetStore();
    return parent ? dynamic_cast<CSmartListMode*>(parent->GetChild(kStoreName)) : nullptr;
}

qint32 EngineWorkers(const CDumbObject* member)
{
    const auto* engine = dynamic_cast<const CListModeEngine*>(member ? member->GetParentObject() : nullptr);
    return engine ? engine->WorkerCount() : 1;
}

CLMGroup* EngineGroup(const CDumbObject* member, const QString& name)
{
    CSmartObject* engine = member ? member->GetParentObject() : nullptr;
    return engine ? dynamic_cast<CLMGroup*>(engine->GetChild(name)) : nullptr;
}

void MarkGroupForUpdate(const CDumbObject* member, const QString& name)
{
    if (CLMGroup* group = EngineGroup(member, name))
        group->SetUpdateFlag(true);
}

}  // namespace zv::lm

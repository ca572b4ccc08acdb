#include "ListModeEngine/ListModeStateAccess.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CLMGroup.h"

namespace zv::lm {

CSmartListMode* EngineStore(const CDumbObject* member)
{
    CSmartObject* engine = member ? member->GetParentObject() : nullptr;
    return engine ? dynamic_cast<CSmartListMode*>(engine->GetChild(kStoreName)) : nullptr;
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

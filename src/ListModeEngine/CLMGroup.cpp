#include "ListModeEngine/CLMGroup.h"

#include "ListModeEngine/CastMemo.h"
#include "ListModeEngine/CGroupChild.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CLMGroup, CSmartObject);

CLMGroup::CLMGroup() = default;

CLMGroup::CLMGroup(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
}

CLMGroup::~CLMGroup() = default;

void CLMGroup::SetupFromDataSet() {}

bool CLMGroup::NeedsAnotherPass()
{
    if (m_updateFlag)
        return true;
    for (const CDumbObject* child : GetChildren()) {
        if (child->GetBoolProperty(CGroupChild::kUpdateFlagKey))
            return true;
    }
    return false;
}

void CLMGroup::BeginPass() {}
void CLMGroup::ProcessPacket() {}
void CLMGroup::EndPass() {}
void CLMGroup::RemoveAllColumns() {}

void CLMGroup::ClearPending()
{
    m_pending = false;
}

void CLMGroup::SetUpdateFlag(bool value)
{
    m_updateFlag = value;
    zv::lm::CastMemo<CGroupChild> asColumn;
    for (CDumbObject* child : GetChildren()) {
        if (asColumn(child))
            child->SetBoolProperty(CGroupChild::kUpdateFlagKey, value, kNotifyWhenKeyNotifies);
    }
}

quint16 CLMGroup::GetClassVersion() const
{
    return 25778;
}

QPixmap CLMGroup::GetClassIcon()
{
    return zv::ClassIcon<CLMGroup>();
}

QString CLMGroup::GetSourceFileName()
{
    return QStringLiteral("LMGroup");
}

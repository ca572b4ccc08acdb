#include "Analysis/CHotSpotGroup.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"

#include <algorithm>

ZV_REGISTER_CLASS(CHotSpotGroup, CIdentificationSystem);

CHotSpotGroup::CHotSpotGroup() = default;

CHotSpotGroup::CHotSpotGroup(const QString& name, CLinkageSystem* owner, const QCursor& cursor)
    : cursor(cursor), m_name(name)
{
    m_owner.Set(owner);
}

CHotSpotGroup::~CHotSpotGroup() = default;

bool CHotSpotGroup::FindItemAt(const QPoint& point, int* index) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].containsPoint(point, Qt::WindingFill)) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

bool CHotSpotGroup::NotifyOwner(int index)
{
    CLinkageSystem* owner = m_owner.Get();
    if (!enabled || !owner)
        return false;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Hot Spot Group"), m_name);
    packet.SetArg(QStringLiteral("Hot Spot Item"), index);
    return owner->OnNotify(this, HOT_SPOT_HIT, -1, &packet);
}

bool CHotSpotGroup::SetItem(int index, const QPolygon& polygon)
{
    if (index < 0 || index >= m_items.size())
        return false;
    m_items[index] = polygon;
    return true;
}

void CHotSpotGroup::Resize(int count)
{
    m_items.resize(std::max(count, 0));
}

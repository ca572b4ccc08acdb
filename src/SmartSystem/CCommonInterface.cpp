#include "SmartSystem/CCommonInterface.h"

#include "SmartSystem/UniqueListIndex.h"

#include <algorithm>

CCommonInterface::~CCommonInterface()
{
    if (m_owner)
        m_owner->RemoveOwned(this);
    m_owner = nullptr;
    for (CCommonInterface* object : std::as_const(m_owned))
        object->m_owner = nullptr;
    m_owned.clear();

    DisconnectAll();
    // A link whose other half was removed earlier (RemoveAllNotify with both false, or two links
    // sharing one item) leaves an item on another object's list that this object's own list no
    // longer leads to.  Clear those too, so no list keeps a live item pointing at a destroyed object.
    const QList<CCommonInterface*> holders = m_referrers.keys();
    for (CCommonInterface* holder : holders) {
        if (holder != this)
            holder->MarkItemsPointingTo(this);
    }
    m_referrers.clear();

    qDeleteAll(m_notifyItems);
    m_notifyItems.clear();
    m_deliveries.clear();
}

bool CCommonInterface::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    return m_owner ? m_owner->ProcessMessage(sender, id, parameter, packet) : false;
}

bool CCommonInterface::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    return m_owner ? m_owner->ProcessRequest(sender, id, packet) : false;
}

bool CCommonInterface::CIRegisterNotify(CCommonInterface* partner, qint64 id, qint64 alias, qint32 priority)
{
    if (!partner)
        return false;
    PurgeRemovedItems();
    const qint64 received = alias == kAliasSameAsId ? id : alias;
    // The back link: this object's notification -received reaches the partner as id.
    AddNotifyItem(-received, partner, id, priority);
    partner->PurgeRemovedItems();
    // The forward link: the partner's notification id reaches this object as received.
    return partner->AddNotifyItem(id, this, received, priority);
}

bool CCommonInterface::OnNotify(CCommonInterface* /*sender*/, qint64 /*id*/, qint32 /*code*/,
                                CDataTransfer* /*packet*/)
{
    return false;
}

QString CCommonInterface::GetName() const
{
    return QStringLiteral("Unknown");
}

QString CCommonInterface::GetObjectPath() const
{
    return QStringLiteral("Unknown");
}

QWidget* CCommonInterface::GetAssociatedWidget() const
{
    return nullptr;
}

bool CCommonInterface::CanOwn(const CCommonInterface* object) const
{
    // Owning oneself or one's own owner would make messages climb the chain forever.
    for (const CCommonInterface* o = this; o; o = o->m_owner) {
        if (o == object)
            return false;
    }
    return true;
}

bool CCommonInterface::SetOwner(CCommonInterface* object)
{
    if (!object || object->m_owner == this || !CanOwn(object))
        return false;
    if (object->m_owner)
        object->m_owner->TakeOwned(object);
    m_owned.append(object);
    object->m_owner = this;
    return true;
}

bool CCommonInterface::RemoveOwned(CCommonInterface* object)
{
    if (!object || !TakeOwned(object))
        return false;
    object->m_owner = nullptr;
    return true;
}

bool CCommonInterface::TakeOwned(const CCommonInterface* object)
{
    // An object is owned once at most; children are usually released from either end of the list.
    const qsizetype index = zv::IndexOfUniqueEntry(m_owned, object);
    if (index < 0)
        return false;
    m_owned.removeAt(index);
    return true;
}

bool CCommonInterface::SendMessage(qint64 id, qint32 parameter, CDataTransfer* packet)
{
    return ProcessMessage(this, id, parameter, packet);
}

bool CCommonInterface::SendRequest(qint64 id, CDataTransfer* packet)
{
    return ProcessRequest(this, id, packet);
}

bool CCommonInterface::ForwardMessage(CCommonInterface* sender, CCommonInterface* target, qint64 id,
                                      qint32 parameter, CDataTransfer* packet)
{
    return target ? target->ProcessMessage(sender, id, parameter, packet) : false;
}

bool CCommonInterface::AddNotifyItem(qint64 id, CCommonInterface* partner, qint64 alias, qint32 priority)
{
    for (const CNotifyItem* item : std::as_const(m_notifyItems)) {
        if (!item->removed && item->partner == partner && item->notifyId == id && item->alias == alias)
            return false;
    }
    auto* item = new CNotifyItem(id, partner, alias, priority);
    if (m_notifyItems.isEmpty() || priority >= m_notifyItems.constLast()->priority) {
        m_notifyItems.append(item);
    } else {
        // Before the first item of greater priority: equal priorities keep the order of linking.
        const auto at = std::find_if(m_notifyItems.cbegin(), m_notifyItems.cend(),
                                     [priority](const CNotifyItem* i) { return i->priority > priority; });
        m_notifyItems.insert(at - m_notifyItems.cbegin(), item);
    }
    if (id == REFRESH)
        ++m_refreshLinkCount;
    ++partner->m_referrers[this];
    return true;
}

void CCommonInterface::MarkRemoved(CNotifyItem* item)
{
    item->removed = true;
    if (item->notifyId == REFRESH)
        --m_refreshLinkCount;
    const auto it = item->partner->m_referrers.find(this);
    if (it != item->partner->m_referrers.end() && --it.value() <= 0)
        item->partner->m_referrers.erase(it);
}

int CCommonInterface::MarkItemsPointingTo(const CCommonInterface* partner)
{
    int marked = 0;
    for (CNotifyItem* item : std::as_const(m_notifyItems)) {
        if (!item->removed && item->partner == partner) {
            MarkRemoved(item);
            ++marked;
        }
    }
    return marked;
}

void CCommonInterface::PurgeRemovedItems()
{
    // A running delivery may hold a snapshot of the list; its items must stay alive until then.
    if (!m_deliveries.isEmpty())
        return;
    for (qsizetype i = m_notifyItems.size() - 1; i >= 0; --i) {
        if (m_notifyItems.at(i)->removed) {
            delete m_notifyItems.at(i);
            m_notifyItems.removeAt(i);
        }
    }
}

bool CCommonInterface::Notify(qint64 id, qint32 code, CDataTransfer* packet, CCommonInterface* onlyTo)
{
    if (m_deliveries.contains(id, code))
        return false;
    m_deliveries.insert(id, code);

    bool handled = false;
    if (code == kNotifyBroadcast) {
        Broadcast(id, packet);
    } else {
        // Items added during the delivery are not visited; removed ones are skipped as they are
        // reached, and none is deleted while the delivery runs.
        const QList<CNotifyItem*> snapshot = m_notifyItems;
        for (const CNotifyItem* item : snapshot) {
            if (item->removed || item->notifyId != id || (onlyTo && item->partner != onlyTo))
                continue;
            if (item->partner->OnNotify(this, item->alias, code, packet))
                handled = true;
        }
    }

    m_deliveries.remove(id, code);
    return handled;
}

void CCommonInterface::Broadcast(qint64 id, CDataTransfer* packet)
{
    // A handler may detach or destroy owned objects; only those still owned are reached.
    const QList<CCommonInterface*> snapshot = m_owned;
    for (CCommonInterface* object : snapshot) {
        if (!m_owned.contains(object))
            continue;
        if (!object->OnNotify(this, id, kNotifyBroadcast, packet) && m_owned.contains(object))
            object->Notify(id, kNotifyBroadcast, packet, nullptr);
    }
}

bool CCommonInterface::RemoveNotify(CCommonInterface* partner, qint64 id, qint64 alias)
{
    if (!partner)
        return false;
    const qint64 received = alias == kAliasSameAsId ? id : alias;
    bool found = false;
    for (CNotifyItem* item : std::as_const(m_notifyItems)) {
        if (!item->removed && item->partner == partner && item->notifyId == id && item->alias == received) {
            MarkRemoved(item);
            found = true;
            break;
        }
    }
    for (CNotifyItem* item : std::as_const(partner->m_notifyItems)) {
        if (!item->removed && item->partner == this && item->notifyId == -received && item->alias == id) {
            partner->MarkRemoved(item);
            found = true;
            break;
        }
    }
    return found;
}

bool CCommonInterface::RemoveAllNotify(CCommonInterface* partner, bool both)
{
    if (!partner)
        return false;
    bool marked = MarkItemsPointingTo(partner) > 0;
    if (both && partner->MarkItemsPointingTo(this) > 0)
        marked = true;
    return marked;
}

bool CCommonInterface::HasNotify(const CCommonInterface* partner, qint64 id, qint64 alias) const
{
    const qint64 received = alias == kAliasSameAsId ? id : alias;
    return std::any_of(m_notifyItems.cbegin(), m_notifyItems.cend(), [&](const CNotifyItem* item) {
        return !item->removed && item->notifyId == id && item->alias == received &&
               (!partner || item->partner == partner);
    });
}

CCommonInterface* CCommonInterface::FindNotifyPartner(qint64 id, int start, int* index) const
{
    for (qsizetype i = std::max(start, 0); i < m_notifyItems.size(); ++i) {
        const CNotifyItem* item = m_notifyItems.at(i);
        if (!item->removed && item->notifyId == id) {
            if (index)
                *index = static_cast<int>(i);
            return item->partner;
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

void CCommonInterface::DisconnectAll()
{
    for (CNotifyItem* item : std::as_const(m_notifyItems)) {
        if (item->removed)
            continue;
        CCommonInterface* partner = item->partner;
        MarkRemoved(item);
        if (partner != this)
            partner->MarkItemsPointingTo(this);
    }
    m_refreshLinkCount = 0;
    PurgeRemovedItems();
}

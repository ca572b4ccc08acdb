#include "SmartSystem/CCommonInterface.h"

#include "SmartSystem/UniqueListIndex.h"

#include <QtCore/QHash>
#include <QtCore/QMultiHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Up to this many referrers are counted in a plain list; more go into a hash.
constexpr std::size_t kFewReferrers = 8;
// From this many items on, the live items are also found by partner, so that linking, unlinking
// and tearing down an object with very many partners take time in proportion to what they touch.
constexpr qsizetype kIndexedItems = 16;

}  // namespace

struct CCommonInterface::LinkIndex
{
    // How many live items of each other object's list have this object as partner, so that the
    // destructor can clear every item that would otherwise point at a destroyed object, even when
    // this object's own half of a link was removed earlier.  A few sit in the list, more in the hash.
    std::vector<std::pair<CCommonInterface*, int>> fewReferrers;
    QHash<CCommonInterface*, int> manyReferrers;
    // The live items of this object's own list by partner, once the list is long.
    bool itemsIndexed = false;
    QMultiHash<const CCommonInterface*, CNotifyItem*> itemsByPartner;

    QList<CCommonInterface*> Referrers() const
    {
        QList<CCommonInterface*> holders = manyReferrers.keys();
        for (const auto& [holder, count] : fewReferrers)
            holders.append(holder);
        return holders;
    }
};

CCommonInterface::CCommonInterface() = default;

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
    if (m_links) {
        const QList<CCommonInterface*> holders = m_links->Referrers();
        for (CCommonInterface* holder : holders) {
            if (holder != this)
                holder->MarkItemsPointingTo(this);
        }
    }

    qDeleteAll(m_notifyItems);
    m_notifyItems.clear();
    m_links.reset();
}

CCommonInterface::LinkIndex& CCommonInterface::Links()
{
    if (!m_links)
        m_links = std::make_unique<LinkIndex>();
    return *m_links;
}

void CCommonInterface::AddReferrer(CCommonInterface* holder)
{
    LinkIndex& links = Links();
    if (!links.manyReferrers.isEmpty()) {
        ++links.manyReferrers[holder];
        return;
    }
    for (auto& [known, count] : links.fewReferrers) {
        if (known == holder) {
            ++count;
            return;
        }
    }
    if (links.fewReferrers.size() < kFewReferrers) {
        links.fewReferrers.emplace_back(holder, 1);
        return;
    }
    for (const auto& [known, count] : links.fewReferrers)
        links.manyReferrers.insert(known, count);
    links.fewReferrers = {};
    links.manyReferrers.insert(holder, 1);
}

void CCommonInterface::DropReferrer(CCommonInterface* holder)
{
    if (!m_links)
        return;
    LinkIndex& links = *m_links;
    const auto few = std::find_if(links.fewReferrers.begin(), links.fewReferrers.end(),
                                  [holder](const auto& entry) { return entry.first == holder; });
    if (few != links.fewReferrers.end()) {
        if (--few->second <= 0)
            links.fewReferrers.erase(few);
        return;
    }
    const auto it = links.manyReferrers.find(holder);
    if (it != links.manyReferrers.end() && --it.value() <= 0)
        links.manyReferrers.erase(it);
}

CNotifyItem* CCommonInterface::FindLiveItem(qint64 id, const CCommonInterface* partner, qint64 alias) const
{
    const auto matches = [&](const CNotifyItem* item) {
        return !item->removed && item->partner == partner && item->notifyId == id && item->alias == alias;
    };
    if (m_links && m_links->itemsIndexed) {
        for (auto it = m_links->itemsByPartner.constFind(partner);
             it != m_links->itemsByPartner.constEnd() && it.key() == partner; ++it) {
            if (matches(it.value()))
                return it.value();
        }
        return nullptr;
    }
    const auto it = std::find_if(m_notifyItems.cbegin(), m_notifyItems.cend(), matches);
    return it != m_notifyItems.cend() ? *it : nullptr;
}

QList<CNotifyItem*> CCommonInterface::LiveItemsPointingTo(const CCommonInterface* partner) const
{
    QList<CNotifyItem*> items;
    if (m_links && m_links->itemsIndexed) {
        for (auto it = m_links->itemsByPartner.constFind(partner);
             it != m_links->itemsByPartner.constEnd() && it.key() == partner; ++it)
            items.append(it.value());
        return items;
    }
    for (CNotifyItem* item : m_notifyItems) {
        if (!item->removed && item->partner == partner)
            items.append(item);
    }
    return items;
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
    if (FindLiveItem(id, partner, alias))
        return false;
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
    if (m_links && m_links->itemsIndexed) {
        m_links->itemsByPartner.insert(partner, item);
    } else if (m_notifyItems.size() >= kIndexedItems) {
        LinkIndex& links = Links();
        for (CNotifyItem* live : std::as_const(m_notifyItems)) {
            if (!live->removed)
                links.itemsByPartner.insert(live->partner, live);
        }
        links.itemsIndexed = true;
    }
    partner->AddReferrer(this);
    return true;
}

void CCommonInterface::MarkRemoved(CNotifyItem* item)
{
    item->removed = true;
    ++m_removedItems;
    if (item->notifyId == REFRESH)
        --m_refreshLinkCount;
    if (m_links && m_links->itemsIndexed)
        m_links->itemsByPartner.remove(item->partner, item);
    item->partner->DropReferrer(this);
}

int CCommonInterface::MarkItemsPointingTo(const CCommonInterface* partner)
{
    const QList<CNotifyItem*> items = LiveItemsPointingTo(partner);
    for (CNotifyItem* item : items)
        MarkRemoved(item);
    return int(items.size());
}

void CCommonInterface::PurgeRemovedItems()
{
    // A running delivery may hold a snapshot of the list; its items must stay alive until then.
    if (m_deliveries || m_removedItems == 0)
        return;
    m_notifyItems.removeIf([](CNotifyItem* item) {
        if (!item->removed)
            return false;
        delete item;
        return true;
    });
    m_removedItems = 0;
}

bool CCommonInterface::Notify(qint64 id, qint32 code, CDataTransfer* packet, CCommonInterface* onlyTo)
{
    for (const DeliveryFrame* running = m_deliveries; running; running = running->outer) {
        if (running->id == id && running->code == code)
            return false;
    }
    // Popped however the delivery ends.
    struct Frame
    {
        DeliveryFrame frame;
        const DeliveryFrame*& top;
        Frame(qint64 id, qint32 code, const DeliveryFrame*& top) : frame{id, code, top}, top(top) { top = &frame; }
        ~Frame() { top = frame.outer; }
    } running(id, code, m_deliveries);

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
    if (CNotifyItem* item = FindLiveItem(id, partner, received)) {
        MarkRemoved(item);
        found = true;
    }
    if (CNotifyItem* item = partner->FindLiveItem(-received, this, id)) {
        partner->MarkRemoved(item);
        found = true;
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

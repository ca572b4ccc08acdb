#include "SmartSystem/CLinkageSystem.h"

#include "SmartSystem/CDataTransfer.h"

#include <algorithm>

ZV_REGISTER_PROPERTY_KEY(CLinkageSystem::kNameKey, "Name", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CLinkageSystem::kLinkTypeKey, "LinkType", PropertyType::Integer, CLinkageSystem::kOrdinaryObject);
ZV_REGISTER_PROPERTY_KEY(CLinkageSystem::kLinkPathKey, "LinkPath", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CLinkageSystem, CPropertyManager);

namespace {

// Walks a chain of objects (parents or link targets) with two cursors, one twice as fast as the
// other; they meet only when the chain runs in a circle.
template <class Next>
class CChainWalk
{
public:
    CChainWalk(const CLinkageSystem* start, Next next) : m_slow(start), m_fast(start), m_next(next) {}

    // Call after each step of the walker; true when the chain has come round in a circle.
    bool InCircle()
    {
        for (int i = 0; i < 2 && m_fast; ++i)
            m_fast = m_next(m_fast);
        m_slow = m_slow ? m_next(m_slow) : nullptr;
        return m_fast && m_fast == m_slow;
    }

private:
    const CLinkageSystem* m_slow;
    const CLinkageSystem* m_fast;
    Next m_next;
};

const CLinkageSystem* ParentOf(const CLinkageSystem* object)
{
    return object->GetParent();
}

}  // namespace

CLinkageSystem::~CLinkageSystem()
{
    AnnounceDestruction();
}

QString CLinkageSystem::GetName() const
{
    // A stored name is text nearly always: it is handed out as it is held, without the general
    // conversion of a value to text, which every look-up by name and every write of the object
    // would pay.
    if (const QVariant* stored = FindStoredValue(kNameKey); stored && stored->metaType() == QMetaType::fromType<QString>())
        return *static_cast<const QString*>(stored->constData());
    return GetStringProperty(kNameKey);
}

QString CLinkageSystem::BuildObjectPath(const CLinkageSystem* object)
{
    QString path = QStringLiteral("/");
    CChainWalk walk(object, ParentOf);
    while (object && object->GetParent()) {
        path.prepend(QLatin1Char('/') + object->GetStringProperty(kNameKey));
        object = object->GetParent();
        if (walk.InCircle())
            break;
    }
    return path;
}

CLinkageSystem* CLinkageSystem::ResolveLinkTarget(CLinkageSystem* object)
{
    CChainWalk walk(object, [](const CLinkageSystem* o) -> const CLinkageSystem* {
        return o->GetIntProperty(kLinkTypeKey) == kLinkObject && !o->IsObsolete() ? o->GetLinkTarget() : nullptr;
    });
    while (object && object->GetIntProperty(kLinkTypeKey) == kLinkObject) {
        if (object->IsObsolete() || !object->GetLinkTarget())
            return nullptr;
        object = object->GetLinkTarget();
        if (walk.InCircle())
            return nullptr;
    }
    return object;
}

const CLinkageSystem* CLinkageSystem::GetTopmostAncestor() const
{
    const CLinkageSystem* object = this;
    CChainWalk walk(object, ParentOf);
    while (object->GetParent()) {
        object = object->GetParent();
        if (walk.InCircle())
            return nullptr;
    }
    return object;
}

bool CLinkageSystem::IsReachableByPath() const
{
    return m_root && GetTopmostAncestor() == m_root;
}

bool CLinkageSystem::RegisterOpenEditor(CCommonInterface* editor, qint64 id)
{
    if (!editor || HasNotify(editor, id, id))
        return false;
    return editor->CIRegisterNotify(this, id, id, kDefaultPriority);
}

CCommonInterface* CLinkageSystem::FindOpenEditor(qint64 id, int start, int* index) const
{
    return FindNotifyPartner(id, start, index);
}

bool CLinkageSystem::UnregisterOpenEditor(qint64 id, CCommonInterface* editor)
{
    bool allRemoved = true;
    int index = -1;
    for (CCommonInterface* partner = FindNotifyPartner(id, 0, &index); partner;
         partner = FindNotifyPartner(id, index + 1, &index)) {
        if (!editor || partner == editor)
            allRemoved = RemoveNotify(partner, id, id) && allRemoved;
    }
    return allRemoved;
}

void CLinkageSystem::AnnounceDestruction()
{
    if (m_destructionAnnounced)
        return;
    m_destructionAnnounced = true;
    // Most objects have nobody to tell (a keyword, an information unit); the packet is made only
    // when a link would carry it.
    const QList<CNotifyItem*>& items = GetNotifyItems();
    if (std::none_of(items.cbegin(), items.cend(), [](const CNotifyItem* item) {
            return !item->removed && item->notifyId == OBJECT_DESTROYED;
        }))
        return;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("DumbObjectPtr"), ObjectAddress(this));
    Notify(OBJECT_DESTROYED, kNotifyPlain, &packet);
}

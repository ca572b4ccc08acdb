// Mirrored child lists: an object that keeps one child of its own for each child of a source
// object, in the same order, and follows every change that the source announces.

#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"

namespace {

const QString& ChildPtrEntry()
{
    static const QString name = QStringLiteral("ChildPtr");
    return name;
}

const QString& ChildIndexEntry()
{
    static const QString name = QStringLiteral("ChildIndex");
    return name;
}

const QString& TypeEntry()
{
    static const QString name = QStringLiteral("Type");
    return name;
}

const QString& NumChildrenEntry()
{
    static const QString name = QStringLiteral("NumChildren");
    return name;
}

// A new mirror child stands for its source child and cannot be deleted by the user alone.
void PointAtSource(CDumbObject* mirrorChild, CDumbObject* sourceChild)
{
    mirrorChild->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable,
                                CPropertyManager::kNotifyWhenKeyNotifies);
    mirrorChild->SetStringProperty(CDumbObject::kSimilarLinkChildPathKey, CLinkageSystem::BuildObjectPath(sourceChild),
                                   CPropertyManager::kNotifyWhenKeyNotifies);
    mirrorChild->SetRoot(sourceChild->GetRoot());
}

void TakeSourceNames(CDumbObject* mirrorChild, const CDumbObject* sourceChild)
{
    mirrorChild->SetStringProperty(CLinkageSystem::kNameKey, sourceChild->GetName(), CPropertyManager::kRename);
    mirrorChild->SetStringProperty(CDumbObject::kUserNameKey, sourceChild->GetStringProperty(CDumbObject::kUserNameKey),
                                   CPropertyManager::kNotifyWhenKeyNotifies);
}

// Adds a child made by CreateChild; a child the tree refused is deleted.
bool AddMirrorChild(CSmartObject* mirror, CDumbObject* child, CDumbObject* before)
{
    if (mirror->AddChild(child, before, false))
        return true;
    if (IsLiveObject(child) && !child->GetParent())
        delete child;
    return false;
}

}  // namespace

bool CSmartObject::MirrorChildrenOf(CSmartObject* source)
{
    if (!source || source == this || !GetBoolProperty(kCreateChildEnabledKey))
        return false;
    source->m_broadcastsChildList = true;
    m_isMirror = true;
    const bool linked = CIRegisterNotify(source, CHILD_LIST_CHANGED, kAliasSameAsId, kDefaultPriority);
    SyncMirrorChildren(source);
    return linked;
}

CSmartObject* CSmartObject::GetMirrorSource() const
{
    // Registering with the source left this object's half of the link under the negated identifier.
    return m_isMirror ? dynamic_cast<CSmartObject*>(FindNotifyPartner(-CHILD_LIST_CHANGED, 0)) : nullptr;
}

void CSmartObject::SyncMirrorChildren(CSmartObject* source)
{
    if (!source || source == this)
        return;
    const qint32 wanted = source->GetChildCount();
    for (qint32 i = GetChildCount(); i < wanted && i < source->GetChildCount(); ++i) {
        CDumbObject* sourceChild = source->GetChildAt(i);
        CDumbObject* child = CreateChild();
        if (!child)
            break;
        if (child->GetName().isEmpty())
            TakeSourceNames(child, sourceChild);
        PointAtSource(child, sourceChild);
        if (!AddMirrorChild(this, child, nullptr))
            break;
    }
    for (qint32 i = GetChildCount() - 1; i >= source->GetChildCount(); --i) {
        if (CDumbObject* surplus = GetChildAt(i))
            RemoveChild(surplus);
    }
    const qint32 common = std::min(GetChildCount(), source->GetChildCount());
    for (qint32 i = 0; i < common; ++i)
        GetChildAt(i)->SetStringProperty(kSimilarLinkChildPathKey, BuildObjectPath(source->GetChildAt(i)),
                                         kNotifyWhenKeyNotifies);
}

void CSmartObject::NotifyChildListChange(CDumbObject* child, qint32 index, qint32 type)
{
    CDataTransfer packet;
    packet.SetArg(ChildPtrEntry(), ObjectAddress(child));
    packet.SetArg(ChildIndexEntry(), index);
    packet.SetArg(TypeEntry(), type);
    packet.SetArg(NumChildrenEntry(), GetChildCount());
    Notify(CHILD_LIST_CHANGED, kNotifyPlain, &packet);
}

bool CSmartObject::AnswerChildQuery(CSmartObject* source, CDataTransfer* packet)
{
    if (!source || !packet)
        return true;
    const QVariant* childPtr = packet->GetArg(ChildPtrEntry());
    const QVariant* index = packet->GetArg(ChildIndexEntry());
    const QVariant* type = packet->GetArg(TypeEntry());
    const QVariant* count = packet->GetArg(NumChildrenEntry());
    if (!index || !type || !count)
        return true;
    // The child travels as an address: only a live child of the source counts.
    CDumbObject* child = childPtr ? source->ResolveChild(*childPtr) : nullptr;
    ApplyChildListChange(source, child, index->toInt(), type->toInt(), count->toInt());
    return true;
}

void CSmartObject::ApplyChildListChange(CSmartObject* source, CDumbObject* child, qint32 index, qint32 type,
                                        qint32 count)
{
    if (!source)
        return;
    const qint32 own = GetChildCount();
    if (count == own) {
        if (type != kChildMoved || !child)
            return;
        const qint32 present = source->IndexOfChild(child);
        if (present >= 0 && present != index && present < own && index >= 0 && index < own)
            MoveChild(GetChildAt(present), GetChildAt(index), true, false);
        return;
    }
    if (type == kChildMoved)
        return;
    if (type == kChildAdded && count == own + 1 && child) {
        CDumbObject* mine = CreateChild();
        if (!mine)
            return;
        if (!mine->GetName().isEmpty())
            mine->SetStringProperty(kNameKey, MakeUniqueChildName(nullptr, mine->GetName()), kRename);
        else
            TakeSourceNames(mine, child);
        PointAtSource(mine, child);
        AddMirrorChild(this, mine, index >= 0 && index < own ? GetChildAt(index) : nullptr);
        NotifyChildrenChanged();
        return;
    }
    if (type == kChildRemoved && count == own - 1 && index >= 0 && index < own) {
        RemoveChild(GetChildAt(index));
        NotifyChildrenChanged();
        return;
    }
    // Anything that does not fit the mirror's state is repaired by a full resynchronisation.
    SyncMirrorChildren(source);
    NotifyChildrenChanged();
}

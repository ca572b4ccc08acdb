#include "StateModel/Profiles/ZV_AllRelations.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CUtils.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_AllRelations, CSmartObject);

CZV_AllRelations::CZV_AllRelations()
{
    SetUpList();
}

CZV_AllRelations::CZV_AllRelations(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpList();
}

void CZV_AllRelations::SetUpList()
{
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    SetIntProperty(kUserDeletableKey, 0, kSilent);
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Relation"), kSilent);
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, QString());
    AddShownProperty(CZV_Relation::kEnableKey, 1, 1, QString());
    AddShownProperty(CZV_Relation::kRelationKey, 0, 1, QString());
    AddShownProperty(CZV_Relation::kRelationLinkNameKey, 0, 1, QString());
    AddShownProperty(CZV_Relation::kRelationLinkValueKey, 0, 1, QString());
}

QPixmap CZV_AllRelations::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllRelations>();
}

CZV_Value* CZV_AllRelations::GetOwnerValue() const
{
    return dynamic_cast<CZV_Value*>(GetParentObject());
}

QList<CZV_Relation*> CZV_AllRelations::GetRelationList() const
{
    QList<CZV_Relation*> list;
    for (CDumbObject* child : GetChildren()) {
        if (auto* relation = dynamic_cast<CZV_Relation*>(child))
            list.append(relation);
    }
    return list;
}

CZV_Relation* CZV_AllRelations::FindRelation(const CZV_Value* linked, qint32 kind) const
{
    for (CZV_Relation* relation : GetRelationList()) {
        if (relation->GetLinkedPoint() == linked && relation->GetIntProperty(CZV_Relation::kRelationKey) == kind)
            return relation;
    }
    return nullptr;
}

CZV_Relation* CZV_AllRelations::FindConstantRelation(qint32 kind) const
{
    for (CZV_Relation* relation : GetRelationList()) {
        if (!relation->GetLinkedPoint() && relation->GetStringProperty(CZV_Relation::kRelationLinkPathKey).isEmpty()
            && relation->GetIntProperty(CZV_Relation::kRelationKey) == kind)
            return relation;
    }
    return nullptr;
}

void CZV_AllRelations::EliminateDuplicateRelations()
{
    m_busy = true;
    const QList<CZV_Relation*> relations = GetRelationList();
    for (qsizetype i = 0; i < relations.size(); ++i) {
        if (relations[i]->IsObsolete())
            continue;
        for (qsizetype j = i + 1; j < relations.size(); ++j) {
            if (relations[j]->IsObsolete() || !relations[i]->IsSameAs(relations[j]))
                continue;
            relations[j]->SetObsolete(true);
            // The surviving relation keeps the partner.
            relations[j]->UnpairFromPartner();
            const QString text = QStringLiteral("Duplicate relation eliminated: %1").arg(BuildObjectPath(relations[j]));
            CUtils::DebugPrintf("%s\n", qPrintable(text));
            LogMessage(text, kLogComprehensive);
        }
    }
    DeleteMarkedChildren();
    m_busy = false;
}

bool CZV_AllRelations::AddRelationQuietly(CZV_Relation* relation)
{
    m_addingQuietly = true;
    const bool added = AddChild(relation) != nullptr;
    m_addingQuietly = false;
    return added;
}

void CZV_AllRelations::CreateAllCommunications()
{
    if (const CDumbObject* owner = GetParentObject())
        SetStringProperty(kDescriptionKey, tr("Edit all relations for %1").arg(owner->GetName()), kSilent);
    CSmartObject::CreateAllCommunications();
    SetLinksCreated(true);
}

void CZV_AllRelations::OnChildrenLoaded()
{
    CSmartObject::OnChildrenLoaded();
    for (CZV_Relation* relation : GetRelationList())
        relation->UpdateLinkPath();
}

CDumbObject* CZV_AllRelations::CreateChild()
{
    return new CZV_Relation(QStringLiteral("Relation%1").arg(GetChildCount() + 1), QString());
}

void CZV_AllRelations::OnChildAdded(CDumbObject* child)
{
    CSmartObject::OnChildAdded(child);
    auto* relation = dynamic_cast<CZV_Relation*>(child);
    if (!relation || m_addingQuietly)
        return;
    relation->UpdateLinkPath();
    CZV_Value* linked = relation->TryToFindLinkedPointValue();
    CZV_Value* owner = GetOwnerValue();
    if (linked && owner)
        owner->SetRelation(linked, relation->GetIntProperty(CZV_Relation::kRelationKey),
                           relation->GetDoubleProperty(CZV_Relation::kMultiplierKey),
                           relation->GetDoubleProperty(CZV_Relation::kOffsetKey), true);
}

void CZV_AllRelations::OnChildRemoved(CDumbObject* child)
{
    CSmartObject::OnChildRemoved(child);
    auto* relation = dynamic_cast<CZV_Relation*>(child);
    CZV_Value* owner = GetOwnerValue();
    if (m_busy || !relation || !owner)
        return;
    const auto* root = dynamic_cast<const CSmartObject*>(GetRoot());
    const QString path = relation->GetStringProperty(CZV_Relation::kRelationLinkPathKey);
    auto* linked = root && !path.isEmpty() ? dynamic_cast<CZV_Value*>(root->FindObjectUsingPath(path)) : nullptr;
    if (!linked)
        return;
    const qint32 inverse = CZV_Relation::InverseRelationKind(relation->GetIntProperty(CZV_Relation::kRelationKey));
    if (CZV_Relation* partner = linked->FindRelation(owner, inverse))
        partner->SetObsolete(true);
}

void CZV_AllRelations::SetupEditor(CEditSmart* editor)
{
    SetIntProperty(kEditButtonStatesKey, 9384, kSilent);
    CSmartObject::SetupEditor(editor);
}

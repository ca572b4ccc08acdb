#include "CommonParameterSystem/CAllParameterConditions.h"

#include "CommonParameterSystem/CParameterCondition.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CAllParameterConditions, CSmartObject);

CAllParameterConditions::CAllParameterConditions() : CSmartObject() { SetUpList(); }

CAllParameterConditions::CAllParameterConditions(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpList();
}

void CAllParameterConditions::SetUpList()
{
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, QString());
    AddShownProperty(CParameterCondition::kShortNameConditionKey, 0, 1, QString());
    AddShownProperty(CParameterCondition::kLongNameConditionKey, 0, 1, QString());
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
    SetStringProperty(kDescriptionKey, tr("Edit all the conditions for this common parameter."), kNotifyWhenKeyNotifies);
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Condition"), kNotifyWhenKeyNotifies);
}

CParameterCondition* CAllParameterConditions::GetCondition(qint32 index) const
{
    return dynamic_cast<CParameterCondition*>(GetChildAt(index));
}

CDumbObject* CAllParameterConditions::CreateChild()
{
    return new CParameterCondition(QStringLiteral("Condition %1").arg(GetChildCount() + 1), QString());
}

void CAllParameterConditions::OnChildrenLoaded()
{
    CSmartObject::OnChildrenLoaded();
    CParameterCondition::SendConditionsChanged(this);
}

void CAllParameterConditions::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        if (CParameterCondition* condition = GetCondition(i); condition && condition->TakeBadOnRead())
            condition->SetObsolete(true);
    }
}

void CAllParameterConditions::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (editor)
        editor->SetButtonStates(kEditorButtons);
}

QPixmap CAllParameterConditions::GetClassIcon()
{
    return zv::ClassIcon<CAllParameterConditions>();
}

QString CAllParameterConditions::GetSourceFileName() { return QStringLiteral("AllParameterConditions"); }

CAllParameterConditions* GetAllParameterConditions(const CSmartObject* owner)
{
    return owner ? dynamic_cast<CAllParameterConditions*>(owner->GetChild(QStringLiteral("All Parameter Conditions")))
                 : nullptr;
}

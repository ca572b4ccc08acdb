#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QPixmap>

ZV_REGISTER_PROPERTY_KEY(CZV_AllCellTypeParameters::kParameterOrganizingModeKey, "ParameterOrganizingMode",
                         PropertyType::Choice, 2);

ZV_REGISTER_CLASS(CZV_AllCellTypeParameters, CSmartObject);

CZV_AllCellTypeParameters::CZV_AllCellTypeParameters()
{
    SetUpList();
}

CZV_AllCellTypeParameters::CZV_AllCellTypeParameters(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpList();
}

void CZV_AllCellTypeParameters::SetUpList()
{
    static CFirstConstruction described;
    described.Run([] {
        if (CPropertyRegisterItem* d = FindPropertyDescriptor(kParameterOrganizingModeKey)) {
            d->alias = tr("Auto-expand");
            d->prompt = tr("Choose a method of organizing which expression profile graphs are expanded.");
            d->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(
                {tr("None"), tr("Last One"), tr("Last Two"), tr("Last Three")}, false, true));
        }
    });
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    SetStringProperty(kDescriptionKey, tr("Edit all the defined cell type parameters"), kSilent);
    SetIntProperty(kUserDeletableKey, 0, kSilent);
    SetStringProperty(kUserNameKey, tr("Parameters"), kSilent);
    ClearProperties();
    AddProperty(kParameterOrganizingModeKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 0, 1, tr("Name"));
    AddShownProperty(kNameKey, 0, 1, tr("Unique Name"));
    AddShownProperty(kDescriptionKey, 0, 1, QString());
}

QPixmap CZV_AllCellTypeParameters::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllCellTypeParameters>();
}

CDumbObject* CZV_AllCellTypeParameters::GetParameterAt(qint32 index) const
{
    return GetChildAt(index);
}

CDumbObject* CZV_AllCellTypeParameters::FindParameter(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return GetChild(name);
}

qint32 CZV_AllCellTypeParameters::IndexOfParameter(const QString& name) const
{
    if (name.isEmpty())
        return -1;
    const CDumbObject* child = GetChild(name);
    return child ? IndexOfChild(child) : -1;
}

void CZV_AllCellTypeParameters::CreateAllCommunications()
{
    m_cellType = dynamic_cast<CZV_CellType*>(GetParentObject());
    CSmartObject::CreateAllCommunications();
}

void CZV_AllCellTypeParameters::OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren)
{
    CSmartObject::OnBeforeAddChild(child, before, noCreateChildren);
    if (!child || !GetChild(child->GetName()))
        return;
    child->SetStringProperty(kNameKey, MakeUniqueChildName(nullptr, child->GetName()), kSilent);
    CPromptService::TimedDialog(
        tr("Warning"),
        tr("You have already selected this measurement.  If you meant to do this, then ignore this warning."), 5);
}

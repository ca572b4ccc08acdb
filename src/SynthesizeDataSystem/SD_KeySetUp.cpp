#include "SynthesizeDataSystem/SD_KeySetUp.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

namespace zv::synthesis {

void SetIntLimits(qint32 key, int bottom, int top)
{
    if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key))
        d->SetValidator(new CIntValidator(bottom, top));
}

void SetRealLimits(qint32 key, double bottom, double top, bool shown)
{
    CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key);
    if (!d)
        return;
    if (shown)
        d->SetTextConversion(new CPropertyTextConversion(key, kDecimals));
    d->SetValidator(new CDoubleValidator(bottom, top, kDecimals));
}

void SetEditableRows(CSmartObject* object, std::initializer_list<qint32> keys)
{
    object->ClearProperties();
    for (qint32 key : keys)
        object->AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

void AddFixedChild(CSmartObject* parent, CDumbObject* child)
{
    if (parent->AddChild(child))
        child->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable,
                              CPropertyManager::kNotifyWhenKeyNotifies);
    else if (IsLiveObject(child) && !child->GetParent())
        delete child;
}

QString NextMemberName(const CSmartObject& list)
{
    const QString base = list.GetStringProperty(CSmartObject::kChildBaseNameKey);
    const QString name = base + QString::number(list.GetChildCount() + 1);
    if (list.IsChildNameFree(name))
        return name;
    return list.MakeUniqueChildName(nullptr, base);
}

}  // namespace zv::synthesis

#include "Graphics/Canvas/CCanvasPage.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_PROPERTY_KEY(CCanvasPage::kCustomLabelKey, "CustomLabel", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CCanvasPage, CDumbObject);

CCanvasPage::CCanvasPage()
{
    SetUpPropertyList();
}

CCanvasPage::CCanvasPage(const QString& name, bool customLabel, const QString& description)
    : CDumbObject(name, description)
{
    SetStringProperty(kUserNameKey, name, kNotifyWhenKeyNotifies);
    SetBoolProperty(kCustomLabelKey, customLabel, kNotifyWhenKeyNotifies);
    SetUpPropertyList();
}

void CCanvasPage::SetUpPropertyList()
{
    ClearProperties();
    AddProperty(kUserNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

quint16 CCanvasPage::GetClassVersion() const
{
    return 0;
}

QPixmap CCanvasPage::GetClassIcon()
{
    return zv::ClassIcon<CCanvasPage>();
}

QString CCanvasPage::GetSourceFileName()
{
    return QStringLiteral("CanvasPage");
}

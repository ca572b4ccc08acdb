#include "Graphics/Canvas/CAllCanvasTemplates.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CAllCanvasTemplates, CSmartObject);

CAllCanvasTemplates::CAllCanvasTemplates()
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CAllCanvasTemplates::CAllCanvasTemplates(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

quint16 CAllCanvasTemplates::GetClassVersion() const
{
    return 0;
}

QPixmap CAllCanvasTemplates::GetClassIcon()
{
    return zv::ClassIcon<CAllCanvasTemplates>();
}

QString CAllCanvasTemplates::GetSourceFileName()
{
    return QStringLiteral("AllCanvasTemplates");
}

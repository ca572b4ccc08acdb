#include "Graphics/Canvas/CDragObject.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_PROPERTY_KEY(CDragObject::kZoomFactorKey, "ZoomFactor", PropertyType::Real, 1.0);

ZV_REGISTER_CLASS(CDragObject, CSmartObject);

CDragObject::CDragObject() = default;

CDragObject::CDragObject(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
}

CDragObject::~CDragObject() = default;

void CDragObject::PaintTo(QPainter* /*painter*/) {}

void CDragObject::ReservedHook99() {}

void CDragObject::PaintForOutput(QPainter* /*painter*/) {}

quint16 CDragObject::GetClassVersion() const
{
    return 0;
}

QPixmap CDragObject::GetClassIcon()
{
    return zv::ClassIcon<CDragObject>();
}

QString CDragObject::GetSourceFileName()
{
    return QStringLiteral("DragObject");
}

#include "Graphics/Canvas/CSelectedDragWidgets.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CSelectedDragWidgets, CSmartObject);

CSelectedDragWidgets::CSelectedDragWidgets() = default;

CSelectedDragWidgets::CSelectedDragWidgets(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
}

quint16 CSelectedDragWidgets::GetClassVersion() const
{
    return 0;
}

QPixmap CSelectedDragWidgets::GetClassIcon()
{
    return zv::ClassIcon<CSelectedDragWidgets>();
}

QString CSelectedDragWidgets::GetSourceFileName()
{
    return QStringLiteral("Graphics/");
}

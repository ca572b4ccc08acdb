#include "Data/CPointF.h"

#include "SmartSystem/CArchive.h"

ZV_REGISTER_CLASS(CPointF, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CPointF::kDX, "dX", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CPointF::kDY, "dY", PropertyType::Real, 0.0);

quint16 CPointF::GetClassVersion() const
{
    return 0;
}

void CPointF::CopyPoint(CPointF& other)
{
    CDumbObject::CopyFrom(&other);
    x = other.x;
    y = other.y;
}

void CPointF::StoreCoordinatesInProperties()
{
    SetDoubleProperty(kDX, x, kNotifyWhenKeyNotifies);
    SetDoubleProperty(kDY, y, kNotifyWhenKeyNotifies);
}

void CPointF::TakeCoordinatesFromProperties()
{
    x = GetDoubleProperty(kDX);
    y = GetDoubleProperty(kDY);
}

void CPointF::SerializeProperties(CArchive& archive)
{
    if (archive.IsStoring())
        StoreCoordinatesInProperties();
    CDumbObject::SerializeProperties(archive);
    if (archive.IsLoading())
        TakeCoordinatesFromProperties();
}

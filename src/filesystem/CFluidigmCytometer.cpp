#include "filesystem/CFluidigmCytometer.h"

#include "SmartSystem/ClassIconCache.h"
#include "filesystem/DictionaryIcon.h"

ZV_REGISTER_CLASS(CFluidigmCytometer, CFixupCytometer);

CFluidigmCytometer::CFluidigmCytometer()
{
    SetIntProperty(kCytometerTypeKey, FluidigmCytometer, kNotifyWhenKeyNotifies);
}

CFluidigmCytometer::CFluidigmCytometer(const QString& name, const QString& description)
    : CFixupCytometer(name, description)
{
    SetIntProperty(kCytometerTypeKey, FluidigmCytometer, kNotifyWhenKeyNotifies);
}

CFluidigmCytometer::~CFluidigmCytometer() = default;

quint16 CFluidigmCytometer::GetClassVersion() const
{
    return 0;
}

QPixmap CFluidigmCytometer::GetClassIcon()
{
    return zv::ClassIcon<CFluidigmCytometer>([] { return QPixmap::fromImage(DrawDictionaryIcon(QColor(128, 0, 128))); });
}

QString CFluidigmCytometer::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FluidigmCytometer");
}

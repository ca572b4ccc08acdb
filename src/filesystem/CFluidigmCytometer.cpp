#include "filesystem/CFluidigmCytometer.h"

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
    static const QImage icon = DrawDictionaryIcon(QColor(128, 0, 128));
    return QPixmap::fromImage(icon);
}

QString CFluidigmCytometer::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FluidigmCytometer");
}

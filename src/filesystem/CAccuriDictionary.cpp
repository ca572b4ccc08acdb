#include "filesystem/CAccuriDictionary.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CAccuriDictionary, CFixupCytometer);

CAccuriDictionary::CAccuriDictionary()
{
    SetIntProperty(kCytometerTypeKey, AccuriCytometer, kNotifyWhenKeyNotifies);
}

CAccuriDictionary::CAccuriDictionary(const QString& name, const QString& description)
    : CFixupCytometer(name, description)
{
    SetIntProperty(kCytometerTypeKey, AccuriCytometer, kNotifyWhenKeyNotifies);
}

CAccuriDictionary::~CAccuriDictionary() = default;

quint16 CAccuriDictionary::GetClassVersion() const
{
    return 0;
}

// The Accuri dictionary has no picture of its own.
QPixmap CAccuriDictionary::GetClassIcon()
{
    return zv::ClassIcon<CAccuriDictionary>();
}

QString CAccuriDictionary::GetSourceFileName()
{
    return QStringLiteral("filesystem\\AccuriDictionary");
}

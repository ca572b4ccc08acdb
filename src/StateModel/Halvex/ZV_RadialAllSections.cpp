#include "StateModel/Halvex/ZV_RadialAllSections.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CZV_RadialAllSections, CSmartObject);

CZV_RadialAllSections::CZV_RadialAllSections()
{
    ClearProperties();
}

CZV_RadialAllSections::CZV_RadialAllSections(const QString& name) : CSmartObject(name, QString())
{
    ClearProperties();
}

QPixmap CZV_RadialAllSections::GetClassIcon()
{
    return zv::ClassIcon<CZV_RadialAllSections>();
}

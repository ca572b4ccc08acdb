#include "StateModel/Halvex/ZV_Radial1PPlotSection.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CZV_Radial1PPlotSection, CZV_RadialBaseSection);

CZV_Radial1PPlotSection::CZV_Radial1PPlotSection()
{
    ClearProperties();
    SetDoubleProperty(kRadialRadiusKey, 5.0, kSilent);
}

CZV_Radial1PPlotSection::CZV_Radial1PPlotSection(const QString& name) : CZV_RadialBaseSection(name)
{
    ClearProperties();
    SetDoubleProperty(kRadialRadiusKey, 5.0, kSilent);
}

QPixmap CZV_Radial1PPlotSection::GetClassIcon()
{
    return zv::ClassIcon<CZV_Radial1PPlotSection>();
}

#include "StateModel/Halvex/ZV_RadialRootSection.h"

#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Halvex/ZV_RadialAllSections.h"
#include "StateModel/Halvex/ZV_RadialCellTypeSection.h"

ZV_REGISTER_CLASS(CZV_RadialRootSection, CZV_RadialBaseSection);

CZV_RadialRootSection::CZV_RadialRootSection()
{
    SetUpRoot();
}

CZV_RadialRootSection::CZV_RadialRootSection(const QString& name) : CZV_RadialBaseSection(name)
{
    SetUpRoot();
}

void CZV_RadialRootSection::SetUpRoot()
{
    ClearProperties();
    SetDoubleProperty(kRadialRadiusKey, 75.0, kSilent);
    SetDoubleProperty(kRadialStartRadiusKey, 0.0, kSilent);
    SetDoubleProperty(kRadialAnglePcntKey, 100.0, kSilent);
}

QPixmap CZV_RadialRootSection::GetClassIcon()
{
    return zv::ClassIcon<CZV_RadialRootSection>();
}

CDumbObject* CZV_RadialRootSection::CreateChild()
{
    return new CZV_RadialCellTypeSection;
}

void CZV_RadialRootSection::ClearChildren()
{
    for (CZV_RadialAllSections* list : {GetRingChildren(), GetInternalChildren()}) {
        if (list)
            list->RemoveChildren(false);
    }
}

#include "StateModel/Halvex/ZV_RadialZoneStatSection.h"

#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/ZV_ZoneStat.h"
#include "StateModel/Halvex/IRadialPlot.h"

ZV_REGISTER_CLASS(CZV_RadialZoneStatSection, CZV_RadialBaseSection);

CZV_RadialZoneStatSection::CZV_RadialZoneStatSection()
{
    SetUpStatisticSection();
}

CZV_RadialZoneStatSection::CZV_RadialZoneStatSection(const QString& name) : CZV_RadialBaseSection(name)
{
    SetUpStatisticSection();
}

void CZV_RadialZoneStatSection::SetUpStatisticSection()
{
    ClearProperties();
    SetStringProperty(kChildBaseNameKey, QStringLiteral("ZoneStatChild"), kSilent);
    SetDoubleProperty(kRadialRadiusKey, 15.0, kSilent);
}

QPixmap CZV_RadialZoneStatSection::GetClassIcon()
{
    return zv::ClassIcon<CZV_RadialZoneStatSection>();
}

CDumbObject* CZV_RadialZoneStatSection::CreateChild()
{
    return new CZV_RadialZoneStatSection;
}

void CZV_RadialZoneStatSection::BindStatistic(const CZV_ZoneStat& record)
{
    const auto* parent = dynamic_cast<const CZV_RadialZoneStatSection*>(GetParentSection());
    SetStringProperty(kRadialLabelKey, parent ? parent->Label() + record.GetName() : record.GetName(),
                      kNotifyWhenKeyNotifies);
}

void CZV_RadialZoneStatSection::Paint(QPainter* painter)
{
    if (IRadialPlot* plot = GetPlot())
        DrawRingSegment(painter, plot);
    CZV_RadialBaseSection::Paint(painter);
}

#include "StateModel/Halvex/ZV_RadialZoneSection.h"

#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Halvex/IRadialPlot.h"
#include "StateModel/Halvex/ZV_RadialZoneStatSection.h"

ZV_REGISTER_CLASS(CZV_RadialZoneSection, CZV_RadialBaseSection);

CZV_RadialZoneSection::CZV_RadialZoneSection()
{
    SetUpStageSection();
}

CZV_RadialZoneSection::CZV_RadialZoneSection(const QString& name) : CZV_RadialBaseSection(name)
{
    SetUpStageSection();
}

void CZV_RadialZoneSection::SetUpStageSection()
{
    ClearProperties();
    SetStringProperty(kChildBaseNameKey, QStringLiteral("ZoneStat"), kSilent);
    SetDoubleProperty(kRadialRadiusKey, 25.0, kSilent);
}

QPixmap CZV_RadialZoneSection::GetClassIcon()
{
    return zv::ClassIcon<CZV_RadialZoneSection>();
}

CDumbObject* CZV_RadialZoneSection::CreateChild()
{
    return new CZV_RadialZoneStatSection;
}

void CZV_RadialZoneSection::BindStage(const CZV_CellTypeZone* stage)
{
    if (!stage)
        return;
    const QString percent =
        QString::number(stage->GetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey), 'f', 1);
    SetStringProperty(kRadialLabelKey, stage->GetStringProperty(kUserNameKey) + QStringLiteral(" (%%1)").arg(percent),
                      kNotifyWhenKeyNotifies);
    SetUIntProperty(kColorKey, stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey), kNotifyWhenKeyNotifies);
}

void CZV_RadialZoneSection::Paint(QPainter* painter)
{
    if (IRadialPlot* plot = GetPlot())
        DrawRingSegment(painter, plot);
    CZV_RadialBaseSection::Paint(painter);
}

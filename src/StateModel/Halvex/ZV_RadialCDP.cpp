#include "StateModel/Halvex/ZV_RadialCDP.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Halvex/ZV_RadialZoneStatSection.h"

ZV_REGISTER_CLASS(CZV_RadialCDP, CZV_RadialBaseSection);

ZV_REGISTER_PROPERTY_KEY(CZV_RadialBaseSection::kRadialCDPParamValueKey, "RadialCDPParamValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_RadialBaseSection::kRadialCDPSDValueKey, "RadialCDPSDValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_RadialBaseSection::kRadialCDPStateValueKey, "RadialCDPStateValue", PropertyType::Real, 0.0);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CZV_RadialBaseSection::kRadialCDPParamValueKey, QT_TRANSLATE_NOOP("CZV_RadialCDP", "Intensity"),
     QT_TRANSLATE_NOOP("CZV_RadialCDP", "Intensity value for the CDP.")},
    {CZV_RadialBaseSection::kRadialCDPSDValueKey, QT_TRANSLATE_NOOP("CZV_RadialCDP", "SD"),
     QT_TRANSLATE_NOOP("CZV_RadialCDP", "SD value for the CDP.")},
    {CZV_RadialBaseSection::kRadialCDPStateValueKey, QT_TRANSLATE_NOOP("CZV_RadialCDP", "State"),
     QT_TRANSLATE_NOOP("CZV_RadialCDP", "State value for the CDP.")},
};

}  // namespace

CZV_RadialCDP::CZV_RadialCDP()
{
    SetUpPointSection();
}

CZV_RadialCDP::CZV_RadialCDP(const QString& name) : CZV_RadialBaseSection(name)
{
    SetUpPointSection();
}

void CZV_RadialCDP::SetUpPointSection()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CZV_RadialCDP", kKeyTexts); });
    ClearProperties();
    for (const qint32 key : {kRadialCDPParamValueKey, kRadialCDPSDValueKey, kRadialCDPStateValueKey})
        AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
}

QPixmap CZV_RadialCDP::GetClassIcon()
{
    return zv::ClassIcon<CZV_RadialCDP>();
}

CDumbObject* CZV_RadialCDP::CreateChild()
{
    return new CZV_RadialZoneStatSection;
}

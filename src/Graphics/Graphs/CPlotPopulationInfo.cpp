// A plotted population: its filter keys and the texts of its name and colour.

#include "Graphics/Graphs/CPlotPopulationInfo.h"

#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

ZV_REGISTER_PROPERTY_KEY(CPlotPopulationInfo::kFilterColumnKey, "FilterColumn", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CPlotPopulationInfo::kFilterValueKey, "FilterValue", PropertyType::Integer, -1);

ZV_REGISTER_CLASS(CPlotPopulationInfo, CDumbObject);

namespace {

const zv::KeyCaption kFilterTexts[] = {
    {CPlotPopulationInfo::kFilterColumnKey, QT_TRANSLATE_NOOP("CPlotPopulationInfo", "Filter Column"),
     QT_TRANSLATE_NOOP("CPlotPopulationInfo", "The column in the packet used to filter events for this population.")},
    {CPlotPopulationInfo::kFilterValueKey, QT_TRANSLATE_NOOP("CPlotPopulationInfo", "Filter Value"),
     QT_TRANSLATE_NOOP("CPlotPopulationInfo", "The value to filter for in the filter column.")},
};

// The shared keys take the texts of the population's rows, translated in the general context.
const zv::KeyCaption kCommonTexts[] = {
    {CDumbObject::kUserNameKey, QT_TRANSLATE_NOOP("QObject", "Population"),
     QT_TRANSLATE_NOOP("QObject", "Enter a name for the population.")},
    {CDumbObject::kColorKey, QT_TRANSLATE_NOOP("QObject", "Color"),
     QT_TRANSLATE_NOOP("QObject", "Choose a color for the population.")},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CPlotPopulationInfo::CPlotPopulationInfo()
{
    InitProperties();
}

CPlotPopulationInfo::CPlotPopulationInfo(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
    InitProperties();
}

void CPlotPopulationInfo::InitProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("CPlotPopulationInfo", kFilterTexts);
        zv::ApplyKeyCaptions("QObject", kCommonTexts);
    });
    ClearProperties();
    AddProperty(kUserNameKey, 1, 0);
    AddProperty(kColorKey, 0, 0);
}

quint16 CPlotPopulationInfo::GetClassVersion() const
{
    return 0;
}

QPixmap CPlotPopulationInfo::GetClassIcon()
{
    return zv::ClassIcon<CPlotPopulationInfo>();
}

QString CPlotPopulationInfo::GetSourceFileName()
{
    return QStringLiteral("PlotPopulationInfo");
}

// The map's group classifications: registration, option keys and option page.

#include "StateModel/Renderers/ZV_PlotOstrelClassifications.h"

#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Renderers/RendererKeySetUp.h"

ZV_REGISTER_CLASS(CZV_PlotOstrelClassifications, CPlot);

using Classes = CZV_PlotOstrelClassifications;
ZV_REGISTER_PROPERTY_KEY(Classes::kEnableClassSystemKey, "PlotEnableClassSystem", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Classes::kGroupClassModeKey, "PlotGroupClassMode", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Classes::kGroupTransparencyKey, "PlotGroupTransparency", PropertyType::Integer, 50);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Classes::kEnableClassSystemKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable the group classification system."), true},
    {Classes::kGroupClassModeKey, QT_TRANSLATE_NOOP("QObject", "Group Classification mode"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired classification mode."), true},
    {Classes::kGroupTransparencyKey, QT_TRANSLATE_NOOP("QObject", "Transparency"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired level of transparency."), true},
};

}  // namespace

CZV_PlotOstrelClassifications::CZV_PlotOstrelClassifications()
{
    InitClassificationProperties();
}

CZV_PlotOstrelClassifications::CZV_PlotOstrelClassifications(const QString& name, const QString& description)
    : CPlot(name, description)
{
    InitClassificationProperties();
}

CZV_PlotOstrelClassifications::~CZV_PlotOstrelClassifications() = default;

void CZV_PlotOstrelClassifications::InitClassificationProperties()
{
    static CFirstConstruction described;
    described.Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetChoices(kGroupClassModeKey, {QObject::tr("Show All Files"), QObject::tr("Show All Groups")});
        zv::renderers::SetIntLimits(kGroupTransparencyKey, 0, 100);
    });

    ClearProperties();
    AddProperty(kEnableClassSystemKey, 1, 0);
    AddProperty(kGroupClassModeKey, 1, 0);
}

QString CZV_PlotOstrelClassifications::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotOstrelClassifications");
}

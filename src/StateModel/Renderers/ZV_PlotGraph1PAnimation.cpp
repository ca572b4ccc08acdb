// The one-parameter graph's animation layer: registration and options.

#include "StateModel/Renderers/ZV_PlotGraph1PAnimation.h"

#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CIntValidator.h"

ZV_REGISTER_CLASS(CZV_PlotGraph1PAnimation, CZV_ParamPlot);

ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PAnimation::kEnableKey, "EnablePlot1PAnimation", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PAnimation::kColorKey1P, "AnimationPlot1PColor", PropertyType::Colour,
                         0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PAnimation::kLineWidthKey, "AnimationPlot1PLineWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotGraph1PAnimation::kDataSourceKey, "AnimationPlot1PDataSource", PropertyType::Choice, 1);

namespace {

const zv::KeyCaption kAnimationTexts[] = {
    {CZV_PlotGraph1PAnimation::kEnableKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Enables the drawing of the animation.")},
    {CZV_PlotGraph1PAnimation::kColorKey1P, QT_TRANSLATE_NOOP("QObject", "Color"),
     QT_TRANSLATE_NOOP("QObject", "Enter the color for the interior of the animation.")},
    {CZV_PlotGraph1PAnimation::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Modify the line width of the animation line segments.")},
    {CZV_PlotGraph1PAnimation::kDataSourceKey, QT_TRANSLATE_NOOP("QObject", "Animation Source"),
     QT_TRANSLATE_NOOP("QObject", "Select the source of data to use for positioning the animation.")},
};

CFirstConstruction& AnimationFirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotGraph1PAnimation::CZV_PlotGraph1PAnimation()
{
    InitProperties();
}

CZV_PlotGraph1PAnimation::CZV_PlotGraph1PAnimation(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitProperties();
}

CZV_PlotGraph1PAnimation::~CZV_PlotGraph1PAnimation() = default;

void CZV_PlotGraph1PAnimation::InitProperties()
{
    AnimationFirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kAnimationTexts);
        if (CPropertyRegisterItem* width = CPropertyManager::FindPropertyDescriptor(kLineWidthKey))
            width->SetValidator(new CIntValidator(0, 10));
        if (CPropertyRegisterItem* source = CPropertyManager::FindPropertyDescriptor(kDataSourceKey))
            source->SetEditor(new CPropertyStringComboBoxEditor(
                {QObject::tr("Model Data"), QObject::tr("Mean Data")}, false, true));
    });
    ClearProperties();
    AddNamedProperty(QObject::tr("Animation"), QColor(), QColor(0xFFA0A0A4u));
    for (qint32 key : {kEnableKey, kColorKey1P, kLineWidthKey, kDataSourceKey})
        AddProperty(key, 1, 0);
}

QString CZV_PlotGraph1PAnimation::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotGraph1PAnimation");
}

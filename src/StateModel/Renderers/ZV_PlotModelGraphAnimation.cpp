// The model graph's animation layer: registration and options.

#include "StateModel/Renderers/ZV_PlotModelGraphAnimation.h"

#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Renderers/RendererKeySetUp.h"

ZV_REGISTER_CLASS(CZV_PlotModelGraphAnimation, CZV_ParamPlot);

using Animation = CZV_PlotModelGraphAnimation;
ZV_REGISTER_PROPERTY_KEY(Animation::kEnableAnimationKey, "EnableModelGraphAnimation", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Animation::kLineWidthKey, "AnimationModelGraphLineWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kLineStyleKey, "AnimationModelGraphLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kColorKey, "AnimationModelGraphColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(Animation::kDotSizeKey, "AnimationModelGraphDotSize", PropertyType::Real, 3.0);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Animation::kEnableAnimationKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Enables the drawing of the animation.")},
    {Animation::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Choose line width for animation.")},
    {Animation::kLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired line style.")},
    {Animation::kColorKey, QT_TRANSLATE_NOOP("QObject", "Color"), QT_TRANSLATE_NOOP("QObject", "Choose the color.")},
    {Animation::kDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Dot Size"),
     QT_TRANSLATE_NOOP("QObject", "Choose the appropriate relative dot size for region/gate animations.")},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotModelGraphAnimation::CZV_PlotModelGraphAnimation()
{
    InitAnimationProperties();
}

CZV_PlotModelGraphAnimation::CZV_PlotModelGraphAnimation(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitAnimationProperties();
}

CZV_PlotModelGraphAnimation::~CZV_PlotModelGraphAnimation() = default;

void CZV_PlotModelGraphAnimation::InitAnimationProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetIntLimits(kLineWidthKey, 0, 10);
        zv::renderers::SetRealLimits(kDotSizeKey, 0.0, 6.0, 2, false);
    });
    ClearProperties();
    AddProperty(kEnableAnimationKey, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Cell Type Animation"));
    AddProperty(kLineWidthKey, 1, 0);
    AddProperty(kLineStyleKey, 1, 0);
    AddProperty(kColorKey, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Region"));
    AddProperty(kDotSizeKey, 1, 0);
    SetBoolProperty(kAnimatePlotKey, true, kNotifyWhenKeyNotifies);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetUserName(QObject::tr("Animation"), kNotifyWhenKeyNotifies);
}

QString CZV_PlotModelGraphAnimation::GetDescription()
{
    return QObject::tr("This set of properties appears on the Animation tab in the dialog used            for editing "
                       "the model heat map system. You can view and edit these properties by            "
                       "double-clicking or by right-clicking in the plot area and choosing            Edit "
                       "Graphics.<br><br>");
}

QString CZV_PlotModelGraphAnimation::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotModelGraphAnimation");
}

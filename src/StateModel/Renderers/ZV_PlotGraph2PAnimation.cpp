// The two-parameter animation layer's keys and page.

#include "StateModel/Renderers/ZV_PlotGraph2PAnimation.h"

#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Renderers/RendererKeySetUp.h"

ZV_REGISTER_CLASS(CZV_PlotGraph2PAnimation, CZV_ParamPlot);

using Animation = CZV_PlotGraph2PAnimation;
ZV_REGISTER_PROPERTY_KEY(Animation::kEnableKey, "EnablePlot2PAnimation", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Animation::kDataSourceKey, "AnimationPlot2PDataSource", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kColorKey, "AnimationPlot2PColor", PropertyType::Colour, 0xFFFFFF00u);
ZV_REGISTER_PROPERTY_KEY(Animation::kPerimeterColorKey, "AnimationPlot2PPerimeterColor", PropertyType::Colour,
                         0xFF0000FFu);
ZV_REGISTER_PROPERTY_KEY(Animation::kLineWidthKey, "AnimationPlot2PLineWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Animation::kHeadHeightKey, "AnimationPlot2PHeadHeight", PropertyType::Real, 4.0);
ZV_REGISTER_PROPERTY_KEY(Animation::kShaftHeightKey, "AnimationPlot2PShaftHeight", PropertyType::Real, 2.0);
ZV_REGISTER_PROPERTY_KEY(Animation::kHeadProportionKey, "AnimationPlot2PHeadProportion", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(Animation::kAngleIndentKey, "AnimationPlot2PAngleIndent", PropertyType::Real, 0.3);
ZV_REGISTER_PROPERTY_KEY(Animation::kDotSizeKey, "AnimationPlot2PDotSize", PropertyType::Real, 3.0);
ZV_REGISTER_PROPERTY_KEY(Animation::kMaxDotsKey, "AnimationPlot2PAnimationMaxDots", PropertyType::Integer, 2000);
ZV_REGISTER_PROPERTY_KEY(Animation::kRestrictToCellTypeKey, "RestrictToCellType", PropertyType::Switch, true);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Animation::kEnableKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Enables the drawing of the animation.")},
    {Animation::kDataSourceKey, QT_TRANSLATE_NOOP("QObject", "Animation Source"),
     QT_TRANSLATE_NOOP("QObject", "Select the source of data to use for positioning the Animation.")},
    {Animation::kColorKey, QT_TRANSLATE_NOOP("QObject", "Color"),
     QT_TRANSLATE_NOOP("QObject", "Enter the color for the interior of the animation.")},
    {Animation::kPerimeterColorKey, QT_TRANSLATE_NOOP("QObject", "Outline"),
     QT_TRANSLATE_NOOP("QObject", "Enter the color for the outline of the animation.")},
    {Animation::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Modify the line width of the animation line segments.")},
    {Animation::kHeadHeightKey, QT_TRANSLATE_NOOP("QObject", "Head Height"),
     QT_TRANSLATE_NOOP("QObject", "Size of the head of the animation (excluding the shaft size).")},
    {Animation::kShaftHeightKey, QT_TRANSLATE_NOOP("QObject", "Shaft Width"),
     QT_TRANSLATE_NOOP("QObject", "Size of the shaft of the animation.")},
    {Animation::kHeadProportionKey, QT_TRANSLATE_NOOP("QObject", "Head Proportion"),
     QT_TRANSLATE_NOOP("QObject",
                       "Head proportion.  Enter 1.0 for head length to equal total height.  >1.0 to elongate head.")},
    {Animation::kAngleIndentKey, QT_TRANSLATE_NOOP("QObject", "Angle Indent"),
     QT_TRANSLATE_NOOP("QObject",
                       "Enter 0 for square arrow, 1 for line arrow, between 0 and 1 for some angle in between.")},
    {Animation::kDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Dot Size"),
     QT_TRANSLATE_NOOP("QObject", "Choose the appropriate relative dot size for region animations.")},
    {Animation::kMaxDotsKey, QT_TRANSLATE_NOOP("QObject", "Number"),
     QT_TRANSLATE_NOOP("QObject", "Choose the maximum number of dots to show during a region animation.")},
    {Animation::kRestrictToCellTypeKey, QT_TRANSLATE_NOOP("QObject", "Exclude Unclassified"),
     QT_TRANSLATE_NOOP("QObject", "If true (default), excludes unclassified events.")},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotGraph2PAnimation::CZV_PlotGraph2PAnimation()
{
    InitAnimationProperties();
}

CZV_PlotGraph2PAnimation::CZV_PlotGraph2PAnimation(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitAnimationProperties();
}

CZV_PlotGraph2PAnimation::~CZV_PlotGraph2PAnimation() = default;

void CZV_PlotGraph2PAnimation::InitAnimationProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetChoices(kDataSourceKey, {QObject::tr("Model Data"), QObject::tr("Mean Data")});
        zv::renderers::SetIntLimits(kLineWidthKey, 0, 10);
        zv::renderers::SetRealLimits(kHeadHeightKey, 0, 100, 2, false);
        zv::renderers::SetRealLimits(kShaftHeightKey, 0, 100, 2, false);
        zv::renderers::SetRealLimits(kHeadProportionKey, 1, 100, 2, false);
        zv::renderers::SetRealLimits(kAngleIndentKey, 0, 1, 2, false);
        zv::renderers::SetRealLimits(kDotSizeKey, 0, 6, 2, false);
        zv::renderers::SetIntLimits(kMaxDotsKey, 0, 100000);
    });
    ClearProperties();
    AddProperty(kEnableKey, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Cell Type Animation"));
    for (const qint32 key : {kDataSourceKey, kColorKey, kPerimeterColorKey, kLineWidthKey, kHeadHeightKey,
                             kShaftHeightKey, kHeadProportionKey, kAngleIndentKey})
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Region Animations"));
    for (const qint32 key : {kDotSizeKey, kMaxDotsKey, kRestrictToCellTypeKey})
        AddProperty(key, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

QString CZV_PlotGraph2PAnimation::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotGraph2PAnimation");
}

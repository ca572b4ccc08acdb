// The contour layers' shared keys, option rows, colour list and paint.

#include "StateModel/Renderers/ContourLayer.h"

#include "Transforms/CColorPalette.h"
#include "Transforms/CTransformation.h"
#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace zv::contours {

ZV_REGISTER_PROPERTY_KEY(kEnableContoursKey, "PlotCTEnableContours", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(kProbabilityIntervalKey, "PlotCTProbabilityInterval", PropertyType::Choice, 2);
ZV_REGISTER_PROPERTY_KEY(kBaseContourKey, "PlotCTBaseContour", PropertyType::Real, 0.95);
ZV_REGISTER_PROPERTY_KEY(kLineWeightKey, "PlotCTContourLineWeight", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(kFillContoursKey, "PlotCTFillContours", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(kTransparencyKey, "PlotCTTransparency", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(kSmoothContoursKey, "PlotCTSmoothContours", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(kSmoothingSpanKey, "PlotCTSmoothingSpan", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(kColorModeKey, "PlotCTContourColorMode", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(kGradientStartColorKey, "PlotCTGradientStartColor", PropertyType::Colour, 0xFF0000FFu);
ZV_REGISTER_PROPERTY_KEY(kGradientEndColorKey, "PlotCTGradientEndColor", PropertyType::Colour, 0xFFFFFF00u);
ZV_REGISTER_PROPERTY_KEY(kNumRainbowColorsKey, "PlotCTNumRainbowColors", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(kRainbowColorKeys[0], "PlotCTRainbowColor0", PropertyType::Colour, 0xFF0000FFu);
ZV_REGISTER_PROPERTY_KEY(kRainbowColorKeys[1], "PlotCTRainbowColor1", PropertyType::Colour, 0xFF105AFFu);
ZV_REGISTER_PROPERTY_KEY(kRainbowColorKeys[2], "PlotCTRainbowColor2", PropertyType::Colour, 0xFF00A040u);
ZV_REGISTER_PROPERTY_KEY(kRainbowColorKeys[3], "PlotCTRainbowColor3", PropertyType::Colour, 0xFFFFF000u);
ZV_REGISTER_PROPERTY_KEY(kRainbowColorKeys[4], "PlotCTRainbowColor4", PropertyType::Colour, 0xFFFF2000u);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {kEnableContoursKey, QT_TRANSLATE_NOOP("QObject", "Enable Contours"),
     QT_TRANSLATE_NOOP("QObject", "Enables contours."), true},
    {kProbabilityIntervalKey, QT_TRANSLATE_NOOP("QObject", "Probability interval"),
     QT_TRANSLATE_NOOP("QObject", "Select the separation between contours."), true},
    {kBaseContourKey, QT_TRANSLATE_NOOP("QObject", "Base contour"),
     QT_TRANSLATE_NOOP("QObject", "Select the probability for the lowest level."), true},
    {kLineWeightKey, QT_TRANSLATE_NOOP("QObject", "Line weight"),
     QT_TRANSLATE_NOOP("QObject", "Choose contour line weight."), true},
    {kFillContoursKey, QT_TRANSLATE_NOOP("QObject", "Fill contours"),
     QT_TRANSLATE_NOOP("QObject", "Check to fill contours with color."), true},
    {kTransparencyKey, QT_TRANSLATE_NOOP("QObject", "Transparency"),
     QT_TRANSLATE_NOOP("QObject", "Transparency for filled contours, 0=solid, 255=transparent"), true},
    {kSmoothContoursKey, QT_TRANSLATE_NOOP("QObject", "Smooth"),
     QT_TRANSLATE_NOOP("QObject", "Check to smooth the contours."), true},
    {kSmoothingSpanKey, QT_TRANSLATE_NOOP("QObject", "Smoothing span"),
     QT_TRANSLATE_NOOP("QObject", "Higher values increase smoothing."), true},
    {kColorModeKey, QT_TRANSLATE_NOOP("QObject", "Color mode"), QT_TRANSLATE_NOOP("QObject", "Select a coloring mode."),
     true},
    {kGradientStartColorKey, QT_TRANSLATE_NOOP("QObject", "Gradient start color"),
     QT_TRANSLATE_NOOP("QObject", "Start color for Color gradient mode."), true},
    {kGradientEndColorKey, QT_TRANSLATE_NOOP("QObject", "Gradient end color"),
     QT_TRANSLATE_NOOP("QObject", "End color for Color gradient mode."), true},
    {kNumRainbowColorsKey, QT_TRANSLATE_NOOP("QObject", "Rainbow colors"),
     QT_TRANSLATE_NOOP("QObject", "Choose the number of Rainbow colors."), true},
    {kRainbowColorKeys[0], QT_TRANSLATE_NOOP("QObject", "Rainbow color 1"), QT_TRANSLATE_NOOP("QObject", "Choose a color."),
     true},
    {kRainbowColorKeys[1], QT_TRANSLATE_NOOP("QObject", "Rainbow color 2"), QT_TRANSLATE_NOOP("QObject", "Choose a color."),
     true},
    {kRainbowColorKeys[2], QT_TRANSLATE_NOOP("QObject", "Rainbow color 3"), QT_TRANSLATE_NOOP("QObject", "Choose a color."),
     true},
    {kRainbowColorKeys[3], QT_TRANSLATE_NOOP("QObject", "Rainbow color 4"), QT_TRANSLATE_NOOP("QObject", "Choose a color."),
     true},
    {kRainbowColorKeys[4], QT_TRANSLATE_NOOP("QObject", "Rainbow color 5"), QT_TRANSLATE_NOOP("QObject", "Choose a color."),
     true},
    {kShowOtherCellTypesKey, QT_TRANSLATE_NOOP("QObject", "Cell Types"),
     QT_TRANSLATE_NOOP("QObject", "Choose which other cell types to show."), true},
};

constexpr qint32 kTracingKeys[] = {
    kEnableContoursKey,     kProbabilityIntervalKey, kBaseContourKey,        kSmoothContoursKey,
    kSmoothingSpanKey,      kColorModeKey,           kNumRainbowColorsKey,   kShowOtherCellTypesKey,
    kGradientStartColorKey, kGradientEndColorKey,    kRainbowColorKeys[0],   kRainbowColorKeys[1],
    kRainbowColorKeys[2],   kRainbowColorKeys[3],    kRainbowColorKeys[4]};
constexpr qint32 kRepaintingKeys[] = {kLineWeightKey, kFillContoursKey, kTransparencyKey};

QStringList IntervalNames()
{
    QStringList names;
    ProbabilityIntervalNames(names);
    return names;
}

}  // namespace

void SetUpContourKeys()
{
    zv::ApplyKeyCaptions("QObject", kKeyTexts);
    zv::renderers::SetChoices(kProbabilityIntervalKey, IntervalNames());
    zv::renderers::SetRealLimits(kBaseContourKey, 0.9, 0.99, 2, false);
    zv::renderers::SetIntLimits(kLineWeightKey, 0, 10);
    zv::renderers::SetIntLimits(kTransparencyKey, 0, 255);
    zv::renderers::SetIntLimits(kSmoothingSpanKey, 1, 10);
    zv::renderers::SetChoices(kColorModeKey,
                              {QObject::tr("Population color"), QObject::tr("Rainbow"), QObject::tr("Color gradient")});
    zv::renderers::SetIntLimits(kNumRainbowColorsKey, 3, 5);
}

void AddContourProperties(CZV_ParamPlot* plot)
{
    for (const qint32 key : {kEnableContoursKey, kProbabilityIntervalKey, kBaseContourKey, kLineWeightKey,
                             kFillContoursKey, kTransparencyKey})
        plot->AddProperty(key, 1, 0);
    zv::renderers::AddHeading(plot, QObject::tr("Smoothing"));
    plot->AddProperty(kSmoothContoursKey, 1, 0);
    plot->AddProperty(kSmoothingSpanKey, 1, 0);
    zv::renderers::AddHeading(plot, QObject::tr("Colors"));
    for (const qint32 key : {kColorModeKey, kGradientStartColorKey, kGradientEndColorKey, kNumRainbowColorsKey})
        plot->AddProperty(key, 1, 0);
    for (const qint32 key : kRainbowColorKeys)
        plot->AddProperty(key, 1, 0);
    zv::renderers::AddHeading(plot, QObject::tr("Other Populations"));
}

std::vector<quint32> ContourColorList(const CZV_ParamPlot* plot)
{
    std::vector<quint32> colours;
    switch (plot->GetIntProperty(kColorModeKey)) {
    case kRainbow: {
        // Read within the editor's 3 .. 5, so a stored count outside it never pads the list.
        const qint32 count = std::clamp(plot->GetClampedInt(kNumRainbowColorsKey), 0, 5);
        for (qint32 i = 0; i < count; ++i)
            colours.push_back(plot->GetUIntProperty(kRainbowColorKeys[i]));
        break;
    }
    case kGradient:
        colours = {plot->GetUIntProperty(kGradientStartColorKey), plot->GetUIntProperty(kGradientEndColorKey)};
        break;
    default:
        break;
    }
    return colours;
}

bool TracesAgain(qint32 key)
{
    return std::find(std::begin(kTracingKeys), std::end(kTracingKeys), key) != std::end(kTracingKeys);
}

bool RepaintsOnly(qint32 key)
{
    return std::find(std::begin(kRepaintingKeys), std::end(kRepaintingKeys), key) != std::end(kRepaintingKeys);
}

LevelPaintStyle PaintStyleOf(const CZV_ParamPlot* plot, bool opaqueLines)
{
    LevelPaintStyle style;
    style.lineWeight = plot->GetClampedInt(kLineWeightKey);
    style.fill = plot->GetBoolProperty(kFillContoursKey);
    style.transparency = plot->GetClampedInt(kTransparencyKey);
    style.populationColour = plot->GetIntProperty(kColorModeKey) == kPopulationColor;
    style.opaqueLines = opaqueLines;
    return style;
}

void PaintLevelSets(QPainter* painter, const CZV_ParamPlot* plot, const ContourLevelSets& sets,
                    const CTransformation& x, const CTransformation& y, bool opaqueLines)
{
    PaintLevelSets(painter, PaintStyleOf(plot, opaqueLines), sets, x, y);
}

void PaintLevelSets(QPainter* painter, const LevelPaintStyle& style, const ContourLevelSets& sets,
                    const CTransformation& x, const CTransformation& y)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const bool fill = style.fill;
    const bool populationColour = style.populationColour;
    const int alpha = 255 - style.transparency;
    QPen pen(Qt::SolidLine);
    pen.setWidth(style.lineWeight * 5);
    QPolygonF mapped;
    for (const auto& [key, set] : sets) {
        for (const ContourLevel& level : set->levels) {
            const quint32 colour = style.opaqueLines ? level.color | 0xFF000000u : level.color;
            pen.setColor(QColor::fromRgba(fill && populationColour
                                              ? CColorPalette::MoreDistantColor(colour, 0xFFC0C0C0u, 0xFF808080u)
                                              : colour));
            painter->setPen(pen);
            if (fill)
                painter->setBrush(QColor::fromRgba((quint32(alpha) << 24) | (colour & 0x00FFFFFFu)));
            else
                painter->setBrush(Qt::NoBrush);
            for (const QPolygonF& line : level.paths) {
                mapped.clear();
                mapped.reserve(line.size());
                for (const QPointF& p : line)
                    mapped << QPointF(x.Scale3ToScale2(p.x()), y.Scale3ToScale2(p.y()));
                painter->drawPolygon(mapped, Qt::OddEvenFill);
            }
        }
    }
    painter->restore();
}

}  // namespace zv::contours

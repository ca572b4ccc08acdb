#pragma once
// What the contour layers of the model's graphs (the expression-profile graph's and the
// two-parameter graph's) have in common: their keys, registered once here with their captions,
// limits and choices; the rows of their option pages; the colour list of the colour mode; which
// changes trace the contours again and which only repaint them; and the paint of the traced
// level sets.  The layers differ in the events they count and in the populations they draw.
//
// The paint draws the sets in key order and each set's levels outermost first, so filled inner
// levels cover the outer ones: every line in the level's colour (with fill and the population's
// colour, the grey farther from it), width five drawing units per line-weight step, filled with
// the level's colour at 255 - transparency when asked; the lines in grid units are mapped through
// the third scale range onto the drawing positions.

#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Renderers/ContourLevels.h"

#include <QtCore/QtGlobal>

#include <vector>

class CTransformation;
class CZV_ParamPlot;
class QPainter;

namespace zv::contours {

inline constexpr qint32 kEnableContoursKey = zv::KeyIdOf("PlotCTEnableContours");
inline constexpr qint32 kProbabilityIntervalKey = zv::KeyIdOf("PlotCTProbabilityInterval");
inline constexpr qint32 kBaseContourKey = zv::KeyIdOf("PlotCTBaseContour");
inline constexpr qint32 kLineWeightKey = zv::KeyIdOf("PlotCTContourLineWeight");
inline constexpr qint32 kFillContoursKey = zv::KeyIdOf("PlotCTFillContours");
inline constexpr qint32 kTransparencyKey = zv::KeyIdOf("PlotCTTransparency");
inline constexpr qint32 kSmoothContoursKey = zv::KeyIdOf("PlotCTSmoothContours");
inline constexpr qint32 kSmoothingSpanKey = zv::KeyIdOf("PlotCTSmoothingSpan");
inline constexpr qint32 kColorModeKey = zv::KeyIdOf("PlotCTContourColorMode");
inline constexpr qint32 kGradientStartColorKey = zv::KeyIdOf("PlotCTGradientStartColor");
inline constexpr qint32 kGradientEndColorKey = zv::KeyIdOf("PlotCTGradientEndColor");
inline constexpr qint32 kNumRainbowColorsKey = zv::KeyIdOf("PlotCTNumRainbowColors");
inline constexpr qint32 kRainbowColorKeys[5] = {
    zv::KeyIdOf("PlotCTRainbowColor0"), zv::KeyIdOf("PlotCTRainbowColor1"), zv::KeyIdOf("PlotCTRainbowColor2"),
    zv::KeyIdOf("PlotCTRainbowColor3"), zv::KeyIdOf("PlotCTRainbowColor4")};
inline constexpr qint32 kShowOtherCellTypesKey = zv::KeyIdOf("PlotCTParamShowOtherCellTypes");
enum ColorMode : qint32 { kPopulationColor = 0, kRainbow = 1, kGradient = 2 };

// The shared keys under the names a contour layer's class gives them: the layers derive from it,
// so CZV_PlotCTParamContours::kEnableContoursKey is the one key.
struct ContourKeyNames
{
    static constexpr qint32 kEnableContoursKey = zv::contours::kEnableContoursKey;
    static constexpr qint32 kProbabilityIntervalKey = zv::contours::kProbabilityIntervalKey;
    static constexpr qint32 kBaseContourKey = zv::contours::kBaseContourKey;
    static constexpr qint32 kLineWeightKey = zv::contours::kLineWeightKey;
    static constexpr qint32 kFillContoursKey = zv::contours::kFillContoursKey;
    static constexpr qint32 kTransparencyKey = zv::contours::kTransparencyKey;
    static constexpr qint32 kSmoothContoursKey = zv::contours::kSmoothContoursKey;
    static constexpr qint32 kSmoothingSpanKey = zv::contours::kSmoothingSpanKey;
    static constexpr qint32 kColorModeKey = zv::contours::kColorModeKey;
    static constexpr qint32 kGradientStartColorKey = zv::contours::kGradientStartColorKey;
    static constexpr qint32 kGradientEndColorKey = zv::contours::kGradientEndColorKey;
    static constexpr qint32 kNumRainbowColorsKey = zv::contours::kNumRainbowColorsKey;
    static constexpr const qint32 (&kRainbowColorKeys)[5] = zv::contours::kRainbowColorKeys;
    static constexpr qint32 kShowOtherCellTypesKey = zv::contours::kShowOtherCellTypesKey;
    using ColorMode = zv::contours::ColorMode;
    static constexpr ColorMode kPopulationColor = zv::contours::kPopulationColor;
    static constexpr ColorMode kRainbow = zv::contours::kRainbow;
    static constexpr ColorMode kGradient = zv::contours::kGradient;
};

// Captions, prompts (changes reported), limits and choices of the contour keys; from a layer's
// first-construction block.
void SetUpContourKeys();
// The option rows of a contour layer: the six first keys, the "Smoothing" and "Colors" groups and
// the "Other Populations" heading; the caller adds the rows of its populations.
void AddContourProperties(CZV_ParamPlot* plot);
// The colour list of the colour mode: the rainbow cut to its count (read within 3 .. 5), the two
// gradient colours, or none.
std::vector<quint32> ContourColorList(const CZV_ParamPlot* plot);
// Whether a change of the key traces the contours again; whether it only repaints them.
bool TracesAgain(qint32 key);
bool RepaintsOnly(qint32 key);
// How the traced sets are drawn: the line weight (five drawing units per step), the fill and its
// transparency (0 .. 255), whether the levels carry the population's colour (a filled level's
// line then takes the grey farther from it), and whether the level colours count as opaque
// whatever their alpha byte.
struct LevelPaintStyle
{
    int lineWeight = 0;
    bool fill = false;
    int transparency = 0;
    bool populationColour = false;
    bool opaqueLines = false;
};
// The style the layer's keys give.
LevelPaintStyle PaintStyleOf(const CZV_ParamPlot* plot, bool opaqueLines);
// Paints the sets in the style (see above).
void PaintLevelSets(QPainter* painter, const LevelPaintStyle& style, const ContourLevelSets& sets,
                    const CTransformation& x, const CTransformation& y);
// Paints the sets as the layer's keys say.
void PaintLevelSets(QPainter* painter, const CZV_ParamPlot* plot, const ContourLevelSets& sets,
                    const CTransformation& x, const CTransformation& y, bool opaqueLines);

}  // namespace zv::contours

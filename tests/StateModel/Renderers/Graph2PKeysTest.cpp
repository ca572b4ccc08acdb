// The registered keys of the two-parameter renderers: every key of each renderer's table with its
// type and default, the choice texts and editor limits that decide what a user sees and types,
// and the first registration of a shared key standing.

#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Renderers/Graph2PFixture.h"
#include "StateModel/Renderers/ZV_PlotGraph2PAnimation.h"
#include "StateModel/Renderers/ZV_PlotGraph2PArrows.h"
#include "StateModel/Renderers/ZV_PlotGraph2PContours.h"
#include "StateModel/Renderers/ZV_PlotGraph2PDots.h"
#include "StateModel/Renderers/ZV_PlotGraph2PSurface.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"

#include <QtGui/QValidator>

#include <gtest/gtest.h>

namespace {

struct KeyRow
{
    const char* name;
    qint32 type;
    QVariant value;
};

// The keys each renderer registers, as its options page lists them.
const std::vector<KeyRow> kSurfaceKeys = {{"PlotEnableSurface", PropertyType::Switch, false},
                                          {"PlotSurfaceProbColor", PropertyType::Colour, 0xFFFFFFFFu}};
const std::vector<KeyRow> kDotKeys = {
    {"PlotEnableDots", PropertyType::Switch, true},        {"PlotAutoDotSize", PropertyType::Switch, true},
    {"PlotDotSize", PropertyType::Real, 1.0},              {"PlotShowAllDots", PropertyType::Switch, false},
    {"PlotDesiredDotNumber", PropertyType::Integer, 10000}, {"PlotAutoZoom", PropertyType::Switch, false},
    {"PlotCTProbabilityOfInclusion", PropertyType::Real, 0.05}, {"PlotProbHeatMap", PropertyType::Switch, false},
    {"PlotShowOtherCellTypes", PropertyType::Choice, 0},   {"PlotShowWaste", PropertyType::Switch, true}};
const std::vector<KeyRow> kContourKeys = {
    {"PlotCTEnableContours", PropertyType::Switch, false},
    {"PlotCTProbabilityInterval", PropertyType::Choice, 2},
    {"PlotCTBaseContour", PropertyType::Real, 0.95},
    {"PlotCTContourLineWeight", PropertyType::Integer, 0},
    {"PlotCTFillContours", PropertyType::Switch, false},
    {"PlotCTTransparency", PropertyType::Integer, 0},
    {"PlotCTSmoothContours", PropertyType::Switch, true},
    {"PlotCTSmoothingSpan", PropertyType::Integer, 5},
    {"PlotCTContourColorMode", PropertyType::Choice, 1},
    {"PlotCTGradientStartColor", PropertyType::Colour, 0xFF0000FFu},
    {"PlotCTGradientEndColor", PropertyType::Colour, 0xFFFFFF00u},
    {"PlotCTNumRainbowColors", PropertyType::Integer, 5},
    {"PlotCTRainbowColor0", PropertyType::Colour, 0xFF0000FFu},
    {"PlotCTRainbowColor1", PropertyType::Colour, 0xFF105AFFu},
    {"PlotCTRainbowColor2", PropertyType::Colour, 0xFF00A040u},
    {"PlotCTRainbowColor3", PropertyType::Colour, 0xFFFFF000u},
    {"PlotCTRainbowColor4", PropertyType::Colour, 0xFFFF2000u},
    {"PlotCTParamShowOtherCellTypes", PropertyType::Choice, 0},
    {"PlotCTParamShowWaste", PropertyType::Switch, false}};
const std::vector<KeyRow> kArrowKeys = {
    {"PlotEnableArrows", PropertyType::Switch, true},       {"NumberOfArrows", PropertyType::Integer, 30},
    {"ArrowDataSource", PropertyType::Choice, 2},           {"ArrowDrawMode", PropertyType::Choice, 0},
    {"ArrowPerimeterColor", PropertyType::Colour, 0xFFFFFFFFu}, {"ArrowLineWidth", PropertyType::Integer, 1},
    {"ArrowHeadHeight", PropertyType::Real, 4.0},           {"ArrowShaftHeight", PropertyType::Real, 2.0},
    {"ArrowHeadProportion", PropertyType::Real, 1.0},       {"ArrowAngleIndent", PropertyType::Real, 0.3},
    {"PlotShowOtherCellTypes", PropertyType::Choice, 0}};
const std::vector<KeyRow> kAnimationKeys = {
    {"EnablePlot2PAnimation", PropertyType::Switch, true},
    {"AnimationPlot2PDataSource", PropertyType::Choice, 1},
    {"AnimationPlot2PColor", PropertyType::Colour, 0xFFFFFF00u},
    {"AnimationPlot2PPerimeterColor", PropertyType::Colour, 0xFF0000FFu},
    {"AnimationPlot2PLineWidth", PropertyType::Integer, 1},
    {"AnimationPlot2PHeadHeight", PropertyType::Real, 4.0},
    {"AnimationPlot2PShaftHeight", PropertyType::Real, 2.0},
    {"AnimationPlot2PHeadProportion", PropertyType::Real, 1.0},
    {"AnimationPlot2PAngleIndent", PropertyType::Real, 0.3},
    {"AnimationPlot2PDotSize", PropertyType::Real, 3.0},
    {"AnimationPlot2PAnimationMaxDots", PropertyType::Integer, 2000},
    {"RestrictToCellType", PropertyType::Switch, true}};

// The keys of the object's page, headings left out, in page order.
std::vector<qint32> PageKeys(CPropertyManager& object)
{
    std::vector<qint32> keys;
    for (CEditPropertyItem* item : object.GetPropertyItems())
        if (item->propertyId != 0)
            keys.push_back(item->propertyId);
    return keys;
}

void ExpectKeys(CPropertyManager& object, const std::vector<KeyRow>& rows, const char* renderer)
{
    std::vector<qint32> listed;
    for (const KeyRow& row : rows) {
        const qint32 id = zv::KeyIdOf(row.name);
        listed.push_back(id);
        CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(id);
        ASSERT_NE(d, nullptr) << renderer << " " << row.name;
        EXPECT_EQ(d->keyName, QString::fromLatin1(row.name));
        EXPECT_EQ(d->typeCode, row.type) << renderer << " " << row.name;
        if (row.type == PropertyType::Real)
            EXPECT_DOUBLE_EQ(d->defaultValue.toDouble(), row.value.toDouble()) << renderer << " " << row.name;
        else if (row.type == PropertyType::Colour)
            EXPECT_EQ(d->defaultValue.toUInt(), row.value.toUInt()) << renderer << " " << row.name;
        else
            EXPECT_EQ(d->defaultValue.toInt(), row.value.toInt()) << renderer << " " << row.name;
    }
    // The page holds exactly these keys (the "Other Populations" choice last or next to last).
    std::vector<qint32> page = PageKeys(object);
    std::sort(page.begin(), page.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(page, listed) << renderer;
}

TEST(Graph2PKeys, EveryRendererRegistersItsTableWithTypesAndDefaults)
{
    CZV_PlotGraph2PSurface surface(QStringLiteral("Surface"), QString());
    CZV_PlotGraph2PDots dots(QStringLiteral("Dots"), QString());
    CZV_PlotGraph2PContours contours(QStringLiteral("Contours"), QString());
    CZV_PlotGraph2PArrows arrows(QStringLiteral("State Vectors"), QString());
    CZV_PlotGraph2PAnimation animation(QStringLiteral("Animation"), QString());
    ExpectKeys(surface, kSurfaceKeys, "surface");
    ExpectKeys(dots, kDotKeys, "dots");
    ExpectKeys(contours, kContourKeys, "contours");
    ExpectKeys(arrows, kArrowKeys, "arrows");
    ExpectKeys(animation, kAnimationKeys, "animation");
    // New objects start from the defaults.
    EXPECT_EQ(arrows.GetIntProperty(CZV_PlotGraph2PArrows::kNumberOfArrowsKey), 30);
    EXPECT_FALSE(surface.GetBoolProperty(CZV_PlotGraph2PSurface::kEnableSurfaceKey));
    EXPECT_EQ(dots.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
}

TEST(Graph2PKeys, SharedKeyKeepsItsFirstRegistration)
{
    const qint32 id = CPropertyManager::RegisterPropertyKey(QStringLiteral("PlotCTBaseContour"), PropertyType::Real,
                                                            QVariant(0.5));
    EXPECT_EQ(id, zv::KeyIdOf("PlotCTBaseContour"));
    EXPECT_DOUBLE_EQ(CPropertyManager::FindPropertyDescriptor(id)->defaultValue.toDouble(), 0.95);
    CZV_PlotGraph2PContours contours(QStringLiteral("Contours"), QString());
    EXPECT_DOUBLE_EQ(contours.GetDoubleProperty(CZV_PlotGraph2PContours::kBaseContourKey), 0.95);
}

QStringList ChoiceTexts(qint32 key)
{
    auto* editor = dynamic_cast<CPropertyStringComboBoxEditor*>(CPropertyManager::FindPropertyDescriptor(key)->GetEditor());
    return editor ? editor->GetItems() : QStringList();
}

TEST(Graph2PKeys, ChoicesShowTheStoredIndex)
{
    CZV_PlotGraph2PArrows arrows(QStringLiteral("State Vectors"), QString());
    CZV_PlotGraph2PContours contours(QStringLiteral("Contours"), QString());
    const QStringList sources = ChoiceTexts(CZV_PlotGraph2PArrows::kDataSourceKey);
    ASSERT_EQ(sources.size(), 4);
    EXPECT_EQ(sources[arrows.GetIntProperty(CZV_PlotGraph2PArrows::kDataSourceKey)], QStringLiteral("Median Data"));
    const QStringList intervals = ChoiceTexts(CZV_PlotGraph2PContours::kProbabilityIntervalKey);
    EXPECT_EQ(intervals, (QStringList{"2% levels", "5% levels", "10% levels", "20% levels"}));
    EXPECT_EQ(intervals[contours.GetIntProperty(CZV_PlotGraph2PContours::kProbabilityIntervalKey)],
              QStringLiteral("10% levels"));
    EXPECT_EQ(ChoiceTexts(CZV_PlotGraph2PArrows::kDrawModeKey), (QStringList{"Draw By Number", "Draw By Stages"}));
    EXPECT_EQ(ChoiceTexts(CZV_PlotGraph2PContours::kColorModeKey),
              (QStringList{"Population color", "Rainbow", "Color gradient"}));
}

QString Fixed(qint32 key, const QString& typed)
{
    QString text = typed;
    QValidator* validator = CPropertyManager::FindPropertyDescriptor(key)->GetValidator();
    int position = 0;
    if (validator && validator->validate(text, position) != QValidator::Acceptable)
        validator->fixup(text);
    return text;
}

TEST(Graph2PKeys, TypedValuesAreBroughtIntoTheirRanges)
{
    CZV_PlotGraph2PArrows arrows(QStringLiteral("State Vectors"), QString());
    CZV_PlotGraph2PAnimation animation(QStringLiteral("Animation"), QString());
    EXPECT_DOUBLE_EQ(Fixed(CZV_PlotGraph2PArrows::kAngleIndentKey, QStringLiteral("1.5")).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(Fixed(CZV_PlotGraph2PAnimation::kHeadProportionKey, QStringLiteral("0.5")).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(Fixed(CZV_PlotGraph2PArrows::kHeadProportionKey, QStringLiteral("0.5")).toDouble(), 0.5);
    EXPECT_EQ(Fixed(CZV_PlotGraph2PArrows::kNumberOfArrowsKey, QStringLiteral("5000")).toInt(), 1000);
}

TEST(Graph2PKeys, CellTypeChoicesFollowTheModel)
{
    graph2ptest::Graph2PView t(300);
    CZV_CellType* second = t.f.model.AddCellType(QStringLiteral("T cells"), 0);
    ASSERT_NE(second, nullptr);
    second->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("T cells"), CPropertyManager::kSilent);
    auto* dots = t.PlotNamed<CZV_PlotGraph2PDots>(QStringLiteral("Dots"));
    auto* contours = t.PlotNamed<CZV_PlotGraph2PContours>(QStringLiteral("Contours"));
    ASSERT_NE(dots, nullptr);
    ASSERT_NE(contours, nullptr);
    QStringList all = {QStringLiteral("None"), QStringLiteral("Show All")};
    QStringList fromSecond = all;
    CZV_AllCellTypes* list = t.f.model.document->GetAllCellTypes();
    for (CZV_CellType* cellType : t.f.model.document->GetCellTypeList())
        all << cellType->GetStringProperty(CDumbObject::kUserNameKey);
    for (qint32 i = 1; i < list->GetChildCount(); ++i)
        fromSecond << list->GetChildAt(i)->GetStringProperty(CDumbObject::kUserNameKey);
    EXPECT_EQ(dots->CellTypeChoices(), all);
    EXPECT_TRUE(all.contains(QStringLiteral("T cells")));
    // The contours never offer the collection's first child.
    EXPECT_EQ(contours->CellTypeChoices(), fromSecond);
    EXPECT_FALSE(contours->CellTypeChoices().contains(list->GetChildAt(0)->GetStringProperty(CDumbObject::kUserNameKey)));
}

}  // namespace

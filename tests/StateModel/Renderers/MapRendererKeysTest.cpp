// The registered keys of the three map renderers: every key with its type, default, caption,
// help text and range or choices; the order of each option page; the keys stored but not shown;
// and the contour keys shared with the model's other contour layers keeping their first
// registration and their one set of captions.

#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "StateModel/Renderers/ZV_PlotGraph2PContours.h"
#include "StateModel/Renderers/ZV_PlotOstrelClassifications.h"
#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"
#include "StateModel/Renderers/ZV_PlotTSNEContours.h"
#include "support/ArchiveRoundTrip.h"

#include <QtGui/QDoubleValidator>
#include <QtGui/QIntValidator>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using PT = PropertyType::Code;

struct KeyCase
{
    const char* name;
    qint32 type;
    QVariant value;
    const char* caption;  // null: no descriptor texts
    const char* help;
    double low = 0, high = 0;  // a range when they differ
    QStringList choices = {};
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

const QStringList kSchemes = {"Summary Map Colors", "Alternative Color", "Intensity Heatmap", "Frequency Heatmap",
                              "Cell Type Colors"};
const KeyCase kKeys[] = {
    // The dots.
    {"PlotTSNEAutoDotSize", PT::Switch, false, "Auto Size",
     "Check to have the system try to find the best size of the dots."},
    {"PlotTSNEDotSize", PT::Real, 2.0, "Dot Size", "Choose the appropriate dot size in points.", 0, 10},
    {"PlotTSNEShowAllDots", PT::Switch, true, "Show All Dots", "Check to show all dots."},
    {"PlotTSNEDesiredDotNumber", PT::Integer, 10000, "Number", "Enter the specific number of dots to display.", 0,
     double(std::numeric_limits<int>::max())},
    {"PlotTSNESelectionMode", PT::Switch, false, "Population Selection Mode",
     "If checked, only populations selected in the Summary Map are drawn."},
    {"PlotColorScheme", PT::Choice, 0, "Color Scheme", "Choose the desired color scheme for Ostrel dots.", 0, 0,
     kSchemes},
    {"PlotAlternativeColor", PT::Colour, 0xFF000000u, "Alternative Color", "Color for the Alternative Color mode."},
    {"PlotHeatMapMeasurement", PT::Choice, 0, "Heatmap Measurement", "Click to choose a heatmap measurement."},
    {"PlotNextHeatMapMeasurement", PT::Text, QString(), "Next Measurement",
     "Click to choose the next heatmap measurement."},
    {"PlotPrecHeatMapMeasurement", PT::Text, QString(), "Previous Measurement",
     "Click to choose the preceding heatmap measurement."},
    {"HeatMapString", PT::Text, QString(), nullptr, nullptr},
    {"PlotHeatMapLinearLow", PT::Real, 0.0, "Low Linear Value - INTERNAL",
     "Low linear heat map value.  Affects heatmaps of intensity."},
    {"PlotHeatMapLinearHigh", PT::Real, 0.0, "High Linear Value - INTERNAL",
     "High linear heat map value.  Affects heatmaps of intensity."},
    {"PlotOutlierOn", PT::Switch, false, "Enable Outlier Calculations", "Check to enable outlier calculations."},
    {"PlotOutlierNumber", PT::Integer, 0, "Outlier Number", "Number of outliers detected."},
    {"PlotOutlierColor", PT::Colour, 0xFF000000u, "Outlier Color",
     "Outlier color, (Template Mode Only) normally the complement of the background color."},
    {"OstrelSamplingMethod", PT::Choice, 1, "Sampling Method",
     "Sampling method used to select events passed to Ostrel' mapping.", 0, 0,
     {"None", "Interval", "Cell Type Weighted"}},
    // The contours: the shared keys keep the captions of the other contour layers.
    {"PlotCTEnableContours", PT::Switch, false, "Enable Contours", "Enables contours."},
    {"PlotCTProbabilityInterval", PT::Choice, 2, "Probability interval", "Select the separation between contours.", 0,
     0, {"2% levels", "5% levels", "10% levels", "20% levels"}},
    {"PlotCTBaseContour", PT::Real, 0.95, "Base contour", "Select the probability for the lowest level.", 0.9, 0.99},
    {"PlotCTContourLineWeight", PT::Integer, 0, "Line weight", "Choose contour line weight.", 0, 10},
    {"TSNEContourColor", PT::Colour, 0xFF777777u, "Line Color", "Color for the contour lines."},
    {"PlotCTSmoothContours", PT::Switch, true, "Smooth", "Check to smooth the contours."},
    {"PlotCTSmoothingSpan", PT::Integer, 5, "Smoothing span", "Higher values increase smoothing.", 1, 10},
    // The group classifications.
    {"PlotEnableClassSystem", PT::Switch, false, "Enable", "Check to enable the group classification system."},
    {"PlotGroupClassMode", PT::Choice, 0, "Group Classification mode", "Choose the desired classification mode.", 0,
     0, {"Show All Files", "Show All Groups"}},
    {"PlotGroupTransparency", PT::Integer, 50, "Transparency", "Choose the desired level of transparency.", 0, 100},
};

class MapRendererKeys : public testing::TestWithParam<KeyCase>
{
protected:
    // The first objects of the classes set the descriptors up.
    CZV_PlotParamTSNEGraph dots{QStringLiteral("Ostrel Dots"), QString()};
    CZV_PlotTSNEContours contours{QStringLiteral("Ostrel Contours"), QString()};
    CZV_PlotOstrelClassifications classes{QStringLiteral("Group Classifications"), QString()};
};

TEST_P(MapRendererKeys, RegisteredWithTypeDefaultTextsAndRange)
{
    const KeyCase& c = GetParam();
    const qint32 id = zv::KeyIdOf(c.name);
    CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->keyName, QString::fromLatin1(c.name));
    EXPECT_EQ(d->typeCode, c.type);
    if (c.type == PT::Real)
        EXPECT_DOUBLE_EQ(d->defaultValue.toDouble(), c.value.toDouble());
    else if (c.type == PT::Colour)
        EXPECT_EQ(d->defaultValue.toUInt(), c.value.toUInt());
    else
        EXPECT_EQ(d->defaultValue, c.value);
    if (c.caption) {
        EXPECT_EQ(d->alias, QString::fromLatin1(c.caption));
        EXPECT_EQ(d->prompt, QString::fromLatin1(c.help));
    }
    if (c.low != c.high) {
        if (c.type == PT::Integer) {
            auto* v = dynamic_cast<QIntValidator*>(d->GetValidator());
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->bottom(), int(c.low));
            EXPECT_EQ(v->top(), int(c.high));
        } else {
            auto* v = dynamic_cast<QDoubleValidator*>(d->GetValidator());
            ASSERT_NE(v, nullptr);
            EXPECT_DOUBLE_EQ(v->bottom(), c.low);
            EXPECT_DOUBLE_EQ(v->top(), c.high);
            EXPECT_EQ(v->decimals(), 2);
        }
    }
    if (!c.choices.isEmpty()) {
        auto* editor = dynamic_cast<CPropertyStringComboBoxEditor*>(d->GetEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetItems(), c.choices);
    }
}

INSTANTIATE_TEST_SUITE_P(AllKeys, MapRendererKeys, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The page: headings as "# text", keys by name.
QStringList Page(CPropertyManager& object)
{
    QStringList rows;
    for (const CEditPropertyItem* item : object.GetPropertyItems()) {
        if (item->propertyId == 0)
            rows << QStringLiteral("# ") + item->headerText.trimmed();
        else
            rows << CPropertyManager::FindPropertyDescriptor(item->propertyId)->keyName;
    }
    return rows;
}

TEST(MapRendererPages, EachClassListsItsPageInOrderAndKeepsTheOtherKeysOff)
{
    struct Case
    {
        const char* className;
        QStringList page;
        QStringList stored;  // keys of the class that are not on its page
    };
    const Case cases[] = {
        {"CZV_PlotParamTSNEGraph",
         {"# Dots", "PlotTSNEAutoDotSize", "PlotTSNEDotSize", "PlotTSNEShowAllDots", "PlotTSNEDesiredDotNumber",
          "# Coloring", "PlotColorScheme", "PlotHeatMapMeasurement", "PlotNextHeatMapMeasurement",
          "PlotPrecHeatMapMeasurement", "PlotAlternativeColor", "# Options", "PlotTSNESelectionMode",
          "OstrelSamplingMethod"},
         {"HeatMapString", "PlotHeatMapLinearLow", "PlotHeatMapLinearHigh", "PlotOutlierOn", "PlotOutlierNumber",
          "PlotOutlierColor"}},
        {"CZV_PlotTSNEContours",
         {"PlotCTEnableContours", "PlotCTProbabilityInterval", "PlotCTBaseContour", "PlotCTContourLineWeight",
          "TSNEContourColor", "# Smoothing", "PlotCTSmoothContours", "PlotCTSmoothingSpan"},
         {}},
        {"CZV_PlotOstrelClassifications", {"PlotEnableClassSystem", "PlotGroupClassMode"}, {"PlotGroupTransparency"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // Made by the class factory under CPlot, as a graph's saved plots are.
        const qint32 id = CIdentificationSystem::NameToId(QString::fromLatin1(c.className));
        EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(id, CPlot::s_classId));
        std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(id));
        auto* plot = dynamic_cast<CPlot*>(made.get());
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(Page(*plot), c.page);
        for (const QString& key : c.stored) {
            EXPECT_EQ(plot->FindPropertyItem(zv::KeyIdOf(key.toLatin1().constData())), nullptr) << key.toStdString();
            EXPECT_TRUE(plot->GetPropertyValue(zv::KeyIdOf(key.toLatin1().constData())).isValid()) << key.toStdString();
        }
    }
}

TEST(MapRendererPages, TheStepButtonsAreActionRowsAndTheDotSizeShowsTwoDecimals)
{
    CZV_PlotParamTSNEGraph dots(QStringLiteral("Ostrel Dots"), QString());
    for (const qint32 key : {CZV_PlotParamTSNEGraph::kNextHeatMapMeasurementKey,
                             CZV_PlotParamTSNEGraph::kPrecHeatMapMeasurementKey}) {
        ASSERT_NE(dots.FindPropertyItem(key), nullptr);
        EXPECT_EQ(dots.FindPropertyItem(key)->kind, CEditPropertyItem::ActionRow);
    }
    const CPropertyTextConversion* conversion =
        CPropertyManager::FindPropertyDescriptor(CZV_PlotParamTSNEGraph::kDotSizeKey)->GetTextConversion();
    ASSERT_NE(conversion, nullptr);
    EXPECT_EQ(conversion->EffectiveDecimals(), 2);
}

TEST(MapRendererPages, SavedChoicesShowTheirTexts)
{
    CZV_PlotParamTSNEGraph saved(QStringLiteral("Ostrel Dots"), QString());
    saved.SetIntProperty(CZV_PlotParamTSNEGraph::kSamplingMethodKey, 2, CPropertyManager::kSilent);
    saved.SetIntProperty(CZV_PlotParamTSNEGraph::kColorSchemeKey, 4, CPropertyManager::kSilent);
    CZV_PlotParamTSNEGraph dots;
    ASSERT_EQ(archivetest::RoundTrip(&saved, &dots, CArchive::kBinary), 0);
    const auto text = [&](qint32 key) {
        auto* editor = dynamic_cast<CPropertyStringComboBoxEditor*>(CPropertyManager::FindPropertyDescriptor(key)->GetEditor());
        return editor ? editor->GetItems().value(dots.GetIntProperty(key)) : QString();
    };
    EXPECT_EQ(text(CZV_PlotParamTSNEGraph::kSamplingMethodKey), QStringLiteral("Cell Type Weighted"));
    EXPECT_EQ(text(CZV_PlotParamTSNEGraph::kColorSchemeKey), QStringLiteral("Cell Type Colors"));
}

TEST(MapRendererPages, SharedContourKeysKeepTheirFirstRegistrationAndCaptions)
{
    const qint32 id = CPropertyManager::RegisterPropertyKey(QStringLiteral("PlotCTSmoothingSpan"), PT::Integer,
                                                            QVariant(9));
    EXPECT_EQ(id, CZV_PlotTSNEContours::kSmoothingSpanKey);
    CZV_PlotTSNEContours mapContours(QStringLiteral("Ostrel Contours"), QString());
    EXPECT_EQ(mapContours.GetIntProperty(CZV_PlotTSNEContours::kSmoothingSpanKey), 5);
    // The captions do not depend on which contour layer was made last.
    CZV_PlotGraph2PContours twoParameter(QStringLiteral("Contours"), QString());
    CZV_PlotTSNEContours again(QStringLiteral("Ostrel Contours"), QString());
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(CZV_PlotTSNEContours::kBaseContourKey)->alias,
              QStringLiteral("Base contour"));
    EXPECT_EQ(mapContours.GetUIntProperty(CZV_PlotTSNEContours::kContourColorKey), 0xFF777777u);
}

}  // namespace

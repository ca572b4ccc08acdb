// The peak page behind a click on a peak triangle: the profile's detection settings and the
// clicked peak's values, refreshed while the page is open.

#include "SmartSystem/CEditPropertyItem.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/Renderers/PeakInfoEditor.h"
#include "mathematics/CSplinePeak.h"

#include <gtest/gtest.h>

namespace {

using EP = CZV_CellTypeParameter;

QStringList Rows(const CPeakInfoEditor& editor)
{
    QStringList rows;
    for (const CEditPropertyItem* item : editor.GetPropertyItems())
        rows << (item->propertyId ? QString::number(item->propertyId) : item->headerText);
    return rows;
}

CSplinePeak Peak(int index)
{
    CSplinePeak peak;
    peak.m_nIndex = index;
    peak.m_dLocation = 42.5;
    peak.m_dSD = 3.25;
    peak.m_dArea = 900;
    peak.m_dHeight = 120;
    peak.m_dDeflection = 7.5;
    peak.m_strFilterInfo = QStringLiteral("Too shallow");
    return peak;
}

TEST(PeakInfoEditor, PagesByProfileModeAndPeak)
{
    modelgraphtest::ModelGraphFixture f(300, false);
    EP* profile = f.profiles[0];
    profile->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD34"), CPropertyManager::kSilent);
    EP orphan(QStringLiteral("FL9"), QStringLiteral("FL9"));
    const CSplinePeak second = Peak(1);

    const struct
    {
        const char* name;
        EP* profile;
        bool progression;  // a matched, enabled profile of the cell type has a progression type
        qint32 mode;
    } cases[] = {
        {"no cell type", &orphan, false, 0},
        {"progression, found peaks", profile, true, 0},
        {"constants only, all peaks", profile, false, 1},
    };
    for (const auto& c : cases) {
        for (EP* each : f.profiles)
            each->SetIntProperty(EP::kProfileTypeKey, c.progression && each == profile ? 2 : 1,
                                 CPropertyManager::kSilent);
        CPeakInfoEditor editor;
        EXPECT_EQ(editor.Mode, -1);
        editor.Mode = c.mode;
        editor.ShowDetectionSettings(c.profile);
        editor.ShowPeak(&second);
        QStringList expected;
        if (c.profile != &orphan) {
            expected << QStringLiteral(" General Peak Detection Settings ");
            for (const qint32 key : {EP::kSteeperSideFitKey, EP::kAutoSmoothingKey, EP::kSmoothingBandWidthKey,
                                     c.progression ? EP::kMinStatePeakHeightThresholdKey : EP::kMinPeakHeightThresholdKey,
                                     EP::kMinPeakDeflectionThresholdKey, EP::kPercentNegativeThresholdKey,
                                     EP::kMeanDifferenceRatioKey, EP::kFitDifferenceDistanceKey})
                expected << QString::number(key);
            EXPECT_EQ(editor.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD34 Peak Detection System"));
            EXPECT_EQ(editor.GetStringProperty(CDumbObject::kDescriptionKey).size(), 1117) << c.name;
            // The settings rows belong to the profile, so the dialog edits the profile.
            EXPECT_EQ(editor.GetPropertyItems().value(1)->owner, profile) << c.name;
        }
        // The heading counts peaks from 1.
        expected << (c.mode == 0 ? QStringLiteral(" Peak 2 Values ") : QStringLiteral(" Peak 2 Values (from All Peaks Mode) "));
        for (const qint32 key : {CPeakInfoEditor::kPIIDKey, CPeakInfoEditor::kPIMeanKey, CPeakInfoEditor::kPISDKey,
                                 CPeakInfoEditor::kPIAreaKey, CPeakInfoEditor::kPIHeightKey,
                                 CPeakInfoEditor::kPIDeflectionKey, CPeakInfoEditor::kPIFilterHistoryKey})
            expected << QString::number(key);
        EXPECT_EQ(Rows(editor), expected) << c.name;
        EXPECT_EQ(editor.GetPropertyItems().last()->lockState, 0) << c.name;
        EXPECT_EQ(editor.GetIntProperty(CPeakInfoEditor::kPIIDKey), 1);
        EXPECT_DOUBLE_EQ(editor.GetDoubleProperty(CPeakInfoEditor::kPIMeanKey), 42.5);
    }
}

TEST(PeakInfoEditor, ARefreshWithoutThePeakClearsTheValues)
{
    modelgraphtest::ModelGraphFixture f(300, false);
    EP* profile = f.profiles[0];
    CPeakInfoEditor editor;
    editor.Mode = 0;
    editor.ShowDetectionSettings(profile);
    const CSplinePeak first = Peak(0);
    editor.ShowPeak(&first);
    profile->SetIntProperty(EP::kSmoothingBandWidthKey, 11, CPropertyManager::kSilent);
    editor.UpdatePeak(nullptr, profile);
    EXPECT_EQ(editor.GetIntProperty(CPeakInfoEditor::kPIIDKey), -1);
    for (const qint32 key : {CPeakInfoEditor::kPIMeanKey, CPeakInfoEditor::kPISDKey, CPeakInfoEditor::kPIAreaKey,
                             CPeakInfoEditor::kPIHeightKey, CPeakInfoEditor::kPIDeflectionKey})
        EXPECT_DOUBLE_EQ(editor.GetDoubleProperty(key), 0.0);
    EXPECT_TRUE(editor.GetStringProperty(CPeakInfoEditor::kPIFilterHistoryKey).isEmpty());
    EXPECT_EQ(editor.GetIntProperty(EP::kSmoothingBandWidthKey), 11);
    // While a refresh runs, another is ignored.
    editor.Updating = true;
    editor.UpdatePeak(&first, profile);
    EXPECT_EQ(editor.GetIntProperty(CPeakInfoEditor::kPIIDKey), -1);
}

}  // namespace

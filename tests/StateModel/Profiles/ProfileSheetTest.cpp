// What an expression profile's sheet offers in the program: the properties dialog with Open and
// Save of a profile file, the sliders of its spreads, fractions and peak thresholds, and the
// profile that was selected when it was added shown on its cell type's page.

#include "PropertySystem/CEditPropertiesDialog.h"
#include "PropertySystem/CPropertySliderEditor.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

using analysistest::AnalysisFixture;
using EP = CZV_CellTypeParameter;

TEST(ProfileSheet, ThePropertiesDialogOpensAndSavesProfileFiles)
{
    AnalysisFixture f({QStringLiteral("FL1")});
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("CD4"), 0);
    EP* profile = AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 2, {});
    CEditPropertiesDialog dialog(profile, true, nullptr);
    profile->PrepareEditProperties(&dialog);
    dialog.CreateLayout();
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Open..."))) << buttons.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Save..."))) << buttons.join(QLatin1Char(' ')).toStdString();
}

TEST(ProfileSheet, SpreadsFractionsAndPeakThresholdsHaveSliders)
{
    // The descriptors are described at the first construction of a profile.
    EP first(QStringLiteral("FL1"), QString());
    for (const qint32 key : {EP::kLineSpreadValueKey, EP::kParameterLowFractionKey, EP::kParameterHighFractionKey,
                             EP::kMinPeakHeightThresholdKey, EP::kMinStatePeakHeightThresholdKey,
                             EP::kMinPeakDeflectionThresholdKey}) {
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        ASSERT_NE(descriptor, nullptr);
        const auto* slider = dynamic_cast<const CPropertySliderEditor*>(descriptor->GetEditor());
        ASSERT_NE(slider, nullptr) << descriptor->keyName.toStdString();
        // One step per unit of the last decimal of the key's range.
        EXPECT_EQ(slider->PositionCount(), 0) << descriptor->keyName.toStdString();
    }
    // A range without a slider keeps its plain number field.
    CPropertyRegisterItem* factor = CPropertyManager::FindPropertyDescriptor(EP::kFactor1Key);
    ASSERT_NE(factor, nullptr);
    EXPECT_EQ(dynamic_cast<const CPropertySliderEditor*>(factor->GetEditor()), nullptr);
}

TEST(ProfileSheet, AProfileAddedSelectedIsShownOnItsCellTypesPage)
{
    AnalysisFixture f({QStringLiteral("FL1"), QStringLiteral("FL2")});
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("CD4"), 0);
    EP* plain = AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 2, {});
    EXPECT_EQ(cellType->GetShownProfile(), nullptr);
    auto* selected = new EP(QStringLiteral("FL2"), QStringLiteral("FL2"));
    selected->SetBoolProperty(EP::kParameterSelectedKey, true, CPropertyManager::kSilent);
    cellType->GetAllCellTypeParameters()->AddChild(selected);
    EXPECT_EQ(cellType->GetShownProfile(), selected);
    EXPECT_FALSE(plain->GetBoolProperty(EP::kParameterSelectedKey));
}

}  // namespace

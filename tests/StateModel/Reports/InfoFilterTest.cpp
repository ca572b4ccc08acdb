// The information filter: which sections and units pass for a chosen cell type and chosen kinds,
// and the panel marking a tree of sections and units.

#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Reports/InfoFilter.h"
#include "StateModel/Reports/ZV_InfoFilterWidget.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

using zv::report::InfoFilterState;

TEST(InfoFilter, UnitKinds)
{
    struct Case
    {
        bool percents, counts, intensities;
        const char* unit;
        bool passes;
    };
    const Case cases[] = {
        {false, false, false, "Anything", true},
        {false, true, false, "CellType1_PcntEvents", false},  // a percentage, not a count
        {false, true, false, "CellType1_NumberOfEvents", true},
        {true, false, false, "NumAnalyzed", false},
        {true, false, false, "CellType1_PercentOfTotal", true},
        {false, false, true, "CellType1_CD34_LinMedian", true},
        {false, false, true, "CellType1_Range", true},
        {false, true, true, "CellType1_Label", false},
        {false, true, false, "numberofevents", false},  // case-sensitive
    };
    for (const Case& c : cases) {
        InfoFilterState state;
        state.percents = c.percents;
        state.counts = c.counts;
        state.intensities = c.intensities;
        EXPECT_EQ(zv::report::UnitPasses(state, QString::fromLatin1(c.unit)), c.passes) << c.unit;
    }
}

TEST(InfoFilter, SectionsOfTheChosenCellType)
{
    InfoFilterState none;
    EXPECT_TRUE(zv::report::SectionPasses(none, QStringLiteral("CellType12")));
    InfoFilterState second;
    second.cellTypeChosen = true;
    second.chosenName = QStringLiteral("CellType2");
    second.chosenUserName = QStringLiteral("Blasts");
    struct Case
    {
        const char* section;
        bool passes;
    };
    for (const Case& c : {Case{"CellType2_Stages", true}, Case{"CellType12_Stages", false}, Case{"CellType12 Blasts", true},
                          Case{"General Analysis", false}, Case{"Blasts summary", true}}) {
        EXPECT_EQ(zv::report::SectionPasses(second, QString::fromLatin1(c.section)), c.passes) << c.section;
    }
    second.chosenUserName.clear();
    EXPECT_TRUE(zv::report::SectionPasses(second, QStringLiteral("General Analysis"))) << "an empty user name matches all";
}

TEST(InfoFilterWidget, MarksTheTreeFromTheChoice)
{
    analysistest::AnalysisFixture model;
    model.AddCellType(QStringLiteral("Lymphocytes"), 0);
    CZV_CellType* blasts = model.AddCellType(QStringLiteral("Blasts"), 0);
    blasts->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Blast cells"), CPropertyManager::kSilent);
    CInfoSection root(QStringLiteral("All"), QString());
    auto* general = new CInfoSection(QStringLiteral("General"), QString());
    root.AddChild(general);
    CInformationUnit* count = general->SetInformation(QStringLiteral("NumberOfEvents"), 5, QStringLiteral("General"), QString());
    CInformationUnit* percent = general->SetInformation(QStringLiteral("PcntEvents"), 5.0, QStringLiteral("General"), QString());
    ASSERT_NE(count, nullptr);
    ASSERT_NE(percent, nullptr);

    CZV_InfoFilterWidget panel(nullptr, &root, model.document);
    QComboBox* combo = panel.GetCellTypeCombo();
    ASSERT_GE(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("All Cell Types"));
    EXPECT_TRUE(combo->findText(QStringLiteral("Blast cells (%1)").arg(blasts->GetName())) > 0);

    panel.GetCountsBox()->setChecked(true);
    EXPECT_TRUE(count->GetBoolProperty(CInformationUnit::kInFilterKey));
    EXPECT_FALSE(percent->GetBoolProperty(CInformationUnit::kInFilterKey));
    panel.GetCountsBox()->setChecked(false);
    EXPECT_TRUE(percent->GetBoolProperty(CInformationUnit::kInFilterKey)) << "no box checked shows every unit";

    combo->setCurrentIndex(combo->findText(QStringLiteral("Blast cells (%1)").arg(blasts->GetName())));
    EXPECT_FALSE(general->GetBoolProperty(CInformationUnit::kInFilterKey));
    combo->setCurrentIndex(0);
    EXPECT_TRUE(general->GetBoolProperty(CInformationUnit::kInFilterKey));
}

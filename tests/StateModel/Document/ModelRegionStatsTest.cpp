// A cell type made from a region's events: the equations that measure the region, the copy the
// model makes from the measured values, and the temporary results it leaves behind (none).

#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CResultData.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "support/StandInEditors.h"

#include <gtest/gtest.h>

namespace {

using analysistest::AnalysisFixture;
using Answer = CScriptedPromptService::Answer;
using CT = CZV_CellType;
using EP = CZV_CellTypeParameter;

}  // namespace

TEST(ModelRegionStats, EquationsNameTheClassRegionAndColumn)
{
    struct Case
    {
        const char* function;
        qint32 cellType;
        const char* region;
        qint32 column;
        const char* equation;
    };
    const Case cases[] = {
        // The unclassified events of R1, measured on the third column of "Transformed".
        {"MEAN", 0, "R1", 2, "MEAN(C0,R1;P3)"},
        {"SD", 0, "R1", 2, "SD(C0,R1;P3)"},
        {"MEAN", 12, "Blasts", 0, "MEAN(C12,Blasts;P1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CZV_CellTypeMap::RegionStatsEquation(c.function, c.cellType, QString::fromLatin1(c.region), c.column),
                  QString::fromLatin1(c.equation));
}

TEST(ModelRegionStats, TheCopyIsFlatAtTheMeasuredValuesAndTheResultsGo)
{
    AnalysisFixture f({QStringLiteral("FL1"), QStringLiteral("FL2")});
    f.Fill({{10, 20}, {30, 40}, {50, 60}});
    CT* ct = f.AddCellType(QStringLiteral("Blasts"), 0);
    EP* progression = AnalysisFixture::AddProfile(ct, QStringLiteral("FL1"), 2, {{10, 0}, {20, 50}, {60, 100}});
    AnalysisFixture::AddProfile(ct, QStringLiteral("FL2"), 1, {{40, 0}, {40, 100}});
    // Not in the packet: keeps the values copied from the cell type.
    AnalysisFixture::AddProfile(ct, QStringLiteral("FL9"), 1, {{77, 0}, {77, 100}});
    ASSERT_NE(progression, nullptr);

    // The engine's values of the region's statistics, as its run would leave them (the run itself
    // is held in this tree): profile 0 measures mean 25 and SD 4, profile 1 mean 45 and SD 6.
    auto* results = dynamic_cast<CAllResultsData*>(f.tree.engine->GetChild(QStringLiteral("AllResultsData")));
    ASSERT_NE(results, nullptr);
    const std::pair<const char*, double> measured[] = {
        {"RegionStats0 mean", 25}, {"RegionStats0 sd", 4}, {"RegionStats1 mean", 45}, {"RegionStats1 sd", 6}};
    for (const auto& [name, value] : measured) {
        CResultData* result = results->AddResult(QString::fromLatin1(name), QStringLiteral("1"), false, nullptr);
        ASSERT_NE(result, nullptr);
        result->SetDoubleProperty(CResultData::kResultValueKey, value, CPropertyManager::kSilent);
    }
    const qint32 resultsBefore = results->GetChildCount() - 4;

    // The copy's common properties are edited, and accepted.
    auto previous = CObjectEditorFactory::SetPropertiesDialogCreator(&MakeStandInPropertiesDialog);
    f.prompts->Expect(Answer::DialogResult(1));
    const qint32 cellTypes = f.document->GetAllCellTypes()->GetChildCount();
    f.document->CreateCellTypeRegionStats(ct, QStringLiteral("R1"), false);
    CObjectEditorFactory::SetPropertiesDialogCreator(previous);
    ASSERT_EQ(f.document->GetAllCellTypes()->GetChildCount(), cellTypes + 1);

    // No temporary result is left.
    EXPECT_EQ(results->GetChildCount(), resultsBefore);
    for (const auto& [name, value] : measured)
        EXPECT_EQ(results->GetResult(QString::fromLatin1(name)), nullptr) << name;

    CT* copy = nullptr;
    for (qint32 i = 0; i < f.document->GetAllCellTypes()->GetChildCount(); ++i) {
        CT* candidate = f.document->GetAllCellTypes()->GetCellTypeAt(i);
        if (candidate && candidate != ct && candidate->GetProfiles().size() == 3)
            copy = candidate;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIntProperty(CT::kStateResolutionKey), 2);
    EXPECT_DOUBLE_EQ(copy->GetDoubleProperty(CT::kExclusionProbabilityKey), 0.01);
    EXPECT_DOUBLE_EQ(copy->GetDoubleProperty(CT::kInclusionProbabilityThresholdKey), 0.0);
    struct Expected
    {
        double param;
        double sd;
        bool locked;
    };
    const Expected expected[] = {{25, 4, true}, {45, 6, true}, {77, 3, false}};
    const QList<EP*> profiles = copy->GetProfiles();
    for (qint32 j = 0; j < 3; ++j) {
        SCOPED_TRACE(profiles[j]->GetName().toStdString());
        EXPECT_EQ(profiles[j]->GetBoolProperty(EP::kLockFitKey), expected[j].locked);
        if (expected[j].locked) {
            EXPECT_EQ(profiles[j]->GetIntProperty(EP::kProfileTypeKey), 1);
            EXPECT_EQ(profiles[j]->GetIntProperty(EP::kVarianceSourceKey), 2);
        }
        ASSERT_GE(profiles[j]->GetPointCount(), 2);
        for (qint32 p = 0; p < profiles[j]->GetPointCount(); ++p) {
            EXPECT_DOUBLE_EQ(profiles[j]->GetDefinitionPointAt(p)->GetParam()->GetCurrentValue(), expected[j].param) << p;
            EXPECT_DOUBLE_EQ(profiles[j]->GetDefinitionPointAt(p)->GetSD()->GetCurrentValue(), expected[j].sd) << p;
        }
    }
    // The cell type measured is left as it was.
    EXPECT_EQ(progression->GetIntProperty(EP::kProfileTypeKey), 2);
    EXPECT_DOUBLE_EQ(progression->GetDefinitionPointAt(1)->GetParam()->GetCurrentValue(), 20);
}

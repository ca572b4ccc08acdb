// End to end: synthetic populations along a progression, their profiles fitted from the default
// layout of their type with the real minimiser, and the recovered levels and transition states.

#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "Utilities/UserAbort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using analysistest::AnalysisFixture;
using EP = CZV_CellTypeParameter;
namespace L = zv::layouts;

// Rows of one measurement in list-mode channels (whole numbers): consecutive shares of the events
// at the given levels with SD 3, shuffled.
std::vector<std::vector<float>> Channels(qint32 n, const std::vector<std::pair<double, double>>& shareAndLevel)
{
    std::mt19937 random(20261217);
    std::vector<std::vector<float>> rows;
    for (const auto& [share, level] : shareAndLevel) {
        std::normal_distribution<double> draw(level, 3.0);
        const qint32 count = qint32(share * n + 0.5);
        for (qint32 i = 0; i < count; ++i)
            rows.push_back({float(std::round(draw(random))), 50.0f});
    }
    std::shuffle(rows.begin(), rows.end(), random);
    return rows;
}

// One cell type whose only profile measures the population and starts from its type's layout.
struct FitCase
{
    AnalysisFixture f;
    CZV_CellType* cellType = nullptr;
    EP* profile = nullptr;

    FitCase(qint32 type, const std::vector<std::pair<double, double>>& populations, qint32 n = 6000)
    {
        ResetUserAbort();
        f.Fill(Channels(n, populations));
        cellType = f.AddCellType(QStringLiteral("Cells"), 0);
        // Every event belongs to the cell type, however far from the starting layout.
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0, CPropertyManager::kSilent);
        profile = AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), L::kNone, {});
        profile->UpdateDragPointsForType(type);
        profile->SetBoolProperty(EP::kMatchStatusKey, true, CPropertyManager::kSilent);
        EXPECT_EQ(f.document->Analyze(), 0);
    }
    double State(qint32 i) const { return profile->GetDefinitionPointAt(i)->GetState()->GetCurrentValue(); }
    double Param(qint32 i) const { return profile->GetDefinitionPointAt(i)->GetParam()->GetCurrentValue(); }
};

}  // namespace

TEST(ProfileFitEndToEnd, StepUpRecoversItsLevelsAndTransition)
{
    // 40 % of the events at 30, the rest at 70: the step lies at state 40.
    FitCase c(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}});
    EXPECT_FALSE(c.profile->FitProfile(false));
    EXPECT_NEAR(c.Param(0), 30.0, 1.0);
    EXPECT_NEAR(c.Param(1), 30.0, 1.0);
    EXPECT_NEAR(c.Param(2), 70.0, 1.0);
    EXPECT_NEAR(c.Param(3), 70.0, 1.0);
    EXPECT_NEAR(c.State(1), 40.0, 2.0);
    EXPECT_NEAR(c.State(2), 40.0, 2.0);
    EXPECT_TRUE(c.profile->GetBoolProperty(EP::kMatchStatusKey));
    EXPECT_GT(c.profile->GetFittingClassifications(), 0);
}

TEST(ProfileFitEndToEnd, ThreeLevelsRecoverTheirLevelsAndTransitions)
{
    FitCase c(L::kThreeLevels, {{0.3, 20.0}, {0.3, 50.0}, {0.4, 80.0}});
    EXPECT_FALSE(c.profile->FitProfile(false));
    for (qint32 level = 0; level < 3; ++level) {
        EXPECT_NEAR(c.Param(2 * level), 20.0 + 30.0 * level, 1.0) << level;
        EXPECT_NEAR(c.Param(2 * level + 1), 20.0 + 30.0 * level, 1.0) << level;
    }
    EXPECT_NEAR(c.State(1), 30.0, 2.0);
    EXPECT_NEAR(c.State(2), 30.0, 2.0);
    EXPECT_NEAR(c.State(3), 60.0, 2.0);
    EXPECT_NEAR(c.State(4), 60.0, 2.0);
}

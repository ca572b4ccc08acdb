// End to end: synthetic populations along a progression, their profiles fitted from the default
// layout of their type with the real minimiser, and the recovered levels and transition states.

#include "StateModel/Profiles/ProfileFitFixture.h"

#include <gtest/gtest.h>

namespace {

using fittest::FitModel;
using EP = CZV_CellTypeParameter;
namespace L = zv::layouts;

}  // namespace

TEST(ProfileFitEndToEnd, StepUpRecoversItsLevelsAndTransition)
{
    // 40 % of the events at 30, the rest at 70: the step lies at state 40.
    FitModel c(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}});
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
    FitModel c(L::kThreeLevels, {{0.3, 20.0}, {0.3, 50.0}, {0.4, 80.0}});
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

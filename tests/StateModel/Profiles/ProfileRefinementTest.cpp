// The minimising estimators of an expression profile: the objective of the refinement on fixed
// tables and on a classified model, the equalisation of the State values along the cumulative
// events, and the conditions, settings and results of both runs.

#include "StateModel/Profiles/ProfileFitFixture.h"
#include "StateModel/Profiles/ProfileRefinement.h"

#include "Analysis/CSmartMinimization.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using fittest::FitModel;
using EP = CZV_CellTypeParameter;
using V = CZV_Value;
namespace L = zv::layouts;
namespace refine = zv::refinement;

// --- The objective on fixed tables -------------------------------------------------------------------

namespace {

// Two states, three bins.  Model rows (largest 1 per row, the last row empty), the row maxima and
// means, the events per bin and state.
struct DeviationTables
{
    double model[3][2] = {{1.0, 0.0}, {0.5, 1.0}, {0.0, 0.0}};
    double stats[3][2] = {{0.6, 0.3}, {0.4, 0.3}, {0.2, 0.1}};  // max, mean
    double observedRows[3][2] = {{5, 0}, {3, 4}, {1, 0}};
    const double* observed[3] = {observedRows[0], observedRows[1], observedRows[2]};

    refine::DeviationInput Input(double events, bool branched, const double* projected = nullptr)
    {
        refine::DeviationInput input;
        input.bins = 3;
        input.states = 2;
        input.observed = observed;
        input.model = &model[0][0];
        input.modelStride = 2;
        input.rowMax = &stats[0][0];
        input.rowMean = &stats[0][1];
        input.statStride = 2;
        input.events = events;
        input.branched = branched;
        input.projected = projected;
        input.projectedBins = projected ? 3 : 0;
        return input;
    }
};

}  // namespace

TEST(ProfileRefinementObjective, DeviationOfFixedTables)
{
    // 20 events over 2 states: 10 expected per state.  State 0 is off by 1 in each of its three
    // occupied bins (6 vs 5, 2 vs 3, 0 vs 1), state 1 matches its one bin (4 vs 4).
    const double twoOverRootSix = 2.0 / std::sqrt(6.0);
    const double exact[3] = {5, 7, 2};     // expected 6, 6, 2: off by 1, 1, 0
    const double oneEmpty[3] = {0, 7, 2};  // the empty bin is left out of the mean
    const double nothing[3] = {0, 0, 0};
    struct Case
    {
        const char* name;
        double events;
        bool branched;
        const double* projected;
        double total;
        double sums[2];
        double divisors[2];
    };
    const Case cases[] = {
        {"plain", 20, false, nullptr, (3.0 / 3 + 0.0) / 2, {3, 0}, {3, 1}},
        {"branched", 20, true, nullptr, (3.0 + 0.0) / 2, {3, 0}, {1, 1}},
        {"projection", 20, false, exact, 0.5 * twoOverRootSix / 3, {3, 0}, {3, 1}},
        {"projection, one empty bin", 20, false, oneEmpty, 0.5 * (1 / std::sqrt(6.0)) / 2, {3, 0}, {3, 1}},
        {"projection without observation", 20, false, nothing, 0.5, {3, 0}, {3, 1}},
        // Fewer events than states: one event expected per state.
        {"one event", 1, false, nullptr, (8.2 / 3 + 3.6) / 2, {8.2, 3.6}, {3, 1}},
    };
    for (const Case& c : cases) {
        DeviationTables t;
        double sums[2] = {-1, -1};
        double divisors[2] = {-1, -1};
        EXPECT_NEAR(refine::ProfileDeviation(t.Input(c.events, c.branched, c.projected), sums, divisors), c.total, 1e-12)
            << c.name;
        for (int s = 0; s < 2; ++s) {
            EXPECT_NEAR(sums[s], c.sums[s], 1e-12) << c.name << " state " << s;
            EXPECT_DOUBLE_EQ(divisors[s], c.divisors[s]) << c.name << " state " << s;
        }
    }
}

TEST(ProfileRefinementObjective, MissingTablesGiveNothing)
{
    DeviationTables t;
    refine::DeviationInput input = t.Input(20, false);
    input.observed = nullptr;
    EXPECT_EQ(refine::ProfileDeviation(input), 0.0);
    input = t.Input(20, false);
    input.states = 0;
    EXPECT_EQ(refine::ProfileDeviation(input), 0.0);
}

// --- Equalisation --------------------------------------------------------------------------------

TEST(ProfileRefinementEqualisation, CumulativeEventsAtTheStartOfEachState)
{
    struct Case
    {
        std::vector<double> weights;
        std::vector<double> cumulative;
    };
    const Case cases[] = {
        {{2, 1, 1, 4}, {0, 1.5, 2.25, 3}},  // 0, 2, 3, 4 scaled by 3 / 4
        {{1, 1, 1, 1}, {0, 1, 2, 3}},
        {{0, 0, 0, 5}, {0, 0, 0, 0}},  // the last state's events do not count
        {{}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> cumulative = refine::CumulativeStates(c.weights);
        ASSERT_EQ(cumulative.size(), c.cumulative.size());
        for (size_t i = 0; i < cumulative.size(); ++i)
            EXPECT_DOUBLE_EQ(cumulative[i], c.cumulative[i]) << i;
    }
}

TEST(ProfileRefinementEqualisation, StateValuesMoveThroughTheCumulativeTable)
{
    const std::vector<double> uneven = {0, 1.5, 2.25, 3};
    const std::vector<double> even = {0, 1, 2, 3};
    struct Case
    {
        const std::vector<double>* cumulative;
        double range;
        double value;
        double moved;
    };
    const Case cases[] = {
        {&uneven, 100, 25, 37.5},     // x = 1
        {&uneven, 100, 37.5, 46.875}, // x = 1.5: between 1.5 and 2.25
        {&uneven, 100, 80, 75},       // beyond the last entry: its value
        {&uneven, 100, -10, 0},       // clamped to the axis
        {&uneven, 100, 150, 75},
        {&uneven, 1000, 250, 375},    // the axis range scales both ways
        {&even, 100, 25, 25},         // an even distribution moves nothing inside it
        {&even, 100, 62.5, 62.5},
        {&uneven, 0, 42, 42},         // no axis: unchanged
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(refine::EqualisedState(c.value, *c.cumulative, c.range), c.moved) << c.value << " on " << c.range;
    EXPECT_DOUBLE_EQ(refine::EqualisedState(42, {}, 100), 42);
}

// --- The objective on a classified model -------------------------------------------------------------

namespace {

// The objective written out over the profile's tables after an evaluation.
double ObjectiveOf(EP* profile, bool branched, bool projection)
{
    CMatrix<double>& observed = profile->ObservedBinStateMatrix();
    const qint32 bins = std::min(observed.GetRows(), profile->GetTableBins());
    const qint32 states = std::min(observed.GetCols(), profile->GetTableStates());
    const double events = profile->GetCellType()->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
    const double expectedPerState = std::max(1.0, events / states);
    double total = 0;
    for (qint32 s = 0; s < states; ++s) {
        double sum = 0;
        qint32 occupied = 0;
        for (qint32 b = 0; b < bins; ++b) {
            const double model = profile->ProbabilityRow(b)[s];
            if (model > 0 || observed[b][s] > 0)
                sum += std::abs(expectedPerState * model * profile->GetBinMaximum(b) - observed[b][s]);
            if (observed[b][s] > 0)
                ++occupied;
        }
        total += sum / (branched || occupied == 0 ? 1 : occupied);
    }
    total /= states;
    if (projection) {
        const QList<double>& histogram = profile->IntensityHistogram();
        double sum = 0;
        qint32 counted = 0;
        for (qint32 b = 0; b < std::min(bins, qint32(histogram.size())); ++b) {
            const double expected = events * profile->GetBinMean(b);
            if (expected > 0 && histogram[b] > 0) {
                sum += std::abs(expected - histogram[b]) / std::sqrt(expected);
                ++counted;
            }
        }
        if (counted > 0)
            total *= sum / counted;
    }
    return total;
}

double Evaluate(EP* profile)
{
    profile->SetDoubleProperty(EP::kBestFitResponseVariableKey, -7, CPropertyManager::kSilent);
    profile->EvaluateParameterProfile();
    return profile->GetDoubleProperty(EP::kBestFitResponseVariableKey);
}

}  // namespace

TEST(ProfileRefinementObjective, EvaluatesTheCurrentValuesAgainstTheLastClassification)
{
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 3000);
    ASSERT_GT(m.profile->GetTableBins(), 0);
    const qint64 classifications = m.profile->GetFittingClassifications();
    struct Case
    {
        bool branched;
        bool projection;
    };
    // The branch point makes the build mark the profile Branched; the evaluation reads the mark.
    CZV_ParameterDefinitionPoint* branch = m.profile->GetDefinitionPointAt(1);
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        branch->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, c.branched,
                                CPropertyManager::kNotifyAlways);
        m.profile->SetBoolProperty(EP::kFitProjectionKey, c.projection, CPropertyManager::kSilent);
        const double response = Evaluate(m.profile);
        EXPECT_EQ(m.profile->GetBoolProperty(EP::kBranchedKey), c.branched);
        EXPECT_GT(response, 0) << c.branched << c.projection;
        EXPECT_NEAR(response, ObjectiveOf(m.profile, c.branched, c.projection), 1e-9 * response)
            << c.branched << c.projection;
    }
    branch->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, false, CPropertyManager::kNotifyAlways);
    m.profile->SetBoolProperty(EP::kFitProjectionKey, false, CPropertyManager::kSilent);

    // The model follows the values, the observation stays: the first level moved onto its
    // population (from the layout's 40) fits better, moved away from it worse.
    const double atLayout = Evaluate(m.profile);
    for (qint32 i : {0, 1})
        m.Value(i, "Param")->SetDoubleProperty(V::kCurrentValueKey, 30, CPropertyManager::kSilent);
    const double atPopulation = Evaluate(m.profile);
    for (qint32 i : {0, 1})
        m.Value(i, "Param")->SetDoubleProperty(V::kCurrentValueKey, 50, CPropertyManager::kSilent);
    const double away = Evaluate(m.profile);
    EXPECT_LT(atPopulation, atLayout);
    EXPECT_GT(away, atLayout);
    EXPECT_EQ(m.profile->GetFittingClassifications(), classifications);
}

TEST(ProfileRefinementObjective, WithoutTablesNothingIsWritten)
{
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 500, false);
    EXPECT_EQ(Evaluate(m.profile), -7);

    // The script command runs the same objective.
    CRegisterAction* action =
        CActionManager::FindAction(QStringLiteral("CZV_CellTypeParameter"), QStringLiteral("EvaluateParameterProfile"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->kind, qint32(CRegisterAction::INTERNAL));
    EXPECT_EQ(action->helpText, QStringLiteral("Evaluate the expression profile."));
    ASSERT_EQ(m.f.document->Analyze(), 0);
    m.profile->SetDoubleProperty(EP::kBestFitResponseVariableKey, -7, CPropertyManager::kSilent);
    CDataTransfer packet;
    action->handler(m.profile, &packet);
    EXPECT_NEAR(m.profile->GetDoubleProperty(EP::kBestFitResponseVariableKey), ObjectiveOf(m.profile, false, false),
                1e-9);
}

// --- The refinement ------------------------------------------------------------------------------

namespace {

CSmartMinimization* MinimizerOf(FitModel& m)
{
    return dynamic_cast<CSmartMinimization*>(m.f.document->GetChild(QStringLiteral("SmartMinimization")));
}

struct MinimizerSettings
{
    QVariant evaluations, change, delta, method, multiply;
    double lower = 0, upper = 0;

    static MinimizerSettings Of(CSmartMinimization* minimizer)
    {
        return {minimizer->GetVariantProperty(CSmartMinimization::kMaxFunctionEvaluationsKey),
                minimizer->GetVariantProperty(CSmartMinimization::kMinResponseValueChangeKey),
                minimizer->GetVariantProperty(CSmartMinimization::kDeltaParamKey),
                minimizer->GetVariantProperty(CSmartMinimization::kMinimizeMethodTypeKey),
                minimizer->GetVariantProperty(CSmartMinimization::kMultiplyForDerivativesKey),
                minimizer->GetLowerBound(),
                minimizer->GetUpperBound()};
    }
    bool operator==(const MinimizerSettings&) const = default;
};

// Settings a run must not leave behind.
void SetUnusualSettings(CSmartMinimization* minimizer)
{
    minimizer->SetIntProperty(CSmartMinimization::kMaxFunctionEvaluationsKey, 321, CPropertyManager::kSilent);
    minimizer->SetDoubleProperty(CSmartMinimization::kMinResponseValueChangeKey, 0.25, CPropertyManager::kSilent);
    minimizer->SetDoubleProperty(CSmartMinimization::kDeltaParamKey, 0.125, CPropertyManager::kSilent);
    minimizer->SetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey, 1, CPropertyManager::kSilent);
    minimizer->SetBoolProperty(CSmartMinimization::kMultiplyForDerivativesKey, true, CPropertyManager::kSilent);
}

}  // namespace

TEST(ProfileRefinement, MovesTheSelectedValuesWithoutReclassifying)
{
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 3000);
    // The spreads of the two levels fitted too (the layout fits their Params only).
    for (qint32 i : {0, 2})
        m.Value(i, "SD")->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kSilent);
    CSmartMinimization* minimizer = MinimizerOf(m);
    ASSERT_NE(minimizer, nullptr);
    SetUnusualSettings(minimizer);
    const MinimizerSettings settings = MinimizerSettings::Of(minimizer);
    const qint64 classifications = m.profile->GetFittingClassifications();
    const double before = Evaluate(m.profile);
    const std::vector<double> states = m.States();

    EXPECT_FALSE(m.profile->RefineValuesAndSDs(false));
    EXPECT_EQ(minimizer->GetParameterCount(), 4);
    EXPECT_EQ(m.profile->GetFittingClassifications(), classifications);
    EXPECT_EQ(MinimizerSettings::Of(minimizer), settings);
    // Param and SD of the levels moved toward the populations, the States stayed.
    EXPECT_LT(m.profile->GetDoubleProperty(EP::kBestFitResponseVariableKey), before);
    EXPECT_LT(std::abs(m.Param(0) - 30), 5);
    EXPECT_LT(std::abs(m.Param(3) - 70), 10);
    EXPECT_NE(m.Value(0, "SD")->GetCurrentValue(), 3.0);
    EXPECT_EQ(m.Value(1, "SD")->GetCurrentValue(), m.Value(0, "SD")->GetCurrentValue());
    EXPECT_EQ(m.States(), states);

    // Asked to, it analyses afterwards.
    EXPECT_FALSE(m.profile->RefineValuesAndSDs(true));
    EXPECT_EQ(m.profile->GetFittingClassifications(), classifications + 1);
}

TEST(ProfileRefinement, SelectionFollowsTheLockAndTheBranches)
{
    struct Case
    {
        const char* name;
        bool locked;
        bool branchPoint;
        bool classifying;
        qint32 parameters;
        bool stateMoves;
    };
    // Fitted: the Params and SDs of the two levels, the two inner States, and with a branch the
    // Responder Fraction of its point.
    const Case cases[] = {
        {"plain", false, false, true, 4, false},
        {"locked", true, false, true, 2, false},
        {"branched", false, true, true, 7, true},
        {"not classifying", false, false, false, 6, true},
    };
    for (const Case& c : cases) {
        FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 1500, false);
        m.f.document->SetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey, c.locked, CPropertyManager::kSilent);
        m.profile->SetBoolProperty(EP::kUseForClassifyingKey, c.classifying, CPropertyManager::kSilent);
        if (c.branchPoint) {
            m.profile->GetDefinitionPointAt(1)->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, true,
                                                                CPropertyManager::kNotifyAlways);
            m.Value(1, "Responder Fraction")->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kSilent);
        }
        for (qint32 i : {0, 2})
            m.Value(i, "SD")->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kSilent);
        ASSERT_EQ(m.f.document->Analyze(), 0);
        EXPECT_EQ(m.profile->GetBoolProperty(EP::kBranchedKey), c.branchPoint) << c.name;
        const double param = m.Param(0);
        const std::vector<double> states = m.States();
        EXPECT_FALSE(m.profile->RefineValuesAndSDs(false)) << c.name;
        EXPECT_EQ(MinimizerOf(m)->GetParameterCount(), c.parameters) << c.name;
        EXPECT_EQ(m.States() != states, c.stateMoves) << c.name;
        if (!c.stateMoves) {
            EXPECT_LT(std::abs(m.Param(0) - 30), std::abs(param - 30)) << c.name;
        }
    }
}

TEST(ProfileRefinement, NothingToMoveStillAnalysesWhenAsked)
{
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 500);
    for (qint32 i = 0; i < m.profile->GetPointCount(); ++i)
        for (CDumbObject* child : m.profile->GetDefinitionPointAt(i)->GetChildren())
            if (auto* value = dynamic_cast<V*>(child))
                value->SetBoolProperty(V::kFitStatusKey, false, CPropertyManager::kSilent);
    const qint64 classifications = m.profile->GetFittingClassifications();
    const double param = m.Param(0);
    EXPECT_FALSE(m.profile->RefineValuesAndSDs(false));
    EXPECT_EQ(m.profile->GetFittingClassifications(), classifications);
    EXPECT_FALSE(m.profile->RefineValuesAndSDs(true));
    EXPECT_EQ(m.profile->GetFittingClassifications(), classifications + 1);
    EXPECT_EQ(m.Param(0), param);
}

// --- The state-index estimation ------------------------------------------------------------------

TEST(ProfileStateIndexEstimation, ConditionsThatRefuseAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(FitModel&)> set;
    };
    const Case cases[] = {
        {"locked",
         [](FitModel& m) {
             m.f.document->SetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey, true, CPropertyManager::kSilent);
         }},
        {"not classifying",
         [](FitModel& m) { m.profile->SetBoolProperty(EP::kUseForClassifyingKey, false, CPropertyManager::kSilent); }},
        {"no fitted State",
         [](FitModel& m) {
             for (qint32 i = 0; i < m.profile->GetPointCount(); ++i)
                 m.Value(i, "State")->SetBoolProperty(V::kFitStatusKey, false, CPropertyManager::kSilent);
         }},
    };
    for (const Case& c : cases) {
        FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 500);
        c.set(m);
        const qint64 classifications = m.profile->GetFittingClassifications();
        const std::vector<double> states = m.States();
        EXPECT_FALSE(m.profile->EstimateStateIndexValues()) << c.name;
        EXPECT_EQ(m.profile->GetFittingClassifications(), classifications) << c.name;
        EXPECT_EQ(m.States(), states) << c.name;
        EXPECT_FALSE(m.profile->IsStateAwarePeakChoice()) << c.name;
    }
}

TEST(ProfileStateIndexEstimation, SpreadsTheEventsEvenlyAlongTheStates)
{
    // The dim 40 % of the events belong below 40 % of the axis; the layout starts its step at 50 %
    // to 70 %.  On a longer axis the minimiser keeps the States inside that axis, not inside 1 to 99.
    for (const double range : {100.0, 1000.0}) {
        FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 3000, false);
        m.cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, range, CPropertyManager::kSilent);
        m.profile->UpdateDragPointsForType(L::kStepUp);
        for (qint32 i : {0, 1})
            m.Value(i, "Param")->SetDoubleProperty(V::kCurrentValueKey, 30, CPropertyManager::kSilent);
        for (qint32 i : {2, 3})
            m.Value(i, "Param")->SetDoubleProperty(V::kCurrentValueKey, 70, CPropertyManager::kSilent);
        ASSERT_EQ(m.f.document->Analyze(), 0);
        CSmartMinimization* minimizer = MinimizerOf(m);
        ASSERT_NE(minimizer, nullptr);
        SetUnusualSettings(minimizer);
        const MinimizerSettings settings = MinimizerSettings::Of(minimizer);
        const double uniformity = m.cellType->GetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey);
        const qint64 classifications = m.profile->GetFittingClassifications();

        EXPECT_FALSE(m.profile->EstimateStateIndexValues()) << range;
        EXPECT_TRUE(m.profile->IsStateAwarePeakChoice());
        EXPECT_EQ(MinimizerSettings::Of(minimizer), settings) << range;
        EXPECT_EQ(minimizer->GetLowerBound(), -std::numeric_limits<double>::max());
        // Three passes over the two fitted States reclassify twice each, then the minimisation.
        EXPECT_GT(m.profile->GetFittingClassifications(), classifications + 6) << range;
        EXPECT_NEAR(m.State(1), 0.4 * range, 0.04 * range);
        EXPECT_NEAR(m.State(2), 0.4 * range, 0.04 * range);
        EXPECT_EQ(m.State(0), 0);
        EXPECT_EQ(m.State(3), range);
        ASSERT_EQ(m.f.document->Analyze(), 0);
        EXPECT_LT(m.cellType->GetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey), uniformity) << range;

        // Restoring the values ends the state-aware peak choice.
        m.profile->RestorePointValues(false, false);
        EXPECT_FALSE(m.profile->IsStateAwarePeakChoice());
    }
}

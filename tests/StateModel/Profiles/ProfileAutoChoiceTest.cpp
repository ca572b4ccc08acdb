// The automatic profile-type choice on analysed models: its three sources of data (unclassified
// events, the profile's histogram, the histograms of groups of states), what it suggests and
// offers, the shares of the peaks, and the conditions under which it does nothing; the phenotype
// texts that follow the estimates of a profile and of its linked Constant profiles; the adoption
// of a display transform.

#include "StateModel/Profiles/ProfileFitFixture.h"

#include "Transforms/CSmartTransform.h"
#include "StateModel/Profiles/PeakLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using fittest::FitModel;
using EP = CZV_CellTypeParameter;
using V = CZV_Value;
namespace L = zv::layouts;
namespace P = zv::peaks;

namespace {

std::vector<double> Means(EP* profile)
{
    std::vector<double> means;
    for (const auto& peak : profile->GetPeaks())
        means.push_back(P::Mean(*peak));
    return means;
}

double PercentSum(EP* profile)
{
    double sum = 0;
    for (const auto& peak : profile->GetPeaks())
        sum += peak->m_dPercent;
    return sum;
}

// A histogram of `bins` bins: Gaussians of SD 3 with the given heights at the given means.
QList<double> Histogram(qint32 bins, const std::vector<std::pair<double, double>>& heightAndMean)
{
    QList<double> histogram(bins, 0.0);
    for (qint32 b = 0; b < bins; ++b)
        for (const auto& [height, mean] : heightAndMean)
            histogram[b] += height * std::exp(-0.5 * std::pow((b - mean) / 3.0, 2));
    return histogram;
}

}  // namespace

// --- Sources ---------------------------------------------------------------------------------------

TEST(ProfileAutoChoice, UnclassifiedEventsBeforeAnyMatchedProfile)
{
    // A profile without points matches nothing: the choice reads the unclassified events.
    FitModel m(L::kNone, {{0.4, 30.0}, {0.6, 70.0}}, 4000);
    ASSERT_FALSE(m.cellType->HasMatchedProfile());
    m.profile->AutoChooseProfileType();
    const std::vector<double> means = Means(m.profile);
    ASSERT_EQ(means.size(), 2u);
    EXPECT_NEAR(means[0], 30, 1.5);
    EXPECT_NEAR(means[1], 70, 1.5);
    EXPECT_EQ(m.profile->GetProfileSuggestion(), QStringLiteral("Suggest Constant, StepUp, or StepDown"));
    EXPECT_EQ(m.profile->GetProfileChoices(),
              (QStringList{"Constant Profile for Brightest Peak", "Constant Profile for Dimmest Peak", "StepUp Profile",
                           "StepDown Profile"}));
    // The shares of the events follow the populations.
    EXPECT_NEAR(m.profile->GetPeaks()[0]->m_dPercent, 40, 4);
    EXPECT_NEAR(m.profile->GetPeaks()[1]->m_dPercent, 60, 4);
    EXPECT_GT(m.profile->GetTotalSeparationScore(), 0);
    EXPECT_NEAR(m.profile->GetTotalMeanTravel(), means[1] - means[0], 1e-9);
}

TEST(ProfileAutoChoice, TheProfilesOwnHistogramWithoutAProgression)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<double, double>> peaks;
        bool matched;
        qint32 type;
        QString suggestion;
        QStringList choices;
    };
    const Case cases[] = {
        {"one peak", {{200, 60}}, true, L::kConstant, "Constant", {"Constant Profile"}},
        {"one peak, not matched", {{200, 60}}, false, L::kConstant, "Suggest Constant", {"Constant"}},
        {"three peaks",
         {{100, 20}, {200, 50}, {100, 90}},
         false,
         L::kNone,
         "Suggest Constant, StepUp, or StepDown",
         {"Constant Profile for Brightest Peak", "Constant Profile for Dim1 Peak", "Constant Profile for Dimmest Peak",
          "StepUp Profile", "StepDown Profile"}},
    };
    for (const Case& c : cases) {
        FitModel m(L::kConstant, {{1.0, 50.0}}, 1000);
        m.cellType->SetHasMatchedProfile(true);
        m.cellType->SetHasMatchedProgression(false);
        m.profile->SetIntProperty(EP::kProfileTypeKey, c.type, CPropertyManager::kSilent);
        m.profile->SetBoolProperty(EP::kMatchStatusKey, c.matched, CPropertyManager::kSilent);
        m.profile->IntensityHistogram() = Histogram(m.profile->GetTableBins(), c.peaks);
        m.profile->AutoChooseProfileType();
        std::vector<double> expected;
        for (const auto& peak : c.peaks)
            expected.push_back(peak.second);
        const std::vector<double> means = Means(m.profile);
        ASSERT_EQ(means.size(), expected.size()) << c.name;
        for (size_t i = 0; i < means.size(); ++i)
            EXPECT_NEAR(means[i], expected[i], 1.0) << c.name << " peak " << i;
        EXPECT_EQ(m.profile->GetProfileSuggestion(), c.suggestion) << c.name;
        EXPECT_EQ(m.profile->GetProfileChoices(), c.choices) << c.name;
    }
}

TEST(ProfileAutoChoice, StateGroupsOfAMatchedProgression)
{
    struct Case
    {
        const char* name;
        qint32 type;
        qint32 maxType;
        QString suggestion;
        QStringList choices;
    };
    const Case cases[] = {
        {"matched StepUp", L::kStepUp, L::kNone, "StepUp", {"Choose StepUp Profile"}},
        {"StepDown set up", L::kStepDown, L::kNone, "Suggest StepUp", {"Choose StepUp Profile"}},
        {"capped at Constant", L::kStepUp, L::kConstant, "Suggest Constant", {"Choose Constant Profile"}},
    };
    for (const Case& c : cases) {
        FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 4000);
        ASSERT_FALSE(m.profile->FitProfile(false)) << c.name;
        ASSERT_TRUE(m.cellType->HasMatchedProgression()) << c.name;
        m.profile->SetIntProperty(EP::kProfileTypeKey, c.type, CPropertyManager::kSilent);
        m.profile->SetIntProperty(EP::kMaxProfileTypeKey, c.maxType, CPropertyManager::kSilent);
        m.profile->AutoChooseProfileType();
        const std::vector<double> means = Means(m.profile);
        ASSERT_EQ(means.size(), 2u) << c.name;
        EXPECT_NEAR(means[0], 30, 1.5) << c.name;
        EXPECT_NEAR(means[1], 70, 1.5) << c.name;
        // The dim peak holds over the first states, the bright one over the rest.
        EXPECT_EQ(P::First(*m.profile->GetPeaks()[0]), 0) << c.name;
        EXPECT_NEAR(P::Last(*m.profile->GetPeaks()[0]), 40, 3) << c.name;
        EXPECT_NEAR(P::First(*m.profile->GetPeaks()[1]), 40, 3) << c.name;
        EXPECT_EQ(m.profile->GetProfileSuggestion(), c.suggestion) << c.name;
        EXPECT_EQ(m.profile->GetProfileChoices(), c.choices) << c.name;
        EXPECT_NEAR(PercentSum(m.profile), 100, 5) << c.name;
    }
}

TEST(ProfileAutoChoice, EveryAnalysisRefreshesTheChoice)
{
    // The analysis in the fixture ran the choice through the cell type's profile averages.
    FitModel m(L::kNone, {{0.4, 30.0}, {0.6, 70.0}}, 2000);
    EXPECT_EQ(m.profile->GetProfileSuggestion(), QStringLiteral("Suggest Constant, StepUp, or StepDown"));
    EXPECT_EQ(m.profile->GetPeaks().size(), 2u);
}

TEST(ProfileAutoChoice, ConditionsThatLeaveEverythingAsItWas)
{
    struct Case
    {
        const char* name;
        std::function<void(FitModel&)> set;
    };
    const Case cases[] = {
        {"disabled",
         [](FitModel& m) { m.profile->SetBoolProperty(EP::kEnableParameterKey, false, CPropertyManager::kSilent); }},
        {"other resolution",
         [](FitModel& m) {
             m.profile->SetIntProperty(EP::kMaxParamResolutionKey, m.profile->GetTableBins() + 10,
                                       CPropertyManager::kSilent);
         }},
        {"unknown measurement",
         [](FitModel& m) {
             m.profile->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("FL9"), CPropertyManager::kSilent);
         }},
    };
    for (const Case& c : cases) {
        FitModel m(L::kNone, {{0.4, 30.0}, {0.6, 70.0}}, 1000);
        m.profile->ClearPeaks();
        c.set(m);
        m.profile->AutoChooseProfileType();
        EXPECT_TRUE(m.profile->GetPeaks().empty()) << c.name;
    }

    // A matched progression without an observation keeps what it had.
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 1000);
    m.cellType->SetHasMatchedProfile(true);
    m.cellType->SetHasMatchedProgression(true);
    m.profile->AutoChooseProfileType();
    const QString suggestion = m.profile->GetProfileSuggestion();
    const size_t peaks = m.profile->GetPeaks().size();
    CMatrix<double>& observed = m.profile->ObservedBinStateMatrix();
    for (qint32 b = 0; b < observed.GetRows(); ++b)
        for (qint32 s = 0; s < observed.GetCols(); ++s)
            observed[b][s] = 0;
    m.profile->SetIntProperty(EP::kProfileTypeKey, L::kConstant, CPropertyManager::kSilent);
    m.profile->AutoChooseProfileType();
    EXPECT_EQ(m.profile->GetProfileSuggestion(), suggestion);
    EXPECT_EQ(m.profile->GetPeaks().size(), peaks);
}

// --- Phenotype texts -------------------------------------------------------------------------------

namespace {

// Two cell types with a Constant "FL1" profile each, abbreviated "CD4".
struct TwoConstants
{
    analysistest::AnalysisFixture f;
    EP* a = nullptr;
    EP* b = nullptr;

    TwoConstants()
    {
        a = Add(QStringLiteral("A"));
        b = Add(QStringLiteral("B"));
    }
    EP* Add(const QString& name)
    {
        EP* profile =
            analysistest::AnalysisFixture::AddProfile(f.AddCellType(name, 0), QStringLiteral("FL1"), L::kNone, {});
        profile->UpdateDragPointsForType(L::kConstant);
        profile->SetStringProperty(EP::kParameterAbbreviationKey, QStringLiteral("CD4"), CPropertyManager::kSilent);
        return profile;
    }
    // b's first point tied to a's.
    void Link()
    {
        for (const char* name : {"Param", "SD"})
            b->GetDefinitionPointAt(0)->GetValue(QString::fromLatin1(name))->SetRelation(
                a->GetDefinitionPointAt(0)->GetValue(QString::fromLatin1(name)), L::kEqualTo, 1, 0, true);
    }
    static void SetFinder(EP* profile, qint32 finder)
    {
        profile->GetDefinitionPointAt(0)->GetParam()->SetIntProperty(V::kEstimateFromClosestPeakKey, finder,
                                                                     CPropertyManager::kNotifyAlways);
    }
    static QString Phenotype(EP* profile) { return profile->GetStringProperty(EP::kParameterPhenotypeKey); }
};

}  // namespace

TEST(ProfilePhenotype, FollowsTheEstimateOfTheFirstPoint)
{
    struct Case
    {
        const char* name;
        qint32 type;
        bool classifying;
        qint32 inverse;
        qint32 finder;
        const char* phenotype;
    };
    const Case cases[] = {
        {"dim", L::kConstant, true, 0, 2, "CD4-"},
        {"bright", L::kConstant, true, 0, 3, "CD4+"},
        {"bright, mode 5", L::kConstant, true, 5, 3, "CD4-"},
        {"not classifying", L::kConstant, false, 0, 2, "CD4"},
        {"none", L::kNone, true, 0, 2, "CD4"},
    };
    for (const Case& c : cases) {
        TwoConstants t;
        t.a->SetIntProperty(EP::kProfileTypeKey, c.type, CPropertyManager::kSilent);
        t.a->SetBoolProperty(EP::kUseForClassifyingKey, c.classifying, CPropertyManager::kSilent);
        t.a->SetIntProperty(EP::kInverseProfileKey, c.inverse, CPropertyManager::kSilent);
        TwoConstants::SetFinder(t.a, c.finder);
        EXPECT_EQ(TwoConstants::Phenotype(t.a), QString::fromLatin1(c.phenotype)) << c.name;
    }
}

TEST(ProfilePhenotype, LinkedConstantsFollowTheOneTheyAreTiedTo)
{
    TwoConstants t;
    EXPECT_EQ(t.b->CountLinkedConstantProfiles(), 0);
    t.Link();
    ASSERT_EQ(t.b->CountLinkedConstantProfiles(), 1);
    EXPECT_EQ(t.b->FindLinkedConstantProfile(0), t.a);
    EXPECT_EQ(t.b->FindLinkedConstantProfile(1), nullptr);

    // The estimate of a changes: b, estimating nothing itself, takes a's sign.
    TwoConstants::SetFinder(t.b, 0);
    EXPECT_EQ(TwoConstants::Phenotype(t.b), QStringLiteral("CD4"));
    TwoConstants::SetFinder(t.a, 2);
    EXPECT_EQ(TwoConstants::Phenotype(t.a), QStringLiteral("CD4-"));
    EXPECT_EQ(TwoConstants::Phenotype(t.b), QStringLiteral("CD4-"));
    TwoConstants::SetFinder(t.a, 3);
    EXPECT_EQ(TwoConstants::Phenotype(t.b), QStringLiteral("CD4+"));
    // With a estimating from neither end peak, b copies a's text while their modes agree.
    t.a->GetDefinitionPointAt(0)->GetParam()->SetIntProperty(V::kEstimateFromClosestPeakKey, 1,
                                                             CPropertyManager::kSilent);
    t.a->SetStringProperty(EP::kParameterPhenotypeKey, QStringLiteral("CD4 low"), CPropertyManager::kSilent);
    t.b->UpdatePhenotype();
    EXPECT_EQ(TwoConstants::Phenotype(t.b), QStringLiteral("CD4 low"));
    t.b->SetIntProperty(EP::kInverseProfileKey, 5, CPropertyManager::kSilent);
    t.b->UpdatePhenotype();
    EXPECT_EQ(TwoConstants::Phenotype(t.b), QStringLiteral("CD4"));

    // A profile that may not be overridden is no longer linked.
    t.a->SetBoolProperty(EP::kDisableParameterOverrideKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(t.b->CountLinkedConstantProfiles(), 0);
}

// --- The display transform -------------------------------------------------------------------------

TEST(ProfileAutoChoice, AdoptsADifferentTransformUnlessLocked)
{
    FitModel m(L::kNone, {{0.4, 30.0}, {0.6, 70.0}}, 1000);
    CSmartTransform* own = m.profile->GetTransform();
    ASSERT_NE(own, nullptr);
    CSmartTransform other;
    other.CopyFrom(own);
    EXPECT_FALSE(m.profile->AdoptTransform(&other));
    EXPECT_FALSE(m.profile->AdoptTransform(nullptr));

    other.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, own->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey) + 7,
                            CPropertyManager::kSilent);
    m.profile->SetBoolProperty(EP::kParameterLockTransformKey, true, CPropertyManager::kSilent);
    EXPECT_FALSE(m.profile->AdoptTransform(&other));
    EXPECT_NE(own->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey),
              other.GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey));

    m.profile->SetBoolProperty(EP::kParameterLockTransformKey, false, CPropertyManager::kSilent);
    m.profile->ClearPeaks();
    EXPECT_TRUE(m.profile->AdoptTransform(&other));
    EXPECT_EQ(own->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey),
              other.GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey));
    // The choice ran again on the new scale.
    EXPECT_EQ(m.profile->GetPeaks().size(), 2u);
    EXPECT_FALSE(m.profile->AdoptTransform(&other));
}

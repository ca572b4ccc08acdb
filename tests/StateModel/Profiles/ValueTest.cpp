// The point value: constraint resolution through its relations, commits, the initial value, the
// running statistics, fit propagation, the upgrades of older objects and the estimate texts.

#include "StateModel/Profiles/ProfileTree.h"

#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_Relation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace profiletest;
using R = CZV_Relation;
using V = CZV_Value;

namespace {

struct Values
{
    CTestRoot root;
    CSmartObject* holder = new CSmartObject(QStringLiteral("Holder"), QString());
    Values() { root.AddChild(holder); }
    CZV_Value* Add(const QString& name, double value, qint32 kind = V::kIntensity)
    {
        return AddValue(holder, name, value, kind);
    }
};

double Current(const CZV_Value* v)
{
    return v->GetCurrentValue();
}

}  // namespace

TEST(PointValue, EqualToPairCommitsOnBothAndTheNestedCallAnswersAtOnce)
{
    Values t;
    CZV_Value* a = t.Add(QStringLiteral("A"), 1);
    CZV_Value* b = t.Add(QStringLiteral("B"), 2);
    a->SetRelation(b, R::kEqualTo, 1, 0, true);
    ASSERT_NE(a->FindRelation(b, R::kEqualTo), nullptr);
    ASSERT_NE(b->FindRelation(a, R::kEqualTo), nullptr);

    EXPECT_DOUBLE_EQ(a->ConstrainValue(5, true), 5);
    EXPECT_DOUBLE_EQ(Current(a), 5);
    EXPECT_DOUBLE_EQ(Current(b), 5);
    EXPECT_FALSE(a->IsConstraining());
    EXPECT_FALSE(b->IsConstraining());
    // The partner's copy of the link value follows.
    EXPECT_DOUBLE_EQ(a->FindRelation(b, R::kEqualTo)->GetDoubleProperty(R::kRelationLinkValueKey), 5);

    // Moving the other end moves this one back.
    EXPECT_DOUBLE_EQ(b->ConstrainValue(-3, true), -3);
    EXPECT_DOUBLE_EQ(Current(a), -3);
}

TEST(PointValue, RelationsThatNeverSettleAreRefusedAndNothingIsStored)
{
    Values t;
    CZV_Value* v = t.Add(QStringLiteral("V"), 3);
    // Above 10 and below 5 at once: every pass moves the value again.
    v->SetRelationValue(10, R::kGreaterThan, 1, 0);
    v->SetRelationValue(5, R::kLessThan, 1, 0);
    EXPECT_DOUBLE_EQ(v->ConstrainValue(7, true), 3);
    EXPECT_DOUBLE_EQ(v->ConstrainValue(7, false), 3);
    EXPECT_DOUBLE_EQ(Current(v), 3);
    EXPECT_FALSE(v->HasProperty(V::kInitialValueKey));
}

TEST(PointValue, SpreadIsAtLeastHalfAndAFixedValueAnswersItsLastLegalValue)
{
    Values t;
    CZV_Value* sd = t.Add(QStringLiteral("SD"), 3, V::kStandardDeviation);
    EXPECT_DOUBLE_EQ(sd->ConstrainValue(0.2, false), 0.5);
    EXPECT_DOUBLE_EQ(sd->ConstrainValue(0.2, true), 0.5);
    EXPECT_DOUBLE_EQ(Current(sd), 0.5);
    EXPECT_DOUBLE_EQ(sd->ConstrainValue(0.7, false), 0.7);

    CZV_Value* fixed = t.Add(QStringLiteral("Fixed"), 4);
    fixed->SetBoolProperty(V::kCanChangeKey, false, CPropertyManager::kSilent);
    EXPECT_DOUBLE_EQ(fixed->ConstrainValue(9, true), 4);
    // A value typed into the page snaps back.
    fixed->SetDoubleProperty(V::kCurrentValueKey, 9, CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(Current(fixed), 4);
    EXPECT_DOUBLE_EQ(fixed->GetDoubleProperty(V::kLastLegalValueKey), 4);
}

TEST(PointValue, TypedValueIsPulledToTheNearestLegalValue)
{
    Values t;
    CZV_Value* v = t.Add(QStringLiteral("V"), 50, V::kExtra);
    v->SetRelationValue(0, R::kGreaterThan, 1, 0);
    v->SetRelationValue(100, R::kLessThan, 1, 0);
    v->SetDoubleProperty(V::kCurrentValueKey, 150, CPropertyManager::kNotifyAlways);
    EXPECT_NEAR(Current(v), 99.99999, 1e-9);
    EXPECT_NEAR(v->GetDoubleProperty(V::kLastLegalValueKey), 99.99999, 1e-9);
    v->SetDoubleProperty(V::kCurrentValueKey, -5, CPropertyManager::kNotifyAlways);
    EXPECT_NEAR(Current(v), 0.00001, 1e-12);
}

TEST(PointValue, WithoutRelationListTheProposalIsStoredEvenWithoutCommit)
{
    CZV_Value loose(QStringLiteral("Loose"), 1, V::kIntensity);  // never added: no children
    ASSERT_EQ(loose.GetRelations(), nullptr);
    EXPECT_DOUBLE_EQ(loose.ConstrainValue(8, false), 8);
    EXPECT_DOUBLE_EQ(loose.GetCurrentValue(), 8);
}

TEST(PointValue, FirstCommitSetsTheInitialValueAndLaterOnesOnlyWhenAsked)
{
    Values t;
    CZV_Value* v = t.Add(QStringLiteral("V"), 1);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kInitialValueKey), -1);
    v->ConstrainValue(7, true);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kInitialValueKey), 7);
    v->ConstrainValue(9, true);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kInitialValueKey), 7);
    v->CommitValue();
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kLastLegalValueKey), 9);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kInitialValueKey), 7);
    CZV_Value::SetUpdateInitialValues(true);
    v->CommitValue();
    CZV_Value::SetUpdateInitialValues(false);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kInitialValueKey), 9);
}

TEST(PointValue, ACommitThatMeetsADisagreeingRelationPutsBackWhatItMoved)
{
    Values t;
    CZV_Value* a = t.Add(QStringLiteral("A"), 1);
    CZV_Value* b = t.Add(QStringLiteral("B"), 1);
    CZV_Value* c = t.Add(QStringLiteral("C"), 20);
    a->SetRelation(b, R::kEqualTo, 1, 0, true);
    b->SetRelation(c, R::kEqualTo, 1, 0, true);
    a->SetRelation(c, R::kLessThan, 1, 0, true);
    // A may not push C: once B has dragged C along, "A less than C" disagrees.
    a->FindRelation(c, R::kLessThan)->SetBoolProperty(R::kLinkCanChangeKey, false, CPropertyManager::kSilent);
    a->CommitValue();

    EXPECT_DOUBLE_EQ(a->ConstrainValue(12, true), 1);
    EXPECT_DOUBLE_EQ(Current(a), 1);
    EXPECT_DOUBLE_EQ(Current(b), 1);
    EXPECT_DOUBLE_EQ(Current(c), 20);
    // Without the bound on C the same move goes through, and stays.
    a->FindRelation(c, R::kLessThan)->SetBoolProperty(R::kEnableKey, false, CPropertyManager::kSilent);
    EXPECT_DOUBLE_EQ(a->ConstrainValue(6, true), 6);
    EXPECT_DOUBLE_EQ(Current(a), 6);
    EXPECT_DOUBLE_EQ(Current(b), 6);
    EXPECT_DOUBLE_EQ(Current(c), 6);
}

TEST(PointValue, RunningStatisticsReplaceTheLastFileAndUseTheSampleSD)
{
    Values t;
    CZV_Value* v = t.Add(QStringLiteral("V"), 10);
    v->AddToStatistics(7);
    v->SetDoubleProperty(V::kCurrentValueKey, 20, CPropertyManager::kSilent);
    EXPECT_TRUE(v->AddToStatistics(7));
    EXPECT_EQ(v->GetIntProperty(V::kStatNumberKey), 1);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kStatMeanKey), 20);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kStatLowestValueKey), 20);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kStatHighestValueKey), 20);

    v->ResetStatistics();
    EXPECT_EQ(v->GetIntProperty(V::kStatNumberKey), 0);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kStatLowestValueKey), 100);
    v->SetDoubleProperty(V::kCurrentValueKey, 2, CPropertyManager::kSilent);
    v->AddToStatistics(1);
    v->SetDoubleProperty(V::kCurrentValueKey, 4, CPropertyManager::kSilent);
    v->AddToStatistics(2);
    EXPECT_EQ(v->GetIntProperty(V::kStatNumberKey), 2);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kStatMeanKey), 3);
    EXPECT_NEAR(v->GetDoubleProperty(V::kStatSDKey), std::sqrt(2.0), 1e-12);

    v->ResetStatistics();
    v->SetDoubleProperty(V::kCurrentValueKey, 150, CPropertyManager::kSilent);
    v->AddToStatistics(1);
    v->SetDoubleProperty(V::kCurrentValueKey, 160, CPropertyManager::kSilent);
    v->AddToStatistics(2);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kStatLowestValueKey), 100);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kStatHighestValueKey), 160);
}

TEST(PointValue, FittingOneEndOfAnEqualTieSwitchesTheOtherOff)
{
    Values t;
    CZV_Value* a = t.Add(QStringLiteral("A"), 1);
    CZV_Value* b = t.Add(QStringLiteral("B"), 1);
    b->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kSilent);
    a->SetRelation(b, R::kEqualTo, 1, 0, true);
    EXPECT_TRUE(b->GetBoolProperty(V::kFitStatusKey));  // A did not fit when the tie was made
    a->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(b->GetBoolProperty(V::kFitStatusKey));
    // Fitting also asks for an estimate from the closest peak.
    EXPECT_EQ(a->GetIntProperty(V::kEstimateFromClosestPeakKey), 1);

    // A tie made while this value fits switches the linked one off at once.
    CZV_Value* c = t.Add(QStringLiteral("C"), 1);
    c->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kSilent);
    a->SetRelation(c, R::kLinearTo, 1, 2, true);
    EXPECT_FALSE(c->GetBoolProperty(V::kFitStatusKey));
}

TEST(PointValue, OlderObjectsAreUpgraded)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(2);
    CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(0);
    point->GetParam()->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kSilent);
    CZV_Value* sd = point->GetSD();
    sd->SetBoolProperty(V::kFitStatusKey, false, CPropertyManager::kSilent);
    sd->SetIntProperty(V::kEstimateFromClosestPeakKey, 0, CPropertyManager::kSilent);
    sd->ConvertPropertiesFromVersion(0);
    EXPECT_TRUE(sd->GetBoolProperty(V::kFitStatusKey));
    EXPECT_EQ(sd->GetIntProperty(V::kEstimateFromClosestPeakKey), 1);

    for (CZV_Value* v : {point->GetParam(), point->GetState(), point->GetSD()})
        v->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("old"), CPropertyManager::kSilent);
    point->GetParam()->ConvertPropertiesFromVersion(1);
    point->GetState()->ConvertPropertiesFromVersion(1);
    point->GetSD()->ConvertPropertiesFromVersion(1);
    EXPECT_EQ(point->GetParam()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Intensity"));
    EXPECT_EQ(point->GetState()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("State"));
    EXPECT_EQ(point->GetSD()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("SD"));
}

TEST(PointValue, EstimateTextsDifferBetweenThePageAndTheHandleTip)
{
    Values t;
    CZV_Value* v = t.Add(QStringLiteral("V"), 1);
    EXPECT_EQ(CZV_Value::EstimateChoiceTexts().value(0), QStringLiteral("User Estimate"));
    const CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(V::kEstimateFromClosestPeakKey);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(v->GetEstimateText(), QStringLiteral("No Estimate"));
    v->SetIntProperty(V::kEstimateFromClosestPeakKey, 6, CPropertyManager::kSilent);
    EXPECT_EQ(v->GetEstimateText(), QStringLiteral("Tallest Peak"));
    v->SetIntProperty(V::kEstimateFromClosestPeakKey, 7, CPropertyManager::kSilent);
    EXPECT_EQ(v->GetEstimateText(), QString());
    EXPECT_EQ(v->GetFitStatusText(), QStringLiteral("Fit Off"));
    v->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(v->GetFitStatusText(), QStringLiteral("Fit On"));
}

TEST(PointValue, NewValueHasItsKindDescriptionAndBothLists)
{
    Values t;
    CZV_Value* v = t.Add(QStringLiteral("State"), 12.5, V::kStateIndex);
    EXPECT_DOUBLE_EQ(v->GetDoubleProperty(V::kLastLegalValueKey), 12.5);
    EXPECT_EQ(v->GetValueType(), 1);
    EXPECT_EQ(v->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("State Index Value"));
    ASSERT_NE(v->GetRelations(), nullptr);
    ASSERT_NE(v->GetStatistics(), nullptr);
    EXPECT_EQ(v->GetRelations()->GetStringProperty(CDumbObject::kDescriptionKey),
              QStringLiteral("Edit all relations for State"));
    EXPECT_EQ(v->GetClassVersion(), 2);
    EXPECT_EQ(CZV_Value::KindDescription(V::kOther), QString());
}

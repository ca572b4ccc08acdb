// Control definition points: their values, the optional values that follow the interpolation
// type and the branch switch, loading, branch positions, the line spread, the model's mark of
// the value set and the re-linking of relations after a rename.

#include "StateModel/Profiles/ProfileTree.h"

#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CArchive.h"
#include "StateModel/Profiles/IDefinitionPointHandle.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <memory>

using namespace profiletest;
using P = CZV_ParameterDefinitionPoint;
using V = CZV_Value;

namespace {

QStringList ValueNames(const CSmartObject* point)
{
    QStringList names;
    for (const CDumbObject* child : point->GetChildren())
        names.append(child->GetName());
    return names;
}

void SetType(P* point, qint32 type)
{
    point->SetIntProperty(P::kInterpolationTypeKey, type, CPropertyManager::kNotifyAlways);
}

}  // namespace

TEST(DefinitionPoint, NewPointHoldsIntensityStateAndSpread)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(0);
    P* point = ProfileTree::AddPoint(profile, QStringLiteral("Start"), 42, 25);
    EXPECT_EQ(ValueNames(point), (QStringList{"Param", "State", "SD"}));
    EXPECT_EQ(point->GetParam()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Intensity"));
    EXPECT_EQ(point->GetState()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("State"));
    EXPECT_EQ(point->GetSD()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("SD"));
    EXPECT_DOUBLE_EQ(point->GetParam()->GetCurrentValue(), 42);
    EXPECT_DOUBLE_EQ(point->GetState()->GetCurrentValue(), 25);
    EXPECT_DOUBLE_EQ(point->GetSD()->GetCurrentValue(), 3.0);
    EXPECT_EQ(point->GetSD()->GetValueType(), V::kStandardDeviation);
    EXPECT_EQ(point->GetState()->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(point->GetAsymmetry(), nullptr);
    EXPECT_EQ(point->GetProfile(), profile);
    EXPECT_EQ(point->GetCellType(), profile->GetCellType());
}

TEST(DefinitionPoint, OptionalValuesFollowTheInterpolationType)
{
    ProfileTree tree;
    P* point = tree.ProfileWithPoints(2)->GetDefinitionPointAt(0);
    SetType(point, P::kParabolicLinear);
    EXPECT_EQ(ValueNames(point), (QStringList{"Param", "State", "SD", "Splice1", "Splice2"}));
    EXPECT_DOUBLE_EQ(point->GetSplice1()->GetCurrentValue(), 33);
    EXPECT_DOUBLE_EQ(point->GetSplice2()->GetCurrentValue(), 67);
    EXPECT_FALSE(point->GetSplice1()->GetBoolProperty(V::kFitStatusKey));

    SetType(point, P::kCubic);
    EXPECT_EQ(ValueNames(point), (QStringList{"Param", "State", "SD", "Asymmetry", "Flatten"}));
    EXPECT_DOUBLE_EQ(point->GetAsymmetry()->GetCurrentValue(), 50);
    EXPECT_DOUBLE_EQ(point->GetFlatten()->GetCurrentValue(), 50);
    EXPECT_TRUE(point->GetAsymmetry()->GetBoolProperty(V::kFitStatusKey));
    EXPECT_EQ(point->GetAsymmetry()->GetIntProperty(V::kEstimateFromClosestPeakKey), 1);
    EXPECT_EQ(point->GetAsymmetry()->GetRelations()->GetChildCount(), 2);

    point->GetAsymmetry()->ConstrainValue(40, true);
    SetType(point, P::kParabolic);
    EXPECT_EQ(ValueNames(point), (QStringList{"Param", "State", "SD", "Asymmetry"}));
    EXPECT_DOUBLE_EQ(point->GetAsymmetry()->GetCurrentValue(), 40);

    SetType(point, P::kLinear);
    EXPECT_EQ(ValueNames(point), (QStringList{"Param", "State", "SD"}));
}

TEST(DefinitionPoint, OptionalValuesStayStrictlyBetweenZeroAndHundred)
{
    ProfileTree tree;
    P* point = tree.ProfileWithPoints(2)->GetDefinitionPointAt(0);
    SetType(point, P::kParabolic);
    CZV_Value* asymmetry = point->GetAsymmetry();
    ASSERT_NE(asymmetry, nullptr);
    asymmetry->SetDoubleProperty(V::kCurrentValueKey, 150, CPropertyManager::kNotifyAlways);
    EXPECT_NEAR(asymmetry->GetCurrentValue(), 99.99999, 1e-9);
    asymmetry->SetDoubleProperty(V::kCurrentValueKey, -5, CPropertyManager::kNotifyAlways);
    EXPECT_NEAR(asymmetry->GetCurrentValue(), 0.00001, 1e-12);
}

TEST(DefinitionPoint, BranchPointAddsTheResponderFractionAndFitsTheProjection)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(4);
    P* point = profile->GetDefinitionPointAt(1);
    EXPECT_FALSE(profile->GetBoolProperty(CZV_CellTypeParameter::kFitProjectionKey));
    point->SetBoolProperty(P::kBranchPointKey, true, CPropertyManager::kNotifyAlways);
    ASSERT_NE(point->GetResponderFraction(), nullptr);
    EXPECT_DOUBLE_EQ(point->GetResponderFraction()->GetCurrentValue(), 50);
    EXPECT_TRUE(profile->GetBoolProperty(CZV_CellTypeParameter::kFitProjectionKey));
    point->SetBoolProperty(P::kBranchPointKey, false, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(point->GetResponderFraction(), nullptr);
}

TEST(DefinitionPoint, NothingChangesWhileAnArchiveIsOpen)
{
    ProfileTree tree;
    P* point = tree.ProfileWithPoints(2)->GetDefinitionPointAt(0);
    QByteArray bytes;
    CArchive::BeginMemoryArchive(CArchive::kStoring, &bytes);
    SetType(point, P::kCubic);
    CArchive::EndArchive();
    EXPECT_EQ(point->GetAsymmetry(), nullptr);
    SetType(point, P::kParabolic);
    EXPECT_NE(point->GetAsymmetry(), nullptr);
}

TEST(DefinitionPoint, LoadingDropsExtraAndRestoresTheOptionalValues)
{
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        ProfileTree tree;
        CZV_CellTypeParameter* profile = tree.ProfileWithPoints(2);
        P* source = profile->GetDefinitionPointAt(0);
        SetType(source, P::kParabolicLinear);
        source->GetSplice1()->ConstrainValue(20, true);
        auto* extra = new CZV_Value(QStringLiteral("Extra"), 5, V::kExtra);
        ASSERT_NE(source->AddChild(extra), nullptr);
        P* target = profile->GetDefinitionPointAt(1);
        ASSERT_EQ(archivetest::RoundTrip(source, target, format), 0);
        EXPECT_EQ(target->GetExtra(), nullptr);
        EXPECT_EQ(target->GetIntProperty(P::kInterpolationTypeKey), P::kParabolicLinear);
        ASSERT_NE(target->GetSplice1(), nullptr);
        EXPECT_DOUBLE_EQ(target->GetSplice1()->GetCurrentValue(), 20);
        EXPECT_DOUBLE_EQ(target->GetSplice1()->GetDoubleProperty(V::kLastLegalValueKey), 20);
        EXPECT_EQ(target->GetSplice1()->GetRelations()->GetChildCount(), 2);
    }
}

TEST(DefinitionPoint, BranchPositionsAreTheOddInnerPointsOfLongerProfiles)
{
    struct Row { int count; QList<int> branchable; };
    const Row rows[] = {{6, {1, 3}}, {4, {1}}, {3, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        ProfileTree tree;
        CZV_CellTypeParameter* profile = tree.ProfileWithPoints(row.count);
        QList<int> found;
        for (int i = 0; i < row.count; ++i) {
            if (profile->GetDefinitionPointAt(i)->CanBeBranchPoint())
                found.append(i);
        }
        EXPECT_EQ(found, row.branchable);
    }
    P loose(QStringLiteral("Loose"), 1, 2);
    EXPECT_FALSE(loose.CanBeBranchPoint());
}

TEST(DefinitionPoint, LineSpreadAsConstantCVDividesByAtLeastOne)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(2);
    P* point = profile->GetDefinitionPointAt(0);
    // Manual point entry: the new spread leaves the points' SDs as the handles set them.
    profile->SetIntProperty(CZV_CellTypeParameter::kVarianceSourceKey, 2, CPropertyManager::kSilent);
    point->GetSD()->SetDoubleProperty(V::kCurrentValueKey, 12, CPropertyManager::kSilent);
    point->GetParam()->SetDoubleProperty(V::kCurrentValueKey, 0.5, CPropertyManager::kSilent);
    profile->SetIntProperty(CZV_CellTypeParameter::kCVModeKey, 1, CPropertyManager::kSilent);
    point->UpdateLineSpread();
    EXPECT_DOUBLE_EQ(profile->GetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey), 1200);
    point->GetParam()->SetDoubleProperty(V::kCurrentValueKey, 40, CPropertyManager::kSilent);
    point->UpdateLineSpread();
    EXPECT_DOUBLE_EQ(profile->GetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey), 30);
    profile->SetIntProperty(CZV_CellTypeParameter::kCVModeKey, 0, CPropertyManager::kSilent);
    point->UpdateLineSpread();
    EXPECT_DOUBLE_EQ(profile->GetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey), 12);
}

TEST(DefinitionPoint, ValuesJoiningOrLeavingARealListMarkTheModel)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(0);
    ProfileTree::AddPoint(profile, QStringLiteral("A"), 1, 0);
    EXPECT_EQ(tree.model->valueSetMarks, 3);
    P* point = profile->GetDefinitionPointAt(0);
    SetType(point, P::kParabolic);
    EXPECT_EQ(tree.model->valueSetMarks, 4);
    SetType(point, P::kLinear);
    EXPECT_EQ(tree.model->valueSetMarks, 5);
    profile->GetAllDefinitionPoints()->DeleteChild(point, false, false);
    EXPECT_EQ(tree.model->valueSetMarks, 6);

    // A working copy of the points marks nothing.
    profile->GetAllDefinitionPoints()->SetTemporary(true);
    const int before = tree.model->valueSetMarks;
    P* scratch = ProfileTree::AddPoint(profile, QStringLiteral("B"), 1, 0);
    profile->GetAllDefinitionPoints()->DeleteChild(scratch, false, false);
    EXPECT_EQ(tree.model->valueSetMarks, before);
}

TEST(DefinitionPoint, ARenameRelinksTheRelationsThatPointedAtTheOldPath)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(3);
    CZV_Value* first = profile->GetDefinitionPointAt(0)->GetState();
    P* second = profile->GetDefinitionPointAt(1);
    first->SetRelation(second->GetState(), CZV_Relation::kLessThan, 1, 0, true);
    CZV_Relation* relation = first->FindRelation(second->GetState(), CZV_Relation::kLessThan);
    ASSERT_NE(relation, nullptr);
    ASSERT_TRUE(profile->GetAllDefinitionPoints()->RenameChild(second, QStringLiteral("Middle")));
    EXPECT_EQ(relation->GetStringProperty(CZV_Relation::kRelationLinkPathKey),
              QStringLiteral("/Model/AllCellTypes/CT/All_CT_Params/CD4/AllDefPts/Middle/State/"));
    EXPECT_EQ(relation->GetStringProperty(CZV_Relation::kRelationLinkNameKey), QStringLiteral("CT (CT): CD4: Middle"));
    // The path is the link now: it resolves again after the cache is dropped.
    relation->UpdateLinkPath();
    EXPECT_EQ(relation->GetLinkedPoint(), second->GetState());
}

TEST(DefinitionPoint, StoringInitialValuesCommitsEveryValue)
{
    ProfileTree tree;
    P* point = tree.ProfileWithPoints(2)->GetDefinitionPointAt(1);
    point->GetParam()->SetDoubleProperty(V::kCurrentValueKey, 77, CPropertyManager::kSilent);
    point->StoreInitialValues();
    EXPECT_DOUBLE_EQ(point->GetParam()->GetDoubleProperty(V::kInitialValueKey), 77);
    EXPECT_DOUBLE_EQ(point->GetParam()->GetDoubleProperty(V::kLastLegalValueKey), 77);
    EXPECT_FALSE(CZV_Value::UpdateInitialValues());
}

TEST(DefinitionPointList, NeighboursAndFittedCounts)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(3);
    CZV_AllDefinitionPoints* list = profile->GetAllDefinitionPoints();
    EXPECT_EQ(list->GetPreviousPoint(list->GetPointAt(0)), nullptr);
    EXPECT_EQ(list->GetNextPoint(list->GetPointAt(2)), nullptr);
    EXPECT_EQ(list->GetPointAt(1)->GetNextPoint(), list->GetPointAt(2));
    EXPECT_EQ(list->CountFittedValues(CZV_AllDefinitionPoints::kAllOptionalValues), 0);
    list->GetPointAt(0)->GetState()->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kSilent);
    list->GetPointAt(2)->GetState()->SetBoolProperty(V::kFitStatusKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(list->CountFittedValues(1), 2);
    SetType(list->GetPointAt(0), P::kCubic);  // two fitted optional values
    EXPECT_EQ(list->CountFittedValues(CZV_AllDefinitionPoints::kAllOptionalValues), 2);
    EXPECT_EQ(list->CountFittedValues(10), 0);
    EXPECT_EQ(list->CountFittedValues(-1), 0);
}

TEST(DefinitionPointList, NewMembersAreNumberedAndCopiesReplaceThePoints)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(2);
    CZV_AllDefinitionPoints* list = profile->GetAllDefinitionPoints();
    list->SetStringProperty(CSmartObject::kChildBaseNameKey, QStringLiteral("Pt"), CPropertyManager::kSilent);
    CDumbObject* made = list->CreateChild();
    ASSERT_NE(dynamic_cast<P*>(made), nullptr);
    EXPECT_EQ(made->GetName(), QStringLiteral("Pt.2"));
    delete made;

    CZV_CellTypeParameter* other = tree.ProfileWithPoints(3, QStringLiteral("Other"));
    CZV_AllDefinitionPoints* copy = other->GetAllDefinitionPoints();
    copy->CopyFrom(list);
    ASSERT_EQ(copy->GetChildCount(), 2);
    EXPECT_EQ(copy->GetPointAt(1)->GetName(), QStringLiteral("P1"));
    EXPECT_DOUBLE_EQ(copy->GetPointAt(1)->GetState()->GetCurrentValue(), 100);
}

TEST(DefinitionPoint, BranchValuesComeFromTheBranchListEntry)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(4);
    P* start = profile->GetDefinitionPointAt(0);
    double intensity = -1;
    double spread = -1;
    EXPECT_FALSE(start->GetBranchParamAndSD(0, intensity, spread));
    P* first = profile->GetDefinitionPointAt(1);
    P* second = profile->GetDefinitionPointAt(3);
    first->GetSD()->SetDoubleProperty(V::kCurrentValueKey, 4, CPropertyManager::kSilent);
    second->GetSD()->SetDoubleProperty(V::kCurrentValueKey, 6, CPropertyManager::kSilent);
    start->BranchList() = {first, second};
    ASSERT_TRUE(start->GetBranchParamAndSD(0, intensity, spread));
    EXPECT_DOUBLE_EQ(intensity, 10);
    EXPECT_DOUBLE_EQ(spread, 4);
    ASSERT_TRUE(start->GetBranchParamAndSD(5, intensity, spread));
    EXPECT_DOUBLE_EQ(intensity, 30);
    EXPECT_DOUBLE_EQ(spread, 6);
}

namespace {

// A handle that records what the point asks of it, and whether the point's updating flag was set
// while it was asked.
class RecordingHandle : public QObject, public IDefinitionPointHandle
{
public:
    explicit RecordingHandle(const P* point) : m_point(point) {}
    void MoveToStateValue(double state) override { calls.append(QStringLiteral("state %1 %2").arg(state).arg(m_point->IsUpdating())); }
    void MoveToParamValue(double param) override { calls.append(QStringLiteral("param %1 %2").arg(param).arg(m_point->IsUpdating())); }
    void OnSpreadChanged(double spread) override { calls.append(QStringLiteral("spread %1").arg(spread)); }
    bool IsMoving() const override { return moving; }

    QStringList calls;
    bool moving = false;

private:
    const P* m_point;
};

}  // namespace

TEST(DefinitionPoint, CommittedValuesMoveTheHandleUnlessItIsMovingItself)
{
    ProfileTree tree;
    P* point = tree.ProfileWithPoints(2)->GetDefinitionPointAt(0);
    RecordingHandle handle(point);
    point->SetHandle(&handle);

    point->GetState()->ConstrainValue(12.5, true);
    point->GetParam()->ConstrainValue(40, true);
    point->GetSD()->ConstrainValue(0.5, true);
    EXPECT_EQ(handle.calls, (QStringList{"state 12.5 1", "param 40 1", "spread 0.5"}));
    EXPECT_FALSE(point->IsUpdating());

    // The handle's own drag wrote the value: it is not moved again, but the spread still redraws.
    handle.calls.clear();
    handle.moving = true;
    point->GetState()->ConstrainValue(20, true);
    point->GetParam()->ConstrainValue(30, true);
    point->GetSD()->ConstrainValue(0.7, true);
    EXPECT_EQ(handle.calls, (QStringList{"spread 0.7"}));
}

TEST(DefinitionPoint, AHandleDeletedByItsGraphLeavesThePointWithoutOne)
{
    ProfileTree tree;
    P* point = tree.ProfileWithPoints(2)->GetDefinitionPointAt(0);
    auto handle = std::make_unique<RecordingHandle>(point);
    point->SetHandle(handle.get());
    handle.reset();
    EXPECT_EQ(point->GetHandle(), nullptr);
    point->GetState()->ConstrainValue(15, true);  // must not reach the deleted handle
    EXPECT_DOUBLE_EQ(point->GetState()->GetCurrentValue(), 15);
}

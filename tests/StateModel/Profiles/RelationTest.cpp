// Relations between point values: the arithmetic of the six kinds, partners, deletion, stored
// paths, the re-aiming into the own cell type, the refusal of a multiplier of 0 with an inverse,
// duplicates, and a property test over small graphs of relations.

#include "StateModel/Profiles/ProfileTree.h"

#include "SmartSystem/ArchiveTestSupport.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>

using namespace profiletest;
using R = CZV_Relation;
using V = CZV_Value;

namespace {

struct RelationValues
{
    CTestRoot root;
    CSmartObject* holder = new CSmartObject(QStringLiteral("Holder"), QString());
    RelationValues() { root.AddChild(holder); }
    CZV_Value* Add(const QString& name, double value, qint32 kind = V::kIntensity)
    {
        return AddValue(holder, name, value, kind);
    }
};

struct KindCase
{
    const char* name;
    qint32 kind;
    double multiplier;
    double offset;
    bool linked;           // else a constant relation with link value `other`
    double other;          // the linked value's CurrentValue, or the constant
    bool otherCanChange;
    double proposed;
    double expected;
    double otherAfter;     // the linked value after a committing application
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class RelationKinds : public testing::TestWithParam<KindCase>
{
};

}  // namespace

TEST_P(RelationKinds, GiveTheSpecifiedValue)
{
    const KindCase& c = GetParam();
    RelationValues t;
    CZV_Value* owner = t.Add(QStringLiteral("Owner"), 0);
    CZV_Relation* relation = nullptr;
    CZV_Value* other = nullptr;
    if (c.linked) {
        other = t.Add(QStringLiteral("Other"), c.other);
        other->SetBoolProperty(V::kCanChangeKey, c.otherCanChange, CPropertyManager::kSilent);
        owner->SetRelation(other, c.kind, c.multiplier, c.offset, false, nullptr, &relation);
    } else {
        owner->SetRelationValue(c.other, c.kind, c.multiplier, c.offset);
        relation = owner->GetRelations()->FindConstantRelation(c.kind);
    }
    ASSERT_NE(relation, nullptr);
    EXPECT_NEAR(relation->ApplyToValue(c.proposed, true), c.expected, 1e-9);
    if (other) {
        EXPECT_NEAR(other->GetCurrentValue(), c.otherAfter, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Relation, RelationKinds,
    testing::Values(KindCase{"UnlinkedLessThanCaps150", R::kLessThan, 1, 0, false, 100, true, 150, 99.99999, 0},
                    KindCase{"UnlinkedLessThanKeeps42", R::kLessThan, 1, 0, false, 100, true, 42, 42, 0},
                    KindCase{"UnlinkedGreaterThanLifts", R::kGreaterThan, 1, 0, false, 0, true, -5, 0.00001, 0},
                    KindCase{"EqualMovesAChangeableLink", R::kEqualTo, 1, 0, true, 10, true, 12, 12, 12},
                    KindCase{"EqualTakesAFixedLink", R::kEqualTo, 1, 0, true, 10, false, 12, 10, 10},
                    KindCase{"LinearToFixed", R::kLinearTo, 2, 1, true, 3, false, 100, 7, 3},
                    KindCase{"LessThanFixed", R::kLessThan, 1, 0, true, 10, false, 12, 9.99999, 10},
                    KindCase{"LessThanFixedScaledCaps25", R::kLessThan, 2, 1, true, 10, false, 25, 20.99998, 10},
                    KindCase{"LessThanFixedScaledKeeps12", R::kLessThan, 2, 1, true, 10, false, 12, 12, 10},
                    KindCase{"GreaterOrEqualFixed", R::kGreaterThanOrEqual, 1, 0, true, 10, false, 4, 10, 10},
                    KindCase{"LessOrEqualPushesLink", R::kLessThanOrEqual, 1, 0, true, 10, true, 15, 15, 15},
                    // Scaled bounds are the line m x L + c, whether L is linked or constant.
                    KindCase{"UnlinkedLinearToScaled", R::kLinearTo, 2, 1, false, 3, true, 100, 7, 0},
                    KindCase{"EqualToFixedScaled", R::kEqualTo, 2, 1, true, 3, false, 4, 7, 3}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(Relation, InverseKindsAndTheRefusedZeroMultiplier)
{
    EXPECT_EQ(R::InverseRelationKind(R::kLessThan), R::kGreaterThan);
    EXPECT_EQ(R::InverseRelationKind(R::kGreaterThanOrEqual), R::kLessThanOrEqual);
    EXPECT_EQ(R::InverseRelationKind(R::kLinearTo), R::kLinearTo);
    EXPECT_EQ(R::InverseRelationKind(17), R::kEqualTo);
    const auto inverse = R::Invert(R::kLinearTo, 0.5, 3);
    ASSERT_TRUE(inverse.has_value());
    EXPECT_DOUBLE_EQ(inverse->multiplier, 2);
    EXPECT_DOUBLE_EQ(inverse->offset, -6);
    EXPECT_FALSE(R::Invert(R::kLinearTo, 0, 3).has_value());

    RelationValues t;
    CZV_Value* a = t.Add(QStringLiteral("A"), 4);
    CZV_Value* b = t.Add(QStringLiteral("B"), 9);
    a->SetRelation(b, R::kLinearTo, 0, 1, true);
    EXPECT_EQ(a->GetRelations()->GetChildCount(), 0);
    EXPECT_EQ(b->GetRelations()->GetChildCount(), 0);
    EXPECT_DOUBLE_EQ(a->ConstrainValue(5, true), 5);
    EXPECT_TRUE(std::isfinite(b->GetCurrentValue()));
}

TEST(Relation, KindChangeIsPassedToThePartner)
{
    RelationValues t;
    CZV_Value* a = t.Add(QStringLiteral("A"), 1);
    CZV_Value* b = t.Add(QStringLiteral("B"), 5);
    a->SetRelation(b, R::kLessThan, 1, 0, true);
    CZV_Relation* mine = a->FindRelation(b, R::kLessThan);
    CZV_Relation* partner = b->FindRelation(a, R::kGreaterThan);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(partner, nullptr);
    mine->SetIntProperty(R::kRelationKey, R::kLessThanOrEqual, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(partner->GetIntProperty(R::kRelationKey), R::kGreaterThanOrEqual);
    EXPECT_EQ(b->FindRelation(a, R::kGreaterThanOrEqual), partner);
}

TEST(Relation, DeletingTheLinkedPointRemovesThePartnerAndThenThisRelation)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(3);
    CZV_Value* first = profile->GetDefinitionPointAt(0)->GetState();
    CZV_ParameterDefinitionPoint* second = profile->GetDefinitionPointAt(1);
    first->SetRelation(second->GetState(), R::kLessThan, 1, 0, true);
    CZV_Relation* mine = first->FindRelation(second->GetState(), R::kLessThan);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetStringProperty(R::kRelationLinkPathKey),
              QStringLiteral("/Model/AllCellTypes/CT/All_CT_Params/CD4/AllDefPts/P1/State/"));
    EXPECT_EQ(mine->GetStringProperty(R::kRelationLinkNameKey), QStringLiteral("CT (CT): CD4: P1"));

    profile->GetAllDefinitionPoints()->DeleteChild(second, false, false);
    EXPECT_EQ(first->GetRelations()->GetChildCount(), 1);  // still there, marked
    first->ConstrainValue(first->GetCurrentValue(), false);
    EXPECT_EQ(first->GetRelations()->GetChildCount(), 0);
}

TEST(Relation, RemovingARelationFromItsListMarksThePartner)
{
    RelationValues t;
    CZV_Value* a = t.Add(QStringLiteral("A"), 1);
    CZV_Value* b = t.Add(QStringLiteral("B"), 1);
    a->SetRelation(b, R::kEqualTo, 1, 0, true);
    a->RemoveRelation(b, R::kEqualTo, true);
    EXPECT_EQ(a->GetRelations()->GetChildCount(), 0);
    // The partner lost its link with its pair and is marked; it goes at B's next pass.
    ASSERT_EQ(b->GetRelations()->GetChildCount(), 1);
    EXPECT_TRUE(b->GetRelations()->GetChildAt(0)->IsObsolete());
    b->ConstrainValue(4, true);
    EXPECT_EQ(b->GetRelations()->GetChildCount(), 0);
    EXPECT_DOUBLE_EQ(a->GetCurrentValue(), 1);
    // A constant relation has no partner, and goes alone.
    a->SetRelationValue(3, R::kGreaterThan, 1, 0);
    ASSERT_EQ(a->GetRelations()->GetChildCount(), 1);
}

TEST(Relation, StoredPathsLoseTheOldDocumentSegment)
{
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        RelationValues t;
        CZV_Value* source = t.Add(QStringLiteral("A"), 1);
        source->SetRelationValue(3, R::kLessThan, 1, 0);
        CZV_Relation* relation = source->GetRelations()->GetRelationList().value(0);
        ASSERT_NE(relation, nullptr);
        relation->SetStringProperty(R::kRelationLinkPathKey, QStringLiteral("/ZV_Doc/AllCellTypes/ZV_Doc/X/"),
                                    CPropertyManager::kSilent);
        CZV_Value* target = t.Add(QStringLiteral("B"), 0);
        ASSERT_EQ(archivetest::RoundTrip(source, target, format), 0);
        CZV_Relation* read = target->GetRelations()->GetRelationList().value(0);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetStringProperty(R::kRelationLinkPathKey), QStringLiteral("/AllCellTypes/X/"));
    }
}

TEST(Relation, AStoredRelationHoldsNoAddressOfThisSession)
{
    // Two trees alike, their objects at other addresses: the relations write the same bytes, and
    // one read into the first tree shows the value its path finds there, not the other tree's.
    RelationValues first;
    RelationValues second;
    QByteArray bytes[2];
    CZV_Value* linked[2] = {};
    RelationValues* trees[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        CZV_Value* a = trees[i]->Add(QStringLiteral("A"), 1);
        linked[i] = trees[i]->Add(QStringLiteral("B"), 2);
        CZV_Relation* relation = nullptr;
        a->SetRelation(linked[i], R::kLessThan, 1, 0, false, nullptr, &relation);
        ASSERT_NE(relation, nullptr);
        ASSERT_EQ(relation->GetULongLongProperty(R::kRelationLinkAddressKey), ObjectAddress(linked[i]));
        bytes[i] = archivetest::SaveBytes(a);
        // The live relation still shows the value it is linked to.
        EXPECT_EQ(relation->GetULongLongProperty(R::kRelationLinkAddressKey), ObjectAddress(linked[i]));
    }
    ASSERT_FALSE(bytes[0].isEmpty());
    EXPECT_EQ(bytes[0], bytes[1]);

    CZV_Value* target = first.Add(QStringLiteral("C"), 0);
    ASSERT_EQ(archivetest::LoadBytes(target, bytes[1]), 0);
    CZV_Relation* read = target->GetRelations()->GetRelationList().value(0);
    ASSERT_NE(read, nullptr);
    const quint64 shown = read->GetULongLongProperty(R::kRelationLinkAddressKey);
    EXPECT_TRUE(shown == 0 || shown == ObjectAddress(linked[0])) << shown;
    EXPECT_EQ(read->GetLinkedPoint(), linked[0]);
    EXPECT_EQ(read->GetULongLongProperty(R::kRelationLinkAddressKey), ObjectAddress(linked[0]));
}

TEST(Relation, APathIntoAnotherCellTypeIsReaimedAtTheOwnOne)
{
    ProfileTree tree;
    CZV_CellTypeParameter* inA = tree.ProfileWithPoints(2, QStringLiteral("A"));
    CZV_CellTypeParameter* inB = tree.ProfileWithPoints(2, QStringLiteral("B"));
    CZV_Value* ownerInB = inB->GetDefinitionPointAt(0)->GetState();
    ownerInB->SetRelationValue(0, R::kLessThan, 1, 0);
    CZV_Relation* relation = ownerInB->GetRelations()->GetRelationList().value(0);
    ASSERT_NE(relation, nullptr);
    const QString intoA = QStringLiteral("/Model/AllCellTypes/A/All_CT_Params/CD4/AllDefPts/P1/State/");
    ASSERT_NE(inA->GetRoot(), nullptr);
    relation->SetStringProperty(R::kRelationLinkPathKey, intoA, CPropertyManager::kSilent);
    relation->UpdateLinkPath();
    EXPECT_EQ(relation->GetStringProperty(R::kRelationLinkPathKey),
              QStringLiteral("/Model/AllCellTypes/B/All_CT_Params/CD4/AllDefPts/P1/State/"));
    EXPECT_EQ(relation->GetLinkedPoint(), inB->GetDefinitionPointAt(1)->GetState());

    // A link that is marked as leaving the cell type keeps its aim.
    relation->SetStringProperty(R::kRelationLinkPathKey, intoA, CPropertyManager::kSilent);
    relation->SetBoolProperty(R::kLinkOutsideCellTypeKey, true, CPropertyManager::kSilent);
    relation->UpdateLinkPath();
    EXPECT_EQ(relation->GetStringProperty(R::kRelationLinkPathKey), intoA);
    EXPECT_EQ(relation->GetLinkedPoint(), inA->GetDefinitionPointAt(1)->GetState());
}

TEST(Relation, LaterDuplicatesAreEliminatedAndTheSurvivorKeepsItsPartner)
{
    RelationValues t;
    CZV_Value* a = t.Add(QStringLiteral("A"), 1);
    CZV_Value* b = t.Add(QStringLiteral("B"), 1);
    a->SetRelation(b, R::kEqualTo, 1, 0, true);
    CZV_AllRelations* list = a->GetRelations();
    for (int i = 0; i < 2; ++i) {
        auto* copy = dynamic_cast<CZV_Relation*>(list->CreateChild());
        ASSERT_TRUE(list->AddRelationQuietly(copy));
        copy->SetIntProperty(R::kRelationKey, R::kEqualTo, CPropertyManager::kSilent);
        copy->LinkToPoint(b);
    }
    ASSERT_EQ(list->GetChildCount(), 3);
    CZV_Relation* first = list->GetRelationList().value(0);
    list->EliminateDuplicateRelations();
    ASSERT_EQ(list->GetChildCount(), 1);
    EXPECT_EQ(list->GetRelationList().value(0), first);
    b->ConstrainValue(b->GetCurrentValue(), false);
    EXPECT_NE(b->FindRelation(a, R::kEqualTo), nullptr);
}

// --- Property test --------------------------------------------------------------------------------

namespace {

struct Graph
{
    const char* name;
    int values;
    std::function<void(std::vector<CZV_Value*>&)> build;
};

void PrintTo(const Graph& g, std::ostream* os)
{
    *os << g.name;
}

class RelationGraphs : public testing::TestWithParam<Graph>
{
};

}  // namespace

TEST_P(RelationGraphs, AfterEveryCommitEachEnabledRelationHoldsAsItIs)
{
    const Graph& graph = GetParam();
    RelationValues t;
    std::vector<CZV_Value*> values;
    for (int i = 0; i < graph.values; ++i)
        values.push_back(t.Add(QStringLiteral("V%1").arg(i), 10.0 * (i + 1)));
    graph.build(values);
    for (CZV_Value* v : values) {
        v->ConstrainValue(v->GetCurrentValue(), true);
        v->CommitValue();
    }

    std::mt19937 random(12345);
    std::uniform_real_distribution<double> proposal(-50.0, 150.0);
    std::uniform_int_distribution<int> which(0, graph.values - 1);
    for (int round = 0; round < 200; ++round) {
        CZV_Value* moved = values[size_t(which(random))];
        const double x = proposal(random);
        moved->ConstrainValue(x, true);
        for (CZV_Value* v : values)
            v->CommitValue();
        for (CZV_Value* v : values) {
            for (CZV_Relation* relation : v->GetRelations()->GetRelationList()) {
                if (!relation->GetBoolProperty(R::kEnableKey))
                    continue;
                const double current = v->GetCurrentValue();
                ASSERT_EQ(relation->ApplyToValue(current, false), current)
                    << "round " << round << ", " << v->GetName().toStdString() << " proposed " << x << " for "
                    << moved->GetName().toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Relation, RelationGraphs,
    testing::Values(
        Graph{"EqualPair", 2, [](std::vector<CZV_Value*>& v) { v[0]->SetRelation(v[1], R::kEqualTo, 1, 0, true); }},
        Graph{"OrderedChainOfThree", 3,
              [](std::vector<CZV_Value*>& v) {
                  v[0]->SetRelation(v[1], R::kLessThan, 1, 0, true);
                  v[1]->SetRelation(v[2], R::kLessThan, 1, 0, true);
              }},
        Graph{"HalfOf", 2, [](std::vector<CZV_Value*>& v) { v[0]->SetRelation(v[1], R::kLinearTo, 0.5, 0, true); }},
        Graph{"Bounded", 1,
              [](std::vector<CZV_Value*>& v) {
                  v[0]->SetRelationValue(0, R::kGreaterThan, 1, 0);
                  v[0]->SetRelationValue(100, R::kLessThan, 1, 0);
              }},
        Graph{"ChainWithAFixedEnd", 3,
              [](std::vector<CZV_Value*>& v) {
                  v[2]->SetBoolProperty(V::kCanChangeKey, false, CPropertyManager::kSilent);
                  v[0]->SetRelation(v[1], R::kLessThan, 1, 0, true);
                  v[1]->SetRelation(v[2], R::kLessThan, 1, 0, true);
              }},
        Graph{"EqualToAFixedValue", 2,
              [](std::vector<CZV_Value*>& v) {
                  v[1]->SetBoolProperty(V::kCanChangeKey, false, CPropertyManager::kSilent);
                  v[0]->SetRelation(v[1], R::kEqualTo, 1, 0, true);
              }}),
    [](const testing::TestParamInfo<Graph>& info) { return std::string(info.param.name); });

// --- The relation's editor and the list's own additions ---------------------------------------------

TEST(Relation, TheEditorOffersEveryPointAndLinksTheChosenOneWithItsInverse)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(3);
    CZV_Value* owner = profile->GetDefinitionPointAt(0)->GetState();
    CZV_Value* target = profile->GetDefinitionPointAt(2)->GetState();
    owner->SetRelationValue(7, R::kLessThan, 1, 0);
    CZV_Relation* relation = owner->GetRelations()->GetRelationList().value(0);
    ASSERT_NE(relation, nullptr);

    relation->PrepareEditProperties(nullptr);
    ASSERT_EQ(relation->GetLinkNames().size(), 4);
    EXPECT_EQ(relation->GetLinkNames().value(0), QStringLiteral("None"));
    EXPECT_EQ(relation->GetLinkNames().value(3), QStringLiteral("CT (CT): CD4: P2"));
    EXPECT_EQ(relation->GetLinkPaths().value(3), CLinkageSystem::BuildObjectPath(target));

    // A multiplier of 0 has no inverse: the edit is refused and the old settings come back.
    relation->SetStringProperty(R::kRelationLinkNameKey, QStringLiteral("CT (CT): CD4: P2"), CPropertyManager::kSilent);
    relation->SetDoubleProperty(R::kMultiplierKey, 0, CPropertyManager::kSilent);
    relation->SetIntProperty(R::kRelationKey, R::kLinearTo, CPropertyManager::kSilent);
    relation->OnEditFinished();
    EXPECT_DOUBLE_EQ(relation->GetDoubleProperty(R::kMultiplierKey), 1);
    EXPECT_EQ(relation->GetIntProperty(R::kRelationKey), R::kLessThan);
    EXPECT_EQ(target->GetRelations()->GetChildCount(), 0);

    relation->SetStringProperty(R::kRelationLinkNameKey, QStringLiteral("CT (CT): CD4: P2"), CPropertyManager::kSilent);
    relation->OnEditFinished();
    EXPECT_NE(owner->FindRelation(target, R::kLessThan), nullptr);
    EXPECT_NE(target->FindRelation(owner, R::kGreaterThan), nullptr);
    EXPECT_DOUBLE_EQ(relation->GetDoubleProperty(R::kRelationLinkValueKey), target->GetCurrentValue());

    // "None" keeps an unlinked relation with the typed value.
    relation->PrepareEditProperties(nullptr);
    relation->SetStringProperty(R::kRelationLinkNameKey, QStringLiteral("None"), CPropertyManager::kSilent);
    relation->SetDoubleProperty(R::kRelationLinkValueKey, 42, CPropertyManager::kSilent);
    relation->OnEditFinished();
    CZV_Relation* constant = owner->GetRelations()->FindConstantRelation(R::kLessThan);
    ASSERT_NE(constant, nullptr);
    EXPECT_DOUBLE_EQ(constant->GetDoubleProperty(R::kRelationLinkValueKey), 42);
}

TEST(Relation, ARelationAddedToTheListAppliesItselfWithItsInverse)
{
    RelationValues t;
    CZV_Value* a = t.Add(QStringLiteral("A"), 1);
    CZV_Value* b = t.Add(QStringLiteral("B"), 1);
    CZV_AllRelations* list = a->GetRelations();
    // Three wide bounds that leave the values below alone.
    a->SetRelationValue(1000, R::kLessThan, 1, 0);
    a->SetRelationValue(1000, R::kLessThanOrEqual, 1, 0);
    a->SetRelationValue(-1000, R::kGreaterThanOrEqual, 1, 0);
    ASSERT_EQ(list->GetChildCount(), 3);
    auto* added = dynamic_cast<CZV_Relation*>(list->CreateChild());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetName(), QStringLiteral("Relation4"));
    added->SetIntProperty(R::kRelationKey, R::kLinearTo, CPropertyManager::kSilent);
    added->SetDoubleProperty(R::kMultiplierKey, 2, CPropertyManager::kSilent);
    added->SetStringProperty(R::kRelationLinkPathKey, CLinkageSystem::BuildObjectPath(b), CPropertyManager::kSilent);
    ASSERT_NE(list->AddChild(added), nullptr);
    EXPECT_EQ(added->GetLinkedPoint(), b);
    CZV_Relation* inverse = b->FindRelation(a, R::kLinearTo);
    ASSERT_NE(inverse, nullptr);
    EXPECT_DOUBLE_EQ(inverse->GetDoubleProperty(R::kMultiplierKey), 0.5);
    EXPECT_DOUBLE_EQ(a->ConstrainValue(8, true), 8);
    EXPECT_DOUBLE_EQ(b->GetCurrentValue(), 4);
}

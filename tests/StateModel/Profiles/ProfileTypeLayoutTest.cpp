// Profile types: the starting layout each type lays out on a profile (points, fitted values,
// relations, transition limits, rescaling to the state range), the counts asked for, the type
// names and keywords, choosing by keyword and by script, and the marker kinds.

#include "StateModel/Profiles/ProfileTree.h"

#include "SmartSystem/CActionManager.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <vector>

using namespace profiletest;
using EP = CZV_CellTypeParameter;
using V = CZV_Value;
using Answer = CScriptedPromptService::Answer;
namespace L = zv::layouts;

namespace {

struct ExpectedPoint
{
    const char* name;
    double intensity;
    double state;
};

// One relation of a layout, written from the value that owns it: a.ka <op> b.kb with op one of
// '<', '>', '=' and 'x' (linear: a = multiplier × b + offset).
struct ExpectedRelation
{
    const char* a;
    char ka;
    char op;
    const char* b;
    char kb;
    double multiplier = 1;
    double offset = 0;
    // The linked value holds the inverse although it may not change (it was fixed afterwards).
    bool inverseOnFixed = false;
};

struct LayoutCase
{
    qint32 type;
    std::vector<ExpectedPoint> points;
    // Fitted values besides the inner States that every finished layout fits: "Name.P" or "Name.D".
    std::vector<const char*> fitted;
    std::vector<ExpectedRelation> relations;
    // Pairs of point positions with a transition limit (offset -MaximumTransition).
    std::vector<std::pair<int, int>> transitions;
};

qint32 KindOf(char op)
{
    switch (op) {
    case '<':
        return L::kLessThan;
    case '>':
        return L::kGreaterThan;
    case 'x':
        return L::kLinearTo;
    default:
        return L::kEqualTo;
    }
}

CZV_ParameterDefinitionPoint* PointNamed(EP* profile, const QString& name)
{
    for (qint32 i = 0; i < profile->GetPointCount(); ++i)
        if (profile->GetDefinitionPointAt(i)->GetName() == name)
            return profile->GetDefinitionPointAt(i);
    return nullptr;
}

V* ValueOf(CZV_ParameterDefinitionPoint* point, char kind)
{
    if (!point)
        return nullptr;
    return kind == 'P' ? point->GetParam() : kind == 'S' ? point->GetState() : point->GetSD();
}

qint32 RelationCount(V* value)
{
    return value && value->GetRelations() ? value->GetRelations()->GetChildCount() : 0;
}

// Checks that a relation (and its inverse, where the linked value may change) exists with its
// multiplier and offset; the number of relations that must exist for it.
int CheckRelation(EP* profile, const ExpectedRelation& r, const QString& context)
{
    V* a = ValueOf(PointNamed(profile, QString::fromLatin1(r.a)), r.ka);
    V* b = ValueOf(PointNamed(profile, QString::fromLatin1(r.b)), r.kb);
    if (!a || !b) {
        ADD_FAILURE() << context.toStdString() << ": missing " << r.a << " or " << r.b;
        return 0;
    }
    int count = 0;
    const qint32 kind = KindOf(r.op);
    if (a->CanChange()) {
        ++count;
        CZV_Relation* relation = a->FindRelation(b, kind);
        EXPECT_NE(relation, nullptr) << context.toStdString() << ": " << r.a << "." << r.ka << r.op << r.b << "." << r.kb;
        if (relation) {
            EXPECT_DOUBLE_EQ(relation->GetDoubleProperty(CZV_Relation::kMultiplierKey), r.multiplier);
            EXPECT_DOUBLE_EQ(relation->GetDoubleProperty(CZV_Relation::kOffsetKey), r.offset);
        }
    }
    if (b->CanChange() || r.inverseOnFixed) {
        ++count;
        EXPECT_NE(b->FindRelation(a, CZV_Relation::InverseRelationKind(kind)), nullptr)
            << context.toStdString() << ": inverse of " << r.a << "." << r.ka << r.op << r.b << "." << r.kb;
    }
    return count;
}

// Lays the type out on a fresh profile and checks points, fitted values and relations.
void CheckLayout(const LayoutCase& c, double dynamicRange = 100)
{
    ProfileTree tree;
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("CT"));
    cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, dynamicRange, CPropertyManager::kSilent);
    EP* profile = ProfileTree::AddProfile(cellType, QStringLiteral("CD4"));
    profile->UpdateDragPointsForType(c.type);
    const QString context = EP::GetProfileTypeName(c.type);

    ASSERT_EQ(profile->GetPointCount(), qint32(c.points.size())) << context.toStdString();
    EXPECT_EQ(profile->GetIntProperty(EP::kProfileTypeKey), c.type);
    const int n = int(c.points.size());
    std::vector<ExpectedRelation> relations = c.relations;
    for (int i = 0; i < n; ++i) {
        CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(i);
        EXPECT_EQ(point->GetName(), QString::fromLatin1(c.points[size_t(i)].name)) << context.toStdString();
        EXPECT_DOUBLE_EQ(point->GetParam()->GetCurrentValue(), c.points[size_t(i)].intensity) << point->GetName().toStdString();
        EXPECT_DOUBLE_EQ(point->GetState()->GetCurrentValue(), c.points[size_t(i)].state * dynamicRange / 100)
            << point->GetName().toStdString();
        EXPECT_DOUBLE_EQ(point->GetSD()->GetCurrentValue(), 3.0);
        // The finishing step: inner States fitted and free, the ends fixed, each below the next.
        const bool inner = i > 0 && i + 1 < n;
        EXPECT_EQ(point->GetState()->GetBoolProperty(V::kFitStatusKey), inner) << point->GetName().toStdString();
        EXPECT_EQ(point->GetState()->CanChange(), inner) << point->GetName().toStdString();
        // The last State is fixed after the relation to it was made: it keeps the inverse.
        if (i + 1 < n)
            relations.push_back(
                {c.points[size_t(i)].name, 'S', '<', c.points[size_t(i) + 1].name, 'S', 1, 0, i + 2 == n});
        for (char kind : {'P', 'D'}) {
            const QString label = point->GetName() + QLatin1Char('.') + QLatin1Char(kind);
            const bool fitted = std::any_of(c.fitted.begin(), c.fitted.end(),
                                            [&label](const char* f) { return label == QLatin1String(f); });
            EXPECT_EQ(ValueOf(point, kind)->GetBoolProperty(V::kFitStatusKey), fitted) << label.toStdString();
        }
    }
    for (const auto& [from, to] : c.transitions)
        relations.push_back({c.points[size_t(from)].name, 'S', '>', c.points[size_t(to)].name, 'S', 1, -0.0});
    int expected = 0;
    for (const ExpectedRelation& r : relations)
        expected += CheckRelation(profile, r, context);
    int actual = 0;
    for (qint32 i = 0; i < n; ++i)
        for (char kind : {'P', 'S', 'D'})
            actual += RelationCount(ValueOf(profile->GetDefinitionPointAt(i), kind));
    EXPECT_EQ(actual, expected) << context.toStdString() << ": relations beyond the layout's";
}

}  // namespace

TEST(ProfileTypeLayout, FixedLayoutsLayOutTheirPointsFlagsAndRelations)
{
    const std::vector<LayoutCase> cases = {
        {L::kConstant, {{"First", 50, 0}, {"Last", 50, 100}}, {}, {{"First", 'P', '=', "Last", 'P'}, {"First", 'D', '=', "Last", 'D'}}, {}},
        {L::kIncreasing, {{"First", 30, 0}, {"Last", 70, 100}}, {"First.P", "Last.P"}, {{"First", 'P', '<', "Last", 'P'}}, {}},
        {L::kDecreasing, {{"First", 70, 0}, {"Last", 30, 100}}, {"First.P", "Last.P"}, {{"First", 'P', '>', "Last", 'P'}}, {}},
        {L::kStepUp,
         {{"First", 40, 0}, {"BeginUp", 40, 50}, {"EndUp", 80, 70}, {"Last", 80, 100}},
         {"First.P", "EndUp.P"},
         {{"First", 'P', '=', "BeginUp", 'P'},
          {"First", 'D', '=', "BeginUp", 'D'},
          {"BeginUp", 'P', '<', "EndUp", 'P'},
          {"EndUp", 'P', '=', "Last", 'P'},
          {"EndUp", 'D', '=', "Last", 'D'}},
         {{1, 2}}},
        {L::kStepDown,
         {{"First", 80, 0}, {"BeginDown", 80, 50}, {"EndDown", 40, 70}, {"Last", 40, 100}},
         {"First.P", "EndDown.P"},
         {{"First", 'P', '=', "BeginDown", 'P'},
          {"First", 'D', '=', "BeginDown", 'D'},
          {"BeginDown", 'P', '>', "EndDown", 'P'},
          {"EndDown", 'P', '=', "Last", 'P'},
          {"EndDown", 'D', '=', "Last", 'D'}},
         {{1, 2}}},
        {L::kThreeLevels,
         {{"BeginLevel1", 30, 0}, {"EndLevel1", 30, 10}, {"BeginLevel2", 50, 30}, {"EndLevel2", 50, 40},
          {"BeginLevel3", 70, 70}, {"EndLevel3", 70, 100}},
         {"BeginLevel1.P", "BeginLevel2.P", "BeginLevel3.P"},
         {{"BeginLevel1", 'P', '=', "EndLevel1", 'P'},
          {"BeginLevel1", 'D', '=', "EndLevel1", 'D'},
          {"BeginLevel2", 'P', '=', "EndLevel2", 'P'},
          {"BeginLevel2", 'D', '=', "EndLevel2", 'D'},
          {"BeginLevel3", 'P', '=', "EndLevel3", 'P'},
          {"BeginLevel3", 'D', '=', "EndLevel3", 'D'}},
         {{1, 2}, {3, 4}}},
        {L::kIncreaseThenLevel,
         {{"First", 10, 0}, {"AfterIncrease", 80, 45}, {"Last", 80, 100}},
         {"First.P", "AfterIncrease.P"},
         {{"First", 'P', '<', "AfterIncrease", 'P'},
          {"AfterIncrease", 'P', '=', "Last", 'P'},
          {"AfterIncrease", 'D', '=', "Last", 'D'}},
         {}},
        {L::kDecreaseThenLevel,
         {{"First", 80, 0}, {"AfterDecrease", 10, 45}, {"Last", 10, 100}},
         {"First.P", "AfterDecrease.P"},
         {{"First", 'P', '>', "AfterDecrease", 'P'},
          {"AfterDecrease", 'P', '=', "Last", 'P'},
          {"AfterDecrease", 'D', '=', "Last", 'D'}},
         {}},
        {L::kUpPulse,
         {{"First", 10, 0}, {"Before Pulse", 10, 30}, {"Pulse", 80, 50}, {"AfterPulse", 10, 70}, {"Last", 10, 100}},
         {"First.P", "Pulse.P", "AfterPulse.P"},
         {{"First", 'P', '=', "Before Pulse", 'P'},
          {"First", 'D', '=', "Before Pulse", 'D'},
          {"Before Pulse", 'P', '<', "Pulse", 'P'},
          {"Pulse", 'P', '>', "AfterPulse", 'P'},
          {"AfterPulse", 'P', '=', "Last", 'P'},
          {"AfterPulse", 'D', '=', "Last", 'D'}},
         {}},
        {L::kDownPulse,
         {{"First", 80, 0}, {"Before Pulse", 80, 30}, {"Pulse", 10, 50}, {"AfterPulse", 80, 70}, {"Last", 80, 100}},
         {"First.P", "Pulse.P", "AfterPulse.P"},
         {{"First", 'P', '=', "Before Pulse", 'P'},
          {"First", 'D', '=', "Before Pulse", 'D'},
          {"Before Pulse", 'P', '>', "Pulse", 'P'},
          {"Pulse", 'P', '<', "AfterPulse", 'P'},
          {"AfterPulse", 'P', '=', "Last", 'P'},
          {"AfterPulse", 'D', '=', "Last", 'D'}},
         {}},
        {L::kConstant2XUpConstant,
         {{"First", 40, 0}, {"BeginUp", 40, 45}, {"EndUp", 80, 80}, {"Last", 80, 100}},
         {"First.P", "First.D"},
         {{"First", 'P', '=', "BeginUp", 'P'},
          {"First", 'D', '=', "BeginUp", 'D'},
          {"BeginUp", 'P', 'x', "EndUp", 'P', 0.5, 0},
          {"EndUp", 'P', '=', "Last", 'P'},
          {"EndUp", 'D', '=', "Last", 'D'}},
         {}},
        {L::kUpConstantDown,
         {{"First", 10, 0}, {"First Up", 80, 45}, {"Second Up", 80, 80}, {"Last", 10, 100}},
         {"First.P", "First Up.P", "Last.P"},
         {{"First", 'P', '<', "First Up", 'P'},
          {"First Up", 'P', '=', "Second Up", 'P'},
          {"First Up", 'D', '=', "Second Up", 'D'},
          {"Second Up", 'P', '>', "Last", 'P'}},
         {}},
        {L::kRandomProfile, {{"First", 50, 0}, {"Last", 50, 100}}, {}, {{"First", 'P', '=', "Last", 'P'}}, {}},
        {L::kRandomCellTypeProfile, {{"First", 50, 0}, {"Last", 50, 100}}, {}, {{"First", 'P', '=', "Last", 'P'}}, {}},
        {L::kCustom2Pts, {{"Point1", 10, 0}, {"Point2", 90, 100}}, {"Point1.P", "Point2.P"}, {}, {}},
        {L::kCustom2Pts + 3,
         {{"Point1", 10, 0}, {"Point2", 30, 25}, {"Point3", 50, 50}, {"Point4", 70, 75}, {"Point5", 90, 100}},
         {"Point1.P", "Point2.P", "Point3.P", "Point4.P", "Point5.P"},
         {},
         {}},
    };
    for (const LayoutCase& c : cases)
        CheckLayout(c);
}

TEST(ProfileTypeLayout, FourAndFiveLevelsPlaceTheirLevels)
{
    LayoutCase four{L::kFourLevels,
                    {{"BeginLevel1", 30, 0}, {"EndLevel1", 30, 10}, {"BeginLevel2", 50, 30}, {"EndLevel2", 50, 40},
                     {"BeginLevel3", 70, 60}, {"EndLevel3", 70, 70}, {"BeginLevel4", 90, 80}, {"EndLevel4", 90, 100}},
                    {"BeginLevel1.P", "BeginLevel2.P", "BeginLevel3.P", "BeginLevel4.P"},
                    {},
                    {{1, 2}, {3, 4}, {5, 6}}};
    LayoutCase five{L::kFiveLevels,
                    {{"BeginLevel1", 30, 0}, {"EndLevel1", 30, 10}, {"BeginLevel2", 50, 20}, {"EndLevel2", 50, 30},
                     {"BeginLevel3", 70, 40}, {"EndLevel3", 70, 50}, {"BeginLevel4", 80, 60}, {"EndLevel4", 80, 70},
                     {"BeginLevel5", 90, 80}, {"EndLevel5", 90, 100}},
                    {"BeginLevel1.P", "BeginLevel2.P", "BeginLevel3.P", "BeginLevel4.P", "BeginLevel5.P"},
                    {},
                    {{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
    for (LayoutCase* c : {&four, &five}) {
        for (size_t k = 0; k < c->points.size(); k += 2) {
            c->relations.push_back({c->points[k].name, 'P', '=', c->points[k + 1].name, 'P'});
            c->relations.push_back({c->points[k].name, 'D', '=', c->points[k + 1].name, 'D'});
        }
        CheckLayout(*c);
    }
}

TEST(ProfileTypeLayout, ConstantFirstIntensityIsEstimatedFromTheClosestPeak)
{
    ProfileTree tree;
    EP* profile = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("CT")), QStringLiteral("CD4"));
    profile->UpdateDragPointsForType(L::kConstant);
    EXPECT_EQ(profile->GetDefinitionPointAt(0)->GetParam()->GetIntProperty(V::kEstimateFromClosestPeakKey), 1);
    EXPECT_FALSE(profile->GetDefinitionPointAt(0)->GetParam()->GetBoolProperty(V::kFitStatusKey));
}

TEST(ProfileTypeLayout, StatesFollowTheDynamicRange)
{
    for (double range : {100.0, 1000.0}) {
        ProfileTree tree;
        CZV_CellType* cellType = tree.AddCellType(QStringLiteral("CT"));
        cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, range, CPropertyManager::kSilent);
        EP* profile = ProfileTree::AddProfile(cellType, QStringLiteral("CD4"));
        profile->UpdateDragPointsForType(L::kStepUp);
        std::vector<double> states;
        for (qint32 i = 0; i < profile->GetPointCount(); ++i)
            states.push_back(profile->GetDefinitionPointAt(i)->GetState()->GetCurrentValue());
        EXPECT_EQ(states, (std::vector<double>{0, 0.5 * range, 0.7 * range, range})) << range;
    }
}

TEST(ProfileTypeLayout, TransitionLimitFollowsMaximumTransition)
{
    struct Case
    {
        double maximum;
        bool limited;
    };
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{12.5, true}}) {
        ProfileTree tree;
        EP* profile = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("CT")), QStringLiteral("CD4"));
        profile->SetDoubleProperty(EP::kMaximumTransitionKey, c.maximum, CPropertyManager::kSilent);
        profile->UpdateDragPointsForType(L::kStepUp);
        V* begin = profile->GetDefinitionPointAt(1)->GetState();
        V* end = profile->GetDefinitionPointAt(2)->GetState();
        CZV_Relation* limit = begin->FindRelation(end, L::kGreaterThan);
        EXPECT_EQ(limit != nullptr, c.limited) << c.maximum;
        if (limit) {
            EXPECT_DOUBLE_EQ(limit->GetDoubleProperty(CZV_Relation::kOffsetKey), -c.maximum);
        }
    }
}

TEST(ProfileTypeLayout, NLevelsAsksForTheNumberOfLevels)
{
    ProfileTree tree;
    CScriptedPromptGuard prompts;
    EP* profile = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("CT")), QStringLiteral("CD4"));
    prompts->Expect(Answer::Number(4));
    profile->UpdateDragPointsForType(L::kNLevels);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    const auto& asked = prompts->Prompts().front();
    EXPECT_EQ(asked.title, QStringLiteral("Number of Levels"));
    EXPECT_EQ(asked.label, QStringLiteral("Number of levels (2 to 30)"));
    EXPECT_EQ(asked.value, 6);
    EXPECT_EQ(asked.minimum, 2);
    EXPECT_EQ(asked.maximum, 30);

    const std::vector<std::pair<double, double>> expected = {{0, 10},  {23, 10}, {25, 30}, {48, 30},
                                                             {50, 50}, {73, 50}, {75, 70}, {100, 70}};
    ASSERT_EQ(profile->GetPointCount(), 8);
    for (qint32 i = 0; i < 8; ++i) {
        CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(i);
        EXPECT_EQ(point->GetName(), QStringLiteral("%1Level%2").arg(i % 2 ? "End" : "Begin").arg(i / 2 + 1));
        EXPECT_DOUBLE_EQ(point->GetState()->GetCurrentValue(), expected[size_t(i)].first) << i;
        EXPECT_DOUBLE_EQ(point->GetParam()->GetCurrentValue(), expected[size_t(i)].second) << i;
    }
    // A transition limit between every level and the next.
    for (qint32 k = 1; k < 4; ++k)
        EXPECT_NE(profile->GetDefinitionPointAt(2 * k - 1)->GetState()->FindRelation(
                      profile->GetDefinitionPointAt(2 * k)->GetState(), L::kGreaterThan),
                  nullptr);

    // A cancelled prompt keeps the six levels it offered.
    prompts->Expect(Answer::Cancel());
    profile->UpdateDragPointsForType(L::kNLevels);
    EXPECT_EQ(profile->GetPointCount(), 12);
}

TEST(ProfileTypeLayout, CellTrackingDropsByTheFactorAtEachDivision)
{
    ProfileTree tree;
    CScriptedPromptGuard prompts;
    EP* profile = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("CT")), QStringLiteral("CD4"));
    profile->UpdateDragPointsForType(L::kCellTracking5);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    EXPECT_FALSE(profile->GetBoolProperty(EP::kParameterInterpolateKey));
    ASSERT_EQ(profile->GetPointCount(), 10);
    const double divisions[] = {19, 39, 59, 79};
    for (qint32 g = 0; g < 5; ++g) {
        CZV_ParameterDefinitionPoint* begin = profile->GetDefinitionPointAt(2 * g);
        CZV_ParameterDefinitionPoint* end = profile->GetDefinitionPointAt(2 * g + 1);
        EXPECT_EQ(begin->GetName(), QStringLiteral("BeginDivision%1").arg(g + 1));
        EXPECT_EQ(end->GetName(), QStringLiteral("EndDivision%1").arg(g + 1));
        EXPECT_DOUBLE_EQ(begin->GetParam()->GetCurrentValue(), 80 - 7.5 * g);
        EXPECT_DOUBLE_EQ(end->GetParam()->GetCurrentValue(), 80 - 7.5 * g);
        EXPECT_DOUBLE_EQ(begin->GetState()->GetCurrentValue(), g == 0 ? 0 : divisions[g - 1]);
        EXPECT_DOUBLE_EQ(end->GetState()->GetCurrentValue(), g == 4 ? 100 : divisions[g]);
        if (g < 4) {
            // The drop: the end of a generation lies the factor above the next begin.
            CZV_Relation* drop = end->GetParam()->FindRelation(profile->GetDefinitionPointAt(2 * g + 2)->GetParam(),
                                                               L::kLinearTo);
            ASSERT_NE(drop, nullptr);
            EXPECT_DOUBLE_EQ(drop->GetDoubleProperty(CZV_Relation::kOffsetKey), 7.5);
        }
    }
    EXPECT_FALSE(profile->GetDefinitionPointAt(0)->GetState()->CanChange());
    EXPECT_FALSE(profile->GetDefinitionPointAt(9)->GetState()->CanChange());
}

TEST(ProfileTypeLayout, CellTrackingAsksForGenerationsAndACancelLeavesNoPoints)
{
    ProfileTree tree;
    CScriptedPromptGuard prompts;
    EP* profile = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("CT")), QStringLiteral("CD4"));
    prompts->Expect(Answer::Number(3));
    profile->UpdateDragPointsForType(L::kCellTracking);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Number of Generations"));
    EXPECT_EQ(prompts->Prompts()[0].label, QStringLiteral("Number of Generations (2 to 10)"));
    EXPECT_EQ(prompts->Prompts()[0].value, 8);
    EXPECT_EQ(profile->GetPointCount(), 6);

    prompts->Expect(Answer::Cancel());
    profile->UpdateDragPointsForType(L::kCellTracking);
    EXPECT_EQ(profile->GetPointCount(), 0);
    EXPECT_EQ(profile->GetIntProperty(EP::kProfileTypeKey), L::kCellTracking);
}

TEST(ProfileTypeLayout, PhenotypesAlternateAndASecondProfileSharesThem)
{
    ProfileTree tree;
    CScriptedPromptGuard prompts;
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("CT"));
    EP* first = ProfileTree::AddProfile(cellType, QStringLiteral("CD4"));
    prompts->Expect(Answer::Number(5));
    first->UpdateDragPointsForType(L::kPhenotypeProfile);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Phenotype Number Entry"));
    EXPECT_EQ(prompts->Prompts()[0].label, QStringLiteral("Number of phenotypes"));
    EXPECT_EQ(prompts->Prompts()[0].maximum, 100);
    EXPECT_FALSE(first->GetBoolProperty(EP::kParameterInterpolateKey));
    ASSERT_EQ(first->GetPointCount(), 10);
    const double boundaries[] = {19, 38, 57, 76};
    for (qint32 k = 0; k < 5; ++k) {
        CZV_ParameterDefinitionPoint* begin = first->GetDefinitionPointAt(2 * k);
        CZV_ParameterDefinitionPoint* end = first->GetDefinitionPointAt(2 * k + 1);
        EXPECT_EQ(begin->GetName(), QStringLiteral("BeginPhenotype%1").arg(k + 1));
        EXPECT_DOUBLE_EQ(begin->GetParam()->GetCurrentValue(), k % 2 ? 40 : 80);
        EXPECT_DOUBLE_EQ(end->GetParam()->GetCurrentValue(), k % 2 ? 40 : 80);
        EXPECT_DOUBLE_EQ(begin->GetState()->GetCurrentValue(), k == 0 ? 0 : boundaries[k - 1]);
        EXPECT_DOUBLE_EQ(end->GetState()->GetCurrentValue(), k == 4 ? 100 : boundaries[k]);
    }

    // The second phenotype profile of the cell type takes the layout of the first, unasked, its
    // boundaries tied to the first's.
    EP* second = ProfileTree::AddProfile(cellType, QStringLiteral("CD8"));
    first->SetIntProperty(EP::kProfileTypeKey, L::kPhenotypeProfile, CPropertyManager::kSilent);
    second->UpdateDragPointsForType(L::kPhenotypeProfile);
    EXPECT_EQ(prompts->Prompts().size(), 1);
    ASSERT_EQ(second->GetPointCount(), 10);
    for (qint32 i = 0; i < 10; ++i) {
        EXPECT_EQ(second->GetDefinitionPointAt(i)->GetName(), first->GetDefinitionPointAt(i)->GetName());
        EXPECT_DOUBLE_EQ(second->GetDefinitionPointAt(i)->GetState()->GetCurrentValue(),
                         first->GetDefinitionPointAt(i)->GetState()->GetCurrentValue());
    }
    EXPECT_NE(first->GetDefinitionPointAt(2)->GetState()->FindRelation(second->GetDefinitionPointAt(2)->GetState(),
                                                                       L::kEqualTo),
              nullptr);

    // A cancelled count gives five phenotypes.
    EP* third = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("Other")), QStringLiteral("CD3"));
    prompts->Expect(Answer::Cancel());
    third->UpdateDragPointsForType(L::kPhenotypeProfile);
    EXPECT_EQ(third->GetPointCount(), 10);
}

TEST(ProfileTypeLayout, ChangingTheTypeReplacesThePointsAndRecordsTheType)
{
    ProfileTree tree;
    EP* profile = tree.ProfileWithPoints(3);
    profile->UpdateDragPointsForType(L::kStepUp);
    EXPECT_EQ(profile->GetPointCount(), 4);
    EXPECT_EQ(profile->GetIntProperty(EP::kProfileTypeKey), L::kStepUp);

    profile->UpdateDragPointsForType(L::kNone);
    EXPECT_EQ(profile->GetPointCount(), 0);
    EXPECT_FALSE(profile->GetBoolProperty(EP::kMatchStatusKey));

    // A value beyond the types lays out nothing but is recorded.
    profile->UpdateDragPointsForType(40);
    EXPECT_EQ(profile->GetPointCount(), 0);
    EXPECT_EQ(profile->GetIntProperty(EP::kProfileTypeKey), 40);
}

TEST(ProfileTypeLayout, NamesAndKeywords)
{
    EXPECT_EQ(EP::GetProfileTypeName(4), QStringLiteral("StepUp"));
    EXPECT_EQ(EP::GetProfileTypeName(27), QStringLiteral("Custom10Pts"));
    EXPECT_EQ(EP::GetProfileTypeName(33), QStringLiteral("None"));
    EXPECT_EQ(EP::GetProfileTypeName(-1), QStringLiteral("None"));

    struct Case
    {
        const char* text;
        qint32 peaks;
        qint32 type;
        qint32 peak;
    };
    const Case cases[] = {
        {"stepdown", 0, L::kStepDown, 0},
        {"CONSTANT BRIGHTEST", 0, L::kConstant, -1},
        {"CONSTANT BRIGHTEST", 3, L::kConstant, 2},
        {"Choose Constant Profile for Dimmest Peak", 3, L::kConstant, 0},
        {"CONSTANT DIM12", 0, L::kConstant, 12},
        {"Constant Profile for Dim1 Peak", 0, L::kConstant, 1},
        {"CONSTANT DIMX", 0, L::kConstant, 0},
        {"StepUp or NONE", 0, L::kNone, 0},
        {"FIVELEVELS", 0, L::kFiveLevels, 0},
        {"Choose StepUp Profile", 0, L::kStepUp, 0},
        {"NLevels", 0, L::kNLevels, 0},
        {"anything else", 0, L::kNone, 0},
        // Display names that do not parse back to their type.
        {"Constant2XUpConstant", 0, L::kConstant, 0},
        {"UpConstantDown", 0, L::kConstant, 0},
        {"CellTracking_5", 0, L::kCellTracking, 0},
        {"Increasing", 0, L::kNone, 0},
    };
    for (const Case& c : cases) {
        qint32 peak = 99;
        EXPECT_EQ(L::ParseProfileTypeKeyword(QString::fromLatin1(c.text), c.peaks, peak), c.type) << c.text;
        EXPECT_EQ(peak, c.peak) << c.text;
    }
}

TEST(ProfileTypeLayout, KeywordChoiceSetsTypePeakAndMatchStatus)
{
    ProfileTree tree;
    EP* profile = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("CT")), QStringLiteral("CD4"));
    profile->SetBoolProperty(EP::kMatchStatusKey, false, CPropertyManager::kSilent);
    EXPECT_TRUE(profile->ApplyProfileTypeKeyword(QStringLiteral("CONSTANT BRIGHTEST")));
    EXPECT_EQ(profile->GetIntProperty(EP::kProfileTypeKey), L::kConstant);
    EXPECT_EQ(profile->GetIntProperty(EP::kPredictedPeakKey), -1);
    EXPECT_TRUE(profile->GetBoolProperty(EP::kMatchStatusKey));

    EXPECT_FALSE(profile->ApplyProfileTypeKeyword(QStringLiteral("nothing")));
    EXPECT_EQ(profile->GetIntProperty(EP::kProfileTypeKey), L::kNone);
    EXPECT_FALSE(profile->GetBoolProperty(EP::kMatchStatusKey));

    // Without a cell type nothing changes.
    auto* alone = new EP(QStringLiteral("Alone"), QString());
    tree.root.AddChild(alone);
    EXPECT_FALSE(alone->ApplyProfileTypeKeyword(QStringLiteral("StepUp")));
    EXPECT_EQ(alone->GetIntProperty(EP::kProfileTypeKey), L::kNone);
}

TEST(ProfileTypeLayout, ChooseProfileTypeCommand)
{
    ProfileTree tree;
    EP* profile = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("CT")), QStringLiteral("CD4"));
    CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_CellTypeParameter"),
                                                         QStringLiteral("ChooseProfileType"));
    ASSERT_NE(action, nullptr);
    for (const QVariant& argument : {QVariant(), QVariant(QString())}) {
        CDataTransfer packet;
        if (argument.isValid())
            packet.SetArg(CDataTransfer::ArgName(1), argument);
        action->handler(profile, &packet);
        EXPECT_EQ(packet.m_errorCode, 2);
        EXPECT_EQ(packet.m_errorMessage,
                  QStringLiteral("You must indicate what profile type you want.  e.g. ChooseProfileType(\"StepUp\"); "
                                 "Use same syntax as Auto Choose dropdown."));
    }
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("Constant"));
    action->handler(profile, &packet);
    EXPECT_EQ(packet.m_errorCode, 0);
    EXPECT_TRUE(packet.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_EQ(profile->GetIntProperty(EP::kProfileTypeKey), L::kConstant);
}

TEST(ProfileTypeLayout, MarkerKindsAndColours)
{
    struct Case
    {
        qint32 type;
        bool classifying;
        qint32 kind;
    };
    const Case cases[] = {{L::kNone, true, 3},          {-1, true, 3},          {L::kConstant, true, 1},
                          {L::kConstant, false, 3},     {L::kRandomProfile, true, 3},
                          {L::kRandomCellTypeProfile, true, 3}, {L::kStepUp, true, 2}, {L::kCellTracking, false, 2}};
    ProfileTree tree;
    EP* profile = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("CT")), QStringLiteral("CD4"));
    for (const Case& c : cases) {
        profile->SetIntProperty(EP::kProfileTypeKey, c.type, CPropertyManager::kSilent);
        profile->SetBoolProperty(EP::kUseForClassifyingKey, c.classifying, CPropertyManager::kSilent);
        EXPECT_EQ(profile->GetMarkerKind(), c.kind) << c.type;
    }
    EXPECT_EQ(MarkerKindColor(1), QColor(0x15, 0x7F, 0x00));
    EXPECT_EQ(MarkerKindColor(2), QColor(0x00, 0x4D, 0xAD));
    EXPECT_EQ(MarkerKindColor(3), QColor(0x8D, 0x00, 0xAD));
    EXPECT_EQ(MarkerKindColor(0), QColor(0xC0, 0xC0, 0xC0));
}

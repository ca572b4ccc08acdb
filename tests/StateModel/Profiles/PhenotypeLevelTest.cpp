// Inserting a phenotype into a phenotype profile after a level end: the split of the following
// phenotype, the renumbering behind it, the new points' relations, the delayed handle rebuild and
// the refusals.

#include "StateModel/Profiles/ProfileTree.h"

#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

using namespace profiletest;
using EP = CZV_CellTypeParameter;
using Answer = CScriptedPromptService::Answer;
namespace L = zv::layouts;

namespace {

// Three phenotypes (points 0 .. 5) on profile "CD4" of cell type "CT".
struct ThreePhenotypes
{
    ProfileTree tree;
    CScriptedPromptGuard prompts;
    EP* profile = nullptr;

    ThreePhenotypes()
    {
        profile = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("CT")), QStringLiteral("CD4"));
        prompts->Expect(Answer::Number(3));
        profile->UpdateDragPointsForType(L::kPhenotypeProfile);
        prompts->ClearPrompts();
    }
    CZV_ParameterDefinitionPoint* At(qint32 i) const { return profile->GetDefinitionPointAt(i); }
    QStringList Names() const
    {
        QStringList names;
        for (qint32 i = 0; i < profile->GetPointCount(); ++i)
            names.append(At(i)->GetName());
        return names;
    }
};

}  // namespace

TEST(PhenotypeLevel, InsertsAPhenotypeAfterTheLevelEnd)
{
    for (qint32 index : {1, 2}) {
        ThreePhenotypes f;
        CZV_ParameterDefinitionPoint* end1 = f.At(1);
        CZV_ParameterDefinitionPoint* oldBegin2 = f.At(2);
        const double boundary = end1->GetState()->GetCurrentValue();
        const double nextBoundary = f.At(3)->GetState()->GetCurrentValue();
        const double middle = boundary + (nextBoundary - boundary) * 0.5;

        EXPECT_EQ(f.profile->AddLevelOrPhenotypePoints(index), 1) << index;
        EXPECT_TRUE(f.prompts->Prompts().isEmpty());
        EXPECT_EQ(f.Names(), (QStringList{"BeginPhenotype1", "EndPhenotype1", "BeginPhenotype2", "EndPhenotype2",
                                          "BeginPhenotype3", "EndPhenotype3", "BeginPhenotype4", "EndPhenotype4"}));
        // The old points behind the level end moved up by one phenotype, names and user names.
        EXPECT_EQ(f.At(4), oldBegin2);
        EXPECT_EQ(oldBegin2->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("BeginPhenotype3"));
        EXPECT_DOUBLE_EQ(oldBegin2->GetState()->GetCurrentValue(), middle);
        EXPECT_EQ(end1->GetState()->FindRelation(oldBegin2->GetState(), L::kEqualTo), nullptr);
        EXPECT_EQ(oldBegin2->GetState()->FindRelation(end1->GetState(), L::kEqualTo), nullptr);

        // The new phenotype takes the first half of the old one, with its intensity and spread.
        CZV_ParameterDefinitionPoint* begin = f.At(2);
        CZV_ParameterDefinitionPoint* end = f.At(3);
        EXPECT_DOUBLE_EQ(begin->GetParam()->GetCurrentValue(), oldBegin2->GetParam()->GetCurrentValue());
        EXPECT_DOUBLE_EQ(end->GetParam()->GetCurrentValue(), oldBegin2->GetParam()->GetCurrentValue());
        EXPECT_DOUBLE_EQ(begin->GetState()->GetCurrentValue(), boundary);
        EXPECT_DOUBLE_EQ(end->GetState()->GetCurrentValue(), middle);
        EXPECT_DOUBLE_EQ(end->GetSD()->GetCurrentValue(), oldBegin2->GetSD()->GetCurrentValue());
        EXPECT_TRUE(end->GetState()->GetBoolProperty(CZV_Value::kFitStatusKey));
        EXPECT_NE(begin->GetParam()->FindRelation(end->GetParam(), L::kEqualTo), nullptr);
        EXPECT_NE(begin->GetSD()->FindRelation(end->GetSD(), L::kEqualTo), nullptr);
        EXPECT_NE(begin->GetState()->FindRelation(end->GetState(), L::kLessThan), nullptr);
        EXPECT_NE(end->GetState()->FindRelation(begin->GetState(), L::kGreaterThan), nullptr);
        EXPECT_NE(begin->GetState()->FindRelation(end1->GetState(), L::kEqualTo), nullptr);
        EXPECT_NE(end->GetState()->FindRelation(oldBegin2->GetState(), L::kEqualTo), nullptr);
        EXPECT_NE(oldBegin2->GetState()->FindRelation(end->GetState(), L::kEqualTo), nullptr);

        EXPECT_EQ(f.tree.root.processor.delayed,
                  (QStringList{"cellType = GetCellType(\"CT\"); parameter = cellType.GetParameter(\"CD4\"); "
                               "parameter.UpdateDragDefinitionPoints();"}));
    }
}

TEST(PhenotypeLevel, RefusesWhatIsNoLevelEnd)
{
    struct Case
    {
        qint32 index;
        qint32 type;
        const char* warning;  // empty: no warning
    };
    const Case cases[] = {
        {-1, L::kPhenotypeProfile, ""},
        {0, L::kPhenotypeProfile, "Must be the end of a level."},
        {5, L::kPhenotypeProfile, "Cannot add a level after the last point."},
        {9, L::kPhenotypeProfile, ""},
        {1, L::kStepUp, "Function not implemented yet"},
    };
    for (const Case& c : cases) {
        ThreePhenotypes f;
        f.profile->SetIntProperty(EP::kProfileTypeKey, c.type, CPropertyManager::kSilent);
        const QStringList before = f.Names();
        EXPECT_EQ(f.profile->AddLevelOrPhenotypePoints(c.index), -1) << c.index;
        EXPECT_EQ(f.Names(), before);
        EXPECT_TRUE(f.tree.root.processor.delayed.isEmpty());
        if (*c.warning) {
            ASSERT_EQ(f.prompts->Prompts().size(), 1) << c.index;
            EXPECT_EQ(f.prompts->Prompts()[0].title, QStringLiteral("Warning"));
            EXPECT_EQ(f.prompts->Prompts()[0].text, QString::fromLatin1(c.warning));
        } else {
            EXPECT_TRUE(f.prompts->Prompts().isEmpty()) << c.index;
        }
    }
}

TEST(PhenotypeLevel, LevelEndWithoutAFollowingPhenotypeChangesNothing)
{
    ThreePhenotypes f;
    // Remove the last phenotype's end: EndPhenotype2 is followed by one point only.
    f.profile->GetAllDefinitionPoints()->DeleteChild(f.At(5), false, false);
    const QStringList before = f.Names();
    EXPECT_EQ(f.profile->AddLevelOrPhenotypePoints(3), 3);
    EXPECT_EQ(f.Names(), before);
    EXPECT_TRUE(f.tree.root.processor.delayed.isEmpty());
}

// A level added from a point of one phenotype profile goes into every phenotype profile of the
// cell type, and the new boundary of the first one leads the others.
TEST(PhenotypeLevel, PointActionAddsTheLevelToEveryPhenotypeProfile)
{
    ProfileTree tree;
    CScriptedPromptGuard prompts;
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("CT"));
    EP* first = ProfileTree::AddProfile(cellType, QStringLiteral("CD4"));
    EP* second = ProfileTree::AddProfile(cellType, QStringLiteral("CD8"));
    EP* other = ProfileTree::AddProfile(cellType, QStringLiteral("CD3"));
    ProfileTree::AddPoint(other, QStringLiteral("P0"), 0.0, 0.0);
    ProfileTree::AddPoint(other, QStringLiteral("P1"), 10.0, 100.0);
    for (EP* profile : {first, second}) {
        prompts->Expect(Answer::Number(3));
        profile->UpdateDragPointsForType(L::kPhenotypeProfile);
    }
    prompts->ClearPrompts();
    ASSERT_EQ(first->GetPointCount(), 6);
    ASSERT_EQ(second->GetPointCount(), 6);
    // Fit marks set so that clearing one shows.
    for (qint32 i = 0; i < 6; ++i)
        second->GetDefinitionPointAt(i)->GetState()->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kNotifyWhenKeyNotifies);

    // Asked from a point of the second profile: the list still goes in its own order.
    second->GetDefinitionPointAt(1)->AddLevelAfterwards();
    ASSERT_EQ(first->GetPointCount(), 8);
    ASSERT_EQ(second->GetPointCount(), 8);
    EXPECT_EQ(other->GetPointCount(), 2);
    CZV_ParameterDefinitionPoint* boundary = first->GetDefinitionPointAt(1);
    EXPECT_NE(boundary->GetState()->FindRelation(second->GetDefinitionPointAt(2)->GetState(), L::kEqualTo), nullptr);
    EXPECT_NE(second->GetDefinitionPointAt(2)->GetState()->FindRelation(boundary->GetState(), L::kEqualTo), nullptr);
    EXPECT_FALSE(second->GetDefinitionPointAt(3)->GetState()->GetBoolProperty(CZV_Value::kFitStatusKey));
    EXPECT_TRUE(first->GetDefinitionPointAt(3)->GetState()->GetBoolProperty(CZV_Value::kFitStatusKey));

    // A point of a profile of another type changes no profile.
    other->GetDefinitionPointAt(0)->AddLevelAfterwards();
    EXPECT_EQ(first->GetPointCount(), 8);
    EXPECT_EQ(other->GetPointCount(), 2);
}

// The profile's rarely used actions, the point arrangements, the script command
// SetDefinitionPoint and the kept point sets.

#include "ProfileFitFixture.h"
#include "ProfileReactionFixture.h"

#include "CommonParameterSystem/CAllParameterConditions.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "Utilities/CScriptedPromptService.h"
#include "mathematics/CSplinesAndPolys.h"
#include "support/ArchiveRoundTrip.h"
#include "support/StandInEditors.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace reactiontest;
using Answer = CScriptedPromptService::Answer;

namespace {

void Choose(CZV_CellTypeParameter* profile, qint32 action)
{
    profile->SetIntProperty(EP::kParameterUtilityActionsKey, action, CPropertyManager::kNotifyWhenKeyNotifies);
}

std::vector<double> States(const ReactionFixture& f)
{
    std::vector<double> states;
    for (qint32 i = 0; i < f.profile->GetPointCount(); ++i)
        states.push_back(f.State(i));
    return states;
}

TEST(ProfileActions, EachChoiceRunsOnceAndTheKeyFallsBack)
{
    const QString reset = QStringLiteral(
        "cellType = GetCellType(\"CT\"); param = cellType.GetParameter(\"CD4\"); param.ResetParameterProfile();");
    struct Case
    {
        const char* what;
        qint32 action;
        QStringList lines;
        std::function<void(ReactionFixture&, CScriptedPromptService&)> check = {};
    } cases[] = {
        {"click to see actions", 0, {}},
        // Not forced: the command processor may refuse it while another line runs.
        {"reset", 1, {reset}},
        {"hide and show points without handles", 2, {}},
        {"show points", 3, {}},
        {"level", 10, {},
         [](ReactionFixture& f, CScriptedPromptService&) {
             for (qint32 i = 1; i < 4; ++i) {
                 EXPECT_DOUBLE_EQ(f.Param(i), 0.0) << i;
                 EXPECT_DOUBLE_EQ(f.SD(i), 2.0) << i;
             }
         }},
        {"stack", 11, {},
         [](ReactionFixture& f, CScriptedPromptService&) {
             EXPECT_NEAR(f.Param(2), 0.0 + 3.9 * 2.0, 1e-9);
             EXPECT_DOUBLE_EQ(f.Param(3), 30.0);
         }},
        {"distribute", 9, {},
         [](ReactionFixture& f, CScriptedPromptService&) {
             EXPECT_NEAR(f.State(1), 100.0 / 3.0, 1e-4);
             EXPECT_NEAR(f.State(2), 200.0 / 3.0, 1e-4);
         }},
        {"show all peaks", 7, {},
         [](ReactionFixture&, CScriptedPromptService& prompts) {
             ASSERT_EQ(prompts.Prompts().size(), 1);
             EXPECT_EQ(prompts.Prompts()[0].kind, CScriptedPromptService::Kind::Dialog);
             EXPECT_EQ(prompts.Prompts()[0].title, QStringLiteral("Show All Peaks"));
         }},
        {"show all peaks at a state, cancelled", 8, {},
         [](ReactionFixture&, CScriptedPromptService& prompts) {
             ASSERT_EQ(prompts.Prompts().size(), 1);
             const CScriptedPromptService::Prompt& asked = prompts.Prompts()[0];
             EXPECT_EQ(asked.kind, CScriptedPromptService::Kind::Number);
             EXPECT_EQ(asked.title, QStringLiteral("User Input"));
             EXPECT_EQ(asked.label, QStringLiteral("Enter State"));
             EXPECT_EQ(asked.value, 50);
             EXPECT_EQ(asked.minimum, 0);
             EXPECT_EQ(asked.maximum, 99);
             EXPECT_EQ(asked.decimals, 0);
         }},
        {"an unknown choice", 12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedPromptGuard prompts;
        ReactionFixture f;
        f.Point(0)->GetSD()->SetDoubleProperty(CZV_Value::kCurrentValueKey, 2.0, CPropertyManager::kSilent);
        f.Clear();
        Choose(f.profile, c.action);
        EXPECT_EQ(f.profile->GetIntProperty(EP::kParameterUtilityActionsKey), 0);
        EXPECT_EQ(f.processor.lines, c.lines);
        if (c.check) {
            c.check(f, prompts.Service());
        } else {
            EXPECT_TRUE(prompts->Prompts().isEmpty());
        }
    }
}

TEST(ProfileActions, TheSameChoiceTwiceRunsTwiceWithNamesQuoted)
{
    ReactionFixture f;
    f.cellType->GetParentObject()->RenameChild(f.cellType, QStringLiteral("T \"1\"; x"));
    f.Clear();
    Choose(f.profile, 1);
    Choose(f.profile, 1);
    const QString line = QStringLiteral("cellType = GetCellType(\"T \"\"1\"\"; x\"); param = cellType.GetParameter(\"CD4\"); "
                                        "param.ResetParameterProfile();");
    EXPECT_EQ(f.processor.lines, (QStringList{line, line}));
    // The partners see the key fall back each time; the profile's own reaction does not run again.
    EXPECT_EQ(f.seen.writes, (QStringList{"ParameterUtilityActions=1", "ParameterUtilityActions=0",
                                          "ParameterUtilityActions=1", "ParameterUtilityActions=0"}));
}

TEST(ProfileActions, ConditionsEditorOfTheProfile)
{
    CStandInEditorsGuard editors;
    CScriptedPromptGuard prompts;
    ReactionFixture f;
    g_editorLog.Reset();
    Choose(f.profile, 6);
    EXPECT_EQ(g_editorLog.made, 1);
    EXPECT_EQ(g_editorLog.object, f.profile->GetAllParameterConditions());
    EXPECT_TRUE(g_editorLog.modal);

    // Without the child there is nothing to edit.
    g_editorLog.Reset();
    f.profile->DeleteChild(f.profile->GetAllParameterConditions(), false, false);
    Choose(f.profile, 6);
    EXPECT_EQ(g_editorLog.made, 0);
}

TEST(ProfileActions, PeaksAtTheStateTheUserEnters)
{
    fittest::FitModel m(zv::layouts::kStepUp, {{0.5, 20.0}, {0.5, 70.0}});
    CScriptedPromptGuard& prompts = m.f.prompts;
    prompts->Expect(Answer::Number(10));
    m.profile->ShowAllPeaksAtState();
    ASSERT_EQ(prompts->Prompts().size(), 2) << prompts->UnansweredReport().toStdString();
    EXPECT_EQ(prompts->Prompts()[0].label, QStringLiteral("Enter State"));
    EXPECT_EQ(prompts->Prompts()[1].kind, CScriptedPromptService::Kind::Dialog);
    EXPECT_EQ(prompts->Prompts()[1].title, QStringLiteral("Show All Peaks"));
    EXPECT_FALSE(m.profile->GetStateFinder().m_bRecordFilterInfo) << "recording is off again";

    // A busy finder shows nothing and asks nothing.
    prompts->ClearPrompts();
    m.profile->GetStateFinder().m_bBusy = true;
    m.profile->ShowAllPeaksAtState();
    m.profile->GetStateFinder().m_bBusy = false;
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST(ProfileActions, PointArrangements)
{
    struct Case
    {
        const char* what;
        int points;
        qint32 type;
        std::function<void(CZV_CellTypeParameter*)> action;
        std::vector<double> states;  // empty: as laid out
        std::vector<double> params;  // empty: as laid out
        double range = 100.0;        // the cell type's StateDynamicRange
    } cases[] = {
        {"distribute four", 4, 2, &CZV_CellTypeParameter::DistributeControlPoints, {0, 100.0 / 3, 200.0 / 3, 100}, {}},
        // The first and last points sit at the ends of the cell type's axis.
        {"distribute over a longer axis", 4, 2, &CZV_CellTypeParameter::DistributeControlPoints,
         {0, 200.0 / 3, 400.0 / 3, 200}, {}, 200.0},
        {"distribute two", 2, 2, &CZV_CellTypeParameter::DistributeControlPoints, {}, {}},
        // Each generation's end moves; the starts keep their States (at 33.3, 66.7 and 100).
        {"distribute a cell-tracking profile", 7, 32, &CZV_CellTypeParameter::DistributeControlPoints,
         {0, 100.0 / 3, 100.0 / 3, 200.0 / 3, 200.0 / 3, 100, 100}, {}},
        // Point 0 at Param 0 and SD 2, point 2 at SD 1.
        {"stack five", 5, 2, &CZV_CellTypeParameter::StackControlPoints, {}, {0, 10, 7.8, 30, 11.7}},
        {"stack one", 1, 2, &CZV_CellTypeParameter::StackControlPoints, {}, {}},
        {"level one", 1, 2, &CZV_CellTypeParameter::LevelControlPoints, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReactionFixture f(c.points);
        f.cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, c.range, CPropertyManager::kSilent);
        SetValue(f.Point(c.points - 1)->GetState(), c.range);
        f.profile->SetIntProperty(EP::kProfileTypeKey, c.type, CPropertyManager::kSilent);
        SetValue(f.Point(0)->GetSD(), 2.0);
        if (c.points > 2)
            SetValue(f.Point(2)->GetSD(), 1.0);
        const std::vector<double> states = c.states.empty() ? States(f) : c.states;
        std::vector<double> params;
        for (qint32 i = 0; i < c.points; ++i)
            params.push_back(c.params.empty() ? f.Param(i) : c.params[size_t(i)]);
        c.action(f.profile);
        for (qint32 i = 0; i < c.points; ++i) {
            EXPECT_NEAR(f.State(i), states[size_t(i)], 1e-4) << "State " << i;
            EXPECT_NEAR(f.Param(i), params[size_t(i)], 1e-9) << "Param " << i;
        }
    }
}

TEST(ProfileActions, StackOnTheStackedValues)
{
    ReactionFixture f(5);
    SetValue(f.Point(0)->GetParam(), 10.0);
    SetValue(f.Point(0)->GetSD(), 2.0);
    SetValue(f.Point(2)->GetSD(), 1.0);
    f.profile->StackControlPoints();
    EXPECT_NEAR(f.Param(2), 17.8, 1e-9);
    EXPECT_NEAR(f.Param(4), 21.7, 1e-9);
}

TEST(ProfileActions, SetDefinitionPoint)
{
    struct Case
    {
        const char* what;
        QVariantList args;
        QString error;
    } cases[] = {
        {"no arguments", {}, "Must have the Definition Point's index as the first argument."},
        {"index only", {2}, "Must have the state index value as the second argument."},
        {"no parameter value", {2, 50.0}, "Must have the parameter value as the third argument."},
        {"index of the point count", {4, 50.0, 7.0}, "Definition point's index is out of range."},
        {"negative index", {-1, 50.0, 7.0}, "Definition point's index is out of range."},
        {"point 2", {2, 50.0, 7.0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReactionFixture f;
        CDataTransfer packet;
        for (qsizetype i = 0; i < c.args.size(); ++i)
            packet.SetArg(CDataTransfer::ArgName(int(i) + 1), c.args[i]);
        const std::vector<double> before = States(f);
        CActionManager::ExecuteAction(f.profile, QStringLiteral("CZV_CellTypeParameter"),
                                      QStringLiteral("SetDefinitionPoint"), &packet);
        if (c.error.isEmpty()) {
            EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
            EXPECT_DOUBLE_EQ(f.State(2), 50.0);
            EXPECT_DOUBLE_EQ(f.Param(2), 7.0);
        } else {
            EXPECT_EQ(packet.m_errorCode, 2);
            EXPECT_EQ(packet.m_errorMessage, c.error);
            EXPECT_EQ(States(f), before);
            EXPECT_DOUBLE_EQ(f.Param(2), 20.0);
        }
    }
}

TEST(ProfileActions, KeptPointSets)
{
    ReactionFixture f;
    f.profile->SetIntProperty(EP::kProfileTypeKey, 2, CPropertyManager::kSilent);

    // A slot never kept restores nothing.
    SetValue(f.Point(1)->GetParam(), 55.0);
    f.profile->RestorePointSet(2);
    EXPECT_EQ(f.profile->GetIntProperty(EP::kProfileTypeKey), 2);
    EXPECT_DOUBLE_EQ(f.Param(1), 55.0);
    EXPECT_EQ(f.profile->FindPointSet(2), nullptr);

    // Kept, changed and restored: the type and every value come back.
    f.profile->KeepPointSet(2);
    CZV_AllDefinitionPoints* kept = f.profile->FindPointSet(2);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetName(), QStringLiteral("TempAllDefPts2"));
    EXPECT_TRUE(kept->IsTemporary());
    EXPECT_EQ(kept->GetChildCount(), 4);
    f.profile->SetIntProperty(EP::kProfileTypeKey, 3, CPropertyManager::kSilent);
    SetValue(f.Point(1)->GetParam(), 12.0);
    SetValue(f.Point(3)->GetSD(), 9.0);
    f.Clear();
    f.profile->RestorePointSet(2);
    EXPECT_EQ(f.profile->GetIntProperty(EP::kProfileTypeKey), 2);
    EXPECT_DOUBLE_EQ(f.Param(1), 55.0);
    EXPECT_DOUBLE_EQ(f.SD(3), 3.0);
    EXPECT_EQ(f.seen.writes.first(), QStringLiteral("ProfileType=2")) << "the partners see the type";
    EXPECT_EQ(f.Point(1)->GetName(), QStringLiteral("P1")) << "the profile's own reaction did not lay it out again";

    // Another number of points: only the type comes back.
    f.profile->SetIntProperty(EP::kProfileTypeKey, 3, CPropertyManager::kSilent);
    profiletest::ProfileTree::AddPoint(f.profile, QStringLiteral("P4"), 40.0, 100.0);
    SetValue(f.Point(1)->GetParam(), 12.0);
    f.profile->RestorePointSet(2);
    EXPECT_EQ(f.profile->GetIntProperty(EP::kProfileTypeKey), 2);
    EXPECT_DOUBLE_EQ(f.Param(1), 12.0);

    // A later keep of the slot replaces the copy, and the copy's points are not saved.
    f.profile->KeepPointSet(2);
    EXPECT_EQ(f.profile->FindPointSet(2), kept);
    EXPECT_EQ(kept->GetChildCount(), 5);
    const QByteArray bytes = archivetest::SaveBytes(kept);
    CZV_AllDefinitionPoints read(QStringLiteral("TempAllDefPts2"), QString());
    ASSERT_EQ(archivetest::LoadBytes(&read, bytes), 0);
    EXPECT_EQ(read.GetChildCount(), 0);
    EXPECT_FALSE(read.GetBoolProperty(CSmartObject::kSerializeChildrenKey));
}

}  // namespace

// The action sequence of a batch level: statements to lines and back, a ";" inside a quoted
// argument, the lines the Step, Run Until and Run buttons run, and what accepting the editor does
// to the level's script.

#include "batchsystem/AllActions.h"

#include "ActionSystem/CActionCommand.h"
#include "batchsystem/BatchFixture.h"

using namespace batchtest;

namespace {

struct LineParts
{
    QString retVar, object, command, parameters;
};

std::vector<LineParts> Parts(const CAllActions& actions)
{
    std::vector<LineParts> parts;
    for (qint32 i = 0; i < actions.GetChildCount(); ++i) {
        const CActionCommand* line = actions.GetLine(i);
        parts.push_back({line->GetStringProperty(CActionCommand::kActionRetVarKey),
                         line->GetStringProperty(CActionCommand::kActionObjectKey),
                         line->GetStringProperty(CActionCommand::kActionCommandKey),
                         line->GetStringProperty(CActionCommand::kActionParametersKey)});
    }
    return parts;
}

bool operator==(const LineParts& a, const LineParts& b)
{
    return a.retVar == b.retVar && a.object == b.object && a.command == b.command && a.parameters == b.parameters;
}

}  // namespace

class AllActionsFixture : public BatchFixture
{
protected:
    void SetUp() override
    {
        BatchFixture::SetUp();
        level = AddLevel(QStringLiteral("BatchRecord(1); BatchRecord(2); BatchRecord(3); BatchRecord(4); "));
        actions = dynamic_cast<CAllActions*>(level->GetChild(QStringLiteral("AllActions")));
        ASSERT_NE(actions, nullptr);
    }
    CGroupLevelFunction* level = nullptr;
    CAllActions* actions = nullptr;
};

TEST_F(AllActionsFixture, StatementsBecomeLinesAndJoinBackToTheSameLines)
{
    struct Case
    {
        QString script;
        std::vector<LineParts> lines;
    };
    const Case cases[] = {
        {"curFile = GetCurrentFile(); FCSOpen(curFile,openDataSet); ",
         {{"curFile", "", "GetCurrentFile", ""}, {"", "", "FCSOpen", "curFile,openDataSet"}}},
        {"riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); ",
         {{"riDizuvi", "", "GetListModeEngine", ""}, {"", "riDizuvi", "SetDataSet", "openDataSet"}}},
        {"Foo(\"a;b\"); Bar(\"say \"\"x;y\"\"\");", {{"", "", "Foo", "\"a;b\""}, {"", "", "Bar", "\"say \"\"x;y\"\"\""}}},
        {" ; ;", {}},
    };
    for (const Case& c : cases) {
        actions->RemoveChildren(false);
        actions->LoadFromCommandString(c.script);
        EXPECT_TRUE(Parts(*actions) == c.lines) << c.script.toStdString();
        const QString joined = actions->JoinActionLines();
        actions->RemoveChildren(false);
        actions->LoadFromCommandString(joined);
        EXPECT_TRUE(Parts(*actions) == c.lines) << joined.toStdString();
    }
    actions->RemoveChildren(false);
    actions->LoadFromCommandString(QStringLiteral("curFile = GetCurrentFile(); "));
    EXPECT_EQ(actions->JoinActionLines(), "curFile=GetCurrentFile(); ");
    EXPECT_EQ(actions->GetLine(0)->GetName(), "Action0");
}

TEST_F(AllActionsFixture, StepRunUntilAndRunRunTheLinesTheySay)
{
    actions->SetupEditor(nullptr);
    ASSERT_EQ(actions->GetChildCount(), 4);
    // No row: nothing runs.
    actions->OnStep();
    actions->OnRunUntil();
    actions->OnRun();
    EXPECT_TRUE(CBatchRecorder::records.isEmpty());

    actions->SetCurrentRow(2);
    actions->OnRunUntil();
    EXPECT_EQ(CBatchRecorder::records, (QStringList{"1", "2"}));
    EXPECT_EQ(actions->GetCurrentRow(), 2);

    CBatchRecorder::records.clear();
    actions->OnStep();
    EXPECT_EQ(CBatchRecorder::records, QStringList{"3"});
    EXPECT_EQ(actions->GetCurrentRow(), 3);
    actions->OnStep();  // the last row runs and the selection stays
    EXPECT_EQ(actions->GetCurrentRow(), 3);

    CBatchRecorder::records.clear();
    actions->SetCurrentRow(1);
    actions->OnRun();
    EXPECT_EQ(CBatchRecorder::records, (QStringList{"2", "3", "4"}));
}

TEST_F(AllActionsFixture, AcceptingAsksAndOnlyYesMakesTheLinesTheCustomScript)
{
    level->SetBoolProperty(CGroupLevelFunction::kCustomActionKey, false, CPropertyManager::kSilent);
    level->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey, QStringLiteral("BatchRecord(1); "),
                             CPropertyManager::kSilent);
    actions->SetupEditor(nullptr);
    ASSERT_NE(level->GetChild(QStringLiteral("AllRegisteredActions")), nullptr);
    auto* pick = dynamic_cast<CSmartObject*>(level->GetChild(QStringLiteral("AllRegisteredActions")));
    EXPECT_NE(pick->GetChild(QStringLiteral("BatchRecord")), nullptr);
    actions->GetLine(0)->SetStringProperty(CActionCommand::kActionParametersKey, QStringLiteral("9"),
                                           CPropertyManager::kSilent);

    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::No).ForTitle("Are You Sure"));
    actions->OnEditSmartAccepted(nullptr);
    EXPECT_EQ(level->GetChild(QStringLiteral("AllRegisteredActions")), nullptr);
    EXPECT_FALSE(level->GetBoolProperty(CGroupLevelFunction::kCustomActionKey));
    EXPECT_EQ(level->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey), "BatchRecord(1); ");

    actions->SetupEditor(nullptr);
    actions->GetLine(0)->SetStringProperty(CActionCommand::kActionParametersKey, QStringLiteral("9"),
                                           CPropertyManager::kSilent);
    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes).ForTitle("Are You Sure"));
    actions->OnEditSmartAccepted(nullptr);
    EXPECT_TRUE(level->GetBoolProperty(CGroupLevelFunction::kCustomActionKey));
    EXPECT_EQ(level->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey), "BatchRecord(9); ");
}

// Command lines split into parts and joined again, and the punctuation kept in step.
#include "ActionSystem/CActionCommand.h"
#include "ActionSystem/CCommandProcessor.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionCommand, ParseAndBuildLines)
{
    struct Case
    {
        QString line;
        QString retVar, object, command, parameters;
        QString built;  // empty: the line does not match and nothing changes
    };
    const QList<Case> cases = {
        {"packet=riDizuvi.ProcessFile(); SetListModePacket(packet); AnalyzeData(0);", "packet", "riDizuvi",
         "ProcessFile", "); SetListModePacket(packet); AnalyzeData(0",
         "packet=riDizuvi.ProcessFile(); SetListModePacket(packet); AnalyzeData(0);"},
        {"t1 = GetRoot();", "t1", "", "GetRoot", "", "t1=GetRoot();"},
        {"  obj . Run ( 1, \"a\" ) ;", "", "obj", "Run", " 1, \"a\" ", "obj.Run( 1, \"a\" );"},
        {"Beep();", "", "", "Beep", "", "Beep();"},
        {"CUserCommands:Run();", "old", "o", "c", "p", ""},
        {"no parentheses;", "old", "o", "c", "p", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        CActionCommand command;
        command.SetStringProperty(CActionCommand::kActionRetVarKey, "old", CPropertyManager::kSilent);
        command.SetStringProperty(CActionCommand::kActionObjectKey, "o", CPropertyManager::kSilent);
        command.SetStringProperty(CActionCommand::kActionCommandKey, "c", CPropertyManager::kSilent);
        command.SetStringProperty(CActionCommand::kActionParametersKey, "p", CPropertyManager::kSilent);
        EXPECT_EQ(command.ParseActionLine(c.line), !c.built.isEmpty());
        EXPECT_EQ(command.GetStringProperty(CActionCommand::kActionRetVarKey), c.retVar);
        EXPECT_EQ(command.GetStringProperty(CActionCommand::kActionObjectKey), c.object);
        EXPECT_EQ(command.GetStringProperty(CActionCommand::kActionCommandKey), c.command);
        EXPECT_EQ(command.GetStringProperty(CActionCommand::kActionParametersKey), c.parameters);
        if (!c.built.isEmpty()) {
            EXPECT_EQ(command.BuildActionLine(), c.built);
        }
    }
}

TEST(ActionCommand, PunctuationFollowsReturnVariableAndObject)
{
    CActionCommand command;
    struct Step
    {
        qint32 key;
        QString value;
        QString equalSign, period;
    };
    const QList<Step> steps = {
        {CActionCommand::kActionObjectKey, "t2", "", "."},
        {CActionCommand::kActionRetVarKey, "t1", "=", "."},
        {CActionCommand::kActionObjectKey, "", "=", ""},
        {CActionCommand::kActionRetVarKey, "", "", ""},
    };
    for (const Step& s : steps) {
        command.SetStringProperty(s.key, s.value, CPropertyManager::kNotifyAlways);
        EXPECT_EQ(command.GetStringProperty(CActionCommand::kActionEqualSignKey), s.equalSign);
        EXPECT_EQ(command.GetStringProperty(CActionCommand::kActionPeriodKey), s.period);
    }
}

TEST(ActionCommand, CopyFromTakesPropertiesOrNameAndDescription)
{
    CActionCommand source(QStringLiteral("Src"), QStringLiteral("source help"));
    source.SetStringProperty(CActionCommand::kActionParametersKey, "1,2", CPropertyManager::kSilent);
    source.SetStringProperty(CActionCommand::kActionCommandKey, "Run", CPropertyManager::kSilent);
    CActionCommand copy;
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.GetStringProperty(CActionCommand::kActionParametersKey), "1,2");
    EXPECT_EQ(copy.GetStringProperty(CActionCommand::kActionCommandKey), "Run");

    CDumbObject other(QStringLiteral("Analyze"), QStringLiteral("other help"));
    CActionCommand fromOther;
    fromOther.CopyFrom(&other);
    EXPECT_EQ(fromOther.GetStringProperty(CActionCommand::kActionCommandKey), "Analyze");
    EXPECT_EQ(fromOther.GetStringProperty(CDumbObject::kDescriptionKey), "other help");
    EXPECT_TRUE(fromOther.GetStringProperty(CActionCommand::kActionParametersKey).isEmpty());
}

TEST(ActionCommand, SubmitActionLineRunsTheBuiltLineThroughTheProcessor)
{
    CScriptedPromptGuard prompts;
    CBrilliantObject root(QStringLiteral("AppRoot"), QString());
    root.CreateChildren();
    auto* processor = dynamic_cast<CCommandProcessor*>(root.GetChild(QStringLiteral("CommandProcessor")));
    ASSERT_NE(processor, nullptr);

    // A line that is not in the tree has no processor: nothing runs, nothing breaks.
    CActionCommand loose;
    ASSERT_TRUE(loose.ParseActionLine(QStringLiteral("lost = GetRoot();")));
    loose.SubmitActionLine();
    EXPECT_EQ(processor->SubmitPacket().GetArg(QStringLiteral("lost")), nullptr);

    auto* line = new CActionCommand(QStringLiteral("Line"), QString());
    ASSERT_NE(root.AddChild(line), nullptr);
    // The parts, not the text parsed last, make the line: parsing, then editing the command.
    ASSERT_TRUE(line->ParseActionLine(QStringLiteral("found = NoSuchCommand(\"CommandProcessor\");")));
    line->SetStringProperty(CActionCommand::kActionCommandKey, QStringLiteral("FindChild"), CPropertyManager::kSilent);
    line->SubmitActionLine();
    const QVariant* found = processor->SubmitPacket().GetArg(QStringLiteral("found"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->toULongLong(), ObjectAddress(processor));
}

}  // namespace

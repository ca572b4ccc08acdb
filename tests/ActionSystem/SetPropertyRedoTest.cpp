// Undo and redo of SetProperty through the command processor: a rename undone and repeated by the
// path the object has after each change, a rename refused for a name a sibling has, and the redo
// list that a second Undo runs.
#include "ActionSystem/CCommandProcessor.h"
#include "SmartSystem/CBrilliantObject.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SetPropertyRedo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::make_unique<CBrilliantObject>(QStringLiteral("AppRoot"), QStringLiteral("Application root"));
        root->CreateChildren();
        processor = dynamic_cast<CCommandProcessor*>(root->GetChild(QStringLiteral("CommandProcessor")));
        ASSERT_NE(processor, nullptr);
        folder = new CSmartObject(QStringLiteral("Folder"), QString());
        ASSERT_NE(root->AddChild(folder), nullptr);
        thing = new CSmartObject(QStringLiteral("Thing"), QStringLiteral("before"));
        ASSERT_NE(folder->AddChild(thing), nullptr);
        sibling = new CSmartObject(QStringLiteral("Sibling"), QString());
        ASSERT_NE(folder->AddChild(sibling), nullptr);
        processor->SubmitPacket().SetArg(QStringLiteral("t"), QVariant::fromValue<qulonglong>(ObjectAddress(thing)));
    }

    // Runs the text; the error message, empty on success.
    QString Run(const QString& text)
    {
        const CDataTransfer result = processor->Submit(text);
        return result.m_errorCode == CDataTransfer::kSuccess ? QString() : result.m_errorMessage;
    }
    QString Description() const { return thing->GetStringProperty(CDumbObject::kDescriptionKey); }

    CScriptedPromptGuard prompts;
    std::unique_ptr<CBrilliantObject> root;
    CCommandProcessor* processor = nullptr;
    CSmartObject* folder = nullptr;
    CSmartObject* thing = nullptr;
    CSmartObject* sibling = nullptr;
};

TEST_F(SetPropertyRedo, ARenameTwoLevelsDownIsUndoneAndRepeatedByItsCurrentPath)
{
    ASSERT_EQ(Run(QStringLiteral("t.SetProperty(\"Name\", \"Renamed\");")), QString());
    ASSERT_EQ(thing->GetName(), QStringLiteral("Renamed"));
    ASSERT_EQ(processor->UndoTexts().size(), 1);
    EXPECT_TRUE(processor->UndoTexts().last().startsWith(QStringLiteral("t1 = FindObjectUsingPath(\"/Folder/Renamed/\");")))
        << processor->UndoTexts().last().toStdString();

    // Undo, redo (the second Undo), undo: each step finds the object by the name it has then, and
    // the folder finds it by that name.
    struct Step
    {
        const char* what;
        const char* name;
        int left;  // texts Undo can still run
    };
    const Step steps[] = {
        {"undo", "Thing", 1},
        {"redo", "Renamed", 1},
        {"undo again", "Thing", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const CDataTransfer result = processor->Submit(QStringLiteral("n = Undo();"));
        ASSERT_EQ(result.m_errorCode, CDataTransfer::kSuccess) << result.m_errorMessage.toStdString();
        EXPECT_EQ(thing->GetName(), QString::fromLatin1(step.name));
        EXPECT_EQ(folder->GetChild(QString::fromLatin1(step.name)), thing);
        EXPECT_EQ(processor->SubmitPacket().GetArg(QStringLiteral("n"))->toInt(), step.left);
    }
    EXPECT_EQ(prompts->UnansweredReport(), QString());
}

TEST_F(SetPropertyRedo, ARenameToASiblingsNameIsRefusedAndRecordsNoUndo)
{
    const QString message = Run(QStringLiteral("t.SetProperty(\"Name\", \"Sibling\");"));
    EXPECT_TRUE(message.contains(QStringLiteral("another object beside it has that name"))) << message.toStdString();
    EXPECT_EQ(thing->GetName(), QStringLiteral("Thing"));
    EXPECT_EQ(sibling->GetName(), QStringLiteral("Sibling"));
    EXPECT_EQ(folder->GetChild(QStringLiteral("Sibling")), sibling);
    EXPECT_TRUE(processor->UndoTexts().isEmpty());
    // The object's own name is no collision.
    EXPECT_EQ(Run(QStringLiteral("t.SetProperty(\"Name\", \"Thing\");")), QString());
    EXPECT_EQ(folder->GetChild(QStringLiteral("Thing")), thing);
}

TEST_F(SetPropertyRedo, TwoUndosAfterOneChangeRestoreThenRepeatIt)
{
    // The undo line passes 0 as its own third argument: running it records no undo line.
    ASSERT_EQ(Run(QStringLiteral("t.SetProperty(\"Description\", \"after\");")), QString());
    ASSERT_EQ(processor->UndoTexts().size(), 1);
    EXPECT_TRUE(processor->UndoTexts().last().endsWith(QStringLiteral(",0);")));

    ASSERT_EQ(Run(QStringLiteral("Undo();")), QString());
    EXPECT_EQ(Description(), QStringLiteral("before"));
    EXPECT_TRUE(processor->UndoTexts().isEmpty()) << "undoing recorded an undo line";
    EXPECT_EQ(processor->RedoTexts().size(), 1);

    ASSERT_EQ(Run(QStringLiteral("Undo();")), QString());
    EXPECT_EQ(Description(), QStringLiteral("after"));
    EXPECT_TRUE(processor->RedoTexts().isEmpty());
    EXPECT_EQ(processor->UndoTexts().size(), 1) << "the repeated change is undone as any change";

    // An older change is not run by a second Undo; a new change empties the redo list.
    ASSERT_EQ(Run(QStringLiteral("Undo();")), QString());
    ASSERT_EQ(processor->RedoTexts().size(), 1);
    ASSERT_EQ(Run(QStringLiteral("t.SetProperty(\"Description\", \"newer\");")), QString());
    EXPECT_TRUE(processor->RedoTexts().isEmpty());
    ASSERT_EQ(Run(QStringLiteral("Undo(); Undo();")), QString());
    EXPECT_EQ(Description(), QStringLiteral("newer"));

    // 'n = Undo(0);' only counts; with Arg3 = 0 a change records nothing.
    const int before = int(processor->UndoTexts().size());
    ASSERT_EQ(Run(QStringLiteral("t.SetProperty(\"Description\", \"quiet\", 0); n = Undo(0);")), QString());
    EXPECT_EQ(processor->UndoTexts().size(), before);
    EXPECT_TRUE(processor->RedoTexts().isEmpty()) << "a change without undo is no undo";
    EXPECT_EQ(processor->SubmitPacket().GetArg(QStringLiteral("n"))->toInt(), before);
    EXPECT_EQ(Description(), QStringLiteral("quiet"));
}

TEST_F(SetPropertyRedo, AnUndoDeferredUntilTheScriptEndsStillRecordsItsRedo)
{
    ASSERT_EQ(Run(QStringLiteral("t.SetProperty(\"Description\", \"after\");")), QString());
    // Without recursion the undo text waits for the running script and runs after it: it still
    // records no undo line, and its repeat goes on the redo list.
    ASSERT_EQ(Run(QStringLiteral("SetAllowSubmitRecursion(0); Undo(); d = t.GetProperty(\"Description\");")), QString());
    EXPECT_EQ(processor->SubmitPacket().GetArg(QStringLiteral("d"))->toString(), QStringLiteral("after"))
        << "the undo ran inside the script";
    EXPECT_EQ(Description(), QStringLiteral("before"));
    EXPECT_TRUE(processor->UndoTexts().isEmpty()) << "the deferred undo recorded an undo line";
    ASSERT_EQ(processor->RedoTexts().size(), 1);

    // The second Undo, deferred the same way, repeats the change.
    ASSERT_EQ(Run(QStringLiteral("Undo();")), QString());
    EXPECT_EQ(Description(), QStringLiteral("after"));
    EXPECT_TRUE(processor->RedoTexts().isEmpty());
    EXPECT_EQ(processor->UndoTexts().size(), 1);
    ASSERT_EQ(Run(QStringLiteral("SetAllowSubmitRecursion(1);")), QString());
}

}  // namespace

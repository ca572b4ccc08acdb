// Undoing a SetProperty through the command processor: the undo text finds the object by its path.
#include "ActionSystem/CCommandProcessor.h"
#include "SmartSystem/CBrilliantObject.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SetPropertyUndo, UndoRestoresTheOldValueOfAnObjectFoundByPath)
{
    CScriptedPromptGuard prompts;
    auto root = std::make_unique<CBrilliantObject>(QStringLiteral("AppRoot"), QStringLiteral("Application root"));
    root->CreateChildren();
    auto* processor = dynamic_cast<CCommandProcessor*>(root->GetChild(QStringLiteral("CommandProcessor")));
    ASSERT_NE(processor, nullptr);
    auto* folder = new CSmartObject(QStringLiteral("Folder"), QString());
    ASSERT_NE(root->AddChild(folder), nullptr);
    auto* thing = new CSmartObject(QStringLiteral("Thing"), QStringLiteral("before"));
    ASSERT_NE(folder->AddChild(thing), nullptr);

    processor->SubmitPacket().SetArg(QStringLiteral("t"), QVariant::fromValue<qulonglong>(ObjectAddress(thing)));
    processor->Submit(QStringLiteral("t.SetProperty(\"Description\", \"after\");"));
    ASSERT_EQ(thing->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("after"));
    ASSERT_FALSE(processor->UndoTexts().isEmpty());
    EXPECT_TRUE(processor->UndoTexts().last().startsWith(QStringLiteral("t1 = FindObjectUsingPath(")));

    const CDataTransfer result = processor->Submit(QStringLiteral("n = Undo();"));
    EXPECT_EQ(result.m_errorCode, CDataTransfer::kSuccess) << result.m_errorMessage.toStdString();
    EXPECT_EQ(thing->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("before"));
    EXPECT_EQ(prompts->UnansweredReport(), QString());
}

}  // namespace

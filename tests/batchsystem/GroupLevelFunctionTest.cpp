// A batch level in an object tree with the real command processor: what it submits for a file and
// when it submits nothing, the order against waiting delayed commands, the "Level" information,
// its name, its sheet and the action sequence's request and message.

#include "batchsystem/GroupLevelFunction.h"

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/UserAbort.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr qint64 kAllInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

// A root that answers the request for the information collection, as the application does.
class CLevelTestRoot : public CBrilliantObject
{
public:
    CLevelTestRoot() : CBrilliantObject(QStringLiteral("AppRoot"), QStringLiteral("Application root")) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == kAllInformationRequest && packet && information) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        return CBrilliantObject::ProcessRequest(sender, id, packet);
    }
    CAllInformation* information = nullptr;
};

// The command "LevelRecord(text)" notes the text, so a test sees what ran and in which order.
class CLevelRecorder : public CSmartObject
{
    ZV_CLASS(CLevelRecorder)

public:
    CLevelRecorder() { AddActionName(QStringLiteral("LevelRecord"), QString::fromLatin1(s_className)); }
    void DoRecord(CDataTransfer* packet)
    {
        const QVariant* text = packet->GetArg(CDataTransfer::ArgName(1));
        records.append(text ? text->toString() : QString());
    }
    inline static QStringList records;
};

// A level whose default script and saved-result answer a test sets; it notes what it submits
// and, unless told otherwise, hands it on to the command processor.
class CTestLevel : public CGroupLevelFunction
{
public:
    explicit CTestLevel(const QString& name = QStringLiteral("Child")) : CGroupLevelFunction(name, QString()) {}
    QString BuildDefaultCommandString() override { return defaultScript; }
    bool OfferSavedResults(CSmartObject* item) override
    {
        offeredFor.append(item);
        return goOn;
    }
    CDataTransfer Submit(const QString& text, bool force) override
    {
        submitted.append(text);
        return forward ? CGroupLevelFunction::Submit(text, force) : CDataTransfer();
    }

    QString defaultScript;
    bool goOn = true;
    bool forward = true;
    QStringList submitted;
    QList<CSmartObject*> offeredFor;
};

class GroupLevel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDumbObject::ResetWellKnownObjects();
        CLevelRecorder::records.clear();
        root = std::make_unique<CLevelTestRoot>();
        root->CreateChildren();
        processor = dynamic_cast<CCommandProcessor*>(root->GetChild(QStringLiteral("CommandProcessor")));
        ASSERT_NE(processor, nullptr);
        root->information = new CAllInformation(QStringLiteral("All Information"), QString());
        ASSERT_NE(root->AddChild(root->information), nullptr);
        ASSERT_NE(root->AddChild(new CLevelRecorder), nullptr);
        level = new CTestLevel;
        ASSERT_NE(root->AddChild(level), nullptr);
    }
    void TearDown() override
    {
        root.reset();
        CDumbObject::ResetWellKnownObjects();
        ResetUserAbort();
    }

    QString LevelInformation() const
    {
        CInformationUnit* unit = root->information->FindUnitInSection(QStringLiteral("General Analysis"), QStringLiteral("Level"));
        return unit ? unit->GetPropertyValue(CDumbObject::kValueKey).toString() : QStringLiteral("<none>");
    }
    void UseCustom(const QString& script)
    {
        level->SetBoolProperty(CGroupLevelFunction::kCustomActionKey, true, CPropertyManager::kSilent);
        level->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey, script, CPropertyManager::kSilent);
    }

    CManualClockGuard clock;
    CScriptedPromptGuard prompts;
    std::unique_ptr<CLevelTestRoot> root;
    CCommandProcessor* processor = nullptr;
    CTestLevel* level = nullptr;
};

}  // namespace

ZV_REGISTER_CLASS(CLevelRecorder, CSmartObject);
ZV_REGISTER_ACTION(CLevelRecorder, "LevelRecord", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CLevelRecorder, DoRecord));

TEST_F(GroupLevel, ACustomScriptIsSubmittedBetweenTheRecursionGuardsWithNothingBetween)
{
    level->forward = false;
    UseCustom(QStringLiteral("AnalyzeData(0); "));
    CSmartObject item(QStringLiteral("Item"), QString());
    level->SubmitLevelActions(&item);
    EXPECT_EQ(level->submitted, QStringList{QStringLiteral(
                                    "bState = SetAllowSubmitRecursion(0); AnalyzeData(0); SetAllowSubmitRecursion(bState);")});
    EXPECT_EQ(level->offeredFor, QList<CSmartObject*>{&item});
    EXPECT_EQ(LevelInformation(), QStringLiteral("Child"));
}

TEST_F(GroupLevel, WaitingDelayedCommandsRunBeforeTheLevelsScript)
{
    UseCustom(QStringLiteral("LevelRecord(\"level\"); "));
    processor->DelayedSubmit(QStringLiteral("LevelRecord(\"queued\");"));
    level->SubmitLevelActions(nullptr);
    EXPECT_EQ(CLevelRecorder::records, (QStringList{QStringLiteral("queued"), QStringLiteral("level")}));
    EXPECT_TRUE(processor->GetDelayedCommands()->PendingTexts().isEmpty());
    // The guard's variable put the recursion setting back.
    EXPECT_TRUE(processor->AllowSubmitRecursion());
}

TEST_F(GroupLevel, TheDefaultScriptIsRefreshedBeforeEachFileUnlessCustom)
{
    level->forward = false;
    level->defaultScript = QStringLiteral("LevelRecord(\"one\"); ");
    level->SubmitLevelActions(nullptr);
    level->defaultScript = QStringLiteral("LevelRecord(\"two\"); ");
    level->SubmitLevelActions(nullptr);
    ASSERT_EQ(level->submitted.size(), 2);
    EXPECT_TRUE(level->submitted[1].contains(QStringLiteral("\"two\"")));
    EXPECT_EQ(level->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey), level->defaultScript);

    UseCustom(QStringLiteral("LevelRecord(\"mine\"); "));
    level->SubmitLevelActions(nullptr);
    EXPECT_TRUE(level->submitted.last().contains(QStringLiteral("\"mine\"")));
}

TEST_F(GroupLevel, NothingIsSubmittedOrRecordedWhenTheLevelHasNothingToRun)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool goOn;
        const char* script;  // the default script; null uses a custom one
    };
    const Case cases[] = {
        {"a plain level: empty default script", true, true, ""},
        {"a disabled level", false, true, "LevelRecord(\"x\"); "},
        {"the saved result is taken instead", true, false, "LevelRecord(\"x\"); "},
        {"a disabled level with custom actions", false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* probe = new CTestLevel(QStringLiteral("Probe"));
        ASSERT_NE(root->AddChild(probe), nullptr);
        probe->SetBoolProperty(CGroupLevelFunction::kEnableKey, c.enabled, CPropertyManager::kSilent);
        probe->goOn = c.goOn;
        if (c.script) {
            probe->defaultScript = QString::fromLatin1(c.script);
        } else {
            probe->SetBoolProperty(CGroupLevelFunction::kCustomActionKey, true, CPropertyManager::kSilent);
            probe->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey, QStringLiteral("LevelRecord(\"x\"); "),
                                     CPropertyManager::kSilent);
        }
        probe->SubmitLevelActions(nullptr);
        EXPECT_TRUE(probe->submitted.isEmpty());
        EXPECT_TRUE(CLevelRecorder::records.isEmpty());
        EXPECT_EQ(LevelInformation(), QStringLiteral("<none>"));
        root->DeleteChild(probe, false, false);
    }

    // Outside a tree there is no command processor to run the script.
    CTestLevel loose;
    loose.defaultScript = QStringLiteral("LevelRecord(\"x\"); ");
    loose.SubmitLevelActions(nullptr);
    EXPECT_TRUE(loose.submitted.isEmpty());
}

TEST_F(GroupLevel, ANameGivesTheTitleOfTheLevelsPosition)
{
    auto* holder = new CSmartObject(QStringLiteral("Levels"), QString());
    ASSERT_NE(root->AddChild(holder), nullptr);
    ASSERT_NE(holder->AddChild(new CTestLevel), nullptr);
    auto* second = new CTestLevel;
    ASSERT_NE(holder->AddChild(second), nullptr);
    second->SetStringProperty(CGroupLevelFunction::kCustomLevelNameKey, QStringLiteral("Tubes"),
                              CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(second->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("L2 Tubes"));
    second->SetStringProperty(CGroupLevelFunction::kCustomLevelNameKey, QString(), CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(second->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("L2 "));
    // A name read from a stored batch leaves the title as it is.
    second->SetStringProperty(CGroupLevelFunction::kCustomLevelNameKey, QStringLiteral("Stored"),
                              CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(second->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("L2 "));
}

TEST_F(GroupLevel, TheActionSequenceReadsAndReplacesTheScript)
{
    level->defaultScript = QStringLiteral("LevelRecord(\"default\"); ");
    // Opening the editor (the child is not part of this program) still refreshes the text.
    level->OnActionProperty(CGroupLevelFunction::kEditAllActionsKey);
    EXPECT_EQ(level->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey), level->defaultScript);

    CDataTransfer asked;
    EXPECT_TRUE(level->SendRequest(CGroupLevelFunction::kCommandStringRequest, &asked));
    ASSERT_NE(asked.GetArg(QStringLiteral("CommandString")), nullptr);
    EXPECT_EQ(asked.GetArg(QStringLiteral("CommandString"))->toString(), level->defaultScript);

    CDataTransfer custom;
    custom.SetArg(QStringLiteral("CommandString"), QStringLiteral("LevelRecord(\"custom\"); "));
    EXPECT_TRUE(level->SendMessage(CGroupLevelFunction::kCustomCommandStringMessage, 0, &custom));
    EXPECT_TRUE(level->GetBoolProperty(CGroupLevelFunction::kCustomActionKey));
    level->OnActionProperty(CGroupLevelFunction::kEditAllActionsKey);
    EXPECT_EQ(level->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey),
              QStringLiteral("LevelRecord(\"custom\"); "));
}

TEST_F(GroupLevel, ANewLevelStoresItsDefaultScriptAndShowsItsOwnSheet)
{
    auto* fresh = new CTestLevel(QStringLiteral("Fresh"));
    fresh->defaultScript = QStringLiteral("LevelRecord(\"made\"); ");
    ASSERT_NE(root->AddChild(fresh), nullptr);
    EXPECT_EQ(fresh->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey), fresh->defaultScript);
    EXPECT_TRUE(fresh->GetBoolProperty(CGroupLevelFunction::kEnableKey));

    QStringList rows;
    for (const CEditPropertyItem* item : fresh->GetPropertyItems())
        rows.append(item->kind == CEditPropertyItem::HeadingRow
                        ? QStringLiteral("[") + item->headerText.trimmed() + QStringLiteral("]")
                        : CPropertyManager::FindPropertyDescriptor(item->propertyId)->keyName);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Enable"), QStringLiteral("CustomLevelName"),
                                 QStringLiteral("Description"), QStringLiteral("[Custom]"),
                                 QStringLiteral("CustomAction"), QStringLiteral("EditAllActions")}));
}

TEST_F(GroupLevel, AbortingSetsTheUserAbort)
{
    ResetUserAbort();
    level->AbortProcessing();
    EXPECT_TRUE(IsUserAbortSet());
}

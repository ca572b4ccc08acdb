// User commands against the real command processor: defined, called by name, deleted, and kept in
// their settings file from one tree to the next.

#include "ActionSystem/CActionCommand.h"
#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "ActionSystem/CUserCommands.h"
#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <ostream>
#include "support/QStringPrinter.h"


namespace {

constexpr qint64 kAppInfoRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 7;

// An application root whose application information keeps the settings in a temporary folder.
class CSettingsRoot : public CBrilliantObject
{
public:
    explicit CSettingsRoot(CAppInfo* info) : CBrilliantObject(QStringLiteral("AppRoot"), QString()), info(info)
    {
        CDumbObject::ResetWellKnownObjects();
    }
    ~CSettingsRoot() override { CDumbObject::ResetWellKnownObjects(); }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id != kAppInfoRequest)
            return CBrilliantObject::ProcessRequest(sender, id, packet);
        packet->SetArg(CDataTransfer::ReturnName(), qulonglong(reinterpret_cast<quintptr>(info)));
        return true;
    }

    CAppInfo* info;
};

QVariant ObjectRef(const CCommonInterface* object) { return QVariant::fromValue<qulonglong>(ObjectAddress(object)); }

class UserCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        info.SetArg(CAppInfo::kAppSettingsPath, temp.path() + QStringLiteral("/settings/"));
        info.SetArg(CAppInfo::kAppSharedSettingsPath, temp.path() + QStringLiteral("/shared/"));
        MakeTree();
    }
    void TearDown() override { root.reset(); }

    void MakeTree()
    {
        root.reset();
        root = std::make_unique<CSettingsRoot>(&info);
        root->CreateChildren();
        processor = dynamic_cast<CCommandProcessor*>(root->GetChild(QStringLiteral("CommandProcessor")));
        ASSERT_NE(processor, nullptr);
        userCommands = dynamic_cast<CUserCommands*>(processor->GetChild(QStringLiteral("UserCommands")));
        ASSERT_NE(userCommands, nullptr);
    }

    CDataTransfer Run(const QString& text) { return processor->Submit(text); }
    QVariant Var(const QString& name) const
    {
        const QVariant* value = processor->SubmitPacket().GetArg(name);
        return value ? *value : QVariant();
    }
    // The message of a failed statement ends with the command's own message.
    static bool FailedWith(const CDataTransfer& result, const QString& message)
    {
        return result.m_errorCode == CDataTransfer::kCriticalError && result.m_errorMessage.endsWith(message);
    }

    QTemporaryDir temp;
    CAppInfo info;
    CScriptedPromptGuard prompts;
    std::unique_ptr<CSettingsRoot> root;
    CCommandProcessor* processor = nullptr;
    CUserCommands* userCommands = nullptr;
};

TEST_F(UserCommandsTest, TheProcessorMakesTheUserCommandsObject)
{
    EXPECT_EQ(userCommands->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("Manages all user commands."));
    EXPECT_EQ(userCommands->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_TRUE(userCommands->GetBoolProperty(CSmartObject::kCreateChildEnabledKey));
    EXPECT_EQ(userCommands->GetSettingsFileName(), QStringLiteral("UserCommands_CUserCommands"));
    EXPECT_EQ(userCommands->GetSettingsExtension(), QStringLiteral(".ucm"));
    for (const char* name : {"SaveAction", "DeleteAction"})
        EXPECT_EQ(CActionManager::GlobalActionClass(QString::fromLatin1(name)), QStringLiteral("CUserCommands"));

    auto* made = dynamic_cast<CActionCommand*>(userCommands->CreateChild());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QStringLiteral("UserCommand"));
    EXPECT_EQ(made->GetParent(), nullptr);
    delete made;
}

TEST_F(UserCommandsTest, ASavedCommandRunsByNameUntilItIsDeleted)
{
    ASSERT_EQ(Run(QStringLiteral("SaveAction(\"FindProcessor\", \"GetClassObject(Arg2);\", \"Finds a class object\");"))
                  .m_errorCode,
              CDataTransfer::kSuccess);
    const CRegisterAction* record = CActionManager::FindAction(QStringLiteral("CUserCommands"), QStringLiteral("FindProcessor"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->handler, nullptr);
    EXPECT_EQ(record->scriptText, QStringLiteral("GetClassObject(Arg2);"));
    EXPECT_EQ(record->helpText, QStringLiteral("Finds a class object"));
    auto* child = dynamic_cast<CActionCommand*>(userCommands->GetChild(QStringLiteral("FindProcessor")));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetActionCommand(), QStringLiteral("GetClassObject(Arg2);"));

    // Called without object or class; the body sees the caller's second argument as Arg2 and its
    // result comes back.
    const CDataTransfer called = Run(QStringLiteral("p = FindProcessor(\"ignored\", \"CCommandProcessor\");"));
    EXPECT_EQ(called.m_errorCode, CDataTransfer::kSuccess) << called.m_errorMessage.toStdString();
    EXPECT_EQ(Var(QStringLiteral("p")), ObjectRef(processor));

    EXPECT_TRUE(FailedWith(Run(QStringLiteral("SaveAction(\"FindProcessor\", \"GetRoot();\");")),
                           QStringLiteral("You have already registered this user command.")));
    EXPECT_EQ(record->scriptText, QStringLiteral("GetClassObject(Arg2);"));

    ASSERT_EQ(Run(QStringLiteral("DeleteAction(\"FindProcessor\");")).m_errorCode, CDataTransfer::kSuccess);
    EXPECT_FALSE(CActionManager::ActionExists(QStringLiteral("CUserCommands"), QStringLiteral("FindProcessor")));
    EXPECT_FALSE(CActionManager::IsGlobalActionName(QStringLiteral("FindProcessor")));
    EXPECT_EQ(userCommands->GetChild(QStringLiteral("FindProcessor")), nullptr);
    const CDataTransfer gone = Run(QStringLiteral("FindProcessor(\"ignored\", \"CCommandProcessor\");"));
    EXPECT_EQ(gone.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_TRUE(gone.m_errorMessage.startsWith(QStringLiteral("Critical error occurred when trying to execute action")))
        << gone.m_errorMessage.toStdString();

    // The name is free again.
    EXPECT_EQ(Run(QStringLiteral("SaveAction(\"FindProcessor\", \"GetRoot();\");")).m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(Run(QStringLiteral("DeleteAction(\"FindProcessor\");")).m_errorCode, CDataTransfer::kSuccess);
}

TEST_F(UserCommandsTest, ACommandRenamedInTheEditorAnswersOnlyToItsNewName)
{
    ASSERT_EQ(Run(QStringLiteral("SaveAction(\"FindProcessor\", \"GetClassObject(Arg2);\");")).m_errorCode,
              CDataTransfer::kSuccess);
    CDumbObject* child = userCommands->GetChild(QStringLiteral("FindProcessor"));
    ASSERT_NE(child, nullptr);
    child->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("LocateProcessor"), CPropertyManager::kSilent);
    userCommands->OnEditSmartAccepted(nullptr);

    EXPECT_FALSE(CUserCommands::IsUserCommand(QStringLiteral("FindProcessor")));
    EXPECT_FALSE(CActionManager::IsGlobalActionName(QStringLiteral("FindProcessor")));
    EXPECT_TRUE(CUserCommands::IsUserCommand(QStringLiteral("LocateProcessor")));
    const CDataTransfer called = Run(QStringLiteral("p = LocateProcessor(\"ignored\", \"CCommandProcessor\");"));
    EXPECT_EQ(called.m_errorCode, CDataTransfer::kSuccess) << called.m_errorMessage.toStdString();
    EXPECT_EQ(Var(QStringLiteral("p")), ObjectRef(processor));
    EXPECT_EQ(Run(QStringLiteral("FindProcessor(\"ignored\", \"CCommandProcessor\");")).m_errorCode,
              CDataTransfer::kCriticalError);
    ASSERT_EQ(Run(QStringLiteral("DeleteAction(\"LocateProcessor\");")).m_errorCode, CDataTransfer::kSuccess);
}

TEST_F(UserCommandsTest, ANameAnotherClassServesNeedsTheClassQualifier)
{
    ASSERT_EQ(Run(QStringLiteral("SaveAction(\"GetRoot\", \"GetClassObject(\"\"CCommandProcessor\"\");\");")).m_errorCode,
              CDataTransfer::kSuccess);
    EXPECT_NE(CActionManager::GlobalActionClass(QStringLiteral("GetRoot")), QStringLiteral("CUserCommands"));
    Run(QStringLiteral("a = CUserCommands:GetRoot(); b = GetRoot();"));
    EXPECT_EQ(Var(QStringLiteral("a")), ObjectRef(processor));
    EXPECT_EQ(Var(QStringLiteral("b")), ObjectRef(root.get()));

    // Deleting it leaves the other class's global name alone.
    ASSERT_EQ(Run(QStringLiteral("DeleteAction(\"GetRoot\");")).m_errorCode, CDataTransfer::kSuccess);
    EXPECT_NE(CActionManager::GlobalActionClass(QStringLiteral("GetRoot")), QStringLiteral("GetRoot"));
    Run(QStringLiteral("c = GetRoot();"));
    EXPECT_EQ(Var(QStringLiteral("c")), ObjectRef(root.get()));
}

TEST_F(UserCommandsTest, WrongCallsFailWithTheirMessages)
{
    struct Case
    {
        QString script;
        QString message;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("SaveAction(\"NoBody\");"), QStringLiteral("SaveAction requires two parameters.")},
        {QStringLiteral("SaveAction(\"\", \"GetRoot();\");"), QStringLiteral("SaveAction requires two parameters.")},
        {QStringLiteral("DeleteAction();"), QStringLiteral("DeleteAction requires a name parameter.")},
        {QStringLiteral("DeleteAction(\"NoSuchCommand\");"),
         QStringLiteral("This user command does not exist.  Check your spelling of the name.")},
        // The class's own compiled commands are no user commands and stay.
        {QStringLiteral("DeleteAction(\"SaveAction\");"),
         QStringLiteral("This user command does not exist.  Check your spelling of the name.")},
        {QStringLiteral("SaveAction(\"DeleteAction\", \"GetRoot();\");"),
         QStringLiteral("You have already registered this user command.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        const CDataTransfer result = Run(c.script);
        EXPECT_TRUE(FailedWith(result, c.message)) << result.m_errorMessage.toStdString();
    }
    EXPECT_EQ(userCommands->GetChildCount(), 0);
    const CRegisterAction* save = CActionManager::FindAction(QStringLiteral("CUserCommands"), QStringLiteral("SaveAction"));
    ASSERT_NE(save, nullptr);
    EXPECT_NE(save->handler, nullptr);
}

TEST_F(UserCommandsTest, CommandsComeBackFromTheSettingsFile)
{
    Run(QStringLiteral("SaveAction(\"FindDelayed\", \"GetClassObject(\"\"CDelayedCommands\"\");\", \"Finds the queue\");"));
    Run(QStringLiteral("SaveAction(\"GetRoot\", \"GetClassObject(\"\"CCommandProcessor\"\");\");"));
    ASSERT_TRUE(userCommands->SaveSettings(QString()));
    const QString file = temp.path() + QStringLiteral("/settings/UserCommands_CUserCommands.ucm");
    ASSERT_TRUE(QFile::exists(file));

    // A new tree: the registrations went with the old one and return with the file.
    MakeTree();
    EXPECT_FALSE(CUserCommands::IsUserCommand(QStringLiteral("FindDelayed")));
    EXPECT_FALSE(CUserCommands::IsUserCommand(QStringLiteral("GetRoot")));
    ASSERT_TRUE(userCommands->LoadSettings(QString()));
    ASSERT_EQ(userCommands->GetChildCount(), 2);
    const CRegisterAction* record = CActionManager::FindAction(QStringLiteral("CUserCommands"), QStringLiteral("FindDelayed"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->helpText, QStringLiteral("Finds the queue"));
    Run(QStringLiteral("d = FindDelayed(); a = CUserCommands:GetRoot(); b = GetRoot();"));
    EXPECT_EQ(Var(QStringLiteral("d")), ObjectRef(processor->GetDelayedCommands()));
    EXPECT_EQ(Var(QStringLiteral("a")), ObjectRef(processor));
    EXPECT_EQ(Var(QStringLiteral("b")), ObjectRef(root.get()));

    // Reading the file again over changed commands: a command the file does not hold goes, one
    // whose body was changed takes the stored body again.
    Run(QStringLiteral("SaveAction(\"Extra\", \"GetRoot();\");"));
    auto* stored = dynamic_cast<CActionCommand*>(userCommands->GetChild(QStringLiteral("FindDelayed")));
    ASSERT_NE(stored, nullptr);
    stored->SetStringProperty(CActionCommand::kActionCommandKey, QStringLiteral("GetRoot();"), CPropertyManager::kSilent);
    userCommands->OnEditSmartAccepted(nullptr);
    EXPECT_EQ(record->scriptText, QStringLiteral("GetRoot();"));
    ASSERT_TRUE(userCommands->LoadSettings(QString()));
    EXPECT_FALSE(CUserCommands::IsUserCommand(QStringLiteral("Extra")));
    EXPECT_EQ(userCommands->GetChild(QStringLiteral("Extra")), nullptr);
    EXPECT_EQ(record->scriptText, QStringLiteral("GetClassObject(\"CDelayedCommands\");"));
}

}  // namespace

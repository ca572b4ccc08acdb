#include "SmartSystem/ActionManagerTestSupport.h"

#include "SmartSystem/CActionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kTestClass = QStringLiteral("ActionManagerTestClass");

// Runs the function installed by the test, so one registered handler serves every case.
std::function<void(CActionManager*, CDataTransfer*)>& CurrentHandler()
{
    static std::function<void(CActionManager*, CDataTransfer*)> handler;
    return handler;
}

void DispatchToCurrent(CActionManager* object, CDataTransfer* packet)
{
    if (CurrentHandler())
        CurrentHandler()(object, packet);
}

// Counts the hook that a failed command calls.
class CHookRecorder : public CActionManager
{
public:
    void ReservedHook15(CRegisterAction* record, CDataTransfer* packet) override
    {
        hookedCommand = record->commandName;
        hookedCode = packet->m_errorCode;
    }
    QString hookedCommand;
    qint32 hookedCode = -1;
};

// A class of its own for the checked handlers.
class CSpecialObject : public CActionManager
{
    ZV_CLASS(CSpecialObject)
public:
    void DoMark(CDataTransfer* packet) { packet->SetArg(CDataTransfer::ReturnName(), QStringLiteral("marked")); }
};
ZV_REGISTER_CLASS(CSpecialObject, CActionManager);

class ActionManagerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CurrentHandler() = nullptr;
        for (const char* command : {"Run", "Script", "Mark", "Twice"})
            CActionManager::RemoveAction(kTestClass, QString::fromLatin1(command));
        CActionManager::RemoveActionName(QStringLiteral("ActionManagerTestGlobal"));
    }
};

TEST_F(ActionManagerTest, OwnCommandsAreRegisteredBeforeMain)
{
    struct Expected
    {
        const char* command;
        qint32 kind;
        const char* help;
    };
    const Expected commands[] = {
        {"GetRoot", CRegisterAction::USER, "Gets the root of all objects (e.g. t1 = GetRoot();)"},
        {"GetProperty", CRegisterAction::USER, "Gets a property (e.g. t1 = GetProperty(\"UserName\");)"},
        {"SetProperty", CRegisterAction::USER, "Sets a property (e.g. SetProperty(\"UserName\",\"Hello\"); "},
        {"CIRegisterNotify", CRegisterAction::INTERNAL, "Creates a notification link between two objects."},
        {"ShowAllProperties", CRegisterAction::USER,
         "Shows all the properties supported by the application (e.g. ShowAllProperties();)"},
        {"ShowAllActions", CRegisterAction::USER,
         "Shows all the actions supported by the application (e.g. ShowAllActions();)"},
        {"CreateAllCommunications", CRegisterAction::INTERNAL,
         "Calls the object's CreateAllCommunications method (e.g. CreateAllCommunications();)"},
    };
    const CActionManager anyObject;  // its first construction enters the global names
    qint64 sequence = 0;
    for (const Expected& e : commands) {
        const QString name = QString::fromLatin1(e.command);
        SCOPED_TRACE(e.command);
        const CRegisterAction* record = CActionManager::FindAction(QStringLiteral("CActionManager"), name);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->className, QStringLiteral("CActionManager"));
        EXPECT_EQ(record->identifier, CActionManager::s_commandBase + sequence++);
        EXPECT_EQ(record->kind, e.kind);
        EXPECT_EQ(record->helpText, QString::fromLatin1(e.help));
        EXPECT_NE(record->handler, nullptr);
        EXPECT_TRUE(record->scriptText.isEmpty());
        EXPECT_EQ(CActionManager::GlobalActionClass(name), QStringLiteral("CActionManager"));
    }
    // Keys are exact: another case finds nothing.
    EXPECT_EQ(CActionManager::FindAction(QStringLiteral("CActionManager"), QStringLiteral("getroot")), nullptr);
    EXPECT_FALSE(CActionManager::ActionExists(QStringLiteral("cactionmanager"), QStringLiteral("GetRoot")));
    EXPECT_EQ(CActionManager::ActionKey(QStringLiteral("CActionManager"), QStringLiteral("GetRoot")),
              QStringLiteral("CActionManager_GetRoot"));
}

TEST_F(ActionManagerTest, FirstRegistrationWins)
{
    EXPECT_EQ(CActionManager::RegisterAction(QStringLiteral("CActionManager"), QStringLiteral("GetRoot"),
                                             CRegisterAction::INTERNAL, 1, QStringLiteral("other"), nullptr, QString()),
              -1);
    EXPECT_EQ(CActionManager::FindAction(QStringLiteral("CActionManager"), QStringLiteral("GetRoot"))->helpText,
              QStringLiteral("Gets the root of all objects (e.g. t1 = GetRoot();)"));

    EXPECT_EQ(CActionManager::RegisterAction(kTestClass, QStringLiteral("Twice"), CRegisterAction::USER, 4711,
                                             QStringLiteral("first"), DispatchToCurrent, QString()),
              4711);
    EXPECT_EQ(CActionManager::RegisterAction(kTestClass, QStringLiteral("Twice"), CRegisterAction::INTERNAL, 4712,
                                             QStringLiteral("second"), nullptr, QStringLiteral("x();")),
              -1);
    const CRegisterAction* record = CActionManager::FindAction(kTestClass, QStringLiteral("Twice"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->identifier, 4711);
    EXPECT_EQ(record->helpText, QStringLiteral("first"));

    CActionManager::RemoveAction(kTestClass, QStringLiteral("Twice"));
    EXPECT_FALSE(CActionManager::ActionExists(kTestClass, QStringLiteral("Twice")));
    CActionManager::RemoveAction(kTestClass, QStringLiteral("Twice"));  // unknown: nothing happens
}

TEST_F(ActionManagerTest, UnknownPairFailsWithoutRunningAnything)
{
    CActionManager::RegisterAction(kTestClass, QStringLiteral("Run"), CRegisterAction::USER, 1, QString(),
                                   DispatchToCurrent, QString());
    bool ran = false;
    CurrentHandler() = [&](CActionManager*, CDataTransfer*) { ran = true; };
    CHookRecorder object;
    const QString message = QStringLiteral("No such action.  Check spelling of the class and action name.");

    struct Case
    {
        QString className;
        QString command;
    };
    // The registering class only: neither a derived class nor another case finds the command.
    const Case cases[] = {
        {QStringLiteral("CDumbObject"), QStringLiteral("GetRoot")},
        {QStringLiteral("CLinkageSystem"), QStringLiteral("GetRoot")},
        {kTestClass, QStringLiteral("run")},
        {QString(), QStringLiteral("Run")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.className + QLatin1Char(':') + c.command).toStdString());
        CDataTransfer packet;
        packet.m_errorCode = 1;
        CActionManager::ExecuteAction(&object, c.className, c.command, &packet);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_EQ(packet.m_errorMessage, message);
        EXPECT_FALSE(ran);
        EXPECT_TRUE(object.hookedCommand.isEmpty());
    }

    CDataTransfer packet;
    CActionManager::ExecuteAction(nullptr, kTestClass, QStringLiteral("Run"), &packet);
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_FALSE(ran);

    CActionManager::ExecuteAction(&object, kTestClass, QStringLiteral("Run"), &packet);
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
    EXPECT_TRUE(ran);
}

TEST_F(ActionManagerTest, UndoIsKeptAsTextAfterSuccess)
{
    CActionManager::RegisterAction(kTestClass, QStringLiteral("Run"), CRegisterAction::USER, 1, QString(),
                                   DispatchToCurrent, QString());
    struct Case
    {
        const char* what;
        QVariant undo;  // invalid: the handler stores none
        qint32 code;
        std::optional<QVariant> after;  // the "Undo" entry afterwards, nothing when absent
        bool hooked;
    };
    const Case cases[] = {
        {"number becomes text", QVariant(5), 0, QVariant(QStringLiteral("5")), false},
        {"text stays", QVariant(QStringLiteral("t1.Undo();")), 0, QVariant(QStringLiteral("t1.Undo();")), false},
        {"empty text is dropped", QVariant(QString()), 0, std::nullopt, false},
        {"no undo", QVariant(), 0, std::nullopt, false},
        {"lesser failure still normalised", QVariant(7), 1, QVariant(QStringLiteral("7")), true},
        {"critical failure left as stored", QVariant(7), 2, QVariant(7), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentHandler() = [&](CActionManager*, CDataTransfer* packet) {
            if (c.undo.isValid())
                packet->SetArg(CDataTransfer::UndoName(), c.undo);
            packet->m_errorCode = c.code;
        };
        CHookRecorder object;
        CDataTransfer packet;
        CActionManager::ExecuteAction(&object, kTestClass, QStringLiteral("Run"), &packet);
        EXPECT_EQ(packet.m_errorCode, c.code);
        const QVariant* undo = packet.GetArg(CDataTransfer::UndoName());
        ASSERT_EQ(undo != nullptr, c.after.has_value());
        if (undo) {
            EXPECT_EQ(undo->typeId(), c.after->typeId());
            EXPECT_EQ(*undo, *c.after);
        }
        EXPECT_EQ(object.hookedCommand, c.hooked ? QStringLiteral("Run") : QString());
        if (c.hooked) {
            EXPECT_EQ(object.hookedCode, c.code);
        }
    }
}

TEST_F(ActionManagerTest, ScriptCommandIsSubmittedThroughTheObject)
{
    const QString body = QStringLiteral("t1 = GetRoot();");
    CActionManager::RegisterAction(kTestClass, QStringLiteral("Script"), CRegisterAction::USER, 2, QString(), nullptr,
                                   body);
    CActionTree tree;
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("caller text"));
    packet.SetArg(CDataTransfer::ArgName(2), 42);
    CActionManager::ExecuteAction(tree.child.get(), kTestClass, QStringLiteral("Script"), &packet);
    EXPECT_EQ(tree.processor->calls, QStringList{QStringLiteral("SubmitArgs:") + body});
    EXPECT_EQ(packet.GetArg(CDataTransfer::ArgName(2))->toInt(), 42);
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toString(), QStringLiteral("ran"));
}

TEST_F(ActionManagerTest, CheckedHandlerRunsOnlyOnItsOwnClass)
{
    CActionManager::RegisterAction(kTestClass, QStringLiteral("Mark"), CRegisterAction::USER, 3, QString(),
                                   ZV_ACTION_HANDLER(CSpecialObject, DoMark), QString());
    CSpecialObject special;
    CActionManager plain;
    CDataTransfer packet;
    CActionManager::ExecuteAction(&special, kTestClass, QStringLiteral("Mark"), &packet);
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toString(), QStringLiteral("marked"));

    CDataTransfer other;
    CActionManager::ExecuteAction(&plain, kTestClass, QStringLiteral("Mark"), &other);
    EXPECT_EQ(other.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_TRUE(other.m_errorMessage.contains(QStringLiteral("CActionManager")));
    EXPECT_EQ(other.GetArg(CDataTransfer::ReturnName()), nullptr);
}

TEST_F(ActionManagerTest, GlobalCommandNames)
{
    const QString name = QStringLiteral("ActionManagerTestGlobal");
    EXPECT_EQ(CActionManager::GlobalActionClass(name), name);
    EXPECT_FALSE(CActionManager::IsGlobalActionName(name));
    CActionManager::AddActionName(name, QStringLiteral("ClassOne"));
    CActionManager::AddActionName(name, QStringLiteral("ClassTwo"));
    EXPECT_EQ(CActionManager::GlobalActionClass(name), QStringLiteral("ClassTwo"));
    EXPECT_EQ(CActionManager::GetGlobalActionNames().count(name), 1);
    CActionManager::RemoveActionName(name);
    EXPECT_EQ(CActionManager::GlobalActionClass(name), name);
    CActionManager::RemoveActionName(name);  // absent: nothing happens
}

TEST_F(ActionManagerTest, ForwardingReachesTheCommandProcessor)
{
    CActionTree tree;
    CActionManager& object = *tree.child;
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("a();"));
    object.SubmitArgs(&packet);
    const CDataTransfer result = object.Submit(QStringLiteral("b();"), true);
    object.DelayedSubmitArgs(&packet);
    object.DelayedSubmit(QStringLiteral("c();"));
    object.SaveAction(&packet);
    object.DeleteAction(&packet);
    EXPECT_EQ(tree.processor->calls,
              (QStringList{QStringLiteral("SubmitArgs:a();"), QStringLiteral("Submit:b();:force"),
                           QStringLiteral("DelayedSubmitArgs"), QStringLiteral("DelayedSubmit:c();"),
                           QStringLiteral("SaveAction"), QStringLiteral("DeleteAction")}));
    EXPECT_EQ(result.GetArg(CDataTransfer::ReturnName())->toString(), QStringLiteral("b();"));

    // Without a processor nothing happens and Submit answers an empty packet.
    CActionManager alone;
    CDataTransfer untouched;
    untouched.SetArg(CDataTransfer::ArgName(1), QStringLiteral("a();"));
    alone.SubmitArgs(&untouched);
    alone.DelayedSubmit(QStringLiteral("c();"));
    const CDataTransfer empty = alone.Submit(QStringLiteral("b();"));
    EXPECT_EQ(empty.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(empty.m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(untouched.GetArg(CDataTransfer::ReturnName()), nullptr);
}

TEST_F(ActionManagerTest, CreateAllCommunicationsLineIsQuoted)
{
    CActionTree tree;
    tree.child->SubmitCreateAllCommunications();
    auto grandChild = std::make_unique<CActionManager>();
    grandChild->SetParent(tree.child.get());
    grandChild->SetRoot(tree.root.get());
    grandChild->SetCommandProcessor(tree.processor.get());
    grandChild->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Odd\"); Delete(\"]"),
                                  CPropertyManager::kSilent);
    grandChild->SubmitCreateAllCommunications();
    EXPECT_EQ(tree.processor->calls,
              (QStringList{
                  QStringLiteral("DelayedSubmit:object = FindObjectUsingPath(\"/Child/\"); bSuccess = "
                                 "object.CreateAllCommunications(); ShowError(bSuccess,\"CreateAllCommunications "
                                 "Error\");"),
                  QStringLiteral("DelayedSubmit:object = FindObjectUsingPath(\"/Child/Odd\"\"); Delete(\"\"]]/\"); "
                                 "bSuccess = object.CreateAllCommunications(); ShowError(bSuccess,"
                                 "\"CreateAllCommunications Error\");")}));
}

TEST_F(ActionManagerTest, LiveObjectsResolveOnlyWhileTheyLive)
{
    const qsizetype before = CActionManager::InstanceCount();
    auto object = std::make_unique<CActionManager>();
    const qulonglong address = ObjectAddress(object.get());
    EXPECT_EQ(CActionManager::InstanceCount(), before + 1);
    EXPECT_EQ(CActionManager::FindLiveObject(address), object.get());
    EXPECT_EQ(CActionManager::FindLiveObject(QVariant(address)), object.get());

    struct Case
    {
        const char* what;
        QVariant value;
    };
    const Case forged[] = {
        {"null reference", QVariant(qulonglong(0))},
        {"address inside the object", QVariant(address + 8)},
        {"small integer", QVariant(12345)},
        {"address as text", QVariant(QString::number(address))},
        {"no value", QVariant()},
    };
    for (const Case& c : forged) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CActionManager::FindLiveObject(c.value), nullptr);
    }

    object.reset();
    EXPECT_EQ(CActionManager::FindLiveObject(address), nullptr);
    EXPECT_EQ(CActionManager::InstanceCount(), before);
}

TEST_F(ActionManagerTest, ShortLivedObjectsLeaveTheRegistryAlone)
{
    // Every object may be the last one alive for a moment (before the root exists, in tests);
    // its end must not take the registered commands with it.
    { const CActionManager temporary; }
    EXPECT_EQ(CActionManager::InstanceCount(), 0);
    EXPECT_TRUE(CActionManager::ActionExists(QStringLiteral("CActionManager"), QStringLiteral("GetProperty")));
    EXPECT_EQ(CActionManager::GlobalActionClass(QStringLiteral("SetProperty")), QStringLiteral("CActionManager"));
}

}  // namespace

// The command processor against the real command registry and object tree: an application root
// with its fixed children, a test object class with a few commands of its own, the built-in
// commands and undo, the delayed-command queue and the background tick.  Prompts are answered by
// script and the clock is a manual one, so nothing waits.

#include "ActionSystem/CActionCommand.h"
#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CRunningScope.h"
#include "Utilities/CScriptedPromptService.h"
#include "SmartSystem/CTimer.h"
#include "Utilities/UserAbort.h"
#include "WidgetComponents/CContinueDialog.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QPushButton>

#include <array>
#include <memory>
#include <ostream>
#include "support/QStringPrinter.h"


// A scriptable object for the tests.  Its commands:
//   XRecord(text)        appends the text to `records`
//   XSetLevel(n)         sets `level`, offering an undo text that sets the old level back
//   XFailWithUndo()      offers an undo text and fails
//   XAsk(text)           a user action while the command runs: Submit of the text; Return = whether
//                       it ran at once (the result packet is not empty)
//   XCount()             counts; sets the user-abort flag at the third call
//   XRunQueue(force)     Return = the processor's RunDelayedCommands(force)
//   XDeleteMe()          the parent deletes this object
//   XReport(text)        a reported submission of the text; its outcome ("ok" or the error message)
//                       is appended to `reports` when it has run
class CExecTestObject : public CSmartObject
{
    ZV_CLASS(CExecTestObject)

public:
    static constexpr qint32 kSecretKey = zv::KeyIdOf("ExecTestSecret");

    CExecTestObject() { EnterGlobalNames(); }
    explicit CExecTestObject(const QString& name) : CSmartObject(name, QString()) { EnterGlobalNames(); }

    // Like every class, on its first construction: the commands that scripts call without a class.
    static void EnterGlobalNames()
    {
        static bool first = true;
        if (!first)
            return;
        first = false;
        for (const char* name : {"XRecord", "XSetLevel", "XFailWithUndo", "XAsk", "XCount", "XRunQueue", "XDeleteMe",
                                 "XRecurse", "XReport"})
            AddActionName(QString::fromLatin1(name), QString::fromLatin1(s_className));
    }

    void DoRecord(CDataTransfer* packet)
    {
        const QVariant* text = packet->GetArg(CDataTransfer::ArgName(1));
        records.append(text ? text->toString() : QStringLiteral("-"));
    }
    void DoSetLevel(CDataTransfer* packet)
    {
        packet->SetArg(CDataTransfer::UndoName(), QStringLiteral("CExecTestObject.XSetLevel(%1);").arg(level));
        level = packet->GetArg(CDataTransfer::ArgName(1))->toInt();
    }
    void DoFailWithUndo(CDataTransfer* packet)
    {
        packet->SetArg(CDataTransfer::UndoName(), QStringLiteral("Record(\"undo\");"));
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = QStringLiteral("failed on purpose");
    }
    void DoAsk(CDataTransfer* packet)
    {
        const CDataTransfer result = Submit(packet->GetArg(CDataTransfer::ArgName(1))->toString());
        packet->SetArg(CDataTransfer::ReturnName(), result.GetArg(CDataTransfer::ArgName(1)) != nullptr);
    }
    void DoCount(CDataTransfer* /*packet*/)
    {
        if (++count == 3)
            SetUserAbort();
    }
    void DoRunQueue(CDataTransfer* packet)
    {
        auto* processor = dynamic_cast<CCommandProcessor*>(GetCommandProcessor());
        packet->SetArg(CDataTransfer::ReturnName(),
                       processor && processor->RunDelayedCommands(packet->GetArg(CDataTransfer::ArgName(1))->toBool()));
    }
    void DoDeleteMe(CDataTransfer* /*packet*/) { GetParentObject()->DeleteChild(this, false, false); }
    void DoReport(CDataTransfer* packet)
    {
        auto* processor = dynamic_cast<CCommandProcessor*>(GetCommandProcessor());
        processor->SubmitReported(packet->GetArg(CDataTransfer::ArgName(1))->toString(), [](const CDataTransfer& outcome) {
            reports.append(outcome.m_errorCode == CDataTransfer::kSuccess ? QStringLiteral("ok") : outcome.m_errorMessage);
        });
    }

    inline static QStringList records;
    inline static QStringList reports;
    int level = 0;
    int count = 0;
};

ZV_REGISTER_CLASS(CExecTestObject, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CExecTestObject::kSecretKey, "ExecTestSecret", PropertyType::Password, QString());
ZV_REGISTER_ACTION(CExecTestObject, "XRecord", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CExecTestObject, DoRecord));
ZV_REGISTER_ACTION(CExecTestObject, "XSetLevel", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CExecTestObject, DoSetLevel));
ZV_REGISTER_ACTION(CExecTestObject, "XFailWithUndo", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CExecTestObject, DoFailWithUndo));
ZV_REGISTER_ACTION(CExecTestObject, "XAsk", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CExecTestObject, DoAsk));
ZV_REGISTER_ACTION(CExecTestObject, "XCount", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CExecTestObject, DoCount));
ZV_REGISTER_ACTION(CExecTestObject, "XRunQueue", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CExecTestObject, DoRunQueue));
ZV_REGISTER_ACTION(CExecTestObject, "XDeleteMe", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CExecTestObject, DoDeleteMe));
ZV_REGISTER_ACTION(CExecTestObject, "XReport", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CExecTestObject, DoReport));
// A command written in the script language that calls itself.
[[maybe_unused]] static const qint64 kRecurseAction = CActionManager::RegisterAction(
    QStringLiteral("CExecTestObject"), QStringLiteral("XRecurse"), CRegisterAction::USER,
    CExecTestObject::s_commandBase + 50, QStringLiteral("test"), nullptr,
    QStringLiteral("CExecTestObject:XRecurse();"));

namespace {

// Takes background steps while it has work.
class CStepObject : public CSmartObject
{
public:
    CStepObject(const QString& name, int work) : CSmartObject(name, QString()), work(work) {}
    bool RunBackgroundStep() override
    {
        if (work == 0)
            return false;
        --work;
        ++steps;
        return true;
    }
    int work;
    int steps = 0;
};

bool LogHas(const CTestLogSink& log, const QString& text) { return log.Texts().join(QLatin1Char('\n')).contains(text); }

QVariant Ref(const CCommonInterface* object) { return QVariant::fromValue<qulonglong>(ObjectAddress(object)); }

class CommandProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetUserAbort();
        CExecTestObject::records.clear();
        CExecTestObject::reports.clear();
        root = std::make_unique<CBrilliantObject>(QStringLiteral("AppRoot"), QStringLiteral("Application root"));
        root->CreateChildren();
        processor = dynamic_cast<CCommandProcessor*>(root->GetChild(QStringLiteral("CommandProcessor")));
        ASSERT_NE(processor, nullptr);
        delayed = processor->GetDelayedCommands();
        ASSERT_NE(delayed, nullptr);
        thing = new CExecTestObject(QStringLiteral("Thing"));
        ASSERT_NE(root->AddChild(thing), nullptr);
        processor->SubmitPacket().SetArg(QStringLiteral("t"), Ref(thing));
    }
    void TearDown() override
    {
        root.reset();
        ResetUserAbort();
    }

    // Runs the text at top level; the result packet.
    CDataTransfer Run(const QString& text) { return processor->Submit(text); }
    QVariant Var(const QString& name) const
    {
        const QVariant* value = processor->SubmitPacket().GetArg(name);
        return value ? *value : QVariant();
    }
    // Starts the root's timer and lets one tick through.
    void Tick()
    {
        root->StartProcessing();
        clock.Advance(100);
        QCoreApplication::sendPostedEvents(root->GetTimer(), CTimer::kTickEvent);
    }

    CManualClockGuard clock;
    CScriptedPromptGuard prompts;
    std::unique_ptr<CBrilliantObject> root;
    CCommandProcessor* processor = nullptr;
    CDelayedCommands* delayed = nullptr;
    CExecTestObject* thing = nullptr;
};

// --- The root ---------------------------------------------------------------------------------------

TEST_F(CommandProcessorTest, TheRootMakesItsFixedChildrenAndSkipsAMissingClass)
{
    EXPECT_EQ(processor->GetIndexInParent(), 0);
    EXPECT_EQ(processor->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(root->GetCommandProcessor(), processor);
    EXPECT_EQ(thing->GetCommandProcessor(), processor);
    EXPECT_EQ(root->FindObjectUsingPath(QStringLiteral("/CommandProcessor/DelayedCommands/")), delayed);
    ASSERT_NE(root->GetTimer(), nullptr);
    EXPECT_EQ(root->GetChild(QStringLiteral("Timer")), root->GetTimer());
    EXPECT_FALSE(root->IsProcessing());

    // The configuration is made among the fixed children and answered by address.
    CBrilliantObject other;
    other.CreateChildren();
    CDumbObject* configuration = other.GetChild(QStringLiteral("Configuration"));
    ASSERT_NE(configuration, nullptr);
    CDataTransfer request;
    EXPECT_TRUE(other.SendRequest(CBrilliantObject::CONFIGURATION_REQUEST, &request));
    EXPECT_EQ(request.GetArg(CDataTransfer::ReturnName())->toULongLong(), qulonglong(reinterpret_cast<quintptr>(configuration)));
}

TEST_F(CommandProcessorTest, ClassObjectsAreFoundThroughTheFastFindTable)
{
    struct Case
    {
        QString name;
        const CCommonInterface* object;  // null: the call fails with the message
        QString message;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("\"CBrilliantObject\""), root.get(), {}},
        {QStringLiteral("\"CActionManager\""), root.get(), {}},
        {QStringLiteral("\"CCommandProcessor\""), processor, {}},
        {QStringLiteral("\"Submit\""), processor, {}},  // a command name leads to its class
        {QStringLiteral("\"DelayedSubmit\""), delayed, {}},
        {QStringLiteral("\"CExecTestObject\""), thing, {}},
        {QStringLiteral("\"CActionCommand\""), nullptr, QStringLiteral("No valid class name found")},
        {QStringLiteral("\"CNoSuchClass\""), nullptr, QStringLiteral("No class object named: CNoSuchClass has been found.")},
        {QString(), nullptr, QStringLiteral("Argument must have the class name.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        processor->SubmitPacket().RemoveArg(QStringLiteral("x"));
        const CDataTransfer result = Run(QStringLiteral("x = GetClassObject(%1);").arg(c.name));
        if (c.object) {
            EXPECT_EQ(result.m_errorCode, CDataTransfer::kSuccess) << result.m_errorMessage.toStdString();
            EXPECT_EQ(Var(QStringLiteral("x")), Ref(c.object));
        } else {
            EXPECT_EQ(result.m_errorCode, CDataTransfer::kCriticalError);
            EXPECT_TRUE(result.m_errorMessage.endsWith(QLatin1Char('\n') + c.message))
                << result.m_errorMessage.toStdString();
        }
    }

    // The first object of a class stays; when it leaves the tree its entry goes.
    auto* second = new CExecTestObject(QStringLiteral("Second"));
    root->AddChild(second);
    EXPECT_EQ(processor->FindClassObject(CExecTestObject::s_classId), thing);
    root->DeleteChild(thing, false, false);
    EXPECT_EQ(processor->FindClassObject(CExecTestObject::s_classId), nullptr);
}

TEST_F(CommandProcessorTest, BackgroundStepsGoToTheFirstObjectWithWorkInOrder)
{
    auto* late = new CStepObject(QStringLiteral("Late"), 2);
    auto* later = new CStepObject(QStringLiteral("Later"), 1);
    auto* early = new CStepObject(QStringLiteral("Early"), 2);
    for (CStepObject* object : {late, later, early})
        root->AddChild(object);
    root->RegisterBackgroundProcess(late, 100);
    root->RegisterBackgroundProcess(later, 100);
    root->RegisterBackgroundProcess(early, 50);
    root->RegisterBackgroundProcess(late, 10);  // a second registration changes nothing
    EXPECT_EQ(root->BackgroundObjects(), (QList<CSmartObject*>{early, delayed, late, later}));

    // No tick while the timer is stopped.
    root->RunBackgroundTick();
    EXPECT_EQ(early->steps, 0);

    const std::vector<std::array<int, 3>> afterTick = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 2, 1}, {2, 2, 1}};
    for (size_t tick = 0; tick < afterTick.size(); ++tick) {
        SCOPED_TRACE(tick);
        Tick();
        EXPECT_EQ((std::array<int, 3>{early->steps, late->steps, later->steps}), afterTick[tick]);
    }

    // A destroyed object leaves the list and is never called again.
    late->work = 5;
    root->DeleteChild(late, false, false);
    EXPECT_EQ(root->BackgroundObjects(), (QList<CSmartObject*>{early, delayed, later}));
}

TEST_F(CommandProcessorTest, ReadingAFilePausesTheBackgroundProcessing)
{
    root->StartProcessing();
    for (const bool wasRunning : {true, false}) {
        CDataTransfer packet;
        EXPECT_TRUE(thing->SendMessage(OPEN_STARTING, -1, &packet));  // climbs to the root
        EXPECT_EQ(packet.GetArg(QStringLiteral("Multitasking Status"))->toBool(), wasRunning);
        EXPECT_FALSE(root->IsProcessing());
    }
    EXPECT_TRUE(thing->SendMessage(OPEN_FINISHED, -1, nullptr));
    EXPECT_TRUE(root->IsProcessing());
    Run(QStringLiteral("StopProcessing();"));
    EXPECT_FALSE(root->IsProcessing());
}

// --- Statements against the tree ------------------------------------------------------------------

TEST_F(CommandProcessorTest, StatementsRunOnTheirObjectsAndFailCleanlyOnBadReferences)
{
    auto* doomed = new CExecTestObject(QStringLiteral("Doomed"));
    root->AddChild(doomed);
    processor->SubmitPacket().SetArg(QStringLiteral("dead"), Ref(doomed));
    root->DeleteChild(doomed, false, false);
    processor->SubmitPacket().SetArg(QStringLiteral("forged"), QVariant::fromValue<qulonglong>(0x1234));

    struct Case
    {
        QString script;
        QString error;  // empty: success
    };
    const std::vector<Case> cases = {
        {QStringLiteral("r = GetRoot(); p = t.GetParent();"), {}},
        {QStringLiteral("t.XRecord(\"on t\"); CExecTestObject.XRecord(\"by class\"); XRecord(\"no object\");"), {}},
        {QStringLiteral("dead.GetRoot();"), QStringLiteral("Assignment identifier is not an object.")},
        {QStringLiteral("forged.GetRoot();"), QStringLiteral("Assignment identifier is not an object.")},
        {QStringLiteral("L = Label(); L.GetRoot();"), QStringLiteral("Assignment identifier is not an object.")},
        {QStringLiteral("CExecTestObjekt.GetRoot();"), QStringLiteral("No class object named: CExecTestObjekt has been found.")},
        {QStringLiteral("t.NoSuchCommand();"),
         QStringLiteral("Critical error occurred when trying to execute action: :NoSuchCommand.\n"
                        "No such action.  Check spelling of the class and action name.")},
        // An object deleted by a statement is gone for the next one.
        {QStringLiteral("t2 = GetClassObject(\"CExecTestObject\"); t2.XDeleteMe(); t2.XRecord(\"late\");"),
         QStringLiteral("Assignment identifier is not an object.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        const CDataTransfer result = Run(c.script);
        EXPECT_EQ(result.m_errorCode, c.error.isEmpty() ? CDataTransfer::kSuccess : CDataTransfer::kCriticalError);
        EXPECT_EQ(result.m_errorMessage, c.error);
    }
    EXPECT_EQ(Var(QStringLiteral("r")), Ref(root.get()));
    EXPECT_EQ(Var(QStringLiteral("p")), Ref(root.get()));
    // "XRecord" without an object runs on the fast-find object of its class.
    EXPECT_EQ(CExecTestObject::records, (QStringList{"on t", "by class", "no object"}));
}

// A script that deletes the processor running it, or an object holding that processor, would free
// the code that runs it: the deletion is refused with a message, and the script goes on.
TEST_F(CommandProcessorTest, AScriptCannotDeleteTheProcessorThatRunsIt)
{
    const std::vector<QString> scripts = {
        QStringLiteral("r = GetRoot(); r.DeleteChild(\"CommandProcessor\", 0, 0);"),
        QStringLiteral("r = GetRoot(); p = GetClassObject(\"CCommandProcessor\"); r.DeleteChild(p, 0, 0);"),
    };
    for (const QString& script : scripts) {
        SCOPED_TRACE(script.toStdString());
        const CDataTransfer result = Run(script);
        EXPECT_EQ(result.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_TRUE(result.m_errorMessage.contains(QStringLiteral("cannot be deleted while it runs a script")))
            << result.m_errorMessage.toStdString();
        ASSERT_EQ(root->GetChild(QStringLiteral("CommandProcessor")), processor);
    }
    // Outside a script the processor holds nothing running, and a running one is held by each of
    // the objects above it, not by its siblings.
    EXPECT_FALSE(CRunningScope::HoldsRunning(processor));
    {
        const CRunningScope running(processor);
        const CRunningScope again(processor);
        EXPECT_TRUE(CRunningScope::HoldsRunning(processor));
        EXPECT_TRUE(CRunningScope::HoldsRunning(root.get()));
        EXPECT_FALSE(CRunningScope::HoldsRunning(thing));
        EXPECT_FALSE(root->DeleteChild(processor, false, false));
    }
    EXPECT_FALSE(CRunningScope::HoldsRunning(root.get()));
    // Other objects are still deleted by scripts.
    EXPECT_EQ(Run(QStringLiteral("r = GetRoot(); r.DeleteChild(\"Thing\", 0, 0);")).m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(root->GetChild(QStringLiteral("Thing")), nullptr);
}

TEST_F(CommandProcessorTest, TheCommandObserverTimesEveryCommandAtItsDepth)
{
    struct Seen
    {
        QString command;
        int depth;
        double seconds;
    };
    std::vector<Seen> seen;
    processor->SetCommandObserver(
        [&seen](const QString& command, int depth, double seconds) { seen.push_back({command, depth, seconds}); });
    processor->SetAllowSubmitRecursion(true);
    const CDataTransfer result = Run(QStringLiteral("t.XRecord(\"a\"); t.XAsk(\"t.XRecord(\"\"b\"\");\"); t.NoSuchCommand();"));
    EXPECT_EQ(result.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_EQ(CExecTestObject::records, (QStringList{"a", "b"}));
    // The nested statement is told before the command that submitted it, one level deeper; a
    // command that fails is timed too.
    ASSERT_EQ(seen.size(), 4U);
    const std::vector<std::pair<QString, int>> expected = {
        {"XRecord", 1}, {"XRecord", 2}, {"XAsk", 1}, {"NoSuchCommand", 1}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].command, expected[i].first) << i;
        EXPECT_EQ(seen[i].depth, expected[i].second) << i;
        EXPECT_GE(seen[i].seconds, 0.0) << i;
    }
    EXPECT_GE(seen[2].seconds, seen[1].seconds);

    // Without an observer nothing is told.
    processor->SetCommandObserver({});
    EXPECT_EQ(Run(QStringLiteral("t.XRecord(\"c\");")).m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(seen.size(), 4U);
}

TEST_F(CommandProcessorTest, ACommandThatCallsItselfEndsAtTheNestingCap)
{
    const CDataTransfer result = Run(QStringLiteral("XRecurse();"));
    EXPECT_EQ(result.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_TRUE(result.m_errorMessage.contains(QStringLiteral("nested more than 64 levels")))
        << result.m_errorMessage.toStdString();
    EXPECT_EQ(processor->Depth(), 0);
}

TEST_F(CommandProcessorTest, LabelLoopsEndOnTheUserAbortFlag)
{
    const CDataTransfer result = Run(QStringLiteral("L = Label(); t.XCount(); Goto(1, L); t.XRecord(\"after\");"));
    EXPECT_EQ(thing->count, 3);
    EXPECT_EQ(result.m_errorMessage, QStringLiteral("Escape pressed to interrupt command processing"));
    EXPECT_TRUE(CExecTestObject::records.isEmpty());
}

TEST_F(CommandProcessorTest, StatementsAreLoggedWithSecretValuesMasked)
{
    CTestLogSink log;
    const CDataTransfer result = Run(QStringLiteral("t.SetProperty(\"ExecTestSecret\", \"hunter2\");"));
    EXPECT_EQ(result.m_errorCode, CDataTransfer::kSuccess) << result.m_errorMessage.toStdString();
    EXPECT_EQ(thing->GetStringProperty(CExecTestObject::kSecretKey), QStringLiteral("hunter2"));
    EXPECT_TRUE(LogHas(log, QStringLiteral("SetProperty")));
    EXPECT_FALSE(LogHas(log, QStringLiteral("hunter2")));
}

// --- Undo -------------------------------------------------------------------------------------------

TEST_F(CommandProcessorTest, UndoTwiceRestoresThenRepeatsAChange)
{
    Run(QStringLiteral("n = Undo();"));
    EXPECT_EQ(Var(QStringLiteral("n")), QVariant(0));

    Run(QStringLiteral("t.XSetLevel(5); t.XFailWithUndo();"));  // a failed command offers nothing
    EXPECT_EQ(processor->UndoTexts(), QStringList{QStringLiteral("CExecTestObject.XSetLevel(0);")});
    Run(QStringLiteral("n = Undo(0);"));
    EXPECT_EQ(Var(QStringLiteral("n")), QVariant(1));
    EXPECT_EQ(thing->level, 5);

    for (const int expected : {0, 5, 0}) {
        Run(QStringLiteral("n = Undo();"));
        EXPECT_EQ(thing->level, expected);
        EXPECT_EQ(Var(QStringLiteral("n")), QVariant(1));
    }
}

TEST_F(CommandProcessorTest, TheUndoListHoldsAtMostNumUndosTexts)
{
    QString script;
    for (int level = 1; level <= 11; ++level)
        script += QStringLiteral("t.XSetLevel(%1);").arg(level);
    Run(script);
    ASSERT_EQ(processor->UndoTexts().size(), 10);
    EXPECT_EQ(processor->UndoTexts().first(), QStringLiteral("CExecTestObject.XSetLevel(1);"));

    // Lowering the limit shortens the list by one text per statement.
    processor->SetIntProperty(CCommandProcessor::kNumUndosKey, 100, CPropertyManager::kSilent);
    Run(script.repeated(9));
    ASSERT_EQ(processor->UndoTexts().size(), 100);
    processor->SetIntProperty(CCommandProcessor::kNumUndosKey, 10, CPropertyManager::kSilent);
    Run(QStringLiteral("GetRoot(); GetRoot();"));
    EXPECT_EQ(processor->UndoTexts().size(), 98);
}

// --- Recursion --------------------------------------------------------------------------------------

TEST_F(CommandProcessorTest, AReportedTextReportsItsOwnOutcomeOnceItHasRun)
{
    // Run at once: reported before the statement after it.
    Run(QStringLiteral("t.XReport(\"t.XRecord(\"\"now\"\");\"); t.XRecord(\"after\");"));
    EXPECT_EQ(CExecTestObject::records, (QStringList{"now", "after"}));
    EXPECT_EQ(CExecTestObject::reports, QStringList{"ok"});

    // Queued behind the running script: reported at its run, with its own failure, not the script's success.
    CExecTestObject::records.clear();
    Run(QStringLiteral(
        "bState = SetAllowSubmitRecursion(0); t.XReport(\"t.XRecord(\"\"queued\"\"); t.XFailWithUndo();\");"
        "t.XRecord(\"outer\"); SetAllowSubmitRecursion(bState);"));
    EXPECT_EQ(CExecTestObject::records, (QStringList{"outer", "queued"}));
    ASSERT_EQ(CExecTestObject::reports.size(), 2);
    EXPECT_TRUE(CExecTestObject::reports[1].contains(QStringLiteral("failed on purpose")))
        << CExecTestObject::reports[1].toStdString();

    // Dropped unrun by a user abort: never reported, and later reports still come.
    CExecTestObject::records.clear();
    Run(QStringLiteral("bState = SetAllowSubmitRecursion(0); t.XReport(\"t.XRecord(\"\"dropped\"\");\");"
                       "t.XCount(); t.XCount(); t.XCount(); SetAllowSubmitRecursion(bState);"));
    ResetUserAbort();
    Run(QStringLiteral("t.XReport(\"t.XRecord(\"\"later\"\");\");"));
    EXPECT_EQ(CExecTestObject::records, QStringList{"later"});
    ASSERT_EQ(CExecTestObject::reports.size(), 3);
    EXPECT_EQ(CExecTestObject::reports[2], "ok");
}

TEST_F(CommandProcessorTest, AnalysisWrappingDefersUserActionsUntilRecursionIsRestored)
{
    const CDataTransfer result = Run(QStringLiteral(
        "bState = SetAllowSubmitRecursion(0); ranAtOnce = t.XAsk(\"t.XRecord(\"\"inner\"\");\");"
        "t.XAsk(\"t.XRecord(\"\"inner\"\");\"); t.XRecord(\"outer\"); SetAllowSubmitRecursion(bState);"
        "t.XRecord(\"last\");"));
    EXPECT_EQ(result.m_errorCode, CDataTransfer::kSuccess) << result.m_errorMessage.toStdString();
    EXPECT_EQ(Var(QStringLiteral("bState")), QVariant(true));
    EXPECT_EQ(Var(QStringLiteral("ranAtOnce")), QVariant(false));
    // Two identical deferred texts run once, when recursion is allowed again.
    EXPECT_EQ(CExecTestObject::records, (QStringList{"outer", "inner", "last"}));

    CExecTestObject::records.clear();
    Run(QStringLiteral("ranAtOnce = t.XAsk(\"t.XRecord(\"\"now\"\");\"); t.XRecord(\"outer\");"));
    EXPECT_EQ(Var(QStringLiteral("ranAtOnce")), QVariant(true));
    EXPECT_EQ(CExecTestObject::records, (QStringList{"now", "outer"}));

    const CDataTransfer missing = Run(QStringLiteral("SetAllowSubmitRecursion();"));
    EXPECT_TRUE(missing.m_errorMessage.endsWith(
        QStringLiteral("Must have an argument: (e.g. SetAllowSubmitRecursion(0) or SetAllowSubmitRecursion(1) ).")));
}

// --- Questions to the user --------------------------------------------------------------------------

TEST_F(CommandProcessorTest, UserResponseAsksForAValueOfTheInitialValuesType)
{
    using Answer = CScriptedPromptService::Answer;
    using Kind = CScriptedPromptService::Kind;
    struct Case
    {
        QString arguments;
        Answer answer;
        Kind kind;
        int decimals;
        QVariant result;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("\"Enter accuracy test: 0) DNA synthesis.\",0"), Answer::Number(2), Kind::Number, 0, QVariant(2)},
        {QStringLiteral("\"Factor\",3.5"), Answer::Number(1.25), Kind::Number, 2, QVariant(1.25)},
        {QStringLiteral("\"Factor\",3.5,4"), Answer::Number(1.125), Kind::Number, 4, QVariant(1.125)},
        {QStringLiteral("\"Name\",\"abc\""), Answer::Text(QStringLiteral("xyz")), Kind::Text, 0, QVariant(QStringLiteral("xyz"))},
        {QStringLiteral("\"Name\""), Answer::Text(QStringLiteral("typed")), Kind::Text, 0, QVariant(QStringLiteral("typed"))},
        {QStringLiteral("\"Count\",7"), Answer::Cancel(), Kind::Number, 0, QVariant::fromValue<qulonglong>(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.toStdString());
        prompts->ClearPrompts();
        prompts->Expect(c.answer);
        const CDataTransfer result = Run(QStringLiteral("v = UserResponse(%1);").arg(c.arguments));
        EXPECT_EQ(result.m_errorCode, CDataTransfer::kSuccess) << result.m_errorMessage.toStdString();
        ASSERT_EQ(prompts->Prompts().size(), 1);
        const CScriptedPromptService::Prompt& prompt = prompts->Prompts().first();
        EXPECT_TRUE(prompt.answered) << prompt.note.toStdString();
        EXPECT_EQ(prompt.kind, c.kind);
        EXPECT_EQ(prompt.title, QStringLiteral("User Response"));
        if (c.kind == Kind::Number) {
            EXPECT_EQ(prompt.decimals, c.decimals);
            EXPECT_EQ(prompt.minimum, -2147483648.0);
            EXPECT_EQ(prompt.maximum, 2147483647.0);
        }
        EXPECT_EQ(Var(QStringLiteral("v")), c.result);
    }
    // The entered integer goes on to the next command.
    prompts->Expect(Answer::Number(4));
    Run(QStringLiteral("testNum = UserResponse(\"Enter accuracy test\",0); t.XRecord(testNum);"));
    EXPECT_EQ(CExecTestObject::records.last(), QStringLiteral("4"));
}

TEST_F(CommandProcessorTest, ShowErrorWarnsOnlyWhenTheFlagIsFalse)
{
    Run(QStringLiteral("ShowError(1,\"all well\"); ShowError(0,\"CreateAllCommunications Error\");"));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts().first().title, QStringLiteral("Error Message"));
    EXPECT_EQ(prompts->Prompts().first().text, QStringLiteral("CreateAllCommunications Error"));
    EXPECT_EQ(prompts->Prompts().first().icon, CPromptService::Icon::Warning);

    const CDataTransfer result = Run(QStringLiteral("ShowError(0);"));
    EXPECT_TRUE(result.m_errorMessage.endsWith(
        QStringLiteral("ShowError takes two arguments. ShowError(success,\"You made an error\")")));
}

TEST_F(CommandProcessorTest, PauseAndContinueLetsDeferredActionsRunWhileItIsUp)
{
    QStringList recordsWhileUp;
    QString title;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        recordsWhileUp = CExecTestObject::records;
        title = dialog->windowTitle();
        return int(QDialog::Accepted);
    }));
    const CDataTransfer result = Run(QStringLiteral(
        "SetAllowSubmitRecursion(0); t.XAsk(\"t.XRecord(\"\"fix\"\");\"); PauseAndContinue(\"Check\",\"Look at it\",5);"
        "t.XRecord(\"after\"); b = SetAllowSubmitRecursion(1);"));
    EXPECT_EQ(result.m_errorCode, CDataTransfer::kSuccess) << result.m_errorMessage.toStdString();
    EXPECT_EQ(title, QStringLiteral("Check"));
    EXPECT_EQ(recordsWhileUp, QStringList{QStringLiteral("fix")});
    // Recursion was held on only while the prompt was up.
    EXPECT_EQ(Var(QStringLiteral("b")), QVariant(false));

    // Cancel stops the script after the pause.
    CExecTestObject::records.clear();
    prompts->Expect(CScriptedPromptService::Answer::Dialog([](QDialog* dialog) {
        static_cast<CContinueDialog*>(dialog)->CancelButton()->click();
        return int(QDialog::Rejected);
    }));
    const CDataTransfer cancelled = Run(QStringLiteral("PauseAndContinue(); t.XRecord(\"after\");"));
    EXPECT_EQ(prompts->Prompts().last().title, QStringLiteral("Pause and Continue"));
    EXPECT_EQ(cancelled.m_errorMessage, QStringLiteral("Escape pressed to interrupt command processing"));
    EXPECT_TRUE(CExecTestObject::records.isEmpty());
}

// --- Delayed commands -------------------------------------------------------------------------------

TEST_F(CommandProcessorTest, DelayedCommandsWaitForATickWithoutARunningScript)
{
    Run(QStringLiteral("DelayedSubmit(\"  t1 = GetRoot(); t.XRecord(\"\"later\"\");  \");"));
    ASSERT_EQ(delayed->GetChildCount(), 1);
    EXPECT_EQ(delayed->GetChildAt(0)->GetName(), QStringLiteral("Command0"));
    EXPECT_EQ(delayed->PendingTexts(), QStringList{QStringLiteral("t1 = GetRoot(); t.XRecord(\"later\");")});
    EXPECT_TRUE(CExecTestObject::records.isEmpty());

    // While a script runs the tick declines; a forced run goes ahead.
    Run(QStringLiteral("a = t.XRunQueue(0);"));
    EXPECT_EQ(Var(QStringLiteral("a")), QVariant(false));
    EXPECT_EQ(delayed->GetChildCount(), 1);
    Tick();
    EXPECT_EQ(CExecTestObject::records, QStringList{QStringLiteral("later")});
    EXPECT_EQ(delayed->GetChildCount(), 0);
    EXPECT_EQ(Var(QStringLiteral("t1")), Ref(root.get()));

    processor->DelayedSubmit(QStringLiteral("t.XRecord(\"forced\");"));
    Run(QStringLiteral("a = t.XRunQueue(1);"));
    EXPECT_EQ(Var(QStringLiteral("a")), QVariant(true));
    EXPECT_EQ(CExecTestObject::records.last(), QStringLiteral("forced"));

    const CDataTransfer missing = Run(QStringLiteral("DelayedSubmit();"));
    EXPECT_TRUE(missing.m_errorMessage.endsWith(QStringLiteral("No argument given in Submit command.")));
}

TEST_F(CommandProcessorTest, IdenticalDelayedCommandsInARowRunOnce)
{
    struct Case
    {
        QStringList queued;
        QStringList records;
    };
    const std::vector<Case> cases = {
        {{"a", "a", "a"}, {"a"}},
        {{"a", "b", "a"}, {"a", "b", "a"}},
        // Texts that differ only in case are one command queued twice: the last one runs.
        {{"a", "A"}, {"A"}},
        {{"a", "A", "b", "B", "a"}, {"A", "B", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queued.join(QLatin1Char(',')).toStdString());
        CExecTestObject::records.clear();
        for (const QString& name : c.queued)
            processor->DelayedSubmit(QStringLiteral("t.XRecord(\"%1\");").arg(name));
        EXPECT_TRUE(processor->RunDelayedCommands(false));
        EXPECT_EQ(CExecTestObject::records, c.records);
        EXPECT_EQ(delayed->GetChildCount(), 0);
    }
    EXPECT_FALSE(processor->RunDelayedCommands(false));  // nothing to run
}

TEST_F(CommandProcessorTest, ACommandQueuedDuringAWalkRunsInTheSameWalk)
{
    processor->DelayedSubmit(QStringLiteral("t.XRecord(\"first\"); DelayedSubmit(\"t.XRecord(\"\"second\"\");\");"));
    Tick();
    EXPECT_EQ(CExecTestObject::records, (QStringList{"first", "second"}));
    EXPECT_EQ(delayed->GetChildCount(), 0);
}

TEST_F(CommandProcessorTest, CancellingPendingCommandsComparesTextsExactly)
{
    processor->DelayedSubmit(QStringLiteral("DeleteChild(\"a\");"));
    processor->DelayedSubmit(QStringLiteral("DeleteChild(\"A\");"));
    EXPECT_EQ(processor->CancelPendingCommands({QStringLiteral("  DeleteChild(\"A\"); ")}), 1);
    EXPECT_EQ(delayed->PendingTexts(), QStringList{QStringLiteral("DeleteChild(\"a\");")});
    EXPECT_EQ(processor->CancelPendingCommands({}), 0);
}

TEST_F(CommandProcessorTest, CancellingLeadingCommandsStopsAtTheFirstOtherText)
{
    const QString analyse = QStringLiteral("XRecord(\"again\");");
    const QString other = QStringLiteral("XRecord(\"other\");");
    struct Case
    {
        const char* name;
        QStringList queued;
        int cancelled;
        QStringList left;
    };
    const std::vector<Case> cases = {
        {"all of the text", {analyse, " " + analyse + " "}, 2, {}},
        {"another text first", {other, analyse}, 0, {other, analyse}},
        {"the text after another one stays", {analyse, analyse, other, analyse}, 2, {other, analyse}},
        {"only the exact text", {QStringLiteral("xrecord(\"again\");"), analyse}, 0,
         {QStringLiteral("xrecord(\"again\");"), analyse}},
        {"an empty queue", {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& text : c.queued)
            processor->DelayedSubmit(text);
        EXPECT_EQ(delayed->CancelLeadingCommands(analyse), c.cancelled);
        QStringList left;
        for (const QString& text : c.left)
            left << text.trimmed();
        EXPECT_EQ(delayed->PendingTexts(), left);
        processor->CancelPendingCommands({analyse, other, QStringLiteral("xrecord(\"again\");")});
        ASSERT_EQ(delayed->PendingTexts(), QStringList());
    }
}

}  // namespace

// The script language on its own: texts run against a fake environment that records every
// command it is asked to run, so the parser, the binding of variables and objects, alternatives,
// labels, nesting and deferral are checked without the object tree.

#include "ActionSystem/CScriptInterpreter.h"
#include "Utilities/UserAbort.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QMap>
#include <QtCore/QSet>

#include <functional>
#include <optional>
#include <ostream>
#include "support/QStringPrinter.h"


namespace {

constexpr qulonglong kRoot = 0x1000;
constexpr qulonglong kThing = 0x2000;
constexpr qulonglong kDead = 0x3000;  // an address where no object lives

QVariant Ref(qulonglong address) { return QVariant::fromValue<qulonglong>(address); }

// A value as the call record writes it.
QString Show(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("-");
    switch (value.typeId()) {
    case QMetaType::QString:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QMetaType::Int:
        return QStringLiteral("i") + value.toString();
    case QMetaType::Double:
        return QStringLiteral("d") + value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::ULongLong:
        return value.toULongLong() == kRoot    ? QStringLiteral("@root")
               : value.toULongLong() == kThing ? QStringLiteral("@thing")
                                               : QStringLiteral("@") + QString::number(value.toULongLong(), 16);
    default:
        return value.toString();
    }
}

// Commands of the fake, by name:
//   f            records only; Return = "f-return"
//   g            Arg1 = "g-arg"; Return = "g-return"
//   GetRoot      Return = the root;   GetParent: Return = the thing
//   fail         error code 2, "it failed"
//   Submit       the nested submission: SubmitArgs of this packet
//   Self         a user command whose body calls itself
//   Dialog       a user action during the script: Submit of Arg1, result kept in lastDialog
//   SetAllowSubmitRecursion   the recursion switch; Return = previous
//   Running      Return = whether a script is running
//   Tick         counts; sets the user-abort flag at the fifth call
//   Cancel       Return = CancelDenied of Arg1
//   Undoable     leaves Arg1 as its "Undo" text
class CFakeEnvironment : public CScriptEnvironment
{
public:
    CScriptInterpreter interpreter{*this};
    QStringList calls;
    std::optional<CDataTransfer> lastDialog;
    QStringList undoTexts;
    int ticks = 0;

    std::optional<QVariant> ClassObject(const QString& className) override
    {
        if (className == QLatin1String("CThing"))
            return Ref(kThing);
        if (className == QLatin1String("CPlain") || className == QLatin1String("CCommandProcessor"))
            return Ref(kRoot);  // registered, without an object of its own: the root
        return std::nullopt;
    }

    bool IsLiveObject(const QVariant& reference) override
    {
        return reference.typeId() == QMetaType::ULongLong
               && (reference.toULongLong() == kRoot || reference.toULongLong() == kThing);
    }

    QString CommandClass(const QString& command) override
    {
        static const QSet<QString> processorCommands = {
            QStringLiteral("Submit"), QStringLiteral("Exp"), QStringLiteral("Label"), QStringLiteral("Goto"),
            QStringLiteral("SetAllowSubmitRecursion")};
        if (processorCommands.contains(command))
            return QStringLiteral("CCommandProcessor");
        if (command == QLatin1String("GetRoot") || command == QLatin1String("GetParent"))
            return QStringLiteral("CActionManager");
        return command;
    }

    void ExecuteCommand(const CScriptCall& call, CDataTransfer& arguments) override
    {
        QStringList shown;
        for (int n = 1; arguments.GetArg(CDataTransfer::ArgName(n)); ++n)
            shown << Show(*arguments.GetArg(CDataTransfer::ArgName(n)));
        const QString& command = call.statement.command;
        calls << call.className + QLatin1Char(':') + command + QLatin1Char('(') + shown.join(QLatin1Char(','))
                     + QLatin1Char(')') + (call.object ? Show(*call.object) : QString());

        const QVariant arg1 = arguments.GetArg(CDataTransfer::ArgName(1)) ? *arguments.GetArg(CDataTransfer::ArgName(1))
                                                                           : QVariant();
        if (command == QLatin1String("f")) {
            arguments.SetArg(CDataTransfer::ReturnName(), QStringLiteral("f-return"));
        } else if (command == QLatin1String("g")) {
            arguments.SetArg(CDataTransfer::ArgName(1), QStringLiteral("g-arg"));
            arguments.SetArg(CDataTransfer::ReturnName(), QStringLiteral("g-return"));
        } else if (command == QLatin1String("GetRoot")) {
            arguments.SetArg(CDataTransfer::ReturnName(), Ref(kRoot));
        } else if (command == QLatin1String("GetParent")) {
            arguments.SetArg(CDataTransfer::ReturnName(), Ref(kThing));
        } else if (command == QLatin1String("fail")) {
            arguments.m_errorCode = CDataTransfer::kCriticalError;
            arguments.m_errorMessage = QStringLiteral("it failed");
            arguments.SetArg(CDataTransfer::UndoName(), QStringLiteral("never recorded"));
        } else if (command == QLatin1String("Submit")) {
            interpreter.SubmitArgs(arguments);
        } else if (command == QLatin1String("Self")) {
            arguments.SetArg(CDataTransfer::ArgName(1), QStringLiteral("Self();"));
            interpreter.SubmitArgs(arguments);
        } else if (command == QLatin1String("Dialog")) {
            lastDialog.emplace(interpreter.Submit(arg1.toString()));
        } else if (command == QLatin1String("SetAllowSubmitRecursion")) {
            arguments.SetArg(CDataTransfer::ReturnName(), interpreter.SetAllowSubmitRecursion(arg1.toBool()));
        } else if (command == QLatin1String("Running")) {
            arguments.SetArg(CDataTransfer::ReturnName(), CScriptInterpreter::IsScriptRunning());
        } else if (command == QLatin1String("Tick")) {
            if (++ticks == 5)
                SetUserAbort();
        } else if (command == QLatin1String("Cancel")) {
            arguments.SetArg(CDataTransfer::ReturnName(), interpreter.CancelDenied({arg1.toString()}));
        } else if (command == QLatin1String("Undoable")) {
            arguments.SetArg(CDataTransfer::UndoName(), arg1);
        }
    }

    void OnCommandSucceeded(CDataTransfer& arguments) override
    {
        if (const QVariant* undo = arguments.GetArg(CDataTransfer::UndoName()))
            undoTexts << undo->toString();
    }

    bool IsSecretName(const QString& name) override { return name == QLatin1String("Password"); }
};

class ScriptInterpreterTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetUserAbort(); }
    void TearDown() override { ResetUserAbort(); }

    CFakeEnvironment env;
};

// A variable expected after the run; an invalid value means "present, with no value".
struct Var
{
    const char* name;
    QVariant value;
};

struct ParseCase
{
    QString script;
    int status;
    QString error;               // the whole error text
    QStringList calls;           // the commands run, in order
    std::vector<Var> variables;  // present afterwards, with these values
    QStringList absent;          // not present afterwards
};

QString CriticalError(const QString& qualifier, const QString& command, const QString& inner)
{
    return QStringLiteral("Critical error occurred when trying to execute action: %1:%2.\n%3")
        .arg(qualifier, command, inner);
}

TEST_F(ScriptInterpreterTest, TextsRunWithTheirStatusErrorCallsAndVariables)
{
    const QString unexpected = QStringLiteral("Unexpected characters or missing either a '=', '.', ':', or '('.");
    const std::vector<ParseCase> cases = {
        // Empty texts and statement ends.
        {"", 0, {}, {}, {}, {}},
        {" \t\r\n ", 0, {}, {}, {}, {}},
        {"GetRoot()", 2, "No semicolon at end of the expression", {}, {}, {}},
        {"a(); ;", 2, "Illegal character at end of expression", {"a:a()"}, {}, {}},
        {"1f();", 2, "Illegal expression", {}, {}, {}},
        {QStringLiteral("f();\0x y z"), 0, {}, {"f:f()"}, {}, {}},
        // Assignments: return variables, "Return", and the argument mapping that wins over it.
        {"t1 = GetRoot(); t2 = t1.GetParent();",
         0,
         {},
         {"CActionManager:GetRoot()", "CActionManager:GetParent()@root"},
         {{"t1", Ref(kRoot)}, {"t2", Ref(kThing)}, {"Return", Ref(kThing)}},
         {}},
        {"t1 = g(t1);", 0, {}, {"g:g(-)"}, {{"t1", "g-arg"}, {"Return", "g-return"}}, {}},
        {"x = g(\"in\"); y = f(x);", 0, {}, {"g:g(\"in\")", "f:f(\"g-return\")"}, {{"y", "f-return"}}, {}},
        // Argument lists.
        {"f(1 2);", 0, {}, {"f:f(i2)"}, {}, {}},
        {"f(a,);", 0, {}, {"f:f(-)"}, {{"a", QVariant()}}, {}},
        {"f( 1 , \"b\" , );", 0, {}, {"f:f(i1,\"b\")"}, {}, {}},
        {"f(,a);", 2, "Illegal parameter format", {}, {}, {"a"}},
        {"f(1;", 2, "Illegal parameter format", {}, {}, {}},
        {"f(=);", 2, "Illegal parameter format", {}, {}, {}},
        {"f(2, 1.5, 1e3, -, +7, .5);", 0, {}, {"f:f(i2,d1.5,d1000,i0,i7,d0.5)"}, {}, {}},
        {"f(true);", 0, {}, {"f:f(-)"}, {{"true", QVariant()}}, {}},
        {"f(x, x);", 0, {}, {"f:f(-,i0)"}, {{"x", QVariant(0)}}, {}},
        {"été = f(٣); x٣ = f();", 0, {}, {"f:f(i0)", "f:f()"},
         {{"été", "f-return"}, {"x٣", "f-return"}}, {}},
        // Quoting and escapes.
        {"f(\"a\"\"b\");", 0, {}, {"f:f(\"a\"b\")"}, {}, {}},
        {"f(\"x]]y\", \"[[z\");", 0, {}, {"f:f(\"x]y\",\"[z\")"}, {}, {}},
        {"f(\"back\\slash\", \"two\nlines\");", 0, {}, {"f:f(\"back\\slash\",\"two\nlines\")"}, {}, {}},
        {"f(\"open);", 2, "No terminating quote for quoted string", {}, {}, {}},
        // Heads: objects, classes and qualifiers.
        {"CThing.f();", 0, {}, {"f:f()@thing"}, {}, {}},
        {"CPlain.f();", 0, {}, {"f:f()@root"}, {}, {}},
        {"r = CThing:f();", 0, {}, {"CThing:f()"}, {{"r", "f-return"}}, {}},
        {"r = CThing:f(); CThing = GetRoot(); CThing.f();",
         0,
         {},
         {"CThing:f()", "CActionManager:GetRoot()", "f:f()@root"},
         {},
         {}},
        {"t = GetRoot(); r = t.CPlain:f(1);", 0, {}, {"CActionManager:GetRoot()", "CPlain:f(i1)@root"}, {}, {}},
        {"CMisspelt.f();", 2, "No class object named: CMisspelt has been found.", {}, {}, {}},
        {"n = Label(); n.f();", 2, "Assignment identifier is not an object.", {}, {{"n", 11}}, {}},
        {"a = b = f();", 2, unexpected, {}, {}, {}},
        {"a.b.f();", 2, unexpected, {}, {}, {}},
        {"a b();", 2, unexpected, {}, {}, {}},
        {"(f);", 2, "Illegal expression", {}, {}, {}},
        {"f", 2, "Premature end of command.", {}, {}, {}},
        {"x = f(", 2, "Premature end of command.", {}, {}, {}},
        // Failing commands stop the list; earlier statements keep their effects.
        {"a = GetRoot(); fail(); b = GetRoot();",
         2,
         CriticalError({}, "fail", "it failed"),
         {"CActionManager:GetRoot()", "fail:fail()"},
         {{"a", Ref(kRoot)}},
         {"b"}},
        {"CThing:fail();", 2, CriticalError("CThing", "fail", "it failed"), {"CThing:fail()"}, {}, {}},
        // Alternatives.
        {"[fail(); ] [GetRoot();]", 0, {}, {"fail:fail()", "CActionManager:GetRoot()"}, {}, {}},
        {"[GetRoot();] [x();]", 0, {}, {"CActionManager:GetRoot()"}, {}, {}},
        {"  [f(1);", 0, {}, {"f:f(i1)"}, {}, {}},
        {"[fail();] [f(\"a]]b\"); fail();] trailing text", 2, CriticalError({}, "fail", "it failed"),
         {"fail:fail()", "f:f(\"a]b\")", "fail:fail()"}, {}, {}},
        {"[fail();] f();", 2, CriticalError({}, "fail", "it failed"), {"fail:fail()"}, {}, {}},
        // Nesting: the nested script runs in the argument packet.
        {"x = Submit(\"t1 = GetRoot();\");", 0, {}, {"CCommandProcessor:Submit(\"t1 = GetRoot();\")",
                                                     "CActionManager:GetRoot()"},
         {{"x", Ref(kRoot)}}, {"t1"}},
        {"Submit(\"fail();\");",
         2,
         CriticalError({}, "Submit", CriticalError({}, "fail", "it failed")),
         {"CCommandProcessor:Submit(\"fail();\")", "fail:fail()"},
         {},
         {}},
        {"Submit();", 2, CriticalError({}, "Submit", "No argument given in Submit command."), {"CCommandProcessor:Submit()"}, {}, {}},
        // Labels and jumps (inline; they reach no command).
        {"L = Label();", 0, {}, {}, {{"L", 11}, {"Return", 11}}, {}},
        {"Goto(0, L); f();", 0, {}, {"f:f()"}, {{"L", QVariant()}}, {}},
        {"Goto(1);", 2, "Goto requires two arguments.  Use syntax like Label1 = Label();  Goto(1,Label1); ", {}, {}, {}},
        {"Goto(1, 12);", 2, "Goto argument is out of range. ", {}, {}, {}},
        {"Goto(1, -1);", 2, "Goto argument is out of range. ", {}, {}, {}},
        {"f(1); Goto(1, 23); f(2); f(3);", 0, {}, {"f:f(i1)", "f:f(i3)"}, {}, {}},
        {"[fail();] [L = Label();]", 0, {}, {"fail:fail()"}, {{"L", 11}}, {}},
    };

    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        CFakeEnvironment fake;
        const CDataTransfer result = fake.interpreter.Submit(c.script);
        EXPECT_EQ(result.m_errorCode, c.status);
        EXPECT_EQ(result.m_errorMessage, c.error);
        EXPECT_EQ(fake.calls, c.calls);
        for (const Var& v : c.variables) {
            const QVariant* value = result.GetArg(QString::fromUtf8(v.name));
            ASSERT_NE(value, nullptr) << v.name;
            if (v.value.isValid())
                EXPECT_EQ(*value, v.value) << v.name << " is " << Show(*value).toStdString();
            else
                EXPECT_FALSE(value->isValid()) << v.name << " is " << Show(*value).toStdString();
        }
        for (const QString& name : c.absent)
            EXPECT_EQ(result.GetArg(name), nullptr) << name.toStdString();
        EXPECT_EQ(result.GetArg(QStringLiteral("Arg1")) ? result.GetArg(QStringLiteral("Arg1"))->toString() : QString(),
                  c.script.trimmed());
    }
}

TEST_F(ScriptInterpreterTest, StatementsAreReadIntoTheirParts)
{
    const QString text = QStringLiteral("  r = obj.Cls:Cmd(\"a\", b 3, 4.5) ;  Cls : obj . r = Other ( ) ;");
    qsizetype pos = 2;
    const CScriptStatement first = ScriptSyntax::ParseStatement(text, pos);
    EXPECT_TRUE(first.hasReturnVariable);
    EXPECT_EQ(first.returnVariable, "r");
    EXPECT_TRUE(first.hasObject);
    EXPECT_EQ(first.objectName, "obj");
    EXPECT_EQ(first.classQualifier, "Cls");
    EXPECT_EQ(first.command, "Cmd");
    EXPECT_EQ(first.semicolon, text.indexOf(u';'));
    EXPECT_EQ(pos, first.semicolon + 1);
    ASSERT_EQ(first.arguments.size(), 4);
    using Kind = CScriptArgument::Kind;
    const std::vector<std::tuple<int, Kind, QVariant>> expected = {
        {1, Kind::Quoted, QStringLiteral("a")}, {2, Kind::Variable, QVariant()}, {2, Kind::Number, 3}, {3, Kind::Number, 4.5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(first.arguments[i].number, std::get<0>(expected[i])) << i;
        EXPECT_EQ(first.arguments[i].kind, std::get<1>(expected[i])) << i;
        if (std::get<2>(expected[i]).isValid()) {
            EXPECT_EQ(first.arguments[i].value, std::get<2>(expected[i])) << i;
        }
    }
    EXPECT_EQ(first.arguments[1].text, "b");

    // The head parts come in any order.
    const CScriptStatement second = ScriptSyntax::ParseStatement(text, pos);
    EXPECT_EQ(second.classQualifier, "Cls");
    EXPECT_EQ(second.objectName, "obj");
    EXPECT_EQ(second.returnVariable, "r");
    EXPECT_EQ(second.command, "Other");
    EXPECT_TRUE(second.arguments.isEmpty());
    EXPECT_EQ(pos, text.size());
}

TEST_F(ScriptInterpreterTest, LongQuotedLiteralsReadWholeWhereverTheirDoubledQuotesFall)
{
    // The reader works in growing windows; a doubled quote cut by a window's end must not end the
    // literal there.
    for (int before : {253, 254, 255, 256, 1022, 1023, 5000}) {
        SCOPED_TRACE(before);
        const QString body = QString(before, u'a') + QStringLiteral("\"\"b]][[") + QString(300, u'c');
        const QString text = QLatin1Char('"') + body + QStringLiteral("\" tail");
        qsizetype pos = 0;
        const QString value = ScriptSyntax::ReadQuotedString(text, pos);
        EXPECT_EQ(value, QString(before, u'a') + QStringLiteral("\"b][") + QString(300, u'c'));
        EXPECT_EQ(text.mid(pos), " tail");
    }
    const QString open = QLatin1Char('"') + QString(3000, u'x');
    qsizetype pos = 0;
    EXPECT_THROW(ScriptSyntax::ReadQuotedString(open, pos), CInterpreterError);
}

TEST_F(ScriptInterpreterTest, ExpHandsOverTheCallersVariablesAndReturnsNothing)
{
    const CDataTransfer result = env.interpreter.Submit(QStringLiteral("r = Exp(\"a+b\");"));
    EXPECT_EQ(result.m_errorCode, 0);
    const QString packet = QString::number(quintptr(&env.interpreter.SubmitPacket()), 16);
    EXPECT_EQ(env.calls, QStringList{QStringLiteral("CCommandProcessor:Exp(\"a+b\",@") + packet + QLatin1Char(')')});
    EXPECT_EQ(*result.GetArg(QStringLiteral("r")), Ref(0));
}

TEST_F(ScriptInterpreterTest, LabelLoopsEndOnTheUserAbortFlag)
{
    const CDataTransfer result = env.interpreter.Submit(QStringLiteral("L = Label(); Tick(); Goto(1, L);"));
    EXPECT_EQ(env.ticks, 5);
    EXPECT_EQ(result.m_errorCode, 2);
    EXPECT_EQ(result.m_errorMessage, "Escape pressed to interrupt command processing");
}

TEST_F(ScriptInterpreterTest, VariablesOfTopLevelScriptsLastFromOneSubmissionToTheNext)
{
    env.interpreter.Submit(QStringLiteral("t1 = GetRoot();"));
    const CDataTransfer result = env.interpreter.Submit(QStringLiteral("t2 = t1.GetParent();"));
    EXPECT_EQ(result.m_errorCode, 0);
    EXPECT_EQ(*result.GetArg(QStringLiteral("t1")), Ref(kRoot));
    EXPECT_EQ(*result.GetArg(QStringLiteral("t2")), Ref(kThing));

    // A failure is reported once; the next submission starts clean.
    env.interpreter.Submit(QStringLiteral("fail();"));
    const CDataTransfer after = env.interpreter.Submit(QStringLiteral("  "));
    EXPECT_EQ(after.m_errorCode, 0);
    EXPECT_TRUE(after.m_errorMessage.isEmpty());
}

TEST_F(ScriptInterpreterTest, SubmissionsDuringAScriptWaitWhileRecursionIsOff)
{
    const CDataTransfer result = env.interpreter.Submit(QStringLiteral(
        "b = SetAllowSubmitRecursion(0); Dialog(\"f(1);\"); Dialog(\"f(1);\"); Dialog(\"f(2);\"); "
        "Dialog(\"f(1);\"); g();"));
    ASSERT_TRUE(env.lastDialog);
    EXPECT_EQ(env.lastDialog->GetArg(QStringLiteral("Return")), nullptr) << "a denied submission answers an empty packet";
    EXPECT_EQ(*result.GetArg(QStringLiteral("b")), true);
    // After the script: the two identical texts in a row ran once, the separated one again.
    EXPECT_EQ(env.calls.mid(5), (QStringList{"g:g()", "f:f(i1)", "f:f(i2)", "f:f(i1)"}));
    EXPECT_TRUE(env.interpreter.DeniedTexts().isEmpty());
    EXPECT_FALSE(env.interpreter.AllowSubmitRecursion());
}

TEST_F(ScriptInterpreterTest, SubmissionsDuringAScriptRunAtOnceWhileRecursionIsOn)
{
    const CDataTransfer result = env.interpreter.Submit(QStringLiteral("Dialog(\"fail();\"); Dialog(\"f(1);\"); f(2);"));
    EXPECT_EQ(env.calls, (QStringList{"Dialog:Dialog(\"fail();\")", "fail:fail()", "Dialog:Dialog(\"f(1);\")", "f:f(i1)",
                                      "f:f(i2)"}));
    // The interrupting script's failure is its own; the interrupted one goes on and succeeds.
    EXPECT_EQ(result.m_errorCode, 0);
    EXPECT_TRUE(result.m_errorMessage.isEmpty());
    ASSERT_TRUE(env.lastDialog);
    EXPECT_EQ(env.lastDialog->m_errorCode, 0);
}

TEST_F(ScriptInterpreterTest, AnalysisWrappingRunsTheDeniedTextsWhenRecursionIsRestored)
{
    env.interpreter.Submit(QStringLiteral("bState = SetAllowSubmitRecursion(0); Dialog(\"f(1);\"); "
                                          "SetAllowSubmitRecursion(bState); f(2);"));
    EXPECT_EQ(env.calls, (QStringList{"CCommandProcessor:SetAllowSubmitRecursion(i0)", "Dialog:Dialog(\"f(1);\")",
                                      "CCommandProcessor:SetAllowSubmitRecursion(true)", "f:f(i1)", "f:f(i2)"}));
    EXPECT_TRUE(env.interpreter.AllowSubmitRecursion());
}

TEST_F(ScriptInterpreterTest, DeferredTextsNeverHideTheOutcomeOfTheScriptThatDeferredThem)
{
    struct Case
    {
        const char* label;
        QString script;
        int status;
        QString error;
    };
    const QString failed = CriticalError(QString(), QStringLiteral("fail"), QStringLiteral("it failed"));
    const std::vector<Case> cases = {
        {"a deferred text that succeeds leaves the script's success",
         "b = SetAllowSubmitRecursion(0); Dialog(\"f(1);\"); g();", 0, {}},
        {"a deferred text that fails is the last failing statement",
         "b = SetAllowSubmitRecursion(0); Dialog(\"fail();\"); g();", 2, failed},
        {"run when recursion comes back inside the script, its failure still counts",
         "b = SetAllowSubmitRecursion(0); Dialog(\"fail();\"); SetAllowSubmitRecursion(b); g();", 2, failed},
        {"the script's own failure comes after the deferred text's success",
         "b = SetAllowSubmitRecursion(0); Dialog(\"f(1);\"); fail();", 2, failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        env.interpreter.SetAllowSubmitRecursion(true);
        const CDataTransfer result = env.interpreter.Submit(c.script);
        for (const CDataTransfer* packet : {&result, static_cast<const CDataTransfer*>(&env.interpreter.SubmitPacket())}) {
            EXPECT_EQ(packet->m_errorCode, c.status);
            EXPECT_EQ(packet->m_errorMessage, c.error);
            // The packet names the script that ran, not the deferred text that ran last.
            ASSERT_NE(packet->GetArg(QStringLiteral("Arg1")), nullptr);
            EXPECT_EQ(packet->GetArg(QStringLiteral("Arg1"))->toString(), c.script);
        }
        EXPECT_TRUE(env.interpreter.DeniedTexts().isEmpty());
    }
    // The next script starts with a clean outcome.
    const CDataTransfer next = env.interpreter.Submit(QStringLiteral("g();"));
    EXPECT_EQ(next.m_errorCode, 0);
    EXPECT_TRUE(next.m_errorMessage.isEmpty());
}

TEST_F(ScriptInterpreterTest, AFailedOutermostScriptAllowsRecursionAgain)
{
    env.interpreter.Submit(QStringLiteral("SetAllowSubmitRecursion(0);"));
    EXPECT_FALSE(env.interpreter.AllowSubmitRecursion());
    env.interpreter.Submit(QStringLiteral("fail();"));
    EXPECT_TRUE(env.interpreter.AllowSubmitRecursion());
}

TEST_F(ScriptInterpreterTest, CancellingDeniedTextsComparesThemExactly)
{
    const CDataTransfer result = env.interpreter.Submit(QStringLiteral(
        "SetAllowSubmitRecursion(0); Dialog(\"f(1);\"); Dialog(\"f(1) ;\"); Dialog(\" f(2); \"); "
        "n = Cancel(\"f(2);\"); m = Cancel(\" F(1); \"); SetAllowSubmitRecursion(1);"));
    EXPECT_EQ(*result.GetArg(QStringLiteral("n")), 1);
    EXPECT_EQ(*result.GetArg(QStringLiteral("m")), 0) << "script names are case-sensitive";
    EXPECT_EQ(env.calls.mid(7), (QStringList{"f:f(i1)", "f:f(i1)"}));
}

TEST_F(ScriptInterpreterTest, AScriptThatCallsItselfEndsWithAnErrorAtTheNestingCap)
{
    const CDataTransfer result = env.interpreter.Submit(QStringLiteral("Self();"));
    EXPECT_EQ(result.m_errorCode, 2);
    EXPECT_EQ(env.calls.size(), CScriptInterpreter::kMaxNesting);
    EXPECT_TRUE(result.m_errorMessage.endsWith(
        "Scripts are nested more than 64 levels deep: a script or user command that calls itself does not end."))
        << result.m_errorMessage.right(200).toStdString();
}

TEST_F(ScriptInterpreterTest, TheScriptRunningFlagIsSetOnlyWhileAScriptRuns)
{
    EXPECT_FALSE(CScriptInterpreter::IsScriptRunning());
    const CDataTransfer result = env.interpreter.Submit(QStringLiteral("r = Running();"));
    EXPECT_EQ(*result.GetArg(QStringLiteral("r")), true);
    EXPECT_FALSE(CScriptInterpreter::IsScriptRunning());
}

TEST_F(ScriptInterpreterTest, OnlyCommandsThatSucceedOfferTheirUndoText)
{
    env.interpreter.Submit(QStringLiteral("Undoable(\"u1\"); L = Label(); Undoable(\"u2\"); fail(); Undoable(\"u3\");"));
    EXPECT_EQ(env.undoTexts, (QStringList{"u1", "u2"}));
}

TEST_F(ScriptInterpreterTest, EveryStatementIsLoggedWithSecretValuesMasked)
{
    CTestLogSink log;
    env.interpreter.Submit(QStringLiteral("t = GetRoot(); t.SetProperty(\"Password\", \"s3cret\"); "
                                          "Submit(\"CThing.SetProperty(\"\"Password\"\", 42);\"); "
                                          "SetAllowSubmitRecursion(0); Dialog(\"SetProperty(\"\"Password\"\",\"\"s3cret\"\");\");"));
    const QStringList lines = log.Texts();
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
        EXPECT_FALSE(line.contains("42")) << line.toStdString();
    }
    EXPECT_TRUE(lines.contains("CActionManager : GetRoot : "));
    EXPECT_TRUE(lines.contains("SetProperty : SetProperty : Password"));
    EXPECT_TRUE(lines.contains("CCommandProcessor : Submit : CThing.SetProperty(\"Password\", \"********\");"));
    EXPECT_TRUE(lines.contains("Denied Submit: SetProperty(\"Password\",\"********\");"));
    EXPECT_TRUE(lines.contains("Submit Denied: SetProperty(\"Password\",\"********\");"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith("Submit: t = GetRoot(); t.SetProperty(\"Password\", \"********\");"));
}

TEST_F(ScriptInterpreterTest, SecretsAreMaskedInAnyScriptText)
{
    const auto isSecret = [](const QString& name) { return name == QLatin1String("Password"); };
    const std::vector<std::pair<QString, QString>> cases = {
        {"SetProperty(\"Password\", \"abc\");", "SetProperty(\"Password\", \"********\");"},
        {"SetProperty( \"Password\" ,-12.5e3 );", "SetProperty( \"Password\" ,\"********\" );"},
        {"SetProperty(\"Name\", \"abc\");", "SetProperty(\"Name\", \"abc\");"},
        {"SetProperty(\"Password\", pw);", "SetProperty(\"Password\", pw);"},
        {"SetProperty(\"Password\", \"ab", "SetProperty(\"Password\", \"********\""},
        {"Submit(\"SetProperty(\"\"Password\"\", \"\"a\"\"\"\"b\"\");\");",
         "Submit(\"SetProperty(\"\"Password\"\", \"\"********\"\");\");"},
        {"f(\"Password\"); g(\"abc\");", "f(\"Password\"); g(\"abc\");"},
    };
    for (const auto& [text, masked] : cases)
        EXPECT_EQ(ScriptSyntax::MaskSecrets(text, isSecret), masked) << text.toStdString();
}

}  // namespace

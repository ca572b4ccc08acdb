#include "ActionSystem/CScriptInterpreter.h"

#include "Platform/LogCalls.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>

#include <cerrno>
#include <new>
#include <utility>
#include <vector>

namespace {

// Interpreters whose submissions are running now (one in the application; tests make more).
int g_runningInterpreters = 0;

QString Tr(const char* text) { return QCoreApplication::translate("CCommandProcessor", text); }

[[noreturn]] void Raise(QStringView text, qsizetype position, const QString& message)
{
    throw CInterpreterError(position, text.toString(), message);
}

QVariant NoObject() { return QVariant::fromValue<qulonglong>(0); }

// Variable name -> argument key whose final value the variable takes after the statement.
class CVariableMap
{
public:
    void Map(const QString& variable, const QString& key)
    {
        for (auto& entry : m_entries) {
            if (entry.first == variable) {
                entry.second = key;
                return;
            }
        }
        m_entries.emplace_back(variable, key);
    }
    void CopyBack(const CDataTransfer& arguments, CDataTransfer& variables) const
    {
        for (const auto& [variable, key] : m_entries) {
            if (const QVariant* value = arguments.GetArg(key))
                variables.SetArg(variable, *value);
        }
    }

private:
    std::vector<std::pair<QString, QString>> m_entries;
};

// Counts a statement list into the nesting for as long as it runs.
class CNestingGuard
{
public:
    explicit CNestingGuard(int& nesting) : m_nesting(nesting) { ++m_nesting; }
    ~CNestingGuard() { --m_nesting; }
    CNestingGuard(const CNestingGuard&) = delete;
    CNestingGuard& operator=(const CNestingGuard&) = delete;

private:
    int& m_nesting;
};

}  // namespace

CScriptInterpreter::CScriptInterpreter(CScriptEnvironment& environment) : m_environment(environment) {}

bool CScriptInterpreter::IsScriptRunning() { return g_runningInterpreters > 0; }

QString CScriptInterpreter::LogText(QStringView text) const
{
    return ScriptSyntax::MaskSecrets(text, [this](const QString& name) { return m_environment.IsSecretName(name); });
}

CDataTransfer CScriptInterpreter::Submit(const QString& text, bool force, int tag)
{
    CDataTransfer result;
    if (DefersSubmissions() && !force) {
        if (CurrentLogSink())
            LogMessage(QStringLiteral("Denied Submit: ") + LogText(text), kLogComprehensive);
        m_denied.append(text);
        m_deniedTags.append(tag);
        return result;
    }

    const bool outermost = m_depth == 0;
    if (outermost) {
        ++g_runningInterpreters;
        m_lateFailure.reset();
    }
    // A submission inside a running one shares the submit packet; its outcome is its caller's,
    // not the outcome of the script it interrupted, which keeps its own text, error code and
    // message.
    const qint32 outerCode = m_submitPacket.m_errorCode;
    const QString outerMessage = m_submitPacket.m_errorMessage;
    const QVariant* outerTextEntry = m_submitPacket.GetArg(CDataTransfer::ArgName(1));
    const QVariant outerText = outerTextEntry ? *outerTextEntry : QVariant();
    ++m_depth;
    m_submitPacket.SetArg(CDataTransfer::ArgName(1), text.trimmed());
    if (CurrentLogSink())
        LogMessage(QStringLiteral("Submit: ") + LogText(text), kLogComprehensive);
    if (tag != 0)
        m_environment.OnTaggedSubmit(tag, true);
    SubmitArgs(m_submitPacket);
    if (tag != 0)
        m_environment.OnTaggedSubmit(tag, false);
    result.CopyArgs(m_submitPacket);
    --m_depth;
    if (!outermost) {
        m_submitPacket.m_errorCode = outerCode;
        m_submitPacket.m_errorMessage = outerMessage;
        if (outerText.isValid())
            m_submitPacket.SetArg(CDataTransfer::ArgName(1), outerText);
        else
            m_submitPacket.RemoveArg(CDataTransfer::ArgName(1));
        return result;
    }
    // The texts deferred while this one ran are part of its run: they run now, but the outcome
    // stays this text's own unless one of them failed where this text did not.
    const qint32 ownCode = m_submitPacket.m_errorCode;
    const QString ownMessage = m_submitPacket.m_errorMessage;
    const QVariant ownText = text.trimmed();
    RunDeniedSubmits();
    m_submitPacket.SetArg(CDataTransfer::ArgName(1), ownText);
    m_submitPacket.m_errorCode = ownCode;
    m_submitPacket.m_errorMessage = ownMessage;
    if (ownCode == CDataTransfer::kSuccess && m_lateFailure) {
        m_submitPacket.m_errorCode = m_lateFailure->first;
        m_submitPacket.m_errorMessage = m_lateFailure->second;
        result.m_errorCode = m_lateFailure->first;
        result.m_errorMessage = m_lateFailure->second;
    }
    m_lateFailure.reset();
    --g_runningInterpreters;
    return result;
}

void CScriptInterpreter::SubmitArgs(CDataTransfer& packet)
{
    const QVariant* textArg = packet.GetArg(CDataTransfer::ArgName(1));
    if (!textArg) {
        packet.m_errorCode = CDataTransfer::kCriticalError;
        packet.m_errorMessage = Tr("No argument given in Submit command.");
        return;
    }
    if (m_nesting >= kMaxNesting) {
        packet.m_errorCode = CDataTransfer::kCriticalError;
        packet.m_errorMessage = Tr("Scripts are nested more than %1 levels deep: a script or user command "
                                   "that calls itself does not end.")
                                    .arg(kMaxNesting);
        return;
    }
    const QString text = textArg->toString();
    packet.SetArg(CDataTransfer::ReturnName(), NoObject());
    RunScript(packet, text);
}

bool CScriptInterpreter::SetAllowSubmitRecursion(bool allow)
{
    const bool previous = m_allowRecursion;
    m_allowRecursion = allow;
    if (allow)
        RunDeniedSubmits();
    return previous;
}

void CScriptInterpreter::RunDeniedSubmits()
{
    if (m_runningDenied)
        return;
    m_runningDenied = true;
    if (IsUserAbortSet()) {
        LogNameValue(QStringLiteral("Clearing denied submits"), m_denied.size(), kLogComprehensive);
        m_denied.clear();
        m_deniedTags.clear();
    }
    // Texts denied while these run are appended and run in the same loop.
    while (!m_denied.isEmpty()) {
        const QString text = m_denied.takeFirst();
        const int tag = m_deniedTags.takeFirst();
        if (!m_denied.isEmpty() && m_denied.first() == text && m_deniedTags.first() == tag)
            continue;  // of identical texts in a row only the last runs
        if (CurrentLogSink())
            LogMessage(QStringLiteral("Submit Denied: ") + LogText(text), kLogComprehensive);
        // Run inside a submission, the deferred text's outcome would be put back to its caller's;
        // its failure is kept for the outermost submission to report.
        const CDataTransfer outcome = Submit(text, false, tag);
        if (outcome.m_errorCode != CDataTransfer::kSuccess)
            m_lateFailure.emplace(outcome.m_errorCode, outcome.m_errorMessage);
    }
    m_runningDenied = false;
}

int CScriptInterpreter::CancelDenied(const QStringList& texts)
{
    QStringList wanted;
    for (const QString& text : texts)
        wanted.append(text.trimmed());
    const qsizetype before = m_denied.size();
    for (qsizetype i = m_denied.size() - 1; i >= 0; --i) {
        if (wanted.contains(m_denied.at(i).trimmed())) {
            m_denied.removeAt(i);
            m_deniedTags.removeAt(i);
        }
    }
    return int(before - m_denied.size());
}

void CScriptInterpreter::RunScript(CDataTransfer& variables, QStringView text)
{
    const CNestingGuard nesting(m_nesting);
    text = ScriptSyntax::ScriptView(text);
    const qsizetype pos = ScriptSyntax::SkipBlanks(text, 0);
    if (pos < text.size() && text[pos] == u'[')
        ExecuteAlternatives(variables, text, pos);
    else
        ExecuteStatementList(variables, text, pos);
}

void CScriptInterpreter::ExecuteAlternatives(CDataTransfer& variables, QStringView text, qsizetype pos)
{
    for (;;) {
        ++pos;  // past "["
        if (pos >= text.size() || IsUserAbortSet())
            return;
        const qsizetype end = ScriptSyntax::FindBlockEnd(text, pos);
        // A block is a text of its own: its positions (labels) count from its first character.
        ExecuteStatementList(variables, text.mid(pos, end - pos), 0);
        if (variables.m_errorCode != CDataTransfer::kCriticalError)
            return;
        pos = ScriptSyntax::SkipBlanks(text, end + 1);
        if (pos >= text.size() || text[pos] != u'[')
            return;
    }
}

void CScriptInterpreter::ExecuteStatementList(CDataTransfer& variables, QStringView text, qsizetype pos)
{
    variables.m_errorCode = CDataTransfer::kSuccess;
    variables.m_errorMessage.clear();
    try {
        pos = ScriptSyntax::SkipBlanks(text, pos);
        if (pos >= text.size() || text[pos] == u']')
            return;
        if (!ScriptSyntax::IsIdentifierStart(text[pos]))
            Raise(text, pos, Tr("Illegal expression"));
        CDataTransfer arguments;  // one packet serves every statement of the list
        for (;;) {
            arguments.ClearArgs();
            arguments.m_errorCode = CDataTransfer::kSuccess;
            arguments.m_errorMessage.clear();
            arguments.SetArg(CDataTransfer::ReturnName(), NoObject());
            const CScriptStatement statement = ScriptSyntax::ParseStatement(text, pos);
            qsizetype at = statement.semicolon;
            ExecuteStatement(statement, variables, arguments, text, at);
            pos = ScriptSyntax::SkipBlanks(text, at + 1);
            if (IsUserAbortSet())
                Raise(text, pos, Tr("Escape pressed to interrupt command processing"));
            if (pos >= text.size() || text[pos] == u']')
                return;
            if (!ScriptSyntax::IsIdentifierStart(text[pos]))
                Raise(text, pos, Tr("Illegal character at end of expression"));
        }
    } catch (const CInterpreterError& error) {
        OnStatementListFailed(variables, error.message);
    } catch (const std::bad_alloc&) {
        OnStatementListFailed(variables, Tr("Unknown memory allocation error") + QStringLiteral(":  ")
                                             + QString::number(errno));
    } catch (...) {
        OnStatementListFailed(variables,
                              Tr("Unknown error in processing: last error code %1").arg(QString::number(errno)));
    }
}

void CScriptInterpreter::OnStatementListFailed(CDataTransfer& variables, const QString& message)
{
    variables.m_errorCode = CDataTransfer::kCriticalError;
    variables.m_errorMessage = message;
    if (m_depth == 1)
        m_allowRecursion = true;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}

void CScriptInterpreter::ExecuteStatement(const CScriptStatement& statement, CDataTransfer& variables,
                                          CDataTransfer& arguments, QStringView text, qsizetype& pos)
{
    const QString className =
        statement.hasClassQualifier ? statement.classQualifier : m_environment.CommandClass(statement.command);

    std::optional<QVariant> object;
    if (statement.hasObject) {
        if (const QVariant* variable = variables.GetArg(statement.objectName)) {
            // A variable wins over a class of the same name.
            if (!m_environment.IsLiveObject(*variable))
                Raise(text, statement.objectPosition, Tr("Assignment identifier is not an object."));
            object = *variable;
        } else {
            object = m_environment.ClassObject(statement.objectName);
            if (!object)
                Raise(text, statement.objectPosition,
                      Tr("No class object named: %1 has been found.").arg(statement.objectName));
        }
    }

    CVariableMap variableMap;
    variableMap.Map(CDataTransfer::ReturnName(), CDataTransfer::ReturnName());
    if (statement.hasReturnVariable)
        variableMap.Map(statement.returnVariable, CDataTransfer::ReturnName());
    for (const CScriptArgument& argument : statement.arguments) {
        const QString key = CDataTransfer::ArgName(argument.number);
        if (argument.kind != CScriptArgument::Kind::Variable) {
            arguments.SetArg(key, argument.value);
            continue;
        }
        if (const QVariant* value = variables.GetArg(argument.text)) {
            arguments.SetArg(key, *value);
        } else {
            // Naming a variable that does not exist creates it; the argument passes no value.
            variables.SetArg(argument.text, 0);
            arguments.SetArg(key, QVariant());
        }
        variableMap.Map(argument.text, key);
    }

    if (CurrentLogSink()) {
        const QVariant* first = arguments.GetArg(CDataTransfer::ArgName(1));
        LogMessage(className + QStringLiteral(" : ") + statement.command + QStringLiteral(" : ")
                       + (first ? LogText(first->toString()) : QString()),
                   kLogComprehensive);
    }

    bool dispatch = true;
    if (className == QLatin1String(kProcessorClass)) {
        if (statement.command == QLatin1String("Exp")) {
            arguments.SetArg(CDataTransfer::ArgName(2), QVariant::fromValue<qulonglong>(quintptr(&variables)));
        } else if (statement.command == QLatin1String("Label")) {
            dispatch = false;
            arguments.SetArg(CDataTransfer::ArgName(1), int(pos));
            arguments.SetArg(CDataTransfer::ReturnName(), int(pos));
        } else if (statement.command == QLatin1String("Goto")) {
            dispatch = false;
            const QVariant* condition = arguments.GetArg(CDataTransfer::ArgName(1));
            if (condition && condition->toInt() != 0) {
                const QVariant* target = arguments.GetArg(CDataTransfer::ArgName(2));
                if (!target || !target->isValid())
                    Raise(text, pos, Tr("Goto requires two arguments.  Use syntax like Label1 = Label();  Goto(1,Label1); "));
                bool isNumber = false;
                const qlonglong position = target->toLongLong(&isNumber);
                if (!isNumber || position < 0 || position >= text.size())
                    Raise(text, pos, Tr("Goto argument is out of range. "));
                pos = qsizetype(position);
            }
        }
    }
    if (dispatch)
        m_environment.ExecuteCommand(CScriptCall{statement, className, object, variables}, arguments);

    if (arguments.m_errorCode == CDataTransfer::kCriticalError)
        Raise(text, pos,
              Tr("Critical error occurred when trying to execute action: %1:%2.")
                      .arg(statement.hasClassQualifier ? statement.classQualifier : QString(), statement.command)
                  + QLatin1Char('\n') + arguments.m_errorMessage);
    m_environment.OnCommandSucceeded(arguments);
    variableMap.CopyBack(arguments, variables);
}

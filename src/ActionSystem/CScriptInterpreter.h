#pragma once
// The interpreter of the script language and the control of submissions.
//
// A submission runs a text as a statement list, or as a chain of alternatives "[...] [...]" of
// which the first block that does not fail wins, in a packet whose entries are the script's
// variables.  Every statement is logged, its command is run through the environment (which
// knows the objects and the command registry), and its results are copied back into variables.
//
// Re-entrancy: a submission that arrives while another runs (a dialog of a running command lets
// the user act) runs at once when recursion is allowed, and otherwise waits in the denied list
// until the running one ends.  Nested scripts (the Submit command, user commands) are capped at
// kMaxNesting levels so that a script that calls itself ends with an error, not a stack overflow.
//
// The interpreter knows nothing of the object tree: the command processor is its environment.

#include "ActionSystem/ScriptParser.h"
#include "SmartSystem/CDataTransfer.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class CScriptInterpreter;

// One statement ready to run.
struct CScriptCall
{
    const CScriptStatement& statement;
    // The class whose command runs: the class qualifier, else the class of a global command name,
    // else the command name itself.
    QString className;
    // The object named before ".", when there was one (a live object reference).
    std::optional<QVariant> object;
    CDataTransfer& variables;
};

// What the interpreter needs of the system around it.
class CScriptEnvironment
{
public:
    virtual ~CScriptEnvironment() = default;

    // The object that a name before "." stands for when no variable has that name: the object of
    // that registered class.  Nothing when no class of that name is registered.
    virtual std::optional<QVariant> ClassObject(const QString& className) = 0;
    // Whether a variable's value refers to an object that still lives.
    virtual bool IsLiveObject(const QVariant& reference) = 0;
    // The class that serves a command called without a class qualifier: the class of a global
    // command name, else the name itself.
    virtual QString CommandClass(const QString& command) = 0;
    // Runs the command; results, error code and message are left in the argument packet.
    virtual void ExecuteCommand(const CScriptCall& call, CDataTransfer& arguments) = 0;
    // After a command that did not fail (it may have left an "Undo" text in the packet).
    virtual void OnCommandSucceeded(CDataTransfer& arguments) { Q_UNUSED(arguments); }
    // Whether a quoted literal names a secret (a password key), whose value is masked in the log.
    virtual bool IsSecretName(const QString& name) { Q_UNUSED(name); return false; }
    // Before (starting true) and after a submission made with a non-zero tag runs, whether it runs
    // at once or later from the denied list: the caller's bookkeeping follows the text to its run.
    virtual void OnTaggedSubmit(int tag, bool starting) { Q_UNUSED(tag); Q_UNUSED(starting); }
};

class CScriptInterpreter
{
public:
    // The class whose commands Exp, Label and Goto are treated inline.
    static constexpr const char* kProcessorClass = "CCommandProcessor";
    static constexpr int kMaxNesting = 64;

    explicit CScriptInterpreter(CScriptEnvironment& environment);
    CScriptInterpreter(const CScriptInterpreter&) = delete;
    CScriptInterpreter& operator=(const CScriptInterpreter&) = delete;

    // Runs the text now, or defers it when another submission runs and recursion is not allowed
    // (unless forced).  The result is a copy of the submit packet after the run (variables,
    // "Arg1", "Return", error code and message), or an empty packet when the text was deferred.
    // A nested submission leaves the submit packet's text, error code and message as its caller
    // had them.  The texts deferred during an outermost submission run at its end; the submit
    // packet keeps the outermost text, and its outcome is its own failure, else the last failure
    // of a deferred text, else success.
    // A non-zero tag is kept with a deferred text and announced around its run (OnTaggedSubmit).
    CDataTransfer Submit(const QString& text, bool force = false, int tag = 0);
    // Runs the text in the packet's "Arg1" with the packet as variables packet.  Without "Arg1":
    // error code 2, "No argument given in Submit command.".
    void SubmitArgs(CDataTransfer& packet);

    // Sets whether a submission may run inside another; returns the previous setting.  Allowing
    // runs the denied submissions at once.
    bool SetAllowSubmitRecursion(bool allow);
    bool AllowSubmitRecursion() const { return m_allowRecursion; }
    // Whether a submission made now (not forced) waits in the denied list instead of running.
    bool DefersSubmissions() const { return !m_allowRecursion && m_depth > 0; }
    // Runs the denied submissions, oldest first (of identical consecutive texts only the last).
    void RunDeniedSubmits();
    // Removes denied texts that equal one of the texts (both trimmed; case counts); returns how
    // many were removed.
    int CancelDenied(const QStringList& texts);
    const QStringList& DeniedTexts() const { return m_denied; }
    // The tags of the denied texts, in step with DeniedTexts.
    const QList<int>& DeniedTags() const { return m_deniedTags; }

    // The packet of top-level submissions; its entries are the variables of top-level scripts.
    CDataTransfer& SubmitPacket() { return m_submitPacket; }
    // Number of Submit calls running now.
    int Depth() const { return m_depth; }

    // Set while any submission of any interpreter runs: work that must wait for scripts reads it.
    static bool IsScriptRunning();

    // The text as written to the log: secret values masked.
    QString LogText(QStringView text) const;

private:
    void RunScript(CDataTransfer& variables, QStringView text);
    void ExecuteAlternatives(CDataTransfer& variables, QStringView text, qsizetype pos);
    void ExecuteStatementList(CDataTransfer& variables, QStringView text, qsizetype pos);
    // Runs one parsed statement; pos is at its ";" and may be moved by Goto.
    void ExecuteStatement(const CScriptStatement& statement, CDataTransfer& variables, CDataTransfer& arguments,
                          QStringView text, qsizetype& pos);
    void OnStatementListFailed(CDataTransfer& variables, const QString& message);

    CScriptEnvironment& m_environment;
    CDataTransfer m_submitPacket;
    int m_depth = 0;
    int m_nesting = 0;  // statement lists running now, nested scripts included
    bool m_allowRecursion = true;
    bool m_runningDenied = false;
    QStringList m_denied;
    QList<int> m_deniedTags;  // the tag of each denied text, in step with m_denied
    // The last failure of a deferred text run during the outermost submission.
    std::optional<std::pair<qint32, QString>> m_lateFailure;
};

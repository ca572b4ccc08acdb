#pragma once
// The command processor: the object of the tree that runs script text.
//
// It is the root's child "CommandProcessor", and every object of the tree holds it as its command
// processor, so that any object's Submit, SubmitArgs and DelayedSubmit end here.  It runs the
// script interpreter (CScriptInterpreter) against the command registry: a statement's object is a
// script variable that refers to a live object, or the one object of a class (the fast-find table
// the tree keeps up to date), or the root; its command runs through CActionManager::ExecuteAction.
// Object references in variables are looked up among the live objects before use, so a stale or
// forged address fails like a missing object.
//
// The processor also keeps the undo list (texts that commands offer to undo what they did, at
// most NumUndos of them), its ten built-in commands (Submit, Exp, Label, Goto, UserResponse,
// GetClassObject, Undo, ShowError, SetAllowSubmitRecursion, PauseAndContinue; all of them may be
// called without an object), and the children "DelayedCommands" (text run later from the
// background tick) and "UserCommands".  Everything runs on the GUI thread.

#include "ActionSystem/CScriptInterpreter.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <functional>

class CDelayedCommands;

class CCommandProcessor : public CSmartObject, private CScriptEnvironment
{
    ZV_CLASS(CCommandProcessor)
    Q_DECLARE_TR_FUNCTIONS(CCommandProcessor)

public:
    static constexpr qint32 kNumUndosKey = zv::KeyIdOf("NumUndos");

    CCommandProcessor();
    CCommandProcessor(const QString& name, const QString& description, bool searchable = true);
    ~CCommandProcessor() override;

    // --- Submissions ------------------------------------------------------------------------------

    // Runs the text now, or defers it while another submission runs and recursion is not allowed
    // (unless forced).  The result is a copy of the submit packet after the run, or an empty
    // packet when the text was deferred.
    CDataTransfer Submit(const QString& text, bool force = false) override;
    // Called with the submit packet (text, error code and message) once a reported text has run.
    using SubmissionRun = std::function<void(const CDataTransfer& outcome)>;
    // Called just before a reported text starts to run.
    using SubmissionStart = std::function<void()>;
    // Submits the text like Submit (not forced) and calls ran when it has run: before this returns
    // when it runs at once, later, at its run, when it waits behind a running submission.  starting
    // (when given) is called right before the text runs, so that a text that waited can be given
    // back the state it was submitted for.  A text dropped before it ran (a user abort clears the
    // waiting texts) calls neither.
    CDataTransfer SubmitReported(const QString& text, SubmissionRun ran, SubmissionStart starting = {});
    // Runs the packet's "Arg1" with the packet as the variables of the script.
    void SubmitArgs(CDataTransfer* packet) override;
    // Queues the text with the "DelayedCommands" child, to run when no script runs.
    void DelayedSubmit(const QString& text) override;
    void DelayedSubmitArgs(CDataTransfer* packet) override;
    // User commands: forwarded to the "UserCommands" child when there is one.
    void SaveAction(CDataTransfer* packet) override;
    void DeleteAction(CDataTransfer* packet) override;
    // Runs the delayed commands now (force) or only when no script runs; true when they ran.
    virtual bool RunDelayedCommands(bool force);

    // Whether a submission may run inside another; returns the previous setting.  Allowing runs
    // the denied submissions at once.
    bool SetAllowSubmitRecursion(bool allow);
    bool AllowSubmitRecursion() const { return m_interpreter.AllowSubmitRecursion(); }
    // Whether a text submitted now (not forced) waits for the running submission.
    bool DefersSubmissions() const { return m_interpreter.DefersSubmissions(); }
    // Removes waiting delayed commands and denied submissions whose text (trimmed) equals one of
    // the texts exactly; returns how many were removed.
    int CancelPendingCommands(const QStringList& texts);
    const QStringList& DeniedTexts() const { return m_interpreter.DeniedTexts(); }
    CDataTransfer& SubmitPacket() { return m_interpreter.SubmitPacket(); }
    int Depth() const { return m_interpreter.Depth(); }
    // Set while any submission runs: work that must wait for scripts reads it.
    static bool IsScriptRunning() { return CScriptInterpreter::IsScriptRunning(); }

    // --- Undo -------------------------------------------------------------------------------------

    // Oldest first.
    const QStringList& UndoTexts() const { return m_undoTexts; }
    // Texts that repeat changes undone since the last new change, oldest first.  Undo runs the
    // newest of them before it takes another undo text, so a second Undo repeats the change the
    // first reversed; a new change (a command that offers an undo text) empties the list.
    const QStringList& RedoTexts() const { return m_redoTexts; }
    // A command run without undo (as the commands of an undo text run) offers the text that
    // repeats its change in the packet entry CDataTransfer::RedoName().

    // --- Fast find --------------------------------------------------------------------------------

    // The live object entered for the class, or null.
    CActionManager* FindClassObject(qint32 classId) const;
    // The object a statement without an object runs on: the class's fast-find object when the
    // class is registered and has one, else the root.
    CActionManager* DefaultTarget(const QString& className) const;

    CDelayedCommands* GetDelayedCommands() const;

    // --- Timing -----------------------------------------------------------------------------------

    // Told after every command that ran: its name, the depth of the submission it ran in (1 for a
    // statement of the outermost script) and its wall time in seconds, nested commands included.
    // Profiles of a script's road use it; nothing is timed while no observer is set.
    using CommandObserver = std::function<void(const QString& command, int depth, double seconds)>;
    void SetCommandObserver(CommandObserver observer) { m_commandObserver = std::move(observer); }

    // --- Overrides --------------------------------------------------------------------------------

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    void CreateChildren() override;
    void OnRemoveFromParent() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // --- Script commands --------------------------------------------------------------------------

    void DoUserResponse(CDataTransfer* packet);
    void DoGetClassObject(CDataTransfer* packet);
    void DoUndo(CDataTransfer* packet);
    void DoShowError(CDataTransfer* packet);
    void DoSetAllowSubmitRecursion(CDataTransfer* packet);
    void DoPauseAndContinue(CDataTransfer* packet);

private:
    void SetUpProcessor();

    // CScriptEnvironment
    std::optional<QVariant> ClassObject(const QString& className) override;
    bool IsLiveObject(const QVariant& reference) override;
    QString CommandClass(const QString& command) override;
    void ExecuteCommand(const CScriptCall& call, CDataTransfer& arguments) override;
    void OnCommandSucceeded(CDataTransfer& arguments) override;
    bool IsSecretName(const QString& name) override;
    void OnTaggedSubmit(int tag, bool starting) override;

    // The tag of an undo text's submission.
    static constexpr int kUndoSubmitTag = 1;
    // Reported submissions take tags from here on.
    static constexpr int kFirstReportTag = 2;

    // Forgets the reports of texts that neither wait nor run any more.
    void DropStaleReports();

    CScriptInterpreter m_interpreter;
    // Class identifier -> address of the one object of that class (looked up live before use).
    QHash<qint32, qulonglong> m_fastFind;
    QStringList m_undoTexts;
    QStringList m_redoTexts;
    // While an undo text runs: the texts its commands offer to repeat what they reverse, joined
    // newest first (the undo reversed the changes newest first).
    int m_undoing = 0;
    QString m_pendingRedo;
    // The pending texts of the undo runs that an inner undo run interrupted, innermost last.
    QStringList m_outerPendingRedo;
    CommandObserver m_commandObserver;
    // Tag -> what to call once the reported text with that tag has run.
    QHash<int, SubmissionRun> m_reports;
    QHash<int, SubmissionStart> m_starts;  // tag -> what to call when that text starts
    QList<int> m_runningReports;  // tags of reported texts running now, innermost last
    int m_nextReportTag = kFirstReportTag;
};

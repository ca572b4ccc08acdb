#pragma once
// Script text run a little later, when no script is running: the command processor's child
// "DelayedCommands".
//
// Each waiting text is one CActionCommand child (its ActionCommand), oldest first.  The queue runs
// from the root's background tick (order value 100) while no script runs, or at once when asked
// (RunDelayed with force).  A walk reads the number of children anew at every step, so that a
// text queued by a running one runs in the same walk; of identical texts queued one after the
// other only the last runs (texts compare ignoring case, so "AnalyzeData();" followed by
// "analyzedata();" runs once).  Cancelling compares texts exactly.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QStringList>

class CActionCommand;

class CDelayedCommands : public CSmartObject
{
    ZV_CLASS(CDelayedCommands)
    Q_DECLARE_TR_FUNCTIONS(CDelayedCommands)

public:
    // The order value under which the queue takes background steps.
    static constexpr quint32 kBackgroundOrder = 100;

    CDelayedCommands();
    CDelayedCommands(const QString& name, const QString& description);
    ~CDelayedCommands() override;

    // Queues the packet's "Arg1" (trimmed); nothing runs now.  Without "Arg1", or when no command
    // object can be made, the packet gets error code 2 and nothing is queued.
    void DelayedSubmitArgs(CDataTransfer* packet) override;
    // A new, not yet added command named "Command".
    CDumbObject* CreateChild() override;
    // Runs the queue; false when it declined (empty, no processor, or, unless forced, a script or
    // another run is running).
    bool RunDelayed(bool force);
    bool RunDelayedCommandsNow() { return RunDelayed(true); }
    bool RunBackgroundStep() override;
    // Registers the queue with the root's background processing.
    void CreateAllCommunications() override;
    // Marks and deletes the waiting commands (not the running one) whose trimmed text equals one of
    // the texts; returns how many.
    int CancelCommands(const QStringList& texts);
    // Marks and deletes the waiting commands at the head of the queue whose trimmed text equals
    // the text, up to the first waiting command of another text (which, with everything after it,
    // stays); returns how many.  A command that is about to do now what such texts ask for later
    // takes their place this way without passing anything queued after other work.
    int CancelLeadingCommands(const QString& text);
    // The texts waiting, oldest first (commands marked done are left out).
    QStringList PendingTexts() const;
    // Whether the last command of the queue waits with exactly this text: queuing the text again
    // would only have that command stand aside for the new one.
    bool EndsWithWaiting(const QString& text) const;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpQueue();
    // The waiting command at the index, or null for one that is done, running or of another class.
    CActionCommand* WaitingCommandAt(qint32 index) const;

    bool m_running = false;
};

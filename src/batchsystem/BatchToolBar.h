#pragma once
// The strip of buttons with which the user steps through a batch: edit, choose, first,
// previous, run, next, last, auto-advance, stop and exit.
//
// The tool bar owns no batch.  Every button becomes a button code that it sends, as
// BATCH_BUTTON_PRESSED with its own packet, to its partner, the batch run state, which moves the
// current item, opens or analyses it and writes the outcome back into the packet
// ("CurrentIndex", "NumBatchItems", "StopStatus", "Error").  A move (FIRST, PREVIOUS, REDO, NEXT,
// LAST) is followed by ANALYZE unless the partner reported a stop or an error.  Auto-advance runs
// NEXT at every background tick of the root until a move falls outside the list, STOP arrives
// or the user abort is set; an error skips the analysis of that item only.
//
// Re-entry: while a code is handled (busy), a tick, a click or a script command is ignored,
// except STOP and CLOSE, which stop auto-advance; busy is cleared only by the outermost call,
// so a STOP from inside a running step cannot let the next tick start a step under it.
// GUI thread only.
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtGui/QFont>
#include <QtWidgets/QToolBar>

class QAction;
class QLabel;
class QMainWindow;

class CBatchToolBar : public QToolBar, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CBatchToolBar)

public:
    static constexpr qint32 kBatchTimerSpeedKey = zv::KeyIdOf("BatchTimerSpeed");
    static constexpr qint32 kCurrentBatchIndexKey = zv::KeyIdOf("CurrentBatchIndex");
    static constexpr qint32 kNumBatchItemsKey = zv::KeyIdOf("NumBatchItems");
    static constexpr qint32 kShowCloseBatchKey = zv::KeyIdOf("ShowCloseBatch");
    static constexpr qint32 kShowEditBatchKey = zv::KeyIdOf("ShowEditBatch");
    static constexpr qint32 kToolbarLabelKey = zv::KeyIdOf("ToolbarLabel");

    // Button codes.
    enum Code : qint32 {
        NOCOMMAND = 4096,
        EDIT = 4097,
        FIRST = 4098,
        PREVIOUS = 4099,
        REDO = 4100,
        NEXT = 4101,
        LAST = 4102,
        CHOOSE = 4103,
        AUTOADVANCE = 4104,
        STOP = 4105,
        ANALYZE = 4107,
        SET = 4108,
        CLOSE = 4109,
    };

    static constexpr qint64 BATCH_BUTTON_PRESSED = s_commandBase + 4097;
    static constexpr qint64 BATCH_STATE_CHANGED = s_commandBase + 4106;
    static constexpr qint64 BATCH_TOOLBAR_CLOSED = s_commandBase + 4109;

    // Bits of the last ReadBatchState.
    static constexpr quint32 kStopBit = 1u;
    static constexpr quint32 kErrorBit = 2u;

    explicit CBatchToolBar(int iconSize = 0);
    CBatchToolBar(QMainWindow* window, const QString& name, Qt::ToolBarArea area, int iconSize);
    ~CBatchToolBar() override;

    void CreateActions(int iconSize);
    // Shows and enables the actions from the state and the lock.
    void UpdateActions();
    // Handles one button code (see the header).
    void ProcessButton(qint32 code);
    void StopAutoAdvance();
    // Reads the partner's answers; true when it reported neither a stop nor an error.
    bool ReadBatchState(CDataTransfer* packet);

    bool IsBusy() const { return m_busy; }
    bool IsAutoAdvancing() const { return m_autoAdvancing; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    quint32 GetStatusBits() const { return m_statusBits; }
    CDataTransfer& GetPacket() { return m_packet; }
    QLabel* GetLabel() const { return m_label; }
    // The actions in bar order: Edit, Choose, First, Previous, Run, Next, Last, Auto, Stop, Exit.
    QList<QAction*> GetButtonActions() const;

    void DoProcessBatchToolBarCommand(CDataTransfer* packet);

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    // The model's request to stop the batch run (zv::batch::kStopBatchMessage) runs OnStop.
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    bool RunBackgroundStep() override;

protected:
    // A change of an action that leaves its button's look as it was (enabled, checked) does not
    // lay the bar out again; see FitButtons.
    void actionEvent(QActionEvent* event) override;
    void changeEvent(QEvent* event) override;
    // While the bar changes only the enabled states of its actions, a button takes that state
    // alone: the bar is locked and freed at every step of a batch, and a tool button otherwise
    // takes every setting of its action again at each change (text, icon, tips, font), with
    // their events.  Any other change of an action reaches its button as ever.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void OnEdit();
    void OnFirst();
    void OnPrevious();
    void OnRedo();
    void OnNext();
    void OnLast();
    void OnChoose();
    void OnAutoAdvance();
    void OnStop();
    void OnHelp();
    void OnCloseToolbar();

private:
    void SetUp(const QString& name);
    QAction* MakeAction(const char* text, const char* icon, const char* largeIcon, const char* toolTip,
                        const char* statusTip, void (CBatchToolBar::*slot)());
    void RefreshCommands();
    void CloseBar();
    // Fixes every button at the size it asks for: the bar's buttons are enabled and disabled at
    // every step of a batch, and a button of free size asks the bar, and through it the window,
    // for a new layout at each.  Fitted again when an action's look, the icon size, the button
    // style, the orientation, the font or the style changed.
    void FitButtons();

    // What of an action decides its button's size.
    struct ActionLook
    {
        bool visible = true;
        QString text;
        QString iconText;
        qint64 icon = 0;
        QFont font;
        bool operator==(const ActionLook&) const = default;
    };
    static ActionLook LookOf(const QAction* action);


    QLabel* m_label = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_separatorAfterEdit = nullptr;
    QAction* m_choose = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_run = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
    QAction* m_autoAdvance = nullptr;
    QAction* m_stop = nullptr;
    QAction* m_exit = nullptr;
    bool m_busy = false;
    quint32 m_statusBits = 0;
    bool m_autoAdvancing = false;
    bool m_locked = false;
    int m_depth = 0;  // nesting of ProcessButton; only the outermost clears busy
    CDataTransfer m_packet;
    QHash<const QAction*, ActionLook> m_looks;
    bool m_enablingOnly = false;  // the bar changes the enabled states of its actions, nothing else
};

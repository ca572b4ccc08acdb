#pragma once
// One level of a batch: the script that runs for every file of the level.
//
// A batch arranges its files in levels; processing a file runs the script of its level.  The
// level keeps whether it is enabled, the name the user gave it, and its script text
// (LevelActionCommand): while CustomAction is off the text is rebuilt from
// BuildDefaultCommandString whenever it is needed (creation, opening the action editor,
// processing a file), so a derived level that builds its script from options always runs the
// options as they are now; once the user accepts a custom sequence the text stays as made.
//
// SubmitLevelActions asks OfferSavedResults first (a derived level may offer a result saved
// earlier instead), runs the delayed commands still waiting, so that nothing queued before runs in
// the middle of this file's script, then submits the text at once between
// "bState = SetAllowSubmitRecursion(0); " and "SetAllowSubmitRecursion(bState);": submissions the
// statements make wait until the sequence has finished, and the earlier recursion setting comes
// back at its end.  It records the level's name as the information value "Level".  A script that
// has to wait behind a running submission that forbids recursion is reported as queued; the caller
// is called back right before it runs (to make its file current again: the script reads the
// current file when it runs) and with its outcome when it has run.
//
// The child "AllActions" (the editable action sequence) is made through the class registry; a
// build without that class has a level without it, and the action editor then does not open.
// The tab page of the level is the container's (a tab widget that holds the levels as children);
// the level renames its tab when its name changes.  GUI thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <functional>

class QTabWidget;

// What submitting a level's script for a file came to.
struct CLevelSubmission
{
    enum Outcome {
        kNotSubmitted,  // nothing ran: disabled, empty, a saved result taken, no processor
        kSucceeded,     // the script ran without an error code
        kFailed,        // the script ran and reported an error; message holds it
        kQueued,        // a running submission forbids recursion: the script waits for its end
    };
    Outcome outcome = kNotSubmitted;
    QString message;
};

// Called once a queued script has run, with what it came to (kSucceeded or kFailed).
using CLevelQueuedRun = std::function<void(const CLevelSubmission& ran)>;
// Called just before a queued script runs, to give it back the file it was submitted for.
using CLevelQueuedStart = std::function<void()>;

class CGroupLevelFunction : public CSmartObject
{
    ZV_CLASS(CGroupLevelFunction)
    Q_DECLARE_TR_FUNCTIONS(CGroupLevelFunction)

public:
    static constexpr qint32 kEnableKey = zv::KeyIdOf("Enable");
    static constexpr qint32 kCustomLevelNameKey = zv::KeyIdOf("CustomLevelName");
    static constexpr qint32 kCustomActionKey = zv::KeyIdOf("CustomAction");
    static constexpr qint32 kEditAllActionsKey = zv::KeyIdOf("EditAllActions");
    static constexpr qint32 kLevelActionCommandKey = zv::KeyIdOf("LevelActionCommand");

    // Asked and sent by the action sequence (in its class's command space).
    static constexpr qint64 kCommandStringRequest = zv::CommandBaseOf(zv::ClassIdOf("CAllActions")) + 0;
    static constexpr qint64 kCustomCommandStringMessage = zv::CommandBaseOf(zv::ClassIdOf("CAllActions")) + 1;

    // The text submitted for a script: the script between the recursion guard's two statements.
    static QString WrapForSubmission(const QString& script);

    CGroupLevelFunction();
    CGroupLevelFunction(const QString& name, const QString& description);
    ~CGroupLevelFunction() override;

    // Processes one batch item with this level's script; nothing is submitted when the saved
    // result is taken instead, the level is disabled, the script is empty or the level is not in
    // a tree with a command processor and its delayed commands.  Reports how the script ended;
    // a script queued behind a running submission reports kQueued here, calls queuedStart (when
    // given) right before it runs and queuedRun once it has run.
    virtual CLevelSubmission SubmitLevelActions(CSmartObject* item, CLevelQueuedRun queuedRun = {},
                                                CLevelQueuedStart queuedStart = {});
    // Points the level at the method manager's current method (the document level overrides it).
    virtual void SetMethodFolder(CSmartObject* methodManager);
    // Stops the processing under way: the global user abort.
    virtual void AbortProcessing();
    // The level's default per-file script; empty for a plain level.
    virtual QString BuildDefaultCommandString();
    // Whether to run the level's script for the item; a plain level always does.
    virtual bool OfferSavedResults(CSmartObject* item);

    // LevelActionCommand := BuildDefaultCommandString unless CustomAction is set.
    void RefreshLevelActionCommand();
    // The container's tab widget, once the level knows it.
    QTabWidget* GetTabWidget() const;

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnActionProperty(qint32 propertyId) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    void CreateChildren() override;
    // A level is the user's to delete whatever its file says, read whole or in part: Clear Batch
    // deletes the levels no file uses.
    void Serialize(CArchive& archive) override;

protected:
    // The level's own sheet: Enable, CustomLevelName, Description, "Custom" (CustomAction,
    // EditAllActions).  Derived levels replace it with their own.
    void BuildLevelSheet();

private:
    void SetUp();

    QPointer<QTabWidget> m_tabWidget;
};

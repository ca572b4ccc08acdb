#pragma once
// The list-mode engine: turns one FCS data set into the columns of the list-mode packet.
//
// The engine owns the chain of groups (linear, calculated linear, compensated, calculated,
// transformed, region, gate and cluster states, cluster identifiers), the histograms, the
// results, its store (the packet "SmartListModeName") and the compensation manager.  A file run
// reads the data set buffer by buffer (at most NumPacketEvents events each); every buffer goes
// through the linear group's SetLinearParams and then through every group in child order, then
// through the histograms and the results.  Passes repeat while a group asks for another, up to
// MaxProcessIterations.  During the first pass a systematic sample of the file (every step-th
// event, the fractional step carried from buffer to buffer) is gathered into a temporary packet,
// which replaces the store's rows at the end, so the store represents the whole file.
//
// Histogram data sets (1P, 2P) become synthetic events and go through the same groups.  A second
// entry point re-runs the groups over the rows already in the store.
//
// Partners registered for the class base hear 4096 (start), 4097 (pass start), 4098 (buffer done;
// a partner may set "StopListModeEngine"), 4099 (pass end) and 4100 (finished).  The two
// calculated groups are made with the engine (their equation objects read its groups); the
// children that other issues build (states, histograms, results) are made through the class
// registry, and a class missing from the build is left out with a log line and skipped.  The
// histograms and the results are driven through a small pass interface.  After the last group of
// a packet the calculated parameters whose equations read the transformed, region, gate or
// cluster columns run (CCalculatedParamGroup::ProcessLateParameters), so they see this packet's
// values rather than the previous one's.
//
// Everything is driven from the GUI thread.  The groups' passes over a packet's rows run on
// WorkerCount() threads inside each call, block by block (EngineRowBlocks.h), and give the same
// values for any count.  Re-entry comes only through the event loop (the progress display, a
// partner's handler); the Processing and Reprocessing flags turn it away.

#include "ListModeEngine/CastMemo.h"
#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QStringList>

#include <memory>

class CCompensatedParamGroup;
class CFCSDataSet;
class CLMGroup;
class CLinearParamGroup;
class CParameterSource;
class CSmartListMode;
class CTransformedParamGroup;
class CUIntBuffer;
class QObject;

// The pass operations of the engine's histogram and result collections.
class CListModePassPartner
{
public:
    virtual ~CListModePassPartner() = default;
    virtual void Setup() = 0;
    virtual void BeginPass() = 0;
    virtual void ProcessPacket() = 0;
    virtual void EndPass(bool final) = 0;
    virtual void SetUpdateFlag(bool flag) = 0;
    virtual bool NeedsAnotherPass() = 0;
};

class CListModeEngine : public CSmartObject
{
    ZV_CLASS(CListModeEngine)
    Q_DECLARE_TR_FUNCTIONS(CListModeEngine)

public:
    // Registered property keys.
    static constexpr qint32 kNumPacketEventsKey = zv::KeyIdOf("NumPacketEvents");
    static constexpr qint32 kTotalNumberOfEventsKey = zv::KeyIdOf("TotalNumberOfEvents");
    static constexpr qint32 kMaxProcessIterationsKey = zv::KeyIdOf("MaxProcessIterations");
    static constexpr qint32 kNoGateColorKey = zv::KeyIdOf("NoGateColor");

    // Notification codes of a file run, under the class base.
    static constexpr qint32 kRunStarted = 4096;
    static constexpr qint32 kPassStarted = 4097;
    static constexpr qint32 kPacketDone = 4098;
    static constexpr qint32 kPassEnded = 4099;
    static constexpr qint32 kRunFinished = 4100;
    // The request that the application answers with the engine ("ListModeEnginePtr").
    static constexpr qint64 ENGINE_REQUEST = s_commandBase + 1;
    // Requests of the application and of the parameter databases.
    static constexpr qint64 kApplicationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 1;
    static constexpr qint64 kParameterDatabaseRequest = zv::CommandBaseOf(zv::ClassIdOf("CAllCommonParameters")) + 0;
    static constexpr qint64 kGlobalParameterDatabaseRequest =
        zv::CommandBaseOf(zv::ClassIdOf("CAllCommonParameters")) + 1;

    // Child indexes.
    enum Child : qint32 {
        kLinearGroup = 0,
        kCalculatedLinearGroup = 1,
        kCompensatedGroup = 2,
        kCalculatedGroup = 3,
        kTransformedGroup = 4,
        kRegionStateGroup = 5,
        kGateStateGroup = 6,
        kClusterStateGroup = 7,
        kClusterIDGroup = 8,
    };

    CListModeEngine();
    CListModeEngine(const QString& name, const QString& description);
    ~CListModeEngine() override;

    // --- Runs -----------------------------------------------------------------------------------

    // Processes the attached data set completely; nothing while a run is going on or without a
    // data set.  False when the run failed (the error was shown; the store is empty then).
    bool ProcessAllPackets();
    // Re-runs the groups over the store's rows.
    void ProcessCurrentPacket();
    // The 1P/2P path of ProcessAllPackets.
    void ProcessHistogramData(CFCSDataSet* dataSet, CSmartListMode* store);
    // The sampling step: copies rows of source into destination at the step, carrying the
    // destination row and the fractional position; the copies on `workers` threads.
    static void CopyRowsToTable(CSmartListMode* source, CSmartListMode* destination, double step,
                                qint64& destinationRow, double& position, qint32 workers = 1);

    // --- Data set and groups ----------------------------------------------------------------------

    void SetDataSetObject(CFCSDataSet* dataSet);
    CFCSDataSet* GetDataSet() const;
    CSmartListMode* GetStore() const;
    // The current packet is the store the engine reads into and re-runs: its own packet
    // "SmartListModeName" unless another one (the model's buffer) was made current.  A null
    // packet makes the own one current again.
    CSmartListMode* GetOwnPacket() const;
    void SetCurrentPacket(CSmartListMode* packet);
    void ActivateOwnPacket() { SetCurrentPacket(nullptr); }
    void UpdateGroupsFrom(qint32 firstIndex);
    void SetUpdateFlags(bool flag, qint32 firstIndex);
    // Removes every group's columns (and the histograms; with results the results too).  With
    // allocate the store is rebuilt to the columns left at once; without it stays pending, for
    // a caller that fills the store anew before it is used (an open reads it from the document),
    // so that the rows about to be replaced are not copied into new blocks first.
    void ResetGroups(bool results, bool allocate = true);
    void BeginPassAllGroups();
    void ProcessPacketAllGroups();
    void EndPassAllGroups();
    bool NeedsAnotherPass();

    CLinearParamGroup* GetLinearParamGroup() const;
    CLMGroup* GetCalculatedLinParamGroup() const;
    CCompensatedParamGroup* GetCompensatedParamGroup() const;
    CLMGroup* GetCalculatedParamGroup() const;
    CTransformedParamGroup* GetTransformedParamGroup() const;
    CLMGroup* GetGateStateGroup() const;
    CLMGroup* GetClusterStateGroup() const;
    CSmartObject* GetAllHistogramsData() const;
    // The nine groups in child order (the absent ones left out).
    QList<CLMGroup*> Groups() const;

    // The model's common-parameter databases, when the application answers for them.
    CSmartObject* GetParameterDatabase();
    CSmartObject* GetGlobalParameterDatabase();
    // The same databases as the engine's groups ask them; null when there is none.
    CParameterSource* GetParameterSource();
    CParameterSource* GetGlobalParameterSource();

    // --- Status and re-linking (CListModeEngineStatus.cpp) ------------------------------------------

    // The status text of every group, lines ended by "\r\n": the data set, then per group its
    // header, one line per column and an empty line, or the group's "Empty" text.
    QString StatusText();
    // Shows StatusText in a modal dialog (the work of ShowListModeEngine).
    void DumpStatus();
    // Re-creates the columns of the parameter groups from the columns of the store (the engine's
    // own when none is given), the transformed columns linked to the parameter database.  The
    // store's groups are taken with the column children they hold (a group whose layout was
    // changed has its columns set with SetNumberOfColumns first); no block is built.
    void UpdateParameterLinks(CSmartListMode* store = nullptr);
    // The Names of the linear, calculated-linear and calculated columns, in that order.
    QStringList GetGroupNames() const;
    void DoShowListModeEngine(CDataTransfer* packet);

    // The threads of the groups' passes: the count set here, or with none set (0) the
    // application's parallel-processing choice; 1 to 16.
    qint32 WorkerCount() const;
    void SetWorkerCount(qint32 workers) { m_workers = workers; }

    bool IsProcessing() const { return m_processing; }
    bool IsReprocessing() const { return m_reprocessing; }
    bool GetNotifyPartners() const { return m_notifyPartners; }
    void SetNotifyPartners(bool notify) { m_notifyPartners = notify; }
    bool GetHoldReprocessing() const { return m_holdReprocessing; }
    void SetHoldReprocessing(bool hold) { m_holdReprocessing = hold; }

    // --- Overrides --------------------------------------------------------------------------------

    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 58734; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // --- Script commands --------------------------------------------------------------------------

    void DoActivateCompensationRefinement(CDataTransfer* packet);
    void DoClearCompensationRefinement(CDataTransfer* packet);
    void DoProcessFile(CDataTransfer* packet);
    void DoProcessPacket(CDataTransfer* packet);
    void DoSetDataSet(CDataTransfer* packet);

private:
    void SetUp();
    // The child as a group, or null; the answer is remembered by class for the walks of every pass.
    CLMGroup* AsGroup(CDumbObject* child) const;
    // A child of a class made through the registry and added; null, with a log line, when the
    // class is not part of the build.
    CDumbObject* AddRegistryChild(const char* className, const QString& name, const QString& description);
    void NotifyRun(qint32 code, CDataTransfer* packet);
    // The message 4100 up to the application.
    void SendFinished(CDataTransfer* packet);
    CListModePassPartner* Histograms() const;
    CListModePassPartner* Results() const;
    // Shows an error-table code with the context text.
    void ShowFileError(qint32 code, const QString& context);
    // The progress bar that the application answers, or null.
    QObject* AskProgressBar();
    // Ends a failed run: the store emptied, 4100 to the partners, the flags and displays reset.
    void AbortRun(CDataTransfer* packet, CSmartObject* sample, QObject* progress, bool& cursor);

    CPointer m_dataSet;
    CPointer m_store;
    CPointer m_parameterDatabase;
    CPointer m_globalParameterDatabase;
    bool m_processing = false;
    bool m_reprocessing = false;
    bool m_notifyPartners = true;
    bool m_holdReprocessing = false;
    qint32 m_workers = 0;
    // The text of the last failure of a file run, for the command's error.
    QString m_lastRunError;
    // The sample table of the last file of several packets, out of the tree between runs: the next
    // such file of the same layout writes into its blocks again instead of faulting in (and, at
    // the end, giving back) fresh ones.
    std::unique_ptr<CSmartListMode> m_spareSample;
    mutable zv::lm::CastMemo<CLMGroup> m_asGroup;
};

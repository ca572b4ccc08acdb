#pragma once
// The model document: the application's child "CT_Map", root of one model's object tree and
// the driver of its analyses.
//
// It owns twelve fixed children, made in this order when it joins the tree: the cell-type list
// "AllCellTypes", the unclassified events "Waste", the "Report", its own list-mode buffer
// "ListModeBuffer" (10000 rows, 5 parameter columns, state groups of 5), the minimiser, the
// multi-file export settings, the information equations, a container of stored linear-parameter
// equations, the tree of maps "Zorvane Tree", the export keywords, the normalisation settings and
// the model's own information.  Children whose classes belong to other parts of the program are
// made through the class registry by class name, so a class not yet in the build is simply left
// out.  "Report" and "Zorvane Tree" stay deletable by the user, the others are fixed.
//
// The document always analyses its current packet: the "ListModeBuffer" or the list-mode
// engine's own packet "SmartListModeName".  SetListModePacket attaches a packet,
// SynchronizeListModePackets puts the document and the engine on one of the two, and
// ShowListModePackets shows both.
//
// Every setting and result is a registered key (47 of them); the members that hold an analysis
// in progress are not saved.  The class version written is 2.  The first construction registers
// the descriptors (captions, prompts, choices, buttons, ranges, announce marks) and the 26 command
// names of the document once per run and fixes the default of TemplateVersionDateStamp to the
// time of that construction (read from the injectable clock).  A document destroyed while
// LockSystem is set queues the unlock of the system.  GUI thread only.

#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CPointer.h"
#include "mathematics/CMatrix.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Document/ModelDocumentTables.h"
#include "StateModel/Profiles/ZV_EventRangeClassifier.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_ThreadControl.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

class CAllCommonParameters;
class CCommonParameter;
class CSmartMinimization;
class CFCSFileManager;
class CListModeEngine;
class CSmartListMode;
class CZV_AllCellTypes;
class CZV_CellType;
class CZV_CellTypeTable;
class CZV_OtherCellType;
class CZV_Value;
class CRandomArray;
class QWidget;

// The document's flags, one set for the whole analysis road.
struct CZV_DocumentFlags
{
    bool quiet = false;                // no notifications, information, batch or file-name updates
    bool busy = false;                 // initialised and not yet finished
    bool replaying = false;            // classifying along the engine's packets
    bool enriching = false;
    bool updateInformation = true;     // finishing writes the information sections
    bool packetChanged = false;        // the next initialisation spreads "StateIndex"
    bool running = false;              // an automatic analysis runs
    bool automaticWork = true;         // false while an automatic analysis or a fitting runs: no statistics tracked
    bool correlationRebuild = false;   // the value set changed: correlation statistics rebuild
    bool pointValueChanged = false;
    bool repairProfileNames = false;   // a loaded profile's Name differs from its LookupParamName
    bool keepSums = false;             // never set: the per-state sums are not kept across runs
    // The open under way: the model was emptied for reading a document; and, from that emptying
    // until the read's unpacking (or the end of an open that failed before it), the packet's
    // columns are left to the read, which prepares them at the size it reads.
    bool openEmptiedModel = false;
    bool readFollows = false;
    // The open road that called the read empties the model itself when the read fails: the
    // failed read leaves the columns to that emptying instead of preparing them first.
    bool callerEmptiesFailedRead = false;
};

class CZV_CellTypeMap : public QObject,
                        public CSmartObject,
                        public CZV_ModelDocumentMarks,
                        public CZV_EventRangeClassifier
{
    Q_OBJECT
    ZV_CLASS(CZV_CellTypeMap)

public:
    static constexpr qint32 kAutoAnalysisModeKey = zv::KeyIdOf("AutoAnalysisMode");
    static constexpr qint32 kAutoAnalysisOptimizeModelKey = zv::KeyIdOf("AutoAnalysisOptimizeModel");
    static constexpr qint32 kAutoAnalyzedDateAndTimeKey = zv::KeyIdOf("AutoAnalyzedDateAndTime");
    static constexpr qint32 kAutoAnalyzedProblemEPsKey = zv::KeyIdOf("AutoAnalyzedProblemEPs");
    static constexpr qint32 kAutoAnalyzedTemplateNameKey = zv::KeyIdOf("AutoAnalyzedTemplateName");
    static constexpr qint32 kBackgroundAdjustmentsKey = zv::KeyIdOf("BackgroundAdjustments");
    static constexpr qint32 kCellTypesColorEventOnKey = zv::KeyIdOf("CellTypesColorEventOn");
    static constexpr qint32 kChiCalculationModeKey = zv::KeyIdOf("ChiCalculationMode");
    static constexpr qint32 kCompactCrossOverMatrixKey = zv::KeyIdOf("CompactCrossOverMatrix");
    static constexpr qint32 kCompactToFullCompIndiciesKey = zv::KeyIdOf("CompactToFullCompIndicies");
    static constexpr qint32 kCurrentFCSFileNameKey = zv::KeyIdOf("CurrentFCSFileName");
    static constexpr qint32 kCurrentMethodNameKey = zv::KeyIdOf("CurrentMethodName");
    static constexpr qint32 kDiagnosticModeKey = zv::KeyIdOf("DiagnosticMode");
    static constexpr qint32 kEditExportKeywordsKey = zv::KeyIdOf("EditExportKeywords");
    static constexpr qint32 kEnableZoneStatsKey = zv::KeyIdOf("EnableZoneStats");
    static constexpr qint32 kExportClassificationInfoKey = zv::KeyIdOf("ExportClassificationInfo");
    static constexpr qint32 kExportModelPathKey = zv::KeyIdOf("ExportModelPath");
    static constexpr qint32 kLockStateIndexFittingKey = zv::KeyIdOf("LockStateIndexFitting");
    static constexpr qint32 kLockSystemKey = zv::KeyIdOf("LockSystem");
    static constexpr qint32 kMapDitherDataKey = zv::KeyIdOf("MapDitherData");
    static constexpr qint32 kMapZeroDataSpreadKey = zv::KeyIdOf("MapZeroDataSpread");
    static constexpr qint32 kMaximumAccuracyKey = zv::KeyIdOf("MaximumAccuracy");
    static constexpr qint32 kModelAuthorKey = zv::KeyIdOf("ModelAuthor");
    static constexpr qint32 kModelAuthorPasswordKey = zv::KeyIdOf("ModelAuthorPassword");
    static constexpr qint32 kModelPerformanceKey = zv::KeyIdOf("ModelPerformance");
    static constexpr qint32 kNormalizeDataButtonKey = zv::KeyIdOf("NormalizeDataButton");
    static constexpr qint32 kNumberOfProcessorsKey = zv::KeyIdOf("NumberOfProcessors");
    static constexpr qint32 kOpenProtocolNameKey = zv::KeyIdOf("OpenProtocolName");
    static constexpr qint32 kOverallCombinedResponseVariableKey = zv::KeyIdOf("OverallCombinedResponseVariable");
    static constexpr qint32 kOverallDegreeOfUniformityKey = zv::KeyIdOf("OverallDegreeOfUniformity");
    static constexpr qint32 kPercentUnclassifiedKey = zv::KeyIdOf("PercentUnclassified");
    static constexpr qint32 kProbabilityTableOptionsKey = zv::KeyIdOf("ProbabilityTableOptions");
    static constexpr qint32 kProtocolNameKey = zv::KeyIdOf("ProtocolName");
    static constexpr qint32 kSavedProgramVersionKey = zv::KeyIdOf("SavedProgramVersion");
    static constexpr qint32 kSerializeAssociatedFileIDsKey = zv::KeyIdOf("SerializeAssociatedFileIDs");
    static constexpr qint32 kSerializeStatFileIDsKey = zv::KeyIdOf("SerializeStatFileIDs");
    static constexpr qint32 kSpecimenKeywordKey = zv::KeyIdOf("SpecimenKeyword");
    static constexpr qint32 kSpecimenNameKey = zv::KeyIdOf("SpecimenName");
    static constexpr qint32 kStoredCellTypeIndexKey = zv::KeyIdOf("StoredCellTypeIndex");
    static constexpr qint32 kSynthesisThresholdKey = zv::KeyIdOf("SynthesisThreshold");
    static constexpr qint32 kTemplateNameKey = zv::KeyIdOf("TemplateName");
    static constexpr qint32 kTemplateVersionDateStampKey = zv::KeyIdOf("TemplateVersionDateStamp");
    static constexpr qint32 kTotalAnalyzedEventsKey = zv::KeyIdOf("TotalAnalyzedEvents");
    static constexpr qint32 kTotalCellTypeEventsKey = zv::KeyIdOf("TotalCellTypeEvents");
    static constexpr qint32 kTotalEventsInFileKey = zv::KeyIdOf("TotalEventsInFile");
    static constexpr qint32 kTotalUnclassifiedEventsKey = zv::KeyIdOf("TotalUnclassifiedEvents");
    static constexpr qint32 kTrackStatisticsKey = zv::KeyIdOf("TrackStatistics");

    // The document's own notification; its code tells the event apart.
    static constexpr qint64 MODEL_NOTIFICATION = s_commandBase + 1;

    // The lines the action buttons submit, as delayed commands.
    static const QString& EditExportKeywordsLine();
    static const QString& NormalizeDataLine();
    static const QString& UnlockSystemLine();

    CZV_CellTypeMap();
    CZV_CellTypeMap(const QString& name, const QString& description);
    ~CZV_CellTypeMap() override;

    static CSmartObject* CreateInstance();

    // The 26 command names of the document, in the order entered in the command-name table.
    static const QStringList& CommandNames();
    // The date-time format of TemplateVersionDateStamp.
    static QString DateStampFormat() { return QStringLiteral("dd MMM yyyy hh:mm"); }

    // --- Children and well-known neighbours ---------------------------------------------------

    CZV_AllCellTypes* GetAllCellTypes() const;
    // The UserName of each parameter-database entry that a profile of an enabled cell type (in
    // classification order, profiles in list order) measures and the open file does not hold
    // live; profiles that do not override their parameter are skipped, and with requiredOnly
    // those that are not Required.  Listed once per profile.
    QStringList GetMissingMeasurements(bool requiredOnly);
    CZV_OtherCellType* GetWaste() const;
    CSmartListMode* GetListModeBuffer() const;
    CSmartObject* GetInfoEquationManager() const;
    // The engine's own packet, its child "SmartListModeName"; null without engine.
    static CSmartListMode* GetEnginePacket(CListModeEngine* engine);
    // The application's child "ListModeEngine", kept when the communications were created.
    CListModeEngine* GetListModeEngine() const;
    // The FCS file manager that answered the document's request; null when none did.
    CSmartObject* GetFileManager() const;
    // The model's parameter database, as the application answers the request for it, kept once
    // found (the document then hears the database's notifications); null when nobody answers,
    // and without asking for a document outside the tree.
    CAllCommonParameters* GetParameterDatabase();
    // The application's child "Project Manager"; null when there is none.
    CSmartObject* GetProjectManager() const;

    // The first cell type whose Name (UserName when byUserName) equals the name, ignoring case.
    CZV_CellType* FindCellTypeByName(const QString& name, bool byUserName) const;
    // With more than one cell type (not counting "Other Events"), a menu of their UserNames at the
    // mouse; the cell type picked, else (one cell type, or the menu dismissed) the first of the
    // list; null when there is none.
    CZV_CellType* ChooseCellTypeFromMenu();
    // CellTypeWizard: runs the cell-type wizard over the main window until a run ends without
    // "Do another cell type"; "Return" true.
    void RunCellTypeWizard(CDataTransfer* packet);
    // MeasurementWizard: runs the measurement wizard over the main window, opening past its
    // matching page when the file holds every measurement the model uses; "Return" true.
    void RunMeasurementWizard(CDataTransfer* packet);
    // A new cell type of that name added to "AllCellTypes"; null without the list.
    CZV_CellType* AddNewCellType(const QString& name);
    // Deletes the cell type of that name with the user checks and a message box.
    bool DeleteCellTypeByName(const QString& name);

    // --- The packet being analysed --------------------------------------------------------------

    CSmartListMode* GetCurrentPacket() const;
    void SetCurrentPacket(CSmartListMode* packet);
    // SetListModePacket: Arg1 the packet's address.
    void AttachListModePacket(CDataTransfer* packet);
    // SynchronizeListModePackets: Arg1 "Model" or "ListModeEngine", any case.
    void SyncListModePackets(CDataTransfer* packet);
    // ShowListModePackets: the buffer and the engine's packet, each in its status table.
    void ShowListModePacketTable(CDataTransfer* packet);

    // --- Analysis state --------------------------------------------------------------------------

    CZV_DocumentFlags& Flags() { return m_flags; }
    const CZV_DocumentFlags& Flags() const { return m_flags; }
    // Problems the automatic analysis met, in the order met.
    QStringList& Problems() { return m_problems; }
    qint32 GetActiveCellTypeIndex() const { return m_activeCellTypeIndex; }
    void SetActiveCellTypeIndex(qint32 index) { m_activeCellTypeIndex = index; }
    // The member of "AllCellTypes" at the active index; null outside the list.
    CZV_CellType* GetActiveCellType() const;

    // --- The analysis road (initialise, classify, finish) -----------------------------------------
    //
    // An analysis is InitializeAnalysis, ClassifyAllEvents, FinishAnalysis.  Initialisation fixes
    // the analysis list (the enabled cell types with expression profiles, in classification
    // order), prepares every listed cell type for the current packet, finds the result columns,
    // takes five locks on the packet and copies the per-cell-type constants of the event loop
    // into plain arrays; finishing releases the locks, records the run in the information section
    // "General Analysis" and processes the information equations.  A quiet run sends no
    // notifications and writes no information.

    // The document notification's codes.
    static constexpr qint32 kAnalysisInitialising = 4100;
    static constexpr qint32 kAnalysisInitialised = 4101;
    static constexpr qint32 kClassificationDone = 4102;
    static constexpr qint32 kAnalysisFinished = 4103;
    // The request the application answers with its shared random table "Random Numbers".
    static constexpr qint64 RANDOM_NUMBERS_REQUEST = zv::CommandBaseOf(zv::ClassIdOf("CRandomArray")) + 0;
    // The seven calculated parameters of the model's result columns, in creation order.
    static const QStringList& ResultColumnNames();
    // The command id of position index (0 .. 25) of the command table.
    static constexpr qint64 CommandIdAt(qint32 index) { return s_commandBase + index; }

    // 0 success, 1 no enabled cell type (nothing locked, busy clear), 2 an analysis is already
    // initialised and not finished (nothing changes).
    qint32 InitializeAnalysis();
    // InitializeAnalysis and, on 0, the cell types' and the Waste's preparation for
    // classification; used before packets are classified one by one.
    qint32 PrepareExternalClassification();
    // Makes sure the engine's calculated-parameter group has the seven result columns, registers
    // the gate and cluster states of the Waste and of every cell type, rebuilds the engine's
    // groups from firstGroup on and gives the buffer and the engine's own packet one layout.
    void PreparePacketColumns(qint32 firstGroup);
    // Each listed cell type's table prepares the gate states of the current packet.
    void PrepareCellTypeGateStates();
    // Classifies rows 0 .. UsedNumberOfRows - 1 of the current packet on worker threads, after
    // preparing every listed cell type and the Waste; needs an initialised analysis (nothing
    // happens without one).
    void ClassifyAllEvents();
    // Classifies the current packet again without preparing the cell types, adding to the
    // running totals (replay, enrichment, multi-file export).
    void ClassifyAdditionalEvents();
    // The engine has processed a packet: classifies it while replaying or enriching and, while
    // enriching, copies the rows of the enriched cell types into the buffer.  True when the buffer
    // was already full.
    bool ProcessArrivedPacket();
    // Releases the analysis: locks, work data, information, batch, notifications, equations.
    void FinishAnalysis();
    // Ends an initialised analysis without classifying: the locks, tables and busy flag are
    // released, nothing is computed or announced (a file the model cannot analyse).
    void AbandonAnalysis();
    // InitializeAnalysis, then on 0 ClassifyAllEvents and FinishAnalysis; the initialisation code.
    qint32 Analyze();
    // A new cell type from the events of a region of the cell type (classified: the events of
    // that cell type; otherwise the unclassified ones): after an analysis, the engine measures the
    // region's mean and SD for every profile with a column and a type (temporary results
    // "RegionStats<i> mean" / "RegionStats<i> sd", removed again), the cell-type list copies the
    // cell type, and the copy's measured profiles become Constant, flat at those values, with their
    // fit locked and their spread entered by hand; then the model is analysed again.
    void CreateCellTypeRegionStats(CZV_CellType* cellType, const QString& region, bool classified);
    // The result equation of a region statistic: function "(C" k "," region ";P" column + 1 ")".
    static QString RegionStatsEquation(const char* function, qint32 cellTypeNumber, const QString& region,
                                       qint32 column);
    // The totals over everything classified since the last initialisation, then FinishAnalysis.
    void UpdateTotals();
    // The totals right after a classification run over n events.
    void UpdateTotalsAfterClassification();
    // Marks the State and Param values of every in-use profile of every enabled cell type as
    // changed, so that their tables are built again.
    void MarkProfileValuesChanged();

    // The listed cell types of the current analysis, in classification order.
    const QList<CZV_CellType*>& GetAnalysisCellTypes() const { return m_analysisCellTypes; }
    // The cell type × cell type matrix of a diagnostic run (empty otherwise).
    const CMatrix<double>& GetDiagnosticMatrix() const { return m_diagnosticMatrix; }
    qint64 GetAnalysedEvents() const { return m_analysedEvents; }
    // The shared random table, asked for once and kept; null when nobody answers.
    CRandomArray* GetRandomTable();
    // Workers of a classification run: the application's MultipleProcessorsOption unless a
    // positive count was set here (tools and tests that need a given count); 0 goes back to the
    // application's choice.
    void SetClassificationWorkers(qint32 count) { m_workerOverride = count; }
    qint32 ClassificationWorkerCount() const;

    // --- What the classification workers read (CZV_EventRangeClassifier) ------------------------

    const QList<CZV_CellType*>& ClassificationCellTypes() const override;
    bool ClassificationDiagnostic() const override;
    CMatrix<double>* ClassificationCellTypeMatrix() override;
    CZV_OtherCellType* ClassificationWaste() const override;
    CSmartListMode* ClassificationPacket() const override;
    bool ClassificationFittingPass() const override;
    bool ClassificationKeepSums() const override;
    qint32 ClassificationChiMode() const override;
    // The model graphs attached to the model: while there are any, a run computes every event's
    // chi value from the classification also with ChiCalculationMode 0.
    qint32 GetModelGraphCount() const { return m_modelGraphs; }
    void AddModelGraph() { ++m_modelGraphs; }
    void RemoveModelGraph() { m_modelGraphs = m_modelGraphs > 0 ? m_modelGraphs - 1 : 0; }
    // The per-event loop over rows first .. last of the current packet (worker thread): reads
    // only what CacheLoopState cached, writes only those rows and the chunk; allocates nothing.
    void ClassifyEventRange(qint32 first, qint32 last, CZV_ThreadChunk& chunk) override;

    // --- Script commands of the analysis road --------------------------------------------------

    void DoAnalyzeData(CDataTransfer* packet);
    void DoExecuteModel(CDataTransfer* packet);
    void DoGetCellType(CDataTransfer* packet);
    void DoResetDocument(CDataTransfer* packet);
    void DoClusterAnalysis(CDataTransfer* packet);
    // CreateRandomModelData: files, cell types, transitions, profiles, events (each asked for
    // when absent), "Show"; per file a random proxy model applied to the document, its events
    // synthesised, analysed, exported and the document saved beside the model and its report.
    void CreateRandomModel(CDataTransfer* packet);

    // --- Random-pick benchmarks ----------------------------------------------------------------

    // BenchMarkMapMethods: a menu of the three picks (through the prompt service); "Return" true
    // after the menu, nothing set without cell types or without a first table.
    void RunMethodBenchmarks(CDataTransfer* packet);
    // Each test draws GetBenchmarkDraws() indexes in proportion to 100 weights taken from the
    // shared random table, shows the times, and returns the sum of the drawn indexes (0 without
    // a table).
    quint32 TestRandomPick2();
    quint32 TestRandomPickCum();
    quint32 TestRandomPick2Float();
    qint64 GetBenchmarkDraws() const { return m_benchmarkDraws; }
    void SetBenchmarkDraws(qint64 draws) { m_benchmarkDraws = draws; }

    // --- Export of model data and data synthesis ------------------------------------------------
    // (ZV_CellTypeMapExport.cpp, ZV_CellTypeMapSynthesis.cpp)

    // Writes the current packet to a new FCS file: the compensated measurement values, with the
    // classification columns when asked, the source file's keywords when asked and a file is
    // open, the export keywords and the cell-type filter (-1 all events, 0 unclassified events,
    // k the events of cell type k).  The target is resolved against ExportModelPath, chosen in a
    // save dialog when asked, replaced, asked about or made unique; the old file is replaced only
    // by a whole new one.  True when the file was written; otherwise the cause, when asked for,
    // names why (it stays empty when the user cancelled the save dialog).
    bool WriteModelDataFile(bool classification, const QString& target, bool showDialog, qint32 batchLevel,
                            bool copyKeywords, bool replace, bool askBeforeReplacing, qint32 cellTypeFilter,
                            QString* failure = nullptr);
    // ExportModelData: format, target, classification, "Show", batch level, copy, replace, ask,
    // filter; "Return" as WriteModelDataFile.  A file not written for any reason but the user's
    // cancel is error 2 with its cause, so a script stops there.
    void DoExportModelData(CDataTransfer* packet);
    // The target when none is given: the method folder, "FCS Files/Synthesized/SynthFile.fcs";
    // empty without a project manager.
    QString DefaultExportTarget() const;

    // SynthesizeData: events, "MODEL" or another source, low and high factor; "Return" the
    // current packet.  Nothing without a main window holding its batch tool bar.
    void SynthesizeEvents(CDataTransfer* packet);
    // The number of events asked for in the "User Input" dialog (1000 .. 1000000), starting at
    // the buffer's requested rows for the model source and at TotalCellTypeEvents for the
    // analysis source; nothing when cancelled.
    std::optional<qint32> AskSynthesisEventCount(bool fromModel);
    // Whether the application says the batch advances by itself (no questions then).
    bool IsBatchAutoAdvancing();
    // The batch's file list, taken from the batch system when it is not known yet.
    void TakeBatchFiles();
    // An exported file joins the batch one level above the given batch level; nothing for a
    // negative batch level or without a batch.
    void AddExportToBatch(const QString& path, qint32 batchLevel);
    // The batch's current file takes the information values again.
    void RefreshBatchCurrentFile();
    // The path of the batch's current file; empty without a batch or a current file.
    QString BatchCurrentFilePath();
    // The batch's current file takes the information values again when the analysed packet came
    // from it (packetFile empty: a packet of no file, which counts as the current file's).
    void RefreshBatchFileOfPacket(const QString& packetFile);
    // Fills the buffer with events drawn from the cell types' expression profiles, with their
    // true states and stages, publishes the true point values and finishes an analysis over them.
    void SynthesizeFromModel(qint32 events);
    // Analyses the current packet with stage statistics, then fills the buffer with events drawn
    // from the stages' intensity histograms, each measurement scaled by a random factor between
    // low and high (none when both are 1), and finishes an analysis over them.
    void SynthesizeFromAnalysis(qint32 events, double lowFactor, double highFactor);
    // Makes the engine's groups those of the measurements the cell types' matched profiles name
    // (plus "Original StateIndex") on the buffer, sized for the events.
    void PrepareSynthesisBuffer(CSmartListMode* buffer, qint32 events, const QList<CZV_CellType*>& ordered);
    // Events of the last synthesis that ran to its end.
    qint64 GetSynthesizedEvents() const { return m_synthesizedEvents; }

    // --- Marks from the objects below ------------------------------------------------------------

    // A point value joined or left a real point list: the correlation statistics are rebuilt.
    void MarkValueSetChanged() override { m_flags.correlationRebuild = true; }
    void MarkProfileNamesNeedRepair() override { m_flags.repairProfileNames = true; }

    // --- Statistics tracking over files -----------------------------------------------------------
    //
    // The tracked statistics hold the results of a set of files: the tracked-statistics table
    // (file ID -> the number of files it made when it was added), the last file added (0 for
    // none) and the table of associated files (file ID -> file name).  Both tables travel with
    // the document.  The tracked values are the definition-point values the fitter may move, of
    // the enabled cell types in classification order; each pair of them has its correlation
    // statistics.

    static constexpr qint32 kStatisticsCleared = 4107;
    static constexpr qint32 kStatisticsUpdated = 4108;   // packet "FileID"
    static constexpr qint32 kStatisticsApplied = 4109;

    zv::modeldoc::StatisticsTable& GetTrackedFiles() { return m_trackedStatistics; }
    qint32 GetLastTrackedFileID() const { return m_lastTrackedFileId; }
    void SetLastTrackedFileID(qint32 id) { m_lastTrackedFileId = id; }
    zv::modeldoc::FileIdTable& GetAssociatedFiles() { return m_fileIds; }
    // The FCS file manager that answered the document's request, as such; null when none did.
    CFCSFileManager* GetFCSFileManager() const;
    // Refills and answers the tracked values: for each enabled cell type in classification order
    // and each of its profiles, the State, Param, SD and special values whose FitStatus and
    // CanChange are set (CZV_CellTypeParameter::CollectFittablePoints with 0xF8F).
    const QList<CZV_Value*>& CollectTrackedValues();
    const QList<CZV_Value*>& GetTrackedValues() const { return m_trackedValues; }
    void ClearTrackedValues() { m_trackedValues.clear(); }
    // Empties the list and appends, for every cell type not being removed and each of its
    // profiles in order, every value of every definition point.
    void CollectAllProfileValues(QList<CZV_Value*>& values);
    // Sends the document notification with the code and the packet (an empty one for null).
    void NotifyModelChange(qint32 code, CDataTransfer* packet);

    // --- Overrides --------------------------------------------------------------------------------

    // Answers the request of its class (the objects below look for their model document with it)
    // with its address under "CellType Map Address".
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void CreateChildren() override;
    CDumbObject* CreateChild() override;
    void CreateAllCommunications() override;
    // The result columns of the packet are made once the document is in the tree.
    void OnFinishAdd() override;
    void OnActionProperty(qint32 propertyId) override;
    // Adds the engine's NumPacketEvents to the model's properties (once) and titles the dialog.
    void PrepareEditProperties(CEditProperties* dialog) override;
    quint16 GetClassVersion() const override { return 2; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CellTypeMap"); }

    // --- Model and template documents ------------------------------------------------------------
    //
    // A model document is the object archive of the whole model tree (".zv", in the method's
    // "Fitted Models"); a template is the same file saved with no events, unmatched profiles and
    // the definition points at their initial values ("Model Templates", with a copy of every
    // saved template in its "History").  Before a save the document packs its run-time tables
    // and the compensation of the engine into byte-array keys; after an open it unpacks them,
    // gives the engine a copy of the stored buffer and analyses it again.  The author's lock
    // password is kept as a salted hash (ModelPassword.h).

    // OpenDocument / OpenTemplateDocument: Arg1 the path, Arg2 "SHOW", Arg3 "UPDATE".
    // SaveDocument: Arg1 the path, Arg2 "SHOW", Arg3 "REPLACE", Arg4 "UPDATEPATH".
    // SaveTemplateDocument: Arg1 the path, Arg2 "SHOW", Arg3 "REPLACE".  "Return": whether the
    // file was read or written.
    void OpenModelDocument(CDataTransfer* packet);
    void OpenTemplateModelDocument(CDataTransfer* packet);
    void SaveModelDocument(CDataTransfer* packet);
    void SaveTemplateModelDocument(CDataTransfer* packet);
    // Makes the folder of a save's given path when it is missing; when it cannot be made the
    // packet fails (Return false, error code 2 and the reason; in a box too with show).
    bool PrepareSaveFolder(const QString& path, bool show, CDataTransfer* packet);
    // A save that did not write its file fails the packet with error code 2 and a message.
    void FailSave(CDataTransfer* packet, const QString& path) const;
    // Makes the page at the index of the main window's cell-type tabs current; nothing for a
    // negative index or without those tabs.
    void ShowCellTypeTab(qint32 index);
    // --- The main window's cell-type tabs (ZV_CellTypeMapTabs.cpp; nothing without page layer) ---
    // One tab per cell type not being removed, in list order, each holding the cell type's page
    // (built when missing); a model whose only cell type is "Other Events" shows the start page.
    // Tabs that already hold the right pages keep them (only their texts follow), and while a
    // document is read only surplus tabs go.  keepCurrent shows the page that was current again.
    // The report is placed on the main window's report page once.  A leaving cell type (one
    // being removed from the list) gets no tab.
    void UpdateCellTypeTabs(bool keepCurrent, const CZV_CellType* leaving = nullptr);
    // The tabs rebuilt, then the cell type's page current.
    void ActivateCellTypeTab(CZV_CellType* cellType);
    // The tab holding the cell type's page goes, then the tabs are rebuilt keeping the current one.
    void RemoveCellTypeTab(CZV_CellType* cellType);
    // After an open, read or failed: the page objects every cell type brought find what they show
    // (the page layer's FinishReading), then the tabs follow the list read.
    void RestorePagesAfterReading();
    // The cell types that have a tab, in tab order.
    QList<CZV_CellType*> GetTabCellTypes() const;
    // Every cell type's profiles remember their MatchStatus; those with a profile type get status.
    void OverrideAllMatchStatus(bool status);

    CZV_CellType* GetFirstCellType() const;
    CSmartObject* GetReport() const;
    CSmartObject* GetTreeManager() const;
    CSmartObject* GetInfoForModel() const;
    CSmartObject* GetStoredLinParamEquations() const;
    // Asked from the application once and kept; null when nobody answers.
    CAllCommonParameters* GetGlobalParameterDatabase();

    // Writes or reads a compact compensation matrix on the archive's data stream (layout in
    // ModelDocumentTables.h); a damaged or oversized one reads as an empty matrix.
    void SerializeCompactMatrix(CArchive& archive, CMatrix<double>& matrix);
    // Gives a packet read from a document its column layout back: the compensated and
    // transformed groups as wide as the linear one, no calculated or cluster-identifier columns.
    void ResetBufferColumns(CSmartListMode* packet);
    // Every profile whose Name differs from its LookupParamName is renamed to it.
    void RenameParametersToLookupNames();
    // "Application: Version", or the application's name, version and build version.
    QString GetApplicationVersionText();

    // InitializeCellTypeMap: the model emptied to a new document with fresh fixed children.
    void InitializeMap();
    // The document's identity and run-time fields, set when it is built.
    void InitializeMapFields();
    // The name the user sees for the document and its file type, the application's name and
    // " Document": the file dialogs' titles and filters read it.  The application calls it once
    // it has given the document its place in the tree, when the application's name is known.
    void ApplyDocumentIdentity();
    // ReplayAllData: the loaded file run through the engine again, every packet classified.
    void ReplayFile();
    // PanelTubeOptions: Arg1 0 one tube, 1 first tube (profiles keep copy 2 of their points),
    // 2 subsequent tube (profiles unmatched, analysed, copy 2 restored, state fitting locked).
    void SetPanelTubeOption(CDataTransfer* packet);
    void DoInitializeCellTypeMap(CDataTransfer* packet);
    void DoReplayAllData(CDataTransfer* packet);

    // The contingency table of the last diagnostic analysis, column-normalised, in a window with
    // the overall performance and a button that copies it as tab-delimited text.
    void ShowModelPerformanceTable();
    // The text the last table window put together (empty before the first).
    const QString& GetPerformanceText() const { return m_performanceText; }

    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    // Every child of the model is made by the program; a document's child the model does not
    // hold is read past and dropped, so that no damaged or crafted document leaves an object of
    // its own in the model for the documents after it.
    bool TakesNewChildFromStream(const QString& name, qint32 classId) const override;
    void OnAfterOpen(const QString& path) override;
    // The object's own open road: a document that fails once the model was emptied for it leaves
    // the emptied model, never the part of the document read before the failure.
    bool Open(const QString& path, bool ask, bool remember) override;
    void ConvertFromVersion(quint16 storedVersion) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    // "x.ZV" is a model document already: the extension is compared without regard to case.
    Qt::CaseSensitivity SaveExtensionCase() const override { return Qt::CaseInsensitive; }

public slots:
    void OnCopyPerformanceToClipboard();

public:
    // --- Automatic analyses, best fit and enrichment --------------------------------------------
    // (ZV_CellTypeMapAutoAnalysis.cpp, ZV_CellTypeMapBestFit.cpp, ZV_CellTypeMapEnrichment.cpp)
    //
    // The automatic analysis fits the whole model to the current packet: first the selection
    // markers of the cell types, with an enrichment of the packet when any was fitted, then cell
    // type by cell type the progressions and the branched progressions, optionally a best fit,
    // and last a diagnostic analysis that measures how well the cell types are told apart.  The
    // cell-type analysis does the same for the active cell type alone.  Both keep the running
    // flag: a second request of either kind returns at once.  Each puts back the enable state
    // and the classification type of every cell type it listed at its end, whichever way it ends.

    // The document notification's codes of these operations (graph refresh, a profile's names,
    // the light optimisation display, the end of an automatic analysis).
    static constexpr qint32 kRefreshGraphs = 4096;
    static constexpr qint32 kProfileNamesChanged = 4097;
    static constexpr qint32 kEnterLightDisplay = 4104;
    static constexpr qint32 kLeaveLightDisplay = 4105;
    static constexpr qint32 kAutoAnalysisEnded = 4110;

    // AutoAnalyzeData: "Return" true when it ran (also when it stopped early); nothing set when
    // another automatic analysis runs or the application has no information or no method library.
    void RunAutoAnalysis(CDataTransfer* packet);
    // The contingency table of the last diagnostic analysis normalised column by column; each
    // listed cell type's ClassificationPerformance is its diagonal entry, ModelPerformance the
    // mean of the positive diagonal entries (0 when there is none).  A table that does not match
    // the analysis list gives the warning "No contingency table found." and changes nothing.
    void ComputeModelPerformance();
    // CTAutoAnalysis on the active cell type, with the "Abort Auto" box in the status bar.
    void AutoAnalyzeActiveCellType(CDataTransfer* packet);
    // The "Abort Auto" box of a running cell-type analysis (the status bar's check box that the
    // widget services made); null otherwise.
    QObject* GetAutoAbortBox() const;

    // The minimiser child "SmartMinimization"; null when there is none.
    CSmartMinimization* GetSmartMinimization() const;
    // The best fit: the fitted values of every enabled, matched profile move at once so that
    // OverallDegreeOfUniformity becomes as small as possible; with MaximumAccuracy the passes
    // repeat while each lowers it by at least 0.2.  False when there was nothing to fit (with
    // showMessage the 20-second "Warning" says so) or the analysis could not start.
    bool RunBestFit(bool showMessage);
    // Fills the minimiser with the values to move; false, nothing given, when there are none.
    bool PrepareBestFit(bool showMessage);
    // Refills the list of collected values from every enabled cell type in classification order
    // and each of its profiles: with skipConstant, Constant profiles without FitProjection are
    // left out; the values are those of CollectFittablePoints with 0x1026, or with byProjection
    // 0x1FAF for a profile with FitProjection and 0x1FA7 otherwise.
    const QList<CZV_Value*>& CollectFitValues(bool byProjection, bool skipConstant);
    const QList<CZV_Value*>& GetCollectedFitValues() const { return m_fitValues; }
    // BestFitData: Arg1 the message flag (false when absent); "Return" the result.
    void DoBestFitData(CDataTransfer* packet);

    // The enrichment: with a data set open in the engine the whole file is read again and the
    // classified events of every packet are gathered into the buffer until it is full (events of
    // cell types whose EnableCellTypeEnriching is false are left out); otherwise the 10-second
    // "Enriching Warning" says so and the buffer alone is enriched.  The model is analysed after.
    void EnrichPacket();
    // The packet-only form: the buffer is classified and keeps only its classified events, in
    // their order.  Nothing for an empty buffer.
    void EnrichBuffer();
    // EnrichData: "Return" the buffer.
    void DoEnrichData(CDataTransfer* packet);

    // --- Parameter-database links and profile collections (ZV_CellTypeMapDatabase.cpp) -------

    // An entry got a new name: every profile measuring it takes the user name, with one 4097 per
    // profile and, when a user name changed, one 4096.
    void OnDatabaseEntryRenamed(const QString& lookupName, const QString& name, const QString& userName);
    // An entry's display transform changed: the profiles measuring it adopt it (unless locked)
    // and follow its log scale; with update, a profile that adopted it asks for a re-analysis.
    void OnDatabaseTransformChanged(const QString& lookupName, bool update);
    // One property of an entry changed ("Lookup Name", "PropertyID", "PropertyValue").
    void OnDatabasePropertyChanged(CDataTransfer* packet);
    // Every cell type of the list not being removed, in list order (refilled on every call).
    const QList<CZV_CellType*>& GetCellTypeList();
    // Every relation of every profile value whose RelationLinkPath is oldPath links to the value
    // at newPath; nothing when newPath finds nothing.
    void RelinkRenamedValue(const QString& oldPath, const QString& newPath);
    // The used database entries of the enabled cell types' profiles, by entry Name.
    const QMap<QString, CCommonParameter*>& BuildUsedParameterMap();
    // The table of associated files takes every profile's recorded file that it lacks; an
    // identifier already there keeps its first name.
    void CollectAssociatedFiles();

    // --- Requests, notifications and the active cell type (ZV_CellTypeMapRequests.cpp) --------

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;

public slots:
    // Logs "On Cell Type Changed" and makes the index the active cell-type index.
    void OnCellTypeChanged(int index);
    // Logs "On Auto Abort" and sets the user abort (either toggle of the "Abort Auto" box).
    void OnAutoAbort();

public:
    // --- End of model and template documents ----------------------------------------------------

private:
    void SetUpDocument();
    // The object a wizard of this document joins while it runs: the main window's object, else
    // the document's parent; null without either.
    CSmartObject* WizardHost();
    void BuildPropertySheet();
    // Makes a child through the class registry and adds it; null when the class is absent.
    CDumbObject* AddFixedChild(const char* className, const QString& name, const QString& description, bool fixed);
    void TakeWasteColor();

    CZV_DocumentFlags m_flags;
    // The buffer's layout of the model emptied for a read, put back when the read fails.
    CSmartListMode::Layout m_layoutBeforeRead;
    QStringList m_problems;
    CPointer m_currentPacket;
    CPointer m_proxyManager;
    CPointer m_engine;
    CPointer m_fileManager;
    qint32 m_activeCellTypeIndex = -1;

    // What an analysis holds (not saved), filled by the analysis road.
    QList<CZV_CellType*> m_analysisCellTypes;
    qint32 m_transformedGroup = -1;
    qint32 m_linParamsGroup = -1;
    qint32 m_gateStatesGroup = -1;
    qint32 m_clusterStatesGroup = -1;
    qint32 m_clusterIDsGroup = -1;
    qint32 m_stateIndexColumn = -1;
    qint32 m_chiSquareColumn = -1;
    qint32 m_cellTypeIDsColumn = -1;
    qint32 m_zoneIDsColumn = -1;
    qint32 m_cumulativeZoneIDsColumn = -1;
    qint32 m_zoneColorsColumn = -1;
    qint32 m_clusterIDColumn = -1;
    qint32 m_clusterColorColumn = -1;
    qint64 m_packetEvents = 0;
    qint64 m_analysedEvents = 0;
    qint32 m_chiCalculationMode = 0;
    qint32 m_modelGraphs = 0;
    bool m_diagnostic = false;

    // Sends the document notification with the code (never in a quiet run).
    void NotifyModel(qint32 code);
    void ShowStatusText(const QString& text);
    // One step of the main window's automatic-analysis panel (StateModel/Document/AnalysisPanel.h).
    void StepAnalysisPanel(qint32 step, const QVariant& value = QVariant());
    // Runs the chosen random-pick test of the benchmark menu.
    void RunRandomPickTest(qint32 which);
    void FindPacketPositions(CSmartListMode* packet);
    // The cell type's table statistics, correlation chi-square and results after a run.
    static void FinishCellTypeStatistics(CZV_CellType* cellType);
    void ReleasePacketLocks(qint32 count);

    // What the per-event loop reads of one listed cell type, cached before the workers start.
    struct LoopCellType
    {
        const CZV_CellTypeTable* table = nullptr;
        qint32 id = 0;
        qint32 zoneBase = 0;
        qint32 stateResolution = 2;
        double dynamicRange = 1.0;
        qint32 clusterColumn = -1;
        bool gateOn = false;
        qint32 gateColumn = -1;
        bool scored = false;   // has a matched profile (and a table)
        quint32 colour = 0;    // CellTypeColor: the colour of events no active stage covers
    };
    void CacheLoopState();
    // The workers over rows 0 .. rows - 1; the number of workers.
    qint32 RunWorkers(qint32 rows);

    std::vector<LoopCellType> m_loop;
    std::vector<qint32> m_loopTypes;
    std::vector<double> m_loopThresholds;
    qint32 m_loopWasteColumn = -1;
    quint32 m_loopWasteColour = 0;
    const double* m_loopRandom = nullptr;
    qint64 m_loopRandomCount = 0;
    CSmartListMode::RowTable m_loopRows = nullptr;
    CZV_ThreadControl m_threadControl;

    QList<CSmartListMode::RowTable> m_lockedRows;
    CPointer m_lockedPacket;
    CPointer m_batchFiles;
    CPointer m_randomTable;
    // Per listed cell type: its constants for the event loop.
    QList<double> m_thresholds;
    QList<qint32> m_zoneBases;
    CMatrix<double> m_diagnosticMatrix;
    qint64 m_benchmarkDraws = 10'000'000;
    qint32 m_workerOverride = 0;

    // --- Documents (ZV_CellTypeMapFiles.cpp, ...Packing.cpp, ...Init.cpp, ...Lock.cpp) ---------

    // The model's tables (GetAssociatedFiles, GetTrackedFiles), the text of the last performance
    // table and the global database.
    zv::modeldoc::FileIdTable m_fileIds;
    zv::modeldoc::StatisticsTable m_trackedStatistics;
    QString m_performanceText;
    CPointer m_globalDatabase;

    void PackBeforeSave();
    void PrepareLoad();
    // The model torn down for the document an open reads, once the read has found the file's
    // header to be a model document's.
    void EmptyForRead();
    // The open of a model document or template by the two open commands, and whether its failure
    // leaves the model to be emptied.
    bool OpenDocumentFile(const QString& path, bool show, bool update);
    bool FailedOpenEmptiesModel(bool show) const;
    void UnpackAfterOpen();
    // The local database's entries that the engine's transformed columns name become live with
    // the column's index.
    void LinkDatabaseToColumns(CListModeEngine* engine);
    // The work of a changed LockSystem: the password dialogs.
    void OnLockSystemChanged(bool locked);
    // The method library's CurrentMethodPathway; empty without a method.
    QString CurrentMethodFolder() const;
    // The buffer takes a copy of the packet the model analyses, unless it is that packet.
    void CopyCurrentPacketIntoBuffer();
    // Cancels pending "AnalyzeData();" lines, runs the other delayed commands and lets events run.
    void SettleDelayedCommands();
    // What every open ends with: the change mark cleared, the settings written, the status shown
    // (the file opened, or that it was not) and the graphics updated.
    void FinishOpening(const QString& shownName, bool opened);
    // After a failed read of path: a file that held nothing, which the read itself passes over in
    // silence, is said in the box every other failed read shows.
    void WarnOfEmptyDocument(const QString& path) const;
    void RememberSettings() { ExchangeSettings(false, QString()); }
    // --- End of documents ---

    // Statistics tracking (the two tables above travel with the document).
    qint32 m_lastTrackedFileId = 0;
    QList<CZV_Value*> m_trackedValues;

    // --- Export of model data and data synthesis (not saved) ---
    qint64 m_synthesizedEvents = 0;

    // --- Automatic analyses, best fit, enrichment and database links (not saved) ---
    // The enable state and classification type of every cell type an automatic analysis listed,
    // put back at its end.
    struct KeptCellTypeState
    {
        qulonglong cellType = 0;  // live-object address: a cell type deleted meanwhile is passed over
        bool enabled = false;
        qint32 classificationType = 0;
    };
    QList<KeptCellTypeState> KeepCellTypeStates(const QList<CZV_CellType*>& cellTypes) const;
    static void RestoreCellTypeStates(const QList<KeptCellTypeState>& kept);
    // The enrichment after a selection fit: the file (with the status text) when a measurement
    // is live, else the buffer alone.
    void EnrichAfterSelectionFit(bool live, const QString& liveText);
    // The progressions of the cell type, then its branched progressions kind by kind, each with
    // its status text; false when a stop or the user abort ended the fitting.
    bool FitProgressionsAndBranches(CZV_CellType* cellType, bool& stop);
    QList<CZV_Value*> m_fitValues;
    QList<CZV_CellType*> m_cellTypeList;
    QList<QPointer<CZV_CellType>> m_tabCellTypes;
    QMap<QString, CCommonParameter*> m_usedParameters;
    CPointer m_parameterDatabase;
    QPointer<QObject> m_autoAbortBox;
};

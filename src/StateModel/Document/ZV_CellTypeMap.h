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

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

class CAllCommonParameters;
class CListModeEngine;
class CSmartListMode;
class CZV_AllCellTypes;
class CZV_CellType;
class CZV_OtherCellType;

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
    bool automaticWork = false;        // statistics are being updated
    bool correlationRebuild = false;   // the value set changed: correlation statistics rebuild
    bool pointValueChanged = false;
    bool repairProfileNames = false;   // a loaded profile's Name differs from its LookupParamName
    bool keepSums = false;             // never set: the per-state sums are not kept across runs
};

class CZV_CellTypeMap : public QObject, public CSmartObject, public CZV_ModelDocumentMarks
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
    CZV_OtherCellType* GetWaste() const;
    CSmartListMode* GetListModeBuffer() const;
    CSmartObject* GetInfoEquationManager() const;
    // The engine's own packet, its child "SmartListModeName"; null without engine.
    static CSmartListMode* GetEnginePacket(CListModeEngine* engine);
    // The application's child "ListModeEngine", kept when the communications were created.
    CListModeEngine* GetListModeEngine() const;
    // The FCS file manager that answered the document's request; null when none did.
    CSmartObject* GetFileManager() const;
    // The model's parameter database, as the application answers the request for it; null when
    // nobody answers.
    CAllCommonParameters* GetParameterDatabase();
    // The application's child "Project Manager"; null when there is none.
    CSmartObject* GetProjectManager() const;

    // The first cell type whose Name (UserName when byUserName) equals the name, ignoring case.
    CZV_CellType* FindCellTypeByName(const QString& name, bool byUserName) const;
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

    // --- Marks from the objects below ------------------------------------------------------------

    // A point value joined or left a real point list: the correlation statistics are rebuilt.
    void MarkValueSetChanged() override { m_flags.correlationRebuild = true; }
    void MarkProfileNamesNeedRepair() override { m_flags.repairProfileNames = true; }

    // --- Overrides --------------------------------------------------------------------------------

    // Answers the request of its class (the objects below look for their model document with it)
    // with its address under "CellType Map Address".
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void CreateChildren() override;
    CDumbObject* CreateChild() override;
    void CreateAllCommunications() override;
    void OnActionProperty(qint32 propertyId) override;
    quint16 GetClassVersion() const override { return 2; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CellTypeMap"); }

private:
    void SetUpDocument();
    void BuildPropertySheet();
    // Makes a child through the class registry and adds it; null when the class is absent.
    CDumbObject* AddFixedChild(const char* className, const QString& name, const QString& description, bool fixed);
    void TakeWasteColor();

    CZV_DocumentFlags m_flags;
    QStringList m_problems;
    CPointer m_currentPacket;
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
    bool m_diagnostic = false;
};

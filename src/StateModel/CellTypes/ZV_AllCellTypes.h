#pragma once
// The model's cell types: the document's child "AllCellTypes".
//
// Its members are the cell types in the order the user sees them, always with the pseudo cell
// type "Other Events" (NonCompetitive, enabled, hidden from child lists), made with the list.  It
// hands the analysis the enabled cell types in classification order (Selective, Competitive,
// then all others, each group in list order) and numbers their stages across the model in list
// order; it adds, deletes and copies cell types for the script commands, and answers whether the
// loaded file has the measurements the model requires.
//
// New members are named "CellType%1" (the number of members plus one, "Other Events" not
// counted) and take the palette colour of their position, "Other Events" not counted.
// Deleting a cell type always goes through the model document.  A command that finds no target
// does nothing and reports no error; refusals show in the status bar.  The commands of the list
// that belong to measurement adding, statistics tracking, compensation refinement and printing
// are entered in the list's command-name table here and built with their own parts.
//
// Expression profiles are read through their keys (Required, EnableParameter, UserName,
// LookupParamName, ProfileType, MatchStatus ...); linking a copy's selection markers walks the
// profiles' definition points and ties their values with relations.
// GUI thread only.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QStringList>

class CZV_CellType;
class CZV_CorStat;
class CZV_CellTypeMap;

class CZV_AllCellTypes : public CSmartObject
{
    ZV_CLASS(CZV_AllCellTypes)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllCellTypes)

public:
    static constexpr qint32 kCompAbsoluteSlopeThresholdKey = zv::KeyIdOf("CompAbsoluteSlopeThreshold");
    static constexpr qint32 kCompPValueThresholdKey = zv::KeyIdOf("CompPValueThreshold");
    static constexpr qint32 kCompR2ThresholdKey = zv::KeyIdOf("CompR2Threshold");

    // Keys of the expression profiles that the list reads.
    static constexpr qint32 kRequiredKey = zv::KeyIdOf("Required");
    static constexpr qint32 kEnableParameterKey = zv::KeyIdOf("EnableParameter");
    static constexpr qint32 kLookupParamNameKey = zv::KeyIdOf("LookupParamName");
    static constexpr qint32 kProfileTypeKey = zv::KeyIdOf("ProfileType");
    static constexpr qint32 kMatchStatusKey = zv::KeyIdOf("MatchStatus");
    static constexpr qint32 kDisableParameterOverrideKey = zv::KeyIdOf("DisableParameterOverride");
    static constexpr qint32 kUseForClassifyingKey = zv::KeyIdOf("UseForClassifying");

    static const QString& OtherEventsName();
    // The 15 command names of the list, in the order of its command-name table.
    static const QStringList& CommandNames();
    // The children editor's buttons and title.
    static constexpr quint32 kReorderButtons = 144;

    CZV_AllCellTypes();
    CZV_AllCellTypes(const QString& name, const QString& description);
    ~CZV_AllCellTypes() override;

    CZV_CellTypeMap* GetOwner() const;
    CZV_CellType* GetOtherEvents() const;
    CZV_CellType* GetCellTypeAt(qint32 index) const;

    // The enabled cell types in classification order; each enabled member's ZoneBaseIndex is
    // the running stage base (from 1, in list order).  A member without "All_CT_Params" ends the
    // walk and nothing is appended.
    void CollectEnabledCellTypesInOrder(QList<CZV_CellType*>& list);
    // Every member not marked for removal, in list order.
    void CollectCellTypes(QList<CZV_CellType*>& list) const;
    // Each member's ID = its index + 1.
    void RenumberCellTypes();
    // Over the enabled Competitive and NonCompetitive members, the most classifying profiles.
    qint32 GetMaxClassifyingEPCount() const;

    // The palette colour of a member's position ("Other Events" not counted); the first stage
    // takes it.  Nothing for "Other Events" itself.
    void ApplyPositionColour(CZV_CellType* cellType);

    // The commands' bodies.  Each answers the cell type made, or null.
    CZV_CellType* AddCellTypeFromCommand(const QString& userName, bool showEditor);
    void DeleteCellTypeFromCommand(const QString* name);
    CZV_CellType* CopyCellType(CZV_CellType* source, bool link, bool showEditor);
    // DuplicateCellType's arguments ("Arg1" source Name, "Arg2" link word, "Arg3" show editor) to
    // CopyCellType; null when the source is unknown or the link question was cancelled.
    CZV_CellType* DuplicateCellTypeFromCommand(CDataTransfer* packet);
    // Ties the copy's selection markers to the source's: for profile lists of equal counts, each
    // pair of selection markers whose point lists have the same non-zero count gets, on the
    // "Param" and then the "SD" value of every even-indexed point, EstimateFromClosestPeak 0,
    // FitStatus false and an "Equal to" relation (multiplier 1, offset 0) with the source's value
    // of the same point, both ways.  Answers the number of values tied.
    static qint32 LinkSelectionMarkers(CZV_CellType* copy, CZV_CellType* source);

    // True when no required measurement is missing; records the two information values of
    // "General Analysis" and, with showMessage, tells the user which are missing.
    bool CheckRequiredMeasurements(bool showMessage);
    // The user names of the required measurements whose profiles are not enabled (the file lacks
    // them), each once, in list order.
    QStringList MissingRequiredMeasurements() const;
    // "Missing measurements are " + the names joined by "," (the reason an analysis refuses).
    static QString MissingMeasurementsText(const QStringList& names);
    // True when a profile's measurement is live in the parameter database.
    bool AnyMeasurementLive();

    // Script commands.
    void DoAddCellType(CDataTransfer* packet);
    void DoDeleteCellType(CDataTransfer* packet);
    void DoDuplicateCellType(CDataTransfer* packet);
    void DoEnableEPs(CDataTransfer* packet);
    // Shows every cell-type tab, every page of the main window's second tab widget and every
    // report page in turn, so that each draws itself, then the ones that were current again.
    void DoUpdateAllGraphics(CDataTransfer* packet);
    // Output of the cell types' pages: printing, one PDF, the flagged objects as image files
    // (defined with the page views, in StateModel/Reports/ZV_AllCellTypesOutput.cpp).
    void DoPrintAllCellTypes(CDataTransfer* packet);
    void DoSavePDF(CDataTransfer* packet);
    void DoSaveAllSelectedImages(CDataTransfer* packet);

    void CreateAllCommunications() override;
    CDumbObject* CreateChild() override;
    void CreateChildren() override;
    void OnChildAdded(CDumbObject* child) override;
    void SetupEditor(CEditSmart* editor) override;
    void OnEditSmartAccepted(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllCellTypes"); }

    bool IsStatisticsBusy() const { return m_statisticsBusy; }

    // --- Restoring initial values ---
    // Every member, in list order, takes back the ExclusionProbability it kept and lets its
    // profiles restore their point values (CZV_CellTypeParameter::RestorePointValues); true only
    // when every member is a cell type with a profile list whose profiles all succeeded.  The
    // model's mark that a point value changed is cleared.
    bool RestoreInitialValues(bool keepCurrent);
    // ShowRarePopulations: every enabled cell type whose ExclusionProbability is not 0 gets 0,
    // then the model analyses once.
    void DoShowRarePopulations(CDataTransfer* packet);

    // --- Statistics tracking over files ----------------------------------------------------------
    //
    // With the model's TrackStatistics on, every finished analysis of a file not yet added adds
    // that file's results (each cell type's profiles, stages and values) to the running
    // statistics; a re-analysis of the last file added replaces its contribution.  Refusals are
    // status-bar messages only.  The information values "Track Statistics" and "Number Of Stats"
    // of "General Analysis" are refreshed after every update and every clear.

    // AddFileIDToModel: enters the loaded file's ID and name in the model's table of associated
    // files; an ID already there keeps its first name, an ID of 0 is not entered.
    void AddCurrentFileID();
    // UpdateStats, and the end of every analysis that is not quiet.
    void UpdateTrackedStatistics();
    // Brings the correlation statistics in step with the model's tracked values: a value outside
    // the tracked list loses all its statistics; a tracked value keeps one "CorStat<j>", linked
    // to the tracked value j, per other tracked value (statistics with no link, a link to the
    // value itself or to an untracked value are removed, missing ones are made).  Each link path
    // is resolved once.
    void SyncCorrelationStatistics();
    // InitializeStats (fromCommand: tracking starts again and the template is saved with a
    // reset), map initialisation and UpdateFromStats: every cell type's statistics are reset,
    // the set of added files is emptied and tracking is switched off.
    void ClearTrackedStatistics(bool fromCommand);
    // UpdateFromStats: after the user agrees, every cell type takes its point values from the
    // statistics (drawn at random for "Random"), the statistics are cleared, the model analyses
    // once and the template is saved without a reset.
    void ApplyTrackedStatistics(bool random);
    // Every correlation statistic under the root whose StatPValue is at most pLimit and whose
    // |StatCCValue| is at least rLimit, in tree order, into the output (emptied first).  Each
    // collected statistic carries the significance mark; of a mirrored pair (P linked to L and
    // L linked to P) only the first keeps it, and both stay in the output.
    static void CollectSignificantCorrelations(CSmartObject* root, double pLimit, double rLimit,
                                               QList<CZV_CorStat*>& output);

    void DoAddFileIDToModel(CDataTransfer* packet);
    void DoInitializeStats(CDataTransfer* packet);
    void DoUpdateStats(CDataTransfer* packet);
    void DoUpdateFromStats(CDataTransfer* packet);

    // --- Compensation refinement ----------------------------------------------------------------
    //
    // After an analysis every event has a cell type and a state.  A correlation between two
    // compensated measurements of the events of one cell type at one state is one the model does
    // not explain: for every ordered pair the residuals about the cell-type-and-state means are
    // correlated, the user chooses among the significant pairs, and the chosen slopes become the
    // refinement matrix of the engine's compensated group.  A packet the command cannot read (no
    // packet, no "Compensated" or "Transformed" group, no model result columns) or state tables
    // it cannot make is reported in a message and changes nothing.

    // CompensationRefinement.
    void RunCompensationRefinement();
    // Whether an offered pair starts ticked: the joined names (primary first), upper-cased,
    // contain none of "FS", "SS", "TIM", "CENTER", "EVENT", the slope is at most 0.3 and R^2 at
    // least 0.3.
    static bool IsCompensationCandidate(const QString& primary, const QString& secondary, double slope, double r2);
    void DoCompensationRefinement(CDataTransfer* packet);
    // The last accepted refinement: rows of (primary index, secondary index, slope), and the
    // measurements involved, in order of first appearance.
    const QList<QList<double>>& GetRefinementTable() const { return m_refinementTable; }
    const QList<qint32>& GetRefinementIndices() const { return m_refinementIndices; }
    const QStringList& GetRefinementNames() const { return m_refinementNames; }

    // --- Adding measurements --------------------------------------------------------------------

    // AddMeasurements: the user picks measurements of the model's parameter database and cell
    // types; each chosen cell type gets a profile for every chosen measurement it lacks (matched
    // by LookupParamName).  Either dialog cancelled changes nothing; otherwise "AnalyzeData(); "
    // is submitted once, delayed.
    void AddMeasurementsFromCommand();
    void DoAddMeasurements(CDataTransfer* packet);

private:
    void SetUpList();
    void WriteTrackingInformation();
    void ShowStatus(const QString& text);
    // Runs the cell type's properties editor; true when it was accepted.
    bool RunCellTypeEditor(CZV_CellType* cellType);
    qint32 PositionWithoutOtherEvents(const CDumbObject* child) const;

    CPointer m_owner;
    bool m_statisticsBusy = false;
    // The last accepted compensation refinement.
    QList<QList<double>> m_refinementTable;
    QList<qint32> m_refinementIndices;
    QStringList m_refinementNames;
};

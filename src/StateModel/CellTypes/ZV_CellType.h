#pragma once
// A cell type: one population of the model that moves along its own progression axis of states.
// It is the model object: persisted and scriptable, a QObject (first base, for its timers) with no
// widget of its own.  Its page, the widget that the model's cell-type tabs hold and on which the
// page is laid out, is made and owned through the page layer (ZV_CellTypePageLayer.h); the page
// takes the widget events and hands them to the cell type's functions.  It lives in the model's
// cell-type list, so the model document is its grandparent.
//
// Children, made when the cell type is added to a parent: "All_CT_Params" (the expression-profile
// list), "All_CT_Zones" (the stage list, whose first member is "Total") and "CT_Table" (the
// per-state table).  Every setting and result is a registered key; the class version written with
// a cell type is 2, and reading an older one moves the old description into CellTypeDescription
// (version 1 or lower) and derives ChooseStateResolution from StateResolution (version 0).
//
// A cell type is saved and read alone as a ".typ" file: the binary object archive of the cell
// type with its children.

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include "mathematics/CMatrix.h"

#include <memory>
#include <utility>
#include <vector>

class CAllCommonParameters;
class CSmartListMode;
class CZV_CellTypeMap;
class CZV_CellTypeParameter;
class CZV_AllCellTypeParameters;
class CZV_AllCellTypeZones;
class CZV_CellTypeTable;
class CZV_CellTypeMap;
class QTimerEvent;
class QWidget;

// One script command of the cell type: name, help text and registration flag.  Its identifier is
// the class's command base plus its position in CZV_CellType::CommandTable().
struct CZV_CellTypeCommand
{
    const char* name;
    const char* helpText;
    qint32 flag;
};

class CZV_CellType : public QObject, public CSmartObject
{
    Q_DECLARE_TR_FUNCTIONS(CZV_CellType)
    ZV_CLASS(CZV_CellType)

public:
    static constexpr qint32 kAnimationClassificationSpeedKey = zv::KeyIdOf("AnimationClassificationSpeed");
    static constexpr qint32 kAnimationPauseKey = zv::KeyIdOf("AnimationPause");
    static constexpr qint32 kAnimationPercentSeparationKey = zv::KeyIdOf("AnimationPercentSeparation");
    static constexpr qint32 kAnimationSpeedKey = zv::KeyIdOf("AnimationSpeed");
    static constexpr qint32 kAutoEstimateParametersKey = zv::KeyIdOf("AutoEstimateParameters");
    static constexpr qint32 kAutoStageSeparationThresholdKey = zv::KeyIdOf("AutoStageSeparationThreshold");
    static constexpr qint32 kAutoStartAnimationKey = zv::KeyIdOf("AutoStartAnimation");
    static constexpr qint32 kBranchLinkageKey = zv::KeyIdOf("BranchLinkage");
    static constexpr qint32 kCellTypeColorKey = zv::KeyIdOf("CellTypeColor");
    static constexpr qint32 kCellTypeDescriptionKey = zv::KeyIdOf("CellTypeDescription");
    static constexpr qint32 kCellTypeEnableKey = zv::KeyIdOf("CellTypeEnable");
    static constexpr qint32 kCellTypeGateExpressionKey = zv::KeyIdOf("CellTypeGateExpression");
    static constexpr qint32 kCellTypeGateOnKey = zv::KeyIdOf("CellTypeGateOn");
    static constexpr qint32 kCellTypePauseAndContinueKey = zv::KeyIdOf("CellTypePauseAndContinue");
    static constexpr qint32 kCellTypePercentKey = zv::KeyIdOf("CellTypePercent");
    static constexpr qint32 kCellTypeSelectionFidelityKey = zv::KeyIdOf("CellTypeSelectionFidelity");
    static constexpr qint32 kCellTypeTotalEventsKey = zv::KeyIdOf("CellTypeTotalEvents");
    static constexpr qint32 kCellTypeUtilityActionsKey = zv::KeyIdOf("CellTypeUtilityActions");
    static constexpr qint32 kChiDifferenceKey = zv::KeyIdOf("ChiDifference");
    static constexpr qint32 kChiMultiplierKey = zv::KeyIdOf("ChiMultiplier");
    static constexpr qint32 kChooseStateResolutionKey = zv::KeyIdOf("ChooseStateResolution");
    static constexpr qint32 kClassificationPerformanceKey = zv::KeyIdOf("ClassificationPerformance");
    static constexpr qint32 kClassificationTypeKey = zv::KeyIdOf("ClassificationType");
    static constexpr qint32 kCorrelationChiSquareKey = zv::KeyIdOf("CorrelationChiSquare");
    static constexpr qint32 kDefaultPageHeightKey = zv::KeyIdOf("DefaultPageHeight");
    static constexpr qint32 kDefaultPageWidthKey = zv::KeyIdOf("DefaultPageWidth");
    static constexpr qint32 kDegreeOfUniformityKey = zv::KeyIdOf("DegreeOfUniformity");
    static constexpr qint32 kEditAllParametersKey = zv::KeyIdOf("EditAllParameters");
    static constexpr qint32 kEditAllZonesKey = zv::KeyIdOf("EditAllZones");
    static constexpr qint32 kEnableCellTypeEnrichingKey = zv::KeyIdOf("EnableCellTypeEnriching");
    static constexpr qint32 kExclusionChiSquareThresholdKey = zv::KeyIdOf("ExclusionChiSquareThreshold");
    static constexpr qint32 kExclusionProbabilityKey = zv::KeyIdOf("ExclusionProbability");
    static constexpr qint32 kExpertAnalysisInAutoAnalysisKey = zv::KeyIdOf("ExpertAnalysisInAutoAnalysis");
    static constexpr qint32 kExportFidelityPathKey = zv::KeyIdOf("ExportFidelityPath");
    static constexpr qint32 kImmediateAnalysisModeKey = zv::KeyIdOf("ImmediateAnalysisMode");
    static constexpr qint32 kIncludeConstantsInSPLOMKey = zv::KeyIdOf("IncludeConstantsInSPLOM");
    static constexpr qint32 kInclusionProbabilityThresholdKey = zv::KeyIdOf("InclusionProbabilityThreshold");
    static constexpr qint32 kMaxFrequencyKey = zv::KeyIdOf("MaxFrequency");
    static constexpr qint32 kMinimumSDKey = zv::KeyIdOf("MinimumSD");
    static constexpr qint32 kOldExclusionProbabilityKey = zv::KeyIdOf("OldExclusionProbability");
    static constexpr qint32 kRelativeEventsSynthesizedKey = zv::KeyIdOf("RelativeEventsSynthesized");
    static constexpr qint32 kRelativeEventsToSynthesizeKey = zv::KeyIdOf("RelativeEventsToSynthesize");
    static constexpr qint32 kSelectedKey = zv::KeyIdOf("Selected");
    static constexpr qint32 kShowEditorsKey = zv::KeyIdOf("ShowEditors");
    static constexpr qint32 kShowParameterXAxesKey = zv::KeyIdOf("ShowParameterXAxes");
    static constexpr qint32 kSortParameterNamesKey = zv::KeyIdOf("SortParameterNames");
    static constexpr qint32 kStartAnimationKey = zv::KeyIdOf("StartAnimation");
    static constexpr qint32 kStateDynamicRangeKey = zv::KeyIdOf("StateDynamicRange");
    static constexpr qint32 kStateIndexFidelityKey = zv::KeyIdOf("StateIndexFidelity");
    static constexpr qint32 kStateIndexLabelKey = zv::KeyIdOf("StateIndexLabel");
    static constexpr qint32 kStateIndexRCSKey = zv::KeyIdOf("StateIndexRCS");
    static constexpr qint32 kStateResolutionKey = zv::KeyIdOf("StateResolution");
    static constexpr qint32 kZoneBaseIndexKey = zv::KeyIdOf("ZoneBaseIndex");

    CZV_CellType();
    CZV_CellType(QObject* parent, const QString& name, const QString& description);
    ~CZV_CellType() override;

    static CSmartObject* CreateInstance();

    // The 17 script commands in registration order.
    static const QList<CZV_CellTypeCommand>& CommandTable();
    static qint64 CommandId(qint32 position) { return s_commandBase + position; }
    // StateResolution that a ChooseStateResolution choice stands for (0 → 2, 1 → 100, 2 → 1000,
    // 3 → 20); -1 for any other choice.
    static qint32 StatesOfResolutionChoice(qint32 choice);

    // Entries of the one-shot action menu CellTypeUtilityActions; 0 is the resting entry.
    static QStringList UtilityActionTexts();

    CZV_AllCellTypeParameters* GetAllCellTypeParameters() const;
    CZV_AllCellTypeZones* GetAllCellTypeZones() const;
    CZV_CellTypeTable* GetTable() const { return m_table; }

    qint32 GetID() const { return m_id; }
    void SetID(qint32 id) { m_id = id; }
    qint32 GetStateCount() const { return m_stateCount; }
    double GetDynamicRange() const { return m_dynamicRange; }
    // The state value of a state index: index x StateDynamicRange / StateResolution, held to
    // 0 .. StateDynamicRange; 0 while StateResolution is not positive.
    double StateIndexToValue(double index) const;
    // The same over a number of states and a dynamic range given (a negative range holds to 0).
    static double StateIndexToValue(double index, double states, double dynamicRange);
    double GetKeptExclusionProbability() const { return m_keptExclusionProbability; }

    // toStage: the first stage takes CellTypeColor; otherwise CellTypeColor takes the first
    // stage's ZoneColor.  Color then follows CellTypeColor; with analyze, a cell type inside a
    // model submits "AnalyzeData();".  Nothing without a first stage.
    void SyncColorWithFirstStage(bool toStage, bool analyze);

    // The model's parameter database (the local one, asked for through the tree and kept while
    // it lives); null when none answers.
    CAllCommonParameters* GetParameterDatabase();

    // --- Overrides ------------------------------------------------------------------------------
    // Match-status override: every expression profile's MatchStatus is remembered (in list
    // order), then set to status on the profiles whose ProfileType is not 0; Restore puts the
    // remembered values back (nothing when none were remembered).
    void OverrideMatchStatus(bool status);
    void RestoreMatchStatus();
    // The cell type's gate state and cluster state in the model's list-mode engine, both named
    // "G<position among the list's members + 1>": the gate state is found or made with the
    // equation CellTypeGateExpression (an existing one stops colouring events), the cluster state
    // with the value position + 1.  Nothing outside a model or without an engine.
    void RegisterGateAndClusterStates();
    // Deletes the information sections the cell type listed in its last analysis (those not
    // marked KeepInfoSection) and empties the list; nothing while the model is quiet or does not
    // update its information, and nothing without the information object.
    void ClearInformationSections();
    // The cell type's position in the analysis list of the current analysis.
    qint32 GetAnalysisIndex() const { return m_analysisIndex; }
    void SetAnalysisIndex(qint32 index) { m_analysisIndex = index; }
    // --- End of overrides ---------------------------------------------------------------------

    // --- Whole-cell-type profile operations (each over "All_CT_Params" in list order) ---
    // MatchStatus := status (partners told) on every profile whose ProfileType is not 0; with
    // analyze, a cell type inside a model then has the model analyse at once.
    void SetMatchStatusOfAll(bool status, bool analyze);
    // Every profile writes itself back into the model's parameter database.
    void UpdateDatabaseFromParameters();
    // Every profile keeps a copy of its definition points under the slot, or takes back its
    // profile type and point values from it.
    void KeepPointSets(qint32 slot);
    void RestorePointSets(qint32 slot);
    // --- End of whole-cell-type profile operations ---

    // --- Profile selection and table clearing ---------------------------------------------------
    // Flag bits of CollectParameters, each a condition on a profile.
    enum CollectFlag : qint32 {
        kCollectEnabled = 1,      // EnableParameter and not DisableParameterOverride
        kCollectMatched = 2,      // MatchStatus
        kCollectBranched = 4,     // Branched
        kCollectUnbranched = 8,   // not Branched
        kCollectConstant = 16,    // ProfileType 1
        kCollectProgression = 32  // ProfileType above 1
    };
    // Appends the profiles of "All_CT_Params", in list order, that meet every chosen condition
    // (allRequired; no bit chosen takes every profile) or at least one (no bit chosen takes
    // none).  True when the list holds anything afterwards.
    bool CollectParameters(QList<CZV_CellTypeParameter*>& list, qint32 flags, bool allRequired) const;
    // Empties the model's "ListModeBuffer" (UsedNumberOfRows 0) and zeroes "Parameter Means" and
    // "Parameter Observed SDs" of the table's requested rows; with analyse submits
    // "AnalyzeData();".
    void ClearTableMeans(bool analyse);

    // --- Statistics after analysis ------------------------------------------------------------------
    // Finishes the per-state table after the merge (its UpdateStatistics).
    void UpdateTableStatistics();
    // Unlocks the table, clears the gate's update mark and, while the model publishes results,
    // sets CellTypeSelectionFidelity and fills the cell type's information section.
    void ComputeStatistics();
    // " " + ParameterPhenotype of every enabled, not overridden, typed, classifying profile.
    QString GetPhenotypeText() const;
    // Name + "_" + the profile's Name + "_Label".
    QString MeasurementLabelName(const CZV_CellTypeParameter* profile) const;
    // Adds the current point values of every enabled, matched profile and the width of every
    // active stage to their running statistics under the file; true when anything was added.
    bool UpdateTrackedStatistics(qint32 fileId);
    // Hands back what the classification preparation built (the table's ReleaseAnalysis).
    void ReleaseClassificationData();
    // The information sections of the cell type and its stages, each name once.
    void AddInformationSection(const QString& name);
    const QStringList& GetInformationSections() const { return m_informationSections; }
    // --- End of statistics after analysis -----------------------------------------------------------

    // --- Whole-cell-type profile operations and the shown profile -------------------------------
    // Every profile's fittable values get their changed mark (MarkFittablePoints of the profile),
    // then the table builds its event bins again at its next preparation.
    void MarkAllFittablePoints();
    // The expression profiles of the cell type, in list order.
    QList<CZV_CellTypeParameter*> GetProfiles() const;
    // Adds the active stages' information units to the batch's result columns (mode 0 labels,
    // statistics and medians; 1 labels and statistics; 2 labels and medians) and reads the batch's
    // current file again so that they are filled; units that do not exist are passed over.
    void AddDatabaseFields(quint32 mode);
    // Every profile whose DisableParameterOverride is false takes its point values from their
    // running statistics over the analysed files, drawn at random with random.
    void SetPointsFromStatistics(bool random);
    // Makes the profile the one the page shows: the previously shown profile's ParameterSelected
    // goes false, this one's true.  Nothing for null or for the profile already shown.  The
    // property sheet itself is the page's, which this cell type does not have yet.
    void ShowParameterProperties(CZV_CellTypeParameter* profile);
    // The profile whose properties the page shows; null when none.
    CZV_CellTypeParameter* GetShownProfile() const;
    // The state-frequency graph's "Low SI" and "High SI" markers, which that graph hands over;
    // null when none.  The positions are the state indices the markers were last moved to.
    void SetStateIndexMarkers(CDumbObject* low, CDumbObject* high);
    CDumbObject* GetLowStateIndexMarker() const;
    CDumbObject* GetHighStateIndexMarker() const;
    // Lays out the page's header (design box and version label); a cell type without a page has
    // nothing to lay out.
    void RefreshPageHeader();
    // --- End of whole-cell-type profile operations ----------------------------------------------

    // --- Messages, requests and the page (ZV_CellTypeMessages.cpp, ZV_CellTypePageSteps.cpp) ----
    // The page's messages while editing is unlocked (profile selection, marker moves, profile
    // database and file actions, animation suspend and resume, tab and node clicks); locked, all
    // go to the base.
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    // "CellType Address", "All CellType Zones Address" and "Canvas Widget" (null before the page).
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    // EditAllParameters and EditAllZones queue the editor of the profile or stage list.
    void OnActionProperty(qint32 propertyId) override;
    // Registers ("Animate On") or removes the classification animation named "Animate Name"; the
    // timer runs while any is registered, and its end is told with notification 9, code 4096.
    void AnimateProgression(CDataTransfer* packet);
    QStringList GetAnimationNames() const;
    // The registered animation records by "Animate Name", for the layers that draw them.
    const QMap<QString, CDataTransfer*>& GetAnimations() const { return m_animations; }
    qint32 GetLowMarkerPosition() const { return m_lowMarkerPosition; }
    qint32 GetHighMarkerPosition() const { return m_highMarkerPosition; }
    bool IsEditingUnlocked() const { return m_editingUnlocked; }
    // The page's canvas object; null before the page exists or without the page layer.
    CSmartObject* GetPageCanvas() const;
    CSmartObject* GetCanvasWidget() const { return GetPageCanvas(); }
    // Builds the page through the page layer (nothing without it, or when it exists).
    void BuildPage();
    // The page widget the page layer made (the parent of the cell type's own prompts); null
    // before the page exists or without the page layer.
    QWidget* GetPageWidget() const;
    // The page canvas's tool palette, rebuilt from scratch (21 modes, 20 buttons).
    void BuildCreationPalette(CSmartObject* canvas);
    void SetEditingEnabled(bool enabled);
    // Floats the page out of the main window's cell-type tabs or docks it back.
    void DockPage(bool undock);
    // The expert-analysis graphics on the page: the overlay graph (or null), the heat-map frame
    // (or null) and the two-parameter graphs of the best separating profile pairs.
    CSmartObject* CreateProgressionPlot();
    CSmartObject* CreateHeatMap();
    void CreateImportantBivariates();
    // Lays out a page of the model's report that summarises the cell type (header, stage tables,
    // the graph bands of its flagged profiles), after asking whether to replace a page of the
    // same name; nothing without the report's page builder.
    void CreateReportPage();
    // Ticking the cell type in the model's Ostrel' maps: this build has no maps, so it changes
    // nothing and answers false with the reason in error.
    bool AddToOstrelMaps(QString* error = nullptr);
    void CreateChildren() override;
    void CreateAllCommunications() override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void ConvertFromVersion(quint16 storedVersion) override;
    void OnChildrenLoaded() override;
    void OnChildrenSerialized(CArchive& archive) override;
    // Never another cell type, the model or one of the model's own parts.
    bool TakesNewChildFromStream(const QString& name, qint32 classId) const override;
    void OnAddedToParent() override;
    quint16 GetClassVersion() const override { return 2; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CellType"); }


    // --- Preparation for classification ----------------------------------------------------------
    // Run by the model in this order: PrepareGate for every cell type, then the profile list's
    // preparation, PrepareParameterColumns and the tables' PrepareGateStates; before each
    // classification run PrepareForClassification.  The results stay until the next analysis.

    // Ties the cell type to its gate state (gate index = its position among its parent's
    // children) and its cluster state.  True when the gate state was marked for update or the
    // model colours events by cell type.
    bool PrepareGate();
    // Decides the enabled and matched profiles and their columns of the packet's "Transformed"
    // group (a profile whose column the packet lacks is switched off), then runs the table's
    // PrepareAnalysis.
    void PrepareParameterColumns(CSmartListMode* packet);
    // Caches the classification settings, sizes the table to StateResolution rows and one column
    // per profile, fills "Same As Before" and runs the table's PrepareColumns.
    void PrepareForClassification();
    // RequestedNumberOfColumns of the seven profile groups of the table.
    static void SetTableColumnCounts(CZV_CellTypeTable* table, qint32 count);
    // Builds every matched profile's state distributions and marks the states where all of them
    // repeat the previous state.
    void BuildSameAsBeforeColumn(CZV_CellTypeTable* table);
    // Resets the running statistics of every value of every point and of every stage.
    void ResetAllRunningStatistics();

    const QList<CZV_CellTypeParameter*>& GetEnabledProfiles() const { return m_enabledProfiles; }
    const QList<CZV_CellTypeParameter*>& GetMatchedProfiles() const { return m_matchedProfiles; }
    const QList<qint32>& GetTransformedColumns() const { return m_transformedColumns; }
    // One row per matched profile: ParameterIndex, AssociatedParameter.
    const CMatrix<int>& GetProfileIndexRows() const { return m_profileIndexRows; }
    bool IsGateOn() const { return m_gateOn; }
    qint32 GetGateIndex() const { return m_gateIndex; }
    qint32 GetClusterStateColumn() const { return m_clusterStateColumn; }
    double GetCachedBranchLinkage() const { return m_cachedBranchLinkage; }
    qint32 GetCachedClassificationType() const { return m_cachedClassificationType; }
    double GetCellTypeShareTotal() const { return m_cellTypeShareTotal; }
    void AddCellTypeShare(double share) { m_cellTypeShareTotal += share; }
    bool IsRebuildRequested() const { return m_rebuildRequest; }
    void SetRebuildRequest(bool on) { m_rebuildRequest = on; }
    bool HasMatchedProfile() const { return m_hasMatchedProfile; }
    void SetHasMatchedProfile(bool on) { m_hasMatchedProfile = on; }
    bool HasMatchedProgression() const { return m_hasMatchedProgression; }
    void SetHasMatchedProgression(bool on) { m_hasMatchedProgression = on; }
    // Whether a profile takes part in scoring: enabled, MatchStatus, not overridden, two points.
    static bool IsMatchedProfile(CZV_CellTypeParameter* profile);
    // --- End of preparation for classification -------------------------------------------------

    // --- Automatic fitting and state positions (ZV_CellTypeAutoFit.cpp, ZV_CellTypeXPositions.cpp)
    // The profile kind of a fitting pass that takes every profile with a type.
    static constexpr qint32 kEveryProfileKind = -1;
    // Whether a pass of the kind takes the profile: kind -1 takes ProfileType 1 and above, kind k
    // ProfileType k, except that ProfileType 5 belongs to kind 4 (kind 5 takes nothing); Branched
    // must equal branched, the profile must be enabled and not overridden, and for the kinds -1
    // and 1 a Constant profile's UseForEnriching must equal forEnrichment.
    static bool IsTakenByFittingPass(const CZV_CellTypeParameter* profile, qint32 kind, bool branched,
                                     bool forEnrichment);
    // One pass of the automatic fitting over the profiles the kind takes, in list order: each is
    // fitted (its FitProfile), and the cell type's state positions are estimated again after a
    // progression's fit when StateIndexRCS is above 1.5.  Review Mode, the profile's or the cell
    // type's pause shows a continue dialog before and after each profile ("Skip to next cell
    // type" ends the pauses, not the fitting).  aborted is set when the user stopped (Cancel of a
    // dialog) or a fit reported a stop; the pass then ends.  The number of profiles taken,
    // including the one the pass ended at.
    qint32 AutoFitParameters(qint32 kind, bool& aborted, bool branched, bool forEnrichment);
    // Whether the fit of a profile asks for the state positions to be estimated again: the
    // StateIndexRCS is above 1.5, the profile a progression with a fitted State value.
    static bool WantsStatePositionEstimate(double stateIndexRCS, qint32 profileType, bool hasFittedStates);
    // EstimateXPositions and its evaluation are with the expert analysis below.
    // --- End of automatic fitting and state positions ---

    // --- Model document, identity and object-model hooks -----------------------------------------
    // The model document two levels up (the cell type sits in its cell-type list); null outside a
    // model.
    CZV_CellTypeMap* GetModelDocument() const;
    // "G<position among the parent's children + 1>", "G0" without a parent: the name of the cell
    // type's gate state and cluster state in the engine.
    QString GetGateStateName() const;
    // CellTypeTotalEvents when the cell type took part in the last analysis, else the model's
    // unclassified count ("Waste"); 0 without either.
    qint32 GetEventCount() const;
    // The packet the model analyses; null outside a model.
    CSmartListMode* GetModelListModePacket() const;
    // A t-SNE map of the model lists this cell type (a check-box item named after its UserName
    // that is ticked).
    bool IsUsedByMaps() const;
    bool IsInOstrelMaps() const { return IsUsedByMaps(); }
    // Every point value of every profile drops its repeated relations.
    void RemoveDuplicateRelations();
    // Every relation below the cell type resolves its link path again.
    void UpdateRelationLinkPaths();
    // Links (or unlinks) the State values of the selected handles of the enabled profiles to the
    // first of them that is fitted, "Linear to" at their present distance; nothing with fewer
    // than two such values or none fitted.
    void LinkSelectedPoints(bool link);
    // The page header's frequency label (with the RCS) and title; nothing without a page.
    void UpdateStateFrequencyLabel();
    void RefreshPageTitle();

    void InitMembers();
    void OnCopied(CDumbObject* source) override;
    void OnRemoveFromParent() override;
    void ProcessObject(CDataTransfer* packet) override;
    QString GetDescription() override;
    void PrepareSerialize(CArchive& archive) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;

    // --- Animations ----------------------------------------------------------------------------
    // The progression animation sweeps two markers, AnimationPercentSeparation apart, along the
    // state axis (0 to 100), one step per AnimationSpeed ms, and rests AnimationPause ms between
    // sweeps; the classification animation flashes the cell type's partners (notification 9,
    // 4097 and 4098 in turn).  Both run on the object's timers; the ticks are public so that they can
    // be driven without an event loop.
    void UpdateProgressionAnimation();
    void OnProgressionTick();
    void OnClassificationTick();
    qint32 GetProgressionTimerId() const { return m_progressionTimer; }
    // The step counter: the next window start, or minus the resting ticks left.
    qint32 GetProgressionPosition() const { return m_progressionTick; }
    // The marker positions the animation placed last (0 and 100 when it stopped).
    std::pair<qint32, qint32> GetProgressionWindow() const { return m_progressionWindow; }
    qint32 GetClassificationTimerId() const { return m_animationTimer; }
    qint32 GetClassificationTicks() const { return m_animationTick; }

    // --- Expert analysis and x-positions ------------------------------------------------------
    // Moves the fitted States of the matched, classifying progression profiles together so that
    // the events spread evenly along the states (minimising DegreeOfUniformity); nothing while
    // the model locks state-index fitting.  A failed initialisation sets the user-abort flag.
    void EstimateXPositions();
    // The profile to give its suggested type next (see zv::expert::SuggestNext), with that type.
    CZV_CellTypeParameter* SuggestNextProfile(qint32& chosenType, bool branchedPhase);
    // Picks, types and fits profiles until none is left (at most 21), then optimises the model;
    // true when it stopped on an abort or a fitting step that reported a stop.
    bool RunExpertAnalysis(bool autoStage, bool createGraphics);
    // Shows the graph panels of the enabled profiles (showEnabled) or hides them all; nothing
    // for profiles without a graph panel.
    void ShowParameterPanels(bool showEnabled);
    // Every profile shows or hides its definition-point handles.
    void ShowPointEditors(bool show);
    // How often the running expert analysis picked the profile.
    qint32 GetExpertAttempts(const CZV_CellTypeParameter* profile) const;
    // After a type change of the profile: when StateIndexRCS rose by more than 0.3 above
    // rcsBefore, the profile takes back its kept point set 1 (its points and type before the
    // change), the x-positions are estimated again when the RCS is still above 1.5, and the pick
    // counts once more.  True when it reverted.
    bool RevertWorseProfileType(CZV_CellTypeParameter* profile, double rcsBefore);
    // The x-position minimiser's evaluation: classifies the model's events once.
    void DoClassifyForXPositions(CDataTransfer* packet);

    // --- Commands and whole-cell-type operations ------------------------------------------------
    // Reads the ".typ" file at the path; an empty path asks, starting in FilePath.
    bool OpenCellType(const QString& path);
    // Writes the ".typ" file at the path; an empty path asks, proposing the UserName.
    bool SaveCellType(const QString& path);
    // The profile named by the text, else at the text's index (no number reads as 0); the first
    // without text.  Null when none.
    CZV_CellTypeParameter* GetParameter(const QString* nameOrIndex) const;
    // The profile of the measurement (looked up in the parameter database), added before
    // `before` (at the end for null) when the cell type has none; with show its graph and sheet
    // are shown.  Null when the database does not know the measurement.
    CZV_CellTypeParameter* AddParameterForMeasurement(const QString& name, bool show, CDumbObject* before);
    // A new profile of the measurement name and profile type, added at the end: the database
    // entry of the name's lookup name is taken (made, and SelectedForEdit, when there is none),
    // the profile named by its LookupParamName copies it and lays out the type's points.  Null
    // without a database or a profile list.
    CZV_CellTypeParameter* AddNamedParameter(const QString& name, qint32 profileType);
    // Queues the script that opens the profile list's editor and then analyses again:
    // cellType = GetCellType("<Name>"); cellType.EditCellTypeParameters(); AnalyzeData();
    void SubmitParameterSelection();
    // Removes and deletes every expression profile.
    void RemoveAllParameters();
    // A profile for every measurement of the packet that the database knows and the cell type
    // lacks, in display-name order when SortParameterNames (numeric, case-insensitive).
    void SelectAllParameters();
    // ExclusionProbability back to its kept value and every profile's points restored; true when
    // the profile list exists and every profile succeeded.  ResetCellType also re-analyses.
    bool RestoreInitialValues(bool fromInitial, bool propagate);
    bool ResetCellType();
    // ExclusionProbability 0 (Show) or back to OldExclusionProbability (Hide); with all, the
    // other cell types of the model first, and "AnalyzeData();" submitted when this one changed.
    void ShowRarePopulations(bool all);
    void HideRarePopulations(bool all);
    void ShowCellTypeTable();
    // The common-properties object (made on first use) refreshed from the cell type, and its
    // modal editor: 1 when accepted.
    CDumbObject* GetCommonPropertiesObject();
    // The same object serves the cell-type wizard's properties page.
    CDumbObject* GetWizardPropertyObject() { return GetCommonPropertiesObject(); }
    // Removes the user-deletable expression profiles; nothing without a profile list.
    void RemoveUserProfiles();
    int EditCommonProperties();
    // The page's context menu at the global position, shown through the page layer (nothing while
    // the system is locked or without the page layer); the entry chosen runs RunContextMenuEntry.
    void RunContextMenu(const QPoint& globalPos);
    // The context menu's entries, in menu order, and what the one of the text does (an unknown
    // text does nothing).
    static QStringList ContextMenuEntries();
    void RunContextMenuEntry(const QString& entry);
    bool IsContextMenuEnabled() const { return m_editingUnlocked; }
    // The action of a CellTypeUtilityActions choice (1 to 12; others do nothing).
    void RunUtilityAction(qint32 action);

    void DoAutoCalculateZones(CDataTransfer* packet);
    void DoDeleteParameter(CDataTransfer* packet);
    void DoDoParamSelection(CDataTransfer* packet);
    void DoEditCellTypeParameters(CDataTransfer* packet);
    void DoEditCellTypeZones(CDataTransfer* packet);
    void DoEstimateAllXPositions(CDataTransfer* packet);
    void DoExpertAnalysis(CDataTransfer* packet);
    void DoFidelityAnalysis(CDataTransfer* packet);
    void DoGetCanvasWidget(CDataTransfer* packet);
    void DoGetParameter(CDataTransfer* packet);
    void DoOpenCellType(CDataTransfer* packet);
    void DoResetCellType(CDataTransfer* packet);
    void DoSaveCellType(CDataTransfer* packet);
    void DoSelectAllParameters(CDataTransfer* packet);
    void DoSelectParameter(CDataTransfer* packet);
    void DoShowCellTypeTable(CDataTransfer* packet);
    void DoShowRareCellTypePopulations(CDataTransfer* packet);

    // --- Fidelity analysis --------------------------------------------------------------------
    // Analyses the model once for every subset of the matched progression profiles (all
    // switched on or off), shows the fidelity and RCS of each and writes them as a tab-delimited
    // file; every candidate ends matched.  Asks before more than 8 candidates and refuses more
    // than 16.  False when nothing was analysed (no model, refused, declined).
    bool FidelityAnalysis();
    // --- End of expert analysis, commands, reactions, animations and fidelity ----------------

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void SetUpCellType();
    // Builds the shown-property list of this object; the descriptors are completed once per run.
    void RegisterFirstUse();

    qint32 m_id = 0;
    qint32 m_analysisIndex = 0;
    bool m_hasMatchedProfile = false;
    bool m_hasMatchedProgression = false;
    qint32 m_stateCount = 0;
    double m_dynamicRange = 0.0;
    qint32 m_lowMarkerPosition = 0;
    qint32 m_highMarkerPosition = 100;
    CPointer m_lowMarker;
    CPointer m_highMarker;
    qint32 m_progressionTimer = -1;
    qint32 m_progressionTick = 0;
    CZV_CellTypeTable* m_table = nullptr;
    QMap<QString, CDataTransfer*> m_animations;
    qint32 m_animationTimer = -1;
    qint32 m_animationTick = 0;
    double m_selectionFidelitySum = 0.0;
    bool m_animationSuspended = false;
    QStringList m_informationSections;
    double m_keptExclusionProbability = 0.0;
    bool m_readOlderVersion = false;  // the cell type being read was stored by an older version
    bool m_editingUnlocked = true;
    bool m_beingDestroyed = false;
    CPointer m_parameterDatabase;
    // The profiles' MatchStatus before the last OverrideMatchStatus, in list order.
    QList<bool> m_rememberedMatchStatus;
    // The profile whose properties the page shows.
    CPointer m_shownProfile;

    // --- Preparation for classification (not saved) ---
    QList<CZV_CellTypeParameter*> m_enabledProfiles;
    QList<CZV_CellTypeParameter*> m_matchedProfiles;
    QList<qint32> m_transformedColumns;
    CMatrix<int> m_profileIndexRows;
    bool m_gateOn = false;
    qint32 m_gateIndex = -1;
    qint32 m_clusterStateColumn = -1;
    double m_cachedBranchLinkage = 0.0;
    qint32 m_cachedClassificationType = 0;
    double m_cellTypeShareTotal = 0.0;
    bool m_rebuildRequest = false;

    // --- Expert analysis, commands and animations (not saved) ---
    QHash<const CDumbObject*, qint32> m_expertAttempts;
    // The function data of the x-position minimisation, refreshed after every classification.
    std::vector<double> m_expectedPerState;
    std::vector<double> m_observedPerState;
    std::unique_ptr<CDumbObject> m_commonProperties;
    std::pair<qint32, qint32> m_progressionWindow{0, 100};
};

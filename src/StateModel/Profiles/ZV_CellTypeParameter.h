#pragma once
// An expression profile: how one measurement of one cell type changes along the cell type's
// progression of states.  It lives in the cell type's list "All_CT_Params", one per measurement,
// and owns, in this order: its control definition points ("AllDefPts"), the older transform
// settings read only from version-0 documents ("TransformName"), its display transform ("New
// TransformName", linear 0 .. 10000 onto 0 .. 100), its per-state data ("Param Distributions",
// one row per state, groups "Smooth Param Surface", "Integer-based State Data" and "Double-based
// State Data") and a copy of its measurement's name conditions ("All Parameter Conditions").
//
// The profile names its measurement by LookupParamName: the entry of that name in the cell type's
// parameter database gives it colour, abbreviation, spread and display transform when it is made
// from the entry, and its conditions are copied in before every save.  Its points and values ask
// for it by its own request (answered with "CellTypeParameter"), so the nearest profile above a
// point always answers.  The probability tables built from the points are held apart from this
// object's properties: they are work data rebuilt before every analysis.

#include "SmartSystem/CCheckedChild.h"
#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Profiles/PeakLogic.h"
#include "StateModel/Profiles/StateDistributions.h"
#include "mathematics/CMatrix.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <memory>
#include <typeinfo>
#include <vector>

class CAllCommonParameters;
class CAllParameterConditions;
class CCommonParameter;
class CNRPlus;
class CStatistics;
class CRCGroup;
class CRowColumn;
class CSmartTransform;
class CSplinesAndPolys;
class CZV_AllCellTypeParameters;
class CZV_AllDefinitionPoints;
class CZV_CellType;
class CZV_ParameterDefinitionPoint;
class CZV_Value;
class QDateTime;
class QWidget;

struct CZV_ProfileFitState;
namespace zv::layouts {
struct ProfileLayout;
}

// Deletes what the fitting keeps (see ProfileFitState.h), so that holders need not know it.
struct CZV_ProfileFitStateDeleter
{
    void operator()(CZV_ProfileFitState* state) const;
};

class CZV_CellTypeParameter : public CSmartObject
{
    ZV_CLASS(CZV_CellTypeParameter)
    Q_DECLARE_TR_FUNCTIONS(CZV_CellTypeParameter)

public:
    static constexpr qint32 kAnalyzedProblemEPKey = zv::KeyIdOf("AnalyzedProblemEP");
    static constexpr qint32 kAssociatedParameterKey = zv::KeyIdOf("AssociatedParameter");
    static constexpr qint32 kAutoSmoothingKey = zv::KeyIdOf("AutoSmoothing");
    static constexpr qint32 kAverageObsCVKey = zv::KeyIdOf("AverageObsCV");
    static constexpr qint32 kAverageObsSDKey = zv::KeyIdOf("AverageObsSD");
    static constexpr qint32 kBestFitResponseVariableKey = zv::KeyIdOf("BestFitResponseVariable");
    static constexpr qint32 kBranchedKey = zv::KeyIdOf("Branched");
    static constexpr qint32 kCVModeKey = zv::KeyIdOf("CVMode");
    static constexpr qint32 kDebugFittingKey = zv::KeyIdOf("DebugFitting");
    static constexpr qint32 kDefinitionPointInformationKey = zv::KeyIdOf("DefinitionPointInformation");
    static constexpr qint32 kDisableParameterOverrideKey = zv::KeyIdOf("DisableParameterOverride");
    static constexpr qint32 kEnableParameterKey = zv::KeyIdOf("EnableParameter");
    static constexpr qint32 kEstimatePointsKey = zv::KeyIdOf("EstimatePoints");
    static constexpr qint32 kEstimationForSDKey = zv::KeyIdOf("EstimationForSD");
    static constexpr qint32 kEstimationRangeKey = zv::KeyIdOf("EstimationRange");
    static constexpr qint32 kFactor1Key = zv::KeyIdOf("Factor1");
    static constexpr qint32 kFitDifferenceDistanceKey = zv::KeyIdOf("FitDifferenceDistance");
    static constexpr qint32 kFitProjectionKey = zv::KeyIdOf("FitProjection");
    static constexpr qint32 kHasValidStatsKey = zv::KeyIdOf("HasValidStats");
    static constexpr qint32 kIncludeForAutoStagingKey = zv::KeyIdOf("IncludeForAutoStaging");
    static constexpr qint32 kInverseProfileKey = zv::KeyIdOf("InverseProfile");
    static constexpr qint32 kLineSpreadValueKey = zv::KeyIdOf("LineSpreadValue");
    static constexpr qint32 kLockFitKey = zv::KeyIdOf("LockFit");
    static constexpr qint32 kLogLikeKey = zv::KeyIdOf("LogLike");
    static constexpr qint32 kLookupParamNameKey = zv::KeyIdOf("LookupParamName");
    static constexpr qint32 kMatchStatusKey = zv::KeyIdOf("MatchStatus");
    static constexpr qint32 kMaxParamResolutionKey = zv::KeyIdOf("MaxParamResolution");
    static constexpr qint32 kMaxProfileTypeKey = zv::KeyIdOf("MaxProfileType");
    static constexpr qint32 kMaximumTransitionKey = zv::KeyIdOf("MaximumTransition");
    static constexpr qint32 kMeanDifferenceRatioKey = zv::KeyIdOf("MeanDifferenceRatio");
    static constexpr qint32 kMinPeakDeflectionThresholdKey = zv::KeyIdOf("MinPeakDeflectionThreshold");
    static constexpr qint32 kMinPeakHeightThresholdKey = zv::KeyIdOf("MinPeakHeightThreshold");
    static constexpr qint32 kMinStatePeakHeightThresholdKey = zv::KeyIdOf("MinStatePeakHeightThreshold");
    static constexpr qint32 kMinimumObsLineSpreadKey = zv::KeyIdOf("MinimumObsLineSpread");
    static constexpr qint32 kNegativeNumberOffsetKey = zv::KeyIdOf("NegativeNumberOffset");
    static constexpr qint32 kNumberOfRespondersKey = zv::KeyIdOf("NumberOfResponders");
    static constexpr qint32 kOpenParameterKey = zv::KeyIdOf("OpenParameter");
    static constexpr qint32 kParameterAbbreviationKey = zv::KeyIdOf("ParameterAbbreviation");
    static constexpr qint32 kParameterColorKey = zv::KeyIdOf("ParameterColor");
    static constexpr qint32 kParameterExportPathKey = zv::KeyIdOf("ParameterExportPath");
    static constexpr qint32 kParameterHighFractionKey = zv::KeyIdOf("ParameterHighFraction");
    static constexpr qint32 kParameterIndexKey = zv::KeyIdOf("ParameterIndex");
    static constexpr qint32 kParameterInterpolateKey = zv::KeyIdOf("ParameterInterpolate");
    static constexpr qint32 kParameterLockTransformKey = zv::KeyIdOf("ParameterLockTransform");
    static constexpr qint32 kParameterLowFractionKey = zv::KeyIdOf("ParameterLowFraction");
    static constexpr qint32 kParameterNormalRangeKey = zv::KeyIdOf("ParameterNormalRange");
    static constexpr qint32 kParameterPauseAndContinueKey = zv::KeyIdOf("ParameterPauseAndContinue");
    static constexpr qint32 kParameterPauseSecondsKey = zv::KeyIdOf("ParameterPauseSeconds");
    static constexpr qint32 kParameterPhenotypeKey = zv::KeyIdOf("ParameterPhenotype");
    static constexpr qint32 kParameterSelectedKey = zv::KeyIdOf("ParameterSelected");
    static constexpr qint32 kParameterUtilityActionsKey = zv::KeyIdOf("ParameterUtilityActions");
    static constexpr qint32 kPercentNegativeThresholdKey = zv::KeyIdOf("PercentNegativeThreshold");
    static constexpr qint32 kPredictedPeakKey = zv::KeyIdOf("PredictedPeak");
    static constexpr qint32 kProfileTypeKey = zv::KeyIdOf("ProfileType");
    static constexpr qint32 kRequiredKey = zv::KeyIdOf("Required");
    static constexpr qint32 kSaveParameterKey = zv::KeyIdOf("SaveParameter");
    static constexpr qint32 kSmoothingBandWidthKey = zv::KeyIdOf("SmoothingBandWidth");
    static constexpr qint32 kSteeperSideFitKey = zv::KeyIdOf("SteeperSideFit");
    static constexpr qint32 kTotalPercentRespondersKey = zv::KeyIdOf("TotalPercentResponders");
    static constexpr qint32 kTransitionPointsKey = zv::KeyIdOf("TransitionPoints");
    static constexpr qint32 kTryNewPeakCodeKey = zv::KeyIdOf("TryNewPeakCode");
    static constexpr qint32 kUseForClassifyingKey = zv::KeyIdOf("UseForClassifying");
    static constexpr qint32 kUseForEnrichingKey = zv::KeyIdOf("UseForEnriching");
    static constexpr qint32 kVarianceSourceKey = zv::KeyIdOf("VarianceSource");
    static constexpr qint32 kWeightSmoothingKey = zv::KeyIdOf("WeightSmoothing");
    // Keys of the parameter database that version-0 and version-1 profiles carried themselves.
    static constexpr qint32 kFindBCoefModeKey = zv::KeyIdOf("FindBCoefMode");
    static constexpr qint32 kFindMinLinearRangeModeKey = zv::KeyIdOf("FindMinLinearRangeMode");

    // The answer entry of the profile's request (its command base).
    static constexpr const char* kRequestEntry = "CellTypeParameter";

    // Column counts of the state-data groups.
    static constexpr qint32 kSmoothSurfaceColumns = 100;
    static constexpr qint32 kIntegerStateColumns = 7;
    static constexpr qint32 kDoubleStateColumns = 24;

    CZV_CellTypeParameter();
    CZV_CellTypeParameter(const QString& name, const QString& userName);
    ~CZV_CellTypeParameter() override;

    // --- Children and links ------------------------------------------------------------------------

    CZV_AllDefinitionPoints* GetAllDefinitionPoints() const;
    CZV_ParameterDefinitionPoint* GetDefinitionPointAt(qint32 index) const;
    qint32 GetPointCount() const;
    // At least two definition points.
    bool HasProfile() const;
    CSmartTransform* GetTransform() const;
    CAllParameterConditions* GetAllParameterConditions() const;
    CRowColumn* GetParamDistributions() const;
    CRCGroup* GetSmoothParamSurface() const;
    CRCGroup* GetIntegerStateData() const;
    CRCGroup* GetDoubleStateData() const;
    qint32 GetSmoothSurfaceColumn() const;
    qint32 GetIntegerStateDataColumn() const;
    qint32 GetDoubleStateDataColumn() const;
    // The row table of "Param Distributions" with one more lock; null while the table is busy.
    quint8*** LockDistributions(qint32* error = nullptr);
    void UnlockDistributions();

    CZV_CellType* GetCellType() const;
    CSmartObject* GetCellTypeMap() const;
    QObject* GetGraph() const { return m_graph; }
    void SetGraph(QObject* graph) { m_graph = graph; }

    // The parameter-database entry named by LookupParamName in the cell type's database; with
    // warn a missing entry is also reported in a warning box.
    CCommonParameter* FindDatabaseParameter(bool warn);
    // ParameterAbbreviation, else the database entry's abbreviation (made when it has none).
    QString GetAbbreviation();
    // Resets the running statistics of every value of every point.
    void ResetValueStatistics();

    // --- Classification tables (built before an analysis, read by the classification workers) ---
    //
    // The preparation sizes the tables to MaxParamResolution bins x StateResolution states and
    // takes two locks on "Param Distributions" (its integer and real state data stay addressable
    // while the workers run); the build fills the tables from the points; ResetFittingState gives
    // the locks back.  Between preparation and release the row accessors are plain pointer
    // arithmetic and may be used from any thread.

    // Sizes and zero-fills the tables and locks "Param Distributions" twice.
    void PrepareForClassification();
    // Fills both tables, the per-state model columns and the points' branch data.  When nothing
    // the tables are made from changed since the last build (the points' values and settings,
    // the profile's and the cell type's settings, the storage) and the state data still hold what
    // that build wrote, the tables are kept and only the points' branch data are made again.
    void BuildStateDistributions();
    void NormalizeStateDistributions();
    // Leaves the classification state: writes NumberOfResponders and releases the two locks.
    void ResetFittingState();
    // Bins and states of the last preparation (0 before any).
    qint32 GetTableBins() const { return m_tableBins; }
    qint32 GetTableStates() const { return m_tableStates; }
    // |NegativeNumberOffset| of the last preparation: the bin of intensity 0.
    qint32 GetTableOffset() const { return m_tableOffset; }
    // The S probability values of bin row `bin` (each row's largest value is 1).
    const double* ProbabilityRow(qint32 bin) const { return m_tables.data() + qsizetype(bin) * m_tableStride; }
    // The S chi-square values of bin row `bin` (100 where nothing contributed).
    const double* ChiSquareRow(qint32 bin) const
    {
        return m_tables.data() + qsizetype(bin) * m_tableStride + m_tableStates;
    }
    // Per bin: the largest probability over the states before the row scaling, and the mean.
    double GetBinMaximum(qint32 bin) const { return m_binStatistics[qsizetype(bin) * 3]; }
    double GetBinMean(qint32 bin) const { return m_binStatistics[qsizetype(bin) * 3 + 1]; }
    // Cached at preparation.
    bool IsConstantProfile() const { return m_cachedProfileType == 1; }
    qint32 GetCachedProfileType() const { return m_cachedProfileType; }
    bool IsClassifyingProfile() const { return m_cachedClassifying; }
    qint32 GetCachedInverseProfile() const { return m_cachedInverse; }
    double GetCachedExclusionProbability() const { return m_cachedExclusion; }
    bool HasFittedStateValues() const { return m_hasFittedState; }
    // Whether the profile appears on the report pages the cell type lays out (the wizard's
    // "Include on Report"); a plain flag of the running program, not stored with the profile.
    bool IncludeOnReport = true;
    // The state's distribution equals the previous state's (integer column 4 of the state data).
    bool RepeatsPreviousState(qint32 state) const;
    // Model mean and SD at the state (real columns 2 and 4 of the state data), and those of the
    // non-responders of a branch (columns 3 and 5); 0 for states the table does not hold.  These
    // four and RepeatsPreviousState read through the preparation's locks; outside a preparation
    // they take a lock of their own and so belong to the GUI thread.
    double GetStateModelMean(qint32 state) const;
    double GetStateModelSD(qint32 state) const;
    double GetStateNonResponderMean(qint32 state) const;
    double GetStateNonResponderSD(qint32 state) const;
    // 2 x states reals, zeroed at every preparation, for the fitting passes.
    CMatrix<double>& EvaluationTable() { return m_evaluationTable; }
    // The responder count of the analysis, written into NumberOfResponders on release.
    void SetResponderCount(qint32 count) { m_responderCount = count; }
    qint32 GetResponderCount() const { return m_responderCount; }

    // Observed data of the last analysis: one count per bin (sized by the per-state table), the
    // bins x states matrix accumulated by the merge and its normalised copy.
    QList<double>& IntensityHistogram() { return m_intensityHistogram; }
    CMatrix<double>& ObservedBinStateMatrix() { return m_observedBinState; }
    CMatrix<double>& NormalizedBinStateMatrix() { return m_normalizedBinState; }

    // --- Queries on the profile curve --------------------------------------------------------------

    // The first k >= 1 with State(k-1) <= x < State(k) (raw state values), with the two points;
    // -1 and nulls when no pair brackets x.
    qint32 FindSegmentAtState(double x, CZV_ParameterDefinitionPoint** left = nullptr,
                              CZV_ParameterDefinitionPoint** right = nullptr) const;
    // Mean and SD of the profile at the raw state value x; false, with both 0, where the profile
    // has no segment or the segment's type has no curve.
    bool InterpolateAtState(double x, double& mean, double& sd);
    // A random intensity (transformed scale) from the prepared tables' distribution of the state;
    // 0 when the tables are not prepared.
    double DrawIntensityAtState(double state);
    // The line spread as shown to users: the SD, or a %CV in CVMode for linear measurements.
    double SpreadValue(double mean, double sd) const;
    bool HasBranchPoint() const;
    // The mean of the first branch point carrying a "Responder Fraction", with its state, SD and
    // fraction in the outputs given; all 0 without such a point.
    double GetBranchPointValues(double* state = nullptr, double* sd = nullptr,
                                double* responderFraction = nullptr) const;
    // Mean and SD of branch `branch` of the profile; false with zeros when it has no such branch.
    bool GetBranchValues(qint32 branch, double& mean, double& sd) const;

    // --- Restoring initial values ---
    // With keepCurrent every value of the points that may change puts its CurrentValue aside
    // and takes its InitialValue; without, it takes back the value put aside.  False when the
    // profile has no point list.
    bool RestorePointValues(bool keepCurrent);

    // --- Kept point sets ---
    // A kept set is the child "TempAllDefPts" + slot: a scratch copy of "AllDefPts" (its value
    // changes mark nothing in the model) with, in its own ProfileType key, the profile type at the
    // time of the copy, and SerializeChildren false, so its points are not saved with a document.
    // The kept set of the slot, or null.
    CZV_AllDefinitionPoints* FindPointSet(qint32 slot) const;
    // Copies the points into the slot, creating the set when missing; a later keep overwrites it.
    void KeepPointSet(qint32 slot);
    // Takes back the profile type (partners told, the profile's own reaction left out) and, when
    // the kept set holds as many points, each point's values (point by point, only where the
    // point and its copy hold as many values).  Nothing without both lists.
    void RestorePointSet(qint32 slot);
    // --- End of kept point sets ---

    // --- The file the profile's data came from ---
    // Recorded when the profile is bound to a packet while an FCS file is open: the file's
    // UniqueFileID and name (0 and empty before).
    void RecordSourceFile(qint32 fileId, const QString& fileName)
    {
        m_recordedFileId = fileId;
        m_recordedFileName = fileName;
    }
    qint32 GetRecordedFileId() const { return m_recordedFileId; }
    const QString& GetRecordedFileName() const { return m_recordedFileName; }
    // --- End of the file the profile's data came from ---

    // --- Fittable values and statistics over files ----------------------------------------------------

    // Bits of CollectFittablePoints: conditions on a value, its point or the profile, and the
    // kinds of value to take.
    enum FittableBit : qint32 {
        kFitFitted = 0x1,             // the value's FitStatus and CanChange
        kFitState = 0x2,              // "State" values (none while the model locks state fitting)
        kFitParam = 0x4,              // "Param" values
        kFitSD = 0x8,                 // "SD" values
        kFitSelectedHandle = 0x10,    // the point's handle on the graph is selected
        kFitMatched = 0x20,           // the profile's MatchStatus
        kFitPeakEstimated = 0x40,     // EstimateFromClosestPeak above 0 and CanChange
        kFitAsymmetry = 0x80,
        kFitFlatten = 0x100,
        kFitResponderFraction = 0x200,
        kFitSplice1 = 0x400,
        kFitSplice2 = 0x800,
        kFitEnabled = 0x1000,         // the profile's EnableParameter
    };
    // The values marked for refitting.
    static constexpr qint32 kMarkFittableBits = 0x1EAE;
    // Appends, point by point, the values the bits select (within a point: Asymmetry, Flatten,
    // Splice1, Splice2, Responder Fraction, Param, State, SD).  Nothing unless the profile has
    // more than one point and, with kFitEnabled, EnableParameter is set.  With requireAll every
    // condition bit must hold; without, a value is taken when its kind is asked for, when the
    // condition bits hold, or, with kFitMatched, whenever MatchStatus is set.  True when the list
    // grew.
    bool CollectFittablePoints(QList<CZV_Value*>& list, qint32 bits, bool requireAll) const;
    // Appends every value of every point; true when the list grew.
    bool CollectAllValues(QList<CZV_Value*>& list) const;
    // Gives the values of kMarkFittableBits their changed mark.
    void MarkFittablePoints();
    // Every value of every point takes its running mean over the files (with random, a normal
    // deviate of that mean and SD); EstimationRange becomes the larger of 10 and the widest
    // distance from a peak-estimated value's mean to its lowest or highest value.  A value without
    // statistics (StatNumber 0) keeps its value.  Nothing without a point list.
    void SetPointsFromStatistics(bool random);

    // --- Profile types and point layouts -------------------------------------------------------
    //
    // ProfileType chooses the family of curves; UpdateDragPointsForType throws the points away
    // and lays out the type's starting points with their fitted values and relations (the layouts
    // themselves are plain data, ProfileLayouts.h).  The counts of the NLevels, cell-tracking and
    // phenotype layouts are asked through the prompt service.

    static QString GetProfileTypeName(qint32 type);
    // The type a keyword text names; peak receives the peak index of a Constant choice
    // ("BRIGHTEST" counts the profile's peak list).
    qint32 ParseProfileTypeKeyword(const QString& text, qint32& peak);
    // Replaces the points by the type's layout and records the type (partners told, not the
    // profile's own reaction); a graph showing the profile gets new handles before the type is
    // recorded and repaints its plots after.  Nothing without "AllDefPts".
    void UpdateDragPointsForType(qint32 type);
    // A point (spread 3.0) appended to "AllDefPts"; null without the list.
    CZV_ParameterDefinitionPoint* AddDefinitionPoint(const QString& name, double intensity, double state);
    // The shared finishing step over the points as they stand.
    void FinishDefinitionPointLayout();
    void CreateCustomPoints(qint32 points);
    void CreateNLevelsPoints();
    // generations below 2 asks for the number.
    void CreateCellTrackingPoints(qint32 generations);
    void CreatePhenotypePoints();
    // Sets ProfileType (and PredictedPeak) from a keyword text; with AutoEstimateParameters the
    // estimators run after a progression type.  False for no cell type or type None.
    bool ApplyProfileTypeKeyword(const QString& text);
    // 1 selection marker, 2 progression marker, 3 other.
    qint32 GetMarkerKind() const;
    void DoChooseProfileType(CDataTransfer* packet);

    // --- Phenotype levels ------------------------------------------------------------------------

    // Inserts a phenotype after the level end at (or just before) the index by splitting the
    // following phenotype; the level end's index, or -1 when refused (with a warning).
    qint32 AddLevelOrPhenotypePoints(qint32 index);

    // --- Automatic profile-type choice and peaks -------------------------------------------------
    //
    // AutoChooseProfileType finds the peaks of the profile's measurement (the unclassified events,
    // the profile's own histogram, or its histograms per group of states, as far as the cell type
    // has been analysed), keeps them in the peak list and says which types fit them.  It does not
    // change ProfileType.  The peak arithmetic is PeakLogic.h's.

    void AutoChooseProfileType();
    zv::ProfilePeakList& GetPeaks();
    const QString& GetProfileSuggestion();
    const QStringList& GetProfileChoices();
    double GetTotalSeparationScore();
    double GetTotalMeanTravel();
    CSplinesAndPolys& GetWholeHistogramFinder();
    CSplinesAndPolys& GetStateFinder();
    CSplinePeak* AddOrMergePeak(qint32 firstState, qint32 lastState, const CSplinePeak& candidate,
                                CSplinePeak* previous);
    bool AcceptSecondaryPeak(qint32 firstState, qint32 lastState, const CSplinePeak& secondary, QString& note);
    double PeakSeparation(const CSplinePeak& peak);
    CSplinePeak* FindNearestPeak(const CSplinePeak* excluded, double mean, double state, bool skipMarked);
    double TotalPeakArea();
    double MeanTravel();
    double UpdateSeparationScores();
    // Rebuilds the peak list from the per-state peak slots of "Param Distributions".
    bool FindStatePeakRuns(qint32 states);
    bool ArrangeStatePeaks();
    void SwapPeaks(qint32 i, qint32 j);
    // ParameterPhenotype from the abbreviation and the sign of the profile (or of its linked
    // Constant profile).
    void UpdatePhenotype();
    static QString PhenotypeSuffix(qint32 profileType, qint32 peakFinder, qint32 inverseMode);
    // The Constant profiles of other cell types that are tied to this one point by point.
    CZV_CellTypeParameter* FindLinkedConstantProfile(qint32 index);
    qint32 CountLinkedConstantProfiles();
    bool AddValuesToStatistics(qint32 fileId);
    // Takes a different display transform (refused when locked) and chooses again.
    bool AdoptTransform(CSmartTransform* transform);

    // --- Fitting passes --------------------------------------------------------------------------


    // The whole fitting of the profile; true when it stopped early (user abort or a sub-step
    // that reported a stop).
    bool FitProfile(bool organizeGraphs);
    // Values from the peak list; true when there was nothing to do.
    bool EstimateFromPeaks(bool reanalyse);
    bool EstimateSDsFromStatistics(bool reanalyse);
    // The body of EstimatePointValues (kinds 0 to 5).
    bool EstimateValues(qint32 kind);
    // The inner States of step and level profiles from the peaks.
    void EstimateLevelStates();
    bool MergePeaksToLevelCount();
    double ChoosePeakForValue(qint32 finder, bool isParameter, const CSplinePeak* excluded, double currentValue,
                              double range, bool& found, double state);
    void ScaleFittablePoints(double factor);
    // Every value that has an initial value and may change takes its initial value (fromInitial)
    // or the value put aside; propagate restores the linked Constant profiles too.  Always true.
    bool RestorePointValues(bool fromInitial, bool propagate);
    void ResetStateData();
    void ClearStateData();
    void ClearPeaks();
    bool HasLinkedConstantPoints(CZV_CellTypeParameter* other);
    // The pause between passes (continue dialog, 5 s); true when the user aborted.
    bool ShowFittingStep(const QString& text);
    bool IsStateAwarePeakChoice();
    // Classification runs the fitting of this profile has asked the model for.
    qint64 GetFittingClassifications();
    void DoEstimatePointValues(CDataTransfer* packet);
    void DoResetParameterProfile(CDataTransfer* packet);

    // --- Refinement and state-index estimation ------------------------------------------------

    // Minimises EvaluateParameterProfile over the fitted values; true when the user aborted.
    bool RefineValuesAndSDs(bool reanalyse);
    // The objective: rebuilds the tables from the points and writes BestFitResponseVariable.
    void EvaluateParameterProfile();
    // Spreads the classified events evenly along the states by moving the fitted States; true on
    // an error or an abort.
    bool EstimateStateIndexValues();
    // 0 done, 1 aborted, 2 the analysis could not be initialised.
    qint32 DistributeStateIndices();
    void SetupStateIndexMinimization(quint32 bits);
    void DoEvaluateParameterProfile(CDataTransfer* packet);
    // The state-index minimiser's evaluation: classifies the model's events once.
    void DoClassifyForFitting(CDataTransfer* packet);

    // --- Property reactions ---
    //
    // OnPropertyChanged tests the changed key against the reaction rows in a fixed order; the
    // first row that matches applies.  A quiet change ("NotifyControl" 4) only reaches the rows
    // of MatchStatus and LogLike; nothing reacts while an archive is being read or written.

    // The profile's own notification (type -1) after its low- or high-fraction intensities were
    // computed again.
    static constexpr qint64 PROFILE_NOTIFICATION = s_commandBase + 1;
    // The model document's notification types sent for a profile: peak-detection settings
    // changed (no packet), colour and abbreviation ("Arg1" the profile's Name, "Arg2" the value).
    static constexpr qint32 kPeakSettingsChanged = 4096;
    static constexpr qint32 kColorChanged = 4098;
    static constexpr qint32 kAbbreviationChanged = 4099;

    // The status label of the tool panel that holds the profile's graph: colour and tool tip
    // from EnableParameter, DisableParameterOverride, UseForClassifying and ProfileType.
    // Nothing unless the graph sits in such a panel.
    void UpdateStatusLabel();
    void SetLabelToolTip(const QString& text, quint32 mode);
    // The points' SD values from VarianceSource, LineSpreadValue, CVMode and LogLike.  "Observed
    // SDs" takes the per-state table's observed SD at each point's state (the SD value's
    // AverageValue where the table has none) and leaves the SDs alone without valid statistics;
    // "Manual Point Entry" only touches points shown by a handle, and only with applyToHandles.
    void ApplyLineSpread(bool applyToHandles);
    // Cell tracking: Factor1 becomes the offset of the "Linear to" relation of each generation's
    // end Param to the next generation's Param.  Nothing below 4 points.
    void ApplyIntensityShift();
    // Level profiles: MaximumTransition bounds each transition pair's States (a negative value
    // lifts the bound); 0 also closes the last pair at its middle.  Nothing below 4 points.
    void ApplyMaximumTransition();
    // Constant, step and level profiles take their Param, SD and inner States from the peak list;
    // false for other types or without peaks.
    bool PlacePointsOnPeaks();
    // --- End of property reactions ---

    // --- Utility actions and point handles ---
    //
    // ParameterUtilityActions runs one rarely used action per choice and falls back to 0 at once,
    // so that choosing the same action again runs it again.  Point handles live on the profile
    // graph; points without a handle are passed over.

    void ShowPointEditors(bool show);
    void DeselectAllPoints();
    void SetPointsEditable(bool editable);
    // The whole-histogram finder's peaks, rejected ones with their reasons, in a table; nothing
    // while the finder is busy.
    void ShowAllPeaks();
    // The same for one state chosen by the user ("Enter State"); nothing without a cell type,
    // while the state finder is busy, when the user cancels or without observed data.
    void ShowAllPeaksAtState();
    // Inner States evenly over the axis (cell tracking: each generation's end); nothing below 3
    // points.
    void DistributeControlPoints();
    // Every point takes point 0's Param and SD.  Nothing below 2 points.
    void LevelControlPoints();
    // Every second point sits 3.9 SDs above the one two places before it.  Nothing below 2 points.
    void StackControlPoints();
    // SetDefinitionPoint(index, state, parameter): errors 2 for a missing argument or an index
    // outside the points; then State and Param of the point, in that order.
    void DoSetDefinitionPoint(CDataTransfer* packet);
    // --- End of utility actions and point handles ---

    // --- Script commands ---------------------------------------------------------------------------

    void DoGetParameterGraph(CDataTransfer* packet);
    void DoUpdateDragDefinitionPoints(CDataTransfer* packet);

    // --- Overrides ---------------------------------------------------------------------------------

    void OnPropertyChanged(CDataTransfer* packet) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnActionProperty(qint32 propertyId) override;
    void CopyFrom(CDumbObject* source) override;
    void OnFinishAdd() override;
    // The properties dialog offers "Open..." and "Save..." of a profile file.
    void PrepareEditProperties(CEditProperties* dialog) override;
    int Edit(bool modal, QWidget* parent) override;
    quint16 GetClassVersion() const override { return 2; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CellTypeParameter"); }
    QString GetDescription() override;
    void OnChildrenLoaded() override;
    void ConvertFromVersion(quint16 storedVersion) override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;

    // Runs a named operation of the profile graph ("UpdateMatchStatusIcon", "InvalidatePlots",
    // "UpdatePlotArea", "SwitchOffMeansLimitsAndModel"); nothing without a graph.
    void CallGraph(const char* operation) const;

private:
    // --- Property reactions and utility actions ---
    // Row 15 of the reactions: the points, peaks and dependent keys after a new ProfileType.
    void ReactToProfileType(bool changed);
    // The line every reaction that re-analyses submits, forced past a running script line.
    void SubmitAnalyzeData();
    void RunUtilityAction(qint32 action);
    // The SD a point takes from the per-state table's observed SDs; false where the table has
    // no positive value for the point's state.
    bool ObservedSDAtState(double stateValue, double& sd) const;
    // --- End of property reactions and utility actions ---

    void SetUpProfile();
    // The graph's definition-point handles are made again from the points (nothing without graph).
    void ClearGraphHandles();
    // Adds the missing column groups of "Param Distributions".
    void AddMissingStateGroups();
    CAllCommonParameters* GetParameterDatabase() const;

    // The cell of the state data through the held locks; null when not held or out of range.
    quint8* StateDataCell(bool real, qint32 state, qint32 column) const;
    // The value of a state-data cell, through the held locks or a lock of its own; 0 when the
    // table, the group, the row or the column is missing.
    double ReadStateData(bool real, qint32 state, qint32 column) const;
    // Gives back the locks the preparation took.
    void ReleaseDistributionLocks();
    // Everything the table build reads, as bit patterns in a fixed order.
    void CollectBuildInputs(std::vector<quint64>& inputs, const zv::states::StateColumn<qint32>& repeat,
                            const zv::states::StateColumn<double>* columns, qint32 columnCount) const;
    // The state-data columns the build writes, as bit patterns column by column; whether they
    // still hold what the last build left; how many cells they have.
    void CollectBuiltStateData(std::vector<quint64>& data, const zv::states::StateColumn<qint32>& repeat,
                               const zv::states::StateColumn<double>* columns, qint32 columnCount) const;
    bool StateDataAsBuilt(const zv::states::StateColumn<qint32>& repeat, const zv::states::StateColumn<double>* columns,
                          qint32 columnCount) const;
    qsizetype StateDataCount(const zv::states::StateColumn<qint32>& repeat, const zv::states::StateColumn<double>* columns,
                             qint32 columnCount) const;

    mutable CPointer m_cellType;
    QObject* m_graph = nullptr;
    // The graph's panel found last and what its status label was last made from.
    struct ShownStatus
    {
        const QObject* parent = nullptr;
        const std::type_info* parentType = nullptr;
        CDumbObject* panel = nullptr;
        bool made = false;
        quint64 panelStamp = 0;
        qint32 selected = 0;
        qint32 code = 0;
    };
    ShownStatus m_shownStatus;

    // Classification tables: bin rows of the states' probabilities followed by their chi-squares.
    std::vector<double> m_tables;
    qsizetype m_tableStride = 0;
    qint32 m_tableBins = 0;
    qint32 m_tableStates = 0;
    qint32 m_tableOffset = 0;
    std::vector<double> m_segmentTable;  // 5 rows of states + 1
    std::vector<double> m_binStatistics;  // bins x 3
    // The inputs of the last build (empty when the tables hold none to reuse), the state data and
    // bin statistics as it left them, and the working copy of the inputs.
    std::vector<quint64> m_builtFrom;
    std::vector<quint64> m_builtStateData;
    std::vector<double> m_builtBinStatistics;
    std::vector<quint64> m_buildInputs;
    zv::states::NormalizeScratch m_normalizeScratch;
    std::vector<double> m_drawBuffer;     // one per bin
    CMatrix<double> m_evaluationTable;
    qint32 m_cachedProfileType = 0;
    bool m_cachedClassifying = true;
    qint32 m_cachedInverse = 0;
    double m_cachedExclusion = 0.0;
    bool m_hasFittedState = false;
    qint32 m_responderCount = 0;
    // Locks held on "Param Distributions" with the row tables and group indices they gave.
    qint32 m_heldLocks = 0;
    quint8*** m_integerRows = nullptr;
    quint8*** m_realRows = nullptr;
    qint32 m_integerGroup = -1;
    qint32 m_realGroup = -1;
    // The children every analysis asks for, found last: the point list, the transform, the state
    // table and its groups (the surface, and the places of the surface and the state data).
    CCheckedChild<CZV_AllDefinitionPoints> m_keptPoints;
    CCheckedChild<CSmartTransform> m_keptTransform;
    CCheckedChild<CRowColumn> m_keptDistributions;
    CCheckedChild<CRCGroup> m_keptSurface;
    CCheckedChild<CDumbObject> m_keptSurfaceGroup;
    CCheckedChild<CDumbObject> m_keptIntegerGroup;
    CCheckedChild<CDumbObject> m_keptDoubleGroup;
    // Observed data of the last analysis.
    QList<double> m_intensityHistogram;
    CMatrix<double> m_observedBinState;
    CMatrix<double> m_normalizedBinState;
    // Curve set-up shared by the table build and the queries; random draws.
    std::unique_ptr<CStatistics> m_statistics;
    std::unique_ptr<CNRPlus> m_random;

    // --- Fitting (not saved) ---
    CZV_ProfileFitState& FitState();
    // Applies a layout's points and steps to "AllDefPts" (ProfileLayouts.h).
    void ApplyLayout(const zv::layouts::ProfileLayout& layout, qint32 type);
    // Re-analyses the model (its quiet switch cleared); the initialisation code, 1 without model.
    qint32 ReanalyseModel();
    // One classification run of an initialised model, quiet unless final.
    void ClassifyModel(bool final);
    std::unique_ptr<CZV_ProfileFitState, CZV_ProfileFitStateDeleter> m_fitState;

    // =============================================================================================
    // Editing, the parameter database and linking (ZV_CellTypeParameterEditor.cpp,
    // ZV_CellTypeParameterDatabase.cpp, ZV_CellTypeParameterLinking.cpp)
    // =============================================================================================
public:
    // --- Editor ---
    // The profile types the property editors offer, in menu order, and the ProfileType value each
    // stands for ("None" 0, "Constant" 1, "StepUp" 4, "StepDown" 5, "ThreeLevels" 6, "NLevels" 31).
    // One list for the class, built on first use.
    static const QStringList& EditorProfileTypeNames();
    static const QList<qint32>& EditorProfileTypeValues();
    // Run by both constructors: the first time in a run it describes the class's keys (captions,
    // prompts, choice lists, editors, validators, text forms, the keys that report every change,
    // Branched not stored) and enters the profile's command names; every time it lays out the
    // profile's property sheet.
    void DefineEditProperties();
    // The small dialog of the profile's most used settings, opened from its graph.  Without a
    // graph that has a confidence-limits layer only UserName reaches the dialog's holder and
    // nothing opens.
    void EditCommonProperties();
    // The holder of the common-properties dialog (made on first use).
    CDumbObject* GetCommonPropertiesHolder();
    // The cell type's profile list that holds this profile, once the profile is linked into the
    // tree; null before.
    CZV_AllCellTypeParameters* GetParentList() const;
    // The profile's side of a point's "delete the level after me": only a warning, and only for
    // profiles of a list that are not phenotype profiles.
    void DeleteLevelAfterPoint(CZV_ParameterDefinitionPoint* point);

    // --- Parameter database ---
    // Lets the user map the profile's database entry onto another live entry of the database,
    // which is merged into it; nothing outside a cell type of a model document.
    void MatchToCommonParameter();
    // Stores a copy of the profile as the template named after the cell type's UserName in its
    // database entry; nothing without an entry.
    void StoreInDatabase(bool showConfirmation);
    // The profile takes over its entry's names, colour, abbreviation, spread and transform; without
    // an entry the measurement is marked absent (EnableParameter false).
    void UpdateFromDatabaseParameter(bool showMessage);
    // The profile's database entry takes over the profile's lookup name and transform; a missing
    // entry is made from the profile (named after it, with its user name, transform, colour and
    // abbreviation).  The entry then takes the profile's name conditions as its own.  Nothing
    // without a database.
    void UpdateDatabaseParameter();
    // Asks for a file and appends the point values and, for a bound profile with a type, the
    // per-state model and observed values as one tab-delimited block.
    void ExportModelPointValues();
    // The export block with the given time stamp (lines ended by CR LF).
    QString ModelPointValuesText(const QDateTime& stamp);

    // --- Linking ---
    // The Constant profiles of the same database parameter in the model's other cell types that
    // are not disabled, in the model's order.
    QList<CZV_CellTypeParameter*> GetLinkCandidates() const;
    // The menu of link candidates (None and Constant profiles only); links or unlinks the entry
    // chosen.  True when one was chosen.
    bool ShowLinkMenu(QWidget* parent);
    // Makes this profile a linked copy of the target: the target's layout and values, the even
    // points' Param and SD tied "Equal to" both ways, MatchStatus on.
    void LinkToProfile(CZV_CellTypeParameter* target);
    // Commits the point values of this profile and, for a Constant profile, of every profile linked
    // to it, directly or through others; each profile once.
    void CommitDefinitionPoints();

private:
    // The graph's confidence-limits layer; null without a graph or layer.
    CDumbObject* FindConfidenceLimitsLayer() const;
    // One step of the commit walk; visited holds the profiles committed so far.
    void CommitLinkedDefinitionPoints(QList<const CZV_CellTypeParameter*>& visited);

    std::unique_ptr<CDumbObject> m_commonHolder;
    bool m_committing = false;

    // --- The file the profile's data came from (not saved) ---
    qint32 m_recordedFileId = 0;
    QString m_recordedFileName;
};

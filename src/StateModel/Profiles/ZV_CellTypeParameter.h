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
// object (the state-distribution work of the classification).

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CAllCommonParameters;
class CAllParameterConditions;
class CCommonParameter;
class CRCGroup;
class CRowColumn;
class CSmartTransform;
class CZV_AllDefinitionPoints;
class CZV_CellType;
class CZV_ParameterDefinitionPoint;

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

    // --- Script commands ---------------------------------------------------------------------------

    void DoGetParameterGraph(CDataTransfer* packet);
    void DoUpdateDragDefinitionPoints(CDataTransfer* packet);

    // --- Overrides ---------------------------------------------------------------------------------

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnActionProperty(qint32 propertyId) override;
    void CopyFrom(CDumbObject* source) override;
    void OnFinishAdd() override;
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

private:
    void SetUpProfile();
    // The graph's definition-point handles are made again from the points (nothing without graph).
    void ClearGraphHandles();
    // Adds the missing column groups of "Param Distributions".
    void AddMissingStateGroups();
    CAllCommonParameters* GetParameterDatabase() const;

    mutable CPointer m_cellType;
    QObject* m_graph = nullptr;
};

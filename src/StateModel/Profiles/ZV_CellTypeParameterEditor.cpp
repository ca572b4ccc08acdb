// What an expression profile gives the generic property editors: the descriptors of its keys
// (captions, prompts, choice lists, editors, validator ranges, text forms and the two marks), the
// rows of its property sheet, the small common-properties dialog that its graph opens, and two
// services of its points (the parent list and the warning of "delete the level after").
//
// The descriptors are shared by every profile and filled once per run, at the first construction;
// the sheet rows belong to each profile and are laid out again by every constructor.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include <utility>

using EP = CZV_CellTypeParameter;

namespace {

// Keys of the "Conf Limits" layer of the profile graph, which the common-properties dialog edits.
constexpr qint32 kConfLimitShowLowNormalHighKey = zv::KeyIdOf("ConfLimitShowLowNormalHigh");
constexpr qint32 kConfLimitShowPeakSearchRangeKey = zv::KeyIdOf("ConfLimitShowPeakSearchRange");

constexpr qint32 kPhenotypeProfile = 30;

constexpr zv::KeyCaption kProfileTexts[] = {
    {EP::kProfileTypeKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Expression Profile"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Choose an expression profile."), true},
    {EP::kMaxProfileTypeKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Maximum Profile"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "The most complex profile allowed in the Expert Analysis System."), true},
    {EP::kEnableParameterKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Live"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "When this property is true, the parameter exists in the loaded file."),
     true},
    {EP::kDisableParameterOverrideKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Disable Profile"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Disable this expression profile."), true},
    {EP::kParameterPhenotypeKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Phenotype"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Enter the phenotype for this marker in this cell type (e.g. CD3+).")},
    {EP::kMatchStatusKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Expression Profile On"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Check to turn the expression profile on for classification."), true},
    {EP::kLockFitKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Lock Profile Type"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Check to lock the current expression profile.  If true, it will not try to change this "
                       "expression profile during the Expert Analysis.")},
    {EP::kParameterLockTransformKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Lock Transform"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "If true, the parameter's transform will not be updated when reading a listmode file.")},
    {EP::kLogLikeKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Log-like Status"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "If true, the associated database parameter is log; otherwise, linear."),
     true},
    {EP::kCVModeKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Linespread Mode"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "If true, linear parameters are forced to have constant CV if Estimate Linespread is chosen.")},
    {EP::kVarianceSourceKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Variance Source"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Select the source of variance to use in the State Model."), true},
    {EP::kLineSpreadValueKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "SD"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Line spread of the expression profile."), true},
    {EP::kParameterColorKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Color"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Choose a color."), true},
    {EP::kOpenParameterKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Open Profile..."),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Click to open a parameter from disk.")},
    {EP::kSaveParameterKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Save Profile..."),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Click to save a parameter to disk.")},
    {EP::kFactor1Key, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Cell Tracking Intensity Shift"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Cell tracking profiles use it for param intensity shifts per generation."),
     true},
    {EP::kEstimationRangeKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Estimation Range"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Enter the percent estimation range.  For example, a value of 5 will search -5% to +5% of the "
                       "current parameter value.")},
    {EP::kParameterUtilityActionsKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Rarely Used Actions"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Choose a utility action to perform."), true},
    {EP::kTransitionPointsKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Allow Transitions"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "When checked, control definition points that have their transition property set, will "
                       "transition as a signmoidal curve.")},
    {EP::kParameterInterpolateKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Allow Interpolation"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "When checked, parameter values will interpolate between control definition points.")},
    {EP::kParameterIndexKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Measurement Index"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Index into the statistical tables."), true},
    {EP::kAssociatedParameterKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Listmode Parameter"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Parameter index into the listmode file."), true},
    {EP::kAverageObsCVKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Average Obs %CV"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Average observed %CV (linear line spread, measurement error + biologic heterogeneity) for "
                       "all the states for this parameter."),
     true},
    {EP::kAverageObsSDKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Average Obs SD"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Average observed transform SD (line spread, measurement error + biologic heterogeneity) for "
                       "all the states for this parameter."),
     true},
    {EP::kMinimumObsLineSpreadKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Min Observed Line-spread"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Minimum observed line-spread for all the states for this parameter."),
     true},
    {EP::kParameterAbbreviationKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Measurement"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Choose a short abbreviation that will be associated with this parameter."),
     true},
    {EP::kParameterPauseAndContinueKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Pause and Continue"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Check if you want a pause and continue dialog to appear in auto analysis after the parameter "
                       "has been fit.")},
    {EP::kParameterPauseSecondsKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Paused Delay"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Numer of seconds to pause in auto analysis (-1=no timer).")},
    {EP::kUseForEnrichingKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Use for Enriching"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "This property is only used for Constant PP's and controls whether AutoAnalysis will use this "
                       "PP for Enriching."),
     true},
    {EP::kUseForClassifyingKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Use for Classifying"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "If true, this parameter will be used to classify an event to a specific cell type and state "
                       "index."),
     true},
    {EP::kDefinitionPointInformationKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Store Definition Points"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Check to store all the definition point information.")},
    {EP::kParameterLowFractionKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Low Fraction"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Enter the low fraction for the hi-lo graphics and stats."), true},
    {EP::kParameterHighFractionKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "High Fraction"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Enter the high fraction for the hi-lo graphics and stats."), true},
    {EP::kNegativeNumberOffsetKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Negative Number Offset"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Negative number offsets for the origin of the surface plots.")},
    {EP::kMaxParamResolutionKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Maximum Expression Profile Resolution"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Maximum resolution for the expression profile.")},
    {EP::kAutoSmoothingKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Auto Smoothing"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Finds the optimal bandwidth to smooth the data prior to finding peaks."),
     true},
    {EP::kWeightSmoothingKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Weight Smoothing"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Appropriately weight the smoothing routine."), true},
    {EP::kTryNewPeakCodeKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "New Peak Finding Strategy"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "New peak finding strategy."), true},
    {EP::kSmoothingBandWidthKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Smoothing"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Applies more or less smoothing to the data."), true},
    {EP::kPercentNegativeThresholdKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Merge Peaks Below"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Peaks below this threshold will be merged into one (default=1)."),
     true},
    {EP::kMeanDifferenceRatioKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Peak Separation"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "If the peak separation {abs(mean1-mean2)/(sd1+sd2)} is greater, the peaks are different."),
     true},
    {EP::kFitDifferenceDistanceKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Fit Distance"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Filters detected peaks where the fitted mean is too far from the peak's location."),
     true},
    {EP::kSteeperSideFitKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Peak Fitting Method"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Choose peak fitting method to find peak location and standard deviation. Dimmer and brighter "
                       "side use robust statistics instead of fitting for SD estimation."),
     true},
    {EP::kMinPeakHeightThresholdKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Minimum Peak Height"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Minimum peak height threshold in counts for a peak to be acceptable."),
     true},
    {EP::kMinStatePeakHeightThresholdKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Minimum State Peak Height"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Minimum state peak height threshold in counts for a peak to be acceptable."),
     true},
    {EP::kMinPeakDeflectionThresholdKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Peak Deflection Threshold"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Minimum peak deflection (vertical deflection*100/sd) for a peak to be acceptable."),
     true},
    {EP::kBestFitResponseVariableKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Best Fit Response Variable"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Best fit response variable.  Used by Estimate SD's And Y's. "), true},
    {EP::kTotalPercentRespondersKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Total Percent Responders"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Total Percent Responders.  Useful for branched progressions. "),
     true},
    {EP::kNumberOfRespondersKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Number of Responders"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Calculated number of responders."), true},
    {EP::kBranchedKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Branched"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "If true, at least one control definition point is a branch."), true},
    {EP::kPredictedPeakKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "PredictedPeak"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Last chosen predicted peak.")},
    {EP::kIncludeForAutoStagingKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Include For Auto Staging"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "If true, include this expression profile for auto staging.")},
    {EP::kMaximumTransitionKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Maximum Transition"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Maximum transition allowed for the expression profile. (if <0.00: any transition allowed)."),
     true},
    {EP::kEstimationForSDKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Estimation For SD"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "If true (default), the system will try to estimate the SD using Closest Peak; otherwise, no "
                       "automatic estimate will be attempted.")},
    {EP::kParameterNormalRangeKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Normal Range"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Enter the number of SD's that define a normal range (used in inverse distributions and "
                       "Halvex)."),
     true},
    {EP::kInverseProfileKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Distribution"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "Select the desired distribution.  Default=Normal. Inverse modes are the complement of the "
                       "normal, low and high pass settings. Normal Range changes degree of overlap."),
     true},
    {EP::kDebugFittingKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Debug Fitting - INTERNAL"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "When this property is true, the system steps through the auto fitting logic for the "
                       "parameter.")},
    {EP::kFitProjectionKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Fit Projection"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "If this property is true, the system will also fit the projection during Optimize Model.")},
    {EP::kRequiredKey, QT_TRANSLATE_NOOP("CZV_CellTypeParameter", "Required"),
     QT_TRANSLATE_NOOP("CZV_CellTypeParameter",
                       "If true, this expression profile must be enabled for the system to analyze the data."),
     true},
};

struct RealRange
{
    qint32 key;
    double bottom;
    double top;
    int decimals;
};

// The real keys with a range; the decimals are also those of the validator.
constexpr RealRange kRealRanges[] = {
    {EP::kLineSpreadValueKey, 0.01, 50.0, 2},
    {EP::kFactor1Key, 0.1, 100.0, 2},
    {EP::kEstimationRangeKey, 0.0, 100.0, 2},
    {EP::kParameterLowFractionKey, 0.0, 1.0, 3},
    {EP::kParameterHighFractionKey, 0.0, 1.0, 3},
    {EP::kMeanDifferenceRatioKey, 0.1, 1.0, 2},
    {EP::kFitDifferenceDistanceKey, 1.0, 4.0, 2},
    {EP::kMinPeakHeightThresholdKey, 0.01, 1000.0, 2},
    {EP::kMinStatePeakHeightThresholdKey, 0.01, 1000.0, 2},
    {EP::kMinPeakDeflectionThresholdKey, 0.1, 50.0, 2},
    {EP::kMaximumTransitionKey, -1.0, 80.0, 2},
    {EP::kParameterNormalRangeKey, 1.0, 5.0, 2},
};

struct IntRange
{
    qint32 key;
    int bottom;
    int top;
};

constexpr IntRange kIntRanges[] = {
    {EP::kParameterPauseSecondsKey, -1, 60},
    {EP::kSmoothingBandWidthKey, 3, 15},
    {EP::kPercentNegativeThresholdKey, 0, 30},
};

// The keys whose value is shown with a fixed number of decimals.
constexpr std::pair<qint32, qint32> kShownDecimals[] = {
    {EP::kLineSpreadValueKey, 2},         {EP::kParameterLowFractionKey, 3},      {EP::kParameterHighFractionKey, 3},
    {EP::kMinPeakHeightThresholdKey, 2},  {EP::kMinStatePeakHeightThresholdKey, 2},
    {EP::kMinPeakDeflectionThresholdKey, 2}, {EP::kMaximumTransitionKey, 2},
};

constexpr qint32 kSliderKeys[] = {
    EP::kLineSpreadValueKey,         EP::kParameterLowFractionKey,        EP::kParameterHighFractionKey,
    EP::kMinPeakHeightThresholdKey,  EP::kMinStatePeakHeightThresholdKey, EP::kMinPeakDeflectionThresholdKey,
};

void SetChoices(qint32 key, const QStringList& texts, const QList<qint32>& values = {})
{
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
    if (!descriptor)
        return;
    auto* editor = CPropertyEditorFactory::CreateChoiceEditor(texts, false, true);
    if (!values.isEmpty())
        editor->SetItems(texts, values);
    descriptor->SetEditor(editor);
}

void SetUpProfileDescriptors()
{
    zv::ApplyKeyCaptions("CZV_CellTypeParameter", kProfileTexts);
    // Shown nowhere, but the selection of a profile must reach it.
    zv::MarkKeysNotifying({EP::kParameterSelectedKey});
    // Branched is derived from the points at every table build.
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(EP::kBranchedKey))
        descriptor->notStored = true;

    for (const RealRange& r : kRealRanges) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(r.key))
            descriptor->SetValidator(new CDoubleValidator(r.bottom, r.top, r.decimals));
    }
    for (const IntRange& r : kIntRanges) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(r.key))
            descriptor->SetValidator(new CIntValidator(r.bottom, r.top));
    }
    for (const auto& [key, decimals] : kShownDecimals) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->SetTextConversion(new CPropertyTextConversion(key, decimals));
    }
    // The spreads, fractions and peak thresholds are set with a slider beside their number, one
    // step per unit of the validator's last decimal (none in a program without widgets).
    for (const qint32 key : kSliderKeys) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            if (CPropertyCreateEditor* slider = CPropertyEditorFactory::CreateSliderEditor(0, 2))
                descriptor->SetEditor(slider);
    }

    // The profile-type editors store type values: the automatic type choice reads MaxProfileType
    // as a type, so both keys take the values of the names they show.
    SetChoices(EP::kProfileTypeKey, EP::EditorProfileTypeNames(), EP::EditorProfileTypeValues());
    SetChoices(EP::kMaxProfileTypeKey, EP::EditorProfileTypeNames(), EP::EditorProfileTypeValues());
    SetChoices(EP::kCVModeKey, {EP::tr("Constant SD"), EP::tr("Constant CV")});
    SetChoices(EP::kVarianceSourceKey, {EP::tr("Estimated Line-spread"), EP::tr("Observed Line-spread"),
                                        EP::tr("Manual Point Entry"), EP::tr("Observed SDs")});
    SetChoices(EP::kParameterUtilityActionsKey,
               {EP::tr("Click to see actions"), EP::tr("Reset Expression Profile"), EP::tr("Hide All Definition Points"),
                EP::tr("Show All Definition Points"), EP::tr("Update From Database Parameter"),
                EP::tr("Export model point values"), EP::tr("View/Edit Conditions..."), EP::tr("Show All Peaks"),
                EP::tr("Show All Peaks At State"), EP::tr("Distribute Control Points..."),
                EP::tr("Level Control Points..."), EP::tr("Stack Control Points...")});
    SetChoices(EP::kSteeperSideFitKey,
               {EP::tr("Both Sides"), EP::tr("Steeper Side"), EP::tr("Dimmer Side"), EP::tr("Brighter Side")});
    SetChoices(EP::kInverseProfileKey, {EP::tr("Normal"), EP::tr("Inverse Normal"), EP::tr("Inverse Low Pass"),
                                        EP::tr("Low Pass"), EP::tr("High Pass"), EP::tr("Inverse High Pass")});

    // The open and save buttons run the profile's own action handlers.
    for (const qint32 key : {EP::kOpenParameterKey, EP::kSaveParameterKey}) {
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        if (!descriptor)
            continue;
        if (CPropertyCreateEditor* button = CPropertyEditorFactory::CreateActionEditor(descriptor->alias, true))
            descriptor->SetEditor(button);
    }

    const QString className = QString::fromLatin1(EP::s_className);
    for (const char* command : {"SetDefinitionPoint", "EstimatePointValues", "GetParameterGraph",
                                "UpdateDragDefinitionPoints", "ChooseProfileType", "ResetParameterProfile"})
        CActionManager::AddActionName(QString::fromLatin1(command), className);
}

}  // namespace

const QStringList& CZV_CellTypeParameter::EditorProfileTypeNames()
{
    // The type names are the same in every language.
    static const QStringList names{QStringLiteral("None"),     QStringLiteral("Constant"),
                                   QStringLiteral("StepUp"),   QStringLiteral("StepDown"),
                                   QStringLiteral("ThreeLevels"), QStringLiteral("NLevels")};
    return names;
}

const QList<qint32>& CZV_CellTypeParameter::EditorProfileTypeValues()
{
    static const QList<qint32> values{0, 1, 4, 5, 6, 31};
    return values;
}

void CZV_CellTypeParameter::DefineEditProperties()
{
    static CFirstConstruction described;
    described.Run(SetUpProfileDescriptors);

    ClearProperties();
    const auto editable = [this](qint32 key) {
        return AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    };
    for (const qint32 key : {kParameterAbbreviationKey, kParameterPhenotypeKey, kProfileTypeKey, kInverseProfileKey,
                             kDisableParameterOverrideKey, kUseForClassifyingKey, kUseForEnrichingKey, kRequiredKey,
                             kEstimationRangeKey, kParameterNormalRangeKey, kMaximumTransitionKey, kFitProjectionKey})
        editable(key);
    // The folder of the last export is kept in the program settings, not shown.
    if (CEditPropertyItem* item = AddProperty(kParameterExportPathKey, CEditPropertyItem::Hidden,
                                              CEditPropertyItem::PropertyRow))
        item->remembered = true;
    editable(kParameterColorKey);
    AddNamedProperty(tr("Peak Detection"), QColor(), QColor::fromRgba(0xFFA0A0A4u));
    for (const qint32 key : {kSteeperSideFitKey, kAutoSmoothingKey, kSmoothingBandWidthKey, kMinPeakHeightThresholdKey,
                             kMinStatePeakHeightThresholdKey, kMinPeakDeflectionThresholdKey,
                             kPercentNegativeThresholdKey, kMeanDifferenceRatioKey, kFitDifferenceDistanceKey})
        editable(key);
}

// --- Common properties ----------------------------------------------------------------------------

CDumbObject* CZV_CellTypeParameter::GetCommonPropertiesHolder()
{
    if (!m_commonHolder)
        m_commonHolder = std::make_unique<CDumbObject>(QStringLiteral("CommonParameterProperties"), QString());
    return m_commonHolder.get();
}

CDumbObject* CZV_CellTypeParameter::FindConfidenceLimitsLayer() const
{
    // The profile graph answers its "Conf Limits" layer; without a graph there is none.
    if (!m_graph)
        return nullptr;
    QObject* layer = nullptr;
    if (!QMetaObject::invokeMethod(m_graph, "FindConfLimits", Qt::DirectConnection, Q_RETURN_ARG(QObject*, layer)))
        return nullptr;
    return dynamic_cast<CDumbObject*>(layer);
}

void CZV_CellTypeParameter::EditCommonProperties()
{
    CDumbObject* holder = GetCommonPropertiesHolder();
    holder->SetStringProperty(kUserNameKey, GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
    CDumbObject* layer = FindConfidenceLimitsLayer();
    if (!layer)
        return;

    const qint32 type = GetIntProperty(kProfileTypeKey);
    const bool constantLike = type == 0 || type == 1;
    const auto copy = [holder](const CPropertyManager* from, qint32 key) {
        holder->SetVariantProperty(key, from->GetPropertyValue(key), kSilent);
    };
    for (const qint32 key : {kProfileTypeKey, kParameterAbbreviationKey, kDisableParameterOverrideKey,
                             kUseForClassifyingKey, kUseForEnrichingKey, kParameterNormalRangeKey})
        copy(this, key);
    copy(layer, kConfLimitShowLowNormalHighKey);
    copy(this, kEstimationRangeKey);
    copy(layer, kConfLimitShowPeakSearchRangeKey);
    if (constantLike)
        copy(this, kInverseProfileKey);
    else
        copy(this, kMaximumTransitionKey);

    holder->ClearProperties();
    holder->AddNamedProperty(tr("Expression Profile"), QColor(), QColor::fromRgba(0xFFA0A0A4u));
    const auto item = [holder](qint32 key, CPropertyManager* owner) {
        holder->AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, owner);
    };
    item(kParameterAbbreviationKey, this);
    item(kProfileTypeKey, this);
    if (constantLike)
        item(kInverseProfileKey, this);
    for (const qint32 key : {kParameterColorKey, kDisableParameterOverrideKey, kUseForClassifyingKey,
                             kUseForEnrichingKey, kEstimationRangeKey, kParameterNormalRangeKey})
        item(key, this);
    if (type > 1)
        item(kMaximumTransitionKey, this);
    item(kConfLimitShowLowNormalHighKey, layer);
    item(kConfLimitShowPeakSearchRangeKey, layer);

    holder->SetStringProperty(
        kDescriptionKey,
        tr("Set these common properties for this expression profile.  <br><br> Select a new type of expression profile "
           "if needed. <br><br>  Many of the graphics use the abbreviation and color properties. <br><br>  For the "
           "Halvex system, it's useful to sometimes have a defined expression profile that does not classify in order "
           "to categorize events.   Also, the Halvex system uses the normal range to determine whether an event is "
           "low, normal, or high. <br><br>  When designing automated systems, the estimation range defines the range "
           "the CDP will search for a closest peak.  If you are modeling multiple cell types, you may want to turn "
           "off the Use For Enriching property.  You can turn on graphic elements to visualize both the normal and "
           "estimation ranges. <br><br> If the expression profile has transitions, you can choose to set the maximum "
           "transition.  Zero transition models are very accurate in determining the location of up and down "
           "transitions for the measurement.  "),
        kNotifyWhenKeyNotifies);
    holder->EditProperties(true, GetMainWindow());
}

// --- Services of the points -----------------------------------------------------------------------

CZV_AllCellTypeParameters* CZV_CellTypeParameter::GetParentList() const
{
    if (!AreLinksCreated())
        return nullptr;
    return dynamic_cast<CZV_AllCellTypeParameters*>(GetParentObject());
}

void CZV_CellTypeParameter::DeleteLevelAfterPoint(CZV_ParameterDefinitionPoint* /*point*/)
{
    if (!GetParentList() || GetIntProperty(kProfileTypeKey) == kPhenotypeProfile)
        return;
    CPromptService::Warning(GetMainWindow(), tr("Warning"), tr("Function not implemented yet"), CPromptService::Ok);
}

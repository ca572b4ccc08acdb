#include "StateModel/Maps/CSmartTSNE.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Maps/CGradientThread.h"
#include "StateModel/Maps/CSPTreeCell.h"
#include "StateModel/Maps/CSearchNNThread.h"
#include "StateModel/Maps/CSimilarityThread.h"
#include "StateModel/Maps/CSmartVpTree.h"
#include "StateModel/Maps/CSymmetrizeThread.h"
#include "StateModel/Maps/CtSNE_BaseProgress.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <QtCore/QtEndian>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <cmath>
#include <cstring>

using T = CSmartTSNE;

ZV_REGISTER_PROPERTY_KEY(T::kMaxEventsKey, "tSNE_MaxEvents", PropertyType::Integer, 10000);
ZV_REGISTER_PROPERTY_KEY(T::kMultidimensionalCauchyKey, "tSNE_MultidimensionalCauchy", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(T::kEntropyKey, "tSNE_Entropy", PropertyType::Real, 5.0);
ZV_REGISTER_PROPERTY_KEY(T::kPercentNeighborhoodKey, "tSNE_PercentNeighborhood", PropertyType::Real, 2.0);
ZV_REGISTER_PROPERTY_KEY(T::kNeighborhoodSizeKey, "tSNE_NeighborhoodSize", PropertyType::Integer, 200);
ZV_REGISTER_PROPERTY_KEY(T::kPerplexityKey, "tSNE_Perplexity", PropertyType::Real, 50.0);
ZV_REGISTER_PROPERTY_KEY(T::kThetaKey, "tSNE_Theta", PropertyType::Real, 0.5);
ZV_REGISTER_PROPERTY_KEY(T::kOutputNumParamsKey, "tSNE_OutputNumParams", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(T::kRandSeedKey, "tSNE_RandSeed", PropertyType::Integer, 1709);
ZV_REGISTER_PROPERTY_KEY(T::kOutlierProbKey, "tSNE_OutlierProb", PropertyType::Real, 0.001);
ZV_REGISTER_PROPERTY_KEY(T::kOutlierThresholdKey, "tSNE_OutlierThreshold", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kOutlierNumNNKey, "tSNE_OutlierNumNN", PropertyType::Integer, 3);
ZV_REGISTER_PROPERTY_KEY(T::kMultipleProcessorsOptionKey, "tSNE_MultipleProcessorsOption", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(T::kThreadPriorityKey, "tSNE_ThreadPriority", PropertyType::Choice, 3);
ZV_REGISTER_PROPERTY_KEY(T::kNumberOfProcessorsKey, "tSNE_NumberOfProcessors", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(T::kMaxIterKey, "tSNE_MaxIter", PropertyType::Integer, 750);
ZV_REGISTER_PROPERTY_KEY(T::kNotificationUpdateIntervalKey, "tSNE_NotificationUpdateInterval", PropertyType::Integer, 50);
ZV_REGISTER_PROPERTY_KEY(T::kGraphUpdateIntervalKey, "tSNE_GraphUpdateInterval", PropertyType::Integer, 50);
ZV_REGISTER_PROPERTY_KEY(T::kInitialProbMultiplierKey, "tSNE_InitialProbMultiplier", PropertyType::Real, 12.0);
ZV_REGISTER_PROPERTY_KEY(T::kUseRealProbIterKey, "tSNE_UseRealProbIter", PropertyType::Integer, 200);
ZV_REGISTER_PROPERTY_KEY(T::kRandomInitializationKey, "tSNE_RandomInitialization", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(T::kNormalDistributionKey, "tSNE_NormalDistribution", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(T::kStandardizedNormalizationKey, "tSNE_StandardizedNormalization", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(T::kScaleDownKey, "tSNE_ScaleDown", PropertyType::Real, 0.0001);
ZV_REGISTER_PROPERTY_KEY(T::kCauchyXScaleKey, "tSNE_CauchyXScale", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(T::kCauchyYScaleKey, "tSNE_CauchyYScale", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(T::kLogCauchyKey, "tSNE_LogCauchy", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(T::kMomentumKey, "tSNE_Momentum", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kFinalMomentumKey, "tSNE_FinalMomentum", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kEtaFactorKey, "tSNE_etaFactor", PropertyType::Real, 0.001);
ZV_REGISTER_PROPERTY_KEY(T::kFinalErrorKey, "tSNE_FinalError", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kInfoLostKey, "tSNE_InfoLost", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kQtoPRatioKey, "tSNE_QtoPRatio", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kR2Key, "tSNE_R2", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kSimilarityTimeKey, "tSNE_SimilarityTime", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kSymmetryTimeKey, "tSNE_SymmetryTime", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kAverageIterationTimeKey, "tSNE_AverageIterationTime", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kTotalTimeKey, "tSNE_TotalTime", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kInterpolationTimeKey, "tSNE_InterpolationTime", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(T::kTemplateSpotSizeKey, "tSNE_TemplateSpotSize", PropertyType::Real, 0.3);
ZV_REGISTER_PROPERTY_KEY(T::kGainAmplifierKey, "tSNE_GainAmplifier", PropertyType::Real, 200.0);
ZV_REGISTER_PROPERTY_KEY(T::kEventProbNormalizationKey, "tSNE_EventProbNormalization", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(T::kTemplateModeKey, "tSNE_TemplateMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(T::kSelectedParamsKey, "tSNE_SelectedParams", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(T::kDataKey, "tSNE_Data", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(T::kInputDataKey, "tSNE_InputData", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(T::kPercentileKey, "tSNE_Percentile", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(T::kNormFactorsKey, "tSNE_NormFactors", PropertyType::ByteArray, QByteArray());

ZV_REGISTER_CLASS(CSmartTSNE, CDumbObject);

namespace {

#define TSNE_TEXT(text) QT_TRANSLATE_NOOP("CSmartTSNE", text)

// Captions and help texts; the last field marks the keys whose restored value a cancelled edit
// announces.
constexpr zv::KeyCaption kEngineTexts[] = {
    {T::kMaxEventsKey, TSNE_TEXT("Maximum Events"),
     TSNE_TEXT("Maximum number of events to allow for the Ostrel mapping algorithm. (N)."), true},
    {T::kMultidimensionalCauchyKey, TSNE_TEXT("New Similarity Mode"), TSNE_TEXT("Uses new similarity equations."), false},
    {T::kEntropyKey, TSNE_TEXT("Entropy"),
     TSNE_TEXT("Entropy for the Ostrel algorithm. Larger values increase distances between populations. (H)"), true},
    {T::kPercentNeighborhoodKey, TSNE_TEXT("Percent Neighborhood Size"),
     TSNE_TEXT("Relative size of the nearest neighborhood as a percentage of Maximum Events."), true},
    {T::kNeighborhoodSizeKey, TSNE_TEXT("Neighborhood Size"), TSNE_TEXT("Size of the nearest neighborhood. NS. "), true},
    {T::kPerplexityKey, TSNE_TEXT("Perplexity"),
     TSNE_TEXT("Perplexity for the Ostrel algorithm. Higher values condense pattern. (U)."), true},
    {T::kThetaKey, TSNE_TEXT("Theta"),
     TSNE_TEXT("Theta for the Ostrel algorithm. (T). 0=exact algorithm (very slow), >0=bh method. Default=0.5."), false},
    {T::kOutputNumParamsKey, TSNE_TEXT("Output Num Parameters"), TSNE_TEXT("Number of Ostrel output parameters."), false},
    {T::kRandSeedKey, TSNE_TEXT("Random Number Seed"), TSNE_TEXT("Set the random number seed to some value. (R)."), false},
    {T::kOutlierProbKey, TSNE_TEXT("Outlier Probability"),
     TSNE_TEXT("Probability threshold for finding outliers in template mode."), true},
    {T::kOutlierThresholdKey, TSNE_TEXT("Outlier Threshold"),
     TSNE_TEXT("Outlier threshold value associated with the outlier probability."), true},
    {T::kOutlierNumNNKey, TSNE_TEXT("Outlier Number of Nearest Neighbors"),
     TSNE_TEXT("Number of nearest neighbors considered in calculating the outlier value."), true},
    {T::kMultipleProcessorsOptionKey, TSNE_TEXT("Multiple Threads"),
     TSNE_TEXT("Choose a threading option.  Default: Auto Determine Threads."), true},
    {T::kThreadPriorityKey, TSNE_TEXT("Thread Priority"),
     TSNE_TEXT("Choose the priority to give the threading.  Default: Normal Priority."), true},
    {T::kNumberOfProcessorsKey, TSNE_TEXT("Number of Threads"),
     TSNE_TEXT("Number of threads created for the Ostrel computations."), false},
    {T::kMaxIterKey, TSNE_TEXT("Maximum Iterations"),
     TSNE_TEXT("Maximum number of iterations for Ostrel algorithm (default=1000). (M)."), false},
    {T::kNotificationUpdateIntervalKey, TSNE_TEXT("Notification Interval"),
     TSNE_TEXT("Interval for updating the progress meter (def=50)."), true},
    {T::kGraphUpdateIntervalKey, TSNE_TEXT("Graph Update Interval"), TSNE_TEXT("Interval for updating the graphics (def=50)."),
     true},
    {T::kInitialProbMultiplierKey, TSNE_TEXT("Initial Prob Multiplier"),
     TSNE_TEXT("Initial probability multiplier (IPM). (default=12.0)."), false},
    {T::kUseRealProbIterKey, TSNE_TEXT("Real Prob Iteration"),
     TSNE_TEXT("Iteration number where the algorithm begins to use the real similarity probabilities. (RPI) (250)."), false},
    {T::kRandomInitializationKey, TSNE_TEXT("Random Initialization"),
     TSNE_TEXT("Enables random location for populations. RI."), false},
    {T::kNormalDistributionKey, TSNE_TEXT("Normal Distribution"),
     TSNE_TEXT("Enabled uses normal distribution for the HD similarities (ND=0); unchecked uses the Student t-dist."), true},
    {T::kStandardizedNormalizationKey, TSNE_TEXT("Standarized Normalization"),
     TSNE_TEXT("Perform robust standardized normalization."), true},
    {T::kScaleDownKey, TSNE_TEXT("Initial Spot Size"),
     TSNE_TEXT("Controls the size of the starting spot of Ostrel' data: default=0.0001."), true},
    {T::kCauchyXScaleKey, TSNE_TEXT("Cauchy High-Dimensional Scale"),
     TSNE_TEXT("Controls the high-dimensional Cauchy scale factor (gamma)."), true},
    {T::kCauchyYScaleKey, TSNE_TEXT("Cauchy Low-Dimensional Scale"),
     TSNE_TEXT("Controls the low-dimensional Cauchy scale factor (gamma)."), true},
    {T::kLogCauchyKey, TSNE_TEXT("Log Cauchy"),
     TSNE_TEXT("Use the log Cauchy to calculate similarities; otherwise, use the linear Cauchy."), false},
    {T::kMomentumKey, TSNE_TEXT("Momentum"), TSNE_TEXT("Controls the momentum."), false},
    {T::kFinalMomentumKey, TSNE_TEXT("FinalMomentum"), TSNE_TEXT("Controls the final momentum."), false},
    {T::kEtaFactorKey, TSNE_TEXT("Eta Factor"),
     TSNE_TEXT("Controls the initial rate of steepest gradient descent.  Default = 0.001."), true},
    {T::kFinalErrorKey, TSNE_TEXT("Info Loss"), TSNE_TEXT("Information lost in nats.  The lower the better."), true},
    {T::kInfoLostKey, TSNE_TEXT("%Information Lost"),
     TSNE_TEXT("Percent information lost in representing high-dimensionality with low-dimensionality data."), true},
    {T::kQtoPRatioKey, TSNE_TEXT("Total Q to P Ratio"), TSNE_TEXT("Ratio of total Q to P."), true},
    {T::kR2Key, TSNE_TEXT("P Q R-Squared"),
     TSNE_TEXT("Quantifies the degree of correlation between the Q and P nearest neighbor matrices after mapping."), true},
    {T::kSimilarityTimeKey, TSNE_TEXT("Similarity Creation Time"),
     TSNE_TEXT("Time to compute all the similarity probabilities."), true},
    {T::kSymmetryTimeKey, TSNE_TEXT("Symmetrize Time"), TSNE_TEXT("Time to symmetrize all the probabilities."), true},
    {T::kAverageIterationTimeKey, TSNE_TEXT("Average Iteration Time"), TSNE_TEXT("Average time to compute each iteration."),
     true},
    {T::kTotalTimeKey, TSNE_TEXT("Total Time"), TSNE_TEXT("Total time in seconds."), true},
    {T::kInterpolationTimeKey, TSNE_TEXT("Interpolation Time"),
     TSNE_TEXT("Interpolation time in seconds (Template mode only)."), true},
    {T::kTemplateSpotSizeKey, TSNE_TEXT("Template Spot Size"), TSNE_TEXT("Dithered spot size for the template data."), true},
    {T::kGainAmplifierKey, TSNE_TEXT("Gain Increase Factor"),
     TSNE_TEXT("Factor that controls how fast the gains increase (GA). (default=200)."), false},
    {T::kEventProbNormalizationKey, TSNE_TEXT("Density Normalization"),
     TSNE_TEXT("Normalizes each row of the high-dimensional similarity matrix to unity.  When checked creates cleaner "
               "looking maps.  When unchecked, reveals more structure within populations."),
     true},
    {T::kTemplateModeKey, TSNE_TEXT("Template Mode"),
     TSNE_TEXT("Check/Uncheck and Rebuild.  Enables interpolation of new data to previous Ostrel data."), false},
};

struct IntRange
{
    qint32 key;
    int low, high;
};
constexpr IntRange kIntRanges[] = {
    {T::kMaxEventsKey, 10, 300000},          {T::kNeighborhoodSizeKey, 2, 10000},
    {T::kOutlierNumNNKey, 1, 200},           {T::kMaxIterKey, 10, 2000},
    {T::kNotificationUpdateIntervalKey, 1, 2000}, {T::kGraphUpdateIntervalKey, 1, 2000},
    {T::kUseRealProbIterKey, 1, 1000},
};

struct RealRange
{
    qint32 key;
    double low, high;
    int decimals;
};
constexpr RealRange kRealRanges[] = {
    {T::kEntropyKey, 0.1, 10, 3},          {T::kPercentNeighborhoodKey, 0, 100, 1},
    {T::kPerplexityKey, 1, 100000, 2},     {T::kThetaKey, 0, 10, 2},
    {T::kOutlierProbKey, 0.0001, 0.5, 4}, {T::kInitialProbMultiplierKey, 1, 20, 2},
    {T::kScaleDownKey, 0.00001, 100, 5},  {T::kCauchyXScaleKey, 0.001, 1000, 3},
    {T::kCauchyYScaleKey, 0.001, 1000, 3}, {T::kEtaFactorKey, 0.00001, 0.01, 4},
};

QStringList ThreadOptionTexts()
{
    return {T::tr("Use Single Thread"), T::tr("Auto Determine Threads"), T::tr("Use Two Threads"),
            T::tr("Use Four Threads"),  T::tr("Use Eight Threads"),      T::tr("Use Sixteen Threads")};
}

QStringList PriorityTexts()
{
    return {T::tr("Idle Priority"),  T::tr("Lowest Priority"),  T::tr("Low Priority"),
            T::tr("Normal Priority"), T::tr("High Priority"),  T::tr("Highest Priority"),
            T::tr("Time Critical Priority"), T::tr("Inherit Priority")};
}

void SetUpEngineDescriptors()
{
    zv::ApplyKeyCaptions("CSmartTSNE", kEngineTexts);
    const auto d = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    for (const IntRange& r : kIntRanges) {
        if (CPropertyRegisterItem* item = d(r.key))
            item->SetValidator(new CIntValidator(r.low, r.high));
    }
    for (const RealRange& r : kRealRanges) {
        if (CPropertyRegisterItem* item = d(r.key)) {
            item->SetTextConversion(new CPropertyTextConversion(r.key, r.decimals));
            item->SetValidator(new CDoubleValidator(r.low, r.high, r.decimals));
        }
    }
    if (CPropertyRegisterItem* item = d(T::kAverageIterationTimeKey))
        item->SetTextConversion(new CPropertyTextConversion(T::kAverageIterationTimeKey, 4));
    if (CPropertyRegisterItem* item = d(T::kMultipleProcessorsOptionKey))
        item->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(ThreadOptionTexts(), false, true));
    if (CPropertyRegisterItem* item = d(T::kThreadPriorityKey))
        item->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(PriorityTexts(), false, true));
}

}  // namespace

// --- Page ------------------------------------------------------------------------------------------

const std::vector<CSmartTSNE::PageGroup>& CSmartTSNE::PageGroups()
{
    static const std::vector<PageGroup> groups = {
        {TSNE_TEXT("Ostrel' Algorithm"),
         {kMaxEventsKey, kMultidimensionalCauchyKey, kEntropyKey, kPercentNeighborhoodKey, kNeighborhoodSizeKey,
          kPerplexityKey, kThetaKey, kOutputNumParamsKey, kRandSeedKey}},
        {TSNE_TEXT("Outlier Calculations"), {kOutlierProbKey, kOutlierThresholdKey, kOutlierNumNNKey}},
        {TSNE_TEXT("Low-Level Ostrel' Setup"),
         {kMultipleProcessorsOptionKey, kThreadPriorityKey, kNumberOfProcessorsKey, kMaxIterKey,
          kNotificationUpdateIntervalKey, kGraphUpdateIntervalKey, kInitialProbMultiplierKey, kUseRealProbIterKey,
          kRandomInitializationKey, kNormalDistributionKey, kStandardizedNormalizationKey, kScaleDownKey,
          kCauchyXScaleKey, kCauchyYScaleKey, kLogCauchyKey, kMomentumKey, kFinalMomentumKey, kEtaFactorKey}},
        {TSNE_TEXT("Ostrel Results"),
         {kFinalErrorKey, kInfoLostKey, kQtoPRatioKey, kR2Key, kSimilarityTimeKey, kSymmetryTimeKey,
          kAverageIterationTimeKey, kTotalTimeKey, kInterpolationTimeKey, kTemplateSpotSizeKey}},
    };
    return groups;
}

bool CSmartTSNE::IsReadOnlyKey(qint32 key)
{
    switch (key) {
    case kNeighborhoodSizeKey:
    case kOutputNumParamsKey:
    case kRandSeedKey:
    case kOutlierThresholdKey:
    case kNumberOfProcessorsKey:
    case kFinalErrorKey:
    case kInfoLostKey:
    case kQtoPRatioKey:
    case kR2Key:
    case kSimilarityTimeKey:
    case kSymmetryTimeKey:
    case kAverageIterationTimeKey:
    case kTotalTimeKey:
    case kInterpolationTimeKey:
        return true;
    default:
        return false;
    }
}

// --- Construction ----------------------------------------------------------------------------------

CSmartTSNE::CSmartTSNE()
{
    SetUpEngine();
}

CSmartTSNE::CSmartTSNE(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpEngine();
}

CSmartTSNE::~CSmartTSNE()
{
    *m_alive = false;
    Interrupted = true;
    // Workers exist only inside a phase, which never gives the event loop a turn; any still listed
    // is joined by its own destructor, never terminated.
    m_similarityThreads.clear();
    m_symmetrizeThreads.clear();
    m_gradientThreads.clear();
    m_searchThreads.clear();
    delete m_progress;
    m_progress = nullptr;
}

void CSmartTSNE::SetUpEngine()
{
    static CFirstConstruction described;
    described.Run(SetUpEngineDescriptors);

    ClearProperties();
    const QColor grey(0xA0, 0xA0, 0xA4);
    for (const PageGroup& group : PageGroups()) {
        AddNamedProperty(tr(group.heading), QColor(), grey);
        for (const qint32 key : group.keys)
            AddProperty(key, IsReadOnlyKey(key) ? CEditPropertyItem::Locked : CEditPropertyItem::Unlocked,
                        CEditPropertyItem::PropertyRow);
    }
}

void CSmartTSNE::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (!GetChild(TreeChildName())) {
        auto* tree = new CSmartVpTree(TreeChildName(), QString());
        if (AddChild(tree))
            tree->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        else
            delete tree;
    }
}

CSmartVpTree* CSmartTSNE::GetTree() const
{
    return dynamic_cast<CSmartVpTree*>(GetChild(TreeChildName()));
}

QPixmap CSmartTSNE::GetClassIcon()
{
    return zv::ClassIcon<CSmartTSNE>();
}

// --- Settings that derive others --------------------------------------------------------------------

void CSmartTSNE::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!id || (control && control->toInt() == kNotifyLoaded))
        return;
    switch (id->toInt()) {
    case kNotificationUpdateIntervalKey: {
        const qint32 notification = GetIntProperty(kNotificationUpdateIntervalKey);
        if (GetIntProperty(kGraphUpdateIntervalKey) < notification)
            SetIntProperty(kGraphUpdateIntervalKey, notification, kNotifyPartnersOnly);
        break;
    }
    case kGraphUpdateIntervalKey: {
        const qint32 graph = GetIntProperty(kGraphUpdateIntervalKey);
        if (graph < GetIntProperty(kNotificationUpdateIntervalKey))
            SetIntProperty(kNotificationUpdateIntervalKey, graph, kNotifyPartnersOnly);
        break;
    }
    case kMaxEventsKey:
    case kPercentNeighborhoodKey: {
        const double size = GetIntProperty(kMaxEventsKey) * GetDoubleProperty(kPercentNeighborhoodKey) / 100.0;
        const qint32 k = qint32(std::trunc(size));
        SetIntProperty(kNeighborhoodSizeKey, k > 2 ? k : 2, kNotifyPartnersOnly);
        break;
    }
    case kPerplexityKey:
        SetDoubleProperty(kEntropyKey, std::log(GetDoubleProperty(kPerplexityKey)), kNotifyPartnersOnly);
        break;
    case kNormalDistributionKey: {
        const bool normal = GetBoolProperty(kNormalDistributionKey);
        NotifyPropertyState(kEntropyKey, normal);
        NotifyPropertyState(kPerplexityKey, normal);
        break;
    }
    default:
        break;
    }
}

// --- Progress and errors ----------------------------------------------------------------------------

void CSmartTSNE::SetProgress(CtSNE_BaseProgress* receiver)
{
    if (!receiver || receiver == m_progress)
        return;
    delete m_progress;
    m_progress = receiver;
}

QString CSmartTSNE::GetErrorText(qint32 code)
{
    switch (code) {
    case kNoError: return tr("No error occurred");
    case kNoMemory: return tr("Not enough memory.  Reduce perplexity or max events");
    case kPerplexityTooLarge: return tr("Perplexity.  Perplexity cannot equal or exceed the number of events.");
    case kSimilarityFailed: return tr("An error occurred creating the similarity matrix.");
    case kUserInterrupted: return tr("User has interrupted the analysis.");
    case kNoData: return tr("No data.  Currently there are no events to analyze");
    case kUnknownError: return tr("Some unknown error occurred in Ostrel.  Usually lack of memory.");
    case kAlreadyRunning: return tr("Ostrel is already running...");
    case kNoAuxiliaryData: return tr("Ostrel mapping: no auxiliary data found.");
    case kNotNormalized: return tr("Ostrel mapping: primary data not normalized.");
    case kMeasurementsDiffer:
        return tr("Ostrel mapping: primary and auxiliary data have different number of measurements.");
    case kNoMapForPrimary: return tr("Ostrel mapping: no Ostrel data found for primary data.");
    case kNoNormalization: return tr("Ostrel mapping: no normalization data found.");
    case kNoMapForDistances: return tr("Ostrel mapping: no Ostrel data found for distance data.");
    default: return tr("No Error");
    }
}

void CSmartTSNE::ReportError(qint32 code)
{
    if (!m_progress)
        return;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Error Code"), code);
    packet.SetArg(QStringLiteral("Error String"), GetErrorText(code));
    m_progress->Update(&packet);
}

void CSmartTSNE::ReportProgress(qint32 iteration, float percentDone, float fitStatus, bool updateGraphics, bool done)
{
    if (!m_progress || Interrupted)
        return;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Iteration"), iteration);
    packet.SetArg(QStringLiteral("Percent Done"), percentDone);
    packet.SetArg(QStringLiteral("Fit Status"), fitStatus);
    packet.SetArg(QStringLiteral("Update Graphics"), updateGraphics);
    packet.SetArg(QStringLiteral("Done"), done);
    m_progress->Update(&packet);
}

void CSmartTSNE::SetResult(qint32 key, double value)
{
    SetDoubleProperty(key, value, kNotifyWhenKeyNotifies);
}

// --- Saving and loading -----------------------------------------------------------------------------

QByteArray CSmartTSNE::EncodeFloats(const CArray2D<float>& array)
{
    const qint32 count = array.GetData() ? array.GetSize() : 0;
    QByteArray bytes(4 + qsizetype(count) * 4, Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(bytes.data());
    qToBigEndian<quint32>(quint32(count), out);
    for (qint32 i = 0; i < count; ++i) {
        quint32 bits = 0;
        std::memcpy(&bits, array.GetData() + i, 4);
        qToBigEndian<quint32>(bits, out + 4 + qsizetype(i) * 4);
    }
    return bytes;
}

bool CSmartTSNE::DecodeFloats(const QByteArray& bytes, std::vector<float>& values)
{
    values.clear();
    if (bytes.size() < 4)
        return false;
    const uchar* in = reinterpret_cast<const uchar*>(bytes.constData());
    const quint64 count = qFromBigEndian<quint32>(in);
    if (quint64(bytes.size()) != 4 + 4 * count)
        return false;
    values.resize(std::size_t(count));
    for (quint64 i = 0; i < count; ++i) {
        const quint32 bits = qFromBigEndian<quint32>(in + 4 + i * 4);
        std::memcpy(&values[std::size_t(i)], &bits, 4);
    }
    return true;
}

void CSmartTSNE::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (!archive.IsStoring())
        return;
    SetByteArrayProperty(kDataKey, EncodeFloats(YData), kSilent);
    if (GetBoolProperty(kTemplateModeKey)) {
        SetByteArrayProperty(kPercentileKey, EncodeFloats(Percentiles), kSilent);
        SetByteArrayProperty(kInputDataKey, EncodeFloats(XData), kSilent);
    }
}

namespace {

// Fills the array rows x cols from values; false (array left as it was) when the shape cannot be had.
bool FillArray(CArray2D<float>& array, const std::vector<float>& values, qint32 rows, qint32 cols)
{
    CArray2D<float> filled;
    if (rows <= 0 || cols <= 0 || !filled.SetData(rows, cols))
        return false;
    std::copy(values.begin(), values.end(), filled.GetData());
    filled.SetValid(true);
    array = std::move(filled);
    return true;
}

}  // namespace

void CSmartTSNE::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsLoading()) {
        std::vector<float> values;
        // A damaged array (its count not matching its bytes) leaves the array empty.
        const auto decoded = [&](qint32 key, CArray2D<float>& array, const char* name) {
            if (!HasProperty(key))
                return false;
            if (DecodeFloats(GetByteArrayProperty(key), values))
                return true;
            array.Free();
            LogNameValue(QStringLiteral("CSmartTSNE: damaged array ignored"), QString::fromLatin1(name), kLogBasic);
            return false;
        };
        const qint64 selected = GetIntProperty(kSelectedParamsKey);
        if (decoded(kDataKey, YData, "tSNE_Data") && !values.empty() && values.size() % 2 == 0)
            FillArray(YData, values, qint32(values.size() / 2), 2);
        if (decoded(kPercentileKey, Percentiles, "tSNE_Percentile") && !values.empty() && values.size() % 3 == 0 &&
            qint64(values.size() / 3) == selected)
            FillArray(Percentiles, values, 3, qint32(selected));
        if (decoded(kInputDataKey, XData, "tSNE_InputData") && !values.empty() && selected > 0 &&
            values.size() % std::size_t(selected) == 0)
            FillArray(XData, values, qint32(values.size() / std::size_t(selected)), qint32(selected));
    }
    RemoveProperty(kDataKey);
    RemoveProperty(kPercentileKey);
    RemoveProperty(kInputDataKey);
}

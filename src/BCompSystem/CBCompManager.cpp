#include "BCompSystem/CBCompManager.h"

#include "BCompSystem/BCompAllDetectors.h"
#include "BCompSystem/BCompAllSignals.h"
#include "BCompSystem/BCompAllSingleColorControls.h"
#include "BCompSystem/BCompControlSet.h"
#include "BCompSystem/BCompDetector.h"
#include "BCompSystem/BCompSignal.h"
#include "BCompSystem/BCompSingleColorControl.h"
#include "BCompSystem/BCompTree.h"
#include "BCompSystem/BCompUnstainedControl.h"

#include "Data/CRandomArray.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompModeKey, "BCompMode", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompMethodKey, "BCompMethod", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompManagerVersionKey, "BCompManagerVersion", PropertyType::Real, 29.0);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompLowTrimKey, "BCompLowTrim", PropertyType::Real, 0.001);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompHighTrimKey, "BCompHighTrim", PropertyType::Real, 0.995);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompAggregateFilterKey, "BCompAggregateFilter", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompStabilityGateKey, "BCompStabilityGate", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompProbBinSizeKey, "BCompProbBinSize", PropertyType::Integer, 200);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompNumProbHistBinsKey, "BCompNumProbHistBins", PropertyType::Integer, 100);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompQuantileSmoothingWidthKey, "BCompQuantileSmoothingWidth",
                         PropertyType::Integer, 6);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompQuantileSmoothingOrderKey, "BCompQuantileSmoothingOrder",
                         PropertyType::Integer, 4);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompSmoothingSDKey, "BCompSmoothingSD", PropertyType::Real, 3.0);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompConfidenceLimitKey, "BCompConfidenceLimit", PropertyType::Real, 2.0);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompMaxEventsKey, "BCompMaxEvents", PropertyType::Integer, 30000);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompStandardErrorThresholdKey, "BCompStandardErrorThreshold",
                         PropertyType::Real, 0.1);
ZV_REGISTER_PROPERTY_KEY(CBCompManager::kBCompMinEventsForDriftAnalysisKey, "BCompMinEventsForDriftAnalysis",
                         PropertyType::Integer, 2000);

ZV_REGISTER_CLASS(CBCompManager, CSmartObject);

ZV_REGISTER_ACTION(CBCompManager, "InitBComp", CRegisterAction::USER, CBCompManager::tr("Initializes the BComp System"),
                   ZV_ACTION_HANDLER(CBCompManager, DoInitBComp));
ZV_REGISTER_ACTION(CBCompManager, "ClearBComp", CRegisterAction::USER, CBCompManager::tr("Clears the BComp System"),
                   ZV_ACTION_HANDLER(CBCompManager, DoClearBComp));
ZV_REGISTER_ACTION(CBCompManager, "SetBCompUnstainedControl", CRegisterAction::USER,
                   CBCompManager::tr("Sets the unstained control data."),
                   ZV_ACTION_HANDLER(CBCompManager, DoSetBCompUnstainedControl));
ZV_REGISTER_ACTION(CBCompManager, "SetBCompSingleColorControl", CRegisterAction::USER,
                   CBCompManager::tr("Sets the SingleColor control data."),
                   ZV_ACTION_HANDLER(CBCompManager, DoSetBCompSingleColorControl));
ZV_REGISTER_ACTION(CBCompManager, "BCompCommand", CRegisterAction::USER,
                   CBCompManager::tr("General command to the BComp system."),
                   ZV_ACTION_HANDLER(CBCompManager, DoBCompCommand));
ZV_REGISTER_ACTION(CBCompManager, "ActivateBComp", CRegisterAction::USER, CBCompManager::tr("Activate the BComp system."),
                   ZV_ACTION_HANDLER(CBCompManager, DoActivateBComp));

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {CBCompManager::kBCompModeKey, QT_TRANSLATE_NOOP("CBCompManager", "Compensation Mode"),
     QT_TRANSLATE_NOOP("CBCompManager",
                       "Three modes supported: Basic (square matrix), Label Specific, and Spectral.")},
    {CBCompManager::kBCompMethodKey, QT_TRANSLATE_NOOP("CBCompManager", "Compensation Method"),
     QT_TRANSLATE_NOOP("CBCompManager", "Automatic, Method 1, and Method 2.")},
    {CBCompManager::kBCompManagerVersionKey, QT_TRANSLATE_NOOP("CBCompManager", "BComp Manager Version"),
     QT_TRANSLATE_NOOP("CBCompManager", "Version for the BComp Manager.")},
    {CBCompManager::kBCompLowTrimKey, QT_TRANSLATE_NOOP("CBCompManager", "Low Trim Fraction"),
     QT_TRANSLATE_NOOP("CBCompManager", "Enter the fraction of low-valued events that eliminate negative outliers.")},
    {CBCompManager::kBCompHighTrimKey, QT_TRANSLATE_NOOP("CBCompManager", "High Trim Fraction"),
     QT_TRANSLATE_NOOP("CBCompManager", "Enter the fraction of high-valued events that eliminate positive outliers.")},
    {CBCompManager::kBCompAggregateFilterKey, QT_TRANSLATE_NOOP("CBCompManager", "Aggregate Filter"),
     QT_TRANSLATE_NOOP("CBCompManager", "Check to perform an aggregate filter on the data.")},
    {CBCompManager::kBCompStabilityGateKey, QT_TRANSLATE_NOOP("CBCompManager", "Stability Gate"),
     QT_TRANSLATE_NOOP("CBCompManager", "If true, the system will eliminate areas of instability for the controls.")},
    {CBCompManager::kBCompProbBinSizeKey, QT_TRANSLATE_NOOP("CBCompManager", "Probability Bin Size"),
     QT_TRANSLATE_NOOP("CBCompManager", "Size of the probability bins for the stability analysis.")},
    {CBCompManager::kBCompNumProbHistBinsKey, QT_TRANSLATE_NOOP("CBCompManager", "Num Prob Histogram Bins"),
     QT_TRANSLATE_NOOP("CBCompManager", "Number of bins to use for the probility histogram (PDF).")},
    {CBCompManager::kBCompQuantileSmoothingWidthKey, QT_TRANSLATE_NOOP("CBCompManager", "Quantile Smoothing Width"),
     QT_TRANSLATE_NOOP("CBCompManager",
                       "Smoothing width to use to smooth the quantiles for the instability analysis.")},
    {CBCompManager::kBCompQuantileSmoothingOrderKey, QT_TRANSLATE_NOOP("CBCompManager", "Quantile Smoothing Order"),
     QT_TRANSLATE_NOOP("CBCompManager",
                       "Smoothing order to use to smooth the quantiles for the instability analysis.")},
    {CBCompManager::kBCompSmoothingSDKey, QT_TRANSLATE_NOOP("CBCompManager", "Smoothing SD"),
     QT_TRANSLATE_NOOP("CBCompManager", "Smoothing SD used by the probability histogram routine.")},
    {CBCompManager::kBCompConfidenceLimitKey, QT_TRANSLATE_NOOP("CBCompManager", "Confidence Limit"),
     QT_TRANSLATE_NOOP("CBCompManager", "Confidence limit to use to eliminate drifting events.")},
    {CBCompManager::kBCompMaxEventsKey, QT_TRANSLATE_NOOP("CBCompManager", "Maximum Number of Events"),
     QT_TRANSLATE_NOOP("CBCompManager", "The importation of data is restricted to this number of events or less.")},
    {CBCompManager::kBCompStandardErrorThresholdKey, QT_TRANSLATE_NOOP("CBCompManager", "Standard Error Threshold"),
     QT_TRANSLATE_NOOP("CBCompManager",
                       "Detectors that have standard error's greater than this threshold are considered inaccurate.")},
    {CBCompManager::kBCompMinEventsForDriftAnalysisKey,
     QT_TRANSLATE_NOOP("CBCompManager", "Min Events for Drift Analysis"),
     QT_TRANSLATE_NOOP("CBCompManager", "Minimum number of events to do the drift analysis and event elimination.")},
};

CPropertyRegisterItem* Descriptor(qint32 key)
{
    return CPropertyManager::FindPropertyDescriptor(key);
}

using zv::bcomp::SetIntLimits;
using zv::bcomp::SetRealLimits;

void SetChoices(qint32 key, const QStringList& texts)
{
    if (CPropertyRegisterItem* d = Descriptor(key))
        d->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(texts, false, true));
}

// The classes below the manager describe their keys first, in this order, each through one
// temporary instance that is never attached (so it makes no links): where two describe one key,
// the later texts stay.
void DescribeClassesBelow()
{
    { CBCompSignal signal; }
    { CBCompDetector detector; }
    { CBCompAllDetectors detectors; }
    { CBCompAllSignals signalList; }
    { CBCompControlSet controlSet; }
    { CBCompAllSingleColorControls controlSets; }
    { CBCompSingleColorControl singleColor; }
    { CBCompUnstainedControl unstained; }
}

void DescribeKeys()
{
    DescribeClassesBelow();
    zv::ApplyKeyCaptions("CBCompManager", kKeyTexts);
    SetChoices(CBCompManager::kBCompModeKey, {CBCompManager::tr("Basic"), CBCompManager::tr("Label Specific Controls"),
                                              CBCompManager::tr("Spectral")});
    SetChoices(CBCompManager::kBCompMethodKey,
               {CBCompManager::tr("Automatic"), CBCompManager::tr("Method 1"), CBCompManager::tr("Method 2")});
    SetRealLimits(CBCompManager::kBCompLowTrimKey, -1e11, 1e11, 10, true);
    SetRealLimits(CBCompManager::kBCompHighTrimKey, -1e11, 1e11, 10, true);
    SetIntLimits(CBCompManager::kBCompProbBinSizeKey, 50, 200);
    SetIntLimits(CBCompManager::kBCompNumProbHistBinsKey, 50, 100);
    SetIntLimits(CBCompManager::kBCompQuantileSmoothingWidthKey, 2, 8);
    SetIntLimits(CBCompManager::kBCompQuantileSmoothingOrderKey, 2, 6);
    SetRealLimits(CBCompManager::kBCompSmoothingSDKey, 1, 5, 2, false);
    SetRealLimits(CBCompManager::kBCompConfidenceLimitKey, 0, 3, 2, true);
    SetIntLimits(CBCompManager::kBCompMaxEventsKey, 1000, 100000);
    SetRealLimits(CBCompManager::kBCompStandardErrorThresholdKey, 0.05, 0.2, 2, true);
    SetIntLimits(CBCompManager::kBCompMinEventsForDriftAnalysisKey, 500, 5000);
    // The command names in the class table, in the order of the commands.
    for (const char* command : {"InitBComp", "ClearBComp", "SetBCompUnstainedControl", "SetBCompSingleColorControl",
                                "BCompCommand", "ActivateBComp"})
        CActionManager::AddActionName(QString::fromLatin1(command), QString::fromLatin1(CBCompManager::s_className));
}

// The commands that only check for their argument.
bool HasArgument(CDataTransfer* packet, const char* failure)
{
    if (packet && packet->GetArg(CDataTransfer::ArgName(1)))
        return true;
    if (packet) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = CBCompManager::tr(failure);
    }
    return false;
}

}  // namespace

CBCompManager::CBCompManager()
{
    SetUp();
}

CBCompManager::CBCompManager(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CBCompManager::~CBCompManager() = default;

void CBCompManager::SetUp()
{
    static CFirstConstruction first;
    first.Run(DescribeKeys);
    ClearProperties();
    const auto row = [this](qint32 key, bool editable) {
        AddProperty(key, editable ? CEditPropertyItem::Unlocked : CEditPropertyItem::Locked,
                    CEditPropertyItem::PropertyRow);
    };
    const auto section = [this](const QString& text) { AddNamedProperty(text, QColor(), QColor(0xa0, 0xa0, 0xa4)); };
    row(kBCompModeKey, true);
    row(kBCompMethodKey, true);
    row(kBCompManagerVersionKey, false);
    section(tr("Outlier Analysis"));
    row(kBCompLowTrimKey, true);
    row(kBCompHighTrimKey, true);
    section(tr("Clean Up Analysis"));
    for (qint32 key : {kBCompAggregateFilterKey, kBCompStabilityGateKey, kBCompProbBinSizeKey, kBCompNumProbHistBinsKey,
                       kBCompQuantileSmoothingWidthKey, kBCompQuantileSmoothingOrderKey, kBCompSmoothingSDKey,
                       kBCompConfidenceLimitKey})
        row(key, true);
    section(tr("Important Limits"));
    row(kBCompMaxEventsKey, true);
    row(kBCompStandardErrorThresholdKey, false);
    row(kBCompMinEventsForDriftAnalysisKey, false);
    for (CArray2D<double>& array : m_work)
        array.Free();
    m_state = 0;
}

void CBCompManager::CreateChildren()
{
    CSmartObject::CreateChildren();
    using zv::bcomp::AddFixedChild;
    AddFixedChild(*this, "CBCompAllSignals", QStringLiteral("All Signals"));
    AddFixedChild(*this, "CBCompAllDetectors", QStringLiteral("All Detectors"));
    AddFixedChild(*this, "CBCompUnstainedControl", QStringLiteral("Unstained Control"));
    if (AddFixedChild(*this, "CBCompAllSingleColorControls", QStringLiteral("All Single Color Controls"))) {
        // One control set per signal, named after it.
        auto* controlSets = AsTree(GetChild(QStringLiteral("All Single Color Controls")));
        if (CSmartObject* signalList = AsTree(GetChild(QStringLiteral("All Signals"))); controlSets && signalList)
            controlSets->MirrorChildrenOf(signalList);
    }
    AddFixedChild(*this, "CSynthesizeDataManager", QStringLiteral("Synthesize Data"));
    auto* random = new CRandomArray(QStringLiteral("Random Array"), CRandomArray::kUniform, 0, kRandomSeed);
    AddChild(random);
    random->SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    random->Generate(kRandomCount, kRandomSeed);
}

int CBCompManager::Clear()
{
    for (const QString& name : {QStringLiteral("All Signals"), QStringLiteral("All Detectors")}) {
        CSmartObject* list = AsTree(GetChild(name));
        if (!list)
            return 1;
        list->RemoveChildren(false);
    }
    for (CArray2D<double>& array : m_work)
        array.Free();
    m_state = 0;
    return 0;
}

bool CBCompManager::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet && id == MANAGER_REQUEST) {
        packet->SetArg(QStringLiteral("B-Comp Manager"), ObjectAddress(this));
        return true;
    }
    if (packet && id == RANDOM_ARRAY_REQUEST) {
        packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(GetChild(QStringLiteral("Random Array"))));
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

void CBCompManager::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    CSmartObject::CreateAllCommunications();
}

QPixmap CBCompManager::GetClassIcon()
{
    return zv::ClassIcon<CBCompManager>();
}

QString CBCompManager::GetSourceFileName()
{
    return QStringLiteral("BCompSystem/BCompManager");
}

// --- Script commands ------------------------------------------------------------------------------

void CBCompManager::DoInitBComp(CDataTransfer* packet)
{
    HasArgument(packet, QT_TR_NOOP("InitBComp must have argument."));
}

void CBCompManager::DoClearBComp(CDataTransfer* packet)
{
    if (HasArgument(packet, QT_TR_NOOP("ClearBComp must have argument.")))
        Clear();
}

void CBCompManager::DoSetBCompUnstainedControl(CDataTransfer* packet)
{
    HasArgument(packet, QT_TR_NOOP("SetUnstainedControl must have argument."));
}

void CBCompManager::DoSetBCompSingleColorControl(CDataTransfer* packet)
{
    HasArgument(packet, QT_TR_NOOP("SetSingleColorControl must have argument."));
}

void CBCompManager::DoBCompCommand(CDataTransfer* packet)
{
    HasArgument(packet, QT_TR_NOOP("BCompCommand must have argument."));
}

void CBCompManager::DoActivateBComp(CDataTransfer* packet)
{
    HasArgument(packet, QT_TR_NOOP("ActivateBComp must have argument."));
}

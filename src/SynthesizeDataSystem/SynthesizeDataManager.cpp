#include "SynthesizeDataSystem/SynthesizeDataManager.h"

#include "Data/CRandomArray.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "SynthesizeDataSystem/SD_AllDetectors.h"
#include "SynthesizeDataSystem/SD_AllPopulations.h"
#include "SynthesizeDataSystem/SD_AllSignals.h"
#include "SynthesizeDataSystem/SD_AllSingleColorControls.h"
#include "SynthesizeDataSystem/SD_AllTestData.h"
#include "SynthesizeDataSystem/SD_Data.h"
#include "SynthesizeDataSystem/SD_Detector.h"
#include "SynthesizeDataSystem/SD_KeySetUp.h"
#include "SynthesizeDataSystem/SD_Population.h"
#include "SynthesizeDataSystem/SD_Signal.h"

using Manager = CSynthesizeDataManager;

ZV_REGISTER_PROPERTY_KEY(Manager::kNumSignalsKey, "SD_NumSignals", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Manager::kNumDetectorsKey, "SD_NumDetectors", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Manager::kNumEventsKey, "SD_NumEvents", PropertyType::Integer, 10000);
ZV_REGISTER_PROPERTY_KEY(Manager::kSignalLowRangeKey, "SD_SignalLowRange", PropertyType::Integer, 2500);
ZV_REGISTER_PROPERTY_KEY(Manager::kSignalHighRangeKey, "SD_SignalHighRange", PropertyType::Integer, 7500);
ZV_REGISTER_PROPERTY_KEY(Manager::kAutoFluorescencePcntKey, "SD_AutoFluorescencePcnt", PropertyType::Real, 60.0);
ZV_REGISTER_PROPERTY_KEY(Manager::kAutoFluorescenceLowRangeKey, "SD_AutoFluorescenceLowRange", PropertyType::Integer,
                         10);
ZV_REGISTER_PROPERTY_KEY(Manager::kAutoFluorescenceHighRangeKey, "SD_AutoFluorescenceHighRange",
                         PropertyType::Integer, 500);
ZV_REGISTER_PROPERTY_KEY(Manager::kDriftOnKey, "SD_DriftOn", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Manager::kOutlierPcntKey, "SD_OutlierPcnt", PropertyType::Real, 0.7);
ZV_REGISTER_PROPERTY_KEY(Manager::kNumTestDataKey, "SD_NumTestData", PropertyType::Integer, 1);

ZV_REGISTER_CLASS(CSynthesizeDataManager, CSmartObject);

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {Manager::kNumSignalsKey, QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Number of Signals"),
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Number of signals"), true},
    {Manager::kNumDetectorsKey, QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Number of Detectors"),
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Number of detectors."), true},
    {Manager::kNumEventsKey, QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Number of Events"),
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Number of events in each control.")},
    {Manager::kSignalLowRangeKey, QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Signal Low Range"),
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Low range for the signal.")},
    {Manager::kSignalHighRangeKey, QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Signal High Range"),
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "High range for the signal.")},
    {Manager::kAutoFluorescencePcntKey, QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Autofluorescence Percent"),
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Percentage of events that do not stain and have autofluorescence.")},
    {Manager::kAutoFluorescenceLowRangeKey, QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Autofluorescence Low Range"),
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Low range for the autofluorescence populations.")},
    {Manager::kAutoFluorescenceHighRangeKey,
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Autofluorescence High Range"),
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "High range for the autofluorescence populations.")},
    {Manager::kDriftOnKey, QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Drift Enabled"),
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Turn on or off the drift simulation.")},
    {Manager::kOutlierPcntKey, QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Outlier Percentage"),
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Percentage of outliers to add to each detector in the data.")},
    {Manager::kNumTestDataKey, QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Number of Test Data"),
     QT_TRANSLATE_NOOP("CSynthesizeDataManager", "Number of test data to synthesize.")},
};

void DescribeKeys()
{
    // The classes below the manager describe their own keys first.
    delete new CSD_AllPopulations();
    delete new CSD_Population();
    delete new CSD_AllSignals();
    delete new CSD_Signal();
    delete new CSD_AllDetectors();
    delete new CSD_Detector();
    delete new CSD_Data();
    delete new CSD_AllSingleColorControls();
    delete new CSD_AllTestData();

    using namespace zv::synthesis;
    zv::ApplyKeyCaptions("CSynthesizeDataManager", kKeyTexts);
    SetIntLimits(Manager::kNumSignalsKey, 1, 50);
    SetIntLimits(Manager::kNumDetectorsKey, 1, 100);
    SetIntLimits(Manager::kNumEventsKey, 1, 1000000);
    // The range keys hold integers but take and show reals.
    SetRealLimits(Manager::kSignalLowRangeKey, 10, 100000, true);
    SetRealLimits(Manager::kSignalHighRangeKey, 10, 100000, true);
    SetRealLimits(Manager::kAutoFluorescencePcntKey, 0, 90, true);
    SetRealLimits(Manager::kAutoFluorescenceLowRangeKey, 10, 10000, true);
    SetRealLimits(Manager::kAutoFluorescenceHighRangeKey, 10, 10000, true);
    SetRealLimits(Manager::kOutlierPcntKey, 0, 10, true);
    SetIntLimits(Manager::kNumTestDataKey, 1, 5);
}

}  // namespace

const QString& CSynthesizeDataManager::SignalsEntry()
{
    static const QString name = QStringLiteral("All Signals");
    return name;
}

CSynthesizeDataManager::CSynthesizeDataManager()
{
    SetUp();
}

CSynthesizeDataManager::CSynthesizeDataManager(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CSynthesizeDataManager::~CSynthesizeDataManager() = default;

void CSynthesizeDataManager::SetUp()
{
    static CFirstConstruction first;
    first.Run(DescribeKeys);
    zv::synthesis::SetEditableRows(
        this, {kNumSignalsKey, kNumDetectorsKey, kNumEventsKey, kSignalLowRangeKey, kSignalHighRangeKey,
               kAutoFluorescencePcntKey, kAutoFluorescenceLowRangeKey, kAutoFluorescenceHighRangeKey, kDriftOnKey,
               kOutlierPcntKey, kNumTestDataKey});
}

void CSynthesizeDataManager::CreateChildren()
{
    using zv::synthesis::AddFixedChild;
    CSmartObject::CreateChildren();
    AddFixedChild(this, new CSD_AllSignals(QStringLiteral("All Signals"), QString()));
    AddFixedChild(this, new CSD_AllPopulations(QStringLiteral("All Populations"), QString()));
    AddFixedChild(this, new CSD_AllDetectors(QStringLiteral("All Detectors"), QString()));
    AddFixedChild(this, new CSD_Data(QStringLiteral("Unstained Control"), QString()));
    AddFixedChild(this, new CSD_AllSingleColorControls(QStringLiteral("All Single Color Controls"), QString()));
    AddFixedChild(this, new CSD_AllTestData(QStringLiteral("All Test Data"), QString()));
    AddFixedChild(this, new CRandomArray(QStringLiteral("Random Array"), CRandomArray::kUniform, 0, kRandomSeed));
}

bool CSynthesizeDataManager::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet && id == SIGNALS_REQUEST) {
        packet->SetArg(SignalsEntry(), ObjectAddress(dynamic_cast<CSD_AllSignals*>(GetChild(SignalsEntry()))));
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

void CSynthesizeDataManager::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    // A count restored from an archive comes with its members: nothing is rebuilt.
    const bool restored = control && control->toUInt() == kNotifyLoaded;
    if (key && !restored) {
        if (key->toInt() == kNumSignalsKey) {
            const int count = GetIntProperty(kNumSignalsKey);
            if (auto* list = dynamic_cast<CSD_AllSignals*>(GetChild(QStringLiteral("All Signals"))); list && count > 0)
                list->SetNumSignals(count);
        } else if (key->toInt() == kNumDetectorsKey) {
            const int count = GetIntProperty(kNumDetectorsKey);
            if (auto* list = dynamic_cast<CSD_AllDetectors*>(GetChild(QStringLiteral("All Detectors")));
                list && count > 0)
                list->SetNumDetectors(count);
        }
    }
    CSmartObject::OnPropertyChanged(packet);
}

void CSynthesizeDataManager::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    CSmartObject::CreateAllCommunications();
}

QPixmap CSynthesizeDataManager::GetClassIcon()
{
    return zv::ClassIcon<CSynthesizeDataManager>();
}

QString CSynthesizeDataManager::GetSourceFileName()
{
    return QStringLiteral("SynthesizeDataSystem/SynthesizeDataManager");
}

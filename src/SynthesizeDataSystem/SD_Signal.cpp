#include "SynthesizeDataSystem/SD_Signal.h"

#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "SynthesizeDataSystem/SD_KeySetUp.h"

ZV_REGISTER_PROPERTY_KEY(CSD_Signal::kSignalMeanKey, "SD_SignalMean", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSD_Signal::kSignalSDKey, "SD_SignalSD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSD_Signal::kAutoFluorescenceMeanKey, "SD_AutoFluorescenceMean", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSD_Signal::kAutoFluorescenceSDKey, "SD_AutoFluorescenceSD", PropertyType::Real, 0.0);

ZV_REGISTER_CLASS(CSD_Signal, CSmartObject);

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {CSD_Signal::kSignalMeanKey, QT_TRANSLATE_NOOP("CSD_Signal", "Signal Mean"),
     QT_TRANSLATE_NOOP("CSD_Signal", "Mean of the positive signal")},
    {CSD_Signal::kSignalSDKey, QT_TRANSLATE_NOOP("CSD_Signal", "Signal SD"),
     QT_TRANSLATE_NOOP("CSD_Signal", "SD of the positive signal")},
    {CSD_Signal::kAutoFluorescenceMeanKey, QT_TRANSLATE_NOOP("CSD_Signal", "Autofluorescence Mean"),
     QT_TRANSLATE_NOOP("CSD_Signal", "Mean of the autofluorescence.")},
    {CSD_Signal::kAutoFluorescenceSDKey, QT_TRANSLATE_NOOP("CSD_Signal", "Autofluorescence SD"),
     QT_TRANSLATE_NOOP("CSD_Signal", "SD of the autofluorescence.")},
};

void DescribeKeys()
{
    using namespace zv::synthesis;
    zv::ApplyKeyCaptions("CSD_Signal", kKeyTexts);
    SetRealLimits(CSD_Signal::kSignalMeanKey, -10000, 1000000, true);
    SetRealLimits(CSD_Signal::kSignalSDKey, 0, 1000000, true);
    SetRealLimits(CSD_Signal::kAutoFluorescenceMeanKey, -1000, 100000, true);
    SetRealLimits(CSD_Signal::kAutoFluorescenceSDKey, 0, 100000, true);
}

}  // namespace

CSD_Signal::CSD_Signal()
{
    SetUp();
}

CSD_Signal::CSD_Signal(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CSD_Signal::~CSD_Signal() = default;

void CSD_Signal::SetUp()
{
    static CFirstConstruction first;
    first.Run(DescribeKeys);
    zv::synthesis::SetEditableRows(
        this, {kSignalMeanKey, kSignalSDKey, kAutoFluorescenceMeanKey, kAutoFluorescenceSDKey});
}

QPixmap CSD_Signal::GetClassIcon()
{
    return zv::ClassIcon<CSD_Signal>();
}

QString CSD_Signal::GetSourceFileName()
{
    return QStringLiteral("SynthesizeDataSystem/SD_Signal");
}

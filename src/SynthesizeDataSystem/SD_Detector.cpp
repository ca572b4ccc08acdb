#include "SynthesizeDataSystem/SD_Detector.h"

#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "SynthesizeDataSystem/SD_KeySetUp.h"

ZV_REGISTER_PROPERTY_KEY(CSD_Detector::kQKey, "SD_Q", PropertyType::Real, 0.1);
ZV_REGISTER_PROPERTY_KEY(CSD_Detector::kBKey, "SD_B", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(CSD_Detector::kADCResKey, "SD_ADCRes", PropertyType::Real, 10000.0);

ZV_REGISTER_CLASS(CSD_Detector, CSmartObject);

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {CSD_Detector::kQKey, QT_TRANSLATE_NOOP("CSD_Detector", "Q Value"),
     QT_TRANSLATE_NOOP("CSD_Detector", "The Q value associated with this detector.")},
    {CSD_Detector::kBKey, QT_TRANSLATE_NOOP("CSD_Detector", "B Value"),
     QT_TRANSLATE_NOOP("CSD_Detector", "The B value associated with this detector.")},
    {CSD_Detector::kADCResKey, QT_TRANSLATE_NOOP("CSD_Detector", "ADC Resolution"),
     QT_TRANSLATE_NOOP("CSD_Detector", "The ADC resolution for this detector.")},
};

void DescribeKeys()
{
    using namespace zv::synthesis;
    zv::ApplyKeyCaptions("CSD_Detector", kKeyTexts);
    SetRealLimits(CSD_Detector::kQKey, 0.001, 100, true);
    SetRealLimits(CSD_Detector::kBKey, 0, 10000, true);
    SetRealLimits(CSD_Detector::kADCResKey, 0, 100000000, true);
}

}  // namespace

CSD_Detector::CSD_Detector()
{
    SetUp();
}

CSD_Detector::CSD_Detector(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CSD_Detector::~CSD_Detector() = default;

void CSD_Detector::SetUp()
{
    static CFirstConstruction first;
    first.Run(DescribeKeys);
    zv::synthesis::SetEditableRows(this, {kQKey, kBKey, kADCResKey});
}

QPixmap CSD_Detector::GetClassIcon()
{
    return zv::ClassIcon<CSD_Detector>();
}

QString CSD_Detector::GetSourceFileName()
{
    return QStringLiteral("SynthesizeDataSystem/SD_Detector");
}

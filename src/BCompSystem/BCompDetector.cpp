#include "BCompSystem/BCompDetector.h"

#include "BCompSystem/BCompTree.h"
#include "BCompSystem/CBCompManager.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <cmath>
#include <limits>

using Detector = CBCompDetector;
ZV_REGISTER_CLASS(CBCompDetector, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(Detector::kDetectorNameKey, "BC_DetectorName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Detector::kLowTrimValueKey, "BC_LowTrimValue", PropertyType::Real, 0.01);
// The high trim value's default is 0.0995 (not 0.995, the manager's high trim fraction).
ZV_REGISTER_PROPERTY_KEY(Detector::kHighTrimValueKey, "BC_HighTrimValue", PropertyType::Real, 0.0995);
ZV_REGISTER_PROPERTY_KEY(Detector::kADCResKey, "BC_ADCRes", PropertyType::Real, std::pow(2.0, 18));
ZV_REGISTER_PROPERTY_KEY(Detector::kLinearMeanKey, "BC_LinearMean", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Detector::kScoreKey, "BC_Score", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Detector::kKCoefKey, "BC_KCoef", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Detector::kInterceptKey, "BC_Intercept", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Detector::kStandardErrorKey, "BC_StandardError", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Detector::kUFKCoefKey, "BC_UFKCoef", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Detector::kUFStandardErrorKey, "BC_UFStandardError", PropertyType::Real, 0.0);

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {Detector::kDetectorNameKey, QT_TRANSLATE_NOOP("CBCompDetector", "Name"),
     QT_TRANSLATE_NOOP("CBCompDetector", "Enter the name for the detector.")},
    {Detector::kLowTrimValueKey, QT_TRANSLATE_NOOP("CBCompDetector", "Low Trim Value"),
     QT_TRANSLATE_NOOP("CBCompDetector", "The lower percentile value that is used to remove negative event outliers.")},
    {Detector::kHighTrimValueKey, QT_TRANSLATE_NOOP("CBCompDetector", "High Trim Value"),
     QT_TRANSLATE_NOOP("CBCompDetector", "The upper percentile value that is used to remove positive event outliers.")},
    {Detector::kADCResKey, QT_TRANSLATE_NOOP("CBCompDetector", "ADC Resolution"),
     QT_TRANSLATE_NOOP("CBCompDetector", "Enter the ADC resolution.")},
    {Detector::kBestQKey, QT_TRANSLATE_NOOP("CBCompDetector", "Best Quantile"),
     QT_TRANSLATE_NOOP("CBCompDetector", "Best quantile to use for finding areas of instability.")},
    {Detector::kBestSDKey, QT_TRANSLATE_NOOP("CBCompDetector", "Best Standard Error"),
     QT_TRANSLATE_NOOP("CBCompDetector", "Estimated SD of the best quantile.")},
    {Detector::kLinearMeanKey, QT_TRANSLATE_NOOP("CBCompDetector", "Linear Mean"),
     QT_TRANSLATE_NOOP("CBCompDetector", "Linear mean for the matched data.")},
    {Detector::kScoreKey, QT_TRANSLATE_NOOP("CBCompDetector", "Detector Score"),
     QT_TRANSLATE_NOOP("CBCompDetector",
                       "Detector score that ultimately determines which detector is determined to be the primary "
                       "detector.")},
    {Detector::kKCoefKey, QT_TRANSLATE_NOOP("CBCompDetector", "Cross-over Coefficient"),
     QT_TRANSLATE_NOOP("CBCompDetector", "Cross-over coefficient.")},
    {Detector::kInterceptKey, QT_TRANSLATE_NOOP("CBCompDetector", "Intercept"),
     QT_TRANSLATE_NOOP("CBCompDetector", "x=0 Intercept.")},
    {Detector::kStandardErrorKey, QT_TRANSLATE_NOOP("CBCompDetector", "Standard Error"),
     QT_TRANSLATE_NOOP("CBCompDetector", "Standard error of the coefficient.")},
};

}  // namespace

CBCompDetector::CBCompDetector()
{
    SetUp();
}

CBCompDetector::CBCompDetector(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CBCompDetector::~CBCompDetector() = default;

void CBCompDetector::DescribeKeys()
{
    static CFirstConstruction first;
    first.Run([] {
        using zv::bcomp::SetRealLimits;
        zv::ApplyKeyCaptions("CBCompDetector", kKeyTexts);
        constexpr double kWhole = std::numeric_limits<double>::max();
        SetRealLimits(kLowTrimValueKey, -1e11, 1e11, 10, true);
        SetRealLimits(kHighTrimValueKey, -1e11, 1e11, 10, true);
        SetRealLimits(kADCResKey, 1, 1e11, 10, true);
        SetRealLimits(kBestQKey, 0, 1, 10, true);
        SetRealLimits(kBestSDKey, -kWhole, kWhole, 5, true);
        for (const qint32 key : {kLinearMeanKey, kScoreKey, kKCoefKey, kInterceptKey, kStandardErrorKey})
            SetRealLimits(key, -kWhole, kWhole, 10, true);
    });
}

void CBCompDetector::SetUp()
{
    DescribeKeys();
    ClearProperties();
    for (const qint32 key : {kDetectorNameKey, kLowTrimValueKey, kHighTrimValueKey, kADCResKey})
        zv::bcomp::AddRow(*this, key, false);
    zv::bcomp::AddSection(*this, tr("Analysis Results"));
    for (const qint32 key : {kBestQKey, kBestSDKey, kLinearMeanKey, kScoreKey, kKCoefKey, kInterceptKey, kStandardErrorKey})
        zv::bcomp::AddRow(*this, key, false);
}

CBCompManager* CBCompDetector::GetManager() const
{
    return dynamic_cast<CBCompManager*>(m_manager.Get());
}

void CBCompDetector::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    m_manager.Set(zv::bcomp::FindManager(*this));
    CSmartObject::CreateAllCommunications();
}

QPixmap CBCompDetector::GetClassIcon()
{
    return zv::ClassIcon<CBCompDetector>();
}

QString CBCompDetector::GetSourceFileName()
{
    return QStringLiteral("BCompSystem/BCompDetector");
}

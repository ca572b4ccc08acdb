#include "StateModel/Halvex/ZV_HalvexIncludedParameter.h"

#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "mathematics/CStatistics.h"

#include <QtGui/QPixmap>

#include <cmath>

using IP = CZV_HalvexIncludedParameter;

ZV_REGISTER_PROPERTY_KEY(IP::kIncludeEnabledKey, "IncludeEnabled", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(IP::kFalsePositiveProbabilityKey, "FalsePositiveProbability", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(IP::kNormalRangeProbabilityKey, "NormalRangeProbability", PropertyType::Real, 0.0);

ZV_REGISTER_CLASS(CZV_HalvexIncludedParameter, CSmartObject);

namespace {

constexpr zv::KeyCaption kIncludedTexts[] = {
    {IP::kIncludeEnabledKey, QT_TRANSLATE_NOOP("CZV_HalvexIncludedParameter", "Include Enabled"),
     QT_TRANSLATE_NOOP("CZV_HalvexIncludedParameter", "If true, then include this measurement in the Halvex.")},
    {IP::kFalsePositiveProbabilityKey, QT_TRANSLATE_NOOP("CZV_HalvexIncludedParameter", "False Positive Probability"),
     QT_TRANSLATE_NOOP("CZV_HalvexIncludedParameter",
                       "The false positive probability associated with this expression profile.")},
    {IP::kNormalRangeProbabilityKey, QT_TRANSLATE_NOOP("CZV_HalvexIncludedParameter", "NormalRangeProbability"),
     QT_TRANSLATE_NOOP("CZV_HalvexIncludedParameter", "The probability of events being within the normal range.")},
};

// The centre and spread of the normal approximation to the cube root of the chi-square tail
// (the spread is the square root of 0.058556241426611796).
constexpr double kTailCentre = 0.7228509373571103;
constexpr double kTailSpread = 0.24198396935874036;

void SetUpIncludedDescriptors()
{
    zv::ApplyKeyCaptions("CZV_HalvexIncludedParameter", kIncludedTexts);
    for (const qint32 key : {IP::kFalsePositiveProbabilityKey, IP::kNormalRangeProbabilityKey}) {
        if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(key))
            item->SetTextConversion(new CPropertyTextConversion(key, 3));
    }
}

}  // namespace

CZV_HalvexIncludedParameter::CZV_HalvexIncludedParameter()
{
    SetUpIncludedParameter();
}

CZV_HalvexIncludedParameter::CZV_HalvexIncludedParameter(const QString& name, const QString& userName)
    : CSmartObject(name, QString())
{
    SetUpIncludedParameter();
    SetUserName(userName, kNotifyWhenKeyNotifies);
}

CZV_HalvexIncludedParameter::~CZV_HalvexIncludedParameter() = default;

void CZV_HalvexIncludedParameter::SetUpIncludedParameter()
{
    static CFirstConstruction described;
    described.Run(SetUpIncludedDescriptors);
    ClearProperties();
}

QPixmap CZV_HalvexIncludedParameter::GetClassIcon()
{
    return zv::ClassIcon<CZV_HalvexIncludedParameter>();
}

CZV_CellTypeParameter* CZV_HalvexIncludedParameter::GetProfile() const
{
    return dynamic_cast<CZV_CellTypeParameter*>(m_profile.Get());
}

void CZV_HalvexIncludedParameter::Configure(CZV_CellTypeParameter* profile, qint32 filter, qint32 mode)
{
    m_profile.Set(profile);
    m_column = profile ? profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey) : -1;
    m_filter = filter;
    m_mode = mode;
    if (!profile)
        return;
    double b = CStatistics::NormalUpperTail(profile->GetDoubleProperty(CZV_CellTypeParameter::kParameterNormalRangeKey),
                                            0.0, 1.0);
    CZV_CellType* cellType = profile->GetCellType();
    const CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!table)
        return;
    const double t = table->GetExclusionThreshold();
    double a = 1.0;
    if (t > 0.0) {
        const double lt = std::log(t);
        const double x = std::exp(lt / 6.0) - std::exp(lt / 3.0) / 2.0 + std::exp(lt / 2.0) / 3.0;
        a = CStatistics::NormalUpperTail(x, kTailCentre, kTailSpread);
    }
    if (cellType->GetDoubleProperty(CZV_CellType::kExclusionProbabilityKey) > 0.0 && b > a)
        b -= a;
    m_falsePositive = b;
    m_normalRange = mode != kHighAndLow ? 1.0 - b : 1.0 - 2.0 * b;
    SetDoubleProperty(kFalsePositiveProbabilityKey, m_falsePositive, kNotifyWhenKeyNotifies);
    SetDoubleProperty(kNormalRangeProbabilityKey, m_normalRange, kNotifyWhenKeyNotifies);
}

#include "StateModel/CellTypes/ZV_CorStat.h"

#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "mathematics/CStatistics.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <cmath>

ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kLinkCDPNameKey, "LinkCDPName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kLinkCellTypeNameKey, "LinkCellTypeName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kLinkExpressionProfileNameKey, "LinkExpressionProfileName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kLinkPathKey, "LinkPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kLinkValueNameKey, "LinkValueName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kParentCDPNameKey, "ParentCDPName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kParentCellTypeNameKey, "ParentCellTypeName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kParentExpressionProfileNameKey, "ParentExpressionProfileName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kParentValueNameKey, "ParentValueName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatCCValueKey, "StatCCValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatDSumValueKey, "StatDSumValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatDSumValueSqrKey, "StatDSumValueSqr", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatDiffKey, "StatDiff", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatDiffTValueKey, "StatDiffTValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatLastFileIDKey, "StatLastFileID", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatNumberKey, "StatNumber", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatPValueKey, "StatPValue", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatTwoTailedPairedTTestKey, "StatTwoTailedPairedTTest", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatXLastValueKey, "StatXLastValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatXSumValueKey, "StatXSumValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatXSumValueSqrKey, "StatXSumValueSqr", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatXYSumValueKey, "StatXYSumValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatYLastValueKey, "StatYLastValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatYSumValueKey, "StatYSumValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CorStat::kStatYSumValueSqrKey, "StatYSumValueSqr", PropertyType::Real, 0.0);

ZV_REGISTER_CLASS(CZV_CorStat, CSmartObject);

namespace {

constexpr zv::KeyCaption kStatisticTexts[] = {
    {CZV_CorStat::kLinkCDPNameKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Link CDP Name"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the name of the link CDP.")},
    {CZV_CorStat::kLinkCellTypeNameKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Link CellType Name"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the name of the link cell type.")},
    {CZV_CorStat::kLinkExpressionProfileNameKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Link Expression Profile Name"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the name of the link expression profile.")},
    {CZV_CorStat::kLinkPathKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Link Path"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the path to the link.")},
    {CZV_CorStat::kLinkValueNameKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Link Value Name"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the name of the link value.")},
    {CZV_CorStat::kParentCDPNameKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Parent CDP Name"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the name of the parent CDP.")},
    {CZV_CorStat::kParentCellTypeNameKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Parent CellType Name"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the name of the parent cell type.")},
    {CZV_CorStat::kParentExpressionProfileNameKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Parent Expression Profile Name"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the name of the parent expression profile.")},
    {CZV_CorStat::kParentValueNameKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Parent Value Name"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the name of the parent value.")},
    {CZV_CorStat::kStatCCValueKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Correlation Value"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows current correlation value.")},
    {CZV_CorStat::kStatDSumValueKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Sum Differences"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the current sum of the differences.")},
    {CZV_CorStat::kStatDSumValueSqrKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Sum Differences Squared"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows current sum of differences squared.")},
    {CZV_CorStat::kStatDiffKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Difference"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the difference between this CDP value and its linked value.")},
    {CZV_CorStat::kStatDiffTValueKey, QT_TRANSLATE_NOOP("CZV_CorStat", "t Value for Diff"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the t value for the difference (mean diff/sem).")},
    {CZV_CorStat::kStatLastFileIDKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Last File ID"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "The last used file ID.  Valuable for a replacement operation.")},
    {CZV_CorStat::kStatNumberKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Number"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the number of files involved in the statistics.")},
    {CZV_CorStat::kStatPValueKey, QT_TRANSLATE_NOOP("CZV_CorStat", "P Value"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the probability of observing cc if the mean were 0 (null hypothesis).")},
    {CZV_CorStat::kStatTwoTailedPairedTTestKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Paired T Test (Two Tail)"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the paired t-test probability that the paired values are the same.")},
    {CZV_CorStat::kStatXLastValueKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Last Parent Value"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows last parent value used.")},
    {CZV_CorStat::kStatXSumValueKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Sum X Parent Values"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the current sum of the parent values")},
    {CZV_CorStat::kStatXSumValueSqrKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Sum X Parent Values Squared"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the current sum of the parent values squared.")},
    {CZV_CorStat::kStatXYSumValueKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Sum XY Parent*Linked values"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows current sum of parent*linked values.")},
    {CZV_CorStat::kStatYLastValueKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Last Linked Value"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows last linked value used.")},
    {CZV_CorStat::kStatYSumValueKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Sum Y Linked Values"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the current sum of the linked values")},
    {CZV_CorStat::kStatYSumValueSqrKey, QT_TRANSLATE_NOOP("CZV_CorStat", "Sum Y Linked Values Squared"),
     QT_TRANSLATE_NOOP("CZV_CorStat", "Shows the current sum of the linked values squared.")},
};

// The keys a linked statistic stores, and those its first sample adds: the value store is given
// room for them at once rather than doubling past them.
constexpr qint32 kLinkKeys[] = {
    CZV_CorStat::kLinkPathKey, CZV_CorStat::kLinkValueNameKey, CZV_CorStat::kLinkCDPNameKey,
    CZV_CorStat::kLinkExpressionProfileNameKey, CZV_CorStat::kLinkCellTypeNameKey, CZV_CorStat::kParentValueNameKey,
    CZV_CorStat::kParentCDPNameKey, CZV_CorStat::kParentExpressionProfileNameKey, CZV_CorStat::kParentCellTypeNameKey};
constexpr qint32 kSampleKeys[] = {
    CZV_CorStat::kStatNumberKey, CZV_CorStat::kStatXSumValueKey, CZV_CorStat::kStatXSumValueSqrKey,
    CZV_CorStat::kStatYSumValueKey, CZV_CorStat::kStatYSumValueSqrKey, CZV_CorStat::kStatXYSumValueKey,
    CZV_CorStat::kStatCCValueKey, CZV_CorStat::kStatPValueKey, CZV_CorStat::kStatTwoTailedPairedTTestKey,
    CZV_CorStat::kStatDiffKey, CZV_CorStat::kStatDiffTValueKey, CZV_CorStat::kStatDSumValueKey,
    CZV_CorStat::kStatDSumValueSqrKey, CZV_CorStat::kStatXLastValueKey, CZV_CorStat::kStatYLastValueKey,
    CZV_CorStat::kStatLastFileIDKey};

void SetUpStatisticDescriptors()
{
    zv::ApplyKeyCaptions("CZV_CorStat", kStatisticTexts);
    for (const qint32 key : {CZV_CorStat::kStatCCValueKey, CZV_CorStat::kStatDiffKey, CZV_CorStat::kStatDiffTValueKey, CZV_CorStat::kStatPValueKey, CZV_CorStat::kStatTwoTailedPairedTTestKey}) {
        if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key))
            d->SetTextConversion(new CPropertyTextConversion(key, 4));
    }
}

}  // namespace

CZV_CorStat::CZV_CorStat()
{
    SetUpStatistic();
}

CZV_CorStat::CZV_CorStat(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpStatistic();
}

void CZV_CorStat::SetUpStatistic()
{
    static CFirstConstruction described;
    described.Run(SetUpStatisticDescriptors);
    // No rows until the statistic is shown (EnsureEditRows): a tracked model holds thousands.
    ClearProperties();
}

template <std::size_t N>
void CZV_CorStat::MakeRoomFor(const qint32 (&keys)[N])
{
    qsizetype missing = 0;
    for (const qint32 key : keys)
        missing += HasProperty(key) ? 0 : 1;
    if (missing > 0)
        ReserveStoredValues(StoredValueCount() + missing);
}

void CZV_CorStat::EnsureEditRows()
{
    if (!GetPropertyItems().isEmpty())
        return;
    struct Group
    {
        const char* heading;
        std::initializer_list<qint32> keys;
    };
    const Group groups[] = {
        {QT_TR_NOOP("Parent Value"),
         {kParentCellTypeNameKey, kParentExpressionProfileNameKey, kParentCDPNameKey, kParentValueNameKey}},
        {QT_TR_NOOP("Linked Value"),
         {kLinkCellTypeNameKey, kLinkExpressionProfileNameKey, kLinkCDPNameKey, kLinkValueNameKey, kLinkPathKey}},
        {QT_TR_NOOP("Parent Stats (X)"), {kStatXSumValueKey, kStatXSumValueSqrKey, kStatXLastValueKey}},
        {QT_TR_NOOP("Linked Stats (X)"), {kStatYSumValueKey, kStatYSumValueSqrKey, kStatYLastValueKey, kStatLastFileIDKey}},
        {QT_TR_NOOP("Combined Stats"), {kStatNumberKey, kStatXYSumValueKey, kStatCCValueKey, kStatPValueKey}},
        {QT_TR_NOOP("Paired T-Test Stats"),
         {kStatDSumValueKey, kStatDSumValueSqrKey, kStatDiffKey, kStatDiffTValueKey, kStatTwoTailedPairedTTestKey}},
    };
    for (const Group& group : groups) {
        AddNamedProperty(tr(group.heading), QColor(), QColor::fromRgba(0xFFA0A0A4u));
        for (const qint32 key : group.keys)
            AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    }
}

QPixmap CZV_CorStat::GetClassIcon()
{
    return zv::ClassIcon<CZV_CorStat>();
}

CZV_Value* CZV_CorStat::GetLinkedValue() const
{
    return dynamic_cast<CZV_Value*>(m_linked.Get());
}

CZV_Value* CZV_CorStat::GetParentValue() const
{
    // The statistic is a member of its value's "AllStats" list.
    const CSmartObject* list = GetParentObject();
    return list ? dynamic_cast<CZV_Value*>(list->GetParentObject()) : nullptr;
}

void CZV_CorStat::SetLink(CZV_Value* linked)
{
    if (linked)
        SetLink(linked, linked->GetObjectPath());
}

void CZV_CorStat::SetLink(CZV_Value* linked, const QString& linkedPath)
{
    if (!linked)
        return;
    m_linked.Set(linked);
    MakeRoomFor(kLinkKeys);
    SetStringProperty(kLinkPathKey, linkedPath, kNotifyWhenKeyNotifies);
    RefreshLinkNames();
}

void CZV_CorStat::RefreshLinkNames()
{
    auto fill = [this](CZV_Value* value, qint32 valueKey, qint32 pointKey, qint32 profileKey, qint32 cellTypeKey) {
        if (!value)
            return;
        SetStringProperty(valueKey, value->GetName(), kNotifyWhenKeyNotifies);
        CZV_ParameterDefinitionPoint* point = value->GetPoint();
        if (!point)
            return;
        SetStringProperty(pointKey, point->GetName(), kNotifyWhenKeyNotifies);
        CZV_CellTypeParameter* profile = point->GetProfile();
        if (!profile)
            return;
        SetStringProperty(profileKey, profile->GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
        CZV_CellType* cellType = profile->GetCellType();
        if (!cellType)
            return;
        SetStringProperty(cellTypeKey, cellType->GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
    };
    fill(GetParentValue(), kParentValueNameKey, kParentCDPNameKey, kParentExpressionProfileNameKey,
         kParentCellTypeNameKey);
    fill(GetLinkedValue(), kLinkValueNameKey, kLinkCDPNameKey, kLinkExpressionProfileNameKey, kLinkCellTypeNameKey);
}

bool CZV_CorStat::AddFileSample(qint32 fileId)
{
    CZV_Value* parent = GetParentValue();
    CZV_Value* linked = GetLinkedValue();
    if (!parent || !linked)
        return false;
    CZV_ParameterDefinitionPoint* point = linked->GetPoint();
    CZV_CellTypeParameter* profile = point ? point->GetProfile() : nullptr;
    if (!profile || !profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey) ||
        !profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey))
        return false;

    if (!HasProperty(kStatLastFileIDKey))
        MakeRoomFor(kSampleKeys);

    const double x = parent->GetCurrentValue();
    const double y = linked->GetCurrentValue();
    qint32 n = GetIntProperty(kStatNumberKey);
    double sx = GetDoubleProperty(kStatXSumValueKey);
    double sxx = GetDoubleProperty(kStatXSumValueSqrKey);
    double sy = GetDoubleProperty(kStatYSumValueKey);
    double syy = GetDoubleProperty(kStatYSumValueSqrKey);
    double sxy = GetDoubleProperty(kStatXYSumValueKey);
    double sd = GetDoubleProperty(kStatDSumValueKey);
    double sdd = GetDoubleProperty(kStatDSumValueSqrKey);

    // A repeat of the last file replaces its pair.
    if (fileId == GetIntProperty(kStatLastFileIDKey) && n > 0) {
        const double u = GetDoubleProperty(kStatXLastValueKey);
        const double w = GetDoubleProperty(kStatYLastValueKey);
        n -= 1;
        sx -= u;
        sxx -= u * u;
        sy -= w;
        syy -= w * w;
        sxy -= u * w;
        sd -= u - w;
        sdd -= (u - w) * (u - w);
    }
    n += 1;
    sx += x;
    sxx += x * x;
    sy += y;
    syy += y * y;
    sxy += x * y;
    const double d = x - y;
    sd += d;
    sdd += d * d;

    const quint32 mode = kNotifyWhenKeyNotifies;
    SetIntProperty(kStatNumberKey, n, mode);
    SetDoubleProperty(kStatXSumValueKey, sx, mode);
    SetDoubleProperty(kStatXSumValueSqrKey, sxx, mode);
    SetDoubleProperty(kStatYSumValueKey, sy, mode);
    SetDoubleProperty(kStatYSumValueSqrKey, syy, mode);
    SetDoubleProperty(kStatXYSumValueKey, sxy, mode);

    // Pearson correlation; without spread in X or Y the coefficient keeps its value.
    const double vx = n * sxx - sx * sx;
    const double vy = n * syy - sy * sy;
    if (vx > 0.0 && vy > 0.0) {
        const double r = (n * sxy - sx * sy) / (std::sqrt(vy) * std::sqrt(vx));
        SetDoubleProperty(kStatCCValueKey, r, mode);
        if (n >= 3)
            SetDoubleProperty(kStatPValueKey, CStatistics::CorrelationPValue(r, n), mode);
    } else {
        SetDoubleProperty(kStatPValueKey, 0.0, mode);
    }

    // Paired two-tailed t-test of the differences.
    const double mean = n > 0 ? sd / n : 0.0;
    double t = 0.0;
    if (n > 1) {
        const double v = (n * sdd - sd * sd) / (double(n - 1) * n);
        if (v >= 0.0 && std::sqrt(v) > 0.0)
            t = std::fabs(mean / (std::sqrt(v) / std::sqrt(double(n))));
    }
    double p = 0.0;
    if (n >= 2)
        p = 2.0 * (1.0 - CStatistics::StudentTCdf(t, n - 1));

    SetDoubleProperty(kStatTwoTailedPairedTTestKey, p, mode);
    SetDoubleProperty(kStatDiffKey, mean, mode);
    SetDoubleProperty(kStatDiffTValueKey, t, mode);
    SetDoubleProperty(kStatDSumValueKey, sd, mode);
    SetDoubleProperty(kStatDSumValueSqrKey, sdd, mode);
    SetDoubleProperty(kStatXLastValueKey, x, mode);
    SetDoubleProperty(kStatYLastValueKey, y, mode);
    SetIntProperty(kStatLastFileIDKey, fileId, mode);
    return true;
}

#include "StateModel/Halvex/ZV_HalvexZone.h"

#include "Information/CAllInformation.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Halvex/HalvexRunningStatistics.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <limits>

using HZ = CZV_HalvexZone;
using HD = CZV_HalvexDegree;
namespace rs = zv::halvex;

ZV_REGISTER_PROPERTY_KEY(HZ::kHalvexZoneActiveKey, "HalvexZoneActive", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(HZ::kHalvexZoneSumAbnormalKey, "HalvexZoneSumAbnormal", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HZ::kHalvexZoneSumNormalKey, "HalvexZoneSumNormal", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HZ::kHalvexZonePcntKey, "HalvexZonePcnt", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HZ::kHalvexZonePcntAbnormalOfZoneKey, "HalvexZonePcntAbnormalOfZone", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HZ::kHalvexZonePcntAbnormalOfCellTypeKey, "HalvexZonePcntAbnormalOfCellType",
                         PropertyType::Real, 0.0);

ZV_REGISTER_CLASS(CZV_HalvexZone, CSmartObject);

namespace {

constexpr quint32 kMode = CPropertyManager::kNotifyWhenKeyNotifies;

#define HALVEX_TR(text) QT_TRANSLATE_NOOP("CZV_HalvexZone", text)
constexpr zv::KeyCaption kZoneTexts[] = {
    {HZ::kHalvexZoneActiveKey, HALVEX_TR("Active"), HALVEX_TR("If true, stage is active.")},
    {HZ::kHalvexZoneSumAbnormalKey, HALVEX_TR("Sum Abnormal"),
     HALVEX_TR("Number of counts that are not in the normal range.")},
    {HZ::kHalvexZoneSumNormalKey, HALVEX_TR("Sum Normal"), HALVEX_TR("Number of counts in the normal range.")},
    {HZ::kHalvexZonePcntKey, HALVEX_TR("Percent of Cell Type"), HALVEX_TR("Percent of the cell type.")},
    {HZ::kHalvexZonePcntAbnormalOfZoneKey, HALVEX_TR("Percent Abnormal Of Stage"),
     HALVEX_TR("Percent abnormal of stage.")},
    {HZ::kHalvexZonePcntAbnormalOfCellTypeKey, HALVEX_TR("Percent Abnormal of Cell Type"),
     HALVEX_TR("Percent abnormal of the cell type.")},
    {rs::kStatNumberKey, HALVEX_TR("Number"), HALVEX_TR("The current number of stats use for the statistics.")},
    {rs::kStatSumValueKey, HALVEX_TR("Sum"), HALVEX_TR("The current sum of current values.")},
    {rs::kStatSumValueSqrKey, HALVEX_TR("Sum Square"), HALVEX_TR("The current sum of current values squared.")},
    {rs::kStatMeanKey, HALVEX_TR("Mean"), HALVEX_TR("The current mean of all the values.")},
    {rs::kStatSDKey, HALVEX_TR("SD"), HALVEX_TR("The current SD of all the values.")},
    {rs::kStatLastValueKey, HALVEX_TR("Last Value"),
     HALVEX_TR("The last used value.  Valuable for a replacement operation.")},
    {rs::kStatLastFileIDKey, HALVEX_TR("Last File ID"),
     HALVEX_TR("The last used file ID.  Valuable for a replacement operation.")},
};
#undef HALVEX_TR

void SetUpZoneDescriptors()
{
    zv::ApplyKeyCaptions("CZV_HalvexZone", kZoneTexts);
    const auto d = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    if (CPropertyRegisterItem* item = d(rs::kStatNumberKey))
        item->SetValidator(new CIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const double big = std::numeric_limits<double>::max();
    for (const qint32 key : {rs::kStatSumValueKey, rs::kStatSumValueSqrKey, rs::kStatMeanKey, rs::kStatSDKey,
                             rs::kStatLastValueKey}) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetValidator(new CDoubleValidator(-big, big, 2));
    }
}

template <class Visit>
void ForEachDegree(const CSmartObject& zone, Visit visit)
{
    for (CDumbObject* child : zone.GetChildren()) {
        if (auto* degree = dynamic_cast<CZV_HalvexDegree*>(child))
            visit(*degree);
    }
}

}  // namespace

CZV_HalvexZone::CZV_HalvexZone()
{
    SetUpZone();
}

CZV_HalvexZone::CZV_HalvexZone(const QString& name, const QString& userName) : CSmartObject(name, QString())
{
    SetUpZone();
    if (!userName.isEmpty())
        SetUserName(userName, kNotifyWhenKeyNotifies);
}

CZV_HalvexZone::~CZV_HalvexZone() = default;

void CZV_HalvexZone::SetUpZone()
{
    static CFirstConstruction described;
    described.Run(SetUpZoneDescriptors);

    ClearProperties();
    const auto row = [this](qint32 key) {
        AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    };
    for (const qint32 key : {kHalvexZoneActiveKey, kHalvexZoneSumAbnormalKey, kHalvexZoneSumNormalKey,
                             kHalvexZonePcntKey, kHalvexZonePcntAbnormalOfZoneKey, kHalvexZonePcntAbnormalOfCellTypeKey})
        row(key);
    AddNamedProperty(tr("Statistics"), QColor(), QColor(0xA0, 0xA0, 0xA4));
    for (const qint32 key : {rs::kStatNumberKey, rs::kStatSumValueKey, rs::kStatSumValueSqrKey, rs::kStatMeanKey,
                             rs::kStatSDKey, rs::kStatLastValueKey, rs::kStatLastFileIDKey})
        row(key);
    ClearShownProperties();
    for (const qint32 key : {kNameKey, HD::kHalvexDegreeSumKey, HD::kHalvexDegreePcntKey,
                             HD::kHalvexDegreePcntOfCellTypeKey, HD::kHalvexDegreeScaleKey, HD::kHalvexDegreeMidXKey,
                             HD::kHalvexDegreeMidYKey, rs::kStatNumberKey, rs::kStatMeanKey, rs::kStatSDKey})
        AddShownProperty(key, 0, 1, QString());
}

QPixmap CZV_HalvexZone::GetClassIcon()
{
    return zv::ClassIcon<CZV_HalvexZone>();
}

CZV_HalvexDegree* CZV_HalvexZone::GetDegreeAt(qint32 index) const
{
    return dynamic_cast<CZV_HalvexDegree*>(GetChildAt(index));
}

CZV_CellTypeZone* CZV_HalvexZone::GetStage() const
{
    return dynamic_cast<CZV_CellTypeZone*>(m_stage.Get());
}

void CZV_HalvexZone::Setup(CZV_CellTypeZone* stage, bool isActive)
{
    SetBoolProperty(kHalvexZoneActiveKey, isActive, kMode);
    m_stage.Set(stage);
    if (stage)
        SetUserName(stage->GetStringProperty(kUserNameKey), kMode);
    abnormalSum = 0.0;
    normalSum = 0.0;
    percentOfCellType = 0.0;
    abnormalPercentOfStage = 0.0;
    abnormalPercentOfCellType = 0.0;
    active = isActive;
}

CZV_HalvexDegree* CZV_HalvexZone::AddDegree(qint32 d, double x, const CZV_HalvexCombinationMap& combinations)
{
    auto* degree = new CZV_HalvexDegree(QStringLiteral("Degree%1").arg(d), QString());
    AddChild(degree);
    degree->BuildStatistics(false, combinations);
    degree->midX = x;
    degree->midY = d + 0.5;
    return degree;
}

CZV_HalvexDegree* CZV_HalvexZone::UpdateDegree(qint32 d, double x, bool keepEvents,
                                                const CZV_HalvexCombinationMap& combinations)
{
    auto* degree = dynamic_cast<CZV_HalvexDegree*>(GetChild(QStringLiteral("Degree%1").arg(d)));
    if (!degree)
        return nullptr;
    degree->BuildStatistics(keepEvents, combinations);
    degree->midX = x;
    degree->midY = d + 0.5;
    return degree;
}

double CZV_HalvexZone::SumEvents()
{
    normalSum = 0.0;
    abnormalSum = 0.0;
    bool first = true;
    ForEachDegree(*this, [&](CZV_HalvexDegree& degree) {
        const double e = degree.RecountEvents();
        if (first)
            normalSum = e;
        else
            abnormalSum += e;
        first = false;
    });
    return abnormalSum + normalSum;
}

void CZV_HalvexZone::ComputePercents(double cellTypeEvents, bool sortByPercent, qint32* shown)
{
    const double a = abnormalSum;
    const double e = a + normalSum;
    percentOfCellType = cellTypeEvents > 0.0 ? e * 100.0 / cellTypeEvents : 0.0;
    abnormalPercentOfCellType = cellTypeEvents > 0.0 ? a * 100.0 / cellTypeEvents : 0.0;
    abnormalPercentOfStage = e > 0.0 ? a * 100.0 / e : 0.0;
    ForEachDegree(*this, [&](CZV_HalvexDegree& degree) {
        degree.ComputePercents(cellTypeEvents, e, sortByPercent, active, shown);
    });
}

void CZV_HalvexZone::AddToInformation(const QString& section, const QString& prefix, CAllInformation* information,
                                      bool allStatistics)
{
    if (!information)
        return;
    const QString stagePrefix = prefix + QLatin1Char('_') + GetStringProperty(kUserNameKey);
    information->AddInformation(stagePrefix + QStringLiteral("_AbnormalEvents"), abnormalSum, section,
                                tr("Abnormal Events in the Stage"));
    information->AddInformation(stagePrefix + QStringLiteral("_NormalEvents"), normalSum, section,
                                tr("Normal Events in the Stage"));
    const bool isTotal = IsTotal();
    ForEachDegree(*this, [&](CZV_HalvexDegree& degree) {
        degree.AddInformation(section, stagePrefix, information, allStatistics, isTotal);
    });
}

void CZV_HalvexZone::ClearStatistics()
{
    rs::ClearRunningValues(*this);
    ForEachDegree(*this, [](CZV_HalvexDegree& degree) { degree.ClearStatistics(); });
}

void CZV_HalvexZone::AddToStatistics(quint32 fileId)
{
    rs::AddRunningValue(*this, percentOfCellType, fileId);
    ForEachDegree(*this, [&](CZV_HalvexDegree& degree) { degree.AddFileToStatistics(fileId); });
}

void CZV_HalvexZone::ApplyMeans(double cellTypeEvents)
{
    percentOfCellType = GetDoubleProperty(rs::kStatMeanKey);
    const double e = percentOfCellType * cellTypeEvents / 100.0;
    normalSum = 0.0;
    abnormalSum = 0.0;
    bool first = true;
    ForEachDegree(*this, [&](CZV_HalvexDegree& degree) {
        degree.ApplyMeans(cellTypeEvents, e);
        if (first)
            normalSum = degree.events;
        else
            abnormalSum += degree.events;
        first = false;
    });
    abnormalPercentOfStage = e > 0.0 ? abnormalSum * 100.0 / e : 0.0;
    abnormalPercentOfCellType = cellTypeEvents > 0.0 ? abnormalSum * 100.0 / cellTypeEvents : 0.0;
}

void CZV_HalvexZone::LoadFromProperties()
{
    abnormalSum = GetDoubleProperty(kHalvexZoneSumAbnormalKey);
    normalSum = GetDoubleProperty(kHalvexZoneSumNormalKey);
    active = GetBoolProperty(kHalvexZoneActiveKey);
    percentOfCellType = GetDoubleProperty(kHalvexZonePcntKey);
    abnormalPercentOfStage = GetDoubleProperty(kHalvexZonePcntAbnormalOfZoneKey);
    abnormalPercentOfCellType = GetDoubleProperty(kHalvexZonePcntAbnormalOfCellTypeKey);
    ForEachDegree(*this, [](CZV_HalvexDegree& degree) { degree.LoadValues(); });
}

void CZV_HalvexZone::CommitToProperties()
{
    SetDoubleProperty(kHalvexZoneSumAbnormalKey, abnormalSum, kMode);
    SetDoubleProperty(kHalvexZoneSumNormalKey, normalSum, kMode);
    SetBoolProperty(kHalvexZoneActiveKey, active, kMode);
    SetDoubleProperty(kHalvexZonePcntKey, percentOfCellType, kMode);
    SetDoubleProperty(kHalvexZonePcntAbnormalOfZoneKey, abnormalPercentOfStage, kMode);
    SetDoubleProperty(kHalvexZonePcntAbnormalOfCellTypeKey, abnormalPercentOfCellType, kMode);
    ForEachDegree(*this, [](CZV_HalvexDegree& degree) { degree.StoreValues(); });
}

CZV_HalvexStat* CZV_HalvexZone::FindStatAt(double x, double y, bool onlySignificant) const
{
    for (CDumbObject* child : GetChildren()) {
        if (auto* degree = dynamic_cast<CZV_HalvexDegree*>(child)) {
            if (CZV_HalvexStat* stat = degree->FindStatAt(x, y, onlySignificant))
                return stat;
        }
    }
    return nullptr;
}

void CZV_HalvexZone::ClearDegreeRects()
{
    for (qint32 i = 1; i < GetChildCount(); ++i) {
        if (CZV_HalvexDegree* degree = GetDegreeAt(i))
            degree->ClearRect();
    }
}

void CZV_HalvexZone::CollectNamedStats(QList<CZV_HalvexStat*>& list, bool onlyAbove) const
{
    ForEachDegree(*this, [&](CZV_HalvexDegree& degree) {
        for (CDumbObject* child : degree.GetChildren()) {
            auto* stat = dynamic_cast<CZV_HalvexStat*>(child);
            if (!stat || (onlyAbove && !(stat->percentOfDegree > CZV_HalvexDegree::kSmallestSlice)))
                continue;
            if (!stat->GetStringProperty(CZV_HalvexStat::kStatAliasKey).trimmed().isEmpty())
                list.append(stat);
        }
    });
}

void CZV_HalvexZone::CollectStatsWithEvents(qint32 minimum, QList<CZV_HalvexStat*>& list) const
{
    ForEachDegree(*this, [&](CZV_HalvexDegree& degree) {
        for (CDumbObject* child : degree.GetChildren()) {
            auto* stat = dynamic_cast<CZV_HalvexStat*>(child);
            if (stat && stat->percentOfDegree > CZV_HalvexDegree::kSmallestSlice &&
                stat->GetDoubleProperty(CZV_HalvexStat::kHalvexStatEventsKey) >= minimum)
                list.append(stat);
        }
    });
}

bool CZV_HalvexZone::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CZV_HalvexStat::ANIMATE && packet && m_stage)
        packet->SetArg(QStringLiteral("Animate ID"), GetIndexInParent());
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

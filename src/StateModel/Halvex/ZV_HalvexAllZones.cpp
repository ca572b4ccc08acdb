#include "StateModel/Halvex/ZV_HalvexAllZones.h"

#include "Information/CAllInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Halvex/HalvexRunningStatistics.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "mathematics/CStatistics.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <algorithm>

using AZ = CZV_HalvexAllZones;
using HZ = CZV_HalvexZone;
namespace rs = zv::halvex;

ZV_REGISTER_PROPERTY_KEY(AZ::kHalvexAllZonesSumKey, "HalvexAllZonesSum", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(AZ::kHalvexParameterKeyKey, "HalvexParameterKey", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CZV_HalvexAllZones, CSmartObject);

namespace {

constexpr quint32 kMode = CPropertyManager::kNotifyWhenKeyNotifies;

bool TakesPart(const CZV_HalvexZone& zone)
{
    return zone.active || zone.IsTotal();
}

template <class Visit>
void ForEachZone(const CSmartObject& all, Visit visit)
{
    for (CDumbObject* child : all.GetChildren()) {
        if (auto* zone = dynamic_cast<CZV_HalvexZone*>(child))
            visit(*zone);
    }
}

}  // namespace

CZV_HalvexAllZones::CZV_HalvexAllZones()
{
    SetupProperties();
}

CZV_HalvexAllZones::CZV_HalvexAllZones(const QString& name, const QString& userName) : CSmartObject(name, QString())
{
    SetupProperties();
    if (!userName.isEmpty())
        SetUserName(userName, kNotifyWhenKeyNotifies);
}

CZV_HalvexAllZones::~CZV_HalvexAllZones() = default;

void CZV_HalvexAllZones::SetupProperties()
{
    ClearProperties();
    const auto row = [this](qint32 key) {
        AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    };
    row(kHalvexAllZonesSumKey);
    AddNamedProperty(tr("Statistics"), QColor(), QColor(0xA0, 0xA0, 0xA4));
    for (const qint32 key : {rs::kStatNumberKey, rs::kStatSumValueKey, rs::kStatSumValueSqrKey, rs::kStatMeanKey,
                             rs::kStatSDKey, rs::kStatLastValueKey, rs::kStatLastFileIDKey})
        row(key);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 0, 1, tr("Name"));
    AddShownProperty(CZV_HalvexStat::kHalvexStatLabelKey, 2, 1, QString());
    AddShownProperty(CZV_HalvexStat::kStatAliasKey, 2, 1, QString());
    for (const qint32 key : {HZ::kHalvexZoneActiveKey, HZ::kHalvexZoneSumNormalKey, HZ::kHalvexZoneSumAbnormalKey,
                             HZ::kHalvexZonePcntKey, HZ::kHalvexZonePcntAbnormalOfZoneKey,
                             HZ::kHalvexZonePcntAbnormalOfCellTypeKey})
        AddShownProperty(key, 0, 0, QString());
    SetIntProperty(kUserDeletableKey, 0, kMode);
    m_cellTypeEvents = 0.0;
}

QPixmap CZV_HalvexAllZones::GetClassIcon()
{
    return zv::ClassIcon<CZV_HalvexAllZones>();
}

CZV_HalvexZone* CZV_HalvexAllZones::GetZoneAt(qint32 index) const
{
    return dynamic_cast<CZV_HalvexZone*>(GetChildAt(index));
}

CZV_HalvexZone* CZV_HalvexAllZones::GetTotalZone() const
{
    return dynamic_cast<CZV_HalvexZone*>(GetChild(CZV_HalvexZone::TotalName()));
}

double CZV_HalvexAllZones::ComputeTotals()
{
    m_cellTypeEvents = 0.0;
    ForEachZone(*this, [&](CZV_HalvexZone& zone) {
        if (!TakesPart(zone))
            return;
        const double events = zone.SumEvents();
        if (zone.active)
            m_cellTypeEvents += events;
    });
    return m_cellTypeEvents;
}

void CZV_HalvexAllZones::ApplyNormalAdjustment(const CZV_HalvexAllIncludedParameters& allIncludedParameters,
                                               double pValue, bool adjust)
{
    const CZV_HalvexCombinationList& list = allIncludedParameters.GetCombinations();
    ForEachZone(*this, [&](CZV_HalvexZone& zone) {
        if (!TakesPart(zone) || !zone.GetStage() || zone.GetChildCount() == 0)
            return;
        CZV_HalvexDegree* normal = zone.GetDegreeAt(0);
        // Without the all-normal statistic there is nowhere to move the expected shares: the
        // stage is tested but left unadjusted.
        CZV_HalvexStat* allNormal = normal ? normal->GetStatAt(0) : nullptr;
        const bool moves = adjust && allNormal;
        const double total = zone.normalSum + zone.abnormalSum;
        for (qint32 j = 1; j < zone.GetChildCount(); ++j) {
            CZV_HalvexDegree* degree = zone.GetDegreeAt(j);
            if (!degree || size_t(j) >= list.size() || list[size_t(j)].empty())
                continue;
            const CZV_HalvexCombinationMap& map = list[size_t(j)];
            for (CDumbObject* child : degree->GetChildren()) {
                auto* stat = dynamic_cast<CZV_HalvexStat*>(child);
                if (!stat)
                    continue;
                const auto it = map.find(stat->combinationKey);
                if (it == map.end())
                    continue;
                const double expected = total * it->second.probability;
                stat->normalEvents = expected;
                const double moved = std::min(stat->events, expected);
                stat->normalShare = moved;
                const double p = CStatistics::CountDifferenceProbability(stat->abnormalEvents, expected, true);
                stat->abnormalFlag = pValue >= p;
                if (moves) {
                    stat->abnormalEvents = stat->events - moved;
                    degree->adjustedEvents -= moved;
                    zone.abnormalSum -= moved;
                    allNormal->abnormalEvents += moved;
                    normal->adjustedEvents += moved;
                    zone.normalSum += moved;
                } else {
                    stat->abnormalEvents = stat->events;
                }
            }
        }
    });
}

qint32 CZV_HalvexAllZones::ComputePercents(bool sortByPercent)
{
    qint32 shown = 0;
    ForEachZone(*this, [&](CZV_HalvexZone& zone) {
        if (TakesPart(zone))
            zone.ComputePercents(m_cellTypeEvents, sortByPercent, &shown);
    });
    return shown;
}

void CZV_HalvexAllZones::AddInformation(const QString& sectionName, const QString& keyPrefix,
                                        CAllInformation* information, bool allStatistics)
{
    if (!information)
        return;
    information->AddInformation(keyPrefix + QStringLiteral("_CellTypeEvents"), m_cellTypeEvents, sectionName,
                                tr("Cell Type Events"));
    ForEachZone(*this, [&](CZV_HalvexZone& zone) {
        if (TakesPart(zone))
            zone.AddToInformation(sectionName, keyPrefix, information, allStatistics);
    });
}

void CZV_HalvexAllZones::StoreValues()
{
    SetDoubleProperty(kHalvexAllZonesSumKey, m_cellTypeEvents, kMode);
    ForEachZone(*this, [](CZV_HalvexZone& zone) { zone.CommitToProperties(); });
}

void CZV_HalvexAllZones::ClearStatistics()
{
    rs::ClearRunningValues(*this);
    ForEachZone(*this, [](CZV_HalvexZone& zone) {
        if (zone.active)
            zone.ClearStatistics();
    });
}

void CZV_HalvexAllZones::AddFileToStatistics(quint32 fileId)
{
    m_cellTypeEvents = GetDoubleProperty(kHalvexAllZonesSumKey);
    ForEachZone(*this, [](CZV_HalvexZone& zone) { zone.LoadFromProperties(); });
    rs::AddRunningValue(*this, m_cellTypeEvents, fileId);
    ForEachZone(*this, [&](CZV_HalvexZone& zone) {
        if (zone.active)
            zone.AddToStatistics(fileId);
    });
}

void CZV_HalvexAllZones::ShowMeans()
{
    m_cellTypeEvents = GetDoubleProperty(rs::kStatMeanKey);
    ForEachZone(*this, [&](CZV_HalvexZone& zone) {
        if (zone.active)
            zone.ApplyMeans(m_cellTypeEvents);
    });
    SetDoubleProperty(kHalvexAllZonesSumKey, m_cellTypeEvents, kMode);
    ForEachZone(*this, [](CZV_HalvexZone& zone) { zone.CommitToProperties(); });
}

qint32 CZV_HalvexAllZones::CountActiveZones() const
{
    qint32 n = 0;
    for (const CDumbObject* child : GetChildren()) {
        if (child->GetBoolProperty(HZ::kHalvexZoneActiveKey))
            ++n;
    }
    return n;
}

CZV_HalvexStat* CZV_HalvexAllZones::FindStatAt(double x, double y, bool onlySignificant) const
{
    for (CDumbObject* child : GetChildren()) {
        auto* zone = dynamic_cast<CZV_HalvexZone*>(child);
        if (!zone || !zone->active)
            continue;
        if (CZV_HalvexStat* stat = zone->FindStatAt(x, y, onlySignificant))
            return stat;
    }
    return nullptr;
}

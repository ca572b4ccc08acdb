#include "StateModel/Halvex/ZV_HalvexDegree.h"

#include "Information/CAllInformation.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Halvex/HalvexRunningStatistics.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "Transforms/CColorPalette.h"

#include <QtGui/QPixmap>

#include <cmath>
#include <numbers>
#include <typeinfo>

using HD = CZV_HalvexDegree;
using HS = CZV_HalvexStat;
namespace rs = zv::halvex;

ZV_REGISTER_PROPERTY_KEY(HD::kHalvexDegreeMidXKey, "HalvexDegreeMidX", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HD::kHalvexDegreeMidYKey, "HalvexDegreeMidY", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HD::kHalvexDegreeSumKey, "HalvexDegreeSum", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HD::kHalvexDegreePcntKey, "HalvexDegreePcnt", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HD::kHalvexDegreePcntOfCellTypeKey, "HalvexDegreePcntOfCellType", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HD::kHalvexDegreeScaleKey, "HalvexDegreeScale", PropertyType::Real, 0.0);

ZV_REGISTER_CLASS(CZV_HalvexDegree, CSmartObject);

namespace {

constexpr quint32 kMode = CPropertyManager::kNotifyWhenKeyNotifies;

#define HALVEX_TR(text) QT_TRANSLATE_NOOP("CZV_HalvexDegree", text)
constexpr zv::KeyCaption kDegreeTexts[] = {
    {HD::kHalvexDegreeMidXKey, HALVEX_TR("MidX"), HALVEX_TR("X location for this degree on the Halvex.")},
    {HD::kHalvexDegreeMidYKey, HALVEX_TR("MidY"), HALVEX_TR("Y location for this degree on the Halvex.")},
    {HD::kHalvexDegreeSumKey, HALVEX_TR("Sum"), HALVEX_TR("Number of events in this degree.")},
    {HD::kHalvexDegreePcntKey, HALVEX_TR("Pcnt Of Stage"), HALVEX_TR("Percent of this degree events in the stage.")},
    {HD::kHalvexDegreePcntOfCellTypeKey, HALVEX_TR("Pcnt Of CellType"),
     HALVEX_TR("Percent of this degree events in the CellType.")},
    {HD::kHalvexDegreeScaleKey, HALVEX_TR("Scale"),
     HALVEX_TR("Relative scale or size for this degree (controls pie size).")},
};
#undef HALVEX_TR

void SetUpDegreeDescriptors()
{
    zv::ApplyKeyCaptions("CZV_HalvexDegree", kDegreeTexts);
}

}  // namespace

CZV_HalvexDegree::CZV_HalvexDegree()
{
    SetupProperties();
}

CZV_HalvexDegree::CZV_HalvexDegree(const QString& name, const QString& userName) : CSmartObject(name, QString())
{
    SetupProperties();
    if (!userName.isEmpty())
        SetUserName(userName, kNotifyWhenKeyNotifies);
}

CZV_HalvexDegree::~CZV_HalvexDegree() = default;

void CZV_HalvexDegree::SetupProperties()
{
    static CFirstConstruction described;
    described.Run(SetUpDegreeDescriptors);

    ClearProperties();
    for (const qint32 key : {kNameKey, kHalvexDegreeSumKey, kHalvexDegreePcntKey, kHalvexDegreePcntOfCellTypeKey,
                             kHalvexDegreeScaleKey, kHalvexDegreeMidXKey, kHalvexDegreeMidYKey, rs::kStatNumberKey,
                             rs::kStatMeanKey, rs::kStatSDKey})
        AddProperty(key, key == kHalvexDegreeScaleKey ? CEditPropertyItem::Unlocked : CEditPropertyItem::Locked,
                    CEditPropertyItem::PropertyRow);
    ClearShownProperties();
    const std::pair<qint32, qint32> columns[] = {
        {HS::kHalvexStatLabelKey, 0},          {HS::kStatAliasKey, 1},
        {HS::kHalvexStatAnimateKey, 1},        {HS::kHalvexStatAnimateColorKey, 1},
        {HS::kHalvexStatEventsKey, 0},         {HS::kHalvexNormProbKey, 0},
        {HS::kHalvexStatNormalEventsKey, 0},   {HS::kHalvexStatAbnormalEventsKey, 0},
        {HS::kHalvexAbnormalFlagKey, 0},       {HS::kHalvexStatPcntOfDegreeKey, 0},
        {HS::kHalvexStatPcntOfZoneKey, 0},     {HS::kHalvexStatPcntOfCellTypeKey, 0},
        {HS::kStatActiveKey, 0},               {HS::kHalvexStatCombinationKeyKey, 0},
        {rs::kStatNumberKey, 0},               {rs::kStatMeanKey, 0},
        {rs::kStatSDKey, 0},                   {HS::kStatTrendKey, 0},
    };
    for (const auto& [key, mode] : columns)
        AddShownProperty(key, mode, 1, QString());
}

QPixmap CZV_HalvexDegree::GetClassIcon()
{
    return zv::ClassIcon<CZV_HalvexDegree>();
}

CZV_HalvexStat* CZV_HalvexDegree::GetStatAt(qint32 index) const
{
    return dynamic_cast<CZV_HalvexStat*>(GetChildAt(index));
}

void CZV_HalvexDegree::BuildStatistics(bool keepEvents, const CZV_HalvexCombinationMap& combinations)
{
    scale = 1.0;
    SetDoubleProperty(kHalvexDegreeScaleKey, 1.0, kMode);
    const auto* palette = dynamic_cast<const CColorPalette*>(GetColorPalette());
    MarkAllChildren(true);
    for (const auto& [key, record] : combinations) {
        auto* stat = dynamic_cast<CZV_HalvexStat*>(GetChild(record.name));
        if (!stat) {
            stat = new CZV_HalvexStat(record.name, QString());
            AddChild(stat);
            if (palette) {
                // Palette colours are opaque whatever their top byte.
                const quint32 colour = 0xFF000000u | palette->GetColor(qint32(quint32(key & 0xFFFFFFFFu)));
                stat->SetUIntProperty(HS::kHalvexStatAnimateColorKey, colour, kNotifyPartnersOnly);
            }
        }
        stat->SetObsolete(false);
        stat->SetFromCombination(keepEvents, record);
    }
    DeleteMarkedChildren();
    events = 0.0;
    adjustedEvents = 0.0;
    percentOfStage = 0.0;
}

CZV_HalvexStat* CZV_HalvexDegree::IncrementEvents(const QString& statName, double count)
{
    auto* stat = dynamic_cast<CZV_HalvexStat*>(GetChild(statName));
    if (stat)
        stat->events += count;
    return stat;
}

void CZV_HalvexDegree::IncrementAllEvents(const CZV_HalvexCombinationMap& combinations, const std::uint64_t* counts,
                                          quint64 codes)
{
    // The children are statistics of this very class: the type is compared before the cast
    // through the hierarchy, which would cost more than the rest of the walk.
    const auto statOf = [](CDumbObject* child) {
        return child && typeid(*child) == typeid(CZV_HalvexStat) ? static_cast<CZV_HalvexStat*>(child)
                                                                  : dynamic_cast<CZV_HalvexStat*>(child);
    };
    // The walk waits on memory, one child after the other: a child's start is fetched early, and
    // its counts a little later, when its type can be told.
    constexpr qsizetype kAhead = 16;
    const QList<CDumbObject*>& children = GetChildren();
    const qsizetype n = children.size();
    for (qsizetype c = 0; c < n; ++c) {
        if (c + kAhead < n)
            __builtin_prefetch(children[c + kAhead]);
        if (c + kAhead / 2 < n) {
            if (const CZV_HalvexStat* ahead = statOf(children[c + kAhead / 2]))
                __builtin_prefetch(&ahead->combinationKey);
        }
        CZV_HalvexStat* stat = statOf(children[c]);
        if (!stat || stat->combinationKey >= codes || counts[stat->combinationKey] == 0)
            continue;
        // The statistic of a record is the child named by it.
        const auto it = combinations.find(stat->combinationKey);
        if (it != combinations.end() && it->second.name == stat->GetName())
            stat->events += double(counts[stat->combinationKey]);
    }
}

double CZV_HalvexDegree::RecountEvents()
{
    double sum = 0.0;
    for (CDumbObject* child : GetChildren()) {
        if (auto* stat = dynamic_cast<CZV_HalvexStat*>(child)) {
            sum += stat->events;
            stat->abnormalEvents = stat->events;
        }
    }
    events = sum;
    adjustedEvents = sum;
    return sum;
}

void CZV_HalvexDegree::ComputePercents(double cellTypeEvents, double zoneEvents, bool sortByPercent, bool zoneActive,
                                       qint32* shown)
{
    percentOfStage = zoneEvents > 0.0 ? adjustedEvents * 100.0 / zoneEvents : 0.0;
    percentOfCellType = cellTypeEvents > 0.0 ? adjustedEvents * 100.0 / cellTypeEvents : 0.0;
    for (CDumbObject* child : GetChildren()) {
        if (auto* stat = dynamic_cast<CZV_HalvexStat*>(child))
            stat->ComputePercents(cellTypeEvents, zoneEvents, adjustedEvents, zoneActive, shown);
    }
    if (sortByPercent)
        SortChildren(HS::kHalvexStatPcntOfDegreeKey, true, Qt::CaseSensitive);
    else
        SortChildren(HS::kHalvexStatLabelKey, false, Qt::CaseSensitive);
}

void CZV_HalvexDegree::AddInformation(const QString& section, const QString& zonePrefix, CAllInformation* information,
                                      bool allStatistics, bool totalZone)
{
    if (!information)
        return;
    const QString name = GetName();
    const QString base = zonePrefix + QLatin1Char('_') + name;
    information->AddInformation(base + QStringLiteral("_Events"), events, section, name + tr(" Events"));
    information->AddInformation(base + QStringLiteral("_AdjustedEvents"), adjustedEvents, section,
                                name + tr(" Adjusted Events"));
    if (!totalZone)
        information->AddInformation(base + QStringLiteral("_PcntOfZone"), percentOfStage, section,
                                    name + tr(" Pcnt of Stage"));
    information->AddInformation(base + QStringLiteral("_PcntOfCellType"), percentOfCellType, section,
                                name + tr(" Pcnt of CellType"));
    for (CDumbObject* child : GetChildren()) {
        auto* stat = dynamic_cast<CZV_HalvexStat*>(child);
        if (stat && (allStatistics || stat->GetBoolProperty(HS::kHalvexStatAddStatToInfoKey)))
            stat->AddToInformation(section, zonePrefix, information, totalZone);
    }
}

void CZV_HalvexDegree::StoreValues()
{
    SetDoubleProperty(kHalvexDegreeSumKey, events, kMode);
    SetDoubleProperty(kHalvexDegreePcntKey, percentOfStage, kMode);
    SetDoubleProperty(kHalvexDegreePcntOfCellTypeKey, percentOfCellType, kMode);
    SetDoubleProperty(kHalvexDegreeScaleKey, scale, kMode);
    SetDoubleProperty(kHalvexDegreeMidXKey, midX, kMode);
    SetDoubleProperty(kHalvexDegreeMidYKey, midY, kMode);
    for (CDumbObject* child : GetChildren()) {
        if (auto* stat = dynamic_cast<CZV_HalvexStat*>(child))
            stat->CommitToProperties();
    }
}

void CZV_HalvexDegree::LoadValues()
{
    events = GetDoubleProperty(kHalvexDegreeSumKey);
    percentOfStage = GetDoubleProperty(kHalvexDegreePcntKey);
    percentOfCellType = GetDoubleProperty(kHalvexDegreePcntOfCellTypeKey);
    scale = GetDoubleProperty(kHalvexDegreeScaleKey);
    midX = GetDoubleProperty(kHalvexDegreeMidXKey);
    midY = GetDoubleProperty(kHalvexDegreeMidYKey);
    for (CDumbObject* child : GetChildren()) {
        if (auto* stat = dynamic_cast<CZV_HalvexStat*>(child))
            stat->LoadFromProperties();
    }
}

void CZV_HalvexDegree::ClearStatistics()
{
    rs::ClearRunningValues(*this);
    for (CDumbObject* child : GetChildren()) {
        if (auto* stat = dynamic_cast<CZV_HalvexStat*>(child))
            stat->ClearStatistics();
    }
}

void CZV_HalvexDegree::AddFileToStatistics(quint32 fileId)
{
    rs::AddRunningValue(*this, GetDoubleProperty(kHalvexDegreePcntKey), fileId);
    for (CDumbObject* child : GetChildren()) {
        if (auto* stat = dynamic_cast<CZV_HalvexStat*>(child))
            stat->AddToStatistics(fileId);
    }
}

void CZV_HalvexDegree::ApplyMeans(double cellTypeMean, double zoneMeanEvents)
{
    percentOfStage = GetDoubleProperty(rs::kStatMeanKey);
    const double d = percentOfStage * zoneMeanEvents / 100.0;
    events = d;
    adjustedEvents = d;
    percentOfCellType = cellTypeMean > 0.0 ? d * 100.0 / cellTypeMean : 0.0;
    double sum = 0.0;
    std::vector<CZV_HalvexStat*> stats;
    for (CDumbObject* child : GetChildren()) {
        if (auto* stat = dynamic_cast<CZV_HalvexStat*>(child)) {
            stat->ApplyMean(cellTypeMean, zoneMeanEvents, d);
            sum += stat->percentOfDegree;
            stats.push_back(stat);
        }
    }
    if (sum > 0.0) {
        for (CZV_HalvexStat* stat : stats)
            stat->percentOfDegree *= 100.0 / sum;
    }
}

CZV_HalvexStat* CZV_HalvexDegree::FindStatAt(double x, double y, bool onlySignificant) const
{
    const QRectF& r = m_pieRect;
    if (!(r.width() > 0.0) || !(r.height() > 0.0) || x < r.x() || x >= r.x() + r.width() || y < r.y() ||
        y >= r.y() + r.height())
        return nullptr;
    const double dx = x - (r.x() + r.width() / 2.0);
    const double dy = (r.y() + r.height() / 2.0) - y;
    constexpr double pi = std::numbers::pi;
    double theta;
    if (dx == 0.0) {
        theta = dy >= 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
    } else {
        theta = std::atan(dy / dx);
        if (dx < 0.0)
            theta += pi;
        else if (dy < 0.0)
            theta += 2.0 * pi;
    }
    const double m = std::fmod(360.0 - theta * 180.0 / pi, 360.0);
    double start = 270.0;
    for (CDumbObject* child : GetChildren()) {
        auto* stat = dynamic_cast<CZV_HalvexStat*>(child);
        if (!stat || !(stat->percentOfDegree > kSmallestSlice) || (onlySignificant && !stat->abnormalFlag))
            continue;
        const double end = start + stat->percentOfDegree * 360.0 / 100.0;
        if ((start <= m && m < end) || (start <= m + 360.0 && m + 360.0 < end))
            return stat;
        start = std::fmod(end, 360.0);
    }
    return nullptr;
}

void CZV_HalvexDegree::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (editor)
        editor->SetButtonStates(128);
}

void CZV_HalvexDegree::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsLoading())
        LoadValues();
}

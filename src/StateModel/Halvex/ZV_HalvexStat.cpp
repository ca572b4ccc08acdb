#include "StateModel/Halvex/ZV_HalvexStat.h"

#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Halvex/HalvexRunningStatistics.h"
#include "Utilities/CDoubleValidator.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

using HS = CZV_HalvexStat;
namespace rs = zv::halvex;

ZV_REGISTER_PROPERTY_KEY(HS::kHalvexStatLabelKey, "HalvexStatLabel", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(HS::kStatAliasKey, "StatAlias", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexStatEventsKey, "HalvexStatEvents", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexStatAbnormalEventsKey, "HalvexStatAbnormalEvents", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexNormProbKey, "HalvexNormProb", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexStatNormalEventsKey, "HalvexStatNormalEvents", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexStatAnimateKey, "HalvexStatAnimate", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexStatAnimateColorKey, "HalvexStatAnimateColor", PropertyType::Colour, 0xFFFFFFFFu);
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexStatPcntOfDegreeKey, "HalvexStatPcntOfDegree", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexStatPcntOfZoneKey, "HalvexStatPcntOfZone", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexStatPcntOfCellTypeKey, "HalvexStatPcntOfCellType", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HS::kStatActiveKey, "StatActive", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexStatAddStatToInfoKey, "HalvexStatAddStatToInfo", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(HS::kStatTrendKey, "StatTrend", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexStatCombinationKeyKey, "HalvexStatCombinationKey", PropertyType::UnsignedInteger64,
                         quint64(0));
ZV_REGISTER_PROPERTY_KEY(HS::kHalvexAbnormalFlagKey, "HalvexAbnormalFlag", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(HS::kStatLastTrendKey, "StatLastTrend", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(HS::kStatLastPcntOfCellTypeKey, "StatLastPcntOfCellType", PropertyType::Real, 0.0);

ZV_REGISTER_CLASS(CZV_HalvexStat, CSmartObject);

namespace {

constexpr quint32 kMode = CPropertyManager::kNotifyWhenKeyNotifies;

#define HALVEX_TR(text) QT_TRANSLATE_NOOP("CZV_HalvexStat", text)
constexpr zv::KeyCaption kStatTexts[] = {
    {HS::kHalvexStatLabelKey, HALVEX_TR("Label"), HALVEX_TR("Label for this Halvex statistic.")},
    {HS::kStatAliasKey, HALVEX_TR("Alias"), HALVEX_TR("Alias to use for the Halvex phenotype."), true},
    {HS::kHalvexStatEventsKey, HALVEX_TR("Events"), HALVEX_TR("Number of events in the combination.")},
    {HS::kHalvexStatAbnormalEventsKey, HALVEX_TR("Abnormal Events"),
     HALVEX_TR("Number of abnormal events in the combination.  Different than Events if Normal Adjustment is "
               "checked.")},
    {HS::kHalvexNormProbKey, HALVEX_TR("Prob of Normal"),
     HALVEX_TR("Probability of normal events contaminating this combination stat.")},
    {HS::kHalvexStatNormalEventsKey, HALVEX_TR("Est Normal Events"),
     HALVEX_TR("Estimated normal events contaminating this combination.")},
    {HS::kHalvexStatAnimateKey, HALVEX_TR("Animate"), HALVEX_TR("Check to animate the combination."), true},
    {HS::kHalvexStatAnimateColorKey, HALVEX_TR("Color"), HALVEX_TR("Choose color for the animation."), true},
    {HS::kHalvexStatPcntOfDegreeKey, HALVEX_TR("Percent"),
     HALVEX_TR("Percent of all the same degree events that is contained in this combination.")},
    {HS::kHalvexStatPcntOfZoneKey, HALVEX_TR("Percent of Stage"), HALVEX_TR("Percent of stage.")},
    {HS::kHalvexStatPcntOfCellTypeKey, HALVEX_TR("Percent of CellType"), HALVEX_TR("Percent of cell type.")},
    {HS::kStatActiveKey, HALVEX_TR("Active"),
     HALVEX_TR("If true, stat can be updated; otherwise, one of its abnormal parameters is inactive and thus can "
               "not be updated.")},
    {HS::kHalvexStatAddStatToInfoKey, HALVEX_TR("Always Add to Information System"),
     HALVEX_TR("If true, Halvex will always add this stat to the information system.")},
    {rs::kStatNumberKey, HALVEX_TR("Number"), HALVEX_TR("The current number of stats use for the statistics.")},
    {rs::kStatMeanKey, HALVEX_TR("Mean"), HALVEX_TR("The current mean of all the values.")},
    {rs::kStatSDKey, HALVEX_TR("SD"), HALVEX_TR("The current SD of all the values.")},
    {HS::kStatTrendKey, HALVEX_TR("Trend"),
     HALVEX_TR("Rate at which the percent of celltype is increasing or decreasing.")},
    {HS::kHalvexStatCombinationKeyKey, HALVEX_TR("Combination Code"),
     HALVEX_TR("Number that uniquely identifies this combination.")},
    {HS::kHalvexAbnormalFlagKey, HALVEX_TR("Abnormal Flag"),
     HALVEX_TR("If true, this combination number of events is statistically significant over the estimated normal "
               "contamination.")},
    {rs::kStatSumValueKey, HALVEX_TR("Sum"), HALVEX_TR("The current sum of current values.")},
    {rs::kStatSumValueSqrKey, HALVEX_TR("Sum Square"), HALVEX_TR("The current sum of current values squared.")},
    {rs::kStatLastValueKey, HALVEX_TR("Last Value"),
     HALVEX_TR("The last used value.  Valuable for a replacement operation.")},
    {rs::kStatLastFileIDKey, HALVEX_TR("Last File ID"),
     HALVEX_TR("The last used file ID.  Valuable for a replacement operation.")},
};
#undef HALVEX_TR

void SetUpStatDescriptors()
{
    zv::ApplyKeyCaptions("CZV_HalvexStat", kStatTexts);
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(HS::kHalvexNormProbKey)) {
        item->SetTextConversion(new CPropertyTextConversion(HS::kHalvexNormProbKey, 4));
        item->SetValidator(new CDoubleValidator(0.0, 1.0, 4));
    }
}

}  // namespace

CZV_HalvexStat::CZV_HalvexStat()
{
    SetUpStat();
}

CZV_HalvexStat::CZV_HalvexStat(const QString& name, const QString& userName) : CSmartObject(name, QString())
{
    SetUpStat();
    if (!userName.isEmpty())
        SetUserName(userName, kNotifyWhenKeyNotifies);
}

CZV_HalvexStat::~CZV_HalvexStat()
{
    if (GetBoolProperty(kHalvexStatAnimateKey) && !m_animationEnded)
        SendAnimation(false);
}

void CZV_HalvexStat::OnRemoveFromParent()
{
    // The degree still holds the statistic here, so the message still rises to the graph.
    if (GetBoolProperty(kHalvexStatAnimateKey) && !m_animationEnded) {
        SendAnimation(false);
        m_animationEnded = true;
    }
    CSmartObject::OnRemoveFromParent();
}

void CZV_HalvexStat::SetUpStat()
{
    static CFirstConstruction described;
    described.Run(SetUpStatDescriptors);

    ClearProperties();
    const QColor grey(0xA0, 0xA0, 0xA4);
    const auto row = [this](qint32 key, bool edit) {
        AddProperty(key, edit ? CEditPropertyItem::Unlocked : CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    };
    row(kHalvexStatLabelKey, false);
    row(kStatAliasKey, true);
    row(kHalvexStatEventsKey, false);
    row(kHalvexStatAbnormalEventsKey, false);
    row(kHalvexNormProbKey, false);
    row(kHalvexStatNormalEventsKey, false);
    AddNamedProperty(tr("Animation"), QColor(), grey);
    row(kHalvexStatAnimateKey, true);
    row(kHalvexStatAnimateColorKey, true);
    AddNamedProperty(tr("Percents"), QColor(), grey);
    row(kHalvexStatPcntOfDegreeKey, false);
    row(kHalvexStatPcntOfZoneKey, false);
    row(kHalvexStatPcntOfCellTypeKey, false);
    AddNamedProperty(tr("Statistics"), QColor(), grey);
    row(kStatActiveKey, false);
    row(kHalvexStatAddStatToInfoKey, true);
    row(rs::kStatNumberKey, false);
    row(rs::kStatMeanKey, false);
    row(rs::kStatSDKey, false);
    row(kStatTrendKey, false);
}

QPixmap CZV_HalvexStat::GetClassIcon()
{
    return zv::ClassIcon<CZV_HalvexStat>();
}

void CZV_HalvexStat::SetFromCombination(bool keepEvents, const CZV_HalvexCombination& record)
{
    if (!keepEvents)
        events = 0.0;
    normalEvents = 0.0;
    abnormalEvents = 0.0;
    normalShare = 0.0;
    percentOfDegree = 0.0;
    percentOfStage = 0.0;
    percentOfCellType = 0.0;
    abnormalFlag = false;
    normalProbability = record.probability;
    combinationKey = record.key;
    label = record.label;
    // The degree may order its statistics by label before they commit: a new statistic would
    // otherwise be placed by an empty label.
    SetStringProperty(kHalvexStatLabelKey, label, kSilent);
    SetBoolProperty(kStatActiveKey, record.active, kMode);
}

void CZV_HalvexStat::ComputePercents(double cellTypeEvents, double stageEvents, double degreeEvents,
                                     bool countCombinations, qint32* shown)
{
    const double a = abnormalEvents;
    percentOfStage = stageEvents > 0.0 ? a * 100.0 / stageEvents : 0.0;
    percentOfCellType = cellTypeEvents > 0.0 ? a * 100.0 / cellTypeEvents : 0.0;
    if (countCombinations && a >= 1.0 && shown)
        ++*shown;
    percentOfDegree = a > 0.0 && degreeEvents > 0.0 ? a * 100.0 / degreeEvents : 0.0;
    SetDoubleProperty(kHalvexStatPcntOfDegreeKey, percentOfDegree, kMode);
}

void CZV_HalvexStat::ApplyMean(double cellTypeEvents, double stageEvents, double degreeEvents)
{
    const double m = GetDoubleProperty(rs::kStatMeanKey);
    percentOfCellType = m;
    const double e = m * cellTypeEvents / 100.0;
    events = e;
    abnormalEvents = e;
    percentOfStage = stageEvents > 0.0 ? e * 100.0 / stageEvents : 0.0;
    percentOfDegree = degreeEvents > 0.0 ? e * 100.0 / degreeEvents : 0.0;
}

void CZV_HalvexStat::AddToStatistics(quint32 fileId)
{
    if (!GetBoolProperty(kStatActiveKey))
        return;
    const double x = GetDoubleProperty(kHalvexStatPcntOfCellTypeKey);
    double trend = GetDoubleProperty(kStatTrendKey);
    double lastPercent = GetDoubleProperty(kStatLastPcntOfCellTypeKey);
    if (rs::RepeatsLastFile(*this, fileId)) {
        const double lastTrend = GetDoubleProperty(kStatLastTrendKey);
        lastPercent -= trend - lastTrend;
        trend = lastTrend;
    }
    const qint32 n = rs::AddRunningValue(*this, x, fileId);
    SetDoubleProperty(kStatLastTrendKey, trend, kMode);
    SetDoubleProperty(kStatTrendKey, n > 1 ? trend + (x - lastPercent) : 0.0, kMode);
    SetDoubleProperty(kStatLastPcntOfCellTypeKey, x, kMode);
}

void CZV_HalvexStat::ClearStatistics()
{
    rs::ClearRunningValues(*this);
    SetDoubleProperty(kStatLastTrendKey, 0.0, kMode);
    SetDoubleProperty(kStatTrendKey, 0.0, kMode);
}

void CZV_HalvexStat::LoadFromProperties()
{
    events = GetDoubleProperty(kHalvexStatEventsKey);
    normalEvents = GetDoubleProperty(kHalvexStatNormalEventsKey);
    abnormalEvents = GetDoubleProperty(kHalvexStatAbnormalEventsKey);
    combinationKey = GetPropertyValue(kHalvexStatCombinationKeyKey).toULongLong();
    percentOfDegree = GetDoubleProperty(kHalvexStatPcntOfDegreeKey);
    percentOfStage = GetDoubleProperty(kHalvexStatPcntOfZoneKey);
    percentOfCellType = GetDoubleProperty(kHalvexStatPcntOfCellTypeKey);
    label = GetStringProperty(kHalvexStatLabelKey);
    abnormalFlag = GetBoolProperty(kHalvexAbnormalFlagKey);
    normalProbability = GetDoubleProperty(kHalvexNormProbKey);
    alias = GetStringProperty(kStatAliasKey);
}

void CZV_HalvexStat::CommitToProperties()
{
    SetDoubleProperty(kHalvexStatEventsKey, events, kMode);
    SetDoubleProperty(kHalvexStatNormalEventsKey, normalEvents, kMode);
    SetDoubleProperty(kHalvexStatAbnormalEventsKey, abnormalEvents, kMode);
    SetULongLongProperty(kHalvexStatCombinationKeyKey, combinationKey, kMode);
    SetDoubleProperty(kHalvexStatPcntOfDegreeKey, percentOfDegree, kMode);
    SetDoubleProperty(kHalvexStatPcntOfZoneKey, percentOfStage, kMode);
    SetDoubleProperty(kHalvexStatPcntOfCellTypeKey, percentOfCellType, kMode);
    SetStringProperty(kHalvexStatLabelKey, label, kMode);
    SetBoolProperty(kHalvexAbnormalFlagKey, abnormalFlag, kMode);
    SetDoubleProperty(kHalvexNormProbKey, normalProbability, kMode);
}

void CZV_HalvexStat::AddToInformation(const QString& section, const QString& prefix, CAllInformation* information,
                                      bool noStagePercent)
{
    if (!information)
        return;
    const QString base = prefix + QLatin1Char('_') + label;
    const bool search = !label.isEmpty();
    const auto add = [&](const char* suffix, const char* title, const QVariant& value, bool searchMode) {
        CInformationUnit* unit = information->AddInformation(base + QLatin1String(suffix), value, section,
                                                             alias + tr(title));
        if (unit)
            unit->SetBoolProperty(kSearchModeKey, searchMode, kMode);
    };
    add("_Events", QT_TR_NOOP(" Events"), events, search);
    add("_AbnormalEvents", QT_TR_NOOP(" Abnormal Events"), abnormalEvents, false);
    add("_AdjustedEvents", QT_TR_NOOP(" Adjusted Events"), abnormalEvents, search);
    if (!noStagePercent)
        add("_PercentZone", QT_TR_NOOP(" Percent of Stage"), percentOfStage, search);
    add("_PercentCellType", QT_TR_NOOP(" Percent of CellType"), percentOfCellType, search);
    const qint32 number = GetIntProperty(rs::kStatNumberKey);
    if (number > 0) {
        add("_Number", QT_TR_NOOP(" Number of Samples"), number, search);
        add("_MeanEvents", QT_TR_NOOP(" Mean of Events"), GetDoubleProperty(rs::kStatMeanKey), search);
        add("_SDEvents", QT_TR_NOOP(" SD of Events"), GetDoubleProperty(rs::kStatSDKey), search);
    }
}

void CZV_HalvexStat::SendAnimation(bool on)
{
    m_message.SetArg(QStringLiteral("Animate On"), on);
    m_message.SetArg(QStringLiteral("Cluster Based"), true);
    m_message.SetArg(QStringLiteral("Cluster Value"), GetPropertyValue(kHalvexStatCombinationKeyKey).toULongLong());
    m_message.SetArg(QStringLiteral("Animate Name"), QString::number(combinationKey));
    m_message.SetArg(QStringLiteral("Animate Alias"), GetStringProperty(kHalvexStatLabelKey));
    m_message.SetArg(QStringLiteral("Animate Color"), GetUIntProperty(kHalvexStatAnimateColorKey));
    SendMessage(ANIMATE, -1, &m_message);
}

void CZV_HalvexStat::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!id || !changed || !changed->toBool() || (control && control->toInt() == kNotifyLoaded))
        return;
    const qint32 key = id->toInt();
    const bool animating = GetBoolProperty(kHalvexStatAnimateKey);
    if (key == kHalvexStatAnimateKey || (key == kHalvexStatAnimateColorKey && animating))
        SendAnimation(animating);
    else if (key == kStatAliasKey)
        alias = GetStringProperty(kStatAliasKey);
}

void CZV_HalvexStat::CreateAllCommunications()
{
    if (!GetParent() || !GetRoot())
        return;
    CSmartObject::CreateAllCommunications();
}

void CZV_HalvexStat::ProcessObject(CDataTransfer* packet)
{
    CSmartObject::ProcessObject(packet);
    if (GetBoolProperty(kHalvexStatAnimateKey))
        SendAnimation(true);
}

void CZV_HalvexStat::PrepareEditProperties(CEditProperties* dialog)
{
    CSmartObject::PrepareEditProperties(dialog);
    if (!dialog)
        return;
    const QString alias = GetStringProperty(kStatAliasKey);
    dialog->SetTitle(tr("Edit Properties for %1").arg(alias.isEmpty() ? GetStringProperty(kHalvexStatLabelKey) : alias));
}

void CZV_HalvexStat::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    for (const CLinkageSystem* object = this; object; object = object->GetParent()) {
        if (const auto* dumb = dynamic_cast<const CDumbObject*>(object); dumb && dumb->IsMarkerFlagSet())
            return;
    }
    LoadFromProperties();
    // The path is made of the document's stage and graph names: SubmitProcessSelf quotes it.
    SubmitProcessSelf();
}

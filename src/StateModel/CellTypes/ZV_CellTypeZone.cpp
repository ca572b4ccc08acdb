#include "StateModel/CellTypes/ZV_CellTypeZone.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "mathematics/CRunningMedian.h"

#include <QtGui/QPixmap>

#include <cmath>

#include <algorithm>
#include <limits>

using Z = CZV_CellTypeZone;

ZV_REGISTER_PROPERTY_KEY(Z::kAdjustEndToMidPointKey, "AdjustEndToMidPoint", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Z::kAdjustStartToMidPointKey, "AdjustStartToMidPoint", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Z::kEndDefPointNameKey, "EndDefPointName", PropertyType::Text, QStringLiteral("None"));
ZV_REGISTER_PROPERTY_KEY(Z::kEndDefPointPathKey, "EndDefPointPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Z::kEndStateValueKey, "EndStateValue", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(Z::kStageInfoUnitNameKey, "StageInfoUnitName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Z::kStartDefPointNameKey, "StartDefPointName", PropertyType::Text, QStringLiteral("None"));
ZV_REGISTER_PROPERTY_KEY(Z::kStartDefPointPathKey, "StartDefPointPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Z::kStartStateValueKey, "StartStateValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneActiveKey, "ZoneActive", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneColorKey, "ZoneColor", PropertyType::Colour, quint32(0xFF808080u));
ZV_REGISTER_FONT_PROPERTY_KEY(Z::kZoneLabelFontKey, "ZoneLabelFont", "QFont(\"Arial\",10)");
ZV_REGISTER_PROPERTY_KEY(Z::kZoneLabelPositionKey, "ZoneLabelPosition", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneMinimumPurityKey, "ZoneMinimumPurity", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneNumberOfEventsKey, "ZoneNumberOfEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneParamIntensityStatsKey, "ZoneParamIntensityStats", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Z::kZonePcntOfCellTypeEventsKey, "ZonePcntOfCellTypeEvents", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZonePcntOfTotalEventsKey, "ZonePcntOfTotalEvents", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneShowKey, "ZoneShow", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStagePercentHighKey, "ZoneStagePercentHigh", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStagePercentLowKey, "ZoneStagePercentLow", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStagePercentSDKey, "ZoneStagePercentSD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStageSeparationKey, "ZoneStageSeparation", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStatHighestValueKey, "ZoneStatHighestValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStatLastFileIDKey, "ZoneStatLastFileID", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStatLastValueKey, "ZoneStatLastValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStatLowestValueKey, "ZoneStatLowestValue", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStatMeanKey, "ZoneStatMean", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStatNumberKey, "ZoneStatNumber", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStatPreviousHighestValueKey, "ZoneStatPreviousHighestValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStatPreviousLowestValueKey, "ZoneStatPreviousLowestValue", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStatSDKey, "ZoneStatSD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStatSumValueKey, "ZoneStatSumValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneStatSumValueSqrKey, "ZoneStatSumValueSqr", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Z::kZoneSynthesizedEventsKey, "ZoneSynthesizedEvents", PropertyType::Integer, 0);

ZV_REGISTER_CLASS(CZV_CellTypeZone, CDumbObject);

namespace {

constexpr zv::KeyCaption kStageTexts[] = {
    {Z::kAdjustEndToMidPointKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Adjust End To Mid-Point"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Adjust the End State Value left to the preceding line-segment's mid-point."), true},
    {Z::kAdjustStartToMidPointKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Adjust Start To Mid-Point"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Adjust the Start State Value left to the preceding line-segment's mid-point."), true},
    {Z::kEndDefPointNameKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "End CDP"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Choose what definition point to link to (if any)."), true},
    {Z::kEndStateValueKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "State Value"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "End of stage in state value units.")},
    {Z::kStageInfoUnitNameKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Info Name"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Name of the stage in the information system.  ")},
    {Z::kStartDefPointNameKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Start CDP"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Choose what definition point to link to (if any)."), true},
    {Z::kStartStateValueKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "State Value"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Start of stage in state value units.")},
    {Z::kZoneActiveKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Active"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Check to make stage active.")},
    {Z::kZoneColorKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Color"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Choose color for stage."), true},
    {Z::kZoneLabelFontKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Font"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Choose the stage label font.")},
    {Z::kZoneLabelPositionKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Vertical Location"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Choose the relative location to put the stage label.")},
    {Z::kZoneMinimumPurityKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "%Minimum Purity - INTERNAL"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Defines the minimum acceptable %purity for stage events."), true},
    {Z::kZoneNumberOfEventsKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Events"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Contains the number of cell type events that are in the stage."), true},
    {Z::kZoneParamIntensityStatsKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Intensity Stats"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone",
                       "Choose how to calculate the intensity stats.  If the above normal option is chosen, the "
                       "statistics will include events that are greater than the upper normal range.  This option is "
                       "only applicable to parameters that have classify turned off and that have a profile")},
    {Z::kZonePcntOfCellTypeEventsKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Percent"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Percent of events in the cell type."), true},
    {Z::kZonePcntOfTotalEventsKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "%Total"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Percent of total."), true},
    {Z::kZoneShowKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Show in Graphs"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Check to show stage in plot graphics.")},
    {Z::kZoneStagePercentHighKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Percent High"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "High boundary of this percent for a group of models (applicable to average models).")},
    {Z::kZoneStagePercentLowKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Percent Low"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Low boundary of this percent for a group of models (applicable to average models).")},
    {Z::kZoneStagePercentSDKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Percent SD"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "SD of this percent for a group of models (applicable to average models).")},
    {Z::kZoneStageSeparationKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Stage Separation"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Show the degree of separation that was used to define the start of a stage.")},
    {Z::kZoneStatHighestValueKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Highest Value"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "The current highest value.")},
    {Z::kZoneStatLastFileIDKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Last File ID"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "The last used file ID.  Valuable for a replacement operation.")},
    {Z::kZoneStatLastValueKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Last Value"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "The last used value.  Valuable for a replacement operation.")},
    {Z::kZoneStatLowestValueKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Lowest Value"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "The current lowest value.")},
    {Z::kZoneStatMeanKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Mean"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "The current mean of all the values.")},
    {Z::kZoneStatNumberKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Number"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "The current number of stats use for the statistics.")},
    {Z::kZoneStatPreviousHighestValueKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Previous Highest Value"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "The current previous highest value.")},
    {Z::kZoneStatPreviousLowestValueKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Previous Lowest Value"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "The current previous lowest value.")},
    {Z::kZoneStatSDKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "SD"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "The current SD of all the values.")},
    {Z::kZoneStatSumValueKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Sum"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "The current sum of current values.")},
    {Z::kZoneStatSumValueSqrKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Sum Square"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "The current sum of current values squared.")},
    {Z::kZoneSynthesizedEventsKey, QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Synthesized Events"),
     QT_TRANSLATE_NOOP("CZV_CellTypeZone", "Number of events synthesized into this stage.")},
};

void SetUpStageDescriptors()
{
    zv::ApplyKeyCaptions("CZV_CellTypeZone", kStageTexts);
    // The start path notifies (its handler re-resolves the start point); the end path does not.
    zv::MarkKeysNotifying({Z::kStartDefPointPathKey});
    const auto describe = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    for (const qint32 key : {Z::kStartStateValueKey, Z::kEndStateValueKey, Z::kZoneMinimumPurityKey,
                             Z::kZoneStagePercentHighKey, Z::kZoneStagePercentLowKey, Z::kZoneStagePercentSDKey}) {
        if (CPropertyRegisterItem* d = describe(key))
            d->SetValidator(new CDoubleValidator(0.0, 100.0, 2));
    }
    const double big = std::numeric_limits<double>::max();
    for (const qint32 key : {Z::kZoneStatHighestValueKey, Z::kZoneStatLastValueKey, Z::kZoneStatLowestValueKey,
                             Z::kZoneStatMeanKey, Z::kZoneStatPreviousHighestValueKey,
                             Z::kZoneStatPreviousLowestValueKey, Z::kZoneStatSDKey, Z::kZoneStatSumValueKey,
                             Z::kZoneStatSumValueSqrKey}) {
        if (CPropertyRegisterItem* d = describe(key))
            d->SetValidator(new CDoubleValidator(-big, big, 2));
    }
    if (CPropertyRegisterItem* d = describe(Z::kZoneStatNumberKey))
        d->SetValidator(new CIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    for (const qint32 key : {Z::kZoneMinimumPurityKey, Z::kZonePcntOfCellTypeEventsKey, Z::kZonePcntOfTotalEventsKey}) {
        if (CPropertyRegisterItem* d = describe(key))
            d->SetTextConversion(new CPropertyTextConversion(key, 2));
    }
    const auto setChoices = [&](qint32 key, const QStringList& texts) {
        if (CPropertyRegisterItem* d = describe(key))
            d->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(texts, false, true));
    };
    setChoices(Z::kZoneLabelPositionKey,
               {Z::tr("Low Position"), Z::tr("Middle Position"), Z::tr("High Position")});
    setChoices(Z::kZoneParamIntensityStatsKey, {Z::tr("None"), Z::tr("On all events"), Z::tr("On events above normal")});
    // The point names are filled in when the stage's sheet is prepared; they are not typed.
    for (const qint32 key : {Z::kStartDefPointNameKey, Z::kEndDefPointNameKey}) {
        if (CPropertyRegisterItem* d = describe(key))
            d->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(QStringList{Z::tr("None")}, false, false));
    }
}

void SetNameChoices(qint32 key, const QStringList& names)
{
    CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key);
    if (auto* editor = d ? dynamic_cast<CPropertyChoices*>(d->GetEditor()) : nullptr)
        editor->SetItems(names);
}

}  // namespace

CZV_CellTypeZone::CZV_CellTypeZone()
{
    SetUpStage();
}

CZV_CellTypeZone::CZV_CellTypeZone(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetUpStage();
}

void CZV_CellTypeZone::SetUpStage()
{
    static CFirstConstruction described;
    described.Run(SetUpStageDescriptors);

    ClearProperties();
    if (CEditPropertyItem* item = AddProperty(kUserNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)) {
        item->name = tr("Name");
        item->prompt = tr("Enter a name for this stage.");
        item->notifyChanges = true;
    }
    const QColor heading(0xFF, 0xFF, 0xFF);
    const QColor headingFill(0xA0, 0xA0, 0xA4);
    for (const qint32 key : {kStageInfoUnitNameKey, kZoneActiveKey, kZoneShowKey, kZoneColorKey,
                             kZoneParamIntensityStatsKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Start"), heading, headingFill);
    AddProperty(kStartDefPointNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kStartStateValueKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("End"), heading, headingFill);
    AddProperty(kEndDefPointNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kEndStateValueKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

void CZV_CellTypeZone::SetStartDefPointPath(const QString& path, quint32 notificationType)
{
    SetStringProperty(kStartDefPointPathKey, path, notificationType);
}

void CZV_CellTypeZone::SetStartDefPointName(const QString& name, quint32 notificationType)
{
    SetStringProperty(kStartDefPointNameKey, name, notificationType);
}

void CZV_CellTypeZone::SetEndDefPointPath(const QString& path, quint32 notificationType)
{
    SetStringProperty(kEndDefPointPathKey, path, notificationType);
}

void CZV_CellTypeZone::SetEndDefPointName(const QString& name, quint32 notificationType)
{
    SetStringProperty(kEndDefPointNameKey, name, notificationType);
}

void CZV_CellTypeZone::UpdateStateRange()
{
    double resolution = 0.0;
    double range = 0.0;
    if (CSmartObject* list = GetParentObject()) {
        if (CSmartObject* cellType = list->GetParentObject()) {
            resolution = double(cellType->GetIntProperty(zv::KeyIdOf("StateResolution")));
            range = cellType->GetDoubleProperty(zv::KeyIdOf("StateDynamicRange"));
        }
    }
    double start = GetDoubleProperty(kStartStateValueKey);
    double end = GetDoubleProperty(kEndStateValueKey);
    if (resolution > 0.0 && range > 0.0) {
        start = std::clamp(start * resolution / range, 0.0, resolution);
        end = std::clamp(end * resolution / range, 0.0, resolution);
    }
    m_cachedStart = start;
    m_cachedEnd = end;
    m_cachedActive = GetBoolProperty(kZoneActiveKey);
}

// --- Behaviour ------------------------------------------------------------------------------------

CZV_CellTypeZone::~CZV_CellTypeZone()
{
    ClearIntensityStats();
    ReleaseTreeLocks();
}

QPixmap CZV_CellTypeZone::GetClassIcon()
{
    return zv::ClassIcon<CZV_CellTypeZone>();
}

QString CZV_CellTypeZone::GetDescription()
{
    return tr("This dialog displays all of the properties for a single zone.            Zones are defined on the "
              "Progression (or State Index) axis and provide            statistics and coloring for portions of the "
              "progression.");
}

CZV_CellType* CZV_CellTypeZone::GetCellType() const
{
    if (!m_cellType) {
        CDataTransfer packet;
        if (const_cast<CZV_CellTypeZone*>(this)->SendRequest(CZV_CellType::s_commandBase, &packet)) {
            if (const QVariant* address = packet.GetArg(QStringLiteral("CellType Address")))
                m_cellType.Set(::FindLiveObject<CZV_CellType>(*address));
        }
    }
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

void CZV_CellTypeZone::CreateAllCommunications()
{
    m_cellType.Set(nullptr);
    GetCellType();
    CDumbObject::CreateAllCommunications();
}

CZV_ParameterDefinitionPoint* CZV_CellTypeZone::ResolvePoint(const QString& path) const
{
    const auto* root = dynamic_cast<const CSmartObject*>(GetRoot());
    if (!root || path.trimmed().isEmpty())
        return nullptr;
    return dynamic_cast<CZV_ParameterDefinitionPoint*>(root->FindObjectUsingPath(path));
}

CZV_ParameterDefinitionPoint* CZV_CellTypeZone::GetStartDefinitionPoint()
{
    if (!m_startPoint) {
        if (CZV_ParameterDefinitionPoint* point = ResolvePoint(GetStringProperty(kStartDefPointPathKey)))
            m_startPoint.Set(point);
    }
    return dynamic_cast<CZV_ParameterDefinitionPoint*>(m_startPoint.Get());
}

CZV_ParameterDefinitionPoint* CZV_CellTypeZone::GetEndDefinitionPoint()
{
    if (!m_endPoint) {
        if (CZV_ParameterDefinitionPoint* point = ResolvePoint(GetStringProperty(kEndDefPointPathKey)))
            m_endPoint.Set(point);
    }
    return dynamic_cast<CZV_ParameterDefinitionPoint*>(m_endPoint.Get());
}

double CZV_CellTypeZone::StateOfPoint(CZV_ParameterDefinitionPoint* point, bool midPoint)
{
    const CZV_Value* state = point->GetState();
    double v = state ? state->GetCurrentValue() : 0.0;
    if (midPoint) {
        if (CZV_ParameterDefinitionPoint* previous = point->GetPreviousPoint()) {
            if (const CZV_Value* before = previous->GetState())
                v = (v + before->GetCurrentValue()) / 2.0;
        }
    }
    return v;
}

void CZV_CellTypeZone::UpdateStateValues()
{
    if (CZV_ParameterDefinitionPoint* start = GetStartDefinitionPoint(); start && start->GetState())
        SetDoubleProperty(kStartStateValueKey, StateOfPoint(start, GetBoolProperty(kAdjustStartToMidPointKey)),
                          kNotifyPartnersOnly);
    if (CZV_ParameterDefinitionPoint* end = GetEndDefinitionPoint(); end && end->GetState())
        SetDoubleProperty(kEndStateValueKey, StateOfPoint(end, GetBoolProperty(kAdjustEndToMidPointKey)),
                          kNotifyPartnersOnly);
    UpdateStateRange();
}

void CZV_CellTypeZone::SetStageInfoUnitName(const QString& text, quint32 notificationType)
{
    SetStringProperty(kStageInfoUnitNameKey, text, notificationType);
}

void CZV_CellTypeZone::ResetRunningStatistics()
{
    const quint32 mode = kNotifyWhenKeyNotifies;
    SetIntProperty(kZoneStatNumberKey, 0, mode);
    SetDoubleProperty(kZoneStatSumValueKey, 0.0, mode);
    SetDoubleProperty(kZoneStatSumValueSqrKey, 0.0, mode);
    SetDoubleProperty(kZoneStatLowestValueKey, 100.0, mode);
    SetDoubleProperty(kZoneStatHighestValueKey, 0.0, mode);
    SetDoubleProperty(kZoneStatMeanKey, 0.0, mode);
    SetDoubleProperty(kZoneStatSDKey, 0.0, mode);
    SetDoubleProperty(kZoneStatPreviousLowestValueKey, 100.0, mode);
    SetDoubleProperty(kZoneStatPreviousHighestValueKey, 0.0, mode);
    SetIntProperty(kZoneStatLastFileIDKey, 0, mode);
    SetDoubleProperty(kZoneStatLastValueKey, 0.0, mode);
}

bool CZV_CellTypeZone::AddRunningStatisticsValue(qint32 fileId)
{
    const quint32 mode = kNotifyWhenKeyNotifies;
    const double w = GetDoubleProperty(kEndStateValueKey) - GetDoubleProperty(kStartStateValueKey);
    qint32 n = GetIntProperty(kZoneStatNumberKey);
    double sum = GetDoubleProperty(kZoneStatSumValueKey);
    double sumSq = GetDoubleProperty(kZoneStatSumValueSqrKey);
    double lowest = GetDoubleProperty(kZoneStatLowestValueKey);
    double highest = GetDoubleProperty(kZoneStatHighestValueKey);
    if (fileId == GetIntProperty(kZoneStatLastFileIDKey) && n > 0) {
        const double last = GetDoubleProperty(kZoneStatLastValueKey);
        n -= 1;
        sum -= last;
        sumSq -= last * last;
        lowest = GetDoubleProperty(kZoneStatPreviousLowestValueKey);
        highest = GetDoubleProperty(kZoneStatPreviousHighestValueKey);
    }
    n += 1;
    sum += w;
    sumSq += w * w;
    SetIntProperty(kZoneStatNumberKey, n, mode);
    SetDoubleProperty(kZoneStatSumValueKey, sum, mode);
    SetDoubleProperty(kZoneStatSumValueSqrKey, sumSq, mode);
    SetDoubleProperty(kZoneStatPreviousLowestValueKey, lowest, mode);
    SetDoubleProperty(kZoneStatPreviousHighestValueKey, highest, mode);
    SetDoubleProperty(kZoneStatLowestValueKey, w < lowest ? w : lowest, mode);
    SetDoubleProperty(kZoneStatHighestValueKey, w > highest ? w : highest, mode);
    SetDoubleProperty(kZoneStatMeanKey, sum / n, mode);
    double sd = 0.0;
    if (n > 1) {
        const double var = (sumSq * n - sum * sum) / (double(n - 1) * n);
        if (var >= 0.0)
            sd = std::sqrt(var);
    }
    SetDoubleProperty(kZoneStatSDKey, sd, mode);
    SetDoubleProperty(kZoneStatLastValueKey, w, mode);
    SetIntProperty(kZoneStatLastFileIDKey, fileId, mode);
    return true;
}

void CZV_CellTypeZone::ClearIntensityStats()
{
    qDeleteAll(m_intensityStats);
    m_intensityStats.clear();
}

void CZV_CellTypeZone::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!id)
        return;
    const qint32 key = id->toInt();
    if (key == kUserNameKey) {
        if (GetStringProperty(kStageInfoUnitNameKey).isEmpty())
            SetStringProperty(kStageInfoUnitNameKey, GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
        return;
    }
    if (control && control->toInt() == kNotifyLoaded)
        return;
    if (key == kStartDefPointNameKey) {
        const qint32 i = qint32(m_pointNames.indexOf(GetStringProperty(kStartDefPointNameKey)));
        if (i > 0 && i < m_pointPaths.size() && !m_pointPaths.at(i).trimmed().isEmpty()) {
            SetStringProperty(kStartDefPointPathKey, m_pointPaths.at(i), kSilent);
            if (CZV_ParameterDefinitionPoint* point = ResolvePoint(m_pointPaths.at(i))) {
                m_startPoint.Set(point);
                UpdateStateValues();
                NotifyPropertyState(kStartStateValueKey, false);
                NotifyPropertyState(kAdjustStartToMidPointKey, true);
            }
        } else {
            m_startPoint.Set(nullptr);
            NotifyPropertyState(kStartStateValueKey, true);
            SetBoolProperty(kAdjustStartToMidPointKey, false, kNotifyPartnersOnly);
            NotifyPropertyState(kAdjustStartToMidPointKey, false);
        }
    } else if (key == kEndDefPointNameKey) {
        const qint32 i = qint32(m_pointNames.indexOf(GetStringProperty(kEndDefPointNameKey)));
        if (i > 0 && i < m_pointPaths.size() && !m_pointPaths.at(i).trimmed().isEmpty()) {
            SetStringProperty(kEndDefPointPathKey, m_pointPaths.at(i), kSilent);
            m_endPoint.Set(ResolvePoint(m_pointPaths.at(i)));
            UpdateStateValues();
            NotifyPropertyState(kEndStateValueKey, false);
            NotifyPropertyState(kAdjustEndToMidPointKey, true);
        } else {
            m_endPoint.Set(nullptr);
            NotifyPropertyState(kEndStateValueKey, true);
            SetBoolProperty(kAdjustEndToMidPointKey, false, kNotifyPartnersOnly);
            NotifyPropertyState(kAdjustEndToMidPointKey, false);
        }
    } else if (key == kAdjustStartToMidPointKey || key == kAdjustEndToMidPointKey) {
        UpdateStateValues();
    } else if (key == kStartDefPointPathKey) {
        if (GetRoot())
            m_startPoint.Set(ResolvePoint(GetStringProperty(kStartDefPointPathKey)));
    } else if (key == kZoneColorKey) {
        // The cell type's colour is its first stage's.
        CZV_CellType* cellType = GetCellType();
        const CZV_AllCellTypeZones* zones = cellType ? cellType->GetAllCellTypeZones() : nullptr;
        if (zones && zones->GetZoneAt(0) == this)
            cellType->SyncColorWithFirstStage(false, false);
    }
}

void CZV_CellTypeZone::StateValueItemsTop(double top)
{
    for (const qint32 key : {kStartStateValueKey, kEndStateValueKey}) {
        if (CEditPropertyItem* item = FindPropertyItem(key))
            item->SetValidator(new CDoubleValidator(0.0, top, 2));
    }
}

void CZV_CellTypeZone::PrepareEditProperties(CEditProperties* dialog)
{
    CDumbObject::PrepareEditProperties(dialog);
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    m_pointNames = QStringList{tr("None")};
    m_pointPaths = QStringList{QStringLiteral(" ")};
    QList<CDumbObject*> cellTypes;
    if (CSmartObject* model = CZV_ModelDocumentMarks::FindModel(this)) {
        if (const auto* all = dynamic_cast<const CSmartObject*>(model->GetChild(QStringLiteral("AllCellTypes"))))
            cellTypes = all->GetChildren();
    }
    for (CDumbObject* c : cellTypes) {
        auto* type = dynamic_cast<CZV_CellType*>(c);
        const CSmartObject* profiles = type ? type->GetAllCellTypeParameters() : nullptr;
        for (CDumbObject* p : profiles ? profiles->GetChildren() : QList<CDumbObject*>()) {
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(p);
            const CSmartObject* points = profile ? profile->GetAllDefinitionPoints() : nullptr;
            for (CDumbObject* point : points ? points->GetChildren() : QList<CDumbObject*>()) {
                m_pointNames.append(profile->GetName() + QLatin1Char('.') + point->GetName());
                m_pointPaths.append(BuildObjectPath(point));
            }
        }
    }
    SetNameChoices(kStartDefPointNameKey, m_pointNames);
    SetNameChoices(kEndDefPointNameKey, m_pointNames);
    // State values run over the cell type's whole axis, which may reach beyond 100.
    StateValueItemsTop(std::max(1.0, cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey)));
}

void CZV_CellTypeZone::OnEditFinished()
{
    CDumbObject::OnEditFinished();
    const auto pathOf = [this](qint32 nameKey) {
        const qint32 i = qint32(m_pointNames.indexOf(GetStringProperty(nameKey)));
        return i <= 0 || i >= m_pointPaths.size() ? QString() : m_pointPaths.at(i);
    };
    SetStringProperty(kStartDefPointPathKey, pathOf(kStartDefPointNameKey), kNotifyWhenKeyNotifies);
    SetStringProperty(kEndDefPointPathKey, pathOf(kEndDefPointNameKey), kNotifyWhenKeyNotifies);
}

void CZV_CellTypeZone::EditCommonProperties()
{
    CDumbObject common(QStringLiteral("CommonStageProperties"),
                       tr("Set these common properties for this cell type zone.   Choose a short name for the zone or "
                          "stage since it will be displayed in graphs.   Also, choose a color for the zone that will "
                          "display well as dots in a graph.   "));
    common.ClearProperties();
    common.AddNamedProperty(tr("Cell Type Stage"), QColor(), QColor(0xA0, 0xA0, 0xA4));
    common.AddProperty(kUserNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, this);
    common.AddProperty(kZoneColorKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, this);
    common.EditProperties(true, GetMainWindow());
}

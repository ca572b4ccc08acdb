#include "StateModel/Wizard/EPPropertyObject.h"

#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Wizard/ZV_CellTypeWizard.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QMetaObject>

using EPObject = CEPPropertyObject;

ZV_REGISTER_CLASS(CEPPropertyObject, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(EPObject::kEPShapeKey, "EPShape", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(EPObject::kDistTypeKey, "DistType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(EPObject::kFirstPeakEstimateKey, "FirstPeakEstimate", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(EPObject::kFirstAdjustLineSpreadKey, "FirstAdjustLineSpread", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(EPObject::kFirstPeakIntensityKey, "FirstPeakIntensity", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(EPObject::kFirstPeakLineSpreadKey, "FirstPeakLineSpread", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(EPObject::kSecondPeakEstimateKey, "SecondPeakEstimate", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(EPObject::kSecondAdjustLineSpreadKey, "SecondAdjustLineSpread", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(EPObject::kSecondPeakIntensityKey, "SecondPeakIntensity", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(EPObject::kSecondPeakLineSpreadKey, "SecondPeakLineSpread", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(EPObject::kThirdPeakEstimateKey, "ThirdPeakEstimate", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(EPObject::kThirdAdjustLineSpreadKey, "ThirdAdjustLineSpread", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(EPObject::kThirdPeakIntensityKey, "ThirdPeakIntensity", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(EPObject::kThirdPeakLineSpreadKey, "ThirdPeakLineSpread", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(EPObject::kAddToReportKey, "AddToReport", PropertyType::Switch, true);

namespace {

constexpr qint32 kSelectionKind = 1;
constexpr qint32 kStagingKind = 2;
constexpr qint32 kFunctionalKind = 3;
constexpr qint32 kNoProfile = 0;
constexpr qint32 kConstant = 1;
constexpr qint32 kStepUp = 4;
constexpr qint32 kStepDown = 5;
constexpr qint32 kThreeLevels = 6;

// The keys of one level, by level 0, 1, 2.
constexpr qint32 kEstimateKeys[3] = {EPObject::kFirstPeakEstimateKey, EPObject::kSecondPeakEstimateKey,
                                     EPObject::kThirdPeakEstimateKey};
constexpr qint32 kAdjustKeys[3] = {EPObject::kFirstAdjustLineSpreadKey, EPObject::kSecondAdjustLineSpreadKey,
                                   EPObject::kThirdAdjustLineSpreadKey};
constexpr qint32 kIntensityKeys[3] = {EPObject::kFirstPeakIntensityKey, EPObject::kSecondPeakIntensityKey,
                                      EPObject::kThirdPeakIntensityKey};
constexpr qint32 kSpreadKeys[3] = {EPObject::kFirstPeakLineSpreadKey, EPObject::kSecondPeakLineSpreadKey,
                                   EPObject::kThirdPeakLineSpreadKey};

constexpr zv::KeyCaption kTexts[] = {
    {EPObject::kEPShapeKey, QT_TRANSLATE_NOOP("QObject", "Expression Profile Shape"),
     QT_TRANSLATE_NOOP("QObject", "Select the expression profile shape.  ")},
    {EPObject::kDistTypeKey, QT_TRANSLATE_NOOP("QObject", "Distribution"),
     QT_TRANSLATE_NOOP("QObject", "Select the distribution.  ")},
    {EPObject::kFirstPeakEstimateKey, QT_TRANSLATE_NOOP("QObject", "Which Peak?"),
     QT_TRANSLATE_NOOP("QObject", "Choose the peak to use for the intensity estimate.  ")},
    {EPObject::kFirstAdjustLineSpreadKey, QT_TRANSLATE_NOOP("QObject", "Width from Peak"),
     QT_TRANSLATE_NOOP("QObject", "Check to estimate the confidence limit based on the same peak as the intensity.  ")},
    {EPObject::kFirstPeakIntensityKey, QT_TRANSLATE_NOOP("QObject", "Initial Intensity"),
     QT_TRANSLATE_NOOP("QObject", "The starting intensity of this level.  The final intensity may differ based on the "
                                  "peak estimate.  ")},
    {EPObject::kFirstPeakLineSpreadKey, QT_TRANSLATE_NOOP("QObject", "Initial Width"),
     QT_TRANSLATE_NOOP("QObject", "Controls the starting confidence limit of this level.  The final confidence limit "
                                  "may differ based on the peak estimate.  ")},
    {EPObject::kAddToReportKey, QT_TRANSLATE_NOOP("QObject", "Include on Report"),
     QT_TRANSLATE_NOOP("QObject", "If checked, this EP will be included on any automatically generated report page.  ")},
};

}  // namespace

QStringList CEPPropertyObject::ShapeNames()
{
    return {QObject::tr("Normal"),   QObject::tr("Inverse Normal"), QObject::tr("Inverse Low Pass"),
            QObject::tr("Low Pass"), QObject::tr("High Pass"),      QObject::tr("Inverse High Pass")};
}

QStringList CEPPropertyObject::PeakChoiceNames()
{
    return {QObject::tr("User Estimate"), QObject::tr("Closest Peak"), QObject::tr("Dimmest Peak"),
            QObject::tr("Brightest Peak"), QObject::tr("Smallest Peak"), QObject::tr("Largest Peak"),
            QObject::tr("Tallest Peak")};
}

void CEPPropertyObject::SetUpDescriptors()
{
    zv::ApplyKeyCaptions("QObject", kTexts);
    const auto copyTexts = [](qint32 from, qint32 to) {
        const CPropertyRegisterItem* source = FindPropertyDescriptor(from);
        CPropertyRegisterItem* target = FindPropertyDescriptor(to);
        if (source && target) {
            target->alias = source->alias;
            target->prompt = source->prompt;
        }
    };
    for (qint32 level = 1; level < 3; ++level) {
        copyTexts(kEstimateKeys[0], kEstimateKeys[level]);
        copyTexts(kAdjustKeys[0], kAdjustKeys[level]);
        copyTexts(kIntensityKeys[0], kIntensityKeys[level]);
        copyTexts(kSpreadKeys[0], kSpreadKeys[level]);
    }
    const auto choices = [](qint32 key, const QStringList& texts) {
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key))
            descriptor->SetEditor(new CPropertyStringComboBoxEditor(texts, false, true));
    };
    choices(kDistTypeKey, ShapeNames());
    for (const qint32 key : kEstimateKeys)
        choices(key, PeakChoiceNames());
    QList<qint32> notifying;
    for (const qint32 key : {kEPShapeKey, kDistTypeKey, kAddToReportKey})
        notifying << key;
    for (qint32 level = 0; level < 3; ++level)
        notifying << kEstimateKeys[level] << kAdjustKeys[level] << kIntensityKeys[level] << kSpreadKeys[level];
    for (const qint32 key : std::as_const(notifying)) {
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key))
            descriptor->notifyChanges = true;
    }
}

CEPPropertyObject::CEPPropertyObject() : CDumbObject()
{
    ClearProperties();
    static CFirstConstruction first;
    first.Run([] { SetUpDescriptors(); });
}

QPixmap CEPPropertyObject::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

void CEPPropertyObject::SetProfile(CZV_CellTypeParameter* profile, bool linked)
{
    m_profile = profile;
    m_profileLinked = linked;
}

// --- Points and conversions ---------------------------------------------------------------------

qint32 CEPPropertyObject::MarkerKind() const { return m_profile ? m_profile->GetMarkerKind() : 0; }

CZV_Value* CEPPropertyObject::PointValue(qint32 point, const char* name) const
{
    const CZV_ParameterDefinitionPoint* definition = m_profile ? m_profile->GetDefinitionPointAt(point) : nullptr;
    return definition ? definition->GetValue(QString::fromLatin1(name)) : nullptr;
}

CZV_Value* CEPPropertyObject::LevelParam(qint32 level) const
{
    return dynamic_cast<CZV_Value*>(m_levelParam[level].Get());
}

CZV_Value* CEPPropertyObject::LevelSD(qint32 level) const { return dynamic_cast<CZV_Value*>(m_levelSD[level].Get()); }

void CEPPropertyObject::SetEstimate(CZV_Value* value, qint32 choice)
{
    if (value)
        value->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, choice, kNotifyWhenKeyNotifies);
}

double CEPPropertyObject::StartValue(const CZV_Value* value)
{
    if (!value)
        return 0.0;
    return value->HasProperty(CZV_Value::kInitialValueKey) ? value->GetDoubleProperty(CZV_Value::kInitialValueKey)
                                                           : value->GetDoubleProperty(CZV_Value::kCurrentValueKey);
}

double CEPPropertyObject::ToLinear(double value) const
{
    const CSmartTransform* transform = m_profile ? m_profile->GetTransform() : nullptr;
    return transform ? transform->QuantitatedToLinear(value) : value;
}

double CEPPropertyObject::ToScale(double value) const
{
    const CSmartTransform* transform = m_profile ? m_profile->GetTransform() : nullptr;
    return transform ? transform->LinearToQuantitated(value) : value;
}

void CEPPropertyObject::RelinkPointValues()
{
    for (qint32 level = 0; level < 3; ++level) {
        for (CPointer* guard : {&m_levelParam[level], &m_levelSD[level]}) {
            if (auto* value = dynamic_cast<CZV_Value*>(guard->Get()))
                RemoveNotify(value, PROPERTY_CHANGED);
            guard->Set(nullptr);
        }
    }
    for (qint32 level = 0; level < 3; ++level) {
        m_levelParam[level].Set(PointValue(2 * level, "Param"));
        m_levelSD[level].Set(PointValue(2 * level, "SD"));
        for (CZV_Value* value : {LevelParam(level), LevelSD(level)}) {
            if (value)
                CIRegisterNotify(value, PROPERTY_CHANGED, kAliasSameAsId, 10);
        }
    }
}

// --- Loading ------------------------------------------------------------------------------------

void CEPPropertyObject::LoadLevel(qint32 level)
{
    const CZV_Value* param = LevelParam(level);
    const CZV_Value* spread = LevelSD(level);
    SetIntProperty(kEstimateKeys[level], param ? param->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey) : 0,
                   kSilent);
    SetBoolProperty(kAdjustKeys[level],
                    spread && spread->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey) != 0, kSilent);
    if (param)
        SetDoubleProperty(kIntensityKeys[level], ToLinear(StartValue(param)), kSilent);
    if (spread)
        SetDoubleProperty(kSpreadKeys[level], StartValue(spread), kSilent);
}

void CEPPropertyObject::LoadFromProfile()
{
    for (qint32 level = 0; level < 3; ++level) {
        m_levelParam[level].Set(nullptr);
        m_levelSD[level].Set(nullptr);
    }
    ClearProperties();
    // Every setting starts from its default, so a level the profile has no point for never shows
    // the values of the profile shown before.
    for (const qint32 key : {kEPShapeKey, kDistTypeKey, kParameterPhenotypeKey, kAddToReportKey})
        RemoveProperty(key);
    for (qint32 level = 0; level < 3; ++level) {
        for (const qint32 key : {kEstimateKeys[level], kAdjustKeys[level], kIntensityKeys[level], kSpreadKeys[level]})
            RemoveProperty(key);
    }
    if (!m_profile)
        return;
    for (qint32 level = 0; level < 3; ++level) {
        m_levelParam[level].Set(PointValue(2 * level, "Param"));
        m_levelSD[level].Set(PointValue(2 * level, "SD"));
    }
    const CZV_Value* firstParam = LevelParam(0);
    m_firstEstimateKept = firstParam ? firstParam->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey) : 0;

    SetIntProperty(kEPShapeKey, m_profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), kSilent);
    SetIntProperty(kDistTypeKey, m_profile->GetIntProperty(CZV_CellTypeParameter::kInverseProfileKey), kSilent);
    SetStringProperty(kParameterPhenotypeKey, m_profile->GetStringProperty(CZV_CellTypeParameter::kParameterPhenotypeKey),
                      kSilent);
    LoadLevel(0);

    const auto show = [this](qint32 key) { return AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow); };
    const auto heading = [this](const QString& text) { AddNamedProperty(text, QColor(), QColor(Qt::gray)); };
    const qint32 kind = MarkerKind();
    if (kind == kSelectionKind || kind == kFunctionalKind) {
        if (kind == kFunctionalKind)
            show(kEPShapeKey);
        show(kFirstPeakEstimateKey);
        if (kind == kSelectionKind)
            show(kDistTypeKey);
        if (CEditPropertyItem* phenotype = show(kParameterPhenotypeKey))
            phenotype->notifyChanges = true;
        show(kFirstPeakIntensityKey);
        show(kFirstPeakLineSpreadKey);
        show(kFirstAdjustLineSpreadKey);
    } else {
        heading(tr("Shape"));
        show(kEPShapeKey);
        if (CEditPropertyItem* phenotype = show(kParameterPhenotypeKey))
            phenotype->notifyChanges = true;
        const QString headings[3] = {tr("First Level"), tr("Second Level"), tr("Third Level")};
        for (qint32 level = 0; level < 3; ++level) {
            heading(headings[level]);
            if (level > 0)
                LoadLevel(level);
            show(kEstimateKeys[level]);
            show(kIntensityKeys[level]);
            show(kSpreadKeys[level]);
            show(kAdjustKeys[level]);
        }
    }
    SetBoolProperty(kAddToReportKey, m_profile->IncludeOnReport, kNotifyWhenKeyNotifies);
    show(kAddToReportKey);
    RelinkPointValues();
    UpdateShapeChoices();
}

void CEPPropertyObject::UpdateShapeChoices()
{
    const bool staging = MarkerKind() == kStagingKind;
    const QList<qint32> types = staging ? QList<qint32>{kStepUp, kStepDown, kThreeLevels} : QList<qint32>{kNoProfile, kConstant};
    QStringList names;
    for (const qint32 type : types)
        names << CZV_CellTypeParameter::GetProfileTypeName(type);
    if (CEditPropertyItem* item = FindPropertyItem(kEPShapeKey)) {
        auto* editor = new CPropertyStringComboBoxEditor(names, false, true);
        editor->SetItems(names, types);
        item->SetEditor(editor);
    }
    const qint32 shape = GetIntProperty(kEPShapeKey);
    const auto levelState = [this](qint32 level, bool on) {
        NotifyPropertyState(kEstimateKeys[level], on);
        NotifyPropertyState(kIntensityKeys[level], on);
        NotifyPropertyState(kSpreadKeys[level], on);
        NotifyPropertyState(kAdjustKeys[level], on && GetIntProperty(kEstimateKeys[level]) != 0);
    };
    levelState(0, shape != kNoProfile);
    levelState(1, shape >= kStepUp);
    levelState(2, shape == kThreeLevels);
}

// --- Edits --------------------------------------------------------------------------------------

bool CEPPropertyObject::AskLinkedChange() const
{
    const CPromptService::Button answer = CPromptService::Warning(
        CUtils::GetMainWindow(), tr("Changing Linked Profile"),
        tr("Changing this setting will affect linked expression profiles.  \nAre you sure you want to change this?  "),
        CPromptService::Yes | CPromptService::No);
    return answer != CPromptService::No && answer != CPromptService::Escape;
}

void CEPPropertyObject::Tail(bool phenotype)
{
    UpdateShapeChoices();
    if (!m_deferRefit)
        RefitProfile(true);
    if (phenotype)
        RefreshPhenotype(true);
}

void CEPPropertyObject::OnPeakEstimateChanged(qint32 level, qint32 choice)
{
    const qint32 point = 2 * level;
    if (!m_profile || !m_profile->GetDefinitionPointAt(point)) {
        Tail(true);
        return;
    }
    CZV_Value* param = PointValue(point, "Param");
    SetEstimate(param, choice);
    if (level > 0)
        SetEstimate(PointValue(point, "State"), choice);
    SetBoolProperty(kAdjustKeys[level], choice != 0, kSilent);
    SetEstimate(PointValue(point, "SD"), GetBoolProperty(kAdjustKeys[level]) ? choice : 0);
    const qint32 type = m_profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey);
    if (level == 0 && MarkerKind() == kStagingKind)
        SetEstimate(PointValue(1, "State"), choice);
    if (level == 1 && type == kThreeLevels)
        SetEstimate(PointValue(3, "State"), choice);
    Tail(true);
}

void CEPPropertyObject::OnAdjustChanged(qint32 level)
{
    const qint32 point = 2 * level;
    CZV_Value* param = PointValue(point, "Param");
    CZV_Value* spread = PointValue(point, "SD");
    if (param && spread)
        SetEstimate(spread, GetBoolProperty(kAdjustKeys[level])
                                ? param->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey)
                                : 0);
    Tail(false);
}

void CEPPropertyObject::WriteLevelValue(qint32 firstPoint, const char* name, double value, bool initialToo)
{
    for (qint32 point = firstPoint; point <= firstPoint + 1; ++point) {
        if (CZV_Value* target = PointValue(point, name)) {
            target->SetDoubleProperty(CZV_Value::kCurrentValueKey, value, kNotifyWhenKeyNotifies);
            if (initialToo)
                target->SetDoubleProperty(CZV_Value::kInitialValueKey,
                                          target->GetDoubleProperty(CZV_Value::kCurrentValueKey), kNotifyWhenKeyNotifies);
        }
    }
}

void CEPPropertyObject::OnShapeChanged(qint32 shape, bool changed)
{
    m_deferRefit = true;
    // The kind the profile had: a functional marker made Constant would read as a selection
    // marker while it is still classifying.
    const qint32 kind = MarkerKind();
    m_profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, shape, kNotifyWhenKeyNotifies);
    if (changed) {
        SetBoolProperty(kFirstAdjustLineSpreadKey, true, kNotifyWhenKeyNotifies);
        if (kind == kStagingKind) {
            if (shape == kStepUp || shape == kStepDown) {
                SetIntProperty(kFirstPeakEstimateKey, shape == kStepUp ? kDimmestPeak : kBrightestPeak,
                               kNotifyWhenKeyNotifies);
                SetIntProperty(kSecondPeakEstimateKey, shape == kStepUp ? kBrightestPeak : kDimmestPeak,
                               kNotifyWhenKeyNotifies);
                SetBoolProperty(kSecondAdjustLineSpreadKey, true, kNotifyWhenKeyNotifies);
            } else {
                for (qint32 level = 0; level < 3; ++level) {
                    SetIntProperty(kEstimateKeys[level], kClosestPeak, kNotifyWhenKeyNotifies);
                    SetBoolProperty(kAdjustKeys[level], true, kNotifyWhenKeyNotifies);
                }
            }
            if (m_wizard)
                m_wizard->SetUpdateStagesFlag(true);
        } else if (kind == kFunctionalKind) {
            QObject* graph = m_profile->GetGraph();
            QObject* limits = nullptr;
            if (graph)
                QMetaObject::invokeMethod(graph, "FindConfLimits", Q_RETURN_ARG(QObject*, limits));
            if (auto* layer = dynamic_cast<CDumbObject*>(limits))
                layer->SetBoolProperty(zv::KeyIdOf("ConfLimitShowLowNormalHigh"), shape == kConstant,
                                       kNotifyWhenKeyNotifies);
            if (shape == kConstant) {
                SetIntProperty(kFirstPeakEstimateKey, kDimmestPeak, kNotifyWhenKeyNotifies);
                m_profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, false, kNotifyWhenKeyNotifies);
            }
        }
        RelinkPointValues();
        m_profile->SetPointsEditable(false);
    }
    UpdateShapeChoices();
    m_deferRefit = false;
    RefitProfile(true);
    RefreshPhenotype(true);
}

void CEPPropertyObject::PushLevelValue(qint32 id, qint32 type)
{
    if (id == kFirstPeakIntensityKey) {
        WriteLevelValue(0, "Param", ToScale(GetDoubleProperty(kFirstPeakIntensityKey)), type != kConstant);
        if (type == kConstant)
            m_profile->CommitDefinitionPoints();
    } else if (id == kFirstPeakLineSpreadKey) {
        WriteLevelValue(0, "SD", GetDoubleProperty(kFirstPeakLineSpreadKey), type != kConstant);
        if (type == kConstant)
            m_profile->CommitDefinitionPoints();
    } else if (id == kSecondPeakIntensityKey || id == kThirdPeakIntensityKey) {
        WriteLevelValue(id == kSecondPeakIntensityKey ? 2 : 4, "Param", ToScale(GetDoubleProperty(id)), true);
    } else if (id == kSecondPeakLineSpreadKey || id == kThirdPeakLineSpreadKey) {
        WriteLevelValue(id == kSecondPeakLineSpreadKey ? 2 : 4, "SD", GetDoubleProperty(id), true);
    }
}

void CEPPropertyObject::OnPropertyChanged(CDataTransfer* packet)
{
    if (!packet || !m_profile)
        return;
    const QVariant* idArg = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    const QVariant* changedArg = packet->GetArg(QStringLiteral("PropChanged"));
    if (!idArg || (control && control->toInt() == kNotifyLoaded))
        return;
    const qint32 id = idArg->toInt();
    const bool changed = !changedArg || changedArg->toBool();
    // A setting stored again unchanged has nothing to push; the shape runs its steps either way.
    if (!changed && id != kEPShapeKey)
        return;
    const qint32 type = m_profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey);

    if (id == kFirstPeakEstimateKey) {
        const qint32 choice = GetIntProperty(kFirstPeakEstimateKey);
        if (m_profileLinked && ((choice == kUserEstimate) != (m_firstEstimateKept == kUserEstimate))
            && !AskLinkedChange()) {
            SetIntProperty(kFirstPeakEstimateKey, m_firstEstimateKept, kSilent);
            return;
        }
        m_firstEstimateKept = choice;
        OnPeakEstimateChanged(0, choice);
    } else if (id == kSecondPeakEstimateKey) {
        OnPeakEstimateChanged(1, GetIntProperty(kSecondPeakEstimateKey));
    } else if (id == kThirdPeakEstimateKey) {
        OnPeakEstimateChanged(2, GetIntProperty(kThirdPeakEstimateKey));
    } else if (id == kFirstAdjustLineSpreadKey) {
        OnAdjustChanged(0);
    } else if (id == kSecondAdjustLineSpreadKey) {
        OnAdjustChanged(1);
    } else if (id == kThirdAdjustLineSpreadKey) {
        OnAdjustChanged(2);
    } else if (id == kFirstPeakIntensityKey || id == kFirstPeakLineSpreadKey || id == kSecondPeakIntensityKey
               || id == kThirdPeakIntensityKey || id == kSecondPeakLineSpreadKey || id == kThirdPeakLineSpreadKey) {
        // The points written here are the ones this object follows: their echo is not taken back.
        const bool following = m_following;
        m_following = false;
        PushLevelValue(id, type);
        m_following = following;
    } else if (id == kEPShapeKey) {
        OnShapeChanged(GetIntProperty(kEPShapeKey), changed);
    } else if (id == kDistTypeKey) {
        m_profile->SetIntProperty(CZV_CellTypeParameter::kInverseProfileKey, GetIntProperty(kDistTypeKey),
                                  kNotifyWhenKeyNotifies);
        if (!m_deferRefit)
            RefitProfile(true);
        RefreshPhenotype(true);
    } else if (id == kAddToReportKey) {
        m_profile->IncludeOnReport = GetBoolProperty(kAddToReportKey);
    } else if (id == kParameterPhenotypeKey) {
        m_profile->SetStringProperty(CZV_CellTypeParameter::kParameterPhenotypeKey,
                                     GetStringProperty(kParameterPhenotypeKey), kNotifyWhenKeyNotifies);
    }
}

bool CEPPropertyObject::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == PROPERTY_CHANGED && packet && m_following) {
        const QVariant* key = packet->GetArg(QStringLiteral("PropID"));
        const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
        if (key && key->toInt() == CZV_Value::kCurrentValueKey && !(control && control->toInt() == kNotifyLoaded)) {
            const QVariant* value = packet->GetArg(QStringLiteral("PropValue"));
            if (value) {
                for (qint32 level = 0; level < 3; ++level) {
                    if (sender == static_cast<CCommonInterface*>(LevelParam(level)) && LevelParam(level))
                        SetDoubleProperty(kIntensityKeys[level], ToLinear(value->toDouble()), kNotifyWhenKeyNotifies);
                    else if (sender == static_cast<CCommonInterface*>(LevelSD(level)) && LevelSD(level))
                        SetDoubleProperty(kSpreadKeys[level], value->toDouble(), kNotifyWhenKeyNotifies);
                }
            }
            return true;
        }
    }
    return CDumbObject::OnNotify(sender, id, code, packet);
}

// --- Refitting ----------------------------------------------------------------------------------

void CEPPropertyObject::RefitProfile(bool refresh)
{
    if (!m_profile)
        return;
    m_following = false;
    const qint32 type = m_profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey);
    if (type != kNoProfile && m_profile->HasProfile()) {
        auto* window = dynamic_cast<QWidget*>(m_wizard);
        const bool wasEnabled = window && window->isEnabled();
        if (window)
            window->setEnabled(false);
        const double range = m_profile->GetDoubleProperty(CZV_CellTypeParameter::kEstimationRangeKey);
        if (refresh)
            m_profile->SetDoubleProperty(CZV_CellTypeParameter::kEstimationRangeKey, 100.0, kNotifyWhenKeyNotifies);
        if (m_profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey)) {
            m_profile->FitProfile(false);
            CZV_CellType* cellType = m_profile->GetCellType();
            bool fittedStates = false;
            for (qint32 i = 0; i < m_profile->GetPointCount(); ++i) {
                if (const CZV_Value* state = PointValue(i, "State"))
                    fittedStates = fittedStates || state->GetBoolProperty(CZV_Value::kFitStatusKey);
            }
            if (cellType
                && CZV_CellType::WantsStatePositionEstimate(cellType->GetDoubleProperty(CZV_CellType::kStateIndexRCSKey),
                                                            type, fittedStates))
                cellType->EstimateXPositions();
        } else {
            m_profile->AutoChooseProfileType();
            m_profile->EstimateFromPeaks(false);
            if (type != kConstant)
                m_profile->EstimateLevelStates();
            m_profile->EstimateFromPeaks(false);
        }
        if (refresh) {
            m_profile->SetDoubleProperty(CZV_CellTypeParameter::kEstimationRangeKey, range, kNotifyWhenKeyNotifies);
            const qint32 levels = type == kThreeLevels ? 3 : (type >= kStepUp ? 2 : 1);
            for (qint32 level = 0; level < levels; ++level) {
                if (const CZV_Value* param = PointValue(2 * level, "Param"))
                    SetDoubleProperty(kIntensityKeys[level],
                                      CUtils::TruncateToDecimals(ToLinear(param->GetDoubleProperty(CZV_Value::kCurrentValueKey)), 2),
                                      kNotifyWhenKeyNotifies);
                const CZV_Value* spread = PointValue(2 * level, "SD");
                if (spread && GetBoolProperty(kAdjustKeys[level]))
                    SetDoubleProperty(kSpreadKeys[level],
                                      CUtils::TruncateToDecimals(spread->GetDoubleProperty(CZV_Value::kCurrentValueKey), 2),
                                      kNotifyWhenKeyNotifies);
            }
        }
        if (window && wasEnabled)
            window->setEnabled(true);
    }
    m_following = true;
}

void CEPPropertyObject::RefreshPhenotype(bool force)
{
    if (!m_profile)
        return;
    if (force || GetStringProperty(kParameterPhenotypeKey).isEmpty()) {
        m_profile->UpdatePhenotype();
        SetStringProperty(kParameterPhenotypeKey, m_profile->GetStringProperty(CZV_CellTypeParameter::kParameterPhenotypeKey),
                          kSilent);
    }
}

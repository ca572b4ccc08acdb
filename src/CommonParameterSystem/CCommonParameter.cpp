#include "CommonParameterSystem/CCommonParameter.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CAllParameterConditions.h"
#include "CommonParameterSystem/CParameterCondition.h"
#include "CommonParameterSystem/FluorochromeColors.h"
#include "CommonParameterSystem/ParameterNames.h"
#include "Transforms/CLinearTransformParam.h"
#include "Transforms/CSmartTransform.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QSet>
#include <QtGui/QColor>

ZV_REGISTER_CLASS(CCommonParameter, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kAbbreviationKey, "Abbreviation", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kAutoLoadParameterKey, "AutoLoadParameter", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kAutoMergeParameterKey, "AutoMergeParameter", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kAutoSelectParameterKey, "AutoSelectParameter", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kAutoZoomParameterKey, "AutoZoomParameter", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kBackgroundAdjustValueKey, "BackgroundAdjustValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kCPColorKey, "CPColor", PropertyType::Colour, quint32(0xFF000000u));
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kCVForLinearKey, "CVForLinear", PropertyType::Real, 3.0);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kCurrentParamIndexKey, "CurrentParamIndex", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kEditAllConditionsKey, "EditAllConditions", PropertyType::Text,
                         QStringLiteral("Edit All Conditions..."));
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kEditTransformationKey, "EditTransformation", PropertyType::Text,
                         QStringLiteral("Edit Transformation..."));
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kFindBCoefModeKey, "FindBCoefMode", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kFindMinLinearRangeModeKey, "FindMinLinearRangeMode", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kFluorochromeKey, "Fluorochrome", PropertyType::Text,
                         QStringLiteral("000   Unknown"));
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kLiveKey, "Live", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kLongParamNameKey, "LongParamName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kLookupParamNameKey, "LookupParamName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kMaxParamResolutionKey, "MaxParamResolution", PropertyType::Integer, 120);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kNegativeNumberOffsetKey, "NegativeNumberOffset", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kSDForLogKey, "SDForLog", PropertyType::Real, 5.0);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kSelectedForEditKey, "SelectedForEdit", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kShortParamNameKey, "ShortParamName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kUpdateOtherDBKey, "UpdateOtherDB", PropertyType::Text,
                         QStringLiteral("Update DB"));
ZV_REGISTER_PROPERTY_KEY(CCommonParameter::kUsedKey, "Used", PropertyType::Switch, false);

namespace {

constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;
constexpr quint32 kAlways = CPropertyManager::kNotifyAlways;
constexpr qint32 kNotifyLoadedControl = CPropertyManager::kNotifyLoaded;

const QString kConditionsChildName = QStringLiteral("All Parameter Conditions");
const QString kNewTransformChildName = QStringLiteral("New Linear Transform");
const QString kOldTransformChildName = QStringLiteral("Linear Transform");

using CP = CCommonParameter;

const zv::KeyCaption kKeyTexts[] = {
    {CP::kAbbreviationKey, nullptr,
     QT_TRANSLATE_NOOP("CCommonParameter", "Enter 1-3 character abbreviation for the parameter.  Used for the overlay plot."),
     true},
    {CP::kAutoMergeParameterKey, QT_TRANSLATE_NOOP("CCommonParameter", "Auto Merge"),
     QT_TRANSLATE_NOOP("CCommonParameter", "Try to automatically merge this parameter for some operation.")},
    {CP::kAutoSelectParameterKey, QT_TRANSLATE_NOOP("CCommonParameter", "Auto Select"),
     QT_TRANSLATE_NOOP("CCommonParameter", "Try to automatically select this parameter for some operation.")},
    {CP::kAutoZoomParameterKey, QT_TRANSLATE_NOOP("CCommonParameter", "Auto Zoom"),
     QT_TRANSLATE_NOOP("CCommonParameter", "Try to automatically zoom this parameter.")},
    {CP::kBackgroundAdjustValueKey, QT_TRANSLATE_NOOP("CCommonParameter", "Background Adjustment Value"),
     QT_TRANSLATE_NOOP("CCommonParameter", "Background adjustment value."), true},
    {CP::kCPColorKey, QT_TRANSLATE_NOOP("CCommonParameter", "Color"),
     QT_TRANSLATE_NOOP("CCommonParameter", "Choose a color that will be associated with this database parameter."), true},
    {CP::kCVForLinearKey, QT_TRANSLATE_NOOP("CCommonParameter", "%CV For Linear"),
     QT_TRANSLATE_NOOP("CCommonParameter",
                       "%CV for linear parameters.  Initialized by configuration.  Used by EstimateLineSpread option.")},
    {CP::kCurrentParamIndexKey, QT_TRANSLATE_NOOP("CCommonParameter", "Param Index"),
     QT_TRANSLATE_NOOP("CCommonParameter",
                       "Current parameter index associated with this database parameter. -1=not selected.")},
    {CP::kEditAllConditionsKey, QT_TRANSLATE_NOOP("CCommonParameter", "Edit Conditions..."),
     QT_TRANSLATE_NOOP("CCommonParameter", "Click to edit all the conditions that will select this database parameter.")},
    {CP::kEditTransformationKey, QT_TRANSLATE_NOOP("CCommonParameter", "Edit Transformation..."),
     QT_TRANSLATE_NOOP("CCommonParameter", "Click to edit the transformation.")},
    {CP::kFluorochromeKey, QT_TRANSLATE_NOOP("CCommonParameter", "Fluorochrome"),
     QT_TRANSLATE_NOOP("CCommonParameter", "Choose a fluorochrome or enter a wavelengh in nm's."), true},
    {CP::kLiveKey, QT_TRANSLATE_NOOP("CCommonParameter", "Live"),
     QT_TRANSLATE_NOOP("CCommonParameter", "If checked, parameter is in the current listmode file.")},
    {CP::kLongParamNameKey, QT_TRANSLATE_NOOP("CCommonParameter", "Long Param Name"),
     QT_TRANSLATE_NOOP("CCommonParameter", "The long name is encoded in the FCS file with the keyword $PnS.")},
    {CP::kLookupParamNameKey, QT_TRANSLATE_NOOP("CCommonParameter", "Lookup Param Name"),
     QT_TRANSLATE_NOOP("CCommonParameter", "Name that was used to lookup this database parameter.")},
    {CP::kMaxParamResolutionKey, QT_TRANSLATE_NOOP("CCommonParameter", "Max Param Resolultion"),
     QT_TRANSLATE_NOOP("CCommonParameter", "Maximum parameter intensity resolution")},
    {CP::kNegativeNumberOffsetKey, QT_TRANSLATE_NOOP("CCommonParameter", "Negative Number Offset"),
     QT_TRANSLATE_NOOP("CCommonParameter", "Negative number offsets for the origin of the surface plots.")},
    {CP::kSDForLogKey, QT_TRANSLATE_NOOP("CCommonParameter", "SD For Log"),
     QT_TRANSLATE_NOOP("CCommonParameter",
                       "StdDev for log parameters.  Initialized by configuration.  Used by EstimateLineSpread option.")},
    {CP::kSelectedForEditKey, QT_TRANSLATE_NOOP("CCommonParameter", "Edit"),
     QT_TRANSLATE_NOOP("CCommonParameter", "Edit this measurement."), true},
    {CP::kShortParamNameKey, QT_TRANSLATE_NOOP("CCommonParameter", "Short Param Name"),
     QT_TRANSLATE_NOOP("CCommonParameter", "The short name is encoded in the FCS file with the keyword $PnN.")},
    {CP::kUpdateOtherDBKey, QT_TRANSLATE_NOOP("CCommonParameter", "Update DB"),
     QT_TRANSLATE_NOOP("CCommonParameter",
                       "Click to update the other database with this common parameter's properties, transform, and "
                       "conditions.")},
    {CP::kUsedKey, QT_TRANSLATE_NOOP("CCommonParameter", "Used"),
     QT_TRANSLATE_NOOP("CCommonParameter", "If checked, parameter is used by the system.")},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CCommonParameter", kKeyTexts);
    for (const qint32 key : {CP::kCVForLinearKey, CP::kSDForLogKey}) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->SetValidator(new CDoubleValidator(0.1, 50.0, 2));
    }
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CP::kBackgroundAdjustValueKey)) {
        descriptor->SetTextConversion(new CPropertyTextConversion(CP::kBackgroundAdjustValueKey, 2));
        descriptor->SetValidator(new CDoubleValidator(CDoubleValidator::kNoBound * -1.0, CDoubleValidator::kNoBound, 2,
                                                      nullptr, true, true));
    }
    const struct
    {
        qint32 key;
        int width;
    } actions[] = {{CP::kEditTransformationKey, 150}, {CP::kEditAllConditionsKey, 150}, {CP::kUpdateOtherDBKey, 100}};
    for (const auto& action : actions) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(action.key)) {
            descriptor->SetEditor(
                CPropertyEditorFactory::CreateActionEditor(descriptor->defaultValue.toString(), false, action.width));
        }
    }
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CP::kFluorochromeKey))
        descriptor->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(FluorochromeNames(), true, false));
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CP::kSelectedForEditKey))
        descriptor->SetTextConversion(new CPropertyTextConversion(CP::kSelectedForEditKey, QString(), QString()));
}

CFirstConstruction s_firstConstruction;

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

CCommonParameter::CCommonParameter() : CSmartObject() { InitProperties(); }

CCommonParameter::CCommonParameter(const QString& name, const QString& description) : CSmartObject(name, description)
{
    InitProperties();
}

CCommonParameter::~CCommonParameter() = default;

void CCommonParameter::InitProperties()
{
    s_firstConstruction.Run(SetUpDescriptors);
    AddEditors();
}

void CCommonParameter::AddEditors()
{
    ClearProperties();
    const auto add = [this](qint32 key, qint32 lockState) { AddProperty(key, lockState, CEditPropertyItem::PropertyRow); };
    const auto action = [this](qint32 key) { AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow); };
    const auto heading = [this](const QString& text) { AddNamedProperty(text, QColor(Qt::gray), QColor()); };
    constexpr qint32 kLocked = CEditPropertyItem::Locked;
    constexpr qint32 kOpen = CEditPropertyItem::Unlocked;
    CEditPropertyItem* userName = AddProperty(kUserNameKey, kOpen, CEditPropertyItem::PropertyRow);
    if (userName)
        userName->name = tr("Name");
    add(kAbbreviationKey, kOpen);
    add(kCPColorKey, kOpen);
    add(kFluorochromeKey, kOpen);
    add(kBackgroundAdjustValueKey, kOpen);
    if (CEditPropertyItem* description = AddProperty(kDescriptionKey, kOpen, CEditPropertyItem::PropertyRow))
        description->prompt = tr("Enter a complete description of this parameter.");
    heading(tr("Status"));
    for (const qint32 key : {kNameKey, kLiveKey, kUsedKey, kCurrentParamIndexKey, kLookupParamNameKey,
                             kShortParamNameKey, kLongParamNameKey})
        add(key, kLocked);
    heading(tr("Editors"));
    action(kEditTransformationKey);
    action(kEditAllConditionsKey);
    heading(tr("Actions"));
    action(kUpdateOtherDBKey);
}

void CCommonParameter::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (!GetChild(kOldTransformChildName))
        AddChild(new CLinearTransformParam(kOldTransformChildName));
    if (!GetChild(kNewTransformChildName)) {
        auto* transform = new CSmartTransform(kNewTransformChildName, 0.0, 10000.0, 100.0, 0.0, 100.0);
        transform->SetStringProperty(kUserNameKey, GetName(), kWhenFlagged);
        transform->SetDoubleProperty(CSmartTransform::kMaxTransformRangeKey, 100.0, kWhenFlagged);
        transform->SetStringProperty(kDescriptionKey, tr("Edit Scaling Options"), kWhenFlagged);
        AddChild(transform);
    }
    if (!GetChild(kConditionsChildName))
        AddChild(new CAllParameterConditions(kConditionsChildName, QString()));
}

// --- Children -------------------------------------------------------------------------------------

CSmartTransform* CCommonParameter::GetNewLinearTransform() const
{
    return dynamic_cast<CSmartTransform*>(GetChild(kNewTransformChildName));
}

CAllParameterConditions* CCommonParameter::GetConditions() const { return GetAllParameterConditions(this); }

CAllCommonParameters* CCommonParameter::GetDatabase() const
{
    if (!m_database || GetParent() != static_cast<CLinkageSystem*>(m_database))
        return nullptr;
    return m_database;
}

void CCommonParameter::CreateAllCommunications()
{
    m_database = dynamic_cast<CAllCommonParameters*>(GetParentObject());
    CSmartObject::CreateAllCommunications();
}

// --- Conditions -----------------------------------------------------------------------------------

void CCommonParameter::AddCondition(const QString& shortName, const QString& longName)
{
    if (shortName.isEmpty() && longName.isEmpty())
        return;
    const QString placeholder = QStringLiteral("Child");
    if (shortName.contains(placeholder) && longName.contains(placeholder))
        return;
    CAllParameterConditions* list = GetConditions();
    if (!list)
        return;
    auto* condition = dynamic_cast<CParameterCondition*>(list->CreateChild());
    if (!condition)
        return;
    condition->SetStringProperty(CParameterCondition::kShortNameConditionKey, EscapeParameterName(shortName), kSilent);
    condition->SetStringProperty(CParameterCondition::kLongNameConditionKey, EscapeParameterName(longName), kSilent);
    list->AddChild(condition);
    CParameterCondition::SendConditionsChanged(this);
}

CParameterCondition* CCommonParameter::FindCondition(const QString& shortName, const QString& longName) const
{
    const CAllParameterConditions* list = GetConditions();
    if (!list)
        return nullptr;
    const QString key = MakeShortLongParameterName(shortName, longName, QString());
    for (qint32 i = 0; i < list->GetChildCount(); ++i) {
        CParameterCondition* condition = list->GetCondition(i);
        if (condition && MakeShortLongParameterName(condition->GetShortName(), condition->GetLongName(), QString()) == key)
            return condition;
    }
    return nullptr;
}

void CCommonParameter::RemoveCondition(const QString& shortName, const QString& longName)
{
    CParameterCondition* condition = FindCondition(shortName, longName);
    if (!condition)
        return;
    CAllParameterConditions* list = GetConditions();
    list->DeleteChild(condition, false, false);
    if (list->GetChildCount() == 0)
        SetObsolete(true);
    CParameterCondition::SendConditionsChanged(this);
}

void CCommonParameter::AdoptConditions(CAllParameterConditions* list)
{
    if (!list)
        return;
    SetStringProperty(kDescriptionKey, list->GetStringProperty(kDescriptionKey), kWhenFlagged);
    CAllCommonParameters* database = GetDatabase();
    if (!database)
        return;
    const auto keyOf = [](const CParameterCondition* c) {
        return MakeShortLongParameterName(c->GetShortName(), c->GetLongName(), QString());
    };
    const QString childWord = QStringLiteral("CHILD");
    QSet<QString> seen;
    for (qint32 i = 0; i < list->GetChildCount(); ++i) {
        CParameterCondition* c = list->GetCondition(i);
        if (!c)
            continue;
        const QString key = keyOf(c);
        const bool placeholder = c->GetName().toUpper().contains(childWord) || c->GetShortName().toUpper().contains(childWord)
                                 || c->GetLongName().toUpper().contains(childWord);
        if (placeholder || key.isEmpty() || seen.contains(key))
            c->SetObsolete(true);
        seen.insert(key);
    }
    list->DeleteMarkedChildren();
    for (qint32 i = 0; i < list->GetChildCount(); ++i) {
        CParameterCondition* c = list->GetCondition(i);
        if (!c)
            continue;
        c->SetBoolProperty(CParameterCondition::kNewConditionToAddKey, false, kWhenFlagged);
        CCommonParameter* owner = database->FindParameter(keyOf(c));
        c->SetBoolProperty(CParameterCondition::kNewConditionToAddKey, owner == nullptr, kWhenFlagged);
        if (owner && owner != this) {
            owner->RemoveCondition(c->GetShortName(), c->GetLongName());
            c->SetBoolProperty(CParameterCondition::kNewConditionToAddKey, true, kWhenFlagged);
        }
    }
    for (qint32 i = 0; i < list->GetChildCount(); ++i) {
        CParameterCondition* c = list->GetCondition(i);
        if (c && c->GetBoolProperty(CParameterCondition::kNewConditionToAddKey))
            AddCondition(c->GetShortName(), c->GetLongName());
    }
    list->DeleteMarkedChildren();
}

// --- Names ----------------------------------------------------------------------------------------

void CCommonParameter::MakeAbbreviation()
{
    if (!GetStringProperty(kAbbreviationKey).isEmpty())
        return;
    const QString userName = GetStringProperty(kUserNameKey);
    SetAbbreviation(userName.section(QLatin1Char('/'), 0, 0), kAlways);
}

void CCommonParameter::SetAbbreviation(const QString& text, quint32 notificationType)
{
    SetStringProperty(kAbbreviationKey, text, notificationType);
}

void CCommonParameter::CheckDuplicateUserName()
{
    const QString userName = GetStringProperty(kUserNameKey);
    CAllCommonParameters* database = dynamic_cast<CAllCommonParameters*>(GetParentObject());
    if (!database)
        return;
    if (CCommonParameter* other = database->FindOtherByUserName(userName, this)) {
        if (database->IsMergeEnabled()) {
            const QString text = tr("There is already a <b>%1</b> measurement.  Do you want to merge this entry with "
                                    "the existing <b>%1</b> measurement?  ").arg(userName)
                                 + QStringLiteral("<br><br>")
                                 + tr("If Yes, this entry will be deleted when you exit the measurement editor and "
                                      "any subsequent edits to this entry will be lost.  ");
            const auto answer = CPromptService::Question(GetMainWindow(), tr("Merge Measurements"), text,
                                                         CPromptService::Yes | CPromptService::No);
            if (answer == CPromptService::Yes) {
                database->MergeParameter(other, this, true);
                return;
            }
        } else {
            const QString text = tr("There is already a <b>%1</b> measurement.  ").arg(userName) + QStringLiteral("<br>")
                                 + tr("Please choose a different name or go Back and match the measurements.  ");
            CPromptService::TimedPopup(text, 3);
            // The restored name is announced like any rename, but this check does not run for it
            // again: when another entry's user name equals this entry's Name it would never end.
            m_restoringName = true;
            SetStringProperty(kUserNameKey, GetName(), kAlways);
            m_restoringName = false;
        }
    }
    MakeAbbreviation();
    NotifyRenamed(GetStringProperty(kLookupParamNameKey), GetName(), userName);
}

// --- Announcements --------------------------------------------------------------------------------

void CCommonParameter::NotifyDatabase(qint32 type, CDataTransfer* packet)
{
    CSmartObject* parent = GetParentObject();
    if (!parent)
        return;
    parent->Notify(CAllCommonParameters::DATABASE_CHANGED, type, packet);
}

void CCommonParameter::SendPropertyValue(qint32 keyId, const QVariant& value)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Lookup Name"), GetStringProperty(kLookupParamNameKey));
    packet.SetArg(QStringLiteral("PropertyID"), keyId);
    packet.SetArg(QStringLiteral("PropertyValue"), value);
    packet.SetArg(QStringLiteral("Name"), GetName());
    NotifyDatabase(kPropertyValue, &packet);
}

void CCommonParameter::NotifyRenamed(const QString& lookupName, const QString& name, const QString& userName)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Lookup Name"), lookupName);
    packet.SetArg(QStringLiteral("Name"), name);
    packet.SetArg(QStringLiteral("UserName"), userName);
    NotifyDatabase(kRenamed, &packet);
}

void CCommonParameter::NotifyUpdateGraphics(bool updateGraphics)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Lookup Name"), GetStringProperty(kLookupParamNameKey));
    packet.SetArg(QStringLiteral("Name"), GetName());
    packet.SetArg(QStringLiteral("Update Graphics"), updateGraphics);
    NotifyDatabase(kUpdateGraphics, &packet);
}

// --- Property changes and actions ----------------------------------------------------------------

void CCommonParameter::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    if (!packet)
        return;
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (control && control->toInt() == kNotifyLoadedControl)
        return;
    const QVariant* idArg = packet->GetArg(QStringLiteral("PropID"));
    if (!idArg)
        return;
    const qint32 id = idArg->toInt();
    const QVariant* changedArg = packet->GetArg(QStringLiteral("PropChanged"));
    const bool changed = changedArg && changedArg->toBool();
    if (id == kUserNameKey) {
        if (m_restoringName)
            return;
        CheckDuplicateUserName();
        const QString userName = GetStringProperty(kUserNameKey);
        if (GetStringProperty(kAbbreviationKey).size() > userName.size())
            SetAbbreviation(userName, kWhenFlagged);
        return;
    }
    if (id == kFluorochromeKey && changed) {
        SetUIntProperty(kCPColorKey, FluorochromeColor(GetStringProperty(kFluorochromeKey)), kWhenFlagged);
        return;
    }
    if (id == kAbbreviationKey)
        SendPropertyValue(id, GetStringProperty(kAbbreviationKey));
    else if (id == kCPColorKey)
        SendPropertyValue(id, GetUIntProperty(kCPColorKey));
    else if (id == kBackgroundAdjustValueKey)
        SendPropertyValue(id, GetDoubleProperty(kBackgroundAdjustValueKey));
}

bool CCommonParameter::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CSmartTransform::TRANSFORM_CHANGED) {
        // The engine's column of this measurement takes the new transform, the engine re-runs
        // over its stored rows, and the graphs redraw.
        CAllCommonParameters* database = GetDatabase();
        CListModeEngine* engine = database ? database->GetEngine() : nullptr;
        const qint32 index = GetIntProperty(kCurrentParamIndexKey);
        if (engine && index >= 0) {
            CCompensatedParamGroup* compensated = engine->GetCompensatedParamGroup();
            CTransformedParamGroup* transformed = engine->GetTransformedParamGroup();
            CTransformedParam* column = transformed ? transformed->GetColumn(index) : nullptr;
            CSmartTransform* transform = GetNewLinearTransform();
            if (compensated && compensated->GetChildCount() > 0 && column && transform) {
                transform->ValidateSettings();
                column->GetTransform().CopyFrom(transform);
                column->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kWhenFlagged);
                column->SetAutoAdjustPending(true);
            }
        }
        if (engine)
            engine->ProcessCurrentPacket();
        NotifyUpdateGraphics(true);
        return true;
    }
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

void CCommonParameter::OnActionProperty(qint32 propertyId)
{
    if (propertyId == kEditTransformationKey) {
        if (CSmartTransform* transform = GetNewLinearTransform())
            transform->Edit(true, nullptr);
    } else if (propertyId == kEditAllConditionsKey) {
        if (CAllParameterConditions* list = GetConditions())
            list->Edit(true, nullptr);
    } else if (propertyId == kUpdateOtherDBKey) {
        const CAllCommonParameters* database = GetDatabase();
        if (!database)
            return;
        if (database->GetKind() == CAllCommonParameters::kGlobal)
            UpdateLocalDatabase();
        else if (database->GetKind() == CAllCommonParameters::kLocal)
            UpdateGlobalDatabase();
    } else {
        CSmartObject::OnActionProperty(propertyId);
    }
}

int CCommonParameter::Edit(bool modal, QWidget* parent) { return EditProperties(modal, parent); }

// --- The other database ---------------------------------------------------------------------------

void CCommonParameter::CopyIntoEntry(CAllCommonParameters* database, CCommonParameter* target)
{
    target->CopyFrom(this);
    database->MergeParameter(target, this, false);
    CSmartTransform* own = GetNewLinearTransform();
    CSmartTransform* theirs = target->GetNewLinearTransform();
    if (own && theirs && !theirs->SameSettingsAs(own, true))
        theirs->CopyFrom(own);
}

void CCommonParameter::UpdateGlobalDatabase()
{
    CAllCommonParameters* own = GetDatabase();
    CAllCommonParameters* global = own ? own->RequestGlobalDatabase() : nullptr;
    if (!global || global == own)
        return;
    const QString lookupName = GetStringProperty(kLookupParamNameKey);
    CCommonParameter* target = global->FindParameter(lookupName);
    if (!target)
        target = global->FindOrCreateParameter(GetName(), lookupName);
    if (!target)
        return;
    CopyIntoEntry(global, target);
}

void CCommonParameter::UpdateLocalDatabase()
{
    CAllCommonParameters* own = GetDatabase();
    CAllCommonParameters* local = own ? own->RequestLocalDatabase() : nullptr;
    if (!local || local == own)
        return;
    CCommonParameter* target = local->FindParameter(GetStringProperty(kLookupParamNameKey));
    if (!target)
        return;
    CPromptService::TimedDialog(tr("Status"), tr("Updating the local common parameter from the global common parameter."),
                                3, GetMainWindow());
    CopyIntoEntry(local, target);
}

// --- Writing and reading --------------------------------------------------------------------------

void CCommonParameter::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (archive.IsStoring())
        RemoveProperty(kSelectedForEditKey);
}

void CCommonParameter::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    SetBoolProperty(kLiveKey, false, kWhenFlagged);
    SetBoolProperty(kUsedKey, false, kWhenFlagged);
    if (CSmartTransform* transform = GetNewLinearTransform())
        transform->SetStringProperty(kUserNameKey, GetName(), kWhenFlagged);
    RemoveProperty(kSelectedForEditKey);
}

void CCommonParameter::ConvertFromVersion(quint16 storedVersion)
{
    CSmartObject::ConvertFromVersion(storedVersion);
    CSmartTransform* transform = GetNewLinearTransform();
    if (!transform)
        return;
    if (storedVersion == 0) {
        if (CDumbObject* old = dynamic_cast<CLinearTransformParam*>(GetChild(kOldTransformChildName)))
            transform->CopyFrom(old);
    } else if (storedVersion < 3) {
        if (GetIntProperty(kFindBCoefModeKey) > 0)
            transform->SetBoolProperty(CSmartTransform::kAutoBKey, true, kWhenFlagged);
        if (GetIntProperty(kFindMinLinearRangeModeKey) > 0)
            transform->SetIntProperty(CSmartTransform::kMinLinearOptionKey, 1, kWhenFlagged);
        transform->SetStringProperty(kUserNameKey, GetName(), kWhenFlagged);
    }
}

// --- Identity -------------------------------------------------------------------------------------

const QStringList& CCommonParameter::GetFluorochromeNames() { return FluorochromeNames(); }

QString CCommonParameter::GetDescription()
{
    return tr("This dialog is displayed to edit the properties for a parameter record in the Parameter           "
              "Database dialog. It provides access to all user-editable properties and displays a           "
              "number of read-only properties for the parameter.  ");
}

QPixmap CCommonParameter::GetClassIcon()
{
    return zv::ClassIcon<CCommonParameter>();
}

QString CCommonParameter::GetSourceFileName() { return QStringLiteral("CommonParameter"); }

#include "CommonParameterSystem/CAllCommonParameters.h"

#include "CommonParameterSystem/CAllParameterConditions.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CommonParameterSystem/CParameterCondition.h"
#include "CommonParameterSystem/ParameterNames.h"
#include "Configuration/CConfiguration.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CWidgetServices.h"
#include "SmartSystem/ApplicationExiting.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QSet>

ZV_REGISTER_CLASS(CAllCommonParameters, CRemember);

ZV_REGISTER_PROPERTY_KEY(CAllCommonParameters::kParamNamePreferenceKey, "ParamNamePreference", PropertyType::Choice, 0);

ZV_REGISTER_ACTION(CAllCommonParameters, "SetNormalizationMode", CRegisterAction::USER,
                   QStringLiteral("Sets the normalization mode (e.g. SetNormalizationMode(1); turns it on)."),
                   ZV_ACTION_HANDLER(CAllCommonParameters, DoSetNormalizationMode));

namespace {

constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;
constexpr quint32 kAlways = CPropertyManager::kNotifyAlways;

const QString kTransformChild = QStringLiteral("New Linear Transform");

const zv::KeyCaption kKeyTexts[] = {
    {CAllCommonParameters::kParamNamePreferenceKey, QT_TRANSLATE_NOOP("CAllCommonParameters", "Default Measurement Name"),
     QT_TRANSLATE_NOOP("CAllCommonParameters", "Choose the default FCS keyword to use for measurement names.  ")},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CAllCommonParameters", kKeyTexts);
    const QStringList choices{QCoreApplication::translate("CAllCommonParameters", "Long Name ($PnS)"),
                              QCoreApplication::translate("CAllCommonParameters", "Short Name ($PnN)"),
                              QCoreApplication::translate("CAllCommonParameters", "Short and Long Name ($PnN_$PnS)")};
    if (CPropertyRegisterItem* descriptor =
            CPropertyManager::FindPropertyDescriptor(CAllCommonParameters::kParamNamePreferenceKey)) {
        descriptor->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(choices, false, true));
        descriptor->SetTextConversion(new CPropertyTextConversion(CAllCommonParameters::kParamNamePreferenceKey, choices));
    }
    CActionManager::AddActionName(QStringLiteral("SetNormalizationMode"), QStringLiteral("CAllCommonParameters"));
}

CFirstConstruction s_firstConstruction;

void FailCommand(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

QString ConditionKey(const CParameterCondition* condition)
{
    return MakeShortLongParameterName(condition->GetShortName(), condition->GetLongName(), condition->GetExtraCondition());
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

CAllCommonParameters::CAllCommonParameters() : QObject(), CRemember() { SetUpDatabase(); }

CAllCommonParameters::CAllCommonParameters(const QString& name, const QString& description)
    : QObject(), CRemember(name, description)
{
    SetUpDatabase();
}

CAllCommonParameters::~CAllCommonParameters()
{
    // The entries go with the tree object; the lookup must not name them meanwhile.
    m_lookup.clear();
    m_resultList.clear();
}

void CAllCommonParameters::SetUpDatabase()
{
    s_firstConstruction.Run(SetUpDescriptors);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kWhenFlagged);
    SetStringProperty(kDescriptionKey, tr("Edit the parameter database."), kWhenFlagged);
    SetBoolProperty(kAllowTableSortKey, true, kWhenFlagged);
    SetBoolProperty(kCreateChildEnabledKey, true, kWhenFlagged);
    SetIntProperty(kFileFormatKey, 0, kWhenFlagged);
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("cps"), kWhenFlagged);
    SetStringProperty(kFileDescriptionKey, QStringLiteral("Database Parameter System"), kWhenFlagged);
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Meas"), kWhenFlagged);
    ClearProperties();
    SetDefaultShownProperties();
}

void CAllCommonParameters::SetDefaultShownProperties()
{
    ClearShownProperties();
    const struct
    {
        qint32 key;
        bool ofTransform;
        bool editable;
    } columns[] = {
        {CCommonParameter::kLiveKey, false, false},
        {kUserNameKey, false, true},
        {CCommonParameter::kCurrentParamIndexKey, false, false},
        {CCommonParameter::kUsedKey, false, false},
        {CSmartTransform::kAutoBKey, true, true},
        {CSmartTransform::kTransformTypeKey, true, true},
        {CSmartTransform::kCalculateNumDecadesKey, true, true},
        {CSmartTransform::kTransformDecadesKey, true, true},
        {CSmartTransform::kVLogBetaKey, true, true},
        {CSmartTransform::kTransformBCoefKey, true, true},
        {CCommonParameter::kAbbreviationKey, false, true},
        {CCommonParameter::kCPColorKey, false, true},
        {CCommonParameter::kEditTransformationKey, false, true},
        {CCommonParameter::kEditAllConditionsKey, false, true},
        {CCommonParameter::kUpdateOtherDBKey, false, true},
        {kDescriptionKey, false, true},
    };
    for (const auto& column : columns) {
        CShowPropertyItem* item = AddShownProperty(column.key, column.editable ? 1 : 0, 1,
                                                   column.key == kUserNameKey ? tr("Parameter name") : QString());
        if (column.ofTransform)
            item->subObjectName = kTransformChild;
    }
}

// --- Finding and creating -------------------------------------------------------------------------

CCommonParameter* CAllCommonParameters::GetEntry(qint32 index) const
{
    return dynamic_cast<CCommonParameter*>(GetChildAt(index));
}

CCommonParameter* CAllCommonParameters::FindParameter(const QString& key) const { return m_lookup.value(key, nullptr); }

CCommonParameter* CAllCommonParameters::FindParameterObject(const QString& name) const
{
    return dynamic_cast<CCommonParameter*>(GetChild(name));
}

CCommonParameter* CAllCommonParameters::FindOtherByUserName(const QString& userName, const CCommonParameter* entry) const
{
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CCommonParameter* other = GetEntry(i);
        if (other && other != entry && other->GetStringProperty(kUserNameKey) == userName)
            return other;
    }
    return nullptr;
}

CCommonParameter* CAllCommonParameters::FindOrCreateParameter(const QString& name, const QString& lookupName)
{
    if (CCommonParameter* found = FindParameter(lookupName))
        return found;
    auto* entry = new CCommonParameter(name, QString());
    entry->SetStringProperty(kUserNameKey, name, kSilent);
    m_appendingEntry = true;
    if (!AddChild(entry)) {
        m_appendingEntry = false;
        delete entry;
        return nullptr;
    }
    if (auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette()))
        entry->SetUIntProperty(CCommonParameter::kCPColorKey, palette->GetColor(entry->GetIndexInParent()), kSilent);
    entry->AddCondition(lookupName, QString());
    SetLookupParamName(entry, lookupName, kSilent);
    entry->MakeAbbreviation();
    FinishAppendedEntry(entry);
    return entry;
}

CCommonParameter* CAllCommonParameters::FindOrCreateFromFCSNames(const QString& shortName, const QString& longName)
{
    const QString key = MakeShortLongParameterName(shortName, longName, QString());
    if (CCommonParameter* found = FindParameter(key))
        return found;
    auto* entry = new CCommonParameter(key, QString());
    const qint32 preference = GetIntProperty(kParamNamePreferenceKey);
    const auto taken = [this](const QString& userName) {
        return FindChildByPropertyValue(kUserNameKey, userName, false) != nullptr;
    };
    if (preference == kLongName && !longName.isEmpty()) {
        if (!taken(longName))
            entry->SetStringProperty(kUserNameKey, longName, kWhenFlagged);
    } else if (preference == kShortName) {
        if (!taken(shortName))
            entry->SetStringProperty(kUserNameKey, shortName, kWhenFlagged);
    }
    m_appendingEntry = true;
    if (!AddChild(entry)) {
        m_appendingEntry = false;
        delete entry;
        return nullptr;
    }
    entry->AddCondition(shortName, longName);
    entry->MakeAbbreviation();
    entry->SetBoolProperty(CCommonParameter::kSelectedForEditKey, true, kWhenFlagged);
    FinishAppendedEntry(entry);
    return entry;
}

void CAllCommonParameters::FinishAppendedEntry(CCommonParameter* entry)
{
    // The lookup held every earlier entry before this one was appended: the new entry's
    // conditions join it as a rebuild would take them, last.  A condition change that some
    // other entry heard of meanwhile asks for the whole rebuild.
    m_appendingEntry = false;
    if (m_lookupStale || entry != GetEntry(GetChildCount() - 1)) {
        m_lookupStale = false;
        RebuildLookup(false);
        return;
    }
    AddToLookup(entry, false);
}

void CAllCommonParameters::MergeParameter(CCommonParameter* target, CCommonParameter* source, bool move)
{
    if (!target || !source || target == source)
        return;
    if (CAllParameterConditions* list = source->GetConditions()) {
        for (qint32 i = list->GetChildCount() - 1; i >= 0; --i) {
            CParameterCondition* condition = list->GetCondition(i);
            if (!condition)
                continue;
            const QString s = condition->GetShortName();
            const QString l = condition->GetLongName();
            target->SetStringProperty(CCommonParameter::kShortParamNameKey, s, kWhenFlagged);
            target->SetStringProperty(CCommonParameter::kLongParamNameKey, l, kWhenFlagged);
            if (!target->FindCondition(s, l)) {
                if (move)
                    list->DeleteChild(condition, false, false);
                target->AddCondition(s, l);
            }
        }
    }
    if (!move)
        return;
    source->NotifyRenamed(source->GetStringProperty(CCommonParameter::kLookupParamNameKey), source->GetName(),
                          target->GetStringProperty(kUserNameKey));
    source->SetObsolete(true);
    source->SetStringProperty(kUserNameKey,
                              QStringLiteral("<To be deleted> ") + source->GetStringProperty(kUserNameKey), kAlways);
}

void CAllCommonParameters::RebuildLookup(bool markDuplicates)
{
    m_lookup.clear();
    for (qint32 i = 0; i < GetChildCount(); ++i)
        AddToLookup(GetEntry(i), markDuplicates);
}

void CAllCommonParameters::AddToLookup(CCommonParameter* entry, bool markDuplicates)
{
    if (!entry || entry->IsObsolete())
        return;
    CAllParameterConditions* list = entry->GetConditions();
    if (!list || list->GetChildCount() == 0) {
        entry->SetObsolete(true);
        return;
    }
    for (qint32 k = 0; k < list->GetChildCount(); ++k) {
        CParameterCondition* condition = list->GetCondition(k);
        if (!condition || condition->IsObsolete())
            continue;
        const QString key = ConditionKey(condition);
        if (key.isEmpty()) {
            condition->SetObsolete(true);
        } else if (m_lookup.contains(key)) {
            if (markDuplicates)
                condition->SetObsolete(true);
        } else {
            m_lookup.insert(key, entry);
        }
    }
}

void CAllCommonParameters::CleanUpAfterLoad()
{
    QSet<QString> lookupNames;
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CCommonParameter* entry = GetEntry(i);
        if (!entry)
            continue;
        const QString lookupName = entry->GetStringProperty(CCommonParameter::kLookupParamNameKey);
        if (lookupNames.contains(lookupName))
            entry->SetObsolete(true);
        lookupNames.insert(lookupName);
    }
    DeleteMarkedChildren();
    RebuildLookup(true);
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        if (CCommonParameter* entry = GetEntry(i)) {
            if (CAllParameterConditions* list = entry->GetConditions())
                list->DeleteMarkedChildren();
        }
    }
    RebuildLookup(false);
}

// --- Lists ----------------------------------------------------------------------------------------

const QList<CCommonParameter*>& CAllCommonParameters::GetLiveParameters()
{
    m_resultList.clear();
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CCommonParameter* entry = GetEntry(i);
        if (entry && entry->GetBoolProperty(CCommonParameter::kLiveKey))
            m_resultList.append(entry);
    }
    return m_resultList;
}

const QList<CCommonParameter*>& CAllCommonParameters::GetUsedParameters()
{
    m_resultList.clear();
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CCommonParameter* entry = GetEntry(i);
        if (entry && entry->GetBoolProperty(CCommonParameter::kUsedKey))
            m_resultList.append(entry);
    }
    return m_resultList;
}

QStringList CAllCommonParameters::GetLiveParameterNames() const
{
    QStringList names;
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        const CCommonParameter* entry = GetEntry(i);
        if (entry && entry->GetBoolProperty(CCommonParameter::kLiveKey))
            names.append(entry->GetName());
    }
    return names;
}

void CAllCommonParameters::ClearUsedFlags()
{
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        if (CCommonParameter* entry = GetEntry(i))
            entry->SetBoolProperty(CCommonParameter::kUsedKey, false, kWhenFlagged);
    }
}

void CAllCommonParameters::FillNamesFromTransfer(const CDataTransfer* packet, QString& lookupName, QString& name,
                                                 QString& userName)
{
    if (!packet)
        return;
    if (const QVariant* v = packet->GetArg(QStringLiteral("Lookup Name")))
        lookupName = v->toString();
    if (const QVariant* v = packet->GetArg(QStringLiteral("Name")))
        name = v->toString();
    if (const QVariant* v = packet->GetArg(QStringLiteral("UserName")))
        userName = v->toString();
}

// --- The other database ---------------------------------------------------------------------------

CAllCommonParameters* CAllCommonParameters::RequestDatabase(qint64 request, const QString& entry)
{
    CDataTransfer packet;
    if (!SendRequest(request, &packet))
        return nullptr;
    const QVariant* answer = packet.GetArg(entry);
    if (!answer)
        return nullptr;
    return ::FindLiveObject<CAllCommonParameters>(*answer);
}

CAllCommonParameters* CAllCommonParameters::RequestLocalDatabase()
{
    return RequestDatabase(LOCAL_DATABASE_REQUEST, QStringLiteral("Parameter Database"));
}

CAllCommonParameters* CAllCommonParameters::RequestGlobalDatabase()
{
    return RequestDatabase(GLOBAL_DATABASE_REQUEST, QStringLiteral("Global Parameter Database"));
}

void CAllCommonParameters::TakeOverEntry(CCommonParameter* target, CCommonParameter* source)
{
    target->CopyFrom(source);
    MergeParameter(target, source, false);
    CSmartTransform* from = source->GetNewLinearTransform();
    CSmartTransform* into = target->GetNewLinearTransform();
    if (from && into && !into->SameSettingsAs(from, true))
        into->CopyFrom(from);
}

void CAllCommonParameters::UpdateAllGlobalDBEntries()
{
    CAllCommonParameters* global = RequestGlobalDatabase();
    if (!global || global == this)
        return;
    CPromptService::TimedDialog(tr("Status"), tr("Updating the global common parameters from the local common parameters."),
                                3, GetMainWindow());
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CCommonParameter* entry = GetEntry(i);
        if (!entry)
            continue;
        const QString lookupName = entry->GetStringProperty(CCommonParameter::kLookupParamNameKey);
        CCommonParameter* globalEntry = global->FindParameter(lookupName);
        if (!globalEntry)
            globalEntry = global->FindOrCreateParameter(entry->GetName(), lookupName);
        if (globalEntry)
            global->TakeOverEntry(globalEntry, entry);
    }
}

void CAllCommonParameters::UpdateAllLocalDBEntries()
{
    CAllCommonParameters* local = RequestLocalDatabase();
    if (!local || local == this)
        return;
    CPromptService::TimedDialog(tr("Status"), tr("Updating the local common parameters from the global common parameters."),
                                3, GetMainWindow());
    for (qint32 i = 0; i < local->GetChildCount(); ++i) {
        CCommonParameter* localEntry = local->GetEntry(i);
        if (!localEntry)
            continue;
        CCommonParameter* globalEntry = FindParameter(localEntry->GetStringProperty(CCommonParameter::kLookupParamNameKey));
        if (globalEntry)
            local->TakeOverEntry(localEntry, globalEntry);
    }
}

// --- Script command -------------------------------------------------------------------------------

void CAllCommonParameters::DoSetNormalizationMode(CDataTransfer* packet)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    if (!argument) {
        FailCommand(packet, tr("SetNormalizationMode must have an argument."));
        return;
    }
    bool ok = false;
    const int mode = argument->toInt(&ok);
    if (!ok || mode < 0 || mode > 3) {
        FailCommand(packet, tr("SetNormalizationMode must have an argument between 0 (initialize) and 3 (manual) as "
                               "the first argument."));
        return;
    }
    m_normalizationMode = mode;
    packet->SetArg(CDataTransfer::ReturnName(), true);
}

// --- Overrides ------------------------------------------------------------------------------------

bool CAllCommonParameters::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CParameterCondition::CONDITIONS_CHANGED) {
        if (zv::IsApplicationExiting())
            return true;
        // The entry being appended joins the lookup once it is complete; a change of another
        // entry's conditions meanwhile rebuilds it then.
        if (m_appendingEntry) {
            const CDumbObject* appended = GetChildAt(GetChildCount() - 1);
            bool fromAppended = false;
            for (auto* object = dynamic_cast<const CDumbObject*>(sender); object && !fromAppended;
                 object = object->GetParentObject())
                fromAppended = object == appended;
            if (!fromAppended)
                m_lookupStale = true;
            return true;
        }
        RebuildLookup(false);
        return true;
    }
    return CRemember::ProcessMessage(sender, id, parameter, packet);
}

void CAllCommonParameters::CreateAllCommunications()
{
    CRemember::CreateAllCommunications();
    CDataTransfer request;
    if (SendRequest(kEngineRequest, &request)) {
        if (const QVariant* address = request.GetArg(QStringLiteral("ListModeEnginePtr")))
            m_engineAddress = address->toULongLong();
    }
    if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration()))
        configuration->AddPreference(kParamNamePreferenceKey, this, QStringLiteral("FCS Files"), 1, QString(), QString(),
                                     false, QString());
}

void CAllCommonParameters::OnChildrenSerialized(CArchive& archive)
{
    CRemember::OnChildrenSerialized(archive);
    if (archive.IsLoading())
        CleanUpAfterLoad();
}

CDumbObject* CAllCommonParameters::CreateChild()
{
    return new CCommonParameter(GetStringProperty(kChildBaseNameKey) + QString::number(GetChildCount() + 1), QString());
}

void CAllCommonParameters::SetupEditor(CEditSmart* editor)
{
    CRemember::SetupEditor(editor);
    if (editor) {
        editor->SetButtonStates(kEditorButtons);
        editor->SetPropertiesButtonCaption(tr("Transformations/Conditions..."));
    }
    SortChildren(kUserNameKey, false, Qt::CaseSensitive);
    SortChildren(CCommonParameter::kLiveKey, true, Qt::CaseSensitive);
}

void CAllCommonParameters::OnEditSmartAccepted(CEditSmart* editor)
{
    CRemember::OnEditSmartAccepted(editor);
    if (DeleteMarkedChildren())
        NotifyChildrenChanged();
    if (m_kind == kLocal)
        Notify(DATABASE_CHANGED, kEditorAccepted, nullptr);
    else if (m_kind == kGlobal)
        SaveSettings(QString());
}

void CAllCommonParameters::AddEditorButtons(CEditSmart* editor, QWidget* first, QWidget* second)
{
    CRemember::AddEditorButtons(editor, first, second);
    const auto addButton = [this, first](const QString& text, const QString& tip, void (CAllCommonParameters::*slot)()) {
        CWidgetServices::AddEditorButton(first, {.text = text, .toolTip = tip, .context = this, .clicked = [this, slot] {
                                                     (this->*slot)();
                                                 }});
    };
    if (m_kind == kGlobal) {
        addButton(tr("Update All\nLocal DBs", "Update all the local DBs"), tr("Update all the local database entries."),
                  &CAllCommonParameters::UpdateAllLocalDBEntries);
    } else if (m_kind == kLocal) {
        addButton(tr("Update All\nGlobal DBs", "Update all the global DBs"), tr("Update all the global database entries."),
                  &CAllCommonParameters::UpdateAllGlobalDBEntries);
        addButton(tr("Export Info"), tr("Export measurement information"), &CAllCommonParameters::ExportMeasurementInfo);
    }
}

QPixmap CAllCommonParameters::GetClassIcon()
{
    return zv::ClassIcon<CAllCommonParameters>();
}

QString CAllCommonParameters::GetSourceFileName() { return QStringLiteral("AllCommonParameters"); }

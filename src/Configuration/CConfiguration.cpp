#include "Configuration/CConfiguration.h"

#include "SmartSystem/BuiltInIcons.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CIntValidator.h"

#include <functional>

ZV_REGISTER_CLASS(CConfigurationItem, CDumbObject);
ZV_REGISTER_CLASS(CConfigurationSection, CSmartObject);
ZV_REGISTER_CLASS(CConfiguration, CRemember);

ZV_REGISTER_PROPERTY_KEY(CConfigurationItem::kPropertyIDKey, "PropertyID", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CConfigurationItem::kClassNamesKey, "ClassNames", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CConfigurationItem::kPropertyConfigModeKey, "PropertyConfigMode", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CConfigurationItem::kPropertyAliasKey, "PropertyAlias", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CConfigurationItem::kPropertyPromptKey, "PropertyPrompt", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CConfigurationItem::kConfigVersionKey, "ConfigVersion", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CConfigurationItem::kAddSeparatorKey, "AddSeparator", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CConfigurationItem::kSeparatorLabelKey, "SeparatorLabel", PropertyType::Text, QString());

namespace {

bool IsScrambledKey(qint32 propertyId)
{
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId);
    return descriptor && descriptor->typeCode == PropertyType::Password;
}

void SetRegisteredDefault(qint32 propertyId, const QVariant& value)
{
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId))
        descriptor->defaultValue = value;
}

QVariant RegisteredDefault(qint32 propertyId)
{
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId);
    return descriptor ? descriptor->defaultValue : QVariant();
}

// Sections and items share the key: its validator is set once, by whichever is built first.
void SetUpConfigVersionKey()
{
    static const bool done = [] {
        if (CPropertyRegisterItem* descriptor =
                CPropertyManager::FindPropertyDescriptor(CConfigurationItem::kConfigVersionKey))
            descriptor->SetValidator(new CIntValidator(0, CIntValidator::kNoTop));
        return true;
    }();
    Q_UNUSED(done);
}

void SetUpSectionName(CConfigurationSection* section, const QString& name)
{
    section->SetStringProperty(CLinkageSystem::kNameKey, name, CPropertyManager::kSilent);
    section->SetStringProperty(CDumbObject::kUserNameKey, name, CPropertyManager::kSilent);
    section->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
}

// The child section of the name among the parent's children, created and linked in when missing.
CConfigurationSection* FindOrAddSection(CSmartObject* parent, const QString& name)
{
    if (auto* section = dynamic_cast<CConfigurationSection*>(parent->GetChild(name)))
        return section;
    auto* section = new CConfigurationSection(name);
    if (!parent->AddChild(section)) {
        delete section;
        return nullptr;
    }
    return section;
}

}  // namespace

// --- CConfigurationItem ------------------------------------------------------------------------

CConfigurationItem::CConfigurationItem() : CDumbObject() { SetUpItem(); }

CConfigurationItem::CConfigurationItem(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
    SetUpItem();
}

void CConfigurationItem::SetUpItem()
{
    SetUpConfigVersionKey();
    ClearProperties();
    SetBoolProperty(kSearchModeKey, false, kSilent);
}

QString CConfigurationItem::ItemName(qint32 propertyId)
{
    return QLatin1Char('P') + QString::number(propertyId);
}

QStringList CConfigurationItem::GetClassNames() const
{
    return GetStringProperty(kClassNamesKey).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
}

void CConfigurationItem::AddClassName(const QString& className)
{
    if (GetClassNames().contains(className, Qt::CaseSensitive))
        return;
    SetStringProperty(kClassNamesKey, GetStringProperty(kClassNamesKey) + QLatin1Char('\t') + className, kSilent);
}

void CConfigurationItem::SerializeExtraData(CArchive& archive)
{
    CDumbObject::SerializeExtraData(archive);
    SetBoolProperty(kSearchModeKey, false, kSilent);
}

// --- CConfigurationSection ---------------------------------------------------------------------

CConfigurationSection::CConfigurationSection() : CSmartObject() { SetUpSection(); }

CConfigurationSection::CConfigurationSection(const QString& sectionName) : CSmartObject(sectionName, QString())
{
    SetUpSection();
    SetUpSectionName(this, sectionName);
}

void CConfigurationSection::SetUpSection()
{
    SetUpConfigVersionKey();
    ClearProperties();
}

CConfigurationItem* CConfigurationSection::FindItem(qint32 propertyId) const
{
    return dynamic_cast<CConfigurationItem*>(GetChild(CConfigurationItem::ItemName(propertyId)));
}

CConfigurationSection* CConfigurationSection::GetSubsection(const QString& name)
{
    CConfigurationSection* section = FindOrAddSection(this, name);
    if (section)
        section->SetIntProperty(kConfigVersionKey, kConfigLayoutVersion, kSilent);
    return section;
}

void CConfigurationSection::AddEntry(qint32 propertyId, bool addSeparator, const QString& separatorLabel)
{
    if (addSeparator)
        AddNamedProperty(separatorLabel, QColor(Qt::gray), QColor(Qt::lightGray));
    AddProperty(propertyId, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

void CConfigurationSection::AddItem(qint32 propertyId, CPropertyManager* object, qint32 configMode,
                                    const QString& alias, const QString& prompt, bool addSeparator,
                                    const QString& separatorLabel)
{
    if (!object)
        return;
    SetIntProperty(kConfigVersionKey, kConfigLayoutVersion, kSilent);

    CConfigurationItem* item = FindItem(propertyId);
    if (!item) {
        item = new CConfigurationItem(CConfigurationItem::ItemName(propertyId), QString());
        item->SetIntProperty(CConfigurationItem::kPropertyIDKey, propertyId, kSilent);
        item->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        if (!AddChild(item)) {
            delete item;
            return;
        }
    }
    item->SetIntProperty(CConfigurationItem::kConfigVersionKey, kConfigLayoutVersion, kSilent);
    item->AddClassName(object->GetClassName());
    item->SetIntProperty(CConfigurationItem::kPropertyConfigModeKey, configMode, kSilent);
    item->SetBoolProperty(CConfigurationItem::kAddSeparatorKey, addSeparator, kSilent);
    item->SetStringProperty(CConfigurationItem::kSeparatorLabelKey, separatorLabel, kSilent);

    if (!HasProperty(propertyId))
        SetVariantProperty(propertyId, object->GetPropertyValue(propertyId), kSilent);
    // A preference read from the settings file overrides the object's own value at registration.
    if (!CArchive::IsArchiveActive() && HasProperty(propertyId) && configMode == 1)
        object->SetVariantProperty(propertyId, GetPropertyValue(propertyId), kNotifyLoaded);

    CEditPropertyItem* entry = FindPropertyItem(propertyId);
    if (!entry) {
        AddEntry(propertyId, addSeparator, separatorLabel);
        entry = FindPropertyItem(propertyId);
        SetRegisteredDefault(propertyId, GetPropertyValue(propertyId));
        if (!IsScrambledKey(propertyId))
            item->SetVariantProperty(kValueKey, GetPropertyValue(propertyId), kSilent);
    }
    if (!entry)
        return;

    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(propertyId);
    entry->value = RegisteredDefault(propertyId);
    item->SetIntProperty(CConfigurationItem::kPropertyConfigModeKey, configMode, kSilent);

    const CEditPropertyItem* own = object->FindPropertyItem(propertyId);
    QString name = alias;
    if (name.isEmpty() && own && !own->name.isEmpty())
        name = own->name;
    if (name.isEmpty() && descriptor)
        name = descriptor->alias.isEmpty() ? descriptor->keyName : descriptor->alias;
    entry->name = name;
    item->SetStringProperty(CConfigurationItem::kPropertyAliasKey, name, kSilent);

    QString help = prompt;
    if (help.isEmpty() && own)
        help = own->prompt;
    if (help.isEmpty() && descriptor)
        help = descriptor->prompt;
    entry->prompt = help;
    item->SetStringProperty(CConfigurationItem::kPropertyPromptKey, help, kSilent);
}

CConfigurationSection* CConfigurationSection::AddSubsectionPreference(
    qint32 propertyId, CPropertyManager* object, const QString& subsectionName, qint32 configMode,
    const QString& alias, const QString& prompt, bool addSeparator, const QString& separatorLabel)
{
    SetIntProperty(kConfigVersionKey, kConfigLayoutVersion, kSilent);
    CConfigurationSection* section = GetSubsection(subsectionName);
    if (section)
        section->AddItem(propertyId, object, configMode, alias, prompt, addSeparator, separatorLabel);
    return section;
}

CConfigurationSection* CConfigurationSection::AddSubsectionSimplePreference(
    qint32 propertyId, CPropertyManager* object, const QString& subsectionName, qint32 configMode,
    bool addSeparator, const QString& separatorLabel)
{
    return AddSubsectionPreference(propertyId, object, subsectionName, configMode, QString(), QString(),
                                   addSeparator, separatorLabel);
}

void CConfigurationSection::ApplyPreference(qint32 propertyId)
{
    CConfigurationItem* item = FindItem(propertyId);
    if (!item)
        return;
    const QVariant value = GetPropertyValue(propertyId);
    if (!IsScrambledKey(propertyId))
        item->SetVariantProperty(kValueKey, value, kNotifyWhenKeyNotifies);
    SetRegisteredDefault(propertyId, value);

    auto* root = dynamic_cast<CDumbObject*>(GetRoot());
    if (item->GetIntProperty(CConfigurationItem::kPropertyConfigModeKey) != 1 || !root)
        return;
    for (const QString& className : item->GetClassNames()) {
        std::function<void(CDumbObject*)> visit = [&](CDumbObject* object) {
            if (object->GetClassName() == className)
                object->SetVariantProperty(propertyId, value, kNotifyEdited);
            if (object->GetIntProperty(kSmartSystemTypeKey) <= 0)
                return;
            if (CSmartObject* tree = AsTree(object)) {
                const QList<CDumbObject*> children = tree->GetChildren();
                for (CDumbObject* child : children)
                    visit(child);
            }
        };
        visit(root);
    }
}

void CConfigurationSection::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    if (!packet || !GetParentObject())
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!id || !changed || !changed->toBool() || !FindPropertyItem(id->toInt()))
        return;
    if (!control || control->toInt() != kNotifyLoaded || CArchive::IsArchiveActive())
        ApplyPreference(id->toInt());
}

void CConfigurationSection::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    const QList<CDumbObject*> children = GetChildren();
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        CDumbObject* child = children.at(i);
        if (auto* item = dynamic_cast<CConfigurationItem*>(child)) {
            if (item->GetIntProperty(CConfigurationItem::kConfigVersionKey) > 12)
                continue;
            RemoveEditPropertyItem(item->GetIntProperty(CConfigurationItem::kPropertyIDKey));
            RemoveChild(item);
        } else if (auto* section = dynamic_cast<CConfigurationSection*>(child)) {
            if (section->GetIntProperty(kConfigVersionKey) <= 12)
                RemoveChild(section);
        }
    }
    if (archive.IsStoring())
        return;

    for (CDumbObject* child : GetChildren()) {
        auto* item = dynamic_cast<CConfigurationItem*>(child);
        if (!item)
            continue;
        const qint32 propertyId = item->GetIntProperty(CConfigurationItem::kPropertyIDKey);
        const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(propertyId);
        if (!descriptor) {
            item->SetObsolete(true);
            continue;
        }
        if (FindPropertyItem(propertyId) || item->GetIntProperty(CConfigurationItem::kConfigVersionKey) <= 12)
            continue;
        QVariant value = IsScrambledKey(propertyId) ? GetPropertyValue(propertyId) : item->GetPropertyValue(kValueKey);
        const QMetaType type = descriptor->defaultValue.metaType();
        if (descriptor->typeCode != PropertyType::AnyValue && type.isValid() && value.metaType() != type
            && !value.convert(type)) {
            item->SetObsolete(true);
            continue;
        }
        AddEntry(propertyId, item->GetBoolProperty(CConfigurationItem::kAddSeparatorKey),
                 item->GetStringProperty(CConfigurationItem::kSeparatorLabelKey));
        CEditPropertyItem* entry = FindPropertyItem(propertyId);
        entry->value = descriptor->defaultValue;
        SetVariantProperty(propertyId, value, kNotifyWhenKeyNotifies);
        SetRegisteredDefault(propertyId, value);
        entry->name = item->GetStringProperty(CConfigurationItem::kPropertyAliasKey);
        entry->prompt = item->GetStringProperty(CConfigurationItem::kPropertyPromptKey);
    }
}

QString CConfigurationSection::GetHelpFileName()
{
    return GetClassName().mid(1) + QLatin1Char('_') + GetStringProperty(kNameKey) + QStringLiteral(".htm");
}

QString CConfigurationSection::GetDescription()
{
    return QStringLiteral("This dialog allows all preferences for the program to be edited.  The current section"
                          "           allows editing of ")
        + GetStringProperty(kUserNameKey) + QStringLiteral(" properties.  ");
}

QPixmap CConfigurationSection::GetClassIcon()
{
    return zv::ClassIcon<CConfigurationSection>();
}

QString CConfigurationSection::GetSourceFileName() { return QStringLiteral("Configuration/"); }

// --- CConfiguration ----------------------------------------------------------------------------

CConfiguration::CConfiguration() : CRemember(QStringLiteral("Configuration"), QString()) { SetUpConfiguration(); }

CConfiguration::CConfiguration(const QString& name, const QString& description) : CRemember(name, description)
{
    SetUpConfiguration();
}

void CConfiguration::SetUpConfiguration()
{
    ClearProperties();
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 0, QString());
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    SetBoolProperty(kSharedSettingsKey, true, kSilent);
}

CConfigurationSection* CConfiguration::GetSection(const QString& sectionName)
{
    CConfigurationSection* section = FindOrAddSection(this, sectionName);
    if (section)
        section->SetIntProperty(CConfigurationSection::kConfigVersionKey, kConfigLayoutVersion, kSilent);
    return section;
}

CConfigurationSection* CConfiguration::AddPreference(qint32 propertyId, CPropertyManager* object,
                                                     const QString& sectionName, qint32 configMode,
                                                     const QString& alias, const QString& prompt,
                                                     bool addSeparator, const QString& separatorLabel)
{
    CConfigurationSection* section = FindOrAddSection(this, sectionName);
    if (section)
        section->AddItem(propertyId, object, configMode, alias, prompt, addSeparator, separatorLabel);
    return section;
}

CConfigurationSection* CConfiguration::AddSimplePreference(qint32 propertyId, CPropertyManager* object,
                                                           const QString& sectionName, qint32 configMode,
                                                           bool addSeparator, const QString& separatorLabel)
{
    return AddPreference(propertyId, object, sectionName, configMode, QString(), QString(), addSeparator,
                         separatorLabel);
}

bool CConfiguration::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    // The preferences are read at start-up or from another folder, never by a plain reload.
    if (id == LOAD_SETTINGS && (!packet || !packet->GetArg(QStringLiteral("OtherSettingsPath")))) {
        if (code != kTreeBroadcast)
            return true;
        return CSmartObject::OnNotify(sender, id, code, packet);
    }
    return CRemember::OnNotify(sender, id, code, packet);
}

void CConfiguration::CreateAllCommunications()
{
    CSmartObject* parent = GetParentObject();
    if (parent && static_cast<CLinkageSystem*>(parent) == GetRoot())
        LoadSettings(QString());
    CRemember::CreateAllCommunications();
}

int CConfiguration::Edit(bool modal, QWidget* parent)
{
    if (auto* open = dynamic_cast<CTreeEditProperties*>(FindOpenEditor(TREE_EDITOR, 0)))
        open->OnOK();
    CloseTreeEditor();
    SortChildren(kNameKey, false, Qt::CaseInsensitive);
    SetBoolProperty(kSearchModeKey, false, kNotifyWhenKeyNotifies);
    CTreeEditProperties* editor =
        CObjectEditorFactory::CreateTreeEditor(this, modal, parent ? parent : GetMainWindow());
    if (!editor)
        return 0;
    RegisterOpenEditor(editor, TREE_EDITOR);
    const qulonglong self = ObjectAddress(this);
    const int answer = editor->Run(true);
    if (::FindLiveObject<CConfiguration>(self) != this)
        return answer;
    if (answer == 1)
        SaveSettings(QString());
    if (modal)
        CloseTreeEditor();
    return answer;
}

void CConfiguration::OnChildrenSerialized(CArchive& archive)
{
    CRemember::OnChildrenSerialized(archive);
    const QList<CDumbObject*> children = GetChildren();
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        auto* section = dynamic_cast<CConfigurationSection*>(children.at(i));
        if (section && section->GetIntProperty(CConfigurationSection::kConfigVersionKey) <= 12)
            RemoveChild(section);
    }
}

CDumbObject* CConfiguration::CreateChild()
{
    return new CConfigurationSection(MakeUniqueChildName(nullptr, QStringLiteral("Section")));
}

QString CConfiguration::GetDescription()
{
    return QStringLiteral("This dialog allows all preferences for the program to be edited.  ");
}

QPixmap CConfiguration::GetClassIcon()
{
    return zv::ClassIcon<CConfiguration>([] { return BuiltInIcon(BuiltInIconKind::Configuration); });
}

QString CConfiguration::GetSourceFileName() { return QStringLiteral("Configuration/"); }

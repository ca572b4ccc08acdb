#include "Information/CAllDescriptiveInformation.h"

#include "Information/CAllInformation.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CLiveObjects.h"


ZV_REGISTER_PROPERTY_KEY(CAllDescriptiveInformation::kCompleteFileNameKey, "CompleteFileName", PropertyType::Text,
                         QString());

ZV_REGISTER_CLASS(CAllDescriptiveInformation, CRemember);

namespace {

const QString& FileAttribsSection()
{
    static const QString name = QStringLiteral("File Attribs");
    return name;
}

}  // namespace

CAllDescriptiveInformation::CAllDescriptiveInformation()
{
    SetUpCollection();
}

CAllDescriptiveInformation::CAllDescriptiveInformation(const QString& name, CAllInformation* source,
                                                       const QString& description)
    : CRemember(name, description)
{
    SetUpCollection();
    m_source.Set(source);
    if (source) {
        CIRegisterNotify(source, INFO_UNIT_ADDED, kAliasSameAsId, kDefaultPriority);
        CIRegisterNotify(source, INFO_UNIT_CHANGED, kAliasSameAsId, kDefaultPriority);
    }
}

void CAllDescriptiveInformation::SetUpCollection()
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    SetStringProperty(kUserNameKey, tr("Fields"), kSilent);
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 1, 1, tr("Field Name"));
    AddShownProperty(CInformationUnit::kSectionNameKey, 0, 1, QString());
    AddShownProperty(CDescriptiveInformation::kEnableKey, 1, 1, QString());
    AddShownProperty(CDescriptiveInformation::kDisplayInfoKey, 1, 1, QString());
    AddShownProperty(kNameKey, 0, 1, tr("Unique Name"));
}

CAllInformation* CAllDescriptiveInformation::GetInformationSource() const
{
    return dynamic_cast<CAllInformation*>(m_source.Get());
}

QString CAllDescriptiveInformation::FieldNameOf(const CDumbObject* unitOrField)
{
    if (!unitOrField)
        return QString();
    return unitOrField->GetName() + QLatin1Char(':') + unitOrField->GetStringProperty(CInformationUnit::kSectionNameKey);
}

// --- Fields ---------------------------------------------------------------------------------------

CDescriptiveInformation* CAllDescriptiveInformation::GetOrCreateInformation(CInformationUnit* unit,
                                                                            const QString& sectionName, bool* created)
{
    if (created)
        *created = false;
    if (!unit)
        return nullptr;
    const QString fieldName = unit->GetName() + QLatin1Char(':') + sectionName;
    if (auto* existing = dynamic_cast<CDescriptiveInformation*>(GetChild(fieldName)))
        return existing;
    auto* field = new CDescriptiveInformation;
    field->CopyFrom(unit);
    field->SetStringProperty(kNameKey, fieldName, kRename);
    field->SetIntProperty(kUserDeletableKey, kDeletable, kSilent);
    field->SetBoolProperty(CDescriptiveInformation::kDisplayInfoKey, true, kSilent);
    if (!AppendNewChild(this, field))
        return nullptr;
    if (created)
        *created = true;
    return field;
}

QString CAllDescriptiveInformation::AddBuiltInField(const QString& unitName, const QString& description,
                                                    bool displayed)
{
    CInformationUnit unit(unitName, QString(), FileAttribsSection(), description);
    const QString fieldName = FieldNameOf(&unit);
    // Made once: a collection whose fields were read back keeps them.
    if (GetChild(fieldName))
        return fieldName;
    auto* field = new CDescriptiveInformation;
    field->CopyFrom(&unit);
    field->SetStringProperty(kNameKey, fieldName, kRename);
    field->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    field->SetBoolProperty(CDescriptiveInformation::kDisplayInfoKey, displayed, kSilent);
    AppendNewChild(this, field);
    return fieldName;
}

void CAllDescriptiveInformation::CreateChildren()
{
    m_completeFileNameField = AddBuiltInField(QStringLiteral("CompleteFileName"), tr("Complete path of the file"), false);
    m_fileNameField = AddBuiltInField(QStringLiteral("FileName"), tr("Name of the file"), true);
}

CDumbObject* CAllDescriptiveInformation::CreateChild()
{
    return new CDescriptiveInformation;
}

// --- Adding -----------------------------------------------------------------------------------------

void CAllDescriptiveInformation::ShowStatus(const QString& text)
{
    ShowStatusText(text, 2000);
}

bool CAllDescriptiveInformation::CanAddChild(CDumbObject* candidate)
{
    if (!IsKindOf(candidate, CInformationUnit::s_classId)) {
        ShowStatus(tr("Wrong object type"));
        return false;
    }
    if (GetChild(FieldNameOf(candidate))) {
        ShowStatus(tr("Same information already added"));
        return false;
    }
    return true;
}

void CAllDescriptiveInformation::OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren)
{
    CRemember::OnBeforeAddChild(child, before, noCreateChildren);
    if (!GetParent() || !child)
        return;
    const QString section = child->GetStringProperty(CInformationUnit::kSectionNameKey);
    if (!child->GetName().contains(QLatin1Char(':') + section))
        child->SetStringProperty(kNameKey, FieldNameOf(child), kRename);
}

void CAllDescriptiveInformation::OnChildAdded(CDumbObject* child)
{
    CRemember::OnChildAdded(child);
    CAllInformation* source = GetInformationSource();
    if (!GetParent() || !child)
        return;
    CSmartObject* section =
        source ? source->FindSection(child->GetStringProperty(CInformationUnit::kSectionNameKey)) : nullptr;
    // Until the unit's value arrives the field reads the registered default.
    child->RemoveProperty(kValueKey);
    if (auto* infoSection = dynamic_cast<CInfoSection*>(section))
        infoSection->WatchInformationUnit(child, child->GetStringProperty(kUserNameKey));
}

// --- Notifications ----------------------------------------------------------------------------------

bool CAllDescriptiveInformation::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == INFO_UNIT_ADDED || id == INFO_UNIT_CHANGED) {
        const QVariant* address = packet ? packet->GetArg(QStringLiteral("Info Unit")) : nullptr;
        CInformationUnit* unit = address ? ::FindLiveObject<CInformationUnit>(*address) : nullptr;
        auto* field = unit ? dynamic_cast<CDescriptiveInformation*>(GetChild(FieldNameOf(unit))) : nullptr;
        const bool enabled = field && field->GetBoolProperty(CDescriptiveInformation::kEnableKey);
        if (id == INFO_UNIT_ADDED) {
            if (enabled) {
                if (auto* section = dynamic_cast<CInfoSection*>(unit->GetParent()))
                    section->WatchInformationUnit(field, unit->GetName());
            }
            return true;
        }
        if (enabled)
            field->SetVariantProperty(kValueKey, unit->GetPropertyValue(kValueKey), kNotifyWhenKeyNotifies);
    }
    return CRemember::OnNotify(sender, id, code, packet);
}

void CAllDescriptiveInformation::NotifyChildrenChanged()
{
    Notify(DESCRIPTIVE_FIELDS_CHANGED, kFieldsChangedCode, nullptr);
    CRemember::NotifyChildrenChanged();
}

// --- Editing ----------------------------------------------------------------------------------------

void CAllDescriptiveInformation::SetupEditor(CEditSmart* editor)
{
    CRemember::SetupEditor(editor);
    if (editor) {
        // Insert, Add, Delete, Delete All, Up/Down, Open/Save, Help and Cancel.
        constexpr quint32 kFieldsEditorButtons = 0x800 | 0x1 | 0x400 | 0x40 | 0x10 | 0x8 | 0x80 | 0x100;
        editor->SetButtonStates(kFieldsEditorButtons);
        editor->SetTitle(tr("Edit Fields"));
    }
    SetBoolProperty(kSearchModeKey, false, kNotifyWhenKeyNotifies);
    CAllInformation* source = GetInformationSource();
    SetStringProperty(kTreeFolderKey, source ? BuildObjectPath(source) : QString(), kNotifyWhenKeyNotifies);
    // The editor shows the information tree, from which units are inserted or added as fields.
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("EDITSMART"), qulonglong(reinterpret_cast<quintptr>(editor)));
    packet.SetArg(QStringLiteral("TREEFOLDER"), ObjectAddress(source));
    SendMessage(kEditSmartTreeMessage, kNoParameter, &packet);
}

void CAllDescriptiveInformation::OnEditSmartAccepted(CEditSmart* editor)
{
    CRemember::OnEditSmartAccepted(editor);
    // The accepted fields are kept in the settings file (nothing is written while remembering is off).
    SaveSettings(QString());
    Notify(DESCRIPTIVE_FIELDS_CHANGED, kFieldsChangedCode, nullptr);
}

void CAllDescriptiveInformation::ConvertFromVersion(quint16 storedVersion)
{
    CRemember::ConvertFromVersion(storedVersion);
    if (storedVersion != 0)
        return;
    // The placeholder child of the first versions goes with the next removal.
    for (CDumbObject* child : GetChildren()) {
        if (child->GetStringProperty(kUserNameKey) == QLatin1String("Child1")
            && child->GetIntProperty(kUserDeletableKey) == kNotDeletable)
            child->SetObsolete(true);
    }
}

quint16 CAllDescriptiveInformation::GetClassVersion() const
{
    return 1;
}

QString CAllDescriptiveInformation::GetSourceFileName()
{
    return QStringLiteral("AllDescriptiveInformation");
}

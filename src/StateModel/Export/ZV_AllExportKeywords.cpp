#include "StateModel/Export/ZV_AllExportKeywords.h"

#include "Information/CInformationUnit.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Export/ZV_ExportKeyword.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_AllExportKeywords, CSmartObject);

ZV_REGISTER_ACTION(CZV_AllExportKeywords, "EditExportKeywords", CRegisterAction::USER,
                   QStringLiteral("Edit the export keywords. EditExportKeywords();"),
                   ZV_ACTION_HANDLER(CZV_AllExportKeywords, DoEditExportKeywords));

CZV_AllExportKeywords::CZV_AllExportKeywords()
{
    SetUp();
}

CZV_AllExportKeywords::CZV_AllExportKeywords(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CZV_AllExportKeywords::SetUp()
{
    static CFirstConstruction described;
    described.Run([] {
        CActionManager::AddActionName(QStringLiteral("EditExportKeywords"), QString::fromLatin1(s_className));
    });
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    ClearShownProperties();
    AddShownProperty(CZV_ExportKeyword::kKeywordNameKey, 1, 1, tr("Keyword Name"));
    AddShownProperty(kValueKey, 0, 1, QString());
    AddShownProperty(CInformationUnit::kSectionNameKey, 0, 1, tr("Info Section"));
    AddShownProperty(kUserNameKey, 0, 1, tr("Info Unit"));
}

QPixmap CZV_AllExportKeywords::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllExportKeywords>();
}

void CZV_AllExportKeywords::DoEditExportKeywords(CDataTransfer* /*packet*/)
{
    Edit(true, nullptr);
}

void CZV_AllExportKeywords::CreateAllCommunications()
{
    if (CSmartObject* information = GetAllInformation())
        SetStringProperty(kTreeFolderKey, information->GetObjectPath(), kSilent);
    CSmartObject::CreateAllCommunications();
}

void CZV_AllExportKeywords::PrepareForEdit()
{
    for (CDumbObject* child : GetChildren()) {
        if (auto* keyword = dynamic_cast<CZV_ExportKeyword*>(child))
            keyword->UpdateValue();
    }
    CSmartObject::PrepareForEdit();
}

CDumbObject* CZV_AllExportKeywords::CreateChild()
{
    return new CZV_ExportKeyword(MakeUniqueChildName(nullptr, QStringLiteral("ExportKeyword")), QString());
}

void CZV_AllExportKeywords::OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren)
{
    CSmartObject::OnBeforeAddChild(child, before, noCreateChildren);
    // Only units dropped into a list of a model are renamed, not the members of a list being read
    // or copied; a member made with Add belongs to no section yet and keeps its name.
    if (!child || !GetParentObject())
        return;
    const QString name = child->GetName();
    const QString section = child->GetStringProperty(CInformationUnit::kSectionNameKey);
    if (section.isEmpty() || name.contains(QStringLiteral(":") + section))
        return;
    child->SetStringProperty(kUserNameKey, name, kSilent);
    child->SetStringProperty(kNameKey, name + QStringLiteral(":") + section, kSilent);
}

void CZV_AllExportKeywords::OnChildAdded(CDumbObject* child)
{
    CSmartObject::OnChildAdded(child);
    if (child && child->GetStringProperty(CZV_ExportKeyword::kKeywordNameKey).isEmpty())
        child->SetStringProperty(CZV_ExportKeyword::kKeywordNameKey, child->GetStringProperty(kUserNameKey), kSilent);
}

void CZV_AllExportKeywords::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (!editor)
        return;
    editor->SetButtonStates(kEditorButtons);
    editor->SetTitle(tr("Edit Keywords to Export"));
    CDataTransfer message;
    message.SetArg(QStringLiteral("EDITSMART"), qulonglong(reinterpret_cast<quintptr>(editor)));
    message.SetArg(QStringLiteral("TREEFOLDER"), ObjectAddress(GetAllInformation()));
    SendMessage(kEditorInformationMessage, 0, &message);
}

// The script commands that every object with children understands.  All of them are registered
// here, in one place, so that their identifiers follow the order of registration.
#include "SmartSystem/CSmartObject.h"

#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CRunningScope.h"
#include "SmartSystem/CWidgetServices.h"
#include "Utilities/CFileUtils.h"

#include <optional>

ZV_REGISTER_ACTION(CSmartObject, "Save", CRegisterAction::USER,
                   CSmartObject::tr("Save the object in either binary or xml format (e.g. Save(\"XML\");)"),
                   ZV_ACTION_HANDLER(CSmartObject, DoSave));
ZV_REGISTER_ACTION(CSmartObject, "Open", CRegisterAction::USER,
                   CSmartObject::tr("Open the stored object. (e.g. Open(\"XML\"); )"),
                   ZV_ACTION_HANDLER(CSmartObject, DoOpen));
ZV_REGISTER_ACTION(CSmartObject, "GetFilePath", CRegisterAction::USER,
                   CSmartObject::tr("Gets a folder of the program, created when missing: \"AppPath\", \"UserDataPath\", "
                                    "\"AllUsersDocumentPath\", \"UserDocumentPath\" or a path, with an optional "
                                    "sub-folder (e.g. t1 = GetFilePath(\"UserDocumentPath\", \"Results\");)"),
                   ZV_ACTION_HANDLER(CSmartObject, DoGetFilePath));
ZV_REGISTER_ACTION(CSmartObject, "SetFilePath", CRegisterAction::USER,
                   CSmartObject::tr("Sets the file pathway for the object. (e.g. SetFilePath(\"c:/temp\"); )"),
                   ZV_ACTION_HANDLER(CSmartObject, DoSetFilePath));
ZV_REGISTER_ACTION(CSmartObject, "GetChild", CRegisterAction::USER,
                   CSmartObject::tr("Get the named child. (e.g. GetChild(\"Child1\");)"),
                   ZV_ACTION_HANDLER(CSmartObject, DoGetChild));
ZV_REGISTER_ACTION(CSmartObject, "FindChild", CRegisterAction::USER,
                   CSmartObject::tr("Find the named child. (e.g. FindChild(\"Child1\");)"),
                   ZV_ACTION_HANDLER(CSmartObject, DoFindChild));
ZV_REGISTER_ACTION(CSmartObject, "DeleteChild", CRegisterAction::USER,
                   CSmartObject::tr("Delete the child. (e.g. DeleteChild(\"Child1\");)"),
                   ZV_ACTION_HANDLER(CSmartObject, DoDeleteChild));
ZV_REGISTER_ACTION(CSmartObject, "FindChildUsingClassName", CRegisterAction::USER,
                   CSmartObject::tr("Find the first object of a class in the subtree. (e.g. "
                                    "FindChildUsingClassName(\"CSmartObject\");)"),
                   ZV_ACTION_HANDLER(CSmartObject, DoFindChildUsingClassName));
ZV_REGISTER_ACTION(CSmartObject, "FindObjectUsingPath", CRegisterAction::USER,
                   CSmartObject::tr("Find the object given the path. (e.g. FindObjectUsingPath(\"Configuration\");)"),
                   ZV_ACTION_HANDLER(CSmartObject, DoFindObjectUsingPath));
ZV_REGISTER_ACTION(CSmartObject, "SetEditButtons", CRegisterAction::INTERNAL,
                   QStringLiteral("Sets the buttons of the children editor. (e.g. SetEditButtons(\"Edit\", \"Help\");)"),
                   ZV_ACTION_HANDLER(CSmartObject, DoSetEditButtons));
ZV_REGISTER_ACTION(CSmartObject, "SetPickFolder", CRegisterAction::INTERNAL,
                   QStringLiteral("Set the path to the pick folder used by the editor."),
                   ZV_ACTION_HANDLER(CSmartObject, DoSetPickFolder));
ZV_REGISTER_ACTION(CSmartObject, "SetTreeFolder", CRegisterAction::INTERNAL,
                   QStringLiteral("Set the path to the tree folder used by the editor."),
                   ZV_ACTION_HANDLER(CSmartObject, DoSetTreeFolder));
ZV_REGISTER_ACTION(CSmartObject, "EditTabProperties", CRegisterAction::USER,
                   CSmartObject::tr("Edits an object's children properties with a tabbed dialog."),
                   ZV_ACTION_HANDLER(CSmartObject, DoEditTabProperties));
ZV_REGISTER_ACTION(CSmartObject, "EditTreeProperties", CRegisterAction::USER,
                   CSmartObject::tr("Edits an object's children properties with a tree dialog."),
                   ZV_ACTION_HANDLER(CSmartObject, DoEditTreeProperties));

namespace {

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

// Integer types an object address may travel in.
bool IsAddressType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

struct EditButton
{
    const char* name;
    quint32 bit;
};

constexpr EditButton kEditButtons[] = {
    {"Add", 1},           {"Edit", 2},     {"Replace", 4},        {"Open_Save", 8},
    {"Up_Down", 16},      {"Delete_All", 64}, {"Help", 128},     {"Cancel", 256},
    {"Properties", 512},  {"Delete", 1024}, {"Insert", 2048},    {"Delete_Some", 4096},
};

// The word arguments of the editor commands, compared exactly.
struct EditorChoices
{
    bool modal = true;
    bool offerCancel = true;
    bool offerReset = true;
};

// One of the two words an argument accepts (true for the first), its default when it is missing;
// nothing, with the error in the packet, for any other value.
std::optional<bool> ReadWord(CDataTransfer* packet, int number, const char* first, const char* second,
                             bool missing, const QString& error)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(number));
    if (!argument)
        return missing;
    const QString word = argument->toString();
    if (word == QLatin1String(first))
        return true;
    if (word == QLatin1String(second))
        return false;
    Fail(packet, error);
    return std::nullopt;
}

std::optional<EditorChoices> ReadEditorChoices(CDataTransfer* packet)
{
    const std::optional<bool> modal = ReadWord(packet, 1, "Modal", "Modeless", true,
        CSmartObject::tr("First argument is neither Modal or Modeless, check spelling or case."));
    if (!modal)
        return std::nullopt;
    const std::optional<bool> cancel = ReadWord(packet, 2, "Cancel", "NoCancel", true,
        CSmartObject::tr("Second argument is neither Cancel or NoCancel, check spelling or case."));
    if (!cancel)
        return std::nullopt;
    const std::optional<bool> reset = ReadWord(packet, 3, "Reset", "NoReset", true,
        CSmartObject::tr("Third argument is neither Reset or NoReset, check spelling or case."));
    if (!reset)
        return std::nullopt;
    return EditorChoices{*modal, *cancel, *reset};
}

}  // namespace

void CSmartObject::DoSetFilePath(CDataTransfer* packet)
{
    const QVariant* given = packet->GetArg(CDataTransfer::ArgName(1));
    QString folder = given ? given->toString() : QString();
    SetStringProperty(kFilePathKey, CFileUtils::NormalizeFolderPath(folder, true), kNotifyWhenKeyNotifies);
    packet->SetArg(CDataTransfer::ReturnName(), 1);
}

void CSmartObject::DoGetChild(CDataTransfer* packet)
{
    const QVariant* name = packet->GetArg(CDataTransfer::ArgName(1));
    if (!name)
        return Fail(packet, tr("No name given in argument."));
    CDumbObject* child = GetChild(name->toString());
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(child));
    if (!child)
        Fail(packet, tr("No child found."));
}

void CSmartObject::DoFindChild(CDataTransfer* packet)
{
    const QVariant* name = packet->GetArg(CDataTransfer::ArgName(1));
    if (!name)
        return Fail(packet, tr("No name given in argument."));
    const QString text = name->toString();
    CDumbObject* child = text.isEmpty() ? nullptr : FindChildRecursive(text, true, true);
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(child));
    if (!child)
        Fail(packet, tr("No child found."));
}

void CSmartObject::DoFindChildUsingClassName(CDataTransfer* packet)
{
    const QVariant* name = packet->GetArg(CDataTransfer::ArgName(1));
    if (!name)
        return Fail(packet, tr("No class name given in argument."));
    const QString text = name->toString();
    CDumbObject* child = text.isEmpty() ? nullptr : FindChildByClassName(text);
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(child));
    if (!child)
        Fail(packet, tr("No child found."));
}

void CSmartObject::DoFindObjectUsingPath(CDataTransfer* packet)
{
    const QVariant* path = packet->GetArg(CDataTransfer::ArgName(1));
    if (!path)
        return Fail(packet, tr("No path given in argument."));
    const QString text = path->toString();
    CDumbObject* object = text.isEmpty() ? nullptr : FindObjectUsingPath(text);
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(object));
    if (!object)
        Fail(packet, tr("No child found."));
}

void CSmartObject::DoDeleteChild(CDataTransfer* packet)
{
    packet->SetArg(CDataTransfer::ReturnName(), false);
    const QVariant* which = packet->GetArg(CDataTransfer::ArgName(1));
    if (!which)
        return Fail(packet, tr("DeleteChild requires at least one parameter."));
    const QVariant* check = packet->GetArg(CDataTransfer::ArgName(2));
    const QVariant* box = packet->GetArg(CDataTransfer::ArgName(3));
    const bool checkUser = check ? check->toBool() : true;
    const bool messageBox = box ? box->toBool() : true;

    CDumbObject* child = nullptr;
    if (which->typeId() == QMetaType::QString)
        child = GetChild(which->toString());
    else if (IsAddressType(*which))
        child = ResolveChild(*which);
    else
        return Fail(packet, tr("DeleteChild first argument must be a string or a valid address."));
    if (!child)
        return;
    if (CRunningScope::HoldsRunning(child))
        return Fail(packet, tr("%1:  cannot be deleted while it runs a script.").arg(child->GetName()));
    packet->SetArg(CDataTransfer::ReturnName(), DeleteChild(child, checkUser, messageBox));
}

void CSmartObject::DoSetEditButtons(CDataTransfer* packet)
{
    quint32 mask = 0;
    for (int number = 1;; ++number) {
        const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(number));
        if (!argument)
            break;
        const QString name = argument->toString();
        const EditButton* found = nullptr;
        for (const EditButton& button : kEditButtons) {
            if (name == QLatin1String(button.name))
                found = &button;
        }
        if (!found)
            return Fail(packet, name + QStringLiteral(": ") +
                                    QStringLiteral("No such button.  Check spelling or capitalization."));
        mask |= found->bit;
    }
    SetIntProperty(kEditButtonStatesKey, qint32(mask), kNotifyWhenKeyNotifies);
}

void CSmartObject::SetFolderCommand(CDataTransfer* packet, qint32 keyId, const QString& command)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    if (!argument)
        return Fail(packet, command + QStringLiteral(" requires an argument."));
    QString path;
    if (argument->typeId() == QMetaType::QString) {
        path = argument->toString();
    } else if (IsAddressType(*argument)) {
        if (argument->toULongLong() != 0) {
            CDumbObject* object = ::FindLiveObject<CDumbObject>(*argument);
            if (!object)
                return Fail(packet, command + QStringLiteral(" was given an address that is no object."));
            path = object->GetObjectPath();
        }
    } else {
        return Fail(packet, command +
                                QStringLiteral(" requires either a string for the path or the address of the object."));
    }
    SetStringProperty(keyId, path, kNotifyWhenKeyNotifies);
}

void CSmartObject::DoSetPickFolder(CDataTransfer* packet)
{
    SetFolderCommand(packet, kPickFolderKey, QStringLiteral("SetPickFolder"));
}

void CSmartObject::DoSetTreeFolder(CDataTransfer* packet)
{
    SetFolderCommand(packet, kTreeFolderKey, QStringLiteral("SetTreeFolder"));
}

// --- Editors ------------------------------------------------------------------------------------

void CSmartObject::CloseChildrenEditor() { CloseLinkedEditor(CHILDREN_EDITOR); }

void CSmartObject::CloseTabEditor() { CloseLinkedEditor(TAB_EDITOR); }

void CSmartObject::CloseTreeEditor() { CloseLinkedEditor(TREE_EDITOR); }

int CSmartObject::Edit(bool modal, QWidget* parent)
{
    if (FindOpenEditor(CHILDREN_EDITOR, 0))
        return 0;
    CEditSmart* editor = CObjectEditorFactory::CreateChildrenEditor(this, modal, parent ? parent : GetMainWindow());
    if (!editor)
        return 0;
    RegisterOpenEditor(editor, CHILDREN_EDITOR);
    editor->SetButtonStates(quint32(GetIntProperty(kEditButtonStatesKey)));
    SetupEditor(editor);
    // The editor shows the children's rows.
    for (CDumbObject* child : GetChildren())
        child->EnsureEditRows();
    PrepareForEdit();
    const qulonglong self = ObjectAddress(this);
    const int answer = editor->Run();
    // The object may have gone while a modal editor ran; its destruction closed the editor.
    if (modal && ::FindLiveObject<CSmartObject>(self) == this)
        CloseChildrenEditor();
    return answer;
}

void CSmartObject::DoEditTabProperties(CDataTransfer* packet)
{
    const std::optional<EditorChoices> choices = ReadEditorChoices(packet);
    if (!choices)
        return;
    if (auto* open = dynamic_cast<CTabEditProperties*>(FindOpenEditor(TAB_EDITOR, 0))) {
        open->OnOK();
        CloseTabEditor();
    }
    CTabEditProperties* editor = CObjectEditorFactory::CreateTabEditor(this, choices->modal, GetMainWindow());
    if (!editor)
        return Fail(packet, tr("The tabbed properties editor is not available."));
    RegisterOpenEditor(editor, TAB_EDITOR);
    editor->SetShowReset(choices->offerReset);
    const qulonglong self = ObjectAddress(this);
    const int answer = editor->Run(choices->offerCancel);
    if (choices->modal && ::FindLiveObject<CSmartObject>(self) == this)
        CloseTabEditor();
    packet->SetArg(CDataTransfer::ReturnName(), answer != 0);
}

void CSmartObject::DoEditTreeProperties(CDataTransfer* packet)
{
    const std::optional<EditorChoices> choices = ReadEditorChoices(packet);
    if (!choices)
        return;
    QWidget* parent = GetMainWindow();
    if (const QVariant* given = packet->GetArg(CDataTransfer::ArgName(4))) {
        const bool isAddress = given->typeId() == QMetaType::ULongLong || given->typeId() == QMetaType::LongLong;
        QWidget* widget = isAddress ? CWidgetServices::WidgetAt(given->toULongLong()) : nullptr;
        if (isAddress && given->toULongLong() == 0)
            widget = parent;
        if (!widget)
            return Fail(packet, tr("Fourth argument can't be cast to a pointer to the parent."));
        parent = widget;
    }
    const std::optional<bool> offerDelete = ReadWord(packet, 5, "Delete", "NoDelete", false,
        tr("Fifth argument is neither Delete or NoDelete, check spelling or case."));
    if (!offerDelete)
        return;
    const QVariant* titleArg = packet->GetArg(CDataTransfer::ArgName(6));
    const QString title = titleArg ? titleArg->toString() : QString();

    if (auto* open = dynamic_cast<CTreeEditProperties*>(FindOpenEditor(TREE_EDITOR, 0))) {
        open->OnOK();
        CloseTreeEditor();
    }
    CTreeEditProperties* editor = CObjectEditorFactory::CreateTreeEditor(this, choices->modal, parent);
    if (!editor)
        return Fail(packet, tr("The tree properties editor is not available."));
    RegisterOpenEditor(editor, TREE_EDITOR);
    if (!title.isEmpty())
        editor->SetTitle(title);
    editor->SetShowReset(choices->offerReset);
    editor->SetShowDelete(*offerDelete);
    const qulonglong self = ObjectAddress(this);
    const int answer = editor->Run(choices->offerCancel);
    if (choices->modal && ::FindLiveObject<CSmartObject>(self) == this)
        CloseTreeEditor();
    packet->SetArg(CDataTransfer::ReturnName(), answer);
}

#include "ActionSystem/CUserCommands.h"

#include "SmartSystem/BuiltInIcons.h"
#include "ActionSystem/CActionCommand.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"

#include <QtCore/QSet>

namespace {

// The commands reach the target's own slots, so that they work from any object: an object that
// is no user-commands object forwards them to the command processor, which hands them on here.
void SaveActionHandler(CActionManager* object, CDataTransfer* packet) { object->SaveAction(packet); }
void DeleteActionHandler(CActionManager* object, CDataTransfer* packet) { object->DeleteAction(packet); }

bool& firstConstruction()
{
    static bool first = true;
    return first;
}

QString OwnClassName() { return QString::fromLatin1(CUserCommands::s_className); }

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

}  // namespace

ZV_REGISTER_CLASS(CUserCommands, CRemember);

ZV_REGISTER_ACTION(CUserCommands, "SaveAction", CRegisterAction::USER,
                   CUserCommands::tr("Saves an action to a user command area."), &SaveActionHandler);
ZV_REGISTER_ACTION(CUserCommands, "DeleteAction", CRegisterAction::USER,
                   CUserCommands::tr("Deletes an action from the user command area."), &DeleteActionHandler);

CUserCommands::CUserCommands() : CRemember()
{
    SetUpUserCommands();
}

CUserCommands::CUserCommands(const QString& name, const QString& description) : CRemember(name, description)
{
    SetUpUserCommands();
}

CUserCommands::~CUserCommands()
{
    for (CDumbObject* child : GetChildren()) {
        if (dynamic_cast<CActionCommand*>(child))
            UnregisterUserCommand(child->GetName());
    }
}

void CUserCommands::SetUpUserCommands()
{
    if (firstConstruction()) {
        firstConstruction() = false;
        AddActionName(QStringLiteral("SaveAction"), OwnClassName());
        AddActionName(QStringLiteral("DeleteAction"), OwnClassName());
    }
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    // The settings file is a binary archive with the extension of the user commands.
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("ucm"), kSilent);
    SetIntProperty(kFileFormatKey, CArchive::kBinary, kSilent);
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, QString());
    AddShownProperty(CActionCommand::kActionCommandKey, 1, 1, QString());
    AddShownProperty(kDescriptionKey, 1, 1, QString());
}

// --- Registrations ------------------------------------------------------------------------------

bool CUserCommands::IsUserCommand(const QString& name)
{
    const CRegisterAction* record = FindAction(OwnClassName(), name);
    return record && !record->handler;
}

void CUserCommands::RegisterUserCommand(const CActionCommand* command, bool refresh)
{
    const QString name = command->GetName();
    if (name.isEmpty())
        return;
    const QString body = command->GetActionCommand();
    const QString help = command->GetStringProperty(kDescriptionKey);
    if (CRegisterAction* record = FindAction(OwnClassName(), name)) {
        // A compiled command of the class is never replaced by a user command.
        if (refresh && !record->handler) {
            record->scriptText = body;
            record->helpText = help;
        }
    } else {
        RegisterAction(OwnClassName(), name, CRegisterAction::USER, 0, help, nullptr, body);
    }
    if (IsUserCommand(name) && !IsGlobalActionName(name))
        AddActionName(name, OwnClassName());
}

void CUserCommands::UnregisterUserCommand(const QString& name)
{
    if (!IsUserCommand(name))
        return;
    RemoveAction(OwnClassName(), name);
    if (IsGlobalActionName(name) && GlobalActionClass(name) == OwnClassName())
        RemoveActionName(name);
}

void CUserCommands::RefreshRegistrations()
{
    QSet<QString> names;
    for (CDumbObject* child : GetChildren()) {
        if (const auto* command = dynamic_cast<const CActionCommand*>(child)) {
            RegisterUserCommand(command, true);
            names.insert(command->GetName());
        }
    }
    // A command renamed in the editor, or dropped by a reload, no longer answers to its old name.
    QStringList stale;
    const QString own = OwnClassName();
    for (const CRegisterAction* record : GetActionRegistry()) {
        if (record->className == own && !record->handler && !names.contains(record->commandName))
            stale.append(record->commandName);
    }
    for (const QString& name : std::as_const(stale))
        UnregisterUserCommand(name);
}

// --- Script commands ----------------------------------------------------------------------------

void CUserCommands::SaveAction(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* nameArg = packet->GetArg(CDataTransfer::ArgName(1));
    const QVariant* bodyArg = packet->GetArg(CDataTransfer::ArgName(2));
    const QString name = nameArg ? nameArg->toString() : QString();
    if (!nameArg || !bodyArg || name.isEmpty())
        return Fail(packet, tr("SaveAction requires two parameters."));
    if (ActionExists(OwnClassName(), name))
        return Fail(packet, tr("You have already registered this user command."));
    if (IsGlobalActionName(name) && GlobalActionClass(name) == OwnClassName())
        return Fail(packet, tr("There is already a command with this name in the system.  Choose another name."));

    // A child of that name without registration (renamed in the editor) gives way to the new
    // definition, so that the command is registered under the name asked for.
    if (CDumbObject* stale = GetChild(name))
        RemoveChild(stale);

    const QVariant* helpArg = packet->GetArg(CDataTransfer::ArgName(3));
    auto* command = new CActionCommand(name, QString());
    command->SetStringProperty(CActionCommand::kActionCommandKey, bodyArg->toString(), kSilent);
    command->SetStringProperty(kDescriptionKey, helpArg ? helpArg->toString() : QString(), kSilent);
    if (!AddChild(command)) {
        if (IsLiveObject(command) && !command->GetParent())
            delete command;
        return Fail(packet, tr("The user command could not be added."));
    }
}

void CUserCommands::DeleteAction(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* nameArg = packet->GetArg(CDataTransfer::ArgName(1));
    if (!nameArg)
        return Fail(packet, tr("DeleteAction requires a name parameter."));
    const QString name = nameArg->toString();
    // Only commands written by users can be deleted, never the compiled commands of the class.
    if (!IsUserCommand(name))
        return Fail(packet, tr("This user command does not exist.  Check your spelling of the name."));
    UnregisterUserCommand(name);
    DeleteChildByName(name, false, false);
}

// --- Children -----------------------------------------------------------------------------------

CDumbObject* CUserCommands::CreateChild()
{
    return new CActionCommand(QStringLiteral("UserCommand"), QString());
}

void CUserCommands::OnChildAdded(CDumbObject* child)
{
    CRemember::OnChildAdded(child);
    if (const auto* command = dynamic_cast<const CActionCommand*>(child))
        RegisterUserCommand(command, false);
}

void CUserCommands::OnChildRemoved(CDumbObject* child)
{
    if (dynamic_cast<CActionCommand*>(child))
        UnregisterUserCommand(child->GetName());
    CRemember::OnChildRemoved(child);
}

void CUserCommands::OnChildrenSerialized(CArchive& archive)
{
    CRemember::OnChildrenSerialized(archive);
    if (!archive.IsStoring())
        RefreshRegistrations();
}

void CUserCommands::OnEditSmartAccepted(CEditSmart* editor)
{
    CRemember::OnEditSmartAccepted(editor);
    RefreshRegistrations();
}

quint16 CUserCommands::GetClassVersion() const { return 0; }

QPixmap CUserCommands::GetClassIcon()
{
    return zv::ClassIcon<CUserCommands>([] { return BuiltInIcon(BuiltInIconKind::UserCommands); });
}

QString CUserCommands::GetSourceFileName() { return QStringLiteral("UserCommands"); }

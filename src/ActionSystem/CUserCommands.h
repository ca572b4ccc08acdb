#pragma once
// User commands: named commands whose body is script text, the command processor's child
// "UserCommands".
//
// Each user command is one CActionCommand child (Name: the command's name, ActionCommand: its
// body, Description: its help text) and one registration of a command of the class
// "CUserCommands" without handler, whose script text is the body.  A name that no class serves
// yet also becomes a global command name, so that scripts call it without an object; a name that
// another class already serves is reached as 'CUserCommands:Name(...);'.  The children live in
// the object's settings file (a remembered object, extension "ucm"); every child read back is
// registered again.  GUI thread only.

#include "Configuration/CRemember.h"

class CActionCommand;

class CUserCommands : public CRemember
{
    ZV_CLASS(CUserCommands)
    Q_DECLARE_TR_FUNCTIONS(CUserCommands)

public:
    CUserCommands();
    CUserCommands(const QString& name, const QString& description);
    // The registrations of the children go with them.
    ~CUserCommands() override;

    // "Arg1" name, "Arg2" body, "Arg3" help text (optional): defines a user command.
    void SaveAction(CDataTransfer* packet) override;
    // "Arg1" name: removes a user command, its registration and its child.
    void DeleteAction(CDataTransfer* packet) override;

    // A new command line named "UserCommand", not yet added.
    CDumbObject* CreateChild() override;
    // Registers the child as a user command unless its name is registered already.
    void OnChildAdded(CDumbObject* child) override;
    // The registration of a user command goes with its child.
    void OnChildRemoved(CDumbObject* child) override;
    // After reading: the registrations take the bodies and help texts read.
    void OnChildrenSerialized(CArchive& archive) override;
    // After the children editor was accepted: the registrations take the edited bodies and help
    // texts, and edited names are registered.
    void OnEditSmartAccepted(CEditSmart* editor) override;

    // True when the name is registered as a user command (a command of this class written in the
    // script language, not one of its compiled commands).
    static bool IsUserCommand(const QString& name);

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpUserCommands();
    // Registers the command line under its name; with refresh, an existing user-command
    // registration of that name takes its body and help text.
    static void RegisterUserCommand(const CActionCommand* command, bool refresh);
    static void UnregisterUserCommand(const QString& name);
    void RefreshRegistrations();
};

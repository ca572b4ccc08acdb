#pragma once
// Script commands: the process-wide command registry, the global command names, and the base of
// every scriptable object, which runs registered commands and forwards script text to its
// command processor.
//
// A command is registered under the class name and the command name joined by "_" (case counts)
// and is either compiled (a handler taking the object and an argument packet) or written in the
// script language (script text submitted when it runs).  Global command names are the commands a
// script may call without naming a class; each is entered with the class that serves it.
//
// Every scriptable object is also entered in the registry of live objects while it exists, so
// that an object reference from a script or a packet is used only when its object still lives.

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

class CActionManager;

// A compiled command: runs on the object with the argument packet.
using ActionHandler = void (*)(CActionManager* object, CDataTransfer* packet);

// One registered command, owned by the registry.
class CRegisterAction
{
public:
    // Kinds: USER commands are listed by "ShowAllActions", INTERNAL ones serve the system's own
    // scripts and are not listed.
    enum Kind : qint32 { USER = 0, INTERNAL = 1 };

    CRegisterAction(const QString& className, const QString& commandName, qint32 kind, qint64 identifier,
                    const QString& helpText, ActionHandler handler, const QString& scriptText)
        : className(className), commandName(commandName), kind(kind), identifier(identifier), helpText(helpText),
          handler(handler), scriptText(scriptText)
    {
    }
    virtual ~CRegisterAction() = default;

    QString className;
    QString commandName;
    qint32 kind;
    qint64 identifier;
    QString helpText;
    ActionHandler handler;  // null for a command written in the script language
    QString scriptText;     // submitted when there is no handler
};

class CActionManager : public CLinkageSystem
{
    ZV_CLASS(CActionManager)
    Q_DECLARE_TR_FUNCTIONS(CActionManager)

public:
    CActionManager();
    ~CActionManager() override;

    // --- The command registry -------------------------------------------------------------------

    // The first registration of a key wins: a later one changes nothing and returns -1.
    static qint64 RegisterAction(const QString& className, const QString& commandName, qint32 kind,
                                 qint64 identifier, const QString& helpText, ActionHandler handler,
                                 const QString& scriptText);
    static CRegisterAction* FindAction(const QString& className, const QString& commandName);
    static bool ActionExists(const QString& className, const QString& commandName);
    static void RemoveAction(const QString& className, const QString& commandName);
    // Key of a command: class name, "_", command name.
    static QString ActionKey(const QString& className, const QString& commandName);
    // Every record, in the registry's own order.
    static const QHash<QString, CRegisterAction*>& GetActionRegistry();

    // --- Global command names -------------------------------------------------------------------

    static void AddActionName(const QString& commandName, const QString& className);
    static void RemoveActionName(const QString& commandName);
    // The class entered for the name, or the name itself when it is no global command name.
    static QString GlobalActionClass(const QString& name);
    static bool IsGlobalActionName(const QString& name);
    static const QMap<QString, QString>& GetGlobalActionNames();

    // Runs the command registered under exactly (className, commandName) on the object; results,
    // error code and message are left in the packet.
    static void ExecuteAction(CActionManager* object, const QString& className, const QString& commandName,
                              CDataTransfer* packet);

    // At shutdown, after the application has deleted its objects: deletes every command record,
    // empties the global command names and releases the property-key and class registries.
    static void ReleaseRegistries();

    // --- Live objects ---------------------------------------------------------------------------

    // The live object at an address, or null when no scriptable object lives there (a stale or a
    // forged address).  The value may hold the address as any integer type.
    static CActionManager* FindLiveObject(qulonglong address);
    static CActionManager* FindLiveObject(const QVariant& address);
    // The number of live objects of this class and its subclasses.
    static qsizetype InstanceCount();

    // --- Links ----------------------------------------------------------------------------------

    // Makes the object's links and sets the links-created flag.
    void CreateAllCommunications() override;
    // Hands the command processor, for later, the script line that makes this object's links.
    void SubmitCreateAllCommunications();
    bool AreLinksCreated() const { return m_linksCreated; }
    void SetLinksCreated(bool created) { m_linksCreated = created; }
    bool IsDeferLinks() const { return m_deferLinks; }
    void SetDeferLinks(bool defer) { m_deferLinks = defer; }

    // --- Slots of scriptable objects ------------------------------------------------------------

    // Called by ExecuteAction after a command that left a non-zero error code.
    virtual void ReservedHook15(CRegisterAction* record, CDataTransfer* packet);
    // The action button of a property cell was clicked (text: the property's value as text).
    virtual void OnActionProperty(qint32 propertyId);
    virtual void ActionButtonClicked(const QString& text);
    // Forwarded to the command processor; nothing (an empty packet) without one.
    virtual void SubmitArgs(CDataTransfer* packet);
    virtual CDataTransfer Submit(const QString& text, bool force = false);
    virtual void DelayedSubmitArgs(CDataTransfer* packet);
    virtual void DelayedSubmit(const QString& text);
    virtual void SaveAction(CDataTransfer* packet);
    virtual void DeleteAction(CDataTransfer* packet);

    // --- The object's own script commands -------------------------------------------------------

    void DoGetRoot(CDataTransfer* packet);
    void DoGetProperty(CDataTransfer* packet);
    void DoSetProperty(CDataTransfer* packet);
    void DoCIRegisterNotify(CDataTransfer* packet);
    void DoShowAllProperties(CDataTransfer* packet);
    void DoShowAllActions(CDataTransfer* packet);
    void DoCreateAllCommunications(CDataTransfer* packet);

    // Converts a script value to the value type of a key's type code (code 16 keeps any type, and
    // a code without value type leaves it alone); false when the value does not convert.
    static bool ConvertToKeyType(QVariant& value, qint32 typeCode);
    // The script line that sets the property back to oldValue on this object, or nothing when no
    // line would restore it exactly (a password, an object its path does not find, a value without
    // a text or number form that reads back).  The literal is quoted when the new value was given
    // as text, bare otherwise, as long as that form reads back.
    std::optional<QString> BuildSetPropertyUndo(const QString& name, const QVariant& oldValue,
                                                bool newValueIsText) const;

private:
    // The command processor to forward to, or null.
    CActionManager* ForwardTarget() const;

    bool m_linksCreated = true;
    bool m_deferLinks = false;
};

namespace zv::detail {
// Sequence number of the next command that a class registers in the current source file, counted
// from 0 in the order the registrations run.  One counter per class and per source file.
namespace {
template <class Class>
int& ActionSequence()
{
    static int next = 0;
    return next;
}
}  // namespace

// A handler for a member function of Class: runs it when the object is of that class or derives
// from it, and fails cleanly otherwise, so that a command named with a class qualifier never runs
// on an object of another kind.
template <class Class, void (Class::*Method)(CDataTransfer*)>
void CallAction(CActionManager* object, CDataTransfer* packet)
{
    if (!CIdentificationSystem::IsKindOf(object, Class::s_classId)) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = QCoreApplication::translate("CActionManager",
                                                             "This action cannot run on an object of class %1.")
                                     .arg(object ? object->GetClassName() : QStringLiteral("-"));
        return;
    }
    (static_cast<Class*>(object)->*Method)(packet);
}
}  // namespace zv::detail

#define ZV_ACTION_CONCAT2(a, b) a##b
#define ZV_ACTION_CONCAT(a, b) ZV_ACTION_CONCAT2(a, b)

// Registers a command of ThisClass from a static initialiser in the class's own source file, after
// the class's registration: identifier = the class's command base + the next sequence number of
// the file.  HelpText is a QString (translated by the caller with the class as context where it
// is to be translated); the last argument is the handler, usually ZV_ACTION_HANDLER(...).
#define ZV_REGISTER_ACTION(ThisClass, CommandName, Kind, HelpText, ...)                                    \
    [[maybe_unused]] static const qint64 ZV_ACTION_CONCAT(zvAction_, __LINE__) =                            \
        CActionManager::RegisterAction(QString::fromLatin1(ThisClass::s_className), QStringLiteral(CommandName), \
                                       Kind, ThisClass::s_commandBase + zv::detail::ActionSequence<ThisClass>()++, \
                                       HelpText, __VA_ARGS__, QString())

// The handler of a member function `void Method(CDataTransfer*)` of Class.
#define ZV_ACTION_HANDLER(Class, Method) (&zv::detail::CallAction<Class, &Class::Method>)

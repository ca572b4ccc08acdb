#include "SmartSystem/CActionManager.h"

#include "SmartSystem/LiveObjectEndings.h"
#include "SmartSystem/RefusedActions.h"

#include "Utilities/ScriptQuoting.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <atomic>

ZV_REGISTER_CLASS(CActionManager, CLinkageSystem);

namespace {

QHash<QString, CRegisterAction*>& actionRegistry()
{
    // Created on first use (thread-safe), so registrations from any source file before main find it.
    static QHash<QString, CRegisterAction*> registry;
    return registry;
}

// Compiled commands whose registration found its key taken, in the order refused.
QList<zv::RefusedAction>& refusedCompiledActions()
{
    static QList<zv::RefusedAction> refused;
    return refused;
}

QMap<QString, QString>& globalActionNames()
{
    static QMap<QString, QString> names;
    return names;
}

// Live scriptable objects by address.  Objects are made and destroyed almost always on the GUI
// thread, but the lock keeps the table sound should a worker thread ever build one.
struct LiveObjects
{
    QMutex mutex;
    QHash<qulonglong, CActionManager*> objects;
};

LiveObjects& liveObjects()
{
    static LiveObjects live;
    return live;
}

// Counted after the object has left the table.
std::atomic<quint64> endedObjects{0};

bool& firstConstruction()
{
    static bool first = true;
    return first;
}

}  // namespace

CActionManager::CActionManager()
{
    if (firstConstruction()) {
        firstConstruction() = false;
        const QString className = QString::fromLatin1(s_className);
        for (const char* name : {"GetRoot", "GetProperty", "SetProperty", "CIRegisterNotify", "ShowAllProperties",
                                 "ShowAllActions", "CreateAllCommunications"})
            AddActionName(QString::fromLatin1(name), className);
    }
    LiveObjects& live = liveObjects();
    const QMutexLocker lock(&live.mutex);
    live.objects.insert(ObjectAddress(this), this);
}

CActionManager::~CActionManager()
{
    LiveObjects& live = liveObjects();
    const QMutexLocker lock(&live.mutex);
    live.objects.remove(ObjectAddress(this));
    endedObjects.fetch_add(1, std::memory_order_release);
}

quint64 zv::EndedLiveObjects()
{
    return endedObjects.load(std::memory_order_acquire);
}

// --- The command registry ---------------------------------------------------------------------

QString CActionManager::ActionKey(const QString& className, const QString& commandName)
{
    return className + QLatin1Char('_') + commandName;
}

qint64 CActionManager::RegisterAction(const QString& className, const QString& commandName, qint32 kind,
                                      qint64 identifier, const QString& helpText, ActionHandler handler,
                                      const QString& scriptText)
{
    auto& registry = actionRegistry();
    const QString key = ActionKey(className, commandName);
    if (registry.contains(key)) {
        // A compiled handler that loses its key is a second command of the class under one
        // name: it would never run.  Script-language commands and stand-ins ask first.
        if (handler)
            refusedCompiledActions().append({className, commandName});
        return -1;
    }
    registry.insert(key, new CRegisterAction(className, commandName, kind, identifier, helpText, handler, scriptText));
    return identifier;
}

CRegisterAction* CActionManager::FindAction(const QString& className, const QString& commandName)
{
    return actionRegistry().value(ActionKey(className, commandName), nullptr);
}

bool CActionManager::ActionExists(const QString& className, const QString& commandName)
{
    return FindAction(className, commandName) != nullptr;
}

void CActionManager::RemoveAction(const QString& className, const QString& commandName)
{
    delete actionRegistry().take(ActionKey(className, commandName));
}

const QHash<QString, CRegisterAction*>& CActionManager::GetActionRegistry()
{
    return actionRegistry();
}

// --- Global command names ---------------------------------------------------------------------

void CActionManager::AddActionName(const QString& commandName, const QString& className)
{
    globalActionNames().insert(commandName, className);
}

void CActionManager::RemoveActionName(const QString& commandName)
{
    globalActionNames().remove(commandName);
}

QString CActionManager::GlobalActionClass(const QString& name)
{
    return globalActionNames().value(name, name);
}

bool CActionManager::IsGlobalActionName(const QString& name)
{
    return globalActionNames().contains(name);
}

const QMap<QString, QString>& CActionManager::GetGlobalActionNames()
{
    return globalActionNames();
}

// --- Running a command ------------------------------------------------------------------------

void CActionManager::ExecuteAction(CActionManager* object, const QString& className, const QString& commandName,
                                   CDataTransfer* packet)
{
    if (!packet)
        return;
    packet->m_errorCode = CDataTransfer::kSuccess;
    CRegisterAction* record = FindAction(className, commandName);
    if (!record) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = tr("No such action.  Check spelling of the class and action name.");
        return;
    }
    if (!object) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = tr("There is no object to run the action on.");
        return;
    }
    if (record->handler) {
        record->handler(object, packet);
    } else {
        packet->SetArg(CDataTransfer::ArgName(1), record->scriptText);
        object->SubmitArgs(packet);
    }
    if (packet->m_errorCode != CDataTransfer::kSuccess)
        object->ReservedHook15(record, packet);
    if (packet->m_errorCode != CDataTransfer::kCriticalError) {
        // The undo script is kept as text, and only when there is one.
        const QVariant* undo = packet->GetArg(CDataTransfer::UndoName());
        const QString text = undo ? undo->toString() : QString();
        packet->RemoveArg(CDataTransfer::UndoName());
        if (!text.isEmpty())
            packet->SetArg(CDataTransfer::UndoName(), text);
    }
}

void CActionManager::ReleaseRegistries()
{
    auto& registry = actionRegistry();
    qDeleteAll(registry);
    registry.clear();
    globalActionNames().clear();
    CPropertyManager::ReleasePropertyRegistry();
}

// --- Live objects -----------------------------------------------------------------------------

CActionManager* CActionManager::FindLiveObject(qulonglong address)
{
    if (address == 0)
        return nullptr;
    LiveObjects& live = liveObjects();
    const QMutexLocker lock(&live.mutex);
    return live.objects.value(address, nullptr);
}

CActionManager* CActionManager::FindLiveObject(const QVariant& address)
{
    switch (address.typeId()) {
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return FindLiveObject(address.toULongLong());
    default:
        return nullptr;
    }
}

qsizetype CActionManager::InstanceCount()
{
    LiveObjects& live = liveObjects();
    const QMutexLocker lock(&live.mutex);
    return live.objects.size();
}

// --- Links ------------------------------------------------------------------------------------

void CActionManager::CreateAllCommunications()
{
    CLinkageSystem::CreateAllCommunications();
    m_linksCreated = true;
}

void CActionManager::SubmitCreateAllCommunications()
{
    DelayedSubmit(QStringLiteral("object = FindObjectUsingPath(") + ScriptQuote(BuildObjectPath(this))
                  + QStringLiteral("); bSuccess = object.CreateAllCommunications(); ShowError(bSuccess,")
                  + ScriptQuote(u"CreateAllCommunications Error") + QStringLiteral(");"));
}

// --- Slots ------------------------------------------------------------------------------------

void CActionManager::ReservedHook15(CRegisterAction* /*record*/, CDataTransfer* /*packet*/)
{
}

void CActionManager::OnActionProperty(qint32 /*propertyId*/)
{
}

void CActionManager::ActionButtonClicked(const QString& /*text*/)
{
}

CActionManager* CActionManager::ForwardTarget() const
{
    // The processor itself overrides the forwarding slots; were it to hold itself as its own
    // processor without doing so, forwarding must not go round in a circle.
    CActionManager* processor = GetCommandProcessor();
    return processor != this ? processor : nullptr;
}

void CActionManager::SubmitArgs(CDataTransfer* packet)
{
    if (CActionManager* processor = ForwardTarget())
        processor->SubmitArgs(packet);
}

CDataTransfer CActionManager::Submit(const QString& text, bool force)
{
    if (CActionManager* processor = ForwardTarget())
        return processor->Submit(text, force);
    return CDataTransfer();
}

void CActionManager::DelayedSubmitArgs(CDataTransfer* packet)
{
    if (CActionManager* processor = ForwardTarget())
        processor->DelayedSubmitArgs(packet);
}

void CActionManager::DelayedSubmit(const QString& text)
{
    if (CActionManager* processor = ForwardTarget())
        processor->DelayedSubmit(text);
}

void CActionManager::SaveAction(CDataTransfer* packet)
{
    if (CActionManager* processor = ForwardTarget())
        processor->SaveAction(packet);
}

void CActionManager::DeleteAction(CDataTransfer* packet)
{
    if (CActionManager* processor = ForwardTarget())
        processor->DeleteAction(packet);
}

namespace zv {

const QList<RefusedAction>& RefusedCompiledActions()
{
    return refusedCompiledActions();
}

}  // namespace zv

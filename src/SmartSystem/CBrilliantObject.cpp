#include "SmartSystem/CBrilliantObject.h"

#include "SmartSystem/BuiltInIcons.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/FixedChild.h"
#include "SmartSystem/CTimer.h"

namespace {

bool& firstConstruction()
{
    static bool first = true;
    return first;
}

}  // namespace

ZV_REGISTER_CLASS(CBrilliantObject, CSmartObject);

ZV_REGISTER_ACTION(CBrilliantObject, "StartProcessing", CRegisterAction::INTERNAL,
                   QStringLiteral("Starts background processing."),
                   ZV_ACTION_HANDLER(CBrilliantObject, DoStartProcessing));
ZV_REGISTER_ACTION(CBrilliantObject, "StopProcessing", CRegisterAction::INTERNAL,
                   QStringLiteral("Stops background processing."),
                   ZV_ACTION_HANDLER(CBrilliantObject, DoStopProcessing));

CBrilliantObject::CBrilliantObject()
{
    SetUpRoot();
}

CBrilliantObject::CBrilliantObject(const QString& name, const QString& description, bool searchable)
    : CSmartObject(name, description, searchable)
{
    SetUpRoot();
}

void CBrilliantObject::SetUpRoot()
{
    SetIntProperty(kSmartSystemTypeKey, 2, kNotifyWhenKeyNotifies);
    SetRoot(this);
    // The root shows no editable properties.
    ClearProperties();
    if (firstConstruction()) {
        firstConstruction() = false;
        const QString className = QString::fromLatin1(s_className);
        AddActionName(QStringLiteral("StartProcessing"), className);
        AddActionName(QStringLiteral("StopProcessing"), className);
    }
}

CBrilliantObject::~CBrilliantObject()
{
    StopProcessing();
    SetRoot(nullptr);
    SetCommandProcessor(nullptr);
    // No child may try to unregister from the root while the tree is taken down.
    for (CDumbObject* child : GetChildren())
        child->AttachToTree(nullptr, nullptr);
    for (const CBackgroundProcess& entry : std::as_const(m_background))
        RemoveNotify(entry.object, OBJECT_DESTROYED);
    m_background.clear();
    // A timer that could not join the tree as a child belongs to the root alone.
    if (m_timer && m_timer->GetOwner() == this && IndexOfChild(dynamic_cast<CDumbObject*>(m_timer)) < 0) {
        RemoveOwned(m_timer);
        delete m_timer;
    }
    m_timer = nullptr;
}

CIdentificationSystem* CBrilliantObject::MakeFixedChild(const char* className, const QString& name,
                                                        const QString& description)
{
    return ::MakeFixedChild(className, name, description, QString::fromLatin1(s_className));
}

void CBrilliantObject::CreateChildren()
{
    CSmartObject::CreateChildren();

    CIdentificationSystem* made = MakeFixedChild("CCommandProcessor", QStringLiteral("CommandProcessor"),
                                                 tr("Processes all submitted commands."));
    if (auto* processor = dynamic_cast<CSmartObject*>(made)) {
        SetCommandProcessor(processor);
        AddChild(processor, nullptr, false);
    } else {
        delete made;
    }

    made = MakeFixedChild("CTimer", QStringLiteral("Timer"), QString());
    m_timer = dynamic_cast<CTimer*>(made);
    if (m_timer)
        AddChild(m_timer);
    else
        delete made;

    made = MakeFixedChild("CConfiguration", QStringLiteral("Configuration"), tr("Program configuration."));
    if (auto* configuration = dynamic_cast<CDumbObject*>(made))
        AddChild(configuration);
    else
        delete made;

    if (GetBoolProperty(kRegisterForFastFindKey)) {
        for (const qint32 classId : {GetClassID(), CActionManager::s_classId}) {
            CDataTransfer packet;
            packet.SetArg(QStringLiteral("ID"), classId);
            packet.SetArg(QStringLiteral("FindObjectPtr"), ObjectAddress(this));
            SendMessage(OBJECT_ADDED, kNoParameter, &packet);
        }
    }
}

// --- Background processing ------------------------------------------------------------------------

void CBrilliantObject::RegisterBackgroundProcess(CSmartObject* object, quint32 order)
{
    if (!object)
        return;
    for (const CBackgroundProcess& entry : std::as_const(m_background)) {
        if (entry.object == object)
            return;
    }
    // In front of the first entry of a greater order: equal orders keep their registration order.
    qsizetype position = m_background.size();
    while (position > 0 && m_background.at(position - 1).order > order)
        --position;
    m_background.insert(position, CBackgroundProcess{object, order});
    CIRegisterNotify(object, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
}

QList<CSmartObject*> CBrilliantObject::BackgroundObjects() const
{
    QList<CSmartObject*> objects;
    for (const CBackgroundProcess& entry : m_background)
        objects.append(entry.object);
    return objects;
}

void CBrilliantObject::OnChildRemoved(CDumbObject* child)
{
    // Only forgotten, not called: a timer deleted directly is no longer whole here, and one
    // removed by the root is deleted right after (its own destructor stops it).
    if (m_timer && child == static_cast<CDumbObject*>(m_timer))
        m_timer = nullptr;
    CSmartObject::OnChildRemoved(child);
}

bool CBrilliantObject::IsProcessing() const { return m_timer && m_timer->IsRunning(); }

void CBrilliantObject::StartProcessing()
{
    if (m_timer)
        m_timer->Start();
}

void CBrilliantObject::StopProcessing()
{
    if (m_timer)
        m_timer->Stop();
}

void CBrilliantObject::RunBackgroundTick()
{
    if (!IsProcessing() || m_background.isEmpty())
        return;
    // A step may register or destroy objects: walk a copy, and only objects still registered.
    const QList<CSmartObject*> objects = BackgroundObjects();
    CLiveSnapshot<CSmartObject>(objects).ForEach(
        [this](CSmartObject* object) { return BackgroundObjects().contains(object); },
        [](CSmartObject* object) { return object->RunBackgroundStep(); });
}

// --- Messages -------------------------------------------------------------------------------------

bool CBrilliantObject::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == CONFIGURATION_REQUEST) {
        if (packet)
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(GetChild(QStringLiteral("Configuration"))));
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

bool CBrilliantObject::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == OBJECT_DESTROYED) {
        const QVariant* address = packet ? packet->GetArg(QStringLiteral("DumbObjectPtr")) : nullptr;
        const qulonglong gone = address ? address->toULongLong() : ObjectAddress(sender);
        // Compared by address only: the object is being destroyed.
        m_background.removeIf([gone](const CBackgroundProcess& entry) { return ObjectAddress(entry.object) == gone; });
    }
    return CSmartObject::OnNotify(sender, id, code, packet);
}

bool CBrilliantObject::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == OPEN_FINISHED) {
        StartProcessing();
        return true;
    }
    if (id == OPEN_STARTING) {
        if (packet)
            packet->SetArg(QString::fromLatin1(kMultitaskingStatus), IsProcessing());
        StopProcessing();
        return true;
    }
    if (id == OBJECT_ADDED || id == OBJECT_REMOVED) {
        CDumbObject* processor = GetChild(QStringLiteral("CommandProcessor"));
        if (processor && processor->ProcessMessage(sender, id, kNoParameter, packet))
            return true;
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }
    if (id == CTimer::TIMER_TICK) {
        RunBackgroundTick();
        return true;
    }
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

quint16 CBrilliantObject::GetClassVersion() const { return 0; }

QPixmap CBrilliantObject::GetClassIcon()
{
    return zv::ClassIcon<CBrilliantObject>([] { return BuiltInIcon(BuiltInIconKind::ApplicationRoot); });
}

QString CBrilliantObject::GetSourceFileName() { return QStringLiteral("BrilliantObject"); }

void CBrilliantObject::DoStartProcessing(CDataTransfer* /*packet*/) { StartProcessing(); }

void CBrilliantObject::DoStopProcessing(CDataTransfer* /*packet*/) { StopProcessing(); }

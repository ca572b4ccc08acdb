#include "StateModel/Maps/ZV_TreeManager.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_TreeManager, CSmartObject);

namespace {

// The identifiers of the senders' classes, counted from their command bases.
constexpr qint64 kDrawableBase = zv::CommandBaseOf(zv::ClassIdOf("CDragFDNode"));
constexpr qint64 kGraphBase = zv::CommandBaseOf(zv::ClassIdOf("CFDGraph"));

}  // namespace

CZV_TreeManager::CZV_TreeManager()
{
    SetUp();
}

CZV_TreeManager::CZV_TreeManager(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUp();
}

CZV_TreeManager::~CZV_TreeManager()
{
    *m_alive = false;
    if (m_blinkTimer != -1)
        killTimer(m_blinkTimer);
}

void CZV_TreeManager::SetUp()
{
    static CFirstConstruction first;
    first.Run([] {
        for (const char* command : {"CreateZorvaneMap", "DeleteZorvaneMap", "GetZorvaneMap", "GetOstrel"})
            CActionManager::AddActionName(QString::fromLatin1(command), QString::fromLatin1(s_className));
    });
    ClearProperties();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

QPixmap CZV_TreeManager::GetClassIcon()
{
    return zv::ClassIcon<CZV_TreeManager>();
}

void CZV_TreeManager::CreateAllCommunications()
{
    if (GetRoot() && GetParent()) {
        m_model = dynamic_cast<CZV_CellTypeMap*>(GetParent());
        if (m_model)
            CIRegisterNotify(m_model, CZV_CellTypeMap::MODEL_NOTIFICATION, kAliasSameAsId, kDefaultPriority);
    }
    CSmartObject::CreateAllCommunications();
}

bool CZV_TreeManager::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    switch (id) {
    case kDrawableBase + 0:
        AnimateFromNode(packet);
        return true;
    case kDrawableBase + 1:
        ViewNodeDefinition(packet);
        return true;
    case kGraphBase + 1:
    case kGraphBase + 3:
        DoCreateZorvaneMap();
        return true;
    case kGraphBase + 2:
        m_layoutFinished = true;
        return true;
    default:
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }
}

bool CZV_TreeManager::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == kDrawableBase + 2) {
        if (packet) {
            IZV_SummaryMapPage* graph = FindSummaryMap();
            packet->SetArg(CDataTransfer::ReturnName(), graph && graph->IsDevelopMode());
        }
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

bool CZV_TreeManager::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id != CZV_CellTypeMap::MODEL_NOTIFICATION)
        return CSmartObject::OnNotify(sender, id, code, packet);
    switch (code) {
    case CZV_CellTypeMap::kAnalysisInitialised:
        if (!m_busy)
            OnAnalysisInitialized();
        break;
    case CZV_CellTypeMap::kClassificationDone:
        if (!m_busy)
            OnEventsClassified();
        break;
    case CZV_CellTypeMap::kAnalysisFinished:
        if (!m_busy) {
            OnAnalysisFinished();
            UpdateNodeValues();
        }
        break;
    case CZV_CellTypeMap::kEnterLightDisplay:
        m_busy = true;
        break;
    case CZV_CellTypeMap::kLeaveLightDisplay:
        m_busy = false;
        break;
    default:
        break;
    }
    return true;
}

void CZV_TreeManager::OnChildAdded(CDumbObject* child)
{
    CSmartObject::OnChildAdded(child);
    if (auto* graph = dynamic_cast<IZV_SummaryMapPage*>(child))
        if (QWidget* page = GetMapsPage())
            graph->ShowOnPage(page);
}

void CZV_TreeManager::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (archive.IsStoring())
        SetBoolProperty(kSerializeChildrenKey, true, kSilent);
}

void CZV_TreeManager::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsStoring())
        return;
    SetBoolProperty(kSerializeChildrenKey, true, kSilent);
    if (m_blinkTimer != -1) {
        killTimer(m_blinkTimer);
        m_blinkTimer = -1;
    }
    m_animations.clear();
    SubmitProcessSelf();
}

void CZV_TreeManager::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_blinkTimer || m_blinkTimer == -1) {
        QObject::timerEvent(event);
        return;
    }
    Notify(BLINK, kBlinkOn + m_blinkCount % 2, nullptr);
    ++m_blinkCount;
}

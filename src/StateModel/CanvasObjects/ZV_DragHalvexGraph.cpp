// The Halvex graph host and its cluster ID.

#include "StateModel/CanvasObjects/ZV_DragHalvexGraph.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "SmartSystem/CArchive.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CClusterIDGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>

ZV_REGISTER_CLASS(CZV_DragHalvexGraph, CDragContainer);
ZV_REGISTER_PROPERTY_KEY(CZV_DragHalvexGraph::kUniqueHalvexNameKey, "UniqueHalvexName", PropertyType::Text, QString());

namespace {

const CZV_DragGraphFrame::Kind kKind{"CZV_HalvexGraph", "HalvexGraph", 7.0, nullptr, 7.0};

// Every Halvex host that exists, for the check of names held twice.  GUI thread only.
QList<CZV_DragHalvexGraph*>& Hosts()
{
    static QList<CZV_DragHalvexGraph*> hosts;
    return hosts;
}

}  // namespace

CZV_DragHalvexGraph::CZV_DragHalvexGraph()
    : CZV_DragGraphFrame(kKind, QStringLiteral("CZV_DragHalvexGraph"), QString())
{
    InitHost();
}

CZV_DragHalvexGraph::CZV_DragHalvexGraph(const QString& name, const QString& description)
    : CZV_DragGraphFrame(kKind, name, description)
{
    InitHost();
}

CZV_DragHalvexGraph::~CZV_DragHalvexGraph()
{
    Hosts().removeAll(this);
    RemoveClusterID();
}

void CZV_DragHalvexGraph::InitHost()
{
    Hosts().append(this);
    SetStringProperty(kUserNameKey, tr("Halvex Graph"), kNotifyWhenKeyNotifies);
    CEditPropertyItem* item = FindPropertyItem(CLinkageSystem::kNameKey);
    if (!item)
        item = AddProperty(CLinkageSystem::kNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    if (item)
        item->name = tr("Halvex Info Name");
}

QString CZV_DragHalvexGraph::NewHalvexName(const CClusterIDGroup* group)
{
    for (qint32 n = 1;; ++n) {
        const QString name = QStringLiteral("HalvexID%1").arg(n);
        if (!group || !group->GetChild(name))
            return name;
    }
}

CClusterIDGroup* CZV_DragHalvexGraph::ClusterGroupOf(const CListModeEngine* engine)
{
    return engine ? dynamic_cast<CClusterIDGroup*>(engine->GetChild(QStringLiteral("ClusterIDGroup"))) : nullptr;
}

CZV_CellTypeMap* CZV_DragHalvexGraph::GetModel() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
}

qint32 CZV_DragHalvexGraph::GetClusterIDColumn() const
{
    CZV_CellTypeMap* model = GetModel();
    CListModeEngine* engine = model ? model->GetListModeEngine() : nullptr;
    if (!ClusterGroupOf(engine))
        return -1;
    CSmartListMode* packet = model->GetCurrentPacket();
    CRCGroup* ids = packet ? packet->GetClusterIDs() : nullptr;
    if (!ids)
        return -1;
    return CRCGroup::FindChildIndex(ids, GetStringProperty(kUniqueHalvexNameKey));
}

bool CZV_DragHalvexGraph::NameHeldByAnotherHost(const QString& name) const
{
    for (const CZV_DragHalvexGraph* other : std::as_const(Hosts()))
        if (other != this && other->GetModel() == GetModel() && other->IsLive() &&
            other->GetStringProperty(kUniqueHalvexNameKey) == name)
            return true;
    return false;
}

void CZV_DragHalvexGraph::CreateAllCommunications()
{
    if (!IsLive()) {
        CZV_DragGraphFrame::CreateAllCommunications();
        return;
    }
    CDataTransfer request;
    if (SendRequest(kModelRequest, &request))
        if (const QVariant* address = request.GetArg(QStringLiteral("CellType Map Address")))
            m_model.Set(::FindLiveObject<CZV_CellTypeMap>(*address));
    if (CZV_CellTypeMap* model = GetModel()) {
        CListModeEngine* engine = model->GetListModeEngine();
        CClusterIDGroup* group = ClusterGroupOf(engine);
        if (!engine || !group || !model->GetCurrentPacket())
            return;
        const QString name = GetStringProperty(kUniqueHalvexNameKey);
        if (name.isEmpty() || !group->GetChild(name) || NameHeldByAnotherHost(name)) {
            const QString fresh = NewHalvexName(group);
            SetStringProperty(kUniqueHalvexNameKey, fresh, kNotifyWhenKeyNotifies);
            group->AddClusterID(fresh);
            engine->UpdateGroupsFrom(1);
        }
    }
    CZV_DragGraphFrame::CreateAllCommunications();
}

void CZV_DragHalvexGraph::AfterToolsAdded(CGraphWidget* graph)
{
    if (!graph)
        return;
    graph->RescaleAxes();
    if (!CArchive::IsArchiveActive())
        RunDataPasses();
}

void CZV_DragHalvexGraph::ProcessObject(CDataTransfer* /*packet*/)
{
    RunDataPasses();
}

void CZV_DragHalvexGraph::RemoveClusterID()
{
    CZV_CellTypeMap* model = GetModel();
    CListModeEngine* engine = model ? model->GetListModeEngine() : nullptr;
    CClusterIDGroup* group = ClusterGroupOf(engine);
    const QString name = GetStringProperty(kUniqueHalvexNameKey);
    if (!GetHostedGraph() || !group || name.isEmpty() || !group->GetChild(name))
        return;
    group->RemoveClusterID(name);
    engine->UpdateGroupsFrom(1);
    // The packet the engine is not working on follows the new layout too.
    CSmartListMode* current = engine->GetStore();
    CSmartListMode* own = CZV_CellTypeMap::GetEnginePacket(engine);
    CSmartListMode* buffer = model->GetListModeBuffer();
    if (current && own && buffer) {
        CSmartListMode* other = current == own ? buffer : own;
        other->ReallocateAll(current);
    }
}

QPixmap CZV_DragHalvexGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragHalvexGraph>([] { return QPixmap(); });
}

QString CZV_DragHalvexGraph::GetDescription()
{
    return tr("The Halvex graph sorts the events of a cell type that lie outside the normal range of its "
              "measurements into combinations of abnormal markers, stage by stage.");
}

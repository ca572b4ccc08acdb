// The registry's summary map: finding, making, deleting and rebuilding "FD Graph".

#include "StateModel/Maps/ZV_TreeManager.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/HalvexHosts.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "Transforms/CColorPalette.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

namespace {

// The keys of the summary map and its nodes, which live in the page layer.
constexpr qint32 kFDTypeKey = zv::KeyIdOf("FDType");
constexpr qint32 kFDNumberKey = zv::KeyIdOf("FDNumber");
constexpr qint32 kFDCanMoveKey = zv::KeyIdOf("FDCanMove");
constexpr qint32 kFDRegValueKey = zv::KeyIdOf("FDRegValue");
constexpr qint32 kFDRegColumnKey = zv::KeyIdOf("FDRegColumn");
constexpr qint32 kFDDifferentColorsKey = zv::KeyIdOf("FDDifferentColors");
constexpr qint32 kFDShowDeepestNodesKey = zv::KeyIdOf("FDShowDeepestNodes");
constexpr qint32 kFDInitialDurationKey = zv::KeyIdOf("FDInitialDuration");

constexpr quint32 kRootGrey = 0xFFA0A0A4u;

struct NodeKeys
{
    QString name;
    qint32 type = 0;
    qint64 value = 0;
    qint32 column = 0;
};

// A node made by class name with the keys that must be set before it is added.
CSmartObject* MakeNode(const NodeKeys& keys)
{
    CDumbObject* made = zv::CreateRegisteredObject("CFDNode");
    auto* node = dynamic_cast<CSmartObject*>(made);
    if (!node) {
        delete made;
        return nullptr;
    }
    node->SetStringProperty(CDumbObject::kNameKey, keys.name, CPropertyManager::kSilent);
    node->SetStringProperty(CDumbObject::kDescriptionKey, QString(), CPropertyManager::kSilent);
    node->SetIntProperty(kFDTypeKey, keys.type, CPropertyManager::kSilent);
    node->SetLongLongProperty(kFDRegValueKey, keys.value, CPropertyManager::kSilent);
    node->SetIntProperty(kFDRegColumnKey, keys.column, CPropertyManager::kSilent);
    return node;
}

// The keys that are set once the node is added; they update its drawable.
void FinishNode(CSmartObject* node, double number, const QString& userName, quint32 colour)
{
    node->SetDoubleProperty(kFDNumberKey, number, CPropertyManager::kNotifyWhenKeyNotifies);
    node->SetStringProperty(CDumbObject::kUserNameKey, userName, CPropertyManager::kNotifyWhenKeyNotifies);
    node->SetUIntProperty(CDumbObject::kColorKey, colour, CPropertyManager::kNotifyWhenKeyNotifies);
}

}  // namespace

CSmartObject* CZV_TreeManager::FindFDGraph() const
{
    return dynamic_cast<CSmartObject*>(GetChild(QStringLiteral("FD Graph")));
}

IZV_SummaryMapPage* CZV_TreeManager::FindSummaryMap() const
{
    return dynamic_cast<IZV_SummaryMapPage*>(GetChild(QStringLiteral("FD Graph")));
}

QWidget* CZV_TreeManager::GetMapsPage() const
{
    return CWidgetServices::WidgetAt(m_mapsPage);
}

QWidget* CZV_TreeManager::FindMapsPage()
{
    if (QWidget* page = GetMapsPage())
        return page;
    CDataTransfer request;
    if (SendRequest(MAP_TAB_REQUEST, &request))
        if (const QVariant* page = request.GetArg(QStringLiteral("Map Tab")))
            m_mapsPage = page->toULongLong();
    return GetMapsPage();
}

CSmartObject* CZV_TreeManager::CreateFDGraph()
{
    if (CSmartObject* graph = FindFDGraph())
        return graph;
    QWidget* mapsPage = FindMapsPage();
    if (!mapsPage)
        return nullptr;
    CDumbObject* made = zv::CreateRegisteredObject("CFDGraph");
    auto* graph = dynamic_cast<CSmartObject*>(made);
    auto* page = dynamic_cast<IZV_SummaryMapPage*>(made);
    if (!graph || !page) {
        delete made;
        return nullptr;
    }
    page->SetPageWidget(mapsPage);
    graph->SetStringProperty(kNameKey, QStringLiteral("FD Graph"), kSilent);
    graph->SetStringProperty(kDescriptionKey, QString(), kSilent);
    if (!AddChild(graph))
        return nullptr;
    const CAppInfo* info = GetAppInfo();
    const QVariant* shortName = info ? info->GetArg(CAppInfo::kAppShortName) : nullptr;
    graph->SetStringProperty(kUserNameKey,
                             tr("Force-Directed ") + (shortName ? shortName->toString() : QString()) + tr(" Graph"),
                             kNotifyWhenKeyNotifies);
    return graph;
}

int CZV_TreeManager::DeleteFDGraph()
{
    if (!m_model)
        return 1;
    if (CSmartObject* graph = FindFDGraph())
        DeleteChild(graph, true, true);
    return 0;
}

void CZV_TreeManager::ProcessObject(CDataTransfer* /*packet*/)
{
    QWidget* mapsPage = FindMapsPage();
    IZV_SummaryMapPage* graph = FindSummaryMap();
    if (!mapsPage || !graph)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    graph->ShowOnPage(mapsPage);
    // A document gives back what it held: a summary map saved without nodes stays without them
    // (and every event's "Node IDs" as saved) until the user or the level asks for one.
    if (!graph->GetRootNodeObject())
        return;
    graph->RunWithPageCurrent(mapsPage, [this, alive] {
        if (*alive)
            DoCreateZorvaneMap();
    });
}

qint32 CZV_TreeManager::DoCreateZorvaneMap()
{
    if (m_building) {
        m_rebuildAsked = true;
        return kBuilt;
    }
    const std::shared_ptr<bool> alive = m_alive;
    qint32 result = kBuilt;
    do {
        m_rebuildAsked = false;
        m_building = true;
        result = BuildSummaryMap();
        if (!*alive)
            return result;
        m_building = false;
    } while (m_rebuildAsked);
    return result;
}

qint32 CZV_TreeManager::BuildSummaryMap()
{
    if (!m_model)
        return kNoModel;
    CSmartListMode* packet = m_model->GetCurrentPacket();
    if (!packet || packet->GetIntProperty(CRowColumn::kUsedNumberOfRowsKey) < 1)
        return kNoRows;
    CSmartObject* graphObject = CreateFDGraph();
    if (!graphObject)
        return kNoGraph;
    auto* graph = dynamic_cast<IZV_SummaryMapPage*>(graphObject);
    if (!graph)
        return kNotAGraph;

    const bool paletteColours = graphObject->GetBoolProperty(kFDDifferentColorsKey);
    const bool deepest = graphObject->GetBoolProperty(kFDShowDeepestNodesKey);
    auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette());
    if (palette)
        palette->ResetRotation();
    const auto colour = [&](quint32 own) { return paletteColours && palette ? palette->GetNextColor() : own; };

    graph->ClearGraph();
    graph->ClearNodeTable();
    CRCGroup* transformed = packet->GetTransformed();
    const qint32 cellTypeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    const qint32 zoneColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Cumulative Zone IDs"));
    CRCGroup* clusterIds = packet->GetClusterIDs();

    CSmartObject* root = MakeNode({QStringLiteral("Root Node"), 0, -1, cellTypeColumn});
    if (!root)
        return kNoGraph;
    root->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    root->SetBoolProperty(kFDCanMoveKey, false, kSilent);
    graph->AddChildNode(nullptr, root);
    graph->SetNodeDuration(root, graphObject->GetIntProperty(kFDInitialDurationKey));
    FinishNode(root,
               double(m_model->GetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey)) +
                   double(m_model->GetIntProperty(CZV_CellTypeMap::kTotalUnclassifiedEventsKey)),
               tr("All Events"), kRootGrey);

    QList<CZV_CellType*> cellTypes;
    if (CZV_AllCellTypes* list = m_model->GetAllCellTypes())
        list->CollectCellTypes(cellTypes);
    for (qint32 p = 1; p <= qint32(cellTypes.size()); ++p) {
        CZV_CellType* cellType = cellTypes[p - 1];
        const qint32 kind = cellType->GetIntProperty(CZV_CellType::kClassificationTypeKey);
        if (!cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey) || (kind != 0 && kind != 2))
            continue;
        const QString cellTypeName = cellType->GetName();
        CSmartObject* node = MakeNode({cellTypeName, 1, p, cellTypeColumn});
        if (!node)
            continue;
        if (graph->AddChildNode(root, node) != 0) {
            delete node;
            continue;
        }
        FinishNode(node, cellType->GetDoubleProperty(CZV_CellType::kCellTypeTotalEventsKey),
                   cellType->GetStringProperty(kUserNameKey),
                   colour(cellType->GetUIntProperty(CZV_CellType::kCellTypeColorKey)));
        graph->SetNodeObjectPath(node, cellType->GetObjectPath());

        CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones();
        const qint32 stageCount = stages ? stages->GetChildCount() : 0;
        const qint32 base = cellType->GetIntProperty(CZV_CellType::kZoneBaseIndexKey);
        const std::vector<zv::HalvexHost> hosts =
            deepest ? zv::HalvexHostsOf(*cellType) : std::vector<zv::HalvexHost>();
        for (qint32 j = 0; j < stageCount; ++j) {
            auto* stage = dynamic_cast<CZV_CellTypeZone*>(stages->GetChildAt(j));
            if (!stage || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey) || (j == 0 && stageCount >= 2))
                continue;
            const QString prefix = cellTypeName + QStringLiteral("_") + stage->GetName();
            // A cell type of one stage has no stage node: its Halvex nodes hang under it.
            CSmartObject* parent = node;
            if (stageCount >= 2) {
                CSmartObject* stageNode = MakeNode({prefix, 2, base + j, zoneColumn});
                if (!stageNode)
                    continue;
                if (graph->AddChildNode(node, stageNode) != 0) {
                    delete stageNode;
                    continue;
                }
                FinishNode(stageNode, stage->GetDoubleProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey),
                           stage->GetStringProperty(kUserNameKey),
                           colour(stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey)));
                graph->SetNodeObjectPath(stageNode, cellType->GetObjectPath());
                parent = stageNode;
            }
            // The named statistics of every Halvex graph's zone of this stage, numbered across
            // the graphs.
            qint32 n = 0;
            for (const zv::HalvexHost& host : hosts) {
                const CZV_HalvexZone* zone = host.ZoneAt(j);
                if (!zone)
                    continue;
                const qint32 column = host.ClusterColumn(clusterIds);
                QList<CZV_HalvexStat*> named;
                zone->CollectNamedStats(named, false);
                for (const CZV_HalvexStat* stat : std::as_const(named)) {
                    const qint64 key =
                        qint64(stat->GetPropertyValue(CZV_HalvexStat::kHalvexStatCombinationKeyKey).toULongLong());
                    CSmartObject* halvexNode =
                        MakeNode({prefix + QStringLiteral("_") + stat->GetName() + QString::number(n++), 3, key, column});
                    if (!halvexNode)
                        continue;
                    if (graph->AddChildNode(parent, halvexNode) != 0) {
                        delete halvexNode;
                        continue;
                    }
                    FinishNode(halvexNode, stat->GetDoubleProperty(CZV_HalvexStat::kHalvexStatAbnormalEventsKey),
                               stat->GetStringProperty(CZV_HalvexStat::kStatAliasKey),
                               colour(stat->GetUIntProperty(CZV_HalvexStat::kHalvexStatAnimateColorKey)));
                    graph->SetNodeObjectPath(halvexNode, cellType->GetObjectPath());
                }
            }
        }
    }

    if (CZV_OtherCellType* waste = m_model->GetWaste()) {
        const double unclassified = waste->GetDoubleProperty(CZV_OtherCellType::kUnclassifiedNumEventsKey);
        if (unclassified > 0) {
            CSmartObject* node = MakeNode({waste->GetName(), 4, 0, cellTypeColumn});
            if (node && graph->AddChildNode(root, node) == 0)
                FinishNode(node, unclassified, tr("Unclassified"),
                           waste->GetUIntProperty(CZV_OtherCellType::kWasteColorKey));
            else
                delete node;
        }
    }

    graph->StartLayout();
    UpdateNodeValues();

    const std::shared_ptr<bool> alive = m_alive;
    WaitForLayout();
    if (!*alive)
        return kBuilt;

    if (IZV_SummaryMapPage* again = FindSummaryMap(); again && again->GetMapCanvas() && m_model)
        again->SelectRootDrawable();
    if (IsUserAbortSet())
        return kBuilt;
    Notify(MAP_REBUILT, kNotifyPlain, nullptr);
    return kBuilt;
}

void CZV_TreeManager::WaitForLayout()
{
    m_layoutFinished = false;
    const std::shared_ptr<bool> alive = m_alive;
    QElapsedTimer clock;
    clock.start();
    // The pass may delete the registry: nothing of it is touched after a pass but through alive.
    const bool servedByRoot = dynamic_cast<CBrilliantObject*>(GetRoot()) != nullptr;
    while (*alive && !m_layoutFinished && !IsUserAbortSet() && clock.elapsed() < kLayoutWaitMs) {
        if (servedByRoot)
            ProcessAppEvents(QEventLoop::AllEvents, 1);
        else
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

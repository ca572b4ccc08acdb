// The summary map's Halvex nodes: the named statistics of every Halvex graph on a cell type's
// page become nodes under their stage, numbered across the graphs, each matching the events of
// its combination in its graph's cluster column; and the stage statistics of an analysis count
// the Halvex statistics they bind.

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Information/CAllDescriptiveInformation.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CanvasObjects/FDGraph.h"
#include "StateModel/CanvasObjects/FDNode.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/CellTypes/ZV_ZoneStat.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/HalvexGraphFixture.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/Renderers/ZV_PlotParamHalvexGraph.h"

#include <gtest/gtest.h>

#include <QtWidgets/QVBoxLayout>

#include <map>

namespace {

using halvexgraphtest::HalvexPage;

// Two analysed Halvex graphs on the cell type's page, both over FL1 and FL2, and a "Maps" page
// for the summary map.  Stage Early is the cell type's second stage, so its Halvex zone is the
// graphs' second.
struct TwoGraphs
{
    HalvexPage p{900, true};
    QWidget mapsWindow;
    QWidget* mapsPage = new QWidget(&mapsWindow);
    CZV_DragHalvexGraph* hosts[2] = {nullptr, nullptr};
    CZV_HalvexGraph* graphs[2] = {nullptr, nullptr};
    CZV_TreeManager* registry = nullptr;

    TwoGraphs()
    {
        auto* layout = new QVBoxLayout(&mapsWindow);
        layout->addWidget(mapsPage);
        mapsWindow.resize(800, 600);
        mapsWindow.show();
        p.f.model.tree.root->namedAnswers.insert(CZV_TreeManager::MAP_TAB_REQUEST,
                                                 {QStringLiteral("Map Tab"), modeltest::AddressOf(mapsPage)});
        p.f.model.tree.root->namedAnswers.insert(
            CListModeEngine::ENGINE_REQUEST, {QStringLiteral("ListModeEnginePtr"), ObjectAddress(p.f.model.tree.engine)});
        hosts[0] = p.AddHost(QString(), 10);
        hosts[1] = p.AddHost(QString(), 620);
        for (qint32 g = 0; g < 2; ++g) {
            graphs[g] = HalvexPage::GraphOf(hosts[g]);
            if (!graphs[g])
                return;
            CZV_HalvexAllPlots* options = graphs[g]->GetHalvexOptions();
            for (qint32 i = 0; i < options->GetChildCount(); ++i)
                options->GetChildAt(i)->SetBoolProperty(CZV_PlotParamHalvexGraph::kPlotHalvexEnableKey, i < 2,
                                                        CPropertyManager::kSilent);
        }
        for (CZV_HalvexGraph* graph : graphs)
            HalvexPage::Recompute(graph);
        registry = dynamic_cast<CZV_TreeManager*>(p.f.model.document->GetTreeManager());
    }

    // The statistic at that place of degree 1 of Early's Halvex zone in graph g, given the alias.
    CZV_HalvexStat* Name(qint32 g, qint32 which, const QString& alias) const
    {
        CZV_HalvexZone* zone = graphs[g] ? graphs[g]->GetAllZones()->GetZoneAt(1) : nullptr;
        CZV_HalvexDegree* degree = zone ? zone->GetDegreeAt(1) : nullptr;
        CZV_HalvexStat* stat = degree ? degree->GetStatAt(which) : nullptr;
        if (stat)
            stat->SetStringProperty(CZV_HalvexStat::kStatAliasKey, alias, CPropertyManager::kSilent);
        return stat;
    }

    CFDGraph* Map() const { return registry ? dynamic_cast<CFDGraph*>(registry->FindFDGraph()) : nullptr; }
};

TEST(SummaryMapHalvex, NamedStatisticsOfTwoGraphsBecomeNodesNumberedAcrossTheGraphs)
{
    TwoGraphs t;
    ASSERT_NE(t.graphs[0], nullptr);
    ASSERT_NE(t.graphs[1], nullptr);
    ASSERT_NE(t.registry, nullptr);
    ASSERT_EQ(t.p.f.stages[0]->GetIndexInParent(), 1);
    // Different statistics in the two graphs, so each combination has one node.
    const struct
    {
        qint32 graph;
        qint32 which;
        const char* alias;
    } named[] = {{0, 0, "One"}, {0, 1, "Two"}, {1, 2, "Three"}, {1, 3, "Four"}};
    std::vector<CZV_HalvexStat*> stats;
    for (const auto& n : named) {
        stats.push_back(t.Name(n.graph, n.which, QString::fromLatin1(n.alias)));
        ASSERT_NE(stats.back(), nullptr) << n.alias;
        stats.back()->SetUIntProperty(CZV_HalvexStat::kHalvexStatAnimateColorKey, 0xFF102030u + n.which,
                                      CPropertyManager::kSilent);
    }
    auto* map = dynamic_cast<CFDGraph*>(t.registry->CreateFDGraph());
    ASSERT_NE(map, nullptr);
    map->SetIntProperty(CFDGraph::kFDInitialDurationKey, 20, CPropertyManager::kSilent);
    ASSERT_EQ(t.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);

    const QString prefix = t.p.f.cellType->GetName() + QStringLiteral("_") + t.p.f.stages[0]->GetName();
    CFDNode* stageNode = nullptr;
    QStringList names;
    for (const CFDNodeTableEntry& entry : map->GetNodeTable()) {
        names << (entry.node ? entry.node->GetName() : QString());
        if (entry.node && entry.node->GetName() == prefix)
            stageNode = dynamic_cast<CFDNode*>(entry.node);
    }
    ASSERT_NE(stageNode, nullptr) << names.join(QLatin1Char(' ')).toStdString();
    const QList<CFDNode*> children = stageNode->GetChildNodes();
    ASSERT_EQ(children.size(), qsizetype(std::size(named)));
    CSmartListMode* packet = t.p.f.model.document->GetCurrentPacket();
    CRCGroup* ids = packet->GetClusterIDs();
    const std::vector<CFDNodeTableEntry>& table = map->GetNodeTable();
    for (qint32 i = 0; i < qint32(children.size()); ++i) {
        SCOPED_TRACE(named[i].alias);
        CFDNode* node = children[i];
        const CZV_HalvexStat* stat = stats[size_t(i)];
        EXPECT_EQ(node->GetName(), prefix + QStringLiteral("_") + stat->GetName() + QString::number(i));
        EXPECT_EQ(node->GetStringProperty(CDumbObject::kUserNameKey), QString::fromLatin1(named[i].alias));
        EXPECT_EQ(node->GetIntProperty(CFDNode::kFDTypeKey), 3);
        EXPECT_DOUBLE_EQ(node->GetDoubleProperty(CFDNode::kFDNumberKey),
                         stat->GetDoubleProperty(CZV_HalvexStat::kHalvexStatAbnormalEventsKey));
        EXPECT_EQ(node->GetUIntProperty(CDumbObject::kColorKey), 0xFF102030u + quint32(named[i].which));
        EXPECT_EQ(node->GetNodeObjectPath(), t.p.f.cellType->GetObjectPath());
        ASSERT_GE(node->GetNodeIndex(), 0);
        const CFDNodeTableEntry& entry = table[size_t(node->GetNodeIndex())];
        EXPECT_EQ(entry.groupType, CFDNodeTableEntry::kClusterIdGroup);
        EXPECT_EQ(entry.value, qint64(stat->combinationKey));
        const QString column = t.hosts[named[i].graph]->GetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey);
        EXPECT_EQ(entry.column, CRCGroup::FindChildIndex(ids, column));
    }
    EXPECT_NE(table[size_t(children[0]->GetNodeIndex())].column, table[size_t(children[2]->GetNodeIndex())].column);

    // A Halvex node's events are its combination's events of the stage; the rest of the stage's
    // events stay on the stage node, so together they are the stage's.
    std::map<qint32, double> counts;
    const qint32 nodeColumn = t.p.f.Column(QStringLiteral("Node IDs"));
    for (qint32 r = 0; r < packet->GetIntProperty(CRowColumn::kUsedNumberOfRowsKey); ++r)
        counts[qint32(t.p.f.model.Cell(r, nodeColumn))] += 1;
    double stageEvents = 0;
    const CZV_HalvexZone* early = t.graphs[0]->GetAllZones()->GetZoneAt(1);
    for (qint32 d = 0; d < early->GetChildCount(); ++d)
        stageEvents += early->GetDegreeAt(d)->events;
    double halvexEvents = 0;
    for (qint32 i = 0; i < qint32(children.size()); ++i) {
        SCOPED_TRACE(named[i].alias);
        EXPECT_GT(stats[size_t(i)]->events, 0);
        EXPECT_DOUBLE_EQ(counts[children[i]->GetNodeIndex()], stats[size_t(i)]->events);
        halvexEvents += stats[size_t(i)]->events;
    }
    EXPECT_GT(counts[stageNode->GetNodeIndex()], 0);
    EXPECT_DOUBLE_EQ(counts[stageNode->GetNodeIndex()] + halvexEvents, stageEvents);

    // Without the deepest nodes the stage has none.
    map->SetBoolProperty(CFDGraph::kFDShowDeepestNodesKey, false, CPropertyManager::kSilent);
    ASSERT_EQ(t.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    for (const CFDNodeTableEntry& entry : t.Map()->GetNodeTable())
        EXPECT_NE(entry.node->GetIntProperty(CFDNode::kFDTypeKey), 3) << entry.node->GetName().toStdString();
}

TEST(SummaryMapHalvex, AnAnalysisCountsTheHalvexStatisticsItsStagesBind)
{
    TwoGraphs t;
    ASSERT_NE(t.graphs[1], nullptr);
    ASSERT_NE(t.registry, nullptr);
    auto* batch = new CSmartObject(QStringLiteral("Batch System"), QString());
    t.p.f.model.tree.root->AddChild(batch);
    batch->AddChild(new CAllDescriptiveInformation(QStringLiteral("Batch File Columns"), t.p.f.model.tree.information,
                                                   QString()));
    for (const auto& [g, which] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 2}, std::pair{1, 3}})
        ASSERT_NE(t.Name(g, which, QStringLiteral("S%1").arg(which)), nullptr);
    CZV_ZoneStat::Context().boundHalvexStatistics = 99;
    CZV_CellTypeMap* model = t.p.f.model.document;
    // An automatic analysis binds the named statistics: two of each graph in Early, none elsewhere.
    model->Flags().running = true;
    for (qint32 round = 0; round < 2; ++round) {
        model->SetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey, true, CPropertyManager::kSilent);
        t.registry->OnAnalysisInitialized();
        EXPECT_EQ(CZV_ZoneStat::Context().boundHalvexStatistics, 4) << "round " << round;
        t.registry->OnAnalysisFinished();
    }
    model->Flags().running = false;
    // Without stage statistics asked for, nothing is bound and the count stays.
    t.registry->OnAnalysisInitialized();
    EXPECT_EQ(CZV_ZoneStat::Context().boundHalvexStatistics, 4);
}

}  // namespace

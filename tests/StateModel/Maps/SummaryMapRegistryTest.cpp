// The registry of model maps with its summary map: the node tree and table built from the model,
// every event's node in "Node IDs", the script commands, the wait for the layout, the animation
// list with its blink and the stage statistics of an analysis.

#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CActionManager.h"
#include "StateModel/CanvasObjects/SummaryMapFixture.h"
#include "Utilities/UserAbort.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QTabWidget>

namespace {

using maptest::EventRow;
using maptest::MapFixture;

double Midpoint(CZV_CellType* cellType, qint32 stage)
{
    const CZV_CellTypeZone* zone = cellType->GetAllCellTypeZones()->GetZoneAt(stage);
    return (zone->CachedStart() + zone->CachedEnd()) / 2;
}

// A graph made before the build, with short moves so that layouts settle quickly.
CFDGraph* QuickGraph(MapFixture& f)
{
    auto* graph = dynamic_cast<CFDGraph*>(f.registry->CreateFDGraph());
    if (graph)
        graph->SetIntProperty(CFDGraph::kFDInitialDurationKey, 20, CPropertyManager::kSilent);
    return graph;
}

TEST(SummaryMapRegistry, NodeTableFollowsTheModel)
{
    MapFixture f;
    f.BuildThreeCellTypes();
    f.WriteRows({{f.pa, 0}, {f.pc, 0}, {0, 0}});
    ASSERT_NE(QuickGraph(f), nullptr);
    ASSERT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    CFDGraph* graph = f.Graph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetStringProperty(CDumbObject::kUserNameKey).left(15), QStringLiteral("Force-Directed "));
    EXPECT_TRUE(graph->GetStringProperty(CDumbObject::kUserNameKey).endsWith(QStringLiteral(" Graph")));

    const qint32 base = f.a->GetIntProperty(CZV_CellType::kZoneBaseIndexKey);
    struct Row
    {
        const char* name;
        const char* userName;
        qint32 type;
        qint64 value;
    };
    const Row rows[] = {
        {"Root Node", "All Events", 0, -1}, {"A", "A", 1, qint64(f.pa)}, {"A_A2", "A2", 2, base + 1},
        {"A_A3", "A3", 2, base + 2},        {"C", "C", 1, qint64(f.pc)}, {"Waste", "Unclassified", 4, 0},
    };
    const std::vector<CFDNodeTableEntry>& table = graph->GetNodeTable();
    QStringList names;
    for (const CFDNodeTableEntry& entry : table)
        names.append(entry.node ? entry.node->GetName() : QStringLiteral("-"));
    ASSERT_EQ(table.size(), std::size(rows)) << names.join(QLatin1Char(' ')).toStdString();
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        auto* node = dynamic_cast<CFDNode*>(table[i].node);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetName(), QString::fromLatin1(rows[i].name));
        EXPECT_EQ(node->GetStringProperty(CDumbObject::kUserNameKey), QString::fromLatin1(rows[i].userName));
        EXPECT_EQ(node->GetIntProperty(CFDNode::kFDTypeKey), rows[i].type);
        EXPECT_EQ(table[i].value, rows[i].value);
        EXPECT_EQ(node->GetNodeIndex(), qint32(i));
        EXPECT_EQ(table[i].groupIndex, f.model.packet->GetTransformedIndex());
        EXPECT_EQ(table[i].groupType, CFDNodeTableEntry::kTransformedGroup);
    }
    auto* root = graph->GetRootNode();
    EXPECT_EQ(root->GetUIntProperty(CDumbObject::kColorKey), 0xFFA0A0A4u);
    EXPECT_FALSE(root->GetBoolProperty(CFDNode::kFDCanMoveKey));
    EXPECT_DOUBLE_EQ(root->GetDoubleProperty(CFDNode::kFDNumberKey), 10000);
    EXPECT_EQ(table[2].column, f.Column("Cumulative Zone IDs"));
    EXPECT_EQ(table[1].column, f.Column("CellType IDs"));
    // Stages hang under their cell type; C with one stage has none.
    EXPECT_EQ(dynamic_cast<CFDNode*>(table[2].node)->GetParentNode(), table[1].node);
    EXPECT_TRUE(dynamic_cast<CFDNode*>(table[4].node)->GetChildNodes().isEmpty());
    EXPECT_EQ(dynamic_cast<CFDNode*>(table[2].node)->GetNodeObjectPath(), f.a->GetObjectPath());
}

TEST(SummaryMapRegistry, EveryEventGetsItsNode)
{
    MapFixture f;
    f.BuildThreeCellTypes();
    const std::vector<EventRow> events = {
        // Below A2 the event lies in the first stage only, which has no node of its own.
        {f.pa, float(f.a->GetAllCellTypeZones()->GetZoneAt(1)->CachedStart() / 2)},
        {f.pa, float(Midpoint(f.a, 1))},
        {f.pa, float(Midpoint(f.a, 2))},
        {f.pb, 50},                       {f.pc, 50},                       {0, 10},
    };
    f.WriteRows(events);
    ASSERT_NE(QuickGraph(f), nullptr);
    ASSERT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    const float expected[] = {1, 2, 3, -1, 4, 5};
    const qint32 nodes = f.Column("Node IDs");
    for (size_t r = 0; r < std::size(expected); ++r)
        EXPECT_EQ(f.model.Cell(qint32(r), nodes), expected[r]) << "row " << r;
}

TEST(SummaryMapRegistry, SelectiveOnlyModelGetsRootAndWaste)
{
    MapFixture f;
    f.model.document->GetAllCellTypes()->GetOtherEvents()->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false,
                                                                            CPropertyManager::kSilent);
    CZV_CellType* s = f.model.AddCellType(QStringLiteral("S"), 1);
    s->SetDoubleProperty(CZV_CellType::kCellTypeTotalEventsKey, 10, CPropertyManager::kSilent);
    f.model.document->GetWaste()->SetDoubleProperty(CZV_OtherCellType::kUnclassifiedNumEventsKey, 5,
                                                    CPropertyManager::kSilent);
    f.WriteRows({{0, 0}, {1, 0}});
    ASSERT_NE(QuickGraph(f), nullptr);
    ASSERT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    const std::vector<CFDNodeTableEntry>& table = f.Graph()->GetNodeTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].node->GetName(), QStringLiteral("Root Node"));
    EXPECT_EQ(table[1].node->GetName(), QStringLiteral("Waste"));
}

TEST(SummaryMapRegistry, RebuildWithoutRowsLeavesTheMap)
{
    MapFixture f;
    f.BuildThreeCellTypes();
    f.WriteRows({{f.pa, 0}});
    ASSERT_NE(QuickGraph(f), nullptr);
    ASSERT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    CFDNode* root = f.Graph()->GetRootNode();
    f.model.packet->SetUsedRows(0);
    EXPECT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kNoRows);
    EXPECT_EQ(f.Graph()->GetRootNode(), root);
    EXPECT_EQ(f.Graph()->GetNodeTable().size(), 6u);
}

TEST(SummaryMapRegistry, PaletteColoursAreTheSameOnEveryRebuild)
{
    MapFixture f;
    f.BuildThreeCellTypes();
    f.WriteRows({{f.pa, 0}});
    CFDGraph* graph = QuickGraph(f);
    ASSERT_NE(graph, nullptr);
    graph->SetBoolProperty(CFDGraph::kFDDifferentColorsKey, true, CPropertyManager::kSilent);
    const auto colours = [&] {
        std::vector<quint32> list;
        for (const CFDNodeTableEntry& entry : f.Graph()->GetNodeTable())
            list.push_back(entry.node->GetUIntProperty(CDumbObject::kColorKey));
        return list;
    };
    ASSERT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    const std::vector<quint32> first = colours();
    EXPECT_NE(first[1], 0xFFCC2020u);  // from the palette, not the cell type's own
    ASSERT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    EXPECT_EQ(colours(), first);
}

TEST(SummaryMapRegistry, MissingPiecesGiveTheirCodes)
{
    CZV_TreeManager lone(QStringLiteral("Zorvane Tree"), QStringLiteral("Zorvane Tree"));
    EXPECT_EQ(lone.DeleteFDGraph(), 1);
    EXPECT_EQ(lone.DoCreateZorvaneMap(), CZV_TreeManager::kNoModel);
    EXPECT_EQ(lone.FindFDGraph(), nullptr);

    // Without a "Maps" page there is no summary map.
    analysistest::AnalysisFixture model;
    auto* registry = dynamic_cast<CZV_TreeManager*>(model.document->GetTreeManager());
    ASSERT_NE(registry, nullptr);
    model.packet->SetUsedRows(3);
    EXPECT_EQ(registry->CreateFDGraph(), nullptr);
    EXPECT_EQ(registry->DoCreateZorvaneMap(), CZV_TreeManager::kNoGraph);
}

TEST(SummaryMapRegistry, CommandsAreNumberedFromTheBase)
{
    const char* names[] = {"CreateZorvaneMap", "DeleteZorvaneMap", "GetOstrel", "GetZorvaneMap"};
    for (qint64 i = 0; i < 4; ++i) {
        const CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_TreeManager"),
                                                                  QString::fromLatin1(names[i]));
        ASSERT_NE(action, nullptr) << names[i];
        EXPECT_EQ(action->identifier, CZV_TreeManager::s_commandBase + i) << names[i];
    }
}

TEST(SummaryMapRegistry, GetOstrelAndGetZorvaneMapAnswer)
{
    CZV_TreeManager alone(QStringLiteral("Zorvane Tree"), QStringLiteral("Zorvane Tree"));
    CDataTransfer none;
    alone.DoGetOstrel(&none);
    EXPECT_EQ(none.m_errorCode, 2);
    EXPECT_EQ(none.m_errorMessage, QStringLiteral("No Ostrel' map found.")) << "a registry without its model";

    MapFixture f;
    for (const qint32 index : {-1, 0}) {  // no t-SNE maps in the model: 0 is the count
        CDataTransfer packet;
        packet.SetArg(CDataTransfer::ArgName(1), index);
        f.registry->DoGetOstrel(&packet);
        EXPECT_EQ(packet.m_errorCode, 2) << index;
        EXPECT_EQ(packet.m_errorMessage, QStringLiteral("Illegal Ostrel' map requested.")) << index;
    }
    CDataTransfer self;
    f.registry->DoGetZorvaneMap(&self);
    ASSERT_NE(self.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(self.GetArg(CDataTransfer::ReturnName())->toULongLong(), ObjectAddress(f.registry));
}

TEST(SummaryMapRegistry, CreateCommandBuildsAndDeleteCommandRemoves)
{
    MapFixture f;
    f.BuildThreeCellTypes();
    f.WriteRows({{f.pa, 0}});
    ASSERT_NE(QuickGraph(f), nullptr);
    maptest::CRegistryListener listener(f.registry);
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("NO_OSTREL"));
    packet.SetArg(CDataTransfer::ArgName(2), QStringLiteral("SHOW"));
    f.registry->DoCreateZorvaneMapCommand(&packet);
    ASSERT_NE(f.Graph()->GetRootNode(), nullptr);
    EXPECT_EQ(f.Graph()->GetNodeTable().size(), 6u);
    EXPECT_EQ(listener.rebuilt, 1);
    EXPECT_TRUE(f.registry->IsLayoutFinished());
    CDataTransfer none;
    f.registry->DoDeleteZorvaneMap(&none);
    EXPECT_EQ(f.registry->FindFDGraph(), nullptr);
}

TEST(SummaryMapRegistry, AbortEndsTheWaitWithoutTheRebuiltNotification)
{
    MapFixture f;
    f.BuildThreeCellTypes();
    f.WriteRows({{f.pa, 0}});
    CFDGraph* graph = QuickGraph(f);
    ASSERT_NE(graph, nullptr);
    graph->SetIntProperty(CFDGraph::kFDInitialDurationKey, 3000, CPropertyManager::kSilent);
    maptest::CRegistryListener listener(f.registry);
    SetUserAbort();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    ResetUserAbort();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(listener.rebuilt, 0);
}

TEST(SummaryMapRegistry, RebuildAskedDuringTheWaitRunsOnceAfterIt)
{
    MapFixture f;
    f.BuildThreeCellTypes();
    f.WriteRows({{f.pa, 0}});
    ASSERT_NE(QuickGraph(f), nullptr);
    maptest::CRegistryListener listener(f.registry);
    qint32 asked = 0;
    QTimer::singleShot(0, &f.window, [&] {
        ++asked;
        CDataTransfer none;
        f.registry->DoCreateZorvaneMapCommand(&none);  // during the first wait
    });
    ASSERT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(listener.rebuilt, 2);
    EXPECT_EQ(f.Graph()->GetNodeTable().size(), 6u);
    EXPECT_NE(f.Graph()->GetRootNode(), nullptr);
}

TEST(SummaryMapRegistry, RegistryDeletedDuringTheWaitIsNotTouched)
{
    MapFixture f;
    f.BuildThreeCellTypes();
    f.WriteRows({{f.pa, 0}});
    ASSERT_NE(QuickGraph(f), nullptr);
    QTimer::singleShot(0, &f.window, [&] { f.model.document->DeleteChild(f.registry, false, false); });
    EXPECT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    EXPECT_EQ(f.model.document->GetTreeManager(), nullptr);
}

TEST(SummaryMapRegistry, BusyModelIgnoresTheAnalysisSteps)
{
    MapFixture f;
    f.BuildThreeCellTypes();
    f.WriteRows({{f.pa, float(Midpoint(f.a, 1))}});
    ASSERT_NE(QuickGraph(f), nullptr);
    ASSERT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    const qint32 nodes = f.Column("Node IDs");
    ASSERT_EQ(f.model.Cell(0, nodes), 2.0f);
    f.model.document->SetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey, true, CPropertyManager::kSilent);
    f.model.document->Notify(CZV_CellTypeMap::MODEL_NOTIFICATION, CZV_CellTypeMap::kEnterLightDisplay, nullptr);
    EXPECT_TRUE(f.registry->IsBusy());
    f.WriteRows({{f.pc, 50}});
    f.model.document->Notify(CZV_CellTypeMap::MODEL_NOTIFICATION, CZV_CellTypeMap::kAnalysisFinished, nullptr);
    EXPECT_EQ(f.model.Cell(0, nodes), 2.0f);  // not rewritten
    EXPECT_TRUE(f.model.document->GetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey));
    f.model.document->Notify(CZV_CellTypeMap::MODEL_NOTIFICATION, CZV_CellTypeMap::kLeaveLightDisplay, nullptr);
    EXPECT_FALSE(f.registry->IsBusy());
    f.model.document->Notify(CZV_CellTypeMap::MODEL_NOTIFICATION, CZV_CellTypeMap::kAnalysisFinished, nullptr);
    EXPECT_EQ(f.model.Cell(0, nodes), 4.0f);
    EXPECT_FALSE(f.model.document->GetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey));
}

// --- Animations ---------------------------------------------------------------------------------

CDataTransfer Animation(const QString& name, bool on, const QString& entry = QString(), qint32 value = 0)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Animate On"), on);
    packet.SetArg(QStringLiteral("Animate Name"), name);
    if (!entry.isEmpty())
        packet.SetArg(entry, value);
    return packet;
}

TEST(SummaryMapRegistry, AnimationListKeepsOneEntryPerName)
{
    MapFixture f;
    maptest::CRegistryListener listener(f.registry);
    CDataTransfer first = Animation(QStringLiteral("R1"), true, QStringLiteral("Animate ID"), 3);
    CDataTransfer second = Animation(QStringLiteral("R1"), true, QStringLiteral("Animate Color"), 7);
    f.registry->AnimateNodes(&first);
    f.registry->AnimateNodes(&second);
    auto list = f.registry->GetAnimations();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.value(QStringLiteral("R1"))->GetArg(QStringLiteral("Animate ID"))->toInt(), 3);
    EXPECT_EQ(list.value(QStringLiteral("R1"))->GetArg(QStringLiteral("Animate Color"))->toInt(), 7);
    EXPECT_NE(f.registry->GetBlinkTimerId(), -1);

    CDataTransfer unknown = Animation(QStringLiteral("R9"), false);
    f.registry->AnimateNodes(&unknown);
    EXPECT_EQ(f.registry->GetAnimations().size(), 1);
    EXPECT_TRUE(listener.blinks.empty());

    CDataTransfer off = Animation(QStringLiteral("R1"), false);
    f.registry->AnimateNodes(&off);
    EXPECT_TRUE(f.registry->GetAnimations().isEmpty());
    EXPECT_EQ(f.registry->GetBlinkTimerId(), -1);
    ASSERT_EQ(listener.blinks.size(), 1u);
    EXPECT_EQ(listener.blinks[0], CZV_TreeManager::kBlinkStopped);
    // Off for an unknown name on an empty list still tells the listeners.
    f.registry->AnimateNodes(&unknown);
    ASSERT_EQ(listener.blinks.size(), 2u);
    EXPECT_EQ(listener.blinks[1], CZV_TreeManager::kBlinkStopped);
}

TEST(SummaryMapRegistry, BlinkAlternatesAndStartsAgainOn)
{
    MapFixture f;
    maptest::CRegistryListener listener(f.registry);
    CDataTransfer on = Animation(QStringLiteral("N"), true);
    f.registry->AnimateNodes(&on);
    ASSERT_TRUE(MapFixture::SpinUntil([&] { return listener.blinks.size() >= 2; }, 3000));
    EXPECT_EQ(listener.blinks[0], CZV_TreeManager::kBlinkOn);
    EXPECT_EQ(listener.blinks[1], CZV_TreeManager::kBlinkOff);
    CDataTransfer off = Animation(QStringLiteral("N"), false);
    f.registry->AnimateNodes(&off);
    listener.blinks.clear();
    f.registry->AnimateNodes(&on);
    ASSERT_TRUE(MapFixture::SpinUntil([&] { return !listener.blinks.empty(); }, 3000));
    EXPECT_EQ(listener.blinks[0], CZV_TreeManager::kBlinkOn);
}

TEST(SummaryMapRegistry, NodeAnimationReachesCanvasCellTypesAndList)
{
    MapFixture f;
    f.BuildThreeCellTypes();
    f.WriteRows({{f.pa, 0}});
    ASSERT_NE(QuickGraph(f), nullptr);
    ASSERT_EQ(f.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    CFDGraph* graph = f.Graph();
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Animate On"), true);
    packet.SetArg(QStringLiteral("Animate Name"), QStringLiteral("A_A2"));
    packet.SetArg(QStringLiteral("Node Index"), 2);
    f.registry->AnimateFromNode(&packet);
    ASSERT_EQ(packet.GetArg(QStringLiteral("Animation Column"))->toInt(), f.Column("Cumulative Zone IDs"));
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animation Value"))->toLongLong(), graph->GetNodeTable()[2].value);
    EXPECT_EQ(packet.GetArg(QStringLiteral("Group Type"))->toInt(), 3);
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate Group ID"))->toInt(), f.model.packet->GetTransformedIndex());
    EXPECT_EQ(graph->GetCanvas()->GetAnimationCount(), 1);
    for (CZV_CellType* cellType : {f.a, f.b, f.c})
        EXPECT_TRUE(cellType->GetAnimations().contains(QStringLiteral("A_A2"))) << cellType->GetName().toStdString();
    EXPECT_EQ(f.registry->GetAnimations().size(), 1);
    // An index outside the table is dropped like -1.
    for (const qint32 index : {-1, 6, 99}) {
        CDataTransfer outside = Animation(QStringLiteral("X"), true, QStringLiteral("Node Index"), index);
        f.registry->AnimateFromNode(&outside);
        EXPECT_EQ(f.registry->GetAnimations().size(), 1) << index;
        EXPECT_EQ(outside.GetArg(QStringLiteral("Animation Column")), nullptr) << index;
    }
}

// --- Stage statistics ---------------------------------------------------------------------------

TEST(SummaryMapRegistry, AnalysedCountsAreRecordedForOneAnalysis)
{
    MapFixture f;
    f.BuildThreeCellTypes();
    f.WriteRows({{f.pa, 0}});
    f.model.document->SetIntProperty(CZV_CellTypeMap::kTotalAnalyzedEventsKey, 10000, CPropertyManager::kSilent);
    f.model.document->SetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey, true, CPropertyManager::kSilent);
    f.registry->OnAnalysisFinished();
    CAllInformation* information = f.model.tree.information;
    auto* section = dynamic_cast<CInfoSection*>(information->FindSection(QStringLiteral("All Analyzed Values")));
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->GetBoolProperty(CInfoSection::kKeepInfoSectionKey));
    const struct
    {
        const char* name;
        const char* value;
    } values[] = {{"Total_NumAnalyzed", "10000"}, {"A_NumAnalyzed", "4000"}, {"C_NumAnalyzed", "3000"}};
    for (const auto& v : values) {
        CInformationUnit* unit = information->FindUnitInSection(QStringLiteral("All Analyzed Values"),
                                                                QString::fromLatin1(v.name));
        ASSERT_NE(unit, nullptr) << v.name;
        EXPECT_EQ(unit->GetPropertyValue(CDumbObject::kValueKey).toString(), QString::fromLatin1(v.value)) << v.name;
    }
    EXPECT_EQ(information->FindUnitInSection(QStringLiteral("All Analyzed Values"), QStringLiteral("B_NumAnalyzed")),
              nullptr);
    EXPECT_FALSE(f.model.document->GetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey));
    // The next analysis records nothing.
    information->DeleteSection(QStringLiteral("All Analyzed Values"));
    f.registry->OnAnalysisFinished();
    EXPECT_EQ(information->FindSection(QStringLiteral("All Analyzed Values")), nullptr);
}

}  // namespace

namespace {

// --- Saving and reading -------------------------------------------------------------------------

TEST(SummaryMapRegistry, SavedMapIsReadWithItsNodesAndDrawables)
{
    MapFixture saved;
    saved.BuildThreeCellTypes();
    saved.WriteRows({{saved.pa, 0}});
    ASSERT_NE(QuickGraph(saved), nullptr);
    ASSERT_EQ(saved.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
    saved.registry->SetBoolProperty(CSmartObject::kSerializeChildrenKey, true, CPropertyManager::kSilent);
    const QByteArray bytes = archivetest::SaveBytes(saved.registry);
    ASSERT_FALSE(bytes.isEmpty());

    MapFixture read;
    read.BuildThreeCellTypes();
    ASSERT_NE(read.registry->CreateFDGraph(), nullptr);
    read.registry->SetBoolProperty(CSmartObject::kSerializeChildrenKey, true, CPropertyManager::kSilent);
    ASSERT_EQ(archivetest::LoadBytes(read.registry, bytes), 0);
    CFDGraph* graph = read.Graph();
    ASSERT_NE(graph, nullptr);
    CFDNode* root = graph->GetRootNode();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(graph->GetCanvas(), nullptr);
    // Every node found its drawable by name; none was made twice.
    qint32 nodes = 0;
    std::function<void(CFDNode*)> walk = [&](CFDNode* node) {
        ++nodes;
        EXPECT_NE(node->GetDrawable(), nullptr) << node->GetName().toStdString();
        for (CFDNode* child : node->GetChildNodes())
            walk(child);
    };
    walk(root);
    EXPECT_EQ(nodes, 6);
    EXPECT_EQ(graph->GetCanvas()->GetDragWidgetsOfClass(QStringLiteral("CDragFDNode")).size(), 6);
    // The read queues the graph's and the registry's own processing; the graph's updates the nodes.
    EXPECT_FALSE(read.model.tree.root->processor.submitted.isEmpty() && read.model.tree.root->processor.delayed.isEmpty());
    graph->ProcessObject(nullptr);
    auto* a = dynamic_cast<CFDNode*>(root->GetChild(QStringLiteral("A")));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetDrawable()->GetStringProperty(CDragFDNode::kDragFDLabelKey), QStringLiteral("A\n40.00%"));
}

// A document gives back the summary map it held: one saved without nodes (the level's maps off)
// stays without them when the registry's processing runs after the read, and every event keeps
// the "Node IDs" it was saved with; one saved with nodes is built again.
TEST(SummaryMapRegistry, ReadingBuildsNoMapThatWasNotSaved)
{
    for (const bool withNodes : {false, true}) {
        SCOPED_TRACE(withNodes ? "saved with nodes" : "saved without nodes");
        MapFixture saved;
        saved.BuildThreeCellTypes();
        saved.WriteRows({{saved.pa, 0}, {saved.pc, 0}, {0, 0}});
        ASSERT_NE(QuickGraph(saved), nullptr);
        if (withNodes) {
            ASSERT_EQ(saved.registry->DoCreateZorvaneMap(), CZV_TreeManager::kBuilt);
        }
        saved.registry->SetBoolProperty(CSmartObject::kSerializeChildrenKey, true, CPropertyManager::kSilent);
        const QByteArray bytes = archivetest::SaveBytes(saved.registry);
        ASSERT_FALSE(bytes.isEmpty());

        MapFixture read;
        read.BuildThreeCellTypes();
        read.WriteRows({{read.pa, 0}, {read.pc, 0}, {0, 0}});
        const qint32 nodeIds = read.Column("Node IDs");
        ASSERT_GE(nodeIds, 0);
        {
            CRowColumn::RowTable data = read.model.packet->LockData();
            ASSERT_NE(data, nullptr);
            for (qint32 r = 0; r < 3; ++r)
                reinterpret_cast<float*>(data[r][read.model.packet->GetTransformedIndex()])[nodeIds] = 0.0f;
            read.model.packet->UnlockData();
        }
        // The maps page is a page of the main window's tabs, as the registry's processing wants.
        auto* tabs = new QTabWidget(&read.window);
        tabs->setObjectName(QStringLiteral("MainTabWidget"));
        tabs->addTab(new QWidget, QStringLiteral("Report"));
        tabs->addTab(read.page, QStringLiteral("Maps"));
        ASSERT_NE(read.registry->CreateFDGraph(), nullptr);
        read.registry->SetBoolProperty(CSmartObject::kSerializeChildrenKey, true, CPropertyManager::kSilent);
        ASSERT_EQ(archivetest::LoadBytes(read.registry, bytes), 0);
        QuickGraph(read);
        read.registry->ProcessObject(nullptr);
        CFDGraph* graph = read.Graph();
        ASSERT_NE(graph, nullptr);
        if (!withNodes) {
            EXPECT_EQ(graph->GetRootNode(), nullptr) << "no node was made";
            EXPECT_TRUE(graph->GetNodeTable().empty());
            for (qint32 r = 0; r < 3; ++r)
                EXPECT_EQ(read.model.Cell(r, nodeIds), 0.0f) << r;
        } else {
            ASSERT_NE(graph->GetRootNode(), nullptr);
            EXPECT_EQ(graph->GetNodeTable().size(), 6u) << "the root, A and its two stages, C and Waste";
        }
    }
}

}  // namespace

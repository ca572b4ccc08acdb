// The Halvex graph on a canvas page: its host's cluster ID, names, axes and pie scales, the
// guard of its passes, notifications, the option set's change rule and keys, the per-measurement
// options, the tool tip, the menu, the animation relay and the batch entries.

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CClusterIDGroup.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "SmartSystem/CLinkageSystem.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/HalvexGraphFixture.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotParamHalvexGraph.h"
#include "Transforms/CSmartTransform.h"
#include "support/CTestLogSink.h"

#include <QtGui/QAction>

#include <gtest/gtest.h>

namespace {

using halvexgraphtest::HalvexPage;
using HalvexOptions = CZV_HalvexAllPlots;
using HalvexPlot = CZV_PlotParamHalvexGraph;

CClusterIDGroup* GroupOf(HalvexPage& p)
{
    return CZV_DragHalvexGraph::ClusterGroupOf(p.f.model.document->GetListModeEngine());
}

double Low(CSmartTransform& t)
{
    return t.GetDoubleProperty(CSmartTransform::kLowLinearRangeKey);
}
double High(CSmartTransform& t)
{
    return t.GetDoubleProperty(CSmartTransform::kHighLinearRangeKey);
}

// Switches the first `count` measurements on (the others off) and recomputes.
void Include(CZV_HalvexGraph* graph, qint32 count)
{
    HalvexOptions* options = graph->GetHalvexOptions();
    options->SetBoolProperty(HalvexOptions::kHalvexFirstTimeKey, false, CPropertyManager::kSilent);
    for (qint32 i = 0; i < options->GetChildCount(); ++i)
        options->GetChildAt(i)->SetBoolProperty(HalvexPlot::kPlotHalvexEnableKey, i < count, CPropertyManager::kSilent);
    HalvexPage::Recompute(graph);
}

}  // namespace

TEST(HalvexHost, EachHostOfAModelOwnsItsClusterIdColumn)
{
    HalvexPage p;
    CZV_DragHalvexGraph* first = p.AddHost();
    CZV_DragHalvexGraph* second = p.AddHost(QString(), 700);
    ASSERT_NE(GroupOf(p), nullptr);
    EXPECT_EQ(first->GetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey), QStringLiteral("HalvexID1"));
    EXPECT_EQ(second->GetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey), QStringLiteral("HalvexID2"));
    EXPECT_GE(first->GetClusterIDColumn(), 0);
    EXPECT_GE(second->GetClusterIDColumn(), 0);
    EXPECT_NE(first->GetClusterIDColumn(), second->GetClusterIDColumn());

    // Deleting the first frees its name and its column; the second's column follows.
    p.canvas->DeleteDragWidget(first);
    QCoreApplication::processEvents();
    EXPECT_EQ(GroupOf(p)->GetChild(QStringLiteral("HalvexID1")), nullptr);
    EXPECT_GE(second->GetClusterIDColumn(), 0);
    CZV_DragHalvexGraph* third = p.AddHost(QString(), 300);
    EXPECT_EQ(third->GetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey), QStringLiteral("HalvexID1"));
    EXPECT_NE(third->GetClusterIDColumn(), second->GetClusterIDColumn());
}

// A host added to an analysed model (whose engine holds the host's cluster ID already, so the
// packet keeps its analysis) shows the figures at once, without another analysis.
TEST(HalvexHost, AHostAddedToAnAnalysedModelShowsItsFiguresAtOnce)
{
    HalvexPage p;
    CListModeEngine* engine = p.f.model.document->GetListModeEngine();
    CClusterIDGroup* group = GroupOf(p);
    ASSERT_NE(group, nullptr);
    group->AddClusterID(QStringLiteral("HalvexID1"));
    engine->UpdateGroupsFrom(1);
    p.RestoreMeasurements();
    CZV_DragHalvexGraph* host = p.AddHost(QStringLiteral("HalvexID1"));
    ASSERT_EQ(host->GetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey), QStringLiteral("HalvexID1"));
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(host);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->IsDataReady());
    EXPECT_EQ(graph->GetClusterOffset(), host->GetClusterIDColumn());
    double abnormal = 0.0;
    for (CDumbObject* child : graph->GetAllZones()->GetChildren())
        if (auto* zone = dynamic_cast<CZV_HalvexZone*>(child); zone && zone->active)
            abnormal += zone->abnormalSum;
    EXPECT_GT(abnormal, 0.0) << "the abnormal combinations are counted";
}

TEST(HalvexHost, AStaleOrSharedNameIsReplacedAtTheLink)
{
    HalvexPage p;
    CZV_DragHalvexGraph* original = p.AddHost();
    // A stored name the engine does not hold, and a pasted copy that still carries the original's.
    CZV_DragHalvexGraph* stale = p.AddHost(QStringLiteral("HalvexID7"), 300);
    CZV_DragHalvexGraph* pasted = p.AddHost(QStringLiteral("HalvexID1"), 700);
    const QString originalName = original->GetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey);
    EXPECT_EQ(originalName, QStringLiteral("HalvexID1"));
    EXPECT_EQ(stale->GetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey), QStringLiteral("HalvexID2"));
    EXPECT_EQ(pasted->GetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey), QStringLiteral("HalvexID3"));
    // Deleting the copy leaves the original's column in place.
    p.canvas->DeleteDragWidget(pasted);
    QCoreApplication::processEvents();
    EXPECT_NE(GroupOf(p)->GetChild(originalName), nullptr);
    EXPECT_GE(original->GetClusterIDColumn(), 0);
}

TEST(HalvexHost, NoColumnForEachMissingObject)
{
    struct Case
    {
        const char* what;
        std::function<CZV_DragHalvexGraph*(HalvexPage&)> make;
    };
    const Case cases[] = {
        {"a host never linked to a model",
         [](HalvexPage&) { return new CZV_DragHalvexGraph(QStringLiteral("Loose"), QString()); }},
        {"a name the packet has no column of",
         [](HalvexPage& p) {
             CZV_DragHalvexGraph* host = p.AddHost();
             host->SetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey, QStringLiteral("Nowhere"),
                                     CPropertyManager::kSilent);
             return host;
         }},
        {"an engine without its cluster ID group",
         [](HalvexPage& p) {
             CZV_DragHalvexGraph* host = p.AddHost();
             CListModeEngine* engine = p.f.model.document->GetListModeEngine();
             engine->DeleteChild(engine->GetChild(QStringLiteral("ClusterIDGroup")), false, false);
             return host;
         }},
    };
    for (const Case& c : cases) {
        HalvexPage p;
        CZV_DragHalvexGraph* host = c.make(p);
        EXPECT_EQ(host->GetClusterIDColumn(), -1) << c.what;
        if (!host->GetParentObject())
            delete host;
    }
}

TEST(HalvexHost, NamesAndDefaults)
{
    HalvexPage p;
    CZV_DragHalvexGraph* a = p.AddHost();
    p.AddHost(QString(), 300);
    CZV_DragHalvexGraph* third = p.AddHost(QString(), 700);
    // The name counts the host's place among all objects of the page.
    const QString expected = QStringLiteral("Blasts_ID%1_Halvex").arg(third->GetIndexInParent());
    EXPECT_EQ(a->GetStringProperty(CDumbObject::kUserNameKey),
              QStringLiteral("Blasts_ID%1_Halvex").arg(a->GetIndexInParent()));
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(third);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetName(), QStringLiteral("HalvexGraph"));
    EXPECT_EQ(graph->GetStringProperty(CDumbObject::kUserNameKey), expected);
    EXPECT_EQ(third->GetStringProperty(CDumbObject::kUserNameKey), expected);
    EXPECT_NE(a->GetStringProperty(CDumbObject::kUserNameKey), expected);
    EXPECT_EQ(graph->GetHost(), third);
    EXPECT_EQ(graph->GetHostName(), third->GetName());
    ASSERT_NE(graph->GetHalvexOptions(), nullptr);
    EXPECT_FALSE(graph->GetHalvexOptions()->GetBoolProperty(CAllPlots::kShowXGridLinesKey));
    EXPECT_EQ(graph->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);

    CZV_DragHalvexGraph loose(QStringLiteral("Loose"), QString());
    EXPECT_EQ(loose.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Halvex Graph"));
    EXPECT_DOUBLE_EQ(loose.GetDoubleProperty(CDragWidget::kXDefaultSizeInInchesKey), 7.0);
    EXPECT_DOUBLE_EQ(loose.GetDoubleProperty(CDragWidget::kYDefaultSizeInInchesKey), 7.0);
    const CEditPropertyItem* cellType = loose.FindPropertyItem(CZV_DragGraphFrame::kAttachedCellTypeNameKey);
    const CEditPropertyItem* name = loose.FindPropertyItem(CLinkageSystem::kNameKey);
    ASSERT_TRUE(cellType && name);
    EXPECT_EQ(cellType->name, QStringLiteral("Cell Type"));
    EXPECT_EQ(name->name, QStringLiteral("Halvex Info Name"));
    EXPECT_NE(HalvexPage::GraphOf(a), nullptr);

}

TEST(HalvexGraph, AxesFollowTheActiveStagesAndTheMeasurements)
{
    HalvexPage p;
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(p.AddHost());
    ASSERT_NE(graph, nullptr);
    CSmartTransform& x = graph->GetPlotsWidget()->GetXTransform();
    CSmartTransform& y = graph->GetPlotsWidget()->GetYTransform();
    HalvexOptions* options = graph->GetHalvexOptions();
    struct Case
    {
        qint32 included;
        bool showNormal;
        double low;
        double high;
    };
    const Case cases[] = {{2, false, 0.75, 3.2}, {0, false, 0.75, 2.0}, {3, false, 0.75, 4.2}, {2, true, 0.0, 3.2}};
    for (const Case& c : cases) {
        options->SetBoolProperty(HalvexOptions::kHalvexShowNormalCombinationsKey, c.showNormal, CPropertyManager::kSilent);
        Include(graph, c.included);
        // Without any measurement the finish pass stops early; the axes follow at the next set-up.
        graph->SetupAxes();
        EXPECT_DOUBLE_EQ(Low(y), c.low) << c.included << c.showNormal;
        EXPECT_DOUBLE_EQ(High(y), c.high) << c.included << c.showNormal;
    }
    // Three stages shown: one column each.
    EXPECT_EQ(graph->CountActiveZones(), 3);
    EXPECT_DOUBLE_EQ(Low(x), 0.0);
    EXPECT_DOUBLE_EQ(High(x), 3.0);

    // One stage shown: X from 0 to 1 and its pies at 0.5.
    for (qint32 i = 1; i < p.f.stages.size(); ++i)
        p.f.stages[i]->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, false, CPropertyManager::kSilent);
    HalvexPage::Recompute(graph);
    EXPECT_EQ(graph->CountActiveZones(), 1);
    EXPECT_DOUBLE_EQ(High(x), 1.0);
    for (CDumbObject* child : graph->GetAllZones()->GetChildren())
        if (auto* zone = dynamic_cast<CZV_HalvexZone*>(child); zone && zone->active) {
            EXPECT_DOUBLE_EQ(zone->GetDegreeAt(0)->midX, 0.5);
        }

    // A fixed axis keeps the user's range.
    CAxisWidget* axis = graph->GetYAxisArea();
    axis->SetIntProperty(CAxisWidget::kAxisScalingModeKey, 2, CPropertyManager::kSilent);
    axis->SetDoubleProperty(CAxisWidget::kAxisLowScaleKey, 1.0, CPropertyManager::kSilent);
    axis->SetDoubleProperty(CAxisWidget::kAxisHighScaleKey, 2.5, CPropertyManager::kSilent);
    graph->SetupAxes();
    EXPECT_NEAR(Low(y), y.QuantitatedToLinear(1.0), 1e-9);
    EXPECT_NEAR(High(y), y.QuantitatedToLinear(2.5), 1e-9);
}

TEST(HalvexGraph, PieScalesTakeTheLargestVisiblePercentOrTheUsersCappedAt1Point3)
{
    HalvexPage p;
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(p.AddHost());
    ASSERT_NE(graph, nullptr);
    Include(graph, 2);
    ASSERT_TRUE(graph->IsDataReady());
    HalvexOptions* options = graph->GetHalvexOptions();
    CZV_HalvexAllZones* zones = graph->GetAllZones();
    // The largest visible degree (without normal combinations: degrees 1 and 2) gets 1.
    double largest = 0.0;
    for (CDumbObject* child : zones->GetChildren())
        if (auto* zone = dynamic_cast<CZV_HalvexZone*>(child); zone && zone->active)
            for (qint32 d = 1; d <= 2; ++d)
                largest = std::max(largest, zone->GetDegreeAt(d)->scale);
    EXPECT_DOUBLE_EQ(largest, 1.0);
    ASSERT_GT(zones->GetMaxScalePercent(), 0.0);
    // A user maximum replaces it: a fifth of it makes the scales five times larger, at most 1.3.
    const double maximum = zones->GetMaxScalePercent();
    options->SetDoubleProperty(HalvexOptions::kHalvexMaxScalePercentKey, maximum / 5.0, CPropertyManager::kSilent);
    graph->SetupAxes();
    EXPECT_DOUBLE_EQ(zones->GetMaxScalePercent(), maximum / 5.0);
    for (CDumbObject* child : zones->GetChildren())
        if (auto* zone = dynamic_cast<CZV_HalvexZone*>(child); zone && zone->active)
            for (qint32 d = 1; d <= 2; ++d) {
                const CZV_HalvexDegree* degree = zone->GetDegreeAt(d);
                EXPECT_NEAR(degree->scale, std::min(1.3, degree->percentOfCellType * 5.0 / maximum), 1e-9);
            }
}

TEST(HalvexGraph, PassesRunOnlyWhileAllowed)
{
    struct Case
    {
        const char* what;
        std::function<void(HalvexPage&, CZV_HalvexGraph*)> spoil;
    };
    const Case cases[] = {
        {"optimisation mode", [](HalvexPage&, CZV_HalvexGraph* g) { g->EnterOptimizationMode(); }},
        {"graphics off", [](HalvexPage& p, CZV_HalvexGraph*) { p.f.model.document->Flags().automaticWork = false; }},
        {"cell type disabled",
         [](HalvexPage& p, CZV_HalvexGraph*) {
             p.f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
         }},
    };
    for (const Case& c : cases) {
        HalvexPage p;
        CZV_HalvexGraph* graph = HalvexPage::GraphOf(p.AddHost());
        ASSERT_NE(graph, nullptr);
        Include(graph, 2);
        ASSERT_TRUE(graph->IsDataReady()) << c.what;
        graph->SetStringProperty(CZV_HalvexGraph::kHalvexParameterKeyKey, QString(), CPropertyManager::kSilent);
        c.spoil(p, graph);
        graph->RefreshPlotData();
        EXPECT_TRUE(graph->GetStringProperty(CZV_HalvexGraph::kHalvexParameterKeyKey).isEmpty()) << c.what;
        EXPECT_TRUE(graph->IsDataReady()) << c.what << ": the last finished data stay";
    }
}

TEST(HalvexGraph, APreparePassSetsTheCodeRangeTheKeysAndTheirEntries)
{
    HalvexPage p;
    CZV_DragHalvexGraph* host = p.AddHost();
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(host);
    ASSERT_NE(graph, nullptr);
    Include(graph, 2);
    EXPECT_EQ(graph->GetClusterOffset(), host->GetClusterIDColumn());
    auto* column = dynamic_cast<CGroupChild*>(GroupOf(p)->GetChild(QStringLiteral("HalvexID1")));
    ASSERT_NE(column, nullptr);
    EXPECT_DOUBLE_EQ(column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), 9.0);
    const QString key = graph->GetStringProperty(CZV_HalvexGraph::kHalvexParameterKeyKey);
    EXPECT_TRUE(key.startsWith(QStringLiteral("A,a: "))) << key.toStdString();
    EXPECT_TRUE(key.contains(QStringLiteral("\tB,b: "))) << key.toStdString();
    auto* information = p.f.model.tree.information;
    const QString group = p.f.cellType->GetName() + QLatin1Char('_') + host->GetName();
    const CInformationUnit* entry = information->FindUnit(group + QStringLiteral("_ParameterKey"));
    ASSERT_NE(entry, nullptr);
    QString shown = key;
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    EXPECT_EQ(entry->GetPropertyValue(CDumbObject::kValueKey).toString(), shown);
    EXPECT_NE(information->FindUnit(group + QStringLiteral("_FilterKey")), nullptr);

    // From the prepare pass until the finish pass the data are not ready.
    graph->RefreshPlotData();
    EXPECT_FALSE(graph->IsDataReady());
    graph->ProcessPlotEvents();
    EXPECT_FALSE(graph->IsDataReady());
    graph->FinishPlotData();
    EXPECT_TRUE(graph->IsDataReady());

    // A disappeared column: no prepare pass at all.
    host->SetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey, QStringLiteral("Nowhere"),
                            CPropertyManager::kSilent);
    graph->RefreshPlotData();
    EXPECT_EQ(graph->GetClusterOffset(), -1);
    EXPECT_TRUE(graph->IsDataReady());
}

namespace {

// A Halvex graph that counts the passes it is asked for.
class CCountingHalvex : public CZV_HalvexGraph
{
public:
    CCountingHalvex() : CZV_HalvexGraph(nullptr, QStringLiteral("HalvexGraph"), QString()) {}
    void RefreshPlotData() override
    {
        ++prepares;
        CZV_HalvexGraph::RefreshPlotData();
    }
    void ProcessPlotEvents() override
    {
        ++events;
        CZV_HalvexGraph::ProcessPlotEvents();
    }
    void FinishPlotData() override
    {
        ++finishes;
        CZV_HalvexGraph::FinishPlotData();
    }
    void Reset() { prepares = events = finishes = 0; }
    int prepares = 0, events = 0, finishes = 0;
};

CDataTransfer Args(std::initializer_list<std::pair<const char*, QVariant>> args)
{
    CDataTransfer packet;
    for (const auto& [name, value] : args)
        packet.SetArg(QString::fromLatin1(name), value);
    return packet;
}

}  // namespace

TEST(HalvexOptions, AnalysisKeysRecomputeOnceOthersOnlyRepaintLoadedOnesNothing)
{
    modelgraphtest::ModelGraphFixture f(200);
    auto* graph = f.Host(new CCountingHalvex);
    graph->SetCellType(f.cellType);
    HalvexOptions* options = graph->GetHalvexOptions();
    ASSERT_NE(options, nullptr);
    struct Case
    {
        qint32 key;
        QVariant value;
        quint32 notify;
        int passes;
    };
    const Case cases[] = {
        {HalvexOptions::kHalvexPValueKey, 0.05, CPropertyManager::kNotifyAlways, 1},
        {HalvexOptions::kHalvexModeKey, 1, CPropertyManager::kNotifyAlways, 1},
        {HalvexOptions::kHalvexPercentOfZoneKey, 2, CPropertyManager::kNotifyAlways, 1},
        {HalvexOptions::kHalvexNormalAdjustmentKey, false, CPropertyManager::kNotifyAlways, 1},
        {HalvexOptions::kHalvexSortPercentsKey, false, CPropertyManager::kNotifyAlways, 1},
        {HalvexOptions::kHalvexShowSignificantCombinationsKey, true, CPropertyManager::kNotifyAlways, 1},
        {HalvexOptions::kHalvexMaxScalePercentKey, 12.5, CPropertyManager::kNotifyAlways, 1},
        {HalvexOptions::kHalvexShowNormalCombinationsKey, true, CPropertyManager::kNotifyAlways, 1},
        {HalvexOptions::kHalvexShowKeyKey, false, CPropertyManager::kNotifyAlways, 0},
        {HalvexOptions::kHalvexLabelFontKey, QFont(QStringLiteral("Arial"), 9), CPropertyManager::kNotifyAlways, 0},
        {HalvexOptions::kHalvexPValueKey, 0.02, CPropertyManager::kNotifyLoaded, 0},
    };
    for (const Case& c : cases) {
        graph->Reset();
        options->SetVariantProperty(c.key, c.value, c.notify);
        EXPECT_EQ(graph->prepares, c.passes) << CPropertyManager::FindPropertyDescriptor(c.key)->keyName.toStdString();
        EXPECT_EQ(graph->events, c.passes);
        EXPECT_EQ(graph->finishes, c.passes);
    }
}

TEST(HalvexOptions, KeysSheetAndChildColumns)
{
    HalvexOptions options(QStringLiteral("AllPlots"), QString());
    for (const HalvexOptions::KeyRow& row : HalvexOptions::Keys()) {
        const CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(row.key);
        ASSERT_NE(d, nullptr) << row.name;
        EXPECT_EQ(d->keyName, QString::fromLatin1(row.name));
        EXPECT_EQ(d->typeCode, row.typeCode) << row.name;
    }
    struct Default
    {
        qint32 key;
        QVariant value;
    };
    const Default defaults[] = {
        {HalvexOptions::kHalvexFirstTimeKey, true},         {HalvexOptions::kHalvexShowLabelsOptionKey, 2},
        {HalvexOptions::kHalvexPercentPrecisionKey, 3},     {HalvexOptions::kHalvexPercentOfZoneKey, HalvexOptions::kPercentOfCellType},
        {HalvexOptions::kHalvexPValueKey, 0.01},            {HalvexOptions::kHalvexNormalAdjustmentKey, true},
        {HalvexOptions::kHalvexScaleToAreaKey, true},       {HalvexOptions::kHalvexShowZonesKey, true},
        {HalvexOptions::kHalvexMaxScalePercentKey, 0.0},    {HalvexOptions::kHalvexLockCombinationEventsKey, false},
    };
    for (const Default& d : defaults)
        EXPECT_EQ(options.GetPropertyValue(d.key), d.value) << d.key;
    EXPECT_EQ(options.GetFontProperty(HalvexOptions::kHalvexKeyLabelFontKey).family(), QStringLiteral("Arial Black"));
    EXPECT_EQ(options.GetFontProperty(HalvexOptions::kHalvexLabelFontKey).pointSize(), 12);

    // Three headed groups in their order, each with its keys.
    QList<QList<qint32>> groups;
    QStringList headings;
    for (const CEditPropertyItem* item : options.GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow) {
            headings << item->headerText.trimmed();
            groups.append(QList<qint32>());
        } else if (!groups.isEmpty()) {
            groups.last().append(item->propertyId);
        }
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Measurements"), QStringLiteral("Labeling"),
                                     QStringLiteral("Additional Properties")}));
    EXPECT_EQ(groups, HalvexOptions::Groups());
    QList<qint32> columns;
    for (const CShowPropertyItem* item : options.GetShownProperties())
        columns << item->propertyId;
    EXPECT_EQ(columns, (QList<qint32>{CDumbObject::kUserNameKey, HalvexPlot::kPlotHalvexEnableKey,
                                      HalvexPlot::kPlotHalvexModeKey, HalvexPlot::kPlotHalvexParameterFilterKey}));
    EXPECT_EQ(options.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("General"));
}

TEST(HalvexGraph, NotificationsOfTheModelAndTheCellType)
{
    modelgraphtest::ModelGraphFixture f(200);
    auto* graph = f.Host(new CCountingHalvex);
    graph->SetCellType(f.cellType);
    CDataTransfer none;
    const qint64 model = CZV_HalvexGraph::MODEL_NOTIFICATION;
    struct Case
    {
        qint32 code;
        int passes;  // prepares + events + finishes
    };
    const Case cases[] = {{4101, 1}, {4102, 1}, {4103, 1}, {4107, 0}, {4108, 0}};
    for (const Case& c : cases) {
        graph->Reset();
        EXPECT_TRUE(graph->OnNotify(nullptr, model, c.code, &none)) << c.code;
        EXPECT_EQ(graph->prepares + graph->events + graph->finishes, c.passes) << c.code;
    }
    EXPECT_TRUE(graph->OnNotify(nullptr, model, 4104, &none));
    EXPECT_TRUE(graph->IsInOptimizationMode());
    graph->Reset();
    for (const qint32 code : {4101, 4102, 4103})
        graph->OnNotify(nullptr, model, code, &none);
    EXPECT_EQ(graph->prepares + graph->events + graph->finishes, 0) << "no passes while optimising";
    EXPECT_TRUE(graph->OnNotify(nullptr, model, 4105, &none));
    EXPECT_FALSE(graph->IsInOptimizationMode());

    // The tracked statistics applied: counts locked, no adjustment, one finish.
    HalvexOptions* options = graph->GetHalvexOptions();
    graph->Reset();
    EXPECT_TRUE(graph->OnNotify(nullptr, model, 4109, &none));
    EXPECT_TRUE(options->GetBoolProperty(HalvexOptions::kHalvexLockCombinationEventsKey));
    EXPECT_FALSE(options->GetBoolProperty(HalvexOptions::kHalvexNormalAdjustmentKey));
    EXPECT_EQ(graph->finishes, 1);

    // The cell type's animation phase is kept.
    EXPECT_TRUE(graph->OnNotify(nullptr, CZV_HalvexGraph::CELL_TYPE_PHASE, 4098, &none));
    EXPECT_EQ(graph->GetAnimationPhase(), 4098);

    // Without a cell type nothing is handled.
    graph->SetCellType(nullptr);
    graph->Reset();
    EXPECT_FALSE(graph->OnNotify(nullptr, model, 4101, &none));
    EXPECT_EQ(graph->prepares, 0);
}

TEST(HalvexGraph, ARenamedMeasurementKeepsItsPlotAndOptions)
{
    HalvexPage p;
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(p.AddHost());
    ASSERT_NE(graph, nullptr);
    Include(graph, 2);
    HalvexOptions* options = graph->GetHalvexOptions();
    CZV_CellTypeParameter* profile = p.f.profiles[0];
    auto* plot = dynamic_cast<HalvexPlot*>(options->GetChild(profile->GetName()));
    ASSERT_NE(plot, nullptr);
    plot->SetIntProperty(HalvexPlot::kPlotHalvexParameterFilterKey, 2, CPropertyManager::kSilent);
    CDataTransfer rename = Args({{"Arg1", profile->GetName()}, {"Arg2", QStringLiteral("CD34")},
                                 {"Arg4", profile->GetName()}});
    graph->OnNotify(nullptr, CZV_HalvexGraph::MODEL_NOTIFICATION, 4097, &rename);
    EXPECT_EQ(plot->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD34"));
    graph->RescaleAxes();
    EXPECT_EQ(options->GetChild(profile->GetName()), plot) << "the next rescale still finds the plot";
    EXPECT_EQ(plot->GetIntProperty(HalvexPlot::kPlotHalvexParameterFilterKey), 2);
}

TEST(HalvexMeasurementOptions, NewOptionsAColourEditAndReorderedProfiles)
{
    HalvexPlot fresh(QStringLiteral("FL1"), QString());
    EXPECT_FALSE(fresh.GetBoolProperty(HalvexPlot::kPlotHalvexEnableKey));
    EXPECT_EQ(fresh.GetIntProperty(HalvexPlot::kPlotHalvexModeKey), HalvexPlot::kDefaultMode);
    EXPECT_EQ(fresh.GetIntProperty(HalvexPlot::kPlotHalvexParameterFilterKey), 0);
    EXPECT_EQ(fresh.GetUIntProperty(HalvexPlot::kPlotHalvexParameterColorKey), 0xFF000000u);

    HalvexPage p;
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(p.AddHost());
    ASSERT_NE(graph, nullptr);
    Include(graph, 2);
    HalvexOptions* options = graph->GetHalvexOptions();
    ASSERT_EQ(options->GetChildCount(), 3);
    CZV_CellTypeParameter* profile = p.f.profiles[1];
    auto* plot = dynamic_cast<HalvexPlot*>(options->GetChild(profile->GetName()));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->GetProfile(), profile);
    const quint32 before = profile->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey);
    struct Case
    {
        quint32 notify;
        quint32 colour;
        bool written;
    };
    const Case cases[] = {{CPropertyManager::kNotifyWhenKeyNotifies, 0xFF112233u, false},
                          {CPropertyManager::kNotifyLoaded, 0xFF223344u, false},
                          {CPropertyManager::kNotifyEdited, 0xFF334455u, true}};
    for (const Case& c : cases) {
        plot->SetUIntProperty(HalvexPlot::kPlotHalvexParameterColorKey, c.colour, c.notify);
        EXPECT_EQ(profile->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey), c.written ? c.colour : before)
            << c.notify;
    }

    // Reordered profiles move their plots with their options.
    plot->SetIntProperty(HalvexPlot::kPlotHalvexParameterFilterKey, 3, CPropertyManager::kSilent);
    p.f.cellType->GetAllCellTypeParameters()->MoveChildToIndex(profile, 0);
    graph->RescaleAxes();
    EXPECT_EQ(options->GetChildAt(0), plot);
    EXPECT_EQ(plot->GetIntProperty(HalvexPlot::kPlotHalvexParameterFilterKey), 3);
    EXPECT_EQ(options->GetChildCount(), 3);
}

TEST(HalvexGraph, ToolTipOfASegment)
{
    HalvexPage p;
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(p.AddHost());
    ASSERT_NE(graph, nullptr);
    CZV_HalvexStat stat(QStringLiteral("5"), QString());
    stat.SetStringProperty(CZV_HalvexStat::kHalvexStatLabelKey, QStringLiteral("A+b-"), CPropertyManager::kSilent);
    stat.abnormalEvents = 41.6;
    stat.percentOfCellType = 1.2344;
    stat.percentOfStage = 5.6781;
    struct Case
    {
        const char* alias;
        const char* tip;
    };
    const Case cases[] = {{"Blast", "A+b-(Blast):  42; 1.234%CT; 5.678%Z"}, {"", "A+b-:  42; 1.234%CT; 5.678%Z"}};
    for (const Case& c : cases) {
        stat.SetStringProperty(CZV_HalvexStat::kStatAliasKey, QString::fromLatin1(c.alias), CPropertyManager::kSilent);
        EXPECT_EQ(graph->SegmentToolTip(&stat), QString::fromLatin1(c.tip));
    }
    EXPECT_TRUE(graph->SegmentToolTip(nullptr).isEmpty());
    // Empty space clears the tip.
    EXPECT_EQ(graph->FindSegmentAt(graph->GetPlotsWidget()->mapToGlobal(QPoint(1, 1))), nullptr);
}

TEST(HalvexGraph, MenuOnlyInDevelopModeWithTheAltEntryLast)
{
    HalvexPage p;
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(p.AddHost());
    ASSERT_NE(graph, nullptr);
    graph->CreateContextMenuActions(0);
    EXPECT_TRUE(graph->GetMenuActions().isEmpty());
    p.window.setProperty("developMode", true);
    const auto texts = [&] {
        QStringList list;
        for (const QAction* action : graph->GetMenuActions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    };
    graph->CreateContextMenuActions(0);
    EXPECT_EQ(texts(), (QStringList{"Edit Graphics...", "-", "Edit Segment...", "Edit All Segments...", "-",
                                    "Turn Off All Animations...", "-"}));
    graph->CreateContextMenuActions(Qt::AltModifier);
    EXPECT_EQ(texts(), (QStringList{"Edit Graphics...", "-", "Edit Segment...", "Edit All Segments...", "-",
                                    "Turn Off All Animations...", "-", "-", "Edit/View All Included Parameters..."}));
    CTestLogSink log;
    graph->EditSegments();
    EXPECT_TRUE(log.Texts().join(QLatin1Char('\n')).contains(QStringLiteral("Halvex Edit Segments")));
    EXPECT_TRUE(log.Texts().join(QLatin1Char('\n')).contains(graph->GetStringProperty(CDumbObject::kUserNameKey)));
}

TEST(HalvexGraph, AnimationMessagesReachTheCellTypeWithTheGraphsNames)
{
    HalvexPage p;
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(p.AddHost());
    ASSERT_NE(graph, nullptr);
    Include(graph, 2);
    CDataTransfer packet = Args({{"Animate On", true}, {"Animate Name", QStringLiteral("7")}, {"Animate ID", 2},
                                 {"Cluster Based", true}});
    EXPECT_TRUE(graph->ProcessMessage(nullptr, CZV_HalvexGraph::STAT_MESSAGE, -1, &packet));
    const QString name = graph->GetStringProperty(CDumbObject::kUserNameKey) + QStringLiteral(":2:7");
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate Name"))->toString(), name);
    EXPECT_EQ(packet.GetArg(QStringLiteral("Cluster Offset"))->toInt(), graph->GetClusterOffset());
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate CellType ID"))->toInt(), p.f.cellType->GetID());
    EXPECT_TRUE(p.f.cellType->GetAnimations().contains(name));
    // The model's maps blink the statistic's events too.
    auto* registry = dynamic_cast<CZV_TreeManager*>(p.f.model.document->GetTreeManager());
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->GetAnimations().contains(name));
    CDataTransfer off = Args({{"Animate On", false}, {"Animate Name", QStringLiteral("7")}, {"Animate ID", 2}});
    graph->ProcessMessage(nullptr, CZV_HalvexGraph::STAT_MESSAGE, -1, &off);
    EXPECT_FALSE(p.f.cellType->GetAnimations().contains(name));
    EXPECT_FALSE(registry->GetAnimations().contains(name));
}

TEST(HalvexGraph, CombinationsEnterTheBatchResults)
{
    HalvexPage p;
    CZV_DragHalvexGraph* host = p.AddHost();
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(host);
    ASSERT_NE(graph, nullptr);
    Include(graph, 2);
    CZV_HalvexStat* chosen = nullptr;
    for (CDumbObject* child : graph->GetAllZones()->GetChildren()) {
        auto* zone = dynamic_cast<CZV_HalvexZone*>(child);
        if (!zone || !zone->active || chosen)
            continue;
        for (qint32 d = 1; d < zone->GetChildCount() && !chosen; ++d)
            for (qint32 i = 0; i < zone->GetDegreeAt(d)->GetChildCount() && !chosen; ++i)
                if (CZV_HalvexStat* stat = zone->GetDegreeAt(d)->GetStatAt(i); stat && stat->abnormalEvents >= 1.0)
                    chosen = stat;
    }
    ASSERT_NE(chosen, nullptr) << "the analysed model has abnormal events";
    // The batch's results columns, where the entries are registered.
    auto* batch = new CSmartObject(QStringLiteral("Batch System"), QString());
    p.f.model.tree.root->AddChild(batch);
    auto* columns = new CAllDescriptiveInformation(QStringLiteral("Batch File Columns"), p.f.model.tree.information,
                                                   QString());
    batch->AddChild(columns);
    graph->AddHalvexCombinationsToDatabase();
    EXPECT_TRUE(chosen->GetBoolProperty(CZV_HalvexStat::kHalvexStatAddStatToInfoKey));
    const auto* zone = dynamic_cast<const CZV_HalvexZone*>(chosen->GetParentObject()->GetParentObject());
    ASSERT_NE(zone, nullptr);
    const QString group = p.f.cellType->GetName() + QLatin1Char('_') + host->GetName();
    const QString key = group + QStringLiteral("__") + zone->GetStringProperty(CDumbObject::kUserNameKey) +
                        QLatin1Char('_') + chosen->GetStringProperty(CZV_HalvexStat::kHalvexStatLabelKey) +
                        QStringLiteral("_PercentCellType");
    const CInformationUnit* entry = p.f.model.tree.information->FindUnit(key);
    ASSERT_NE(entry, nullptr) << key.toStdString();
    EXPECT_DOUBLE_EQ(entry->GetPropertyValue(CDumbObject::kValueKey).toDouble(), chosen->percentOfCellType);
    EXPECT_GT(columns->GetChildCount(), 0);
}

// The model graph hosts on a cell type's page: attaching and titles, tools, default sizes,
// graphs found again when a page is read back, re-attachment by name, the overlay's percentage
// title and stage labelling, and the empty fidelity frame.  The hosted graph is a plain graph
// widget, a registered class that exists in every build, except for the stage labelling, which
// hosts the overlay graph itself.

#include "Configuration/CConfiguration.h"
#include "Graphics/DragObjects/CCanvasDragToDialogMode.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "StateModel/CanvasObjects/CellTypePageFixture.h"
#include "StateModel/CanvasObjects/ZV_DragModelGraph.h"
#include "StateModel/CanvasObjects/ZV_DragOverlayParamGraph.h"
#include "StateModel/CanvasObjects/ZV_DragParameterGraph.h"
#include "StateModel/CanvasObjects/ZV_DragSIFidelityGraph.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

template <class T>
T* AddHost(pagetest::PageFixture& f)
{
    auto* host = new T(QStringLiteral("Host"), QString());
    host->SetGraphClassName(QStringLiteral("CGraphWidget"));
    return f.Add(host, QRectF(20, 20, 400, 300));
}

QStringList ToolNames(CZV_DragGraphFrame* host)
{
    QStringList names;
    CGraphWidget* graph = host->GetHostedGraphWidget();
    if (graph && graph->GetPlotsWidget()) {
        for (CCanvasActionMode* mode : graph->GetPlotsWidget()->GetActionModes())
            names << mode->GetName();
    }
    return names;
}

}  // namespace

TEST(ModelGraphHost, AttachesTitlesAndToolsOnACellTypePage)
{
    pagetest::PageFixture f;
    struct Case
    {
        CZV_DragGraphFrame* host;
        const char* child;
        double width, height;
    };
    const Case cases[] = {
        {AddHost<CZV_DragParameterGraph>(f), "ParamGraph", 8, 4},
        {AddHost<CZV_DragOverlayParamGraph>(f), "Overlay Graph", 9, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.host->GetCellType(), f.cellType) << c.child;
        EXPECT_EQ(c.host->GetStringProperty(CZV_DragGraphFrame::kAttachedCellTypeNameKey), QStringLiteral("Blasts"));
        EXPECT_EQ(c.host->GetStringProperty(CDragContainer::kLeftTitleKey), QStringLiteral("[Blasts_Cell Type Name]"));
        ASSERT_NE(c.host->GetHostedGraph(), nullptr) << c.child;
        EXPECT_EQ(dynamic_cast<CDumbObject*>(c.host->GetHostedGraph())->GetName(), QString::fromLatin1(c.child));
        const QStringList tools = ToolNames(c.host);
        EXPECT_TRUE(tools.contains(QStringLiteral("View in Dialog"))) << tools.join(',').toStdString();
        EXPECT_TRUE(tools.contains(QStringLiteral("SaveImageFlag"))) << tools.join(',').toStdString();
        EXPECT_DOUBLE_EQ(c.host->GetDoubleProperty(CDragContainer::kXDefaultSizeInInchesKey), c.width);
        EXPECT_DOUBLE_EQ(c.host->GetDoubleProperty(CDragContainer::kYDefaultSizeInInchesKey), c.height);
    }
    auto* heatMap = new CZV_DragModelGraph(QStringLiteral("Heat"), QString());
    EXPECT_EQ(heatMap->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Heat Map"));
    EXPECT_DOUBLE_EQ(heatMap->GetDoubleProperty(CDragContainer::kXDefaultSizeInInchesKey), 8);
    EXPECT_DOUBLE_EQ(heatMap->GetDoubleProperty(CDragContainer::kYDefaultSizeInInchesKey), 4);
    delete heatMap;
}

// The heat map's sheet is the container's: only the cell-type row of the graph frames is left out.
TEST(ModelGraphHost, HeatMapSheetShowsTheContainersItemsWithoutACellTypeRow)
{
    CDragContainer container(QStringLiteral("Frame"), QString());
    CZV_DragModelGraph heatMap(QStringLiteral("Heat"), QString());
    ASSERT_FALSE(container.GetPropertyItems().isEmpty());
    for (const CEditPropertyItem* item : container.GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::PropertyRow) {
            EXPECT_NE(heatMap.FindPropertyItem(item->propertyId), nullptr) << item->propertyId;
        }
    }
    EXPECT_EQ(heatMap.FindPropertyItem(CZV_DragGraphFrame::kAttachedCellTypeNameKey), nullptr);
}

TEST(ModelGraphHost, ReadBackFindsItsGraphsWithoutMakingSecondOnes)
{
    QByteArray bytes;
    {
        pagetest::PageFixture source;
        AddHost<CZV_DragParameterGraph>(source);
        AddHost<CZV_DragOverlayParamGraph>(source);
        source.Add(new CZV_DragSIFidelityGraph(QStringLiteral("Fidelity"), QString()), QRectF(500, 20, 200, 200));
        bytes = archivetest::SaveBytes(source.canvas);
    }
    pagetest::PageFixture f;
    ASSERT_EQ(archivetest::LoadBytes(f.canvas, bytes), 0);
    for (const auto& [className, childName] : {std::pair{"CZV_DragParameterGraph", "ParamGraph"},
                                               std::pair{"CZV_DragOverlayParamGraph", "Overlay Graph"}}) {
        const QList<CDragWidget*> hosts = f.canvas->GetDragWidgetsOfClass(QString::fromLatin1(className));
        ASSERT_EQ(hosts.size(), 1) << className;
        auto* host = dynamic_cast<CZV_DragGraphFrame*>(hosts[0]);
        ASSERT_NE(host, nullptr);
        int graphs = 0;
        for (CDumbObject* child : host->GetChildren())
            graphs += dynamic_cast<CGraphWidget*>(child) != nullptr;
        EXPECT_EQ(graphs, 1) << className;
        EXPECT_EQ(dynamic_cast<CDumbObject*>(host->GetHostedGraph()), host->GetChild(QString::fromLatin1(childName)));
        EXPECT_EQ(host->GetCellType(), f.cellType) << className;
    }
    const QList<CDragWidget*> fidelity = f.canvas->GetDragWidgetsOfClass(QStringLiteral("CZV_DragSIFidelityGraph"));
    ASSERT_EQ(fidelity.size(), 1);
    EXPECT_TRUE(dynamic_cast<CZV_DragSIFidelityGraph*>(fidelity[0])->GetChildren().isEmpty()) << "an empty frame";
}

TEST(ModelGraphHost, ReattachesByNameAfterItsCellTypeIsDeleted)
{
    pagetest::PageFixture f;
    CZV_DragParameterGraph* host = AddHost<CZV_DragParameterGraph>(f);
    host->SetCellType(f.other);
    host->SetStringProperty(CZV_DragGraphFrame::kAttachedCellTypeNameKey, QStringLiteral("Lymphocytes"),
                            CPropertyManager::kSilent);
    f.model.document->DeleteCellTypeByName(QStringLiteral("Lymphocytes"));
    EXPECT_EQ(host->GetCellType(), nullptr) << "the guarded pointer empties itself";
    host->CreateAllCommunications();
    EXPECT_EQ(host->GetCellType(), f.cellType) << "the page's cell type answers";
}

TEST(ModelGraphHost, OverlayRightTitleFollowsTheAnalysisOfAnEnabledCellType)
{
    pagetest::PageFixture f;
    auto* host = AddHost<CZV_DragOverlayParamGraph>(f);
    ASSERT_NE(host->GetHostedGraphWidget(), nullptr);
    host->SetStringProperty(CDragContainer::kRightTitleKey, QStringLiteral("before"), CPropertyManager::kSilent);
    f.cellType->SetDoubleProperty(CZV_CellType::kCellTypePercentKey, 12.345, CPropertyManager::kSilent);

    f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    host->OnNotify(nullptr, CZV_DragGraphFrame::kModelNotification, CZV_DragOverlayParamGraph::kAnalysisFinished, nullptr);
    EXPECT_EQ(host->GetStringProperty(CDragContainer::kRightTitleKey), QStringLiteral("before"));

    f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    EXPECT_TRUE(host->OnNotify(nullptr, CZV_DragGraphFrame::kModelNotification,
                               CZV_DragOverlayParamGraph::kAnalysisFinished, nullptr));
    const QString title = host->GetStringProperty(CDragContainer::kRightTitleKey);
    EXPECT_TRUE(title.endsWith(QLatin1Char('%'))) << title.toStdString();
    EXPECT_TRUE(title.startsWith(QStringLiteral("12"))) << title.toStdString();

    EXPECT_EQ(CZV_DragOverlayParamGraph::PercentTitle(12.345, 1), QStringLiteral("12.3%"));
    EXPECT_EQ(CZV_DragOverlayParamGraph::PercentTitle(12.345, 0), QStringLiteral("12%"));
}

TEST(ModelGraphHost, NewOverlayOnTwoVisibleStagesTurnsToStageLabelling)
{
    pagetest::PageFixture f;
    CZV_AllCellTypeZones* zones = f.cellType->GetAllCellTypeZones();
    ASSERT_NE(zones, nullptr);
    for (const auto& [name, start, end] : {std::tuple{"Early", 0.0, 50.0}, std::tuple{"Late", 50.0, 100.0}}) {
        auto* stage = new CZV_CellTypeZone(QString::fromLatin1(name), QString());
        zones->AddChild(stage);
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, start, CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, end, CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, true, CPropertyManager::kSilent);
    }
    ASSERT_GE(zones->CountVisibleZones(), 2);
    // The host's own graph class: the overlay graph with its option set.
    auto* host = f.Add(new CZV_DragOverlayParamGraph(QStringLiteral("Host"), QString()), QRectF(20, 20, 400, 300));
    CGraphWidget* graph = host->GetHostedGraphWidget();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetClassName(), QStringLiteral("CZV_OverlayParamGraph"));
    CAllPlots* options = graph->GetAllPlots();
    ASSERT_NE(options, nullptr);
    options->SetBoolProperty(CAllPlots::kShowXGridLinesKey, true, CPropertyManager::kSilent);
    host->RefreshContents();
    EXPECT_FALSE(options->GetBoolProperty(CAllPlots::kShowXGridLinesKey));
    EXPECT_TRUE(options->GetBoolProperty(CZV_DragOverlayParamGraph::kOverlayShowZoneBoundariesKey));
    EXPECT_EQ(options->GetIntProperty(CZV_DragOverlayParamGraph::kOverlayLabelingTypeKey),
              CZV_DragOverlayParamGraph::kStageLabeling);
}


// The state-frequency graph of a cell-type frame: its layers, markers and axes, and what it leaves
// alone while its cell type is disabled.

#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/DragObjects/CMarkerWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CMarkerChannel.h"
#include "StateModel/Graphs/CellTypeFrameGraphsFixture.h"
#include "WidgetComponents/CShrinkWidgetTool.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace {

using framegraphtest::FrameGraphs;

TEST(CTStateFrequencyGraph, LayersMarkersAndAxes)
{
    FrameGraphs t;
    CZV_CTStateFrequencyGraph* graph = t.FrequencyGraph();
    ASSERT_NE(graph, nullptr);
    CAllPlots* plots = graph->GetAllPlots();
    ASSERT_EQ(plots->GetChildCount(), 2);
    EXPECT_EQ(plots->GetChildAt(0)->GetName(), QStringLiteral("Plot Data"));
    EXPECT_EQ(plots->GetChildAt(0)->GetClassName(), QStringLiteral("CZV_PlotCTStateFrequency"));
    EXPECT_EQ(plots->GetChildAt(1)->GetName(), QStringLiteral("Animation"));
    EXPECT_EQ(plots->GetChildAt(1)->GetClassName(), QStringLiteral("CZV_PlotCTStateAnimation"));
    EXPECT_EQ(graph->GetIntProperty(CGraphWidget::kXAxisMarkerHeightKey), 17);
    EXPECT_EQ(graph->GetIntProperty(CGraphWidget::kTitleHeightKey), 0);
    EXPECT_TRUE(graph->GetTitleLabel()->isHidden());
    EXPECT_EQ(graph->minimumHeight(), 150);

    const struct
    {
        CMarkerWidget* marker;
        const char* name;
        double position;
        quint32 colour;
        quint32 rim;
    } markers[] = {{graph->GetLowMarker(), "Low SI", 0, 0xFFFFFFFFu, 0xFF000000u},
                   {graph->GetHighMarker(), "High SI", 100, 0xFF000000u, 0xFFFFFFFFu}};
    for (const auto& m : markers) {
        ASSERT_NE(m.marker, nullptr) << m.name;
        EXPECT_EQ(m.marker->GetName(), QString::fromLatin1(m.name));
        EXPECT_EQ(m.marker->GetParentObject(), static_cast<CSmartObject*>(graph->GetXMarkerChannel()));
        EXPECT_DOUBLE_EQ(m.marker->GetDoubleProperty(CMarkerWidget::kMarkerPositionKey), m.position);
        EXPECT_EQ(m.marker->GetUIntProperty(CMarkerWidget::kMarkerColorKey), m.colour);
        EXPECT_EQ(m.marker->GetUIntProperty(CMarkerWidget::kMarkerPerimeterColorKey), m.rim);
        EXPECT_TRUE(m.marker->GetBoolProperty(CMarkerWidget::kMarkerDirectionKey));
        EXPECT_EQ(m.marker->GetIntProperty(CMarkerWidget::kMarkerShapeKey), 1);
    }
    // The cell type holds both markers.
    EXPECT_EQ(t.f.cellType->GetLowStateIndexMarker(), graph->GetLowMarker());
    EXPECT_EQ(t.f.cellType->GetHighStateIndexMarker(), graph->GetHighMarker());

    CAxisWidget* x = graph->GetXAxisArea();
    EXPECT_EQ(x->GetIntProperty(CAxisWidget::kAxisTypeKey), 0);
    EXPECT_DOUBLE_EQ(x->GetDoubleProperty(CAxisWidget::kAxisMinScaleKey), 0);
    EXPECT_DOUBLE_EQ(x->GetDoubleProperty(CAxisWidget::kAxisMaxScaleKey),
                     t.f.cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey));
    // The frame's layout labels the state axis as the cell type does.
    EXPECT_EQ(x->GetStringProperty(CAxisWidget::kAxisLabelKey),
              t.f.cellType->GetStringProperty(CZV_CellType::kStateIndexLabelKey));
    EXPECT_FALSE(x->LabelMenuEnabled);
    CAxisWidget* y = graph->GetYAxisArea();
    EXPECT_EQ(y->GetStringProperty(CAxisWidget::kAxisLabelKey), QStringLiteral("Frequency"));
    EXPECT_TRUE(y->GetBoolProperty(CAxisWidget::kAxisLockMinScaleToZeroKey));
    EXPECT_EQ(y->GetIntProperty(CAxisWidget::kAxisNumMajorTicsKey), 2);
    EXPECT_FALSE(y->LabelMenuEnabled);

    // No tools and no context menu.
    EXPECT_EQ(graph->GetPlotsWidget()->FindActionMode(QStringLiteral("Selector")), nullptr);
    graph->CreateContextMenuActions(Qt::AltModifier);
    EXPECT_TRUE(graph->GetPlotsWidget()->GetContextMenuActions().isEmpty());
}

TEST(CTStateFrequencyGraph, AMovedMarkerIsKeptByTheCellTypeAndRepaints)
{
    FrameGraphs t;
    CZV_CTStateFrequencyGraph* graph = t.FrequencyGraph();
    struct Repaints : CCommonInterface
    {
        bool OnNotify(CCommonInterface*, qint64, qint32, CDataTransfer*) override
        {
            ++count;
            return false;
        }
        int count = 0;
    } repaints;
    repaints.CIRegisterNotify(t.f.cellType, CZV_CTStateFrequencyGraph::CELL_TYPE_REPAINT);
    graph->GetHighMarker()->SetDoubleProperty(CMarkerWidget::kMarkerPositionKey, 80.0,
                                              CPropertyManager::kNotifyWhenKeyNotifies);
    graph->GetLowMarker()->SetDoubleProperty(CMarkerWidget::kMarkerPositionKey, 25.0,
                                             CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(t.f.cellType->GetHighMarkerPosition(), 80);
    EXPECT_EQ(t.f.cellType->GetLowMarkerPosition(), 25);
    EXPECT_EQ(repaints.count, 2);
}

TEST(CTStateFrequencyGraph, ADisabledCellTypeIgnoresTheCollapseToolAndRepaints)
{
    FrameGraphs t;
    CZV_CTStateFrequencyGraph* graph = t.FrequencyGraph();
    CDataTransfer collapse;
    collapse.SetArg(QStringLiteral("ShrinkToolState"), true);
    graph->SetBoolProperty(CGraphWidget::kShowGraphKey, true, CPropertyManager::kSilent);
    t.f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    graph->OnNotify(nullptr, CShrinkWidgetTool::SHOW_REQUEST, 0, &collapse);
    EXPECT_TRUE(graph->GetBoolProperty(CGraphWidget::kShowGraphKey));
    t.f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    EXPECT_TRUE(graph->OnNotify(nullptr, CShrinkWidgetTool::SHOW_REQUEST, 0, &collapse));
    EXPECT_FALSE(graph->GetBoolProperty(CGraphWidget::kShowGraphKey));
    // Without a cell type nothing is handled.
    CZV_CTStateFrequencyGraph loose(nullptr, QStringLiteral("Loose"), QString());
    EXPECT_FALSE(loose.OnNotify(nullptr, CZV_CTStateFrequencyGraph::CELL_TYPE_REPAINT, 0, nullptr));
}

}  // namespace

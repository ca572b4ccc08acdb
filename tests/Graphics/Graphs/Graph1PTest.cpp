// The one-parameter graph: its parts and axes when built, the data cycle over the engine's packet,
// the Y scale and its fixed range, the measurement menu and the transform editor, the database
// notification, the tools, the menu and the plot options.

#include "Graphics/Graphs/Graph1PFixture.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CDataTransfer.h"
#include "support/StandInEditors.h"

#include <QtGui/QAction>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using graph1ptest::CGraph1PRun;
using Axis = CAxisWidget;
using T = CSmartTransform;

namespace {

constexpr quint32 kSilent = CPropertyManager::kSilent;

double Sum(const std::vector<double>& counts)
{
    return std::accumulate(counts.begin(), counts.end(), 0.0);
}

QStringList MenuTexts(CCanvasWidget* canvas)
{
    QStringList texts;
    for (const QAction* action : canvas->GetContextMenuActions())
        texts << action->text();
    return texts;
}

}  // namespace

// --- Built --------------------------------------------------------------------------------------

TEST(Graph1P, BuiltWithoutEngineHasItsPlotAndKeepsItsAxes)
{
    CGraph1PRun run(false);
    ASSERT_NE(run.Plot(), nullptr);
    CAllPlots* plots = run.graph->GetAllPlots();
    ASSERT_EQ(plots->GetChildCount(), 1);
    EXPECT_EQ(run.Plot()->GetStringProperty(CDumbObject::kNameKey), QStringLiteral("All Histogram Populations"));
    EXPECT_EQ(run.Plot()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("All Histogram Populations"));
    EXPECT_EQ(run.Plot()->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);

    ASSERT_EQ(run.Plot()->Populations().size(), 1);
    EXPECT_EQ(run.Population()->GetStringProperty(CDumbObject::kNameKey), QStringLiteral("Default Population"));
    CData* data = run.Data();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetStringProperty(CDumbObject::kNameKey), QStringLiteral("Graph 1P Data"));
    EXPECT_EQ(data->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_FALSE(data->GetBoolProperty(CDumbObject::kSearchModeKey));
    EXPECT_EQ(data->GetIntProperty(CData::kXDataResolutionKey), 128);
    EXPECT_EQ(Sum(run.Counts()), 0.0);

    EXPECT_TRUE(run.X()->TransformMenuEnabled);
    EXPECT_TRUE(run.Y()->GetBoolProperty(Axis::kAxisLockMinScaleToZeroKey));
    EXPECT_EQ(run.Y()->GetIntProperty(Axis::kAxisScalingModeKey), Axis::kScaleToAllPlots);
    EXPECT_EQ(run.Y()->GetDoubleProperty(Axis::kAxisMaxScaleKey), 1000.0);
    const CEditPropertyItem* minimumRow = run.Y()->FindPropertyItem(Axis::kAxisMinScaleKey);
    ASSERT_NE(minimumRow, nullptr);
    EXPECT_EQ(minimumRow->lockState, CEditPropertyItem::Locked);

    // No engine: the refresh stops at once, so the labels and ranges stay as built.
    run.graph->RescaleAxes();
    EXPECT_FALSE(run.graph->IsDataReady());
    EXPECT_EQ(run.Y()->GetStringProperty(Axis::kAxisLabelKey), QStringLiteral("Number"));
    EXPECT_EQ(run.Y()->GetDoubleProperty(Axis::kAxisMaxScaleKey), 1000.0);
    EXPECT_EQ(Sum(run.Counts()), 0.0);
    EXPECT_TRUE(graph1ptest::PaintPlot(run.Plot()).shapes.empty());

    // And the axis messages are nobody's.
    const qint32 parameter = run.X()->GetIntProperty(Axis::kAxisParameterKey);
    EXPECT_FALSE(run.graph->ProcessMessage(run.X(), Axis::X_PARAMETER_CHOSEN, 1, nullptr));
    EXPECT_FALSE(run.graph->ProcessMessage(run.X(), Axis::EDIT_TRANSFORMATION, 0, nullptr));
    EXPECT_EQ(run.X()->GetIntProperty(Axis::kAxisParameterKey), parameter);
}

TEST(Graph1P, NotInTheApplicationTreeMakesNoPlot)
{
    CSmartObject loose(QStringLiteral("Loose"), QString());
    auto* graph = new CGraph1P(nullptr, nullptr, QStringLiteral("Graph"), QString());
    loose.AddChild(graph);
    EXPECT_NE(graph->GetPlotsWidget(), nullptr);
    EXPECT_EQ(graph->GetHistogramPlot(), nullptr);
    loose.RemoveChildren(false);
}

TEST(Graph1P, RegionToolAndMenu)
{
    CGraph1PRun run(false);
    CPlotsWidget* canvas = run.graph->GetPlotsWidget();
    const CCanvasActionMode* region = nullptr;
    for (const CCanvasActionMode* mode : canvas->GetActionModes())
        if (mode->objectName() == QLatin1String("1P Region") || mode->text() == QLatin1String("1P Region"))
            region = mode;
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->toolTip(), QStringLiteral("Region"));
    EXPECT_EQ(region->statusTip(), QStringLiteral("Create a 1P region"));
    EXPECT_FALSE(region->icon().isNull());
    EXPECT_NE(canvas->FindModeButton(region), nullptr);

    // The menu is rebuilt each time: three entries of the graph, never the canvas's own nor doubled.
    run.graph->RebuildContextMenu(0);
    run.graph->RebuildContextMenu(0);
    EXPECT_EQ(MenuTexts(canvas), (QStringList{"Edit Graphics...", "Copy", "Save..."}));
    EXPECT_EQ(canvas->GetContextMenuActions().at(0)->statusTip(), QStringLiteral("Edit the graphics"));

    // "Edit Graphics..." edits the plot container with its plot and populations in one tree.
    CStandInEditorsGuard editors;
    canvas->GetContextMenuActions().at(0)->trigger();
    EXPECT_EQ(g_editorLog.made, 1);
    EXPECT_EQ(g_editorLog.object, run.graph->GetAllPlots());
    if (g_editorLog.last)
        g_editorLog.last->close();
}

// --- The data cycle -----------------------------------------------------------------------------

TEST(Graph1P, RefreshCountsThePacketAndScalesToTheCounts)
{
    CGraph1PRun run;
    ASSERT_TRUE(run.opened);
    ASSERT_TRUE(run.graph->IsDataReady());
    EXPECT_EQ(run.X()->GetStringProperty(Axis::kAxisLabelKey), QStringLiteral("CD4"));
    EXPECT_EQ(run.graph->GetStringProperty(CGraphWidget::kXAxisAbbreviationKey), QStringLiteral("CD4"));
    EXPECT_EQ(run.Y()->GetStringProperty(Axis::kAxisLabelKey), QStringLiteral("Frequency"));
    EXPECT_EQ(run.X()->ParameterNames, run.engine->GetGroupNames());
    ASSERT_FALSE(run.X()->LabelMenuTexts().isEmpty());
    EXPECT_EQ(run.X()->LabelMenuTexts().first(), QStringLiteral("Transformations..."));
    const CTransformedParam* first = run.engine->GetTransformedParamGroup()->GetColumn(0);
    EXPECT_EQ(run.graph->GetStringProperty(CGraphWidget::kXAxisNameKey), first->GetStringProperty(CDumbObject::kNameKey));

    const std::vector<double> counts = run.Counts();
    ASSERT_EQ(counts.size(), 128u);
    // Every value lies on the scale, so every event is counted once.
    EXPECT_EQ(Sum(counts), double(graph1ptest::kEvents));
    // The spike of zeros is bin 0; the Y scale reaches the largest of the other bins.
    const double largestOther = *std::max_element(counts.begin() + 1, counts.end());
    ASSERT_GT(counts[0], largestOther);
    const T& y = run.graph->GetPlotsWidget()->GetYTransform();
    EXPECT_DOUBLE_EQ(y.GetDoubleProperty(T::kMaxLinearRangeKey), largestOther);
    EXPECT_DOUBLE_EQ(run.Y()->GetDoubleProperty(Axis::kAxisMaxScaleKey), largestOther);

    // A second refresh starts from empty bins.
    run.graph->RescaleAxes();
    EXPECT_EQ(Sum(run.Counts()), double(graph1ptest::kEvents));
}

TEST(Graph1P, EveryPopulationIsPreparedAndCounted)
{
    CGraph1PRun run;
    ASSERT_TRUE(run.opened);
    CHistPopulation* second = run.AddPopulation(QStringLiteral("Second"));
    ASSERT_NE(second->GetHistogramData(), nullptr);
    run.graph->RescaleAxes();
    EXPECT_EQ(run.Counts(1), run.Counts(0));
    EXPECT_EQ(second->GetHistogramData()->GetIntProperty(CData::kXParameterKey), 0);
}

TEST(Graph1P, FixedYRangeStaysAndTopsAreDrawnAlongTheTop)
{
    CGraph1PRun run;
    ASSERT_TRUE(run.opened);
    run.Y()->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kFixedScale, kSilent);
    run.Y()->SetDoubleProperty(Axis::kAxisLowScaleKey, 0.0, kSilent);
    run.Y()->SetDoubleProperty(Axis::kAxisHighScaleKey, 5.0, kSilent);
    run.graph->RescaleAxes();
    const T& y = run.graph->GetPlotsWidget()->GetYTransform();
    EXPECT_TRUE(y.GetBoolProperty(T::kDataZoomModeKey));
    EXPECT_DOUBLE_EQ(y.GetDoubleProperty(T::kHighLinearRangeKey), 5.0);

    const graph1ptest::CPolygonRecord record = graph1ptest::PaintPlot(run.Plot());
    const auto lines = record.Of(false);
    ASSERT_EQ(lines.size(), 1u);
    const QPolygonF& outline = lines[0]->points;
    ASSERT_EQ(outline.size(), 130);
    const double top = y.GetDoubleProperty(T::kHighScaleRange2Key);
    const double baseline = y.GetDoubleProperty(T::kLowScaleRange2Key);
    int atTop = 0;
    for (const QPointF& p : outline) {
        EXPECT_GE(p.y(), top - 1e-9);
        atTop += std::abs(p.y() - top) < 1e-9 ? 1 : 0;
    }
    // Bin 0 and every bin of the spread hold more than 5 events.
    EXPECT_GT(atTop, 10);
    EXPECT_NEAR(outline.first().y(), baseline, 1e-9);
    EXPECT_NEAR(outline.last().y(), baseline, 1e-9);
}

TEST(Graph1P, ColumnWithoutMeasurementFallsBackAndPaintsNothing)
{
    CGraph1PRun run;
    ASSERT_TRUE(run.opened);
    run.X()->SetIntProperty(Axis::kAxisParameterKey, 40, kSilent);
    run.graph->RescaleAxes();
    EXPECT_EQ(run.X()->GetStringProperty(Axis::kAxisLabelKey), QStringLiteral("XAxis"));
    EXPECT_EQ(run.graph->GetStringProperty(CGraphWidget::kXAxisAbbreviationKey), QStringLiteral("XAxis"));
    // The column is not in the packet: nothing is counted and nothing drawn.
    EXPECT_EQ(run.Data()->GetIntProperty(CData::kXParameterKey), 40);
    EXPECT_EQ(Sum(run.Counts()), 0.0);
    EXPECT_TRUE(graph1ptest::PaintPlot(run.Plot()).shapes.empty());
}

TEST(Graph1P, ChoosingAMeasurementShowsItAndGivesUpAFixedX)
{
    CGraph1PRun run;
    ASSERT_TRUE(run.opened);
    run.X()->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kFixedScale, kSilent);
    EXPECT_TRUE(run.graph->ProcessMessage(run.X(), Axis::X_PARAMETER_CHOSEN, 1, nullptr));
    EXPECT_EQ(run.X()->GetIntProperty(Axis::kAxisParameterKey), 1);
    EXPECT_EQ(run.X()->GetIntProperty(Axis::kAxisScalingModeKey), Axis::kScaleToAllPlots);
    const CTransformedParam* column = run.engine->GetTransformedParamGroup()->GetColumn(1);
    EXPECT_EQ(run.graph->GetStringProperty(CGraphWidget::kXAxisNameKey), column->GetStringProperty(CDumbObject::kNameKey));
    EXPECT_EQ(run.X()->GetStringProperty(Axis::kAxisLabelKey), QStringLiteral("CD8"));
    EXPECT_EQ(run.Data()->GetIntProperty(CData::kXParameterKey), 1);
    // The ramp has no spike: bin 0 holds what its neighbours hold.
    const std::vector<double> counts = run.Counts();
    EXPECT_EQ(Sum(counts), double(graph1ptest::kEvents));
    EXPECT_LE(counts[0], *std::max_element(counts.begin() + 1, counts.end()));
}

TEST(Graph1P, TransformationsEditsTheShownMeasurementsTransform)
{
    CGraph1PRun run;
    ASSERT_TRUE(run.opened);
    CStandInEditorsGuard editors;
    const auto previous = CObjectEditorFactory::SetPropertiesDialogCreator(&MakeStandInPropertiesDialog);
    run.X()->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kFixedScale, kSilent);
    const int changes = run.Data()->GetChangeCounter();
    EXPECT_TRUE(run.graph->ProcessMessage(run.X(), Axis::EDIT_TRANSFORMATION, 0, nullptr));
    EXPECT_EQ(g_editorLog.edited, run.cd4->GetNewLinearTransform());
    EXPECT_EQ(run.X()->GetIntProperty(Axis::kAxisScalingModeKey), Axis::kScaleToAllPlots);
    EXPECT_GT(run.Data()->GetChangeCounter(), changes);
    if (g_editorLog.last)
        g_editorLog.last->close();

    // A column without a measurement has nothing to edit.
    g_editorLog.Reset();
    run.X()->SetIntProperty(Axis::kAxisParameterKey, 40, kSilent);
    EXPECT_TRUE(run.graph->ProcessMessage(run.X(), Axis::EDIT_TRANSFORMATION, 40, nullptr));
    EXPECT_EQ(g_editorLog.made, 0);
    CObjectEditorFactory::SetPropertiesDialogCreator(previous);
}

TEST(Graph1P, DatabaseChangeOfTheShownMeasurementRefreshes)
{
    CGraph1PRun run;
    ASSERT_TRUE(run.opened);
    const QString shown = run.graph->GetStringProperty(CGraphWidget::kXAxisNameKey);
    struct Case
    {
        const char* what;
        QString name;
        qint32 code;
        bool refreshes;
    };
    const Case cases[] = {
        {"the shown measurement", shown, CCommonParameter::kUpdateGraphics, true},
        {"another measurement", shown + QStringLiteral("x"), CCommonParameter::kUpdateGraphics, false},
        {"another announcement", shown, CCommonParameter::kRenamed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = run.Data()->GetChangeCounter();
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Name"), c.name);
        run.owner.local->Notify(CAllCommonParameters::DATABASE_CHANGED, c.code, &packet);
        EXPECT_EQ(run.Data()->GetChangeCounter() > before, c.refreshes);
    }
}

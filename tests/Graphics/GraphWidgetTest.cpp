// The graph widget: its children and layout, the refresh cycle, axis scaling, zoom, messages,
// requests and the optimisation mode.

#include "Graphics/GraphTestTree.h"

#include "Graphics/CanvasOutputFixture.h"
#include "Graphics/CanvasTestTree.h"

#include "Graphics/DragObjects/CAxisTick.h"
#include "Graphics/Graphs/CMarkerChannel.h"
#include "Graphics/Graphs/CTransparentWidget.h"
#include "WidgetComponents/CToolArea.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CLiveObjects.h"

#include <gtest/gtest.h>

#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <functional>
#include <vector>

using graphtest::CGraphTree;
using graphtest::SetRange;
using Axis = CAxisWidget;
using T = CSmartTransform;

namespace {

struct GridPlace
{
    int row, column, rowSpan, columnSpan;
    bool operator==(const GridPlace&) const = default;
};

GridPlace PlaceOf(QGridLayout* grid, QWidget* widget)
{
    GridPlace place{-1, -1, -1, -1};
    const int index = grid->indexOf(widget);
    if (index >= 0)
        grid->getItemPosition(index, &place.row, &place.column, &place.rowSpan, &place.columnSpan);
    return place;
}

}  // namespace

// --- Children and layout ----------------------------------------------------------------------

TEST(GraphWidget, ChildrenAndDefaults)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    EXPECT_EQ(g->GetIntProperty(CGraphWidget::kTitleHeightKey), 16);
    EXPECT_EQ(g->GetIntProperty(CGraphWidget::kToolWidthKey), 18);
    EXPECT_EQ(g->GetIntProperty(CGraphWidget::kXAxisMarkerHeightKey), 6);
    EXPECT_EQ(g->GetIntProperty(CGraphWidget::kYAxisMarkerWidthKey), 6);
    EXPECT_TRUE(g->GetBoolProperty(CGraphWidget::kShowGraphKey));
    EXPECT_EQ(g->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);

    ASSERT_EQ(g->GetChild(QStringLiteral("All Plots")), g->GetPlotsWidget());
    EXPECT_EQ(g->GetPlotsWidget()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Plot"));
    ASSERT_EQ(g->GetChild(QStringLiteral("X-Axis Area")), g->GetXAxisArea());
    ASSERT_EQ(g->GetChild(QStringLiteral("Y-Axis Area")), g->GetYAxisArea());
    EXPECT_EQ(g->GetXAxisArea()->GetIntProperty(Axis::kAxisOrientationKey), 0);
    EXPECT_EQ(g->GetYAxisArea()->GetIntProperty(Axis::kAxisOrientationKey), 1);
    EXPECT_EQ(g->GetXAxisArea()->GetStringProperty(Axis::kAxisLabelKey), QStringLiteral("X-Axis"));
    EXPECT_EQ(g->GetYAxisArea()->GetStringProperty(Axis::kAxisLabelKey), QStringLiteral("Y-Axis"));
    EXPECT_EQ(g->GetChild(QStringLiteral("X-Axis Marker Channel")), g->GetXMarkerChannel());
    EXPECT_EQ(g->GetChild(QStringLiteral("Y-Axis Marker Channel")), g->GetYMarkerChannel());
    EXPECT_NE(g->GetXMarkerChannel(), nullptr);
    EXPECT_NE(g->GetYMarkerChannel(), nullptr);
    EXPECT_EQ(g->GetChildCount(), 5);
}

TEST(GraphWidget, MovingToAnotherParentMakesNoSecondLayoutOrTools)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    QGridLayout* grid = g->GetGridLayout();
    const auto areas = g->findChildren<CToolArea*>();
    const auto buttons = g->findChildren<QAbstractButton*>();
    const auto pieces = g->findChildren<CTransparentWidget*>();
    ASSERT_NE(grid, nullptr);

    CSmartObject other(QStringLiteral("Other"), QString());
    tree.root.AddChild(&other);
    tree.root.DetachChild(g);
    other.AddChild(g);
    other.DetachChild(g);
    tree.root.AddChild(g);
    tree.root.DetachChild(&other);

    EXPECT_EQ(g->GetGridLayout(), grid);
    EXPECT_EQ(g->layout(), grid);
    EXPECT_EQ(g->findChildren<CToolArea*>().size(), areas.size());
    EXPECT_EQ(g->findChildren<QAbstractButton*>().size(), buttons.size());
    EXPECT_EQ(g->findChildren<CTransparentWidget*>().size(), pieces.size());
    EXPECT_EQ(g->GetChildCount(), 5);
}

TEST(GraphWidget, GridPlacesEveryPart)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    QGridLayout* grid = g->GetGridLayout();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->spacing(), 0);
    EXPECT_EQ(grid->contentsMargins(), QMargins());
    const struct
    {
        QWidget* widget;
        GridPlace place;
    } cases[] = {
        {g->GetTopLeftPiece(), {0, 0, 2, 1}},       {g->GetTitleBar(), {0, 1, 1, 1}},
        {g->GetTopRightBlock(), {0, 2, 2, 2}},      {g->GetXMarkerChannel(), {1, 1, 1, 1}},
        {g->GetYAxisArea(), {2, 0, 1, 1}},          {g->GetPlotsWidget(), {2, 1, 1, 1}},
        {g->GetYMarkerChannel(), {2, 2, 1, 1}},     {g->GetBottomLeftPiece(), {3, 0, 1, 1}},
        {g->GetXAxisArea(), {3, 1, 1, 1}},          {g->GetBottomRightPiece(), {3, 2, 1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceOf(grid, c.widget), c.place) << c.widget->metaObject()->className();
    EXPECT_EQ(grid->indexOf(static_cast<QWidget*>(g->GetToolArea())), -1);

    // Geometry: the axes line up with the canvas's edges and the strips have their sizes.
    const QRect canvas = g->GetPlotsWidget()->geometry();
    EXPECT_EQ(g->GetXAxisArea()->geometry().left(), canvas.left());
    EXPECT_EQ(g->GetXAxisArea()->geometry().width(), canvas.width());
    EXPECT_EQ(g->GetXAxisArea()->geometry().top(), canvas.bottom() + 1);
    EXPECT_EQ(g->GetYAxisArea()->geometry().top(), canvas.top());
    EXPECT_EQ(g->GetYAxisArea()->geometry().right() + 1, canvas.left());
    EXPECT_EQ(g->GetYMarkerChannel()->width(), 6);
    EXPECT_EQ(g->GetXMarkerChannel()->height(), 6);
    EXPECT_EQ(g->GetXMarkerChannel()->geometry().bottom() + 1, canvas.top());
    EXPECT_EQ(g->GetBottomLeftPiece()->width(), g->GetYAxisArea()->width());
    EXPECT_EQ(g->GetBottomLeftPiece()->height(), g->GetXAxisArea()->height());
}

TEST(GraphWidget, RightColumnLeavesRoomForTheLastXNumber)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    g->RescaleAxes();
    QCoreApplication::processEvents();
    const CAxisTick* last = nullptr;
    for (const CAxisTick* tick : g->GetXAxisArea()->Painter.Ticks())
        if (tick->visible && tick->hasLabel && (!last || tick->position > last->position))
            last = tick;
    ASSERT_NE(last, nullptr);
    const QFontMetrics metrics(g->GetXAxisArea()->GetFontProperty(Axis::kAxisNumberFontKey));
    const int halfNumber = metrics.horizontalAdvance(last->labelText) / 2;
    EXPECT_GE(g->width() - 1 - g->GetPlotsWidget()->geometry().right(), halfNumber);
    // The Y strip stays beside the data area, at its own width.
    EXPECT_EQ(g->GetYMarkerChannel()->geometry().left(), g->GetPlotsWidget()->geometry().right() + 1);
    EXPECT_EQ(g->GetYMarkerChannel()->width(), 6);
}

// The right column follows the X axis's last number in its font through every rescale: a number
// font grown and shrunk again between rescales gives the width a first measure of it gives.
TEST(GraphWidget, RightColumnFollowsTheNumberFontBetweenRescales)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    CAxisWidget* axis = g->GetXAxisArea();
    ASSERT_NE(axis, nullptr);
    const auto expectedWidth = [&] {
        const CAxisTick* last = nullptr;
        for (const CAxisTick* tick : axis->Painter.Ticks())
            if (tick->visible && tick->hasLabel && (!last || tick->position > last->position))
                last = tick;
        const int marker = g->GetIntProperty(CGraphWidget::kYAxisMarkerWidthKey);
        if (!last)
            return marker;
        const QFontMetrics metrics(axis->GetFontProperty(Axis::kAxisNumberFontKey));
        return std::max(marker, metrics.horizontalAdvance(last->labelText + last->exponentText) / 2 + 2);
    };
    g->RescaleAxes();
    const QFont original = axis->GetFontProperty(Axis::kAxisNumberFontKey);
    ASSERT_GT(expectedWidth(), g->GetIntProperty(CGraphWidget::kYAxisMarkerWidthKey)) << "a number is measured";
    const int first = g->GetTopRightBlock()->minimumWidth();
    EXPECT_EQ(first, expectedWidth());
    EXPECT_EQ(g->GetBottomRightPiece()->minimumWidth(), first);

    for (const int points : {40, 4}) {
        QFont font = original;
        font.setPointSize(points);
        axis->SetVariantProperty(Axis::kAxisNumberFontKey, font, CPropertyManager::kSilent);
        g->RescaleAxes();
        const int width = expectedWidth();
        EXPECT_EQ(g->GetTopRightBlock()->minimumWidth(), width) << points << " pt";
        EXPECT_EQ(g->GetBottomRightPiece()->minimumWidth(), width) << points << " pt";
        if (points == 40)
            EXPECT_GT(width, first) << "a larger font needs more room";
    }
    axis->SetVariantProperty(Axis::kAxisNumberFontKey, original, CPropertyManager::kSilent);
    g->RescaleAxes();
    EXPECT_EQ(g->GetTopRightBlock()->minimumWidth(), first);
}

TEST(GraphWidget, GraphReadBackReusesItsChildren)
{
    CGraphTree tree;
    tree.graph->GetXAxisArea()->SetStringProperty(Axis::kAxisLabelKey, QStringLiteral("FSC"), CPropertyManager::kSilent);
    const QByteArray bytes = archivetest::SaveBytes(tree.graph);
    ASSERT_FALSE(bytes.isEmpty());

    auto* read = new CGraphWidget;
    ASSERT_EQ(archivetest::LoadBytes(read, bytes), 0);
    tree.root.AddChild(read);
    EXPECT_EQ(read->GetChildCount(), 5);
    ASSERT_NE(read->GetXAxisArea(), nullptr);
    EXPECT_EQ(read->GetXAxisArea()->GetStringProperty(Axis::kAxisLabelKey), QStringLiteral("FSC"));
    EXPECT_EQ(read->GetXAxisArea()->parentWidget(), read);
    EXPECT_EQ(read->GetPlotsWidget(), read->GetChild(QStringLiteral("All Plots")));
}

TEST(GraphWidget, TitleHeightChangeAppliesTheTopBandOnlyOutsideReading)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    g->SetIntProperty(CGraphWidget::kXAxisMarkerHeightKey, 20, CPropertyManager::kSilent);
    g->SetIntProperty(CGraphWidget::kTitleHeightKey, 30, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(g->GetTopLeftPiece()->minimumHeight(), 6);
    EXPECT_EQ(g->GetTopRightBlock()->minimumHeight(), 6);
    g->SetIntProperty(CGraphWidget::kTitleHeightKey, 31, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(g->GetTopLeftPiece()->minimumHeight(), 20);
    EXPECT_EQ(g->GetTopRightBlock()->minimumHeight(), 20);
}

TEST(GraphWidget, TopBandHidesAndShowsAtOnce)
{
    CGraphTree tree;
    CGraphWidget::SetAxisAreasEnabled(tree.graph, false);
    for (QWidget* w : {tree.graph->GetTitleBar(), static_cast<QWidget*>(tree.graph->GetTopLeftPiece()),
                       tree.graph->GetTopRightBlock(), static_cast<QWidget*>(tree.graph->GetXMarkerChannel())})
        EXPECT_FALSE(w->isVisible());
    CGraphWidget::SetAxisAreasEnabled(tree.graph, true);
    EXPECT_TRUE(tree.graph->GetTitleBar()->isVisible());
}

// --- Refresh ----------------------------------------------------------------------------------

TEST(GraphWidget, RefreshRunsThePassesInOrder)
{
    CGraphTree tree;
    tree.AddPlot(QStringLiteral("Dots"));
    tree.journal.clear();
    tree.graph->RefreshGraph();
    const std::vector<std::string> expected = {"Dots.PrepareData", "Dots.AccumulateEvents", "graph.Rescale",
                                               "Dots.FinishData", "graph.Rescale"};
    EXPECT_EQ(tree.journal, expected);
    EXPECT_FALSE(tree.graph->IsRefreshing());
}

namespace {

// A plot whose finishing pass asks its graph for a refresh.
class CRefreshingPlot : public plotstest::CJournalPlot
{
public:
    using CJournalPlot::CJournalPlot;
    void FinishData() override
    {
        CJournalPlot::FinishData();
        graph->OnNotify(nullptr, CGraphWidget::REFRESH_GRAPH, 0, nullptr);
    }
    CGraphWidget* graph = nullptr;
};

}  // namespace

TEST(GraphWidget, RefreshAskedForInsideARefreshIsDropped)
{
    CGraphTree tree;
    auto* plot = new CRefreshingPlot(QStringLiteral("P"), &tree.journal);
    plot->graph = tree.graph;
    tree.graph->GetAllPlots()->AddChild(plot);
    tree.journal.clear();
    EXPECT_TRUE(tree.graph->OnNotify(nullptr, CGraphWidget::REFRESH_GRAPH, 0, nullptr));
    EXPECT_EQ(std::count(tree.journal.begin(), tree.journal.end(), "P.PrepareData"), 1);
    EXPECT_EQ(std::count(tree.journal.begin(), tree.journal.end(), "P.FinishData"), 1);
}

TEST(GraphWidget, AddingRefreshesOnlyInTheLiveTree)
{
    graphtest::Journal journal;
    CSmartObject root(QStringLiteral("Root"), QString());
    root.AttachToTree(&root, nullptr);

    // A graph added under an object that is not in the tree is not refreshed...
    CSmartObject loose(QStringLiteral("Loose"), QString());
    auto* away = new graphtest::CJournalGraph(&journal);
    loose.AddChild(away);
    EXPECT_TRUE(journal.empty());

    // ...one added to the live tree is.
    auto* live = new graphtest::CJournalGraph(&journal);
    root.AddChild(live);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "graph.Rescale"), 2);
    root.RemoveChildren(false);
}

// --- Axis scaling -----------------------------------------------------------------------------

namespace {

struct ScalingTree : CGraphTree
{
    ScalingTree()
    {
        first = AddPlot(QStringLiteral("First"));
        second = AddPlot(QStringLiteral("Second"));
        SetRange(first->GetAxisTransform(true), 0, 0, 100);
        SetRange(second->GetAxisTransform(true), 1, 50, 1000);
        // The data area keeps the low end it is given rather than deriving one.
        canvasX().SetIntProperty(T::kMinLinearOptionKey, T::kUserDefinedMin, CPropertyManager::kSilent);
    }
    void SetMode(CAxisWidget* axis, qint32 mode)
    {
        axis->SetIntProperty(Axis::kAxisScalingModeKey, mode, CPropertyManager::kSilent);
    }
    CSmartTransform& canvasX() { return graph->GetPlotsWidget()->GetXTransform(); }
    plotstest::CJournalPlot* first = nullptr;
    plotstest::CJournalPlot* second = nullptr;
};

}  // namespace

TEST(GraphWidget, ScaleToAllPlotsTakesTheWidestActiveRange)
{
    ScalingTree tree;
    tree.SetMode(tree.graph->GetXAxisArea(), Axis::kScaleToAllPlots);
    tree.graph->RescaleAxes();
    EXPECT_DOUBLE_EQ(tree.canvasX().GetDoubleProperty(T::kMinLinearRangeKey), 0);
    EXPECT_DOUBLE_EQ(tree.canvasX().GetDoubleProperty(T::kMaxLinearRangeKey), 1000);
    EXPECT_EQ(tree.canvasX().GetIntProperty(T::kTransformTypeKey), 1);
    EXPECT_EQ(tree.graph->GetXAxisArea()->GetIntProperty(Axis::kAxisTypeKey), 1);
    EXPECT_DOUBLE_EQ(tree.graph->GetXAxisArea()->GetDoubleProperty(Axis::kAxisMaxScaleKey),
                     tree.canvasX().LinearToQuantitated(1000));
}

TEST(GraphWidget, ScaleToFirstPlotAndInactivePlots)
{
    const struct
    {
        const char* name;
        qint32 mode;
        bool firstActive;
        bool secondActive;
        double min, max;
        qint32 type;
    } cases[] = {
        {"first plot only", Axis::kScaleToFirstPlot, true, true, 0, 100, 0},
        {"first active is the second", Axis::kScaleToFirstPlot, false, true, 50, 1000, 1},
        {"inactive second never counts", Axis::kScaleToAllPlots, true, false, 0, 100, 0},
    };
    for (const auto& c : cases) {
        ScalingTree tree;
        tree.first->SetBoolProperty(CPlot::kPlotActiveKey, c.firstActive, CPropertyManager::kSilent);
        tree.second->SetBoolProperty(CPlot::kPlotActiveKey, c.secondActive, CPropertyManager::kSilent);
        tree.SetMode(tree.graph->GetXAxisArea(), c.mode);
        tree.graph->RescaleAxes();
        EXPECT_DOUBLE_EQ(tree.canvasX().GetDoubleProperty(T::kMinLinearRangeKey), c.min) << c.name;
        EXPECT_DOUBLE_EQ(tree.canvasX().GetDoubleProperty(T::kMaxLinearRangeKey), c.max) << c.name;
        EXPECT_EQ(tree.canvasX().GetIntProperty(T::kTransformTypeKey), c.type) << c.name;
    }
}

TEST(GraphWidget, NoActivePlotLeavesAxisAndCanvasAlone)
{
    ScalingTree tree;
    tree.first->SetBoolProperty(CPlot::kPlotActiveKey, false, CPropertyManager::kSilent);
    tree.second->SetBoolProperty(CPlot::kPlotActiveKey, false, CPropertyManager::kSilent);
    SetRange(&tree.canvasX(), 0, 3, 7);
    tree.graph->RescaleAxes();
    EXPECT_DOUBLE_EQ(tree.canvasX().GetDoubleProperty(T::kMaxLinearRangeKey), 7);
}

namespace {

// A plot without a transform of its X axis.
class CNoXPlot : public plotstest::CJournalPlot
{
public:
    using CJournalPlot::CJournalPlot;
    CSmartTransform* GetAxisTransform(bool x) override { return x ? nullptr : CJournalPlot::GetAxisTransform(x); }
};

}  // namespace

TEST(GraphWidget, LaterPlotWithoutTransformAddsNothing)
{
    ScalingTree tree;
    tree.graph->GetAllPlots()->AddChild(new CNoXPlot(QStringLiteral("NoX"), &tree.journal));
    tree.SetMode(tree.graph->GetXAxisArea(), Axis::kScaleToAllPlots);
    tree.graph->RescaleAxes();
    EXPECT_DOUBLE_EQ(tree.canvasX().GetDoubleProperty(T::kMinLinearRangeKey), 0);
    EXPECT_DOUBLE_EQ(tree.canvasX().GetDoubleProperty(T::kMaxLinearRangeKey), 1000);
}

TEST(GraphWidget, FixedScaleKeepsTheAxisRangeAndSetsEveryPlot)
{
    ScalingTree tree;
    CAxisWidget* x = tree.graph->GetXAxisArea();
    tree.SetMode(x, Axis::kScaleToAllPlots);
    tree.graph->RescaleAxes();
    const double low = x->GetDoubleProperty(Axis::kAxisMinScaleKey) + 0.1;
    const double high = x->GetDoubleProperty(Axis::kAxisMaxScaleKey) - 0.1;
    tree.SetMode(x, Axis::kFixedScale);
    x->SetDoubleProperty(Axis::kAxisLowScaleKey, low, CPropertyManager::kSilent);
    x->SetDoubleProperty(Axis::kAxisHighScaleKey, high, CPropertyManager::kSilent);
    tree.graph->RefreshGraph();
    EXPECT_DOUBLE_EQ(x->GetDoubleProperty(Axis::kAxisLowScaleKey), low);
    EXPECT_DOUBLE_EQ(x->GetDoubleProperty(Axis::kAxisHighScaleKey), high);
    for (plotstest::CJournalPlot* plot : {tree.first, tree.second}) {
        CSmartTransform* p = plot->GetAxisTransform(true);
        EXPECT_TRUE(p->GetBoolProperty(T::kDataZoomModeKey));
        EXPECT_DOUBLE_EQ(p->GetDoubleProperty(T::kLowLinearRangeKey), p->QuantitatedToLinear(low));
        EXPECT_DOUBLE_EQ(p->GetDoubleProperty(T::kHighLinearRangeKey), p->QuantitatedToLinear(high));
    }
    EXPECT_EQ(x->GetIntProperty(Axis::kAxisTypeKey), tree.canvasX().GetIntProperty(T::kTransformTypeKey));

    // Back from the fixed scale, every plot shows its full range again.
    for (const qint32 mode : {Axis::kScaleToFirstPlot, Axis::kScaleToAllPlots}) {
        tree.SetMode(x, Axis::kFixedScale);
        tree.graph->RescaleAxes();
        tree.SetMode(x, mode);
        tree.graph->RescaleAxes();
        for (plotstest::CJournalPlot* plot : {tree.first, tree.second}) {
            CSmartTransform* p = plot->GetAxisTransform(true);
            EXPECT_FALSE(p->GetBoolProperty(T::kDataZoomModeKey));
            EXPECT_DOUBLE_EQ(p->GetDoubleProperty(T::kLowLinearRangeKey), p->GetDoubleProperty(T::kMinLinearRangeKey));
            EXPECT_DOUBLE_EQ(p->GetDoubleProperty(T::kHighLinearRangeKey), p->GetDoubleProperty(T::kMaxLinearRangeKey));
        }
    }
}

// --- Zoom -------------------------------------------------------------------------------------

TEST(GraphWidget, ZoomFixesBothAxesAndLockedMinimumStaysAtZero)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    g->GetXAxisArea()->SetBoolProperty(Axis::kAxisLockMinScaleToZeroKey, true, CPropertyManager::kSilent);
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ZoomAreaLinear"), QRectF(1.5, 0.5, 1.0, 0.25));
    packet.SetArg(QStringLiteral("ZoomArea"), QRect(10, 20, 100, 80));
    EXPECT_TRUE(g->ProcessMessage(g->GetPlotsWidget(), CCanvasWidget::ZOOMED, -1, &packet));
    CAxisWidget* x = g->GetXAxisArea();
    CAxisWidget* y = g->GetYAxisArea();
    EXPECT_EQ(x->GetIntProperty(Axis::kAxisScalingModeKey), Axis::kFixedScale);
    EXPECT_EQ(y->GetIntProperty(Axis::kAxisScalingModeKey), Axis::kFixedScale);
    EXPECT_DOUBLE_EQ(x->GetDoubleProperty(Axis::kAxisLowScaleKey), 0.0);
    EXPECT_DOUBLE_EQ(x->GetDoubleProperty(Axis::kAxisHighScaleKey), 2.5);
    EXPECT_DOUBLE_EQ(y->GetDoubleProperty(Axis::kAxisLowScaleKey), 0.5);
    EXPECT_DOUBLE_EQ(y->GetDoubleProperty(Axis::kAxisHighScaleKey), 0.75);

    // Reset puts both axes into scaling to all plots, whatever they were before.
    x->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kScaleToFirstPlot, CPropertyManager::kSilent);
    EXPECT_TRUE(g->ProcessMessage(g->GetPlotsWidget(), CCanvasWidget::ZOOM_RESET, -1, nullptr));
    EXPECT_EQ(x->GetIntProperty(Axis::kAxisScalingModeKey), Axis::kScaleToAllPlots);
    EXPECT_EQ(y->GetIntProperty(Axis::kAxisScalingModeKey), Axis::kScaleToAllPlots);
}

// --- Messages and requests ----------------------------------------------------------------------

TEST(GraphWidget, AxisExtentMessageSizesTheCornerPieces)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    g->GetXAxisArea()->SetFontProperty(Axis::kAxisLabelFontKey, QFont(QStringLiteral("Arial"), 20),
                                       CPropertyManager::kSilent);
    EXPECT_TRUE(g->ProcessMessage(g->GetXAxisArea(), Axis::EXTENT_CHANGED, -1, nullptr));
    const int x = g->GetXAxisArea()->MeasureAxisExtent();
    const int y = g->GetYAxisArea()->MeasureAxisExtent();
    EXPECT_EQ(g->GetBottomLeftPiece()->minimumSize(), QSize(y, x));
    EXPECT_EQ(g->GetBottomLeftPiece()->maximumSize(), QSize(y, x));
    EXPECT_EQ(g->GetTopLeftPiece()->minimumSize(), QSize(y, 6));
    EXPECT_EQ(g->GetBottomRightPiece()->minimumHeight(), x);
    EXPECT_GE(g->GetBottomRightPiece()->minimumWidth(), 6);
}

TEST(GraphWidget, AnswersRequestsFromBelow)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    const struct
    {
        qint64 id;
        QString entry;
        CCommonInterface* answer;
    } cases[] = {
        {zv::graphs::GRAPH_REQUEST, QStringLiteral("Graph Widget"), g},
        {zv::graphs::X_AXIS_REQUEST, QStringLiteral("X-Axis Area"), g->GetXAxisArea()},
        {zv::graphs::Y_AXIS_REQUEST, QStringLiteral("Y-Axis Area"), g->GetYAxisArea()},
    };
    for (const auto& c : cases) {
        CDataTransfer reply;
        ASSERT_TRUE(g->GetAllPlots()->SendRequest(c.id, &reply)) << c.entry.toStdString();
        const QVariant* address = reply.GetArg(c.entry);
        ASSERT_NE(address, nullptr) << c.entry.toStdString();
        EXPECT_EQ(address->toULongLong(), ObjectAddress(c.answer));
    }
}

TEST(GraphWidget, RescaleMessageAndContextMenuAreHandled)
{
    CGraphTree tree;
    EXPECT_TRUE(tree.graph->ProcessMessage(tree.graph->GetXAxisArea(), Axis::SCALING_CHANGED, 1, nullptr));
    EXPECT_EQ(std::count(tree.journal.begin(), tree.journal.end(), "graph.Rescale"), 1);
    EXPECT_TRUE(tree.graph->ProcessMessage(tree.graph->GetPlotsWidget(), CCanvasWidget::CONTEXT_MENU, -1, nullptr));
}

TEST(GraphWidget, AxisParameterChoiceSetsTheSenderAndReachesTheOwner)
{
    CGraphTree tree;
    EXPECT_TRUE(tree.graph->ProcessMessage(tree.graph->GetYAxisArea(), Axis::Y_PARAMETER_CHOSEN, 3, nullptr));
    EXPECT_EQ(tree.graph->GetYAxisArea()->GetIntProperty(Axis::kAxisParameterKey), 3);
}

TEST(GraphWidget, DoubleClickOpensPlotOptionsOnlyOverTheCanvas)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    const QPoint onAxis = g->GetXAxisArea()->geometry().center();
    zvtest::DoubleClick(g, Qt::LeftButton, onAxis);
    EXPECT_EQ(tree.graph->plotOptionsOpened, 0);
    const QPoint onCanvas = g->GetPlotsWidget()->geometry().center();
    zvtest::DoubleClick(g, Qt::LeftButton, onCanvas);
    EXPECT_EQ(tree.graph->plotOptionsOpened, 1);
    // Each double click ends with its release: a button left held would make every later canvas
    // take its resizes for a drag of the window's edge and keep showing a stretched old picture.
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
}

TEST(GraphWidget, ClickOnACornerPieceReachesTheGraph)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    for (QWidget* piece : {static_cast<QWidget*>(g->GetBottomLeftPiece()), static_cast<QWidget*>(g->GetTopLeftPiece())}) {
        ASSERT_FALSE(piece->geometry().isEmpty());
        EXPECT_NE(g->childAt(piece->geometry().center()), piece);
    }
}

// --- Optimisation mode ------------------------------------------------------------------------

TEST(GraphWidget, WrittenInOptimisationModeStoresTheShowGraphFromBefore)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    tree.AddPlot(QStringLiteral("Dots"));
    tree.journal.clear();
    g->EnterOptimizationMode();
    EXPECT_TRUE(g->IsInOptimizationMode());
    g->SetBoolProperty(CGraphWidget::kShowGraphKey, false, CPropertyManager::kSilent);
    const QByteArray bytes = archivetest::SaveBytes(g);
    EXPECT_FALSE(g->IsInOptimizationMode());
    EXPECT_TRUE(g->GetBoolProperty(CGraphWidget::kShowGraphKey));
    const std::vector<std::string> expected = {"Dots.Enter", "Dots.Leave"};
    EXPECT_EQ(tree.journal, expected);

    CGraphWidget read;
    ASSERT_EQ(archivetest::LoadBytes(&read, bytes), 0);
    EXPECT_TRUE(read.GetBoolProperty(CGraphWidget::kShowGraphKey));
}

// --- Plot helpers -----------------------------------------------------------------------------

TEST(GraphWidget, AddPlotWithATakenNameKeepsTheExistingPlot)
{
    CGraphTree tree;
    CPlotsWidget* canvas = tree.graph->GetPlotsWidget();
    auto* first = new CPlot;
    ASSERT_EQ(CGraphWidget::AddPlot(canvas, QStringLiteral("Dots"), first), first);
    auto* second = new CPlot;
    second->SetBoolProperty(CPlot::kPlotActiveKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(CGraphWidget::AddPlot(canvas, QStringLiteral("Dots"), second), first);
    EXPECT_FALSE(first->IsPlotActive());
    EXPECT_EQ(tree.graph->GetAllPlots()->GetChildCount(), 1);
    EXPECT_EQ(CGraphWidget::FindPlotByName(canvas, QStringLiteral("Dots")), first);
    EXPECT_EQ(CGraphWidget::FindPlotByName(canvas, QStringLiteral("Other")), nullptr);
}

// --- Output -----------------------------------------------------------------------------------

TEST(GraphWidget, OutputWritesAxesAndTitleAsText)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    g->GetTitleLabel()->setText(QStringLiteral("Lymphocytes"));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("graph.pdf"));
    {
        QPdfWriter pdf(file);
        pdf.setResolution(96);
        QPainter painter(&pdf);
        ASSERT_TRUE(painter.isActive());
        g->PaintForOutput(&painter);
    }
    const QString text = outputtest::RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("X-Axis"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Y-Axis"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Lymphocytes"))) << text.toStdString();
}

// --- Own painting -----------------------------------------------------------------------------

// The graph keeps a picture of its background and axes: a repaint with nothing changed draws no
// new picture and the same pixels; after each change of what the axes or the background look
// like the picture is drawn once again, and the graph rendered with it is the graph rendered from
// scratch (the picture dropped), pixel for pixel, and shows the change.  An axis label box left
// elsewhere by an output paint is put back by the next repaint, as a repaint from scratch does.
TEST(GraphWidget, OwnPaintingIsKeptUntilItsLookChanges)
{
    CGraphTree tree;
    CGraphWidget* g = tree.graph;
    Axis* x = g->GetXAxisArea();
    Axis* y = g->GetYAxisArea();
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    constexpr auto notify = CPropertyManager::kNotifyAlways;
    // Layouts are done, the window is not painted meanwhile: only these renders draw pictures.
    const auto render = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QImage image(g->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        g->render(&image);
        return image;
    };
    const auto fresh = [&] {
        g->DropPaintCache();
        return render();
    };

    QImage before = render();
    qint64 builds = g->GetPaintCacheBuilds();
    EXPECT_GT(builds, 0);
    EXPECT_TRUE(render() == before);
    EXPECT_EQ(g->GetPaintCacheBuilds(), builds);

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"Y high scale", [&] { y->SetDoubleProperty(Axis::kAxisHighScaleKey, 250, notify); }},
        {"X label", [&] { x->SetStringProperty(Axis::kAxisLabelKey, QStringLiteral("CD34 PE"), notify); }},
        {"number font",
         [&] {
             QFont font = y->GetFontProperty(Axis::kAxisNumberFontKey);
             font.setPointSize(font.pointSize() + 4);
             y->SetFontProperty(Axis::kAxisNumberFontKey, font, notify);
         }},
        {"number colour", [&] { x->SetUIntProperty(Axis::kAxisNumberColorKey, 0xffc02020u, notify); }},
        {"pen weight", [&] { y->SetIntProperty(Axis::kAxisPenWeightKey, 3, notify); }},
        {"background",
         [&] { g->GetAllPlots()->SetUIntProperty(CAllPlots::kPlotsBackgroundColorKey, 0xffe0f0ffu, notify); }},
        {"size", [&] { g->resize(460, 280); }},
        {"X hidden", [&] { x->SetBoolProperty(Axis::kAxisHiddenKey, true, notify); }},
    };
    for (const Change& c : changes) {
        c.apply();
        const QImage kept = render();
        EXPECT_EQ(g->GetPaintCacheBuilds(), builds + 1) << c.what;
        EXPECT_FALSE(kept == before) << c.what;
        const QImage scratch = fresh();
        EXPECT_TRUE(kept == scratch) << c.what;
        before = render();
        builds = g->GetPaintCacheBuilds();
    }

    // An image of another format gets a picture of its own format, and the same pixels as the
    // graph drawn from scratch into it.
    {
        QImage opaque(g->size(), QImage::Format_RGB32);
        g->render(&opaque);
        EXPECT_EQ(g->GetPaintCacheBuilds(), builds + 1);
        g->DropPaintCache();
        QImage scratch(g->size(), QImage::Format_RGB32);
        g->render(&scratch);
        EXPECT_TRUE(opaque == scratch);
        builds = g->GetPaintCacheBuilds();
    }

    // An output paint onto a painter placed elsewhere moves the vertical axis's label box.
    const QRect box = y->Painter.LabelBox();
    {
        QImage page(800, 600, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&page);
        painter.translate(150, 90);
        g->PaintForOutput(&painter);
    }
    ASSERT_NE(y->Painter.LabelBox(), box);
    const QImage kept = render();
    EXPECT_EQ(y->Painter.LabelBox(), box);
    EXPECT_TRUE(kept == fresh());
}

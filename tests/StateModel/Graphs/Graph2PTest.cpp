// The two-parameter graph: its plots, tools and menu, the measurements on its axes and switching
// them, its user name, and the model's and the cell type's notifications.

#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CAllCanvasTemplates.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CCanvasSwitchAxes.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Graphs/ZV_Graph2P.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/Renderers/Graph2PFixture.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "support/CTestLogSink.h"

#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

using modelgraphtest::ModelGraphFixture;

constexpr qint32 kAutoZoomKey = zv::KeyIdOf("PlotAutoZoom");
constexpr qint32 kShowWasteKey = zv::KeyIdOf("PlotShowWaste");
constexpr qint32 kEnableArrowsKey = zv::KeyIdOf("PlotEnableArrows");
constexpr qint32 kEnableSurfaceKey = zv::KeyIdOf("PlotEnableSurface");

// Counts the data passes the graph runs, and whether the canvas could paint when each began.
class CCounting2PGraph : public CZV_Graph2P
{
public:
    CCounting2PGraph() : CZV_Graph2P(nullptr, QStringLiteral("Graph2P"), QString()) {}
    void RefreshPlotData() override
    {
        ++prepares;
        paintingAtPasses = paintingAtPasses && GetPlotsWidget()->updatesEnabled();
        CZV_Graph2P::RefreshPlotData();
    }
    void ProcessPlotEvents() override
    {
        ++events;
        CZV_Graph2P::ProcessPlotEvents();
    }
    void FinishPlotData() override
    {
        ++finishes;
        CZV_Graph2P::FinishPlotData();
    }
    void Reset()
    {
        prepares = events = finishes = 0;
        paintingAtPasses = true;
    }
    int prepares = 0;
    int events = 0;
    int finishes = 0;
    bool paintingAtPasses = true;
};

struct Graph2POnPage
{
    ModelGraphFixture f;
    CCounting2PGraph* graph = nullptr;
    explicit Graph2POnPage(qint32 events = 600) : f(events)
    {
        graph = f.Host(new CCounting2PGraph);
        graph->Reset();
    }
    qint32 XIndex() const { return graph->GetXAxisArea()->GetIntProperty(CAxisWidget::kAxisParameterKey); }
    qint32 YIndex() const { return graph->GetYAxisArea()->GetIntProperty(CAxisWidget::kAxisParameterKey); }
    QString XName() const { return graph->GetStringProperty(CGraphWidget::kXAxisNameKey); }
    QString YName() const { return graph->GetStringProperty(CGraphWidget::kYAxisNameKey); }
    QString UserName() const { return graph->GetStringProperty(CDumbObject::kUserNameKey); }
    QStringList MenuTexts() const
    {
        QStringList texts;
        for (QAction* action : graph->GetMenuActions())
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        return texts;
    }
    QAction* MenuAction(const QString& text) const
    {
        for (QAction* action : graph->GetMenuActions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    QStringList PlotNames() const
    {
        QStringList names;
        CAllPlots* plots = graph->GetAllPlots();
        for (qint32 i = 0; plots && i < plots->GetChildCount(); ++i)
            names << plots->GetChildAt(i)->GetStringProperty(CLinkageSystem::kNameKey);
        return names;
    }
};

TEST(Graph2P, PlotsInPaintingOrderWithTheirNamesAndNoDuplicatesWhenMadeAgain)
{
    Graph2POnPage t;
    // Every layer is there, bottom first, the Halvex subsets right after the dots.
    const QStringList expected = {"Surface", "Dots", "Halvexs", "Contours", "State Vectors", "Animation"};
    EXPECT_EQ(t.PlotNames(), expected);
    EXPECT_EQ(t.graph->GetSurfacePlot()->GetStringProperty(CLinkageSystem::kNameKey), QStringLiteral("Surface"));
    EXPECT_EQ(t.graph->GetDotPlot()->GetStringProperty(CLinkageSystem::kNameKey), QStringLiteral("Dots"));
    ASSERT_NE(t.graph->GetHalvexPlot(), nullptr);
    EXPECT_EQ(t.graph->GetHalvexPlot()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Halvexs"));
    EXPECT_EQ(CGraphWidget::FindPlotByName(t.graph->GetPlotsWidget(), QStringLiteral("Contours"))
                  ->GetStringProperty(CDumbObject::kUserNameKey),
              QStringLiteral("Contours"));
    EXPECT_EQ(t.graph->GetIntProperty(CGraphWidget::kTitleHeightKey), 5);
    EXPECT_EQ(t.graph->GetCellType(), t.f.cellType);
    EXPECT_EQ(t.graph->GetModelDocument(), t.f.model.document);
    // A document read back already holds the plots: they are kept, none is added twice, and a
    // missing one takes its place in the table again.
    CPlot* dots = t.graph->GetDotPlot();
    CAllPlots* plots = t.graph->GetAllPlots();
    CDumbObject* contours = plots->GetChild(QStringLiteral("Contours"));
    plots->RemoveChild(contours);
    t.graph->CreateChildren();
    EXPECT_EQ(t.PlotNames(), expected);
    EXPECT_EQ(t.graph->GetDotPlot(), dots);
}

TEST(Graph2P, ToolsAreTheEditSwitchAndFourRegionModes)
{
    Graph2POnPage t;
    CPlotsWidget* canvas = t.graph->GetPlotsWidget();
    struct Tool
    {
        const char* name;
        const char* tip;
        const char* status;
    };
    for (const Tool& tool :
         {Tool{"Edit 2P Plots", "Edit Graphics", "Edit the 2P plots"},
          Tool{"Graph2P", "Switch Axes", "Switches the x and y axes"},
          Tool{"Custom Region", "Polygon Region", "Create a custom polygon region"},
          Tool{"Rectangle Region", "Rectangle Region", "Create a rectangle region"},
          Tool{"Ellipse Region", "Ellipse Region", "Create an ellipse region"},
          Tool{"Extruded Circle Region", "Extruded Circle Region", "Create an extruded circle region"}}) {
        CCanvasActionMode* mode = canvas->FindActionMode(QString::fromLatin1(tool.name));
        ASSERT_NE(mode, nullptr) << tool.name;
        EXPECT_EQ(mode->toolTip(), QString::fromLatin1(tool.tip));
        EXPECT_EQ(mode->statusTip(), QString::fromLatin1(tool.status));
        EXPECT_FALSE(mode->icon().isNull()) << tool.name;
    }
    // The switch acts as soon as it is chosen and hands the canvas back to its default mode.
    auto* swap = dynamic_cast<CCanvasSwitchAxes*>(canvas->FindActionMode(QStringLiteral("Graph2P")));
    ASSERT_NE(swap, nullptr);
    EXPECT_TRUE(swap->ActsAtOnce());
    EXPECT_EQ(swap->GetGraph(), t.graph);
    EXPECT_TRUE(swap->HandleMousePress(nullptr));
    EXPECT_EQ(t.XName(), QStringLiteral("FL2"));
    EXPECT_EQ(t.YName(), QStringLiteral("FL1"));
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey), canvas->GetDefaultModeIndex());
    // Without its graph the press is left to the canvas.
    CCanvasSwitchAxes orphan(QStringLiteral("Graph2P"), nullptr);
    EXPECT_FALSE(orphan.HandleMousePress(nullptr));
}

TEST(Graph2P, ToolsThatActAtOnceLeaveTheCanvasInItsDefaultMode)
{
    Graph2POnPage t;
    CPlotsWidget* canvas = t.graph->GetPlotsWidget();
    const auto press = [&](const QString& name) {
        CCanvasActionMode* mode = canvas->FindActionMode(name);
        QToolButton* button = canvas->FindModeButton(mode);
        if (!mode || !button || !mode->ActsAtOnce())
            return ::testing::AssertionFailure() << name.toStdString() << " is no button that acts at once";
        button->click();
        if (canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey) != canvas->GetDefaultModeIndex() ||
            mode->isChecked() || button->isChecked())
            return ::testing::AssertionFailure()
                   << name.toStdString() << " left the canvas in mode " << canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey)
                   << " (checked: mode " << mode->isChecked() << ", button " << button->isChecked() << ")";
        return ::testing::AssertionSuccess();
    };
    // Pressed as a user does, twice: each press switches once, and afterwards neither the mode nor
    // its button stays chosen, so the next click on the canvas is an ordinary one.
    for (const auto& [x, y] : {std::pair{"FL2", "FL1"}, std::pair{"FL1", "FL2"}}) {
        EXPECT_TRUE(press(QStringLiteral("Graph2P")));
        EXPECT_EQ(t.XName(), QString::fromLatin1(x));
        EXPECT_EQ(t.YName(), QString::fromLatin1(y));
    }
    // The base graph's own tool of that kind, after a mode that stays: the canvas goes back to its
    // default mode, not to the mode chosen before.
    canvas->FindModeButton(canvas->FindActionMode(QStringLiteral("ZoomIn")))->click();
    EXPECT_EQ(canvas->GetCurrentMode(), canvas->FindActionMode(QStringLiteral("ZoomIn")));
    EXPECT_TRUE(press(QStringLiteral("ResetZoom")));
}

TEST(Graph2P, MenuShowsThePlotsSwitchesEachTimeAndLogsWhatItDoes)
{
    Graph2POnPage t;
    CTestLogSink log;
    t.graph->RebuildContextMenu(0);
    EXPECT_EQ(t.MenuTexts(), (QStringList{"Edit Graphics...", "Edit Frame...", "|", "Auto Zoom", "Show Unclassified",
                                          "Show State Vectors", "Show Surface", "|", "Copy", "Save..."}));
    EXPECT_FALSE(t.MenuAction(QStringLiteral("Auto Zoom"))->isChecked());
    EXPECT_TRUE(t.MenuAction(QStringLiteral("Show Unclassified"))->isChecked());
    EXPECT_TRUE(t.MenuAction(QStringLiteral("Show State Vectors"))->isChecked());
    EXPECT_FALSE(t.MenuAction(QStringLiteral("Show Surface"))->isChecked());
    struct Switch
    {
        const char* text;
        CPlot* plot;
        qint32 key;
        const char* logged;
    };
    CPlot* arrows = CGraphWidget::FindPlotByName(t.graph->GetPlotsWidget(), QStringLiteral("State Vectors"));
    for (const Switch& s : {Switch{"Auto Zoom", t.graph->GetDotPlot(), kAutoZoomKey, "2P Graph Set Auto Zoom"},
                            Switch{"Show Unclassified", t.graph->GetDotPlot(), kShowWasteKey,
                                   "2P Graph Show Unclassified"},
                            Switch{"Show State Vectors", arrows, kEnableArrowsKey, "2P Graph Show State Vectors"},
                            Switch{"Show Surface", t.graph->GetSurfacePlot(), kEnableSurfaceKey,
                                   "2P Graph Show Surface"}}) {
        QAction* action = t.MenuAction(QString::fromLatin1(s.text));
        ASSERT_NE(action, nullptr) << s.text;
        const bool before = s.plot->GetBoolProperty(s.key);
        action->trigger();
        EXPECT_EQ(s.plot->GetBoolProperty(s.key), !before) << s.text;
        EXPECT_TRUE(log.Texts().join(QLatin1Char('\n')).contains(QString::fromLatin1(s.logged))) << s.logged;
    }
    // The misspelt log name of the unclassified switch is not written.
    EXPECT_FALSE(log.Texts().join(QLatin1Char('\n')).contains(QStringLiteral("Unclssified")));
    // Built again, the entries show the plots' settings of now.
    t.graph->RebuildContextMenu(0);
    EXPECT_TRUE(t.MenuAction(QStringLiteral("Auto Zoom"))->isChecked());
    EXPECT_FALSE(t.MenuAction(QStringLiteral("Show Unclassified"))->isChecked());
    EXPECT_FALSE(t.MenuAction(QStringLiteral("Show State Vectors"))->isChecked());
    EXPECT_TRUE(t.MenuAction(QStringLiteral("Show Surface"))->isChecked());
    EXPECT_EQ(t.graph->GetPlotsWidget()->actions().size(), t.graph->GetMenuActions().size());
    // Outside a drag container there is no frame entry.
    auto* loose = new CZV_Graph2P(nullptr, QStringLiteral("Loose"), QString());
    t.f.page->AddChild(loose);
    loose->RebuildContextMenu(0);
    QStringList texts;
    for (QAction* action : loose->GetMenuActions())
        texts << action->text();
    EXPECT_FALSE(texts.contains(QStringLiteral("Edit Frame...")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Show Surface")));
}

TEST(Graph2P, NewGraphShowsTheFirstTwoMeasurementsAndSwitchingTwiceRestoresAll)
{
    Graph2POnPage t;
    EXPECT_EQ(t.XIndex(), 0);
    EXPECT_EQ(t.YIndex(), 1);
    EXPECT_EQ(t.XName(), QStringLiteral("FL1"));
    EXPECT_EQ(t.YName(), QStringLiteral("FL2"));
    EXPECT_EQ(t.graph->GetXAxisArea()->ParameterNames, (QStringList{"FL1", "FL2", "FL3"}));
    EXPECT_EQ(t.graph->GetYAxisArea()->ParameterNames, (QStringList{"FL1", "FL2", "FL3"}));
    const QString name = t.UserName();
    EXPECT_TRUE(name.endsWith(QStringLiteral("-v-") + t.graph->GetStringProperty(CGraphWidget::kYAxisAbbreviationKey)));
    t.graph->SwitchAxes();
    EXPECT_EQ(t.XIndex(), 1);
    EXPECT_EQ(t.YIndex(), 0);
    EXPECT_EQ(t.XName(), QStringLiteral("FL2"));
    EXPECT_EQ(t.YName(), QStringLiteral("FL1"));
    EXPECT_NE(t.UserName(), name);
    EXPECT_EQ(t.graph->finishes, 1);
    t.graph->SwitchAxes();
    EXPECT_EQ(t.XIndex(), 0);
    EXPECT_EQ(t.YIndex(), 1);
    EXPECT_EQ(t.XName(), QStringLiteral("FL1"));
    EXPECT_EQ(t.YName(), QStringLiteral("FL2"));
    EXPECT_EQ(t.UserName(), name);
}

TEST(Graph2P, FewerThanTwoMeasurementsFillTheMenusButAttachNoAxis)
{
    ModelGraphFixture f(300);
    // A cell type of one measurement.
    CZV_Graph2P* graph = graph2ptest::HostSingleProfileGraph(f);
    ASSERT_NE(graph, nullptr);
    EXPECT_NE(graph->GetCellType(), nullptr);
    EXPECT_NE(graph->GetCellType(), f.cellType);
    EXPECT_EQ(graph->GetXAxisArea()->ParameterNames, QStringList{"FL1"});
    EXPECT_EQ(graph->GetYAxisArea()->ParameterNames, QStringList{"FL1"});
    EXPECT_TRUE(graph->GetStringProperty(CGraphWidget::kXAxisNameKey).isEmpty());
    EXPECT_TRUE(graph->GetStringProperty(CGraphWidget::kYAxisNameKey).isEmpty());
}

TEST(Graph2P, ChangingAMeasurementSetsNameIndexAndScalingAndLeavesThePaintingOn)
{
    Graph2POnPage t;
    t.graph->ChangeParameter(1, 2);
    EXPECT_EQ(t.YIndex(), 2);
    EXPECT_EQ(t.YName(), QStringLiteral("FL3"));
    EXPECT_EQ(t.graph->GetYAxisArea()->GetIntProperty(CAxisWidget::kAxisScalingModeKey), 1);
    EXPECT_EQ((std::vector<int>{t.graph->prepares, t.graph->events, t.graph->finishes}), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(t.graph->paintingAtPasses);
    // Another type, or an index without a measurement: nothing changes but the index, and the
    // canvas paints again.
    t.graph->Reset();
    t.graph->ChangeParameter(2, 0);
    EXPECT_EQ(t.XIndex(), 0);
    EXPECT_EQ(t.YIndex(), 2);
    EXPECT_EQ(t.graph->prepares, 0);
    EXPECT_TRUE(t.graph->GetPlotsWidget()->updatesEnabled());
    t.graph->ChangeParameter(0, 7);
    EXPECT_EQ(t.XIndex(), 7);
    EXPECT_EQ(t.XName(), QStringLiteral("FL1"));
    EXPECT_EQ(t.graph->prepares, 0);
    EXPECT_TRUE(t.graph->GetPlotsWidget()->updatesEnabled());
}

TEST(Graph2P, AxisMenuChoiceRunsThePassesWithThePaintingResumed)
{
    Graph2POnPage t;
    CAxisWidget* x = t.graph->GetXAxisArea();
    EXPECT_TRUE(t.graph->ProcessMessage(x, CAxisWidget::X_PARAMETER_CHOSEN, 2, nullptr));
    EXPECT_EQ(t.XIndex(), 2);
    EXPECT_EQ(t.XName(), QStringLiteral("FL3"));
    EXPECT_EQ(x->GetIntProperty(CAxisWidget::kAxisScalingModeKey), 1);
    EXPECT_GE(t.graph->finishes, 1);
    EXPECT_TRUE(t.graph->paintingAtPasses);
    EXPECT_TRUE(t.graph->GetPlotsWidget()->updatesEnabled());
    // An index outside the list still runs the passes; the name stays.
    t.graph->Reset();
    EXPECT_TRUE(t.graph->ProcessMessage(x, CAxisWidget::X_PARAMETER_CHOSEN, 9, nullptr));
    EXPECT_EQ(t.XName(), QStringLiteral("FL3"));
    EXPECT_EQ(t.graph->finishes, 1);
    // Without a cell type no message is handled.
    t.graph->SetCellType(nullptr);
    EXPECT_FALSE(t.graph->ProcessMessage(x, CAxisWidget::X_PARAMETER_CHOSEN, 1, nullptr));
}

TEST(Graph2P, UserNameTakesCellTypeFramePositionAndBothAbbreviations)
{
    Graph2POnPage t;
    t.f.profiles[0]->SetStringProperty(CZV_CellTypeParameter::kParameterAbbreviationKey, QStringLiteral("CD3"),
                                       CPropertyManager::kSilent);
    t.f.profiles[1]->SetStringProperty(CZV_CellTypeParameter::kParameterAbbreviationKey, QStringLiteral("CD19"),
                                       CPropertyManager::kSilent);
    t.f.cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("B cells"), CPropertyManager::kSilent);
    CSmartObject* frame = t.graph->GetParentObject();
    CSmartObject* page = frame->GetParentObject();
    // Put the frame third among the page's children.
    while (page->GetChildCount() < 3)
        t.f.AddFrame(QStringLiteral("Other%1").arg(page->GetChildCount()));
    page->MoveChildToIndex(frame, 2);
    t.graph->SetXAxisName(QString(), CPropertyManager::kSilent);
    t.graph->SetYAxisName(QString(), CPropertyManager::kSilent);
    t.graph->RescaleAxes();
    EXPECT_EQ(t.UserName(), QStringLiteral("B cells_ID2_CD3-v-CD19"));
    EXPECT_EQ(frame->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("B cells_ID2_CD3-v-CD19"));
    page->MoveChildToIndex(frame, 0);
    t.graph->UpdateUserName();
    EXPECT_EQ(t.UserName(), QStringLiteral("B cells_ID0_CD3-v-CD19"));
}

TEST(Graph2P, RenamedMeasurementRelabelsItsAxisOrAttachesAnUnattachedOne)
{
    Graph2POnPage t;
    t.f.profiles[0]->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD3 FITC"), CPropertyManager::kSilent);
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("FL1"));
    packet.SetArg(CDataTransfer::ArgName(2), QStringLiteral("CD3 FITC"));
    EXPECT_TRUE(t.graph->OnNotify(t.f.model.document, CZV_Graph2P::MODEL_NOTIFICATION, 4097, &packet));
    EXPECT_EQ(t.graph->GetXAxisArea()->GetStringProperty(CAxisWidget::kAxisLabelKey), QStringLiteral("CD3 FITC"));
    EXPECT_NE(t.graph->GetYAxisArea()->GetStringProperty(CAxisWidget::kAxisLabelKey), QStringLiteral("CD3 FITC"));
    EXPECT_TRUE(t.graph->paintingAtPasses);
    EXPECT_EQ(t.graph->finishes, 1);
    // An axis without a measurement yet takes the one of its name.
    CGraphWidget::SetAxisParameter(t.graph, t.graph->GetXAxisArea(), -1);
    t.graph->OnNotify(t.f.model.document, CZV_Graph2P::MODEL_NOTIFICATION, 4097, &packet);
    EXPECT_EQ(t.XIndex(), 0);
}

struct Graph2PNotificationCase
{
    qint32 kind;
    bool optimising;
    int prepares;
    int events;
    int finishes;
};

class Graph2PNotifications : public ::testing::TestWithParam<Graph2PNotificationCase>
{
};

TEST_P(Graph2PNotifications, SinglePassesRunOutsideTheOptimisationOnly)
{
    const Graph2PNotificationCase c = GetParam();
    Graph2POnPage t(200);
    CZV_CellTypeMap* model = t.f.model.document;
    if (c.optimising)
        model->NotifyModelChange(CZV_Graph2P::kFitBegins, nullptr);
    EXPECT_EQ(t.graph->IsInOptimizationMode(), c.optimising);
    t.graph->Reset();
    int announced = 0;
    struct CUserNameListener : CCommonInterface
    {
        int* count;
        bool OnNotify(CCommonInterface*, qint64, qint32, CDataTransfer* packet) override
        {
            if (packet && packet->GetArg(QStringLiteral("PropID")) &&
                packet->GetArg(QStringLiteral("PropID"))->toInt() == CDumbObject::kUserNameKey)
                ++*count;
            return true;
        }
    } listener;
    listener.count = &announced;
    listener.CIRegisterNotify(t.graph, CPropertyManager::PROPERTY_CHANGED);
    model->NotifyModelChange(c.kind, nullptr);
    EXPECT_EQ(t.graph->prepares, c.prepares);
    EXPECT_EQ(t.graph->events, c.events);
    EXPECT_EQ(t.graph->finishes, c.finishes);
    EXPECT_EQ(announced, c.kind == CZV_Graph2P::kFinishPass ? 1 : 0);
    if (c.optimising) {
        model->NotifyModelChange(CZV_Graph2P::kFitEnds, nullptr);
        EXPECT_FALSE(t.graph->IsInOptimizationMode());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Graph2PNotifications,
                         ::testing::Values(Graph2PNotificationCase{4101, false, 1, 0, 0}, Graph2PNotificationCase{4102, false, 0, 1, 0},
                                           Graph2PNotificationCase{4103, false, 0, 0, 1}, Graph2PNotificationCase{4101, true, 0, 0, 0},
                                           Graph2PNotificationCase{4102, true, 0, 0, 0}, Graph2PNotificationCase{4103, true, 0, 0, 0},
                                           Graph2PNotificationCase{4096, false, 1, 1, 1}));

TEST(Graph2P, CellTypeTicksKeepThePhaseAndNothingIsHandledWithoutACellType)
{
    Graph2POnPage t(200);
    EXPECT_EQ(t.graph->GetAnimationPhase(), 0);
    EXPECT_TRUE(t.graph->OnNotify(t.f.cellType, CZV_Graph2P::CELL_TYPE_ANIMATION, 4098, nullptr));
    EXPECT_EQ(t.graph->GetAnimationPhase(), 4098);
    EXPECT_TRUE(t.graph->OnNotify(t.f.cellType, CZV_Graph2P::CELL_TYPE_CHANGED, 0, nullptr));
    // The fit brackets are followed even while the cell type is switched off.
    t.f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    EXPECT_TRUE(t.graph->OnNotify(t.f.model.document, CZV_Graph2P::MODEL_NOTIFICATION, 4104, nullptr));
    EXPECT_TRUE(t.graph->IsInOptimizationMode());
    EXPECT_TRUE(t.graph->OnNotify(t.f.model.document, CZV_Graph2P::MODEL_NOTIFICATION, 4105, nullptr));
    EXPECT_FALSE(t.graph->IsInOptimizationMode());
    t.graph->SetCellType(nullptr);
    t.graph->Reset();
    EXPECT_FALSE(t.graph->OnNotify(t.f.model.document, CZV_Graph2P::MODEL_NOTIFICATION, 4104, nullptr));
    EXPECT_FALSE(t.graph->IsInOptimizationMode());
    EXPECT_FALSE(t.graph->OnNotify(t.f.model.document, CZV_Graph2P::MODEL_NOTIFICATION, 4101, nullptr));
    EXPECT_EQ(t.graph->prepares, 0);
}

// Two graphs share their tool pictures but nothing else: each has its own modes, buttons and
// region templates, and a tool chosen in one leaves the other as it was.
TEST(Graph2P, EveryGraphHasTheSameToolPicturesButToolsAndTemplatesOfItsOwn)
{
    ModelGraphFixture f(200);
    CCounting2PGraph* first = f.Host(new CCounting2PGraph);
    CCounting2PGraph* second = f.Host(new CCounting2PGraph);
    CPlotsWidget* one = first->GetPlotsWidget();
    CPlotsWidget* other = second->GetPlotsWidget();
    const auto image = [](const CCanvasActionMode* mode) {
        return mode->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const auto names = [](const CCanvasWidget* canvas) {
        QStringList list;
        for (const CCanvasActionMode* mode : canvas->GetActionModes())
            list << mode->objectName();
        return list;
    };
    ASSERT_EQ(names(one), names(other));
    EXPECT_EQ(names(one).size(), 12);
    QList<QImage> regionPictures;
    for (const QString& name : names(one)) {
        CCanvasActionMode* mine = one->FindActionMode(name);
        CCanvasActionMode* theirs = other->FindActionMode(name);
        ASSERT_NE(mine, theirs) << name.toStdString();
        EXPECT_EQ(mine->toolTip(), theirs->toolTip());
        EXPECT_EQ(mine->statusTip(), theirs->statusTip());
        EXPECT_FALSE(image(mine).isNull()) << name.toStdString();
        EXPECT_EQ(image(mine), image(theirs)) << name.toStdString();
        if (name.endsWith(QStringLiteral(" Region")))
            regionPictures << image(mine);
    }
    // The edit tool shows the picture file; each region tool a picture of its own shape.
    EXPECT_EQ(image(one->FindActionMode(QStringLiteral("Edit 2P Plots"))),
              QIcon(QStringLiteral(":CanvasActions/Edit.png")).pixmap(QSize(16, 16)).toImage().convertToFormat(
                  QImage::Format_ARGB32));
    ASSERT_EQ(regionPictures.size(), 4);
    for (int i = 0; i < regionPictures.size(); ++i)
        for (int j = i + 1; j < regionPictures.size(); ++j)
            EXPECT_NE(regionPictures[i], regionPictures[j]) << i << " " << j;
    EXPECT_NE(image(one->FindActionMode(QStringLiteral("Graph2P"))), regionPictures[0]);

    // The templates (the region ones and the shapes'): none before a tool is used, then one per
    // creation tool, in each graph's own template collection.
    const auto templates = [](const CCanvasWidget* canvas) {
        QStringList list;
        CAllCanvasTemplates* all = canvas->GetAllCanvasTemplates();
        for (qint32 i = 0; all && i < all->GetChildCount(); ++i)
            list << all->GetChildAt(i)->GetStringProperty(CLinkageSystem::kNameKey);
        return list;
    };
    EXPECT_TRUE(templates(one).isEmpty());
    qint32 creationTools = 0;
    for (CCanvasWidget* canvas : {static_cast<CCanvasWidget*>(one), static_cast<CCanvasWidget*>(other)}) {
        creationTools = 0;
        for (CCanvasActionMode* mode : canvas->GetActionModes()) {
            if (auto* creation = dynamic_cast<CCanvasCreationMode*>(mode)) {
                ++creationTools;
                EXPECT_FALSE(creation->HasPrototype());
                CDragWidget* prototype = creation->GetPrototype();
                ASSERT_NE(prototype, nullptr);
                EXPECT_EQ(creation->GetPrototype(), prototype);
                EXPECT_EQ(prototype->GetParent(), canvas->GetAllCanvasTemplates());
                EXPECT_TRUE(prototype->isHidden());
            }
        }
    }
    EXPECT_EQ(creationTools, 7);
    EXPECT_EQ(templates(one).size(), creationTools);
    EXPECT_EQ(templates(one), templates(other));
    for (const char* region : {"R1", "R2", "R3", "R4"})
        EXPECT_TRUE(templates(one).contains(QString::fromLatin1(region))) << region;
    auto* mine = dynamic_cast<CCanvasCreationMode*>(one->FindActionMode(QStringLiteral("Ellipse Region")));
    auto* theirs = dynamic_cast<CCanvasCreationMode*>(other->FindActionMode(QStringLiteral("Ellipse Region")));
    ASSERT_TRUE(mine && theirs);
    EXPECT_NE(mine->GetPrototype(), theirs->GetPrototype());

    // Choosing a tool in one graph checks its button only; the other keeps its default mode.
    QToolButton* button = one->FindModeButton(mine);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(mine->isChecked());
    EXPECT_EQ(one->GetCurrentMode(), mine);
    EXPECT_FALSE(theirs->isChecked());
    EXPECT_FALSE(other->FindModeButton(theirs)->isChecked());
    EXPECT_EQ(other->GetIntProperty(CCanvasWidget::kCanvasModeKey), other->GetDefaultModeIndex());
    // A prototype changed in one graph leaves the other's as it was.
    mine->GetPrototype()->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Mine"),
                                            CPropertyManager::kSilent);
    EXPECT_NE(theirs->GetPrototype()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Mine"));
}

}  // namespace

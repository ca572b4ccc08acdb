// The expression-profile graph: its plots, tools and menu, its names, the measurement it shows and
// the axis scaling that follows, and the model's notifications by kind and optimisation mode.

#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/Graphs/ZV_ParameterGraph.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/Renderers/ZV_PlotCTParamDots.h"
#include "support/CTestLogSink.h"

#include <QtGui/QAction>

#include <gtest/gtest.h>

namespace {

using modelgraphtest::ModelGraphFixture;

// Counts the data passes the graph runs.
class CCountingParameterGraph : public CZV_ParameterGraph
{
public:
    CCountingParameterGraph() : CZV_ParameterGraph(nullptr, QStringLiteral("ParamGraph"), QString()) {}
    void RefreshPlotData() override
    {
        ++prepares;
        CZV_ParameterGraph::RefreshPlotData();
    }
    void ProcessPlotEvents() override
    {
        ++events;
        CZV_ParameterGraph::ProcessPlotEvents();
    }
    void FinishPlotData() override
    {
        ++finishes;
        CZV_ParameterGraph::FinishPlotData();
    }
    void RescaleAxes() override
    {
        ++rescales;
        CZV_ParameterGraph::RescaleAxes();
    }
    void Reset() { prepares = events = finishes = rescales = 0; }
    int prepares = 0;
    int events = 0;
    int finishes = 0;
    int rescales = 0;
};

struct ParameterGraphOnPage
{
    ModelGraphFixture f;
    CCountingParameterGraph* graph = nullptr;
    explicit ParameterGraphOnPage(qint32 events = 600) : f(events)
    {
        graph = f.Host(new CCountingParameterGraph);
        graph->Reset();
    }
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
};

TEST(ParameterGraph, PlotsToolsAndLinksUnderALiveFrame)
{
    ParameterGraphOnPage t;
    CAllPlots* plots = t.graph->GetAllPlots();
    ASSERT_NE(plots, nullptr);
    QStringList names;
    for (qint32 i = 0; i < plots->GetChildCount(); ++i)
        names << plots->GetChildAt(i)->GetStringProperty(CLinkageSystem::kNameKey);
    // Every layer is there, bottom first, the animation last.
    EXPECT_EQ(names,
              (QStringList{"Surface", "Dots", "Contours", "Means", "Conf Limits", "High Low", "Model", "Animate"}));
    EXPECT_EQ(t.graph->GetCellType(), t.f.cellType);
    EXPECT_EQ(t.graph->GetModelDocument(), t.f.model.document);
    EXPECT_NE(t.graph->GetDotsPlot(), nullptr);
    // The first profile is shown and every plot holds it.
    EXPECT_EQ(t.graph->GetProfile(), t.f.profiles[0]);
    EXPECT_EQ(t.graph->GetStringProperty(CGraphWidget::kYAxisNameKey), QStringLiteral("FL1"));
    for (qint32 i = 0; i < plots->GetChildCount(); ++i)
        EXPECT_EQ(dynamic_cast<CZV_ParamPlot*>(plots->GetChildAt(i))->GetProfile(), t.f.profiles[0]);
    EXPECT_EQ(t.graph->GetStringProperty(CGraphWidget::kXAxisNameKey), QStringLiteral("StateIndex"));

    CPlotsWidget* canvas = t.graph->GetPlotsWidget();
    struct Tool
    {
        const char* name;
        const char* tip;
        const char* status;
    };
    for (const Tool& tool : {Tool{"Edit Graphics", "Edit Graphics", "Edit the graphics"},
                             Tool{"Custom Region", "Polygon Region", "Create a custom polygon region"},
                             Tool{"Rectangle Region", "Rectangle Region", "Create a rectangle region"},
                             Tool{"Ellipse Region", "Ellipse Region", "Create an ellipse region"}}) {
        CCanvasActionMode* mode = canvas->FindActionMode(QString::fromLatin1(tool.name));
        ASSERT_NE(mode, nullptr) << tool.name;
        EXPECT_EQ(mode->toolTip(), QString::fromLatin1(tool.tip));
        EXPECT_EQ(mode->statusTip(), QString::fromLatin1(tool.status));
        EXPECT_FALSE(mode->icon().isNull()) << tool.name;
    }
}

TEST(ParameterGraph, ContextMenuFollowsTheFrameTheDotsAndTheAltKey)
{
    ParameterGraphOnPage t;
    CTestLogSink log;
    t.graph->RebuildContextMenu(0);
    EXPECT_EQ(t.MenuTexts(), (QStringList{"Edit Graphics...", "Edit Frame...", "|", "Show Unclassified", "|", "Copy",
                                          "Save..."}));
    QAction* unclassified = t.MenuAction(QStringLiteral("Show Unclassified"));
    ASSERT_NE(unclassified, nullptr);
    EXPECT_TRUE(unclassified->isCheckable());
    EXPECT_FALSE(unclassified->isChecked());
    unclassified->trigger();
    EXPECT_TRUE(t.graph->GetDotsPlot()->GetBoolProperty(CZV_PlotCTParamDots::kShowWasteKey));
    EXPECT_TRUE(log.Texts().join(QLatin1Char('\n')).contains(QStringLiteral("Param Graph Show Unclassified Events")));
    // Rebuilt, the entry shows the dots' setting; with Alt the transforms entry is offered.
    t.graph->RebuildContextMenu(int(Qt::AltModifier));
    EXPECT_TRUE(t.MenuAction(QStringLiteral("Show Unclassified"))->isChecked());
    EXPECT_EQ(t.MenuTexts().mid(7), (QStringList{"|", "*Show Transforms..."}));
    // Entries of an earlier menu are not left on the canvas.
    EXPECT_EQ(t.graph->GetPlotsWidget()->actions().size(), t.graph->GetMenuActions().size());
    // Outside a drag container there is no frame entry.
    auto* loose = new CZV_ParameterGraph(nullptr, QStringLiteral("Loose"), QString());
    t.f.page->AddChild(loose);
    loose->RebuildContextMenu(0);
    QStringList texts;
    for (QAction* action : loose->GetMenuActions())
        texts << action->text();
    EXPECT_FALSE(texts.contains(QStringLiteral("Edit Frame...")));
}

TEST(ParameterGraph, UserNameTakesCellTypeFramePositionAndAbbreviation)
{
    ParameterGraphOnPage t;
    // The number is the frame's place among the page's objects.
    t.graph->UpdateUserName();
    const QString abbreviation = t.graph->GetStringProperty(CZV_ParameterGraph::kYAxisAbbreviationKey);
    EXPECT_FALSE(abbreviation.isEmpty());
    const qint32 place = t.graph->GetParentObject()->GetIndexInParent();
    EXPECT_EQ(t.graph->GetStringProperty(CDumbObject::kUserNameKey),
              QStringLiteral("Blasts_ID%1_%2_Profile").arg(place).arg(abbreviation));
    EXPECT_EQ(t.graph->GetParentObject()->GetStringProperty(CDumbObject::kUserNameKey),
              t.graph->GetStringProperty(CDumbObject::kUserNameKey));
    // A graph two frames further on.
    t.f.AddFrame(QStringLiteral("Second"));
    auto* third = t.f.Host(new CZV_ParameterGraph(nullptr, QStringLiteral("ParamGraph"), QString()));
    third->UpdateUserName();
    EXPECT_TRUE(third->GetStringProperty(CDumbObject::kUserNameKey)
                    .startsWith(QStringLiteral("Blasts_ID%1_").arg(place + 2)));
    // Without a cell type the first part is empty.
    third->SetCellType(nullptr);
    dynamic_cast<modelgraphtest::CModelGraphFrame*>(third->GetParentObject())->cellType = nullptr;
    third->UpdateUserName();
    EXPECT_TRUE(third->GetStringProperty(CDumbObject::kUserNameKey).startsWith(QStringLiteral("_ID%1_").arg(place + 2)));
}

TEST(ParameterGraph, MeasurementFollowsTheNameAndTheAxisIndex)
{
    ParameterGraphOnPage t;
    t.graph->ChangeParameter(2);
    EXPECT_EQ(t.graph->GetProfile(), t.f.profiles[2]);
    EXPECT_EQ(t.graph->GetStringProperty(CGraphWidget::kYAxisNameKey), QStringLiteral("FL3"));
    EXPECT_EQ(t.graph->GetYAxisArea()->GetIntProperty(CAxisWidget::kAxisParameterKey), 2);
    EXPECT_EQ((std::vector<int>{t.graph->prepares, t.graph->events, t.graph->finishes}), (std::vector<int>{1, 1, 1}));
    // A name that names no profile keeps the link and the scaling.
    const double high = t.graph->GetPlotsWidget()->GetYTransform().GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
    t.graph->SetYAxisName(QStringLiteral("Nothing"), CPropertyManager::kSilent);
    t.graph->RescaleAxes();
    EXPECT_EQ(t.graph->GetProfile(), t.f.profiles[2]);
    EXPECT_EQ(t.graph->GetPlotsWidget()->GetYTransform().GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), high);
    // An empty name takes the first profile.
    t.graph->SetYAxisName(QString(), CPropertyManager::kSilent);
    t.graph->RescaleAxes();
    EXPECT_EQ(t.graph->GetProfile(), t.f.profiles[0]);
    EXPECT_EQ(t.graph->GetStringProperty(CGraphWidget::kYAxisNameKey), QStringLiteral("FL1"));
    // An index without a profile still runs the passes; the rescale of the finish pass goes back
    // to the profile the persisted name holds.
    t.graph->Reset();
    t.graph->ChangeParameter(7);
    EXPECT_EQ(t.graph->finishes, 1);
    EXPECT_EQ(t.graph->GetProfile(), t.f.profiles[0]);
}

TEST(ParameterGraph, ARefreshRescalesTheAxesOnce)
{
    ParameterGraphOnPage t;
    t.graph->ChangeParameter(1);
    t.graph->Reset();
    t.graph->RefreshGraph();
    EXPECT_EQ((std::vector<int>{t.graph->prepares, t.graph->events, t.graph->finishes, t.graph->rescales}),
              (std::vector<int>{1, 1, 1, 1}));
    // The one rescale still leaves the canvas and every plot on the profile's scale.
    const CSmartTransform* profile = t.f.profiles[1]->GetTransform();
    ASSERT_NE(profile, nullptr);
    const double high = profile->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
    EXPECT_EQ(t.graph->GetPlotsWidget()->GetYTransform().GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), high);
    CAllPlots* plots = t.graph->GetAllPlots();
    for (qint32 i = 0; i < plots->GetChildCount(); ++i)
        if (auto* plot = dynamic_cast<CPlot*>(plots->GetChildAt(i))) {
            EXPECT_EQ(plot->GetAxisTransform(false)->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), high)
                << plot->GetName().toStdString();
        }
}

TEST(ParameterGraph, ZoomedProfileTransformSwitchesTheAxisToFixedScale)
{
    ParameterGraphOnPage t;
    CAxisWidget* axis = t.graph->GetYAxisArea();
    CSmartTransform* transform = t.f.profiles[0]->GetTransform();
    ASSERT_NE(transform, nullptr);
    const qint32 before = axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey);
    // High range equal to the full range: nothing changes.
    t.graph->RescaleAxes();
    EXPECT_EQ(axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey), before);
    const double max = transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
    transform->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, max / 2, CPropertyManager::kSilent);
    t.graph->RescaleAxes();
    EXPECT_EQ(axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey), 2);
    EXPECT_TRUE(transform->GetBoolProperty(CSmartTransform::kDataZoomModeKey));
}

struct ParameterNotificationCase
{
    qint32 kind;
    bool optimising;
    bool enabled;
    int prepares;
    int events;
    int finishes;
};

void PrintTo(const ParameterNotificationCase& c, std::ostream* os)
{
    *os << "kind" << c.kind << (c.optimising ? "_fitting" : "") << (c.enabled ? "_enabled" : "_disabled");
}

class ParameterGraphNotifications : public ::testing::TestWithParam<ParameterNotificationCase>
{
};

TEST_P(ParameterGraphNotifications, PassesRunByKindModeAndEnable)
{
    const ParameterNotificationCase c = GetParam();
    ParameterGraphOnPage t(200);
    t.f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, c.enabled, CPropertyManager::kSilent);
    CZV_CellTypeMap* model = t.f.model.document;
    if (c.optimising)
        model->NotifyModelChange(CZV_ParameterGraph::kFitBegins, nullptr);
    EXPECT_EQ(t.graph->IsInOptimizationMode(), c.optimising);
    t.graph->Reset();
    int announced = 0;
    t.graph->SetUserName(QStringLiteral("Named"), CPropertyManager::kSilent);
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
    // The finish kind re-announces the user name even while fitting.
    EXPECT_EQ(announced, c.kind == CZV_ParameterGraph::kFinishPass && c.enabled ? 1 : 0);
    if (c.optimising) {
        model->NotifyModelChange(CZV_ParameterGraph::kFitEnds, nullptr);
        EXPECT_FALSE(t.graph->IsInOptimizationMode());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ParameterGraphNotifications,
    ::testing::Values(ParameterNotificationCase{4101, false, true, 1, 0, 0}, ParameterNotificationCase{4102, false, true, 0, 1, 0},
                      ParameterNotificationCase{4103, false, true, 0, 0, 1}, ParameterNotificationCase{4101, true, true, 0, 0, 0},
                      ParameterNotificationCase{4102, true, true, 0, 0, 0}, ParameterNotificationCase{4103, true, true, 0, 0, 0},
                      ParameterNotificationCase{4101, false, false, 0, 0, 0}, ParameterNotificationCase{4103, false, false, 0, 0, 0},
                      ParameterNotificationCase{4103, true, false, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ParameterNotificationCase>& info) {
        std::ostringstream name;
        PrintTo(info.param, &name);
        return name.str();
    });

TEST(ParameterGraph, FitNotificationsAreHandledWhateverTheCellTypesState)
{
    ParameterGraphOnPage t(200);
    t.f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    t.f.model.document->NotifyModelChange(CZV_ParameterGraph::kFitBegins, nullptr);
    EXPECT_TRUE(t.graph->IsInOptimizationMode());
    t.f.model.document->NotifyModelChange(CZV_ParameterGraph::kFitEnds, nullptr);
    EXPECT_FALSE(t.graph->IsInOptimizationMode());
}

}  // namespace

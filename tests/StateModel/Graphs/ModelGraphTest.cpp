// The model graph ("Heat Map"): its plots, tools and menu, its axes, the model's notifications by
// kind, optimisation mode and enabled state, the counts it adds to the model and the table, the
// refresh that builds the difference grid and the chi distribution text.

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Graphs/ZV_ModelGraph.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/Renderers/ZV_PlotModelGraphSurface.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtGui/QAction>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using modelgraphtest::ModelGraphFixture;

// Counts the data passes the graph runs.
class CCountingModelGraph : public CZV_ModelGraph
{
public:
    CCountingModelGraph() : CZV_ModelGraph(nullptr, QStringLiteral("ModelGraph"), QString()) {}
    void RefreshPlotData() override
    {
        ++prepares;
        CZV_ModelGraph::RefreshPlotData();
    }
    void ProcessPlotEvents() override
    {
        ++events;
        CZV_ModelGraph::ProcessPlotEvents();
    }
    void FinishPlotData() override
    {
        ++finishes;
        CZV_ModelGraph::FinishPlotData();
    }
    void Reset() { prepares = events = finishes = 0; }
    int prepares = 0;
    int events = 0;
    int finishes = 0;
};

struct HeatMap
{
    ModelGraphFixture f;
    CCountingModelGraph* graph = nullptr;
    explicit HeatMap(qint32 events = 3000) : f(events)
    {
        graph = f.Host(new CCountingModelGraph);
        graph->Reset();
    }
    void Refresh()
    {
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
    }
    QStringList MenuTexts(qint32 modifiers)
    {
        graph->CreateContextMenuActions(modifiers);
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
    // The cell type's rows in the packet.
    qint32 CellTypeRows() const
    {
        CSmartListMode* packet = f.model.packet;
        const qint32 idColumn = f.Column(QStringLiteral("CellType IDs"));
        const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
        qint32 n = 0;
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r)
            n += qint32(reinterpret_cast<const float*>(span.row0 + r * span.stride)[idColumn]) == f.cellType->GetID();
        return n;
    }
};

double GridSum(const CMatrix<double>& grid)
{
    double total = 0;
    for (int j = 0; j < grid.GetRows(); ++j)
        for (int i = 0; i < grid.GetCols(); ++i)
            total += grid[j][i];
    return total;
}

TEST(ModelGraph, NamePlotsToolsAndAxes)
{
    HeatMap t;
    EXPECT_EQ(t.graph->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Heat Map"));
    CAllPlots* plots = t.graph->GetAllPlots();
    ASSERT_NE(plots, nullptr);
    QStringList names;
    for (qint32 i = 0; i < plots->GetChildCount(); ++i) {
        names << plots->GetChildAt(i)->GetStringProperty(CLinkageSystem::kNameKey);
        EXPECT_EQ(plots->GetChildAt(i)->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    }
    EXPECT_EQ(names, CZV_ModelGraph::PlotNames());
    EXPECT_EQ(names, (QStringList{"Surface", "Dots", "Zones and P-Values", "Animation"}));
    EXPECT_FALSE(plots->GetBoolProperty(CAllPlots::kShowXGridLinesKey));
    EXPECT_FALSE(plots->GetBoolProperty(CAllPlots::kShowYGridLinesKey));
    EXPECT_TRUE(plots->GetBoolProperty(CAllPlots::kGridOnTopKey));

    QStringList tools;
    QStringList tips;
    for (CCanvasActionMode* mode : t.graph->GetPlotsWidget()->GetActionModes()) {
        tools << mode->objectName();
        tips << mode->toolTip() + QLatin1Char('|') + mode->statusTip();
    }
    const QStringList expectedTools = {"Edit Graphics", "Custom Region", "Rectangle Region", "Ellipse Region"};
    for (const QString& tool : expectedTools)
        EXPECT_TRUE(tools.contains(tool)) << tool.toStdString();
    EXPECT_TRUE(tips.contains(QStringLiteral("Edit Graphics|Press to edit the graphics.")));
    EXPECT_TRUE(tips.contains(QStringLiteral("Create custom 2P region|Create custom 2P region")));
    EXPECT_TRUE(tips.contains(QStringLiteral("Create rectangle region|Create rectangle 2P region")));
    EXPECT_TRUE(tips.contains(QStringLiteral("Create ellipse region|Create ellipse 2P region")));

    CPlotsWidget* canvas = t.graph->GetPlotsWidget();
    EXPECT_EQ(canvas->GetYTransform().GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 101.0);
    EXPECT_EQ(canvas->GetXTransform().GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey),
              t.f.cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey));
    EXPECT_EQ(t.graph->GetYAxisArea()->GetStringProperty(CAxisWidget::kAxisLabelKey),
              QStringLiteral("Difference From Model"));
    EXPECT_EQ(t.graph->GetXAxisArea()->GetStringProperty(CAxisWidget::kAxisLabelKey),
              t.f.cellType->GetStringProperty(CZV_CellType::kStateIndexLabelKey));
    EXPECT_EQ(t.graph->GetStringProperty(CGraphWidget::kYAxisAbbreviationKey), QStringLiteral("Difference From Model"));
    EXPECT_EQ(t.graph->GetStringProperty(CGraphWidget::kXAxisNameKey), QStringLiteral("StateIndex"));
    EXPECT_EQ(t.graph->GetStringProperty(CGraphWidget::kYAxisNameKey), QStringLiteral("ChiSquare"));
}

TEST(ModelGraph, ContextMenuWithAndWithoutAlt)
{
    HeatMap t;
    // The fixture's frame is a drag container: "Edit Frame..." is among the entries.
    const QStringList plain = {"Edit Graphics...", "Edit Frame...", "|", "Show Rare Populations", "|",
                               "Copy", "Save...", "Save (no axes)..."};
    EXPECT_EQ(t.MenuTexts(0), plain);
    QStringList alt = plain;
    alt << QStringLiteral("|") << QStringLiteral("*Show Chi Distributions...");
    EXPECT_EQ(t.MenuTexts(Qt::AltModifier), alt);

    QAction* rare = t.MenuAction(QStringLiteral("Show Rare Populations"));
    ASSERT_NE(rare, nullptr);
    EXPECT_TRUE(rare->isCheckable());
    EXPECT_FALSE(rare->isChecked());
    EXPECT_TRUE(rare->isEnabled());
    EXPECT_EQ(rare->statusTip(), QStringLiteral("Check to show rare populations. Sets the probability of exclusion to 0."));
    t.f.cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0, CPropertyManager::kSilent);
    t.MenuTexts(0);
    EXPECT_TRUE(t.MenuAction(QStringLiteral("Show Rare Populations"))->isChecked());
}

TEST(ModelGraph, NotificationsByKindOptimisationAndEnabledState)
{
    struct Case
    {
        qint64 id;
        qint32 code;
        bool optimising;
        bool enabled;
        int prepares, events, finishes;
        bool handled;
        bool optimisingAfter;
    };
    constexpr qint64 M = CZV_ModelGraph::MODEL_NOTIFICATION;
    constexpr qint64 C = CZV_ModelGraph::CELL_TYPE_CHANGED;
    const Case cases[] = {
        {M, 4101, false, true, 1, 0, 0, true, false},  {M, 4102, false, true, 0, 1, 0, true, false},
        {M, 4103, false, true, 0, 0, 1, true, false},  {M, 4101, true, true, 0, 0, 0, true, true},
        {M, 4102, true, true, 0, 0, 0, true, true},    {M, 4103, true, true, 0, 0, 0, true, true},
        {M, 4104, false, true, 0, 0, 0, true, true},   {M, 4105, true, true, 0, 0, 0, true, false},
        {M, 4104, false, false, 0, 0, 0, true, true},  {M, 4105, true, false, 0, 0, 0, true, false},
        {M, 4101, false, false, 0, 0, 0, false, false}, {M, 4103, false, false, 0, 0, 0, false, false},
        {C, -1, false, true, 0, 0, 0, true, false},
    };
    HeatMap t;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.code << " optimising " << c.optimising << " enabled "
                                        << c.enabled);
        if (c.optimising != t.graph->IsInOptimizationMode())
            c.optimising ? t.graph->EnterOptimizationMode() : t.graph->LeaveOptimizationMode();
        t.f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, c.enabled, CPropertyManager::kSilent);
        t.graph->Reset();
        CDataTransfer packet;
        EXPECT_EQ(t.graph->OnNotify(t.f.model.document, c.id, c.code, &packet), c.handled);
        EXPECT_EQ(t.graph->prepares, c.prepares);
        EXPECT_EQ(t.graph->events, c.events);
        EXPECT_EQ(t.graph->finishes, c.finishes);
        EXPECT_EQ(t.graph->IsInOptimizationMode(), c.optimisingAfter);
    }
    t.f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    if (t.graph->IsInOptimizationMode())
        t.graph->LeaveOptimizationMode();

    // Without a cell type nothing is handled, nor passed on.
    t.f.model.document->GetAllCellTypes()->DeleteChild(t.f.cellType, false, true);
    t.f.cellType = nullptr;
    EXPECT_EQ(t.graph->GetCellType(), nullptr);
    t.graph->Reset();
    CDataTransfer packet;
    EXPECT_FALSE(t.graph->OnNotify(t.f.model.document, CZV_ModelGraph::MODEL_NOTIFICATION, 4104, &packet));
    EXPECT_FALSE(t.graph->OnNotify(t.f.model.document, CZV_ModelGraph::MODEL_NOTIFICATION, 4101, &packet));
    EXPECT_FALSE(t.graph->IsInOptimizationMode());
    EXPECT_EQ(t.graph->prepares, 0);
    // A refresh then does nothing and keeps nothing of the deleted cell type.
    t.Refresh();
    EXPECT_FALSE(t.graph->GetReadyToPaint());
    EXPECT_EQ(t.graph->GetCellTypeTable(), nullptr);
}

TEST(ModelGraph, CountsGoUpPerGraphAndBackOnDeletion)
{
    ModelGraphFixture f(600);
    CZV_CellTypeTable* table = f.cellType->GetTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(f.model.document->GetModelGraphCount(), 0);
    EXPECT_EQ(table->GetModelGraphCount(), 0);
    auto* first = f.Host(new CZV_ModelGraph(nullptr, QStringLiteral("ModelGraph"), QString()));
    EXPECT_EQ(f.model.document->GetModelGraphCount(), 1);
    EXPECT_EQ(table->GetModelGraphCount(), 1);
    auto* second = f.Host(new CZV_ModelGraph(nullptr, QStringLiteral("ModelGraph"), QString()));
    EXPECT_EQ(f.model.document->GetModelGraphCount(), 2);
    EXPECT_EQ(table->GetModelGraphCount(), 2);
    // Communications made again count nothing more.
    first->CreateAllCommunications();
    EXPECT_EQ(f.model.document->GetModelGraphCount(), 2);
    delete first;
    EXPECT_EQ(f.model.document->GetModelGraphCount(), 1);
    EXPECT_EQ(table->GetModelGraphCount(), 1);
    // A graph whose cell type (and table) went first takes back only the model's count.
    f.model.document->GetAllCellTypes()->DeleteChild(f.cellType, false, true);
    EXPECT_EQ(second->GetCellType(), nullptr);
    delete second;
    EXPECT_EQ(f.model.document->GetModelGraphCount(), 0);
    // A graph outside any tree counts nothing.
    CZV_ModelGraph loose(nullptr, QStringLiteral("ModelGraph"), QString());
    loose.CreateAllCommunications();
    EXPECT_FALSE(loose.IsCounted());
}

TEST(ModelGraph, AttachedGraphsMakeTheAnalysisComputeChiValues)
{
    ModelGraphFixture f(1500, false);
    f.model.document->SetIntProperty(CZV_CellTypeMap::kChiCalculationModeKey, 0, CPropertyManager::kSilent);
    auto* graph = f.Host(new CZV_ModelGraph(nullptr, QStringLiteral("ModelGraph"), QString()));
    ASSERT_EQ(f.Analyse(), 0);
    CZV_CellTypeTable* table = f.cellType->GetTable();
    EXPECT_GT(table->LargestRootChiSquare(), 0.0);
    // The largest chi of the cell type's events lands at 25 on the chi axis.
    EXPECT_NEAR(table->ChiHistogramScale() * table->LargestRootChiSquare(), 25.0, 1e-9);
    graph->RefreshPlotData();
    graph->ProcessPlotEvents();
    graph->FinishPlotData();
    EXPECT_TRUE(graph->GetReadyToPaint());
    EXPECT_GT(graph->GetEventCount(), 0);
    delete graph;
    // Without model graphs mode 0 computes no chi values.
    ASSERT_EQ(f.Analyse(), 0);
    EXPECT_EQ(table->LargestRootChiSquare(), 0.0);
}

TEST(ModelGraph, RefreshBuildsANormalisedGridOfTheCellTypesEvents)
{
    HeatMap t;
    t.Refresh();
    ASSERT_TRUE(t.graph->HasDifferenceGrid());
    EXPECT_TRUE(t.graph->GetReadyToPaint());
    EXPECT_EQ(t.graph->GetStateBinCount(), 100);
    EXPECT_EQ(t.graph->GetChiBinCount(), 100);
    EXPECT_EQ(t.graph->prepares, 1);
    EXPECT_EQ(t.graph->events, 1);
    EXPECT_EQ(t.graph->finishes, 1);
    EXPECT_EQ(t.graph->GetEventCount(), t.CellTypeRows());
    EXPECT_GT(t.graph->GetEventCount(), 0);
    // The observed grid holds the cell type's events whose state and chi fall in its 100 x 100 bins
    // of the axes' ranges.
    {
        CTransformation* bx = t.graph->GetBinXTransform().AcquireTransformation();
        CTransformation* by = t.graph->GetBinYTransform().AcquireTransformation();
        ASSERT_TRUE(bx && by);
        EXPECT_NEAR(bx->LinearToScale(t.f.cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey)), 100.0, 1e-9);
        EXPECT_NEAR(by->LinearToScale(101.0), 100.0, 1e-9);
        CSmartListMode* packet = t.f.model.packet;
        const qint32 idColumn = t.f.Column(QStringLiteral("CellType IDs"));
        const qint32 stateColumn = t.f.Column(QStringLiteral("StateIndex"));
        const qint32 chiColumn = t.f.Column(QStringLiteral("ChiSquare"));
        const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
        CMatrix<double> expected(100, 100);
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r) {
            const auto* v = reinterpret_cast<const float*>(span.row0 + r * span.stride);
            if (qint32(v[idColumn]) != t.f.cellType->GetID())
                continue;
            const double s = bx->LinearToScale(v[stateColumn]);
            const double c = by->LinearToScale(v[chiColumn]);
            if (s > -1 && s < 100 && c > -1 && c < 100)
                expected[int(c)][int(s)] += 1;
        }
        double differing = 0;
        for (int j = 0; j < 100; ++j)
            for (int i = 0; i < 100; ++i)
                differing += std::fabs(expected[j][i] - t.graph->GetObservedGrid()[j][i]);
        EXPECT_EQ(differing, 0.0);
        EXPECT_GT(GridSum(expected), 0.0);
        t.graph->GetBinXTransform().ReleaseTransformation();
        t.graph->GetBinYTransform().ReleaseTransformation();
    }
    EXPECT_NEAR(GridSum(t.graph->GetDifferenceGrid()), 1.0, 1e-9);

    // The smoothing follows PlotSmoothChiSD without another event pass; 0 leaves it out but the
    // grid still sums to 1.
    CZV_PlotModelGraphSurface* surface = t.graph->GetSurfacePlot();
    ASSERT_NE(surface, nullptr);
    const CMatrix<double> smoothed = t.graph->GetDifferenceGrid();
    t.graph->Reset();
    surface->SetDoubleProperty(CZV_PlotModelGraphSurface::kSmoothChiSDKey, 0.0, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(t.graph->events, 0);
    EXPECT_EQ(t.graph->finishes, 1);
    EXPECT_NEAR(GridSum(t.graph->GetDifferenceGrid()), 1.0, 1e-9);
    bool differs = false;
    for (int j = 0; j < 100 && !differs; ++j)
        for (int i = 0; i < 100 && !differs; ++i)
            differs = std::fabs(smoothed[j][i] - t.graph->GetDifferenceGrid()[j][i]) > 1e-12;
    EXPECT_TRUE(differs);
    EXPECT_EQ(surface->GetDoubleProperty(CZV_PlotModelGraphSurface::kMaxPValueKey),
              100.0 * surface->GetMaxDifference());

    // Without the classification's identifiers the event pass counts nothing.
    CRCGroup* transformed = t.f.model.packet->GetTransformed();
    transformed->RenameColumn(t.f.Column(QStringLiteral("CellType IDs")), QStringLiteral("Renamed IDs"));
    t.Refresh();
    EXPECT_EQ(t.graph->GetEventCount(), 0);
    EXPECT_EQ(GridSum(t.graph->GetObservedGrid()), 0.0);
}

TEST(ModelGraph, ChiDistributionDumpOfTheColumnUnderTheCursor)
{
    HeatMap t;
    t.Refresh();
    QString title;
    QString text;
    ASSERT_TRUE(t.graph->ChiDistributionAt(37.2, title, text));
    EXPECT_EQ(title, QStringLiteral("Chi Distributions at 37 state."));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 105);
    EXPECT_EQ(lines[0], QStringLiteral("Chi_Distributions_at_state 37"));
    // The observed column is the grid's column of that state value.
    double expected = 0;
    double shown = 0;
    for (int j = 0; j < 100; ++j) {
        expected += t.graph->GetObservedGrid()[j][37];
        shown += lines[5 + j].split(QLatin1Char('\t')).value(3).toDouble();
    }
    EXPECT_EQ(shown, expected);
    // At and beyond the right end the column stays the last one.
    ASSERT_TRUE(t.graph->ChiDistributionAt(250.0, title, text));
    EXPECT_EQ(title, QStringLiteral("Chi Distributions at 100 state."));

    // The dialog goes through the prompt service; a chi multiplier of 0 shows none.
    CScriptedPromptGuard prompts;
    t.graph->ShowChiDistributionAtCurrentPosition();
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].kind, CScriptedPromptService::Kind::Dialog);
    t.f.cellType->GetTable()->ChiHistogramScale() = 0.0;
    EXPECT_FALSE(t.graph->ChiDistributionAt(37.2, title, text));
    t.graph->ShowChiDistributionAtCurrentPosition();
    EXPECT_EQ(prompts->Prompts().size(), 1);
}

}  // namespace

// The one-parameter graph on an analysed model: its plot set, counts, menu and names, the staining
// title and the VLog optimisation's refusals and run.

#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CanvasObjects/ZV_Drag1PRegion.h"
#include "StateModel/Graphs/ZV_Graph1P.h"
#include "StateModel/Graphs/ZV_Graph1PAllPlots.h"
#include "StateModel/Graphs/ZV_Graph1PVLog.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/Renderers/ZV_PlotGraph1PHistogram.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "Analysis/CSmartMinimization.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CTimedMessage.h"

#include "SmartSystem/CEditPropertyItem.h"

#include <QtGui/QAction>
#include <QtWidgets/QDialog>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using modelgraphtest::ModelGraphFixture;

struct GraphOnPage
{
    ModelGraphFixture f;
    CZV_Graph1P* graph = nullptr;
    explicit GraphOnPage(qint32 events = 1200) : f(events)
    {
        graph = f.Host(new CZV_Graph1P(nullptr, QStringLiteral("Graph1P"), QString()));
    }
    CZV_Graph1PAllPlots* options() const { return graph->GetOptionSet(); }
    QStringList PlotNames() const
    {
        QStringList names;
        for (qint32 i = 0; i < options()->GetChildCount(); ++i)
            names << options()->GetChildAt(i)->GetStringProperty(CLinkageSystem::kNameKey);
        return names;
    }
    CZV_PlotGraph1PHistogram* Histogram(const QString& name) const
    {
        return dynamic_cast<CZV_PlotGraph1PHistogram*>(CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), name));
    }
    QStringList MenuTexts() const
    {
        QStringList texts;
        for (QAction* action : graph->GetMenuActions())
            texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
        return texts;
    }
    // Events of the packet whose "CellType IDs" is the identifier (and whose "Zone IDs" is the
    // zone, when zone is not negative), inside the X range.
    double CountEvents(qint32 cellTypeId, qint32 zone) const
    {
        CSmartListMode* packet = f.cellType->GetModelListModePacket();
        CRowColumn::RowTable rows = packet->LockData();
        const qint32 t = packet->GetTransformedIndex();
        const qint32 typeColumn = f.Column(QStringLiteral("CellType IDs"));
        const qint32 zoneColumn = f.Column(QStringLiteral("Zone IDs"));
        double n = 0;
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r) {
            const float* row = reinterpret_cast<const float*>(rows[r][t]);
            if (qint32(row[typeColumn]) == cellTypeId && (zone < 0 || qint32(row[zoneColumn]) == zone))
                ++n;
        }
        packet->UnlockData();
        return n;
    }
};

TEST(Graph1P, PlotSetFollowsTheStagesInOrder)
{
    GraphOnPage t;
    ASSERT_NE(t.options(), nullptr);
    EXPECT_EQ(t.graph->GetShownParameter(), t.f.profiles[0]);
    EXPECT_EQ(t.PlotNames(), (QStringList{"Unclassified", "Total", "Early", "Middle", "Late", "Other Events", "Animation"}));
    // The model's other cell types (here its "Other Events") come hidden, after the stages.
    EXPECT_FALSE(t.Histogram("Other Events")->IsPlotActive());
    EXPECT_TRUE(t.Histogram("Unclassified")->IsPlotActive());
    EXPECT_TRUE(t.Histogram("Total")->IsPlotActive());
    for (const char* name : {"Early", "Middle", "Late"})
        EXPECT_FALSE(t.Histogram(QString::fromLatin1(name))->IsPlotActive()) << name;
    CPlot* animation = CGraphWidget::FindPlotByName(t.graph->GetPlotsWidget(), QStringLiteral("Animation"));
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->IsPlotActive());
    EXPECT_EQ(t.Histogram("Early")->Record().GetStringProperty(CDumbObject::kUserNameKey),
              QStringLiteral("Blasts:Early"));

    // An inactive stage loses its plot; a renamed stage gets a new one, shown only if first.
    t.f.stages[1]->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, CPropertyManager::kSilent);
    CZV_PlotGraph1PHistogram* early = t.Histogram("Early");
    t.f.stages[0]->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Young"), CPropertyManager::kSilent);
    t.graph->RescaleAxes();
    EXPECT_EQ(t.PlotNames(), (QStringList{"Unclassified", "Total", "Early", "Late", "Other Events", "Animation"}));
    EXPECT_EQ(t.Histogram("Early"), early);
    EXPECT_EQ(early->Record().GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Blasts:Young"));
    t.f.stages[2]->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Late2"), CPropertyManager::kSilent);
    t.graph->RescaleAxes();
    EXPECT_EQ(t.PlotNames(), (QStringList{"Unclassified", "Total", "Early", "Late2", "Other Events", "Animation"}));
    EXPECT_FALSE(t.Histogram("Late2")->IsPlotActive());
}

TEST(Graph1P, HistogramsCountTheirPopulations)
{
    GraphOnPage t;
    // A cell type's identifier is its position among the model's cell types plus one.
    const qint32 id = t.f.model.document->GetAllCellTypes()->IndexOfChild(t.f.cellType) + 1;
    const double unclassified = t.Histogram("Unclassified")->Record().SumCounts();
    const double all = t.Histogram("Total")->Record().SumCounts();
    EXPECT_GT(unclassified, 0.0);
    EXPECT_GT(all, unclassified);
    // Values of the fixture lie inside the axis, so every event of the population is counted.
    EXPECT_EQ(unclassified, t.CountEvents(0, -1));
    EXPECT_EQ(all, t.CountEvents(id, -1));
    // A stage counts only its own events.
    t.Histogram("Middle")->SetBoolProperty(CPlot::kPlotActiveKey, true, CPropertyManager::kSilent);
    t.graph->RescaleAxes();
    EXPECT_EQ(t.Histogram("Middle")->Record().SumCounts(), t.CountEvents(id, 2));
    EXPECT_EQ(t.Histogram("Middle")->Record().GetIntProperty(CData::kXDataResolutionKey), 100);
}

TEST(Graph1P, MenuNamesAndTools)
{
    GraphOnPage t;
    t.graph->RebuildContextMenu(0);
    EXPECT_EQ(t.MenuTexts(), (QStringList{"Edit Graphics...", "Edit Frame...", "Optimize VLog Parameters...", "|",
                                          "Show Unclassified", "|", "Copy", "Save..."}));
    t.graph->RebuildContextMenu(Qt::AltModifier);
    EXPECT_EQ(t.MenuTexts().mid(8), (QStringList{"|", "*Show Histogram Data...", "*Show Waste Projection Data...",
                                                 "*Show Transforms..."}));
    CPlotsWidget* canvas = t.graph->GetPlotsWidget();
    for (const char* name : {"Edit Graphics", "1P Region", "Rectangle", "Label"})
        EXPECT_NE(canvas->FindActionMode(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(t.graph->WasteProjectionText().startsWith(QStringLiteral("Chan\tFreq\r\n")));
    t.graph->UpdateUserName();
    EXPECT_EQ(t.graph->GetStringProperty(CDumbObject::kUserNameKey),
              QStringLiteral("Blasts_ID%1_%2")
                  .arg(t.graph->FramePosition())
                  .arg(t.graph->GetStringProperty(CGraphWidget::kXAxisAbbreviationKey)));
}

TEST(Graph1P, TheOptionsSheetHeadsItsFourGroupsWithOneBlankEachSide)
{
    CZV_Graph1PAllPlots options(QStringLiteral("Options"), QString());
    QStringList headings;
    for (const CEditPropertyItem* item : options.GetPropertyItems())
        if (item->kind == CEditPropertyItem::HeadingRow)
            headings << item->headerText;
    EXPECT_EQ(headings, (QStringList{" Selection ", " Graphics ", " Staining Assessment ", " Peaks and Projections "}));
}

TEST(Graph1P, StainingTitleFromTheFirstTwoActiveHistograms)
{
    GraphOnPage t;
    CZV_Graph1PAllPlots* options = t.options();
    options->SetBoolProperty(CZV_Graph1PAllPlots::kShowAssessmentKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    ASSERT_EQ(options->ActiveHistograms().size(), 2);
    EXPECT_TRUE(options->ActiveHistograms()[0]->Assessed);
    const QString title = t.graph->GetStringProperty(CGraphWidget::kGraphTitleKey);
    EXPECT_EQ(title, QStringLiteral("%1 (%2=%3)")
                         .arg(options->StainingGrade(), QChar(0x03B2))
                         .arg(options->SsmdBeta(), 0, 'f', 1));
    // One histogram alone is not assessed and leaves the title empty.
    t.Histogram("Unclassified")->SetBoolProperty(CPlot::kPlotActiveKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(options->ActiveHistograms().size(), 1);
    EXPECT_TRUE(t.graph->GetStringProperty(CGraphWidget::kGraphTitleKey).isEmpty());
}

TEST(Graph1P, VLogRefusesWithoutTwoRegionsAndSwitchesALogTransformFirst)
{
    GraphOnPage t;
    CScriptedPromptService& prompts = t.f.model.prompts.Service();
    t.graph->OptimizeVLogTransform();
    ASSERT_EQ(prompts.Windows().size(), 1);
    CPlotsWidget* canvas = t.graph->GetPlotsWidget();
    for (int i = 0; i < 2; ++i) {
        auto* region = new CZV_Drag1PRegion(QStringLiteral("R%1").arg(i + 1), nullptr);
        canvas->AddDragWidget(region, false);
    }
    CCommonParameter* entry = t.f.profiles[0]->FindDatabaseParameter(false);
    ASSERT_NE(entry, nullptr);
    auto* transform = dynamic_cast<CSmartTransform*>(entry->GetChild(QStringLiteral("New Linear Transform")));
    ASSERT_NE(transform, nullptr);
    transform->SetIntProperty(CSmartTransform::kTransformTypeKey, 1, CPropertyManager::kSilent);
    const double alpha = transform->GetDoubleProperty(CSmartTransform::kVLogAlphaKey);
    t.graph->OptimizeVLogTransform();
    EXPECT_EQ(transform->GetIntProperty(CSmartTransform::kTransformTypeKey), 4);
    EXPECT_EQ(transform->GetDoubleProperty(CSmartTransform::kVLogAlphaKey), alpha);
    EXPECT_EQ(prompts.Windows().size(), 2);
}

TEST(Graph1PVLog, ObjectiveDrivesRegionSpreadsTowardsOne)
{
    // Two populations of one CV, a decade apart: on the VLog scale of that CV both spreads are
    // close to 1, which the objective finds among the CVs it is given.
    std::mt19937 random(7);
    QList<float> linear;
    for (const auto& [mean, sd] : {std::pair{200.0, 40.0}, std::pair{2000.0, 400.0}}) {
        std::normal_distribution<double> d(mean, sd);
        for (int i = 0; i < 2000; ++i)
            linear << float(d(random));
    }
    std::sort(linear.begin(), linear.end());
    QList<float> transformed = linear;
    const QList<std::array<float, 2>> regions = {{100.0f, 1900.0f}, {2100.0f, 3900.0f}};
    const double start = zv::vlog::Objective(linear, transformed, regions, 10.0, 10.0, 10.0);
    double best = start;
    for (double pcv = 1.0; pcv <= 60.0; pcv += 1.0)
        best = std::min(best, zv::vlog::Objective(linear, transformed, regions, 10.0, 10.0, pcv));
    EXPECT_LT(best, start);
    EXPECT_LT(best, 0.05);
    // A region of one event, or beyond the lists, counts for nothing.
    EXPECT_EQ(zv::vlog::Objective(linear, transformed, {{5.0f, 5.0f}, {0.0f, 99999.0f}}, 10, 10, 10), 0.0);
    EXPECT_DOUBLE_EQ(zv::vlog::Value(-50.0, 10, 10, 10), -zv::vlog::Value(50.0, 10, 10, 10));
    EXPECT_DOUBLE_EQ(zv::vlog::Value(0.0, 10, 10, 10), 0.0);
}

}  // namespace

namespace {

// The fixture's FL1 events as linear values of one CV (10 e^(t / 20)), two regions over the rising
// profile's two ends, and the measurement's transform switched to VLog.
struct VLogRun
{
    GraphOnPage t;
    CSmartTransform* transform = nullptr;
    QString report;
    VLogRun()
    {
        CSmartListMode* packet = t.f.model.packet;
        CRCGroup* compensated = packet->GetCompensated();
        const qint32 column = t.f.Column(QStringLiteral("FL1"));
        if (compensated->GetRequestedColumns() <= column) {
            compensated->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, column + 1,
                                        CPropertyManager::kNotifyAlways);
            compensated->SetNumberOfColumns(column + 1);
            packet->PerformMemoryAllocations();
        }
        CRowColumn::RowTable data = packet->LockData();
        const qint32 tg = packet->GetTransformedIndex();
        const qint32 cg = packet->GetCompensatedIndex();
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r) {
            const float value = reinterpret_cast<const float*>(data[r][tg])[column];
            reinterpret_cast<float*>(data[r][cg])[column] = float(10.0 * std::exp(value / 20.0));
        }
        packet->UnlockData();
        CPlotsWidget* canvas = t.graph->GetPlotsWidget();
        const double bounds[][2] = {{38.0, 22.0}, {62.0, 78.0}};  // the first drawn right to left
        for (int i = 0; i < 2; ++i) {
            auto* region = new CZV_Drag1PRegion(QStringLiteral("R%1").arg(i + 1), nullptr);
            canvas->AddDragWidget(region, false);
            region->SetObjectPoints({QPointF(0, 40), QPointF(10, 40)});
            region->SetTransformedRange(bounds[i][0], bounds[i][1]);
        }
        CCommonParameter* entry = t.f.profiles[0]->FindDatabaseParameter(false);
        transform = entry ? dynamic_cast<CSmartTransform*>(entry->GetChild(QStringLiteral("New Linear Transform")))
                          : nullptr;
        if (transform)
            transform->SetIntProperty(CSmartTransform::kTransformTypeKey, 4, CPropertyManager::kSilent);
    }
    void Run()
    {
        t.f.model.prompts->Expect(CScriptedPromptService::Answer::Dialog([this](QDialog* dialog) {
            if (auto* box = dialog->findChild<QTextEdit*>())
                report = box->toPlainText();
            return int(QDialog::Accepted);
        }));
        t.graph->OptimizeVLogTransform();
    }
};

TEST(Graph1PVLog, RunBringsEveryRegionsSpreadToOne)
{
    VLogRun run;
    ASSERT_NE(run.transform, nullptr);
    CSmartMinimization* minimizer = run.t.f.model.document->GetSmartMinimization();
    const qint32 method = minimizer->GetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey);
    const double change = minimizer->GetDoubleProperty(CSmartMinimization::kMinResponseValueChangeKey);
    // The objective at the coefficients the run starts from.
    run.transform->SetDoubleProperty(CSmartTransform::kVLogAlphaKey, 10.0, CPropertyManager::kSilent);
    run.Run();
    ASSERT_FALSE(run.report.isEmpty());
    const QStringList lines = run.report.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 12);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Optimization of VLog Parameters for ")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Before LS: \talpha: ")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("After LS: \talpha: ")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("After NLLS: \talpha: ")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Other parameters: cv: ")));
    EXPECT_EQ(lines[7], QStringLiteral("Mean\tOrig Var\tOrig SD\tTrans SD"));
    EXPECT_TRUE(lines[11].startsWith(QStringLiteral("Average squared deviation from unity: ")));
    // Each region's spread on the new scale lies within 5 % of 1.
    for (int row = 8; row <= 9; ++row) {
        const QStringList fields = lines[row].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 4) << lines[row].toStdString();
        EXPECT_NEAR(fields[3].toDouble(), 1.0, 0.05) << lines[row].toStdString();
    }
    EXPECT_LT(run.transform->GetDoubleProperty(CSmartTransform::kVLogOFKey), 0.0025);
    // Both index ranges are in order, whichever way the region was drawn.
    for (const auto& row : run.t.graph->RegionIndexTable())
        EXPECT_LT(row[0], row[1]);
    // The minimiser has its own settings back.
    EXPECT_EQ(minimizer->GetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey), method);
    EXPECT_EQ(minimizer->GetDoubleProperty(CSmartMinimization::kMinResponseValueChangeKey), change);
    // The profile's own display transform took the result.
    EXPECT_EQ(run.t.f.profiles[0]->GetTransform()->GetDoubleProperty(CSmartTransform::kVLogPCVKey),
              run.transform->GetDoubleProperty(CSmartTransform::kVLogPCVKey));
}

TEST(Graph1PVLog, ARegionOfOneEventIsRefusedByName)
{
    VLogRun run;
    ASSERT_NE(run.transform, nullptr);
    auto* narrow = dynamic_cast<CZV_Drag1PRegion*>(
        run.t.graph->GetPlotsWidget()->GetDragWidgetsOfClass(QStringLiteral("CZV_Drag1PRegion")).front());
    narrow->SetTransformedRange(150.0, 160.0);  // beyond every event: both ends take the last index
    const double pcv = run.transform->GetDoubleProperty(CSmartTransform::kVLogPCVKey);
    run.Run();
    EXPECT_TRUE(run.report.isEmpty());
    const QList<QWidget*> windows = run.t.f.model.prompts->Windows();
    ASSERT_FALSE(windows.isEmpty());
    auto* message = qobject_cast<CTimedMessage*>(windows.back());
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->Text().contains(narrow->GetStringProperty(CLinkageSystem::kNameKey)));
    EXPECT_EQ(run.transform->GetDoubleProperty(CSmartTransform::kVLogPCVKey), pcv);
    // The objective command with no run going evaluates nothing and answers true.
    CDataTransfer packet;
    run.t.graph->DoOptimizeVLog(&packet);
    EXPECT_TRUE(packet.GetArg(CDataTransfer::ReturnName())->toBool());
}

}  // namespace

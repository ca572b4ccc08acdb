// The Halvex graph of an analysed cell type on its page: three stages, three measurements in a
// 7 x 7 in host, pies with solid (high) and cross-hatched (low) rings, "*" on significant slices,
// an alias, the stage bands, boundaries and the key; the same during the show phase of an
// animated statistic; and a two-parameter dot plot with a chosen Halvex subset in red.

#include "SceneHosts.h"
#include "SceneRegistry.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "StateModel/CanvasObjects/ZV_DragHalvexGraph.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_Graph2P.h"
#include "StateModel/Graphs/ZV_HalvexAllPlots.h"
#include "StateModel/Graphs/ZV_HalvexGraph.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ZV_PlotGraph2PHalvex.h"
#include "StateModel/Renderers/ZV_PlotParamHalvexGraph.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QPointer>

#include <memory>
#include <random>

namespace {

enum class Look { Graph, Animated, Subsets, ReportSize };

// "Blasts" along CD34 (falling), CD38 (rising) and CD45 (flat), analysed, with three stages; a
// share of the events stray high on CD34 and low on CD38 so the pies hold abnormal segments.
class CHalvexScene : public QWidget
{
public:
    CHalvexScene(QSize size, Look look)
    {
        resize(size);
        setObjectName(QStringLiteral("HalvexScene"));
        const QStringList names = {QStringLiteral("CD34"), QStringLiteral("CD38"), QStringLiteral("CD45")};
        document = scenes::AddSceneDocument(tree);
        cellType = document->AddNewCellType(QStringLiteral("Blasts"));
        if (!cellType)
            return;
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0001, CPropertyManager::kSilent);
        const float starts[] = {80, 20, 50};
        const float slopes[] = {-0.6f, 0.6f, 0};
        const quint32 colours[] = {0xFFD03030u, 0xFF3060D0u, 0xFF20A040u};
        for (qint32 p = 0; p < 3; ++p) {
            auto* profile = new CZV_CellTypeParameter(names[p], names[p]);
            cellType->GetAllCellTypeParameters()->AddChild(profile);
            profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, names[p], CPropertyManager::kSilent);
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, p == 2 ? 1 : 2, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
            profile->SetUIntProperty(CZV_CellTypeParameter::kParameterColorKey, colours[p], CPropertyManager::kSilent);
            qint32 i = 0;
            for (const double state : {0.0, 50.0, 100.0}) {
                auto* point = new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i++),
                                                               starts[p] + slopes[p] * state, state, 3.0);
                profile->GetAllDefinitionPoints()->AddChild(point);
            }
        }
        const struct
        {
            const char* name;
            double start;
            double end;
            quint32 colour;
        } stages[] = {{"Early", 0, 33, 0xFFF0C040u}, {"Middle", 33, 66, 0xFF60C0E0u}, {"Late", 66, 100, 0xFF303080u}};
        CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
        for (qint32 i = 0; i < zones->GetChildCount(); ++i)
            zones->GetZoneAt(i)->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, CPropertyManager::kSilent);
        for (const auto& setup : stages) {
            auto* stage = new CZV_CellTypeZone(QString::fromLatin1(setup.name), QString());
            zones->AddChild(stage);
            stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, setup.start, CPropertyManager::kSilent);
            stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, setup.end, CPropertyManager::kSilent);
            stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, setup.colour, CPropertyManager::kSilent);
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, true, CPropertyManager::kSilent);
        }
        // The dot plot finds the Halvex graphs on the cell type's own page, so that look shows it.
        CZV_CellTypePageLayer* layer = look == Look::Subsets ? CZV_CellTypePageLayer::Get() : nullptr;
        if (layer) {
            layer->BuildPage(*cellType);
            pageWidget = layer->PageOf(*cellType);
            canvas = dynamic_cast<CCanvasWidget*>(layer->GetCanvas(*cellType));
        }
        if (pageWidget && canvas) {
            pageWidget->setParent(this);
            pageWidget->setGeometry(rect());
            pageWidget->show();
        } else {
            canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
            cellType->AddChild(canvas);
            canvas->setParent(this);
            canvas->setGeometry(rect());
            canvas->show();
        }
        host = new CZV_DragHalvexGraph(QStringLiteral("HalvexGraph"), QString());
        host->SetStringProperty(CZV_DragGraphFrame::kAttachedCellTypeNameKey, cellType->GetName(),
                                CPropertyManager::kSilent);
        const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
        // On a report page the graph is about 320 pixels wide.
        const double side = look == Look::ReportSize ? 320.0 : look == Look::Subsets ? 6.0 * dpi : 7.0 * dpi;
        host->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(10, 10, side, side)));
        canvas->AddDragWidget(host, false);
        zvscenes::SettleWindows();
        // The host's new cluster ID lays out the packet's groups; the measurements follow.
        CSmartListMode* packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed)
            return;
        const qint32 first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + 3, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + 3);
        for (qint32 i = 0; i < 3; ++i) {
            transformed->RenameColumn(first + i, names[i]);
            tree.AddUsedParameter(names[i], first + i, 100, 0);
        }
        packet->PerformMemoryAllocations();
        const qint32 events = 30000;
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, CPropertyManager::kNotifyAlways);
        CRowColumn::RowTable data = packet->LockData();
        if (!data)
            return;
        std::mt19937 generator(11);
        std::normal_distribution<float> spread(0.0f, 3.0f);
        std::uniform_real_distribution<float> uniform(0.0f, 100.0f);
        for (qint32 r = 0; r < events; ++r) {
            auto* values = reinterpret_cast<float*>(data[r][packet->GetTransformedIndex()]) + first;
            const float state = uniform(generator);
            values[0] = 80 - 0.6f * state + spread(generator);
            values[1] = 20 + 0.6f * state + spread(generator);
            values[2] = 50 + spread(generator);
            if (r % 9 == 0)
                values[0] += 9.0f;
            if (r % 13 == 0)
                values[1] -= 9.0f;
            if (r % 17 == 0)
                values[2] += 9.0f;
        }
        packet->SetUsedRows(events);
        packet->UnlockData();

        document->Analyze();
        graph = dynamic_cast<CZV_HalvexGraph*>(host->GetHostedGraph());
        if (!graph)
            return;
        CZV_HalvexAllPlots* options = graph->GetHalvexOptions();
        options->SetBoolProperty(CZV_HalvexAllPlots::kHalvexFirstTimeKey, false, CPropertyManager::kSilent);
        for (qint32 i = 0; i < options->GetChildCount(); ++i)
            options->GetChildAt(i)->SetBoolProperty(CZV_PlotParamHalvexGraph::kPlotHalvexEnableKey, true,
                                                    CPropertyManager::kSilent);
        Recompute();
        // The largest segment of Middle's degree 1 is named and, in the animated look, blinks.
        CZV_HalvexZone* middle = graph->GetAllZones()->GetZoneAt(2);
        CZV_HalvexDegree* degree = middle ? middle->GetDegreeAt(1) : nullptr;
        CZV_HalvexStat* named = degree ? degree->GetStatAt(0) : nullptr;
        if (named) {
            named->SetStringProperty(CZV_HalvexStat::kStatAliasKey, QStringLiteral("Blast"), CPropertyManager::kSilent);
            named->SetUIntProperty(CZV_HalvexStat::kHalvexStatAnimateColorKey, 0xFFFF00FFu, CPropertyManager::kSilent);
            if (look == Look::Animated) {
                named->SetBoolProperty(CZV_HalvexStat::kHalvexStatAnimateKey, true, CPropertyManager::kNotifyAlways);
                CDataTransfer none;
                graph->OnNotify(nullptr, CZV_HalvexGraph::CELL_TYPE_PHASE, CZV_HalvexGraph::kAnimationShow, &none);
            }
        }
        if (look == Look::Subsets)
            AddDotPlot(side);
        CGraphWidget::InvalidatePlots(graph);
    }
    ~CHalvexScene() override
    {
        if (pageWidget)
            pageWidget->setParent(nullptr);
        else if (canvas)
            canvas->setParent(nullptr);
    }

    void Recompute()
    {
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
    }

    // A CD34 x CD38 dot plot right of the Halvex graph with the named subset chosen.
    void AddDotPlot(double left)
    {
        frame = new scenes::CCellTypeFrame(QStringLiteral("Dot Plot Frame"), cellType);
        canvas->AddDragWidget(frame, false);
        dots = new CZV_Graph2P(nullptr, QStringLiteral("Graph2P"), QString());
        dots->setParent(frame);
        frame->AddChild(dots);
        frame->setGeometry(QRect(int(left) + 30, 10, 520, 480));
        dots->setGeometry(QRect(0, 0, 520, 480));
        dots->show();
        dots->SetXAxisName(QStringLiteral("CD34"), CPropertyManager::kNotifyAlways);
        dots->SetYAxisName(QStringLiteral("CD38"), CPropertyManager::kNotifyAlways);
        auto* subsets = dynamic_cast<CZV_PlotGraph2PHalvex*>(dots->GetHalvexPlot());
        if (!subsets)
            return;
        subsets->SetCellType(cellType);
        subsets->SetBoolProperty(CZV_PlotGraph2PHalvex::kPlotEnableHalvexsKey, true, CPropertyManager::kSilent);
        subsets->SetBoolProperty(CZV_PlotGraph2PHalvex::kPlotHalvexOverideColorKey, true, CPropertyManager::kSilent);
        subsets->UpdateSubsetChoices();
        if (CQlxCBChoiceDlg* choices = subsets->GetSubsetChoices())
            for (qint32 i = 0; i < choices->GetChildCount(); ++i)
                if (auto* option = dynamic_cast<CQlxOptionItem*>(choices->GetChildAt(i)))
                    option->SetChecked(true);
        dots->RefreshPlotData();
        dots->ProcessPlotEvents();
        dots->FinishPlotData();
        CGraphWidget::InvalidatePlots(dots);
    }

    CScriptedPromptGuard prompts;
    modeltest::ModelTestTree tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                                   CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    CCanvasWidget* canvas = nullptr;
    QPointer<QWidget> pageWidget;
    CZV_DragHalvexGraph* host = nullptr;
    CZV_HalvexGraph* graph = nullptr;
    scenes::CCellTypeFrame* frame = nullptr;
    CZV_Graph2P* dots = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("halvex", "halvex-graph", 720, 720)
{
    return std::make_unique<CHalvexScene>(scene.size, Look::Graph);
}

ZV_WIDGET_SCENE("halvex", "halvex-graph-animated", 720, 720)
{
    return std::make_unique<CHalvexScene>(scene.size, Look::Animated);
}

ZV_WIDGET_SCENE("halvex", "halvex-report-size", 340, 340)
{
    return std::make_unique<CHalvexScene>(scene.size, Look::ReportSize);
}

ZV_WIDGET_SCENE("halvex", "graph2p-halvex-subsets", 1180, 640)
{
    return std::make_unique<CHalvexScene>(scene.size, Look::Subsets);
}

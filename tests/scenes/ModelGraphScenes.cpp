// The model graph ("Heat Map") of an analysed cell type on a page: the chi surface in blue with
// yellow where the fit is poor, the light-grey p-value lines with their labels, the stage boxes
// along the top; the same with the outermost 5 % of the events as dots; and the chi distribution
// text of one state column (the dump behind Alt + right click); and the animation layer: two
// region groups as coloured dots at their state and chi value, between the two marker lines.

#include "SceneHosts.h"
#include "SceneRegistry.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_ModelGraph.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ZV_PlotModelGraphAnimation.h"
#include "StateModel/Renderers/ZV_PlotModelGraphDots.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtWidgets/QDialog>

#include <memory>
#include <random>

namespace {


// "Blasts" along three measurements (CD34 falling, CD38 rising, CD45 flat), analysed, with three
// stages; a tenth of the events scatter, and between states 55 and 70 a group strays from the
// model, where the heat map turns yellow.
class CModelGraphScene : public QWidget
{
public:
    explicit CModelGraphScene(QSize size, bool dots)
    {
        resize(size);
        setObjectName(QStringLiteral("ModelGraphScene"));
        const QStringList names = {QStringLiteral("CD34"), QStringLiteral("CD38"), QStringLiteral("CD45")};
        document = scenes::AddSceneDocument(tree);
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
        const qint32 events = 80000;
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, CPropertyManager::kNotifyAlways);
        CRowColumn::RowTable data = packet->LockData();
        if (!data)
            return;
        std::mt19937 generator(7);
        std::normal_distribution<float> spread(0.0f, 3.0f);
        std::uniform_real_distribution<float> uniform(0.0f, 100.0f);
        for (qint32 r = 0; r < events; ++r) {
            auto* values = reinterpret_cast<float*>(data[r][packet->GetTransformedIndex()]) + first;
            const float state = uniform(generator);
            if (r % 10 == 9) {
                values[0] = uniform(generator);
                values[1] = uniform(generator);
                values[2] = uniform(generator);
                continue;
            }
            const float stray = state > 55 && state < 70 && r % 3 == 0 ? 5.0f : 0.0f;
            values[0] = 80 - 0.6f * state + spread(generator) + stray;
            values[1] = 20 + 0.6f * state + spread(generator) - stray;
            values[2] = 50 + spread(generator);
        }
        packet->SetUsedRows(events);
        packet->UnlockData();

        cellType = document->AddNewCellType(QStringLiteral("Blasts"));
        if (!cellType)
            return;
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.001, CPropertyManager::kSilent);
        const float starts[] = {80, 20, 50};
        const float slopes[] = {-0.6f, 0.6f, 0};
        for (qint32 p = 0; p < 3; ++p) {
            auto* profile = new CZV_CellTypeParameter(names[p], names[p]);
            cellType->GetAllCellTypeParameters()->AddChild(profile);
            profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, names[p], CPropertyManager::kSilent);
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, p == 2 ? 1 : 2, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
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
        } stages[] = {{"Early", 0, 33, 0xFFE04040u}, {"Middle", 33, 66, 0xFF40B040u}, {"Late", 66, 100, 0xFF4060E0u}};
        CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
        // The list's own first stage stands for the whole cell type; only the three are shown.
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

        page = new scenes::CModelPage;
        page->document = document;
        tree.root->AddChild(page);
        page->setParent(this);
        page->setGeometry(rect());
        page->show();
        frame = new scenes::CCellTypeFrame(QStringLiteral("Heat Map Frame"));
        frame->cellType = cellType;
        page->AddDragWidget(frame, false);
        graph = new CZV_ModelGraph(nullptr, QStringLiteral("ModelGraph"), QString());
        graph->setParent(frame);
        frame->AddChild(graph);
        frame->setGeometry(QRect(QPoint(10, 10), size - QSize(20, 20)));
        graph->setGeometry(QRect(QPoint(0, 0), size - QSize(20, 20)));
        graph->show();
        document->Analyze();
        if (dots) {
            if (auto* plot = dynamic_cast<CZV_PlotModelGraphDots*>(
                    CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QStringLiteral("Dots"))))
                plot->SetBoolProperty(CZV_PlotModelGraphDots::kEnableDotsKey, true, CPropertyManager::kSilent);
        }
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
        CGraphWidget::InvalidatePlots(graph);
    }
    ~CModelGraphScene() override
    {
        if (page)
            page->setParent(nullptr);
    }

    CScriptedPromptGuard prompts;
    modeltest::ModelTestTree tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                                   CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    scenes::CModelPage* page = nullptr;
    scenes::CCellTypeFrame* frame = nullptr;
    CZV_ModelGraph* graph = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("model-graph", "model-graph", 760, 480)
{
    return std::make_unique<CModelGraphScene>(scene.size, false);
}

ZV_WIDGET_SCENE("model-graph", "model-graph-dots", 760, 480)
{
    return std::make_unique<CModelGraphScene>(scene.size, true);
}

ZV_WIDGET_SCENE("model-graph", "model-graph-animation", 760, 480)
{
    auto page = std::make_unique<CModelGraphScene>(scene.size, false);
    CSmartListMode* packet = page->cellType ? page->cellType->GetModelListModePacket() : nullptr;
    if (!packet || !CGraphWidget::FindPlotByName(page->graph->GetPlotsWidget(), QStringLiteral("Animation")))
        return page;
    // Events high in CD34 (early) in orange, high in CD38 (late) in magenta.
    const qint32 cd34 = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("CD34"));
    const qint32 cd38 = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("CD38"));
    scenes::AnimateRegionBit(page->cellType, QStringLiteral("CD34 High"), 0, 0xFFFF8C00u,
                             [cd34](const float* v) { return v[cd34] > 68.0f; });
    scenes::AnimateRegionBit(page->cellType, QStringLiteral("CD38 High"), 1, 0xFFE020E0u,
                             [cd38](const float* v) { return v[cd38] > 72.0f; });
    scenes::HoldColouredPhase(page->cellType);
    scenes::MoveStateMarkers(page->cellType, 25, 70);
    CGraphWidget::InvalidatePlots(page->graph);
    return page;
}

ZV_FILE_SCENE("model-graph", "model-graph-chi-dump", 640, 480)
{
    CModelGraphScene window(QSize(760, 480), false);
    window.show();
    zvscenes::SettleWindows();
    QString title;
    QString text;
    if (!window.graph || !window.graph->ChiDistributionAt(62.0, title, text))
        return QStringLiteral("the graph has no chi distribution to show");
    const std::unique_ptr<QDialog> dialog(CZV_ModelGraph::NewChiDistributionDialog(title, text, nullptr));
    dialog->resize(scene.size);
    dialog->show();
    zvscenes::SettleWindows();
    return zvscenes::ShootWindow(dialog.get(), scene.PngPath());
}

// The expression-profile graph of an analysed cell type ("Blasts", three stages coloured red,
// green and blue) over 6000 events of three measurements: the defaults (stage-coloured dots, the
// means line, dashed envelopes, the model line with labelled definition points), the probability
// surface under filled contours, and the high-low layer in both its modes side by side; and the
// cell type's frame after the type RandomProfile was chosen for its first profile.

#include "SceneHosts.h"
#include "SceneRegistry.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CanvasObjects/ZV_AllCTParameterGraphs.h"
#include "StateModel/CanvasObjects/ZV_DragCellType.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_CTParameterGraph.h"
#include "StateModel/Graphs/ZV_ParameterGraph.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ZV_PlotCTParamContours.h"
#include "StateModel/Renderers/ZV_PlotCTParamHighLow.h"
#include "StateModel/Renderers/ZV_PlotCTParamModel.h"
#include "StateModel/Renderers/ZV_PlotCTParamSurface.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtWidgets/QHBoxLayout>

#include <memory>
#include <random>

namespace {

constexpr qint64 kCellTypeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));
constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));

// The frame of a graph on a cell type's page: answers with its cell type and its model.
class CSceneFrame : public CDragContainer
{
public:
    CSceneFrame() : CDragContainer(QStringLiteral("Frame"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kCellTypeRequest && cellType) {
            packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(cellType)));
            return true;
        }
        if (packet && id == kModelRequest && document) {
            packet->SetArg(QStringLiteral("CellType Map Address"), ObjectAddress(static_cast<CCommonInterface*>(document)));
            return true;
        }
        return CDragContainer::ProcessRequest(sender, id, packet);
    }
    CZV_CellType* cellType = nullptr;
    CZV_CellTypeMap* document = nullptr;
};

// The analysed model: one cell type with a rising, a constant and a falling profile.
class CProfileModel
{
public:
    CProfileModel()
    {
        document = scenes::AddSceneDocument(m_tree);
        CSmartListMode* packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed)
            return;
        const QStringList names = {QStringLiteral("CD34"), QStringLiteral("CD45"), QStringLiteral("CD38")};
        const qint32 first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + 3, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + 3);
        for (qint32 i = 0; i < 3; ++i) {
            transformed->RenameColumn(first + i, names[i]);
            m_tree.AddUsedParameter(names[i], first + i, 100, 0);
        }
        packet->PerformMemoryAllocations();
        const qint32 events = 6000;
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, CPropertyManager::kNotifyAlways);
        CRowColumn::RowTable data = packet->LockData();
        if (!data)
            return;
        std::mt19937 generator(7);
        std::uniform_real_distribution<float> state(0, 100), anywhere(0, 99);
        std::normal_distribution<float> spread(0, 3.5f);
        for (qint32 r = 0; r < events; ++r) {
            auto* values = reinterpret_cast<float*>(data[r][packet->GetTransformedIndex()]) + first;
            if (r % 8 == 7) {
                for (int m = 0; m < 3; ++m)
                    values[m] = anywhere(generator);
                continue;
            }
            const float s = state(generator);
            values[0] = Value(0, s) + spread(generator);
            values[1] = Value(1, s) + spread(generator);
            values[2] = Value(2, s) + spread(generator);
        }
        packet->SetUsedRows(events);
        packet->UnlockData();

        cellType = document->AddNewCellType(QStringLiteral("Blasts"));
        if (!cellType)
            return;
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.001, CPropertyManager::kSilent);
        for (qint32 p = 0; p < 3; ++p) {
            auto* profile = new CZV_CellTypeParameter(names[p], names[p]);
            cellType->GetAllCellTypeParameters()->AddChild(profile);
            profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, names[p], CPropertyManager::kSilent);
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, p == 1 ? 1 : 2, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
            qint32 k = 0;
            for (const double s : {0.0, 50.0, 100.0})
                profile->GetAllDefinitionPoints()->AddChild(
                    new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(k++), Value(p, s), s, 4.0));
        }
        const struct
        {
            const char* name;
            double start, end;
            quint32 colour;
        } stages[] = {{"Early", 0, 33, 0xFFE04040u}, {"Middle", 33, 66, 0xFF40B040u}, {"Late", 66, 100, 0xFF4060E0u}};
        for (const auto& setup : stages) {
            auto* stage = new CZV_CellTypeZone(QString::fromLatin1(setup.name), QString());
            cellType->GetAllCellTypeZones()->AddChild(stage);
            stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, setup.start, CPropertyManager::kSilent);
            stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, setup.end, CPropertyManager::kSilent);
            stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, setup.colour, CPropertyManager::kSilent);
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, true, CPropertyManager::kSilent);
        }
        document->Analyze();
    }

    static float Value(int profile, double state)
    {
        return profile == 0 ? float(20 + 0.6 * state) : profile == 1 ? 45.0f : float(72 - 0.45 * state);
    }

    // A graph of the profile at the index in a frame of its own on the cell type's (unseen) page,
    // shown as a child widget of the host.
    CZV_ParameterGraph* AddGraph(QWidget* host, qint32 profile)
    {
        if (!m_page) {
            m_page = new CCanvasWidget(nullptr, QStringLiteral("Page"), QString());
            m_tree.root->AddChild(m_page);
        }
        auto* frame = new CSceneFrame;
        frame->cellType = cellType;
        frame->document = document;
        m_page->AddDragWidget(frame, false);
        // The frame attaches its cell type, as a graph frame of a cell type's page does.
        auto* graph = new CZV_ParameterGraph(host, QStringLiteral("ParamGraph"), QString());
        graph->SetCellType(cellType);
        graph->SetModelDocument(document);
        frame->AddChild(graph);
        graph->ChangeParameter(profile);
        graph->RescaleAxes();
        return graph;
    }

    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;

private:
    CCanvasWidget* m_page = nullptr;
    CScriptedPromptGuard m_prompts;
    modeltest::ModelTestTree m_tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                                     CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
};

// The window of a scene: the model, and its graphs side by side.
class CProfileGraphScene : public QWidget
{
public:
    CProfileGraphScene()
    {
        setStyleSheet(QStringLiteral("background: white;"));
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(4, 4, 4, 4);
    }
    CZV_ParameterGraph* Add(qint32 profile)
    {
        CZV_ParameterGraph* graph = m_model.AddGraph(this, profile);
        m_layout->addWidget(graph);
        m_graphs.push_back(graph);
        return graph;
    }
    template <class Plot>
    static Plot* PlotOf(CZV_ParameterGraph* graph, const char* name)
    {
        return dynamic_cast<Plot*>(CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QString::fromLatin1(name)));
    }
    void RefreshAll()
    {
        for (CZV_ParameterGraph* graph : m_graphs) {
            graph->RefreshGraph();
            CGraphWidget::InvalidatePlots(graph);
        }
    }

private:
    CProfileModel m_model;
    QHBoxLayout* m_layout = nullptr;
    std::vector<CZV_ParameterGraph*> m_graphs;
};

// The model's cell type in its frame on a canvas under the cell type, as its page shows it: one
// expression-profile graph per profile.
class CProfileFrameScene : public QWidget
{
public:
    explicit CProfileFrameScene(const QSize& size)
    {
        resize(size);
        setStyleSheet(QStringLiteral("background: white;"));
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        model.cellType->AddChild(canvas);
        canvas->setParent(this);
        canvas->setGeometry(rect());
        frame = new CZV_DragCellType(nullptr, QStringLiteral("CellTypeFrame"));
        frame->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(10, 10, size.width() - 20, size.height() - 20)));
        canvas->AddDragWidget(frame, false);
        canvas->show();
    }
    CZV_CTParameterGraph* Graph(qint32 i) const
    {
        CZV_AllCTParameterGraphs* graphs = frame->GetParameterGraphs();
        return graphs ? dynamic_cast<CZV_CTParameterGraph*>(graphs->GetChildAt(i)) : nullptr;
    }

    CProfileModel model;
    CCanvasWidget* canvas = nullptr;
    CZV_DragCellType* frame = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("profile-graph", "profile-graph", 600, 400)
{
    auto window = std::make_unique<CProfileGraphScene>();
    CZV_ParameterGraph* graph = window->Add(0);
    auto* model = CProfileGraphScene::PlotOf<CZV_PlotCTParamModel>(graph, "Model");
    model->SetBoolProperty(CZV_PlotCTParamModel::kShowCDPsKey, true, CPropertyManager::kSilent);
    model->SetBoolProperty(CZV_PlotCTParamModel::kShowCDPLabelsKey, true, CPropertyManager::kSilent);
    model->SetBoolProperty(CZV_PlotCTParamModel::kEnableZoneDefinitionsKey, true, CPropertyManager::kSilent);
    window->RefreshAll();
    return window;
}

ZV_WIDGET_SCENE("profile-graph", "profile-graph-surface", 600, 400)
{
    auto window = std::make_unique<CProfileGraphScene>();
    CZV_ParameterGraph* graph = window->Add(0);
    auto* surface = CProfileGraphScene::PlotOf<CZV_PlotCTParamSurface>(graph, "Surface");
    surface->SetBoolProperty(CZV_PlotCTParamSurface::kEnableSurfaceKey, true, CPropertyManager::kSilent);
    auto* contours = CProfileGraphScene::PlotOf<CZV_PlotCTParamContours>(graph, "Contours");
    contours->SetBoolProperty(CZV_PlotCTParamContours::kEnableContoursKey, true, CPropertyManager::kSilent);
    contours->SetBoolProperty(CZV_PlotCTParamContours::kFillContoursKey, true, CPropertyManager::kSilent);
    contours->SetIntProperty(CZV_PlotCTParamContours::kTransparencyKey, 150, CPropertyManager::kSilent);
    contours->SetIntProperty(CZV_PlotCTParamContours::kProbabilityIntervalKey, 3, CPropertyManager::kSilent);
    contours->SetIntProperty(CZV_PlotCTParamContours::kLineWeightKey, 2, CPropertyManager::kSilent);
    CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QStringLiteral("Dots"))
        ->SetBoolProperty(zv::KeyIdOf("PlotCTParamEnableDots"), false, CPropertyManager::kSilent);
    window->RefreshAll();
    return window;
}

ZV_WIDGET_SCENE("profile-graph", "profile-graph-highlow", 1200, 400)
{
    auto window = std::make_unique<CProfileGraphScene>();
    for (const qint32 mode : {CZV_PlotCTParamHighLow::kBranchLines, CZV_PlotCTParamHighLow::kShading}) {
        CZV_ParameterGraph* graph = window->Add(2);
        auto* highLow = CProfileGraphScene::PlotOf<CZV_PlotCTParamHighLow>(graph, "High Low");
        highLow->SetBoolProperty(CZV_PlotCTParamHighLow::kEnableHighLowKey, true, CPropertyManager::kSilent);
        highLow->SetIntProperty(CZV_PlotCTParamHighLow::kDrawingModeKey, mode, CPropertyManager::kSilent);
        highLow->SetIntProperty(CZV_PlotCTParamHighLow::kLineWidthKey, 2, CPropertyManager::kSilent);
    }
    window->RefreshAll();
    return window;
}

// The first profile (CD34, rising) made a RandomProfile as its property sheet does it: two handles
// remain, and its graph shows only the surface and the dots; CD45 and CD38 below keep their means,
// envelopes and model lines.
ZV_WIDGET_SCENE("profile-graph", "profile-graph-random-type", 640, 900)
{
    auto window = std::make_unique<CProfileFrameScene>(scene.size);
    CZV_CTParameterGraph* graph = window->Graph(0);
    if (!graph)
        return window;
    CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QStringLiteral("Surface"))
        ->SetBoolProperty(CZV_PlotCTParamSurface::kEnableSurfaceKey, true, CPropertyManager::kSilent);
    graph->GetProfile()->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 28, CPropertyManager::kNotifyWhenKeyNotifies);
    for (qint32 i = 0; CZV_CTParameterGraph* shown = window->Graph(i); ++i) {
        shown->show();
        shown->RefreshGraph();
    }
    return window;
}

// The two-parameter graph of an analysed cell type on a page: the defaults (stage-coloured dots
// under white-rimmed state vectors along the progression), the probability surface under rainbow
// contour lines, the dots and arrows of two cell types with "Show All", and the animation layer
// in its coloured phase: two region groups blinking over the dots and the state vector's arrow
// between the markers.

#include "SceneHosts.h"
#include "SceneRegistry.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_Graph2P.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ZV_PlotGraph2PAnimation.h"
#include "StateModel/Renderers/ZV_PlotGraph2PArrows.h"
#include "StateModel/Renderers/ZV_PlotGraph2PContours.h"
#include "StateModel/Renderers/ZV_PlotGraph2PDots.h"
#include "StateModel/Renderers/ZV_PlotGraph2PSurface.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QCoreApplication>

#include <functional>
#include <memory>
#include <random>

namespace {


// A cell type's progression through the three measurements: values at states 0, 50 and 100.
struct Progression
{
    const char* name;
    double values[3][3];  // measurement, point
    quint32 stageColours[3];
};

const Progression kBlasts = {"Blasts", {{18, 55, 82}, {22, 68, 40}, {60, 50, 30}}, {0xFFD03030u, 0xFF30A040u, 0xFF3050D0u}};
const Progression kTCells = {"T cells", {{75, 60, 30}, {20, 30, 75}, {40, 45, 50}}, {0xFFE08020u, 0xFF9040C0u, 0xFF20A0A0u}};

double ValueAt(const Progression& p, qint32 m, double state)
{
    const double* v = p.values[m];
    return state < 50 ? v[0] + (v[1] - v[0]) * state / 50 : v[1] + (v[2] - v[1]) * (state - 50) / 50;
}

class CGraph2PScene : public QWidget
{
public:
    CGraph2PScene(const QSize& size, bool twoCellTypes, const std::function<void(CZV_Graph2P*)>& setUp)
    {
        resize(size);
        setAutoFillBackground(true);
        BuildModel(twoCellTypes);
        // The page and the frame give the graph its model and cell type; the graph itself is
        // shown on the scene's window, so the picture is the graph alone.
        m_page = new scenes::CModelPage;
        m_page->document = m_document;
        m_tree.root->AddChild(m_page);
        auto* frame = new scenes::CCellTypeFrame(QStringLiteral("Frame"), m_cellType);
        m_page->AddDragWidget(frame, false);
        graph = new CZV_Graph2P(nullptr, QStringLiteral("Graph2P"), QString());
        graph->setParent(frame);
        frame->AddChild(graph);
        graph->setParent(this);
        graph->setGeometry(QRect(QPoint(4, 4), size - QSize(8, 8)));
        graph->show();
        QCoreApplication::processEvents();
        if (setUp)
            setUp(graph);
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
        graph->GetPlotsWidget()->InvalidatePlots();
    }
    ~CGraph2PScene() override { m_tree.root->RemoveChildren(false); }

    CZV_Graph2P* graph = nullptr;

private:
    void BuildModel(bool twoCellTypes)
    {
        const QStringList names = {QStringLiteral("CD34"), QStringLiteral("CD45"), QStringLiteral("CD38")};
        m_document = scenes::AddSceneDocument(m_tree);
        CSmartListMode* packet = m_document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed)
            return;
        const qint32 first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + 3, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + 3);
        for (qint32 i = 0; i < 3; ++i) {
            transformed->RenameColumn(first + i, names[i]);
            m_tree.AddUsedParameter(names[i], first + i, 100, 0);
        }
        packet->PerformMemoryAllocations();

        // Events along each progression with a measurement spread, and a sparse scatter.
        std::vector<const Progression*> progressions = {&kBlasts};
        if (twoCellTypes)
            progressions.push_back(&kTCells);
        const qint32 perType = 9000;
        const qint32 rows = perType * qint32(progressions.size()) + 1500;
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, rows, CPropertyManager::kNotifyAlways);
        CRowColumn::RowTable data = packet->LockData();
        if (!data)
            return;
        std::mt19937 generator(2027);
        std::uniform_real_distribution<double> uniform(0, 100);
        std::normal_distribution<double> spread(0, 3.2);
        const qint32 t = packet->GetTransformedIndex();
        qint32 r = 0;
        for (const Progression* p : progressions)
            for (qint32 i = 0; i < perType; ++i, ++r) {
                const double state = uniform(generator);
                auto* values = reinterpret_cast<float*>(data[r][t]);
                for (qint32 m = 0; m < 3; ++m)
                    values[first + m] = float(ValueAt(*p, m, state) + spread(generator));
            }
        for (; r < rows; ++r) {
            auto* values = reinterpret_cast<float*>(data[r][t]);
            for (qint32 m = 0; m < 3; ++m)
                values[first + m] = float(uniform(generator) * 0.95);
        }
        packet->SetUsedRows(rows);
        packet->UnlockData();

        for (const Progression* p : progressions) {
            CZV_CellType* cellType = AddCellType(*p, names);
            if (!m_cellType)
                m_cellType = cellType;
        }
        m_document->Analyze();
    }

    CZV_CellType* AddCellType(const Progression& p, const QStringList& names)
    {
        CZV_CellType* cellType = m_document->AddNewCellType(QString::fromLatin1(p.name));
        if (!cellType)
            return nullptr;
        cellType->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(p.name), CPropertyManager::kSilent);
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.001, CPropertyManager::kSilent);
        for (qint32 m = 0; m < 3; ++m) {
            auto* profile = new CZV_CellTypeParameter(names[m], names[m]);
            cellType->GetAllCellTypeParameters()->AddChild(profile);
            profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, names[m], CPropertyManager::kSilent);
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
            const double states[3] = {0, 50, 100};
            for (qint32 i = 0; i < 3; ++i)
                profile->GetAllDefinitionPoints()->AddChild(
                    new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i), p.values[m][i], states[i], 3.2));
        }
        const char* stageNames[] = {"Early", "Middle", "Late"};
        const double bounds[] = {0, 33, 66, 100};
        CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
        for (qint32 i = 0; i < 3; ++i) {
            auto* stage = new CZV_CellTypeZone(QString::fromLatin1(stageNames[i]), QString());
            zones->AddChild(stage);
            stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, bounds[i], CPropertyManager::kSilent);
            stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, bounds[i + 1], CPropertyManager::kSilent);
            stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, p.stageColours[i], CPropertyManager::kSilent);
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, true, CPropertyManager::kSilent);
        }
        return cellType;
    }

    CScriptedPromptGuard m_prompts;
    modeltest::ModelTestTree m_tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                                     CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CZV_CellTypeMap* m_document = nullptr;
    CZV_CellType* m_cellType = nullptr;
    scenes::CModelPage* m_page = nullptr;
};

CPlot* Plot(CZV_Graph2P* graph, const char* name)
{
    return CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QString::fromLatin1(name));
}

}  // namespace

ZV_WIDGET_SCENE("graph2p", "graph2p", 640, 480)
{
    return std::make_unique<CGraph2PScene>(scene.size, false, nullptr);
}

ZV_WIDGET_SCENE("graph2p", "graph2p-surface-contours", 640, 480)
{
    return std::make_unique<CGraph2PScene>(scene.size, false, [](CZV_Graph2P* graph) {
        Plot(graph, "Surface")->SetBoolProperty(CZV_PlotGraph2PSurface::kEnableSurfaceKey, true,
                                                CPropertyManager::kSilent);
        Plot(graph, "Dots")->SetBoolProperty(CZV_PlotGraph2PDots::kEnableDotsKey, false, CPropertyManager::kSilent);
        Plot(graph, "Contours")->SetBoolProperty(CZV_PlotGraph2PContours::kEnableContoursKey, true,
                                                 CPropertyManager::kSilent);
        Plot(graph, "Contours")->SetIntProperty(CZV_PlotGraph2PContours::kLineWeightKey, 1, CPropertyManager::kSilent);
        Plot(graph, "State Vectors")->SetBoolProperty(CZV_PlotGraph2PArrows::kEnableArrowsKey, false,
                                                      CPropertyManager::kSilent);
    });
}

ZV_WIDGET_SCENE("graph2p", "graph2p-other-cell-types", 640, 480)
{
    return std::make_unique<CGraph2PScene>(scene.size, true, [](CZV_Graph2P* graph) {
        Plot(graph, "Dots")->SetIntProperty(CZV_PlotGraph2PDots::kShowOtherCellTypesKey, 1, CPropertyManager::kSilent);
        Plot(graph, "Dots")->SetBoolProperty(CZV_PlotGraph2PDots::kShowWasteKey, false, CPropertyManager::kSilent);
        Plot(graph, "State Vectors")->SetIntProperty(CZV_PlotGraph2PArrows::kShowOtherCellTypesKey, 1,
                                                     CPropertyManager::kSilent);
    });
}

ZV_WIDGET_SCENE("graph2p", "graph2p-animation", 640, 480)
{
    auto page = std::make_unique<CGraph2PScene>(scene.size, false, nullptr);
    auto* layer = dynamic_cast<CZV_PlotGraph2PAnimation*>(Plot(page->graph, "Animation"));
    CZV_CellType* cellType = layer ? layer->GetCellType() : nullptr;
    CSmartListMode* packet = cellType ? cellType->GetModelListModePacket() : nullptr;
    if (!packet)
        return page;
    // Early events (CD34 low) in orange, late ones (CD34 high) in magenta.
    const qint32 cd34 = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("CD34"));
    scenes::AnimateRegionBit(cellType, QStringLiteral("Early Gate"), 0, 0xFFFF8C00u,
                             [cd34](const float* v) { return v[cd34] < 32.0f; });
    scenes::AnimateRegionBit(cellType, QStringLiteral("Late Gate"), 1, 0xFFE020E0u,
                             [cd34](const float* v) { return v[cd34] > 72.0f; });
    scenes::HoldColouredPhase(cellType);
    scenes::MoveStateMarkers(cellType, 20, 80);
    page->graph->GetPlotsWidget()->InvalidatePlots();
    return page;
}

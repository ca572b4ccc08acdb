// The one-parameter graph of an analysed cell type: the unclassified events and two stages as
// translucent histograms with their legend; the staining assessment of two stages with its title
// and median and SD marks; the fitted peaks of the data projection with the smoothed and the model
// projections; and the report of a VLog optimisation over two regions.

#include "SceneHosts.h"
#include "SceneRegistry.h"

#include "Graph1PModel.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CanvasObjects/ZV_Drag1PRegion.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_Graph1P.h"
#include "StateModel/Graphs/ZV_Graph1PAllPlots.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ZV_PlotGraph1PHistogram.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// An analysed model of one cell type ("Blasts", CD34 rising along its states, three stages) with
// a tenth of the events scattered and left unclassified, and its one-parameter graph on a page.
class CGraph1PScene
{
public:
    explicit CGraph1PScene(QSize size)
    {
        document = scenes::AddSceneDocument(m_tree);
        zvgraph1p::FillPacket(document->GetCurrentPacket(),
                              m_tree.AddUsedParameter(QStringLiteral("CD34"), 0, 100, 0), 6000);
        cellType = zvgraph1p::AddCellType(document, QStringLiteral("CD34"),
                                          {{"Early", 0, 33, 0xFFE04040u}, {"Middle", 33, 66, 0xFF40B040u},
                                           {"Late", 66, 100, 0xFF4060E0u}});
        document->Analyze();

        page = new zvgraph1p::CGraphPage;
        page->document = document;
        m_tree.root->AddChild(page);
        page->resize(size + QSize(40, 60));
        auto* frame = new zvgraph1p::CGraphFrame;
        frame->cellType = cellType;
        page->AddDragWidget(frame, false);
        graph = new CZV_Graph1P(frame, QStringLiteral("Graph1P"), QString());
        frame->AddChild(graph);
        frame->resize(size + QSize(20, 40));
        graph->resize(size);
        page->show();
        graph->show();
        QCoreApplication::processEvents();
        graph->RescaleAxes();
    }

    CZV_PlotGraph1PHistogram* Histogram(const QString& name) const
    {
        return dynamic_cast<CZV_PlotGraph1PHistogram*>(CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), name));
    }
    void Show(std::initializer_list<const char*> names)
    {
        CZV_Graph1PAllPlots* options = graph->GetOptionSet();
        for (qint32 i = 0; i < options->GetChildCount(); ++i)
            if (auto* plot = dynamic_cast<CPlot*>(options->GetChildAt(i)))
                plot->SetBoolProperty(CPlot::kPlotActiveKey, false, CPropertyManager::kSilent);
        for (const char* name : names)
            if (CZV_PlotGraph1PHistogram* plot = Histogram(QString::fromLatin1(name)))
                plot->SetBoolProperty(CPlot::kPlotActiveKey, true, CPropertyManager::kSilent);
        graph->RescaleAxes();
    }

    CScriptedPromptGuard prompts;
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    zvgraph1p::CGraphPage* page = nullptr;
    CZV_Graph1P* graph = nullptr;

private:
    modeltest::ModelTestTree m_tree{{CZV_OtherCellType::kWasteColorKey}};
};

QString SaveGraph(CGraph1PScene& s, const zvscenes::SceneContext& scene)
{
    zvscenes::SettleWindows();
    return s.graph->grab().save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
}

}  // namespace

ZV_FILE_SCENE("graph1p", "graph1p", 640, 420)
{
    CGraph1PScene s(scene.size);
    s.Show({"Unclassified", "Early", "Late"});
    return SaveGraph(s, scene);
}

ZV_FILE_SCENE("graph1p", "graph1p-staining", 640, 420)
{
    CGraph1PScene s(scene.size);
    s.Show({"Early", "Late"});
    s.graph->GetOptionSet()->SetBoolProperty(CZV_Graph1PAllPlots::kShowAssessmentKey, true,
                                             CPropertyManager::kNotifyWhenKeyNotifies);
    s.graph->FinishPlotData();
    return SaveGraph(s, scene);
}

ZV_FILE_SCENE("graph1p", "graph1p-vlog-report", 560, 360)
{
    CGraph1PScene s(QSize(640, 420));
    CPlotsWidget* canvas = s.graph->GetPlotsWidget();
    const double bounds[][2] = {{22.0, 38.0}, {62.0, 78.0}};
    for (int i = 0; i < 2; ++i) {
        auto* region = new CZV_Drag1PRegion(QStringLiteral("R%1").arg(i + 1), nullptr);
        canvas->AddDragWidget(region, false);
        QList<QPointF> points = {QPointF(0, 40), QPointF(10, 40)};
        region->SetObjectPoints(points);
        region->SetTransformedRange(bounds[i][0], bounds[i][1]);
    }
    CCommonParameter* entry = s.graph->GetShownParameter()->FindDatabaseParameter(false);
    auto* transform = entry ? dynamic_cast<CSmartTransform*>(entry->GetChild(QStringLiteral("New Linear Transform"))) : nullptr;
    if (!transform)
        return QStringLiteral("the measurement has no display transform");
    transform->SetIntProperty(CSmartTransform::kTransformTypeKey, 4, CPropertyManager::kSilent);
    QString saved = QStringLiteral("the report was not shown");
    s.prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        dialog->resize(scene.size);
        dialog->show();
        zvscenes::SettleWindows();
        saved = dialog->grab().save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
        return int(QDialog::Accepted);
    }));
    s.graph->OptimizeVLogTransform();
    return saved;
}

ZV_FILE_SCENE("graph1p", "graph1p-peaks", 640, 420)
{
    CGraph1PScene s(scene.size);
    s.Show({"Early"});
    CZV_Graph1PAllPlots* options = s.graph->GetOptionSet();
    for (qint32 key : {CZV_Graph1PAllPlots::kShowPeaksKey, CZV_Graph1PAllPlots::kShowPeakPolygonsKey,
                       CZV_Graph1PAllPlots::kShowSmoothedProjectionKey, CZV_Graph1PAllPlots::kShowModelProjectionKey})
        options->SetBoolProperty(key, true, CPropertyManager::kNotifyWhenKeyNotifies);
    if (options->GetDataProjection().peaks.empty())
        return QStringLiteral("the cell type's projection shows no peak");
    return SaveGraph(s, scene);
}

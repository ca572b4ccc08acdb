// Layers over the Ostrel' map of the map page (OstrelMapSceneFixture.h): the group
// classifications of the current file and two stored files of the map library, each file holding
// the map points of one population, in three colours ("Show All Files"); the probability contours
// of all mapped events over the frequency heat map; and the highlight of the B cells' events on the
// page's canvas in its black phase.

#include "OstrelMapSceneFixture.h"
#include "SceneRegistry.h"

#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Maps/CAllSmartOstrelFiles.h"
#include "StateModel/Maps/CSmartOstrelFile.h"
#include "StateModel/Maps/CSmartOstrelManager.h"
#include "StateModel/Renderers/ZV_PlotOstrelClassifications.h"
#include "StateModel/Renderers/ZV_PlotTSNEContours.h"

#include <vector>

namespace {

constexpr auto kNotify = CPropertyManager::kNotifyAlways;

template <class T>
T* MapLayer(CZV_TSNEGraph* graph, const QString& name)
{
    return graph ? dynamic_cast<T*>(CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), name)) : nullptr;
}

// The map points (engine coordinates) of the mapped events of one cell type of the page.
void PointsOf(const mapscene::CMapScenePage& page, CZV_TSNEGraph* graph, float cellTypeId, CArray2D<float>& points)
{
    CSmartTSNE* engine = graph->FindTSNESystem();
    const std::vector<qint32>& rows = graph->GetPacketRows();
    const qint32 cellColumn = CRCGroup::FindChildIndex(page.packet->GetTransformed(), QStringLiteral("CellType IDs"));
    std::vector<qint32> chosen;
    CRowColumn::RowTable data = page.packet->LockData();
    for (qint32 i = 0; i < engine->YData.GetRows() && i < qint32(rows.size()); ++i)
        if (reinterpret_cast<const float*>(data[rows[size_t(i)]][page.packet->GetTransformedIndex()])[cellColumn] ==
            cellTypeId)
            chosen.push_back(i);
    page.packet->UnlockData();
    if (chosen.empty() || !points.SetData(qint32(chosen.size()), 2))
        return;
    for (qint32 k = 0; k < qint32(chosen.size()); ++k) {
        points.At(k, 0) = engine->YData.At(chosen[size_t(k)], 0);
        points.At(k, 1) = engine->YData.At(chosen[size_t(k)], 1);
    }
}

}  // namespace

ZV_WIDGET_SCENE("Ostrel", "ostrel-map-groups", 620, 560)
{
    auto page = mapscene::BuildMapScene(scene.size);
    CZV_TSNEGraph* graph = page->Graph();
    CSmartOstrelManager* manager = graph ? graph->FindOstrelManager() : nullptr;
    auto* classes = MapLayer<CZV_PlotOstrelClassifications>(graph, CZV_TSNEAllPlots::ClassesName());
    if (!manager || !classes || page->cellTypes.size() < 3 || !manager->GetAllFiles())
        return page;
    // The current file holds the monocytes' points, the stored files the T cells' and B cells'.
    manager->AddCurrentFile();
    manager->AddCurrentFile();
    const QList<CSmartOstrelFile*> stored = manager->GetAllFiles()->GetFiles();
    if (stored.size() != 2)
        return page;
    PointsOf(*page, graph, float(page->cellTypes[2]->GetID()), manager->MappedData);
    manager->InputData.SetData(manager->MappedData.GetRows(), 4);
    manager->SetUIntProperty(CSmartOstrelManager::kFileColorKey, 0xFF2E7D32u, CPropertyManager::kSilent);
    const quint32 colours[] = {0xFF1565C0u, 0xFFC62828u};
    for (qint32 i = 0; i < 2; ++i) {
        PointsOf(*page, graph, float(page->cellTypes[size_t(i)]->GetID()), stored[i]->MappedData);
        stored[i]->SetUIntProperty(CSmartOstrelFile::kFileColorKey, colours[i], CPropertyManager::kSilent);
    }
    classes->SetIntProperty(CZV_PlotOstrelClassifications::kGroupClassModeKey,
                            CZV_PlotOstrelClassifications::kShowAllFiles, CPropertyManager::kSilent);
    classes->SetBoolProperty(CZV_PlotOstrelClassifications::kEnableClassSystemKey, true, kNotify);
    return page;
}

ZV_WIDGET_SCENE("Ostrel", "ostrel-map-contours", 620, 560)
{
    auto page = mapscene::BuildMapScene(scene.size);
    CZV_TSNEGraph* graph = page->Graph();
    CZV_PlotParamTSNEGraph* dots = page->Dots();
    auto* contours = MapLayer<CZV_PlotTSNEContours>(graph, CZV_TSNEAllPlots::ContoursName());
    if (!dots || !contours)
        return page;
    dots->SetIntProperty(CZV_PlotParamTSNEGraph::kColorSchemeKey, CZV_PlotParamTSNEGraph::kFrequencyHeatmap, kNotify);
    contours->SetBoolProperty(CZV_PlotTSNEContours::kEnableContoursKey, true, kNotify);
    graph->RefreshGraph();
    return page;
}

ZV_WIDGET_SCENE("Ostrel", "ostrel-map-highlight", 620, 560)
{
    auto page = mapscene::BuildMapScene(scene.size);
    if (page->cellTypes.size() < 2)
        return page;
    // The B cells' events, as a value highlight of their cell-type column, in the black phase.
    CDataTransfer entry;
    entry.SetArg(QStringLiteral("Animate On"), true);
    entry.SetArg(QStringLiteral("Animate Name"), QStringLiteral("B Cells"));
    entry.SetArg(QStringLiteral("Group Type"), 3);
    entry.SetArg(QStringLiteral("Animate Group ID"), page->packet->GetTransformedIndex());
    entry.SetArg(QStringLiteral("Animation Column"),
                 CRCGroup::FindChildIndex(page->packet->GetTransformed(), QStringLiteral("CellType IDs")));
    entry.SetArg(QStringLiteral("Animation Value"), qint64(page->cellTypes[1]->GetID()));
    entry.SetArg(QStringLiteral("Animate Color"), 0xFF000000u);
    entry.SetArg(QStringLiteral("Animate Command"), true);
    page->canvas->SetAnimation(&entry);
    if (CZV_TSNEGraph* graph = page->Graph())
        CGraphWidget::InvalidatePlots(graph);
    return page;
}

#pragma once
// A page with one Ostrel' map of a model: three cell types (T cells, B cells, monocytes) and
// unclassified events, 20 000 events (or as many as asked for) in CD45, CD3, CD19 and CD14, the model's summary map built on a
// Maps page of its own and a map host t-SNE1 on a canvas page under the model, with a status bar
// below the page.  The scenes of the map and of its overlays start from here: BuildMapScene makes
// everything and, when asked, builds the map in the engine's default settings.  MakeMapPage and
// FinishMapPage are its two halves, for a page whose packet is filled otherwise (a file read
// through the list-mode engine).

#include "SceneHosts.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CanvasObjects/ZV_DragTSNEGraph.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_TSNEAllPlots.h"
#include "StateModel/Graphs/ZV_TSNEGraph.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Utilities/CScriptedPromptService.h"
#include "filesystem/CFCSFileManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace mapscene {

inline constexpr qint32 kEvents = 20000;
inline const char* const kMeasurements[] = {"CD45", "CD3", "CD19", "CD14"};

// One population of the synthetic sample: its share of the events, its mean in each measurement
// (display scale 0 .. 100) and its colour; a population without a name stays unclassified.
struct Population
{
    const char* name;
    double share;
    std::array<float, 4> mean;
    float spread;
    quint32 colour;
};

inline const Population kPopulations[] = {
    {"T Cells", 0.45, {78, 72, 12, 10}, 4.0f, 0xFF1E88E5u},
    {"B Cells", 0.20, {74, 10, 70, 12}, 4.0f, 0xFFE53935u},
    {"Monocytes", 0.25, {55, 12, 14, 74}, 5.0f, 0xFF43A047u},
    {nullptr, 0.10, {30, 40, 40, 40}, 14.0f, 0},
};

// The scene's top-level widget: it owns the model tree, the page and the status bar.
class CMapScenePage : public QWidget
{
public:
    CScriptedPromptGuard prompts;
    modeltest::ModelTestTree tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                                   CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CZV_CellTypeMap* document = nullptr;
    CSmartListMode* packet = nullptr;
    CFCSFileManager* files = nullptr;
    std::vector<CZV_CellType*> cellTypes;  // in the order of kPopulations
    QWidget* mapsPage = nullptr;           // where the summary map lives (not shown)
    CCanvasWidget* canvas = nullptr;
    CZV_DragTSNEGraph* host = nullptr;
    qint32 firstMeasurementColumn = -1;
    qint32 events = kEvents;

    CZV_TSNEGraph* Graph() const { return host ? dynamic_cast<CZV_TSNEGraph*>(host->GetMapGraphWidget()) : nullptr; }
    CSmartTSNE* Engine() const { return Graph() ? Graph()->FindTSNESystem() : nullptr; }
    CZV_PlotParamTSNEGraph* Dots() const { return Graph() ? Graph()->FindMapPlot() : nullptr; }
    QStatusBar* StatusBar() const { return tree.statusBar.get(); }
};

namespace detail {

inline constexpr auto kSilent = CPropertyManager::kSilent;

inline void AddCellTypes(CMapScenePage& page)
{
    for (const Population& p : kPopulations) {
        if (!p.name)
            continue;
        CZV_CellType* cellType = page.document->AddNewCellType(QString::fromLatin1(p.name));
        if (!cellType)
            continue;
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kSilent);
        cellType->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(p.name), kSilent);
        cellType->SetUIntProperty(CZV_CellType::kCellTypeColorKey, p.colour, kSilent);
        page.cellTypes.push_back(cellType);
    }
    if (CZV_CellType* other = page.document->GetAllCellTypes()->GetOtherEvents())
        other->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, kSilent);
    page.document->GetWaste()->SetUIntProperty(CZV_OtherCellType::kWasteColorKey, 0xFF9E9E9Eu, kSilent);
    page.document->GetAllCellTypes()->RenumberCellTypes();
}

// The measurements behind the host's map columns; as in a packet read from a file every column of
// "Transformed" has its linear column.
inline void AddMeasurementColumns(CMapScenePage& page)
{
    CRCGroup* transformed = page.packet->GetTransformed();
    const qint32 first = transformed->GetChildCount();
    const qint32 width = first + qint32(std::size(kMeasurements));
    for (CRCGroup* group : {transformed, page.packet->GetLinParams()}) {
        group->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, width, CPropertyManager::kNotifyAlways);
        group->SetNumberOfColumns(width);
    }
    for (qint32 i = 0; i < qint32(std::size(kMeasurements)); ++i) {
        const QString name = QString::fromLatin1(kMeasurements[i]);
        transformed->RenameColumn(first + i, name);
        page.tree.AddUsedParameter(name, first + i, 100, 0);
    }
    page.firstMeasurementColumn = first;
    page.packet->PerformMemoryAllocations();
}

// The events of the populations, drawn with a fixed seed, and each event's cell type.
inline void FillEvents(CMapScenePage& page)
{
    const qint32 events = page.events;
    page.packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, CPropertyManager::kNotifyAlways);
    const qint32 cellTypeColumn = CRCGroup::FindChildIndex(page.packet->GetTransformed(), QStringLiteral("CellType IDs"));
    CRowColumn::RowTable data = page.packet->LockData();
    if (!data)
        return;
    const qint32 t = page.packet->GetTransformedIndex();
    std::mt19937 random(20261228u);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    qint32 row = 0;
    qint32 typeIndex = 0;
    for (qint32 p = 0; p < qint32(std::size(kPopulations)); ++p) {
        const Population& population = kPopulations[p];
        const qint32 end = p + 1 == qint32(std::size(kPopulations)) ? events
                                                                     : row + qint32(population.share * events);
        const float id = population.name && typeIndex < qint32(page.cellTypes.size())
                             ? float(page.cellTypes[size_t(typeIndex)]->GetID())
                             : 0.0f;
        for (; row < end; ++row) {
            auto* values = reinterpret_cast<float*>(data[row][t]);
            for (qint32 m = 0; m < qint32(std::size(kMeasurements)); ++m)
                values[page.firstMeasurementColumn + m] =
                    std::clamp(population.mean[size_t(m)] + population.spread * noise(random), 0.0f, 99.0f);
            if (cellTypeColumn >= 0)
                values[cellTypeColumn] = id;
        }
        if (population.name)
            ++typeIndex;
    }
    page.packet->SetUsedRows(events);
    page.packet->UnlockData();
    for (size_t i = 0; i < page.cellTypes.size(); ++i)
        page.cellTypes[i]->SetDoubleProperty(CZV_CellType::kCellTypeTotalEventsKey, kPopulations[i].share * events,
                                             kSilent);
    const qint32 classified = qint32(0.9 * events);
    page.document->SetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey, classified, kSilent);
    page.document->SetIntProperty(CZV_CellTypeMap::kTotalUnclassifiedEventsKey, events - classified, kSilent);
    page.document->GetWaste()->SetDoubleProperty(CZV_OtherCellType::kUnclassifiedNumEventsKey,
                                                 double(events - classified), kSilent);
}

}  // namespace detail

// The page of size size without events: the model (with the scene's cell types when asked), its
// file manager, the summary map's page and the canvas page with the map host.  Without cell types
// the canvas page lies under the model itself.
inline std::unique_ptr<CMapScenePage> MakeMapPage(QSize size, bool withCellTypes)
{
    auto page = std::make_unique<CMapScenePage>();
    CMapScenePage& p = *page;
    p.resize(size);
    p.setObjectName(QStringLiteral("OstrelMapPage"));
    auto* layout = new QVBoxLayout(&p);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    p.document = scenes::AddSceneDocument(p.tree);
    p.packet = p.document->GetCurrentPacket();
    p.files = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
    p.tree.root->AddChild(p.files);
    p.tree.root->fileManager = p.files;
    p.files->SetIntProperty(CFCSFileManager::kUniqueFileIDKey, 1, detail::kSilent);
    p.document->CreateAllCommunications();
    if (withCellTypes)
        detail::AddCellTypes(p);
    // The document's name, which the host's title shows.
    p.document->SetStringProperty(CZV_CellTypeMap::kProtocolNameKey, QStringLiteral("PBMC Lymphocyte Panel"),
                                  CPropertyManager::kNotifyAlways);

    // The summary map's page, and the engine the registry asks for.
    p.mapsPage = new QWidget(&p);
    p.mapsPage->hide();
    p.tree.root->namedAnswers.insert(CZV_TreeManager::MAP_TAB_REQUEST,
                                     {QStringLiteral("Map Tab"), modeltest::AddressOf(p.mapsPage)});
    p.tree.root->namedAnswers.insert(CListModeEngine::ENGINE_REQUEST,
                                     {QStringLiteral("ListModeEnginePtr"), ObjectAddress(p.tree.engine)});
    p.tree.engine->SetCurrentPacket(p.packet);

    // The canvas page belongs to the model (under its first cell type, where a page's objects find
    // the model), the host on it at 5 x 5 inches.
    p.canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    if (!p.cellTypes.empty())
        p.cellTypes.front()->AddChild(p.canvas);
    else
        p.document->AddChild(p.canvas);
    p.canvas->setParent(&p);
    layout->addWidget(p.canvas, 1);
    if (QStatusBar* bar = p.StatusBar()) {
        bar->setParent(&p);
        layout->addWidget(bar);
    }
    p.host = new CZV_DragTSNEGraph(nullptr, p.canvas->MakeUniqueChildName(nullptr, QStringLiteral("t-SNE")));
    p.host->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(16, 16, 480, 480)));
    p.canvas->AddDragWidget(p.host, false);
    return page;
}

// Once the packet holds its events: the model's summary map, the host's measurement list with every
// measurement checked, and the page shown.  Null when the host made no map graph.
inline CZV_TSNEGraph* FinishMapPage(CMapScenePage& p)
{
    if (auto* registry = dynamic_cast<CZV_TreeManager*>(p.document->GetTreeManager()))
        registry->DoCreateZorvaneMap();
    CZV_TSNEGraph* graph = p.Graph();
    if (!graph)
        return nullptr;
    if (CZV_TSNEAllPlots* options = graph->FindOptionSet())
        options->RebuildMeasurementList(true, false);
    p.show();
    QCoreApplication::processEvents();
    return graph;
}

// The page of size size with its map host over the given number of events; the map is built
// (BuildMap(true, true, false) in the engine's default settings, the same picture on every run
// whatever the thread count) when buildMap is true.
inline std::unique_ptr<CMapScenePage> BuildMapScene(QSize size, bool buildMap = true, qint32 events = kEvents)
{
    std::unique_ptr<CMapScenePage> page = MakeMapPage(size, true);
    CMapScenePage& p = *page;
    p.events = std::max(events, 1);
    detail::AddMeasurementColumns(p);
    detail::FillEvents(p);
    CZV_TSNEGraph* graph = FinishMapPage(p);
    if (graph && buildMap)
        graph->BuildMap(true, true, false);
    return page;
}

// The mapped events of population `which` (an index into kPopulations, -1 for every event): their
// rows' map points in the transformed map columns, as the map graph wrote them (rows off the map
// are left out).
inline std::vector<QPointF> MappedPoints(const CMapScenePage& page, qint32 which)
{
    std::vector<QPointF> points;
    CZV_TSNEGraph* graph = page.Graph();
    const bool every = which == -1;
    const bool named = which >= 0 && which < qint32(page.cellTypes.size());
    if (!graph || !page.packet || !(every || named))
        return points;
    const qint32 xColumn = graph->GetXColumn();
    const qint32 yColumn = graph->GetYColumn();
    const qint32 cellTypeColumn = CRCGroup::FindChildIndex(page.packet->GetTransformed(), QStringLiteral("CellType IDs"));
    const qint32 width = page.packet->GetTransformed()->GetChildCount();
    if (xColumn < 0 || yColumn < 0 || cellTypeColumn < 0 || std::max({xColumn, yColumn, cellTypeColumn}) >= width)
        return points;
    const float id = named ? float(page.cellTypes[size_t(which)]->GetID()) : 0.0f;
    CRowColumn::RowTable data = page.packet->LockData();
    if (!data)
        return points;
    const qint32 t = page.packet->GetTransformedIndex();
    for (qint32 row = 0; row < page.packet->GetUsedRows(); ++row) {
        const auto* values = reinterpret_cast<const float*>(data[row][t]);
        const float x = values[xColumn];
        const float y = values[yColumn];
        if ((every || values[cellTypeColumn] == id) && x > -1000.0f && y > -1000.0f)
            points.emplace_back(x, y);
    }
    page.packet->UnlockData();
    return points;
}

// A seven-cornered outline in canvas pixels around the given map points: every side passes just
// outside the ellipse over their extents, one side flat along the bottom (y grows downwards
// on the canvas) so that the outline ends just below the lowest point.
inline QList<QPointF> OutlineAround(CPlotsWidget* canvas, const std::vector<QPointF>& mapPoints)
{
    QList<QPointF> outline;
    if (!canvas || mapPoints.empty())
        return outline;
    CTransformation* tx = canvas->GetXTransform().AcquireTransformation();
    CTransformation* ty = canvas->GetYTransform().AcquireTransformation();
    double left = 0, right = 0, top = 0, bottom = 0;
    for (size_t i = 0; i < mapPoints.size(); ++i) {
        const double x = tx->TransformedToScale(mapPoints[i].x());
        const double y = ty->TransformedToScale(mapPoints[i].y());
        left = i ? std::min(left, x) : x;
        right = i ? std::max(right, x) : x;
        top = i ? std::min(top, y) : y;
        bottom = i ? std::max(bottom, y) : y;
    }
    canvas->GetXTransform().ReleaseTransformation();
    canvas->GetYTransform().ReleaseTransformation();
    constexpr int kCorners = 7;
    const double reach = 1.05 / std::cos(std::numbers::pi / kCorners);
    const double cx = (left + right) / 2;
    const double cy = (top + bottom) / 2;
    const double rx = std::max(right - left, 8.0) / 2 * reach;
    const double ry = std::max(bottom - top, 8.0) / 2 * reach;
    // The first corner, where the region's label goes, is the one at the right.
    for (int k = 5; k < 5 + kCorners; ++k) {
        const double angle = std::numbers::pi / 2 + std::numbers::pi * (2 * k + 1) / kCorners;
        outline << QPointF(cx + rx * std::cos(angle), cy + ry * std::sin(angle));
    }
    return outline;
}

}  // namespace mapscene

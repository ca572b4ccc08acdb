// A cell type's graph frames on a page: a one-parameter frame with a range region and its label,
// a two-parameter frame with a polygon region at 75 % transparency over the events, and a
// profile graph with four definition-point handles (one selected, one fitted in State and Param);
// the titles show the cell type's name.  A second scene shows a region's menu in develop mode.
//
// The frames host the graph class they are made for when it is registered, else a plain graph
// widget with the same axes, so the scene shows the frames' own parts either way.

#include "SceneRegistry.h"

#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/DragObjects/CDrawAxis.h"
#include "Graphics/DragObjects/CDragBitmap.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Graphics/Graphs/CDrawerWidget.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Information/CInfoSection.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CanvasObjects/ZV_CellTypeRegionCore.h"
#include "StateModel/CanvasObjects/ZV_Drag1PGraph.h"
#include "StateModel/CanvasObjects/ZV_Drag1PRegion.h"
#include "StateModel/CanvasObjects/ZV_Drag2PGraph.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegion.h"
#include "StateModel/CanvasObjects/ZV_DragDefinitionPoint.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <memory>
#include <random>
#include <type_traits>
#include <utility>

namespace {

using Core = CZV_CellTypeRegionCore;

// The cell type's page: it answers the frames' cell-type request and the regions' engine request.
class CScenePageOwner : public CSmartObject
{
public:
    CScenePageOwner() : CSmartObject(QStringLiteral("Blasts Page"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == CListModeEngine::ENGINE_REQUEST && engine) {
            packet->SetArg(QStringLiteral("ListModeEnginePtr"), ObjectAddress(engine));
            return true;
        }
        if (packet && id == Core::kCellTypeRequest && cellType) {
            packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(cellType)));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CListModeEngine* engine = nullptr;
    CZV_CellType* cellType = nullptr;
};

QString GraphClassOr(const char* wanted)
{
    bool found = false;
    CIdentificationSystem::FindClassId(QString::fromLatin1(wanted), &found);
    return found ? QString::fromLatin1(wanted) : QStringLiteral("CGraphWidget");
}

void ShowRange(CGraphWidget* graph, double high)
{
    CPlotsWidget* canvas = graph ? graph->GetPlotsWidget() : nullptr;
    if (!canvas)
        return;
    for (CSmartTransform* t : {&canvas->GetXTransform(), &canvas->GetYTransform()}) {
        t->SetIntProperty(CSmartTransform::kMinLinearOptionKey, CSmartTransform::kUserDefinedMin, CPropertyManager::kSilent);
        t->SetIntProperty(CSmartTransform::kTransformTypeKey, 0, CPropertyManager::kSilent);
        t->SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0, CPropertyManager::kSilent);
        t->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, high, CPropertyManager::kSilent);
        t->SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, 0, CPropertyManager::kSilent);
        t->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, high, CPropertyManager::kSilent);
    }
    canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
    // The axes show what the transforms show.
    for (auto [axis, t] : {std::pair{graph->GetXAxisArea(), &canvas->GetXTransform()},
                           std::pair{graph->GetYAxisArea(), &canvas->GetYTransform()}}) {
        if (!axis)
            continue;
        axis->SetIntProperty(CAxisWidget::kAxisTypeKey, 0, CPropertyManager::kNotifyAlways);
        axis->AdoptTransformRange(t);
        axis->AdoptTransformScale(t);
        axis->SetScaleRange(0, high);
    }
}

// Events of two populations as dots over the plot area.
QPixmap EventDots(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    std::mt19937 random(77);
    const struct
    {
        double x, y, sx, sy;
        int events;
        QRgb colour;
    } clusters[] = {{0.32, 0.38, 0.08, 0.09, 3000, qRgb(40, 90, 200)}, {0.68, 0.6, 0.09, 0.08, 4000, qRgb(200, 60, 40)}};
    for (const auto& c : clusters) {
        std::normal_distribution<double> gx(c.x * size.width(), c.sx * size.width());
        std::normal_distribution<double> gy(c.y * size.height(), c.sy * size.height());
        for (int i = 0; i < c.events; ++i) {
            const int x = int(gx(random));
            const int y = int(gy(random));
            if (x >= 0 && y >= 0 && x < size.width() && y < size.height())
                image.setPixel(x, y, c.colour);
        }
    }
    return QPixmap::fromImage(image);
}

class CGraphFramesScene : public QWidget
{
public:
    explicit CGraphFramesScene(const QSize& size)
    {
        setAutoFillBackground(true);
        resize(size);
        m_document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        m_tree.root->AddChild(m_document);
        m_document->AddNewCellType(QStringLiteral("Lymphocytes"));
        m_cellType = m_document->AddNewCellType(QStringLiteral("Blasts"));

        // The cell type's name as the information system holds it for the frames' title keyword.
        if (CInfoSection* section = m_tree.information->FindOrCreateSection(QStringLiteral("Blasts")))
            section->SetInformation(QStringLiteral("Blasts_Cell Type Name"), QStringLiteral("Blasts"),
                                    QStringLiteral("Blasts"), QStringLiteral("Cell type name"));

        m_owner = new CScenePageOwner;
        m_owner->engine = m_tree.engine;
        m_owner->cellType = m_cellType;
        m_tree.root->AddChild(m_owner);
        page = new CCanvasWidget(this, QStringLiteral("CanvasWidget"), QString());
        page->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
        page->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        page->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
        m_owner->AddChild(page);
        page->move(0, 0);
        page->resize(size);
        page->show();

        one = AddFrame<CZV_Drag1PGraph>("CZV_Graph1P", QStringLiteral("CD34"), QRectF(10, 10, 380, 300));
        two = AddFrame<CZV_Drag2PGraph>("CZV_Graph2P", QStringLiteral("CD34 x CD45"), QRectF(400, 10, 390, 300));
        AddProfileGraph(QRectF(10, 320, 780, 270));
        // The graphs lay out before the regions and handles take their places on them.
        show();
        zvscenes::SettleWindows();
        for (CGraphWidget* graph : {one->GetHostedGraphWidget(), two->GetHostedGraphWidget(), m_profileGraph}) {
            ShowRange(graph, 100);
            if (graph && graph->GetPlotsWidget()) {
                graph->UpdateAxes();
                graph->GetPlotsWidget()->UpdateDataAreaTransforms();
            }
        }
        AddRegions();
        AddHandles();
    }
    ~CGraphFramesScene() override
    {
        m_tree.root->RemoveChildren(false);
        CDumbObject::ResetWellKnownObjects();
    }

    // The window the objects take for the main window.
    void SetMainWindow(QWidget* window)
    {
        m_tree.root->answers.insert(modeltest::kApplicationBase + 6, modeltest::AddressOf(window));
        CDumbObject::ResetWellKnownObjects();
    }

    CCanvasWidget* page = nullptr;
    CZV_Drag1PGraph* one = nullptr;
    CZV_Drag2PGraph* two = nullptr;
    CZV_Drag2PRegion* polygon = nullptr;

private:
    template <class T>
    T* AddFrame(const char* graphClass, const QString& name, const QRectF& rect)
    {
        auto* frame = new T(name, QString());
        frame->SetGraphClassName(GraphClassOr(graphClass));
        frame->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
        page->AddDragWidget(frame, false);
        if (CGraphWidget* graph = frame->GetHostedGraphWidget()) {
            graph->SetStringProperty(CGraphWidget::kXAxisNameKey, QStringLiteral("CD34"), CPropertyManager::kSilent);
            graph->SetStringProperty(CGraphWidget::kYAxisNameKey, QStringLiteral("CD45"), CPropertyManager::kSilent);
            ShowRange(graph, 100);
            if (CAxisWidget* x = graph->GetXAxisArea())
                x->SetAxisLabel(QStringLiteral("CD34"), CPropertyManager::kSilent);
            if (CAxisWidget* y = graph->GetYAxisArea())
                y->SetAxisLabel(std::is_same_v<T, CZV_Drag1PGraph> ? QStringLiteral("Events") : QStringLiteral("CD45"),
                                CPropertyManager::kSilent);
        }
        return frame;
    }

    void Statistics(CDragWidget* region, Core& core, const std::array<double, 4>& values)
    {
        if (CInfoSection* section = m_tree.information->FindOrCreateSection(region->GetName())) {
            for (qint32 i = 0; i < Core::kNumEquations; ++i)
                section->SetInformation(core.GetEquationName(i), values[std::size_t(i)], region->GetName(),
                                        core.GetEquation(i));
        }
    }

    void AddRegions()
    {
        CGraphWidget* oneGraph = one->GetHostedGraphWidget();
        CGraphWidget* twoGraph = two->GetHostedGraphWidget();
        if (!oneGraph || !twoGraph || !oneGraph->GetPlotsWidget() || !twoGraph->GetPlotsWidget())
            return;
        CPlotsWidget* histogram = oneGraph->GetPlotsWidget();
        const QRect area = histogram->viewport()->rect();
        auto* range = new CZV_Drag1PRegion(QStringLiteral("R1"), nullptr);
        range->SetObjectPoints({{area.width() * 0.35, area.height() * 0.55}, {area.width() * 0.7, area.height() * 0.55}});
        histogram->AddDragWidget(range, false);
        Statistics(range, range->RegionCore(), {7021, 45.0, 17.9, 3.2});

        CPlotsWidget* dotsCanvas = twoGraph->GetPlotsWidget();
        const QRect dotsArea = dotsCanvas->viewport()->rect();
        auto* dots = new CDragBitmap(EventDots(dotsArea.size()));
        dots->SetObjectPoints({QPointF(0, 0), QPointF(dotsArea.width(), 0), QPointF(dotsArea.width(), dotsArea.height()),
                               QPointF(0, dotsArea.height())});
        dots->SetBoolProperty(CDragWidget::kEnableSelectingKey, false, CPropertyManager::kSilent);
        dotsCanvas->AddDragWidget(dots, false);
        polygon = new CZV_Drag2PRegion(QStringLiteral("R2"), CDrag2PRegion::kCustom, nullptr);
        const double w = dotsArea.width();
        const double h = dotsArea.height();
        // The label sits beside the first vertex, the upper left one, where it stays on the plot.
        polygon->SetObjectPoints({{w * 0.4, h * 0.42}, {w * 0.82, h * 0.5}, {w * 0.9, h * 0.75}, {w * 0.6, h * 0.85},
                                  {w * 0.45, h * 0.62}});
        polygon->SetIntProperty(CDrag2PRegion::kRegionPenWidthKey, 2, CPropertyManager::kSilent);
        dotsCanvas->AddDragWidget(polygon, false);
        polygon->SetDoubleProperty(CDragWidget::kPcntTransparencyKey, 75, CPropertyManager::kNotifyAlways);
        Statistics(polygon, polygon->RegionCore(), {4873, 31.2, 12.4, 1.9});
        for (CDragWidget* region : {static_cast<CDragWidget*>(range), static_cast<CDragWidget*>(polygon)}) {
            if (auto* label = dynamic_cast<CDragRegionLabel*>(region->GetLinkedDragWidget())) {
                Core& core = region == polygon ? polygon->RegionCore() : range->RegionCore();
                label->EventsUnitName = core.GetEquationName(0);
                label->PercentUnitName = core.GetEquationName(1);
                label->PercentTotalUnitName = core.GetEquationName(2);
                label->PercentUnclassifiedUnitName = core.GetEquationName(3);
                label->UpdateText();
            }
        }
    }

    void AddProfileGraph(const QRectF& rect)
    {
        // The profile: four points along the state axis, State 0 .. 100, intensity 0 .. 100.
        auto* profile = new CZV_CellTypeParameter(QStringLiteral("CD34"), QStringLiteral("CD34"));
        m_cellType->GetAllCellTypeParameters()->AddChild(profile);
        const double points[4][2] = {{15, 20}, {40, 70}, {65, 75}, {90, 30}};
        for (int i = 0; i < 4; ++i) {
            auto* point = new CZV_ParameterDefinitionPoint(QStringLiteral("CDP%1").arg(i + 1), points[i][1], points[i][0]);
            profile->GetAllDefinitionPoints()->AddChild(point);
        }

        auto* frame = new CDragContainer(QStringLiteral("Profile"), QString());
        frame->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("Blasts: CD34 expression profile"),
                                 CPropertyManager::kSilent);
        frame->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
        page->AddDragWidget(frame, false);
        auto* graph = new CGraphWidget(frame, m_tree.engine, QStringLiteral("ParamGraph"), QString());
        frame->AddChild(graph);
        frame->GetVerticalLayout()->addWidget(graph);
        ShowRange(graph, 100);
        if (CAxisWidget* x = graph->GetXAxisArea())
            x->SetAxisLabel(QStringLiteral("State"), CPropertyManager::kSilent);
        if (CAxisWidget* y = graph->GetYAxisArea())
            y->SetAxisLabel(QStringLiteral("CD34"), CPropertyManager::kSilent);
        m_profileGraph = graph;
        m_profile = profile;
    }

    void AddHandles()
    {
        CPlotsWidget* canvas = m_profileGraph ? m_profileGraph->GetPlotsWidget() : nullptr;
        if (!canvas || !m_profile)
            return;
        for (int i = 0; i < 4; ++i) {
            auto* point = dynamic_cast<CZV_ParameterDefinitionPoint*>(m_profile->GetAllDefinitionPoints()->GetChildAt(i));
            if (!point)
                continue;
            if (i == 2) {
                point->GetState()->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
                point->GetParam()->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
            }
            auto* handle = new CZV_DragDefinitionPoint(point, point->GetName(), QString());
            canvas->AddDragWidget(handle, false);
            if (i == 1)
                handle->SetBoolProperty(CDragWidget::kSelectedKey, true, CPropertyManager::kNotifyAlways);
        }
    }

    CScriptedPromptGuard m_prompts;
    modeltest::ModelTestTree m_tree;
    CZV_CellTypeMap* m_document = nullptr;
    CZV_CellType* m_cellType = nullptr;
    CScenePageOwner* m_owner = nullptr;
    CGraphWidget* m_profileGraph = nullptr;
    CZV_CellTypeParameter* m_profile = nullptr;
};

}  // namespace

// The two-parameter graph's tools drawer is open, showing the frame's "Flag to Save" and "View in
// Dialog" among the canvas's tools; its panel is a window of its own, drawn over the picture where
// the screen shows it.
ZV_FILE_SCENE("celltype-graph-frames", "celltype-graph-frames", 800, 600)
{
    CGraphFramesScene window(scene.size);
    window.move(0, 0);
    window.show();
    zvscenes::SettleWindows();
    CGraphWidget* graph = window.two->GetHostedGraphWidget();
    if (!graph)
        return QStringLiteral("the two-parameter frame has no graph");
    CGraphWidget::ShowToolsDrawerIfVisible(graph);
    zvscenes::SettleWindows();
    QImage picture = window.grab().toImage();
    if (CDrawerWidget* drawer = graph->GetToolsDrawer(); drawer && drawer->IsDrawerOpen()) {
        QPainter painter(&picture);
        QDialog* panel = drawer->GetPanel();
        painter.drawPixmap(window.mapFromGlobal(panel->pos()), panel->grab());
    }
    return picture.save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
}

ZV_FILE_SCENE("celltype-graph-frames", "celltype-graph-frames-menu", 800, 600)
{
    QWidget developWindow;
    developWindow.setProperty("developMode", true);
    CGraphFramesScene window(scene.size);
    window.show();
    zvscenes::SettleWindows();
    if (!window.polygon)
        return QStringLiteral("the two-parameter frame has no plots canvas");
    // The main window that the region asks for its mode is in develop mode.
    window.SetMainWindow(&developWindow);
    window.polygon->CreateCustomMenuActions();
    window.polygon->UpdateContextMenuActions();
    QMenu menu;
    menu.addActions(window.polygon->GetContextMenuActions());
    menu.ensurePolished();
    menu.adjustSize();
    QImage composed(scene.size, QImage::Format_ARGB32);
    composed.fill(Qt::white);
    {
        QPainter painter(&composed);
        painter.drawPixmap(QPoint(0, 0), window.grab());
        // Beside the region, over the histogram, so that the region stays in view.
        painter.drawPixmap(QPoint(150, 110), menu.grab());
    }
    return composed.save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
}

// A cell type's regions on a plots canvas: a two-parameter polygon over the events at 75 %
// transparency and a one-parameter range, each in its region state's colour, with labels that show
// the region's results under the cell type's equation names; and the polygon's menu.

#include "SceneRegistry.h"

#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/DragObjects/CDragBitmap.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/Graphs/GraphRequests.h"
#include "Information/CInfoSection.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CanvasObjects/CellTypeGraphHost.h"
#include "StateModel/CanvasObjects/ZV_CellTypeRegionCore.h"
#include "StateModel/CanvasObjects/ZV_Drag1PRegion.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegion.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/ModelTestTree.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <array>
#include <cmath>
#include <memory>
#include <random>

namespace {

using Core = CZV_CellTypeRegionCore;

using CSceneGraphHost = regiontest::CCellTypeGraphRequests;

// Two populations of events as dots, as a two-parameter plot shows them.
QPixmap EventDots(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    std::mt19937 random(1234);
    const struct
    {
        double x, y, sx, sy;
        int events;
        QRgb colour;
    } clusters[] = {{0.3, 0.35, 0.07, 0.08, 6000, qRgb(40, 90, 200)}, {0.66, 0.62, 0.09, 0.07, 8000, qRgb(200, 60, 40)}};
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

class CCellTypeRegionsScene : public QWidget
{
public:
    explicit CCellTypeRegionsScene(const QSize& size)
    {
        setAutoFillBackground(true);
        resize(size);
        m_document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        m_tree.root->AddChild(m_document);
        m_document->AddNewCellType(QStringLiteral("Lymphocytes"));
        CZV_CellType* blasts = m_document->AddNewCellType(QStringLiteral("Blasts"));
        m_graph = new CSceneGraphHost;
        m_graph->engine = m_tree.engine;
        m_graph->cellType = blasts;
        m_graph->SetStringProperty(zv::KeyIdOf("XAxisName"), QStringLiteral("CD34"), CPropertyManager::kSilent);
        m_graph->SetStringProperty(zv::KeyIdOf("YAxisName"), QStringLiteral("CD45"), CPropertyManager::kSilent);
        m_tree.root->AddChild(m_graph);

        canvas = new CPlotsWidget(this, QStringLiteral("All Plots"), QString());
        canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
        m_graph->AddChild(canvas);
        canvas->move(0, 0);
        canvas->resize(size);
        canvas->show();

        auto* dots = new CDragBitmap(EventDots(QSize(size.width() - 40, size.height() - 40)));
        dots->SetObjectPoints({{20, 20}, {qreal(size.width() - 20), 20}, {qreal(size.width() - 20), qreal(size.height() - 20)},
                               {20, qreal(size.height() - 20)}});
        dots->SetBoolProperty(CDragWidget::kEnableSelectingKey, false, CPropertyManager::kSilent);
        canvas->AddDragWidget(dots, false);

        polygon = new CZV_Drag2PRegion(QStringLiteral("R1"), CDrag2PRegion::kCustom, nullptr);
        // The label sits beside the first vertex: the top right one keeps it off the outline.
        polygon->SetObjectPoints({{300, 90}, {340, 220}, {250, 300}, {110, 260}, {120, 110}});
        polygon->SetIntProperty(CDrag2PRegion::kRegionPenWidthKey, 2, CPropertyManager::kSilent);
        canvas->AddDragWidget(polygon, false);
        Statistics(polygon, {4873, 31.2, 12.4, 1.9});

        auto* range = new CZV_Drag1PRegion(QStringLiteral("R2"), nullptr);
        range->SetObjectPoints({{430, 420}, {700, 420}});
        canvas->AddDragWidget(range, false);
        Statistics(range, {7021, 45.0, 17.9, 3.2});
    }
    ~CCellTypeRegionsScene() override { m_tree.root->RemoveChildren(false); }

    CPlotsWidget* canvas = nullptr;
    CZV_Drag2PRegion* polygon = nullptr;

private:
    void Statistics(CDragWidget* region, const std::array<double, 4>& values)
    {
        auto* core = region == polygon ? &polygon->RegionCore() : &static_cast<CZV_Drag1PRegion*>(region)->RegionCore();
        if (CInfoSection* section = m_tree.information->FindOrCreateSection(region->GetName())) {
            for (qint32 i = 0; i < Core::kNumEquations; ++i)
                section->SetInformation(core->GetEquationName(i), values[std::size_t(i)], region->GetName(),
                                        core->GetEquation(i));
        }
        auto* label = dynamic_cast<CDragRegionLabel*>(region->GetLinkedDragWidget());
        if (!label)
            return;
        label->EventsUnitName = core->GetEquationName(0);
        label->PercentUnitName = core->GetEquationName(1);
        label->PercentTotalUnitName = core->GetEquationName(2);
        label->PercentUnclassifiedUnitName = core->GetEquationName(3);
        label->UpdateText();
    }

    // The scene's engine holds no events, so its result equations cannot compile; the warning
    // that a run would show is answered here instead of waiting for a click.
    CScriptedPromptGuard m_prompts;
    modeltest::ModelTestTree m_tree;
    CZV_CellTypeMap* m_document = nullptr;
    CSceneGraphHost* m_graph = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("celltype-regions", "celltype-regions", 800, 520)
{
    auto window = std::make_unique<CCellTypeRegionsScene>(scene.size);
    return window;
}

ZV_FILE_SCENE("celltype-regions", "celltype-region-menu", 800, 520)
{
    CCellTypeRegionsScene window(scene.size);
    window.show();
    zvscenes::SettleWindows();
    window.polygon->CreateCustomMenuActions();
    window.polygon->UpdateContextMenuActions();
    // The polygon's menu as it pops up beside the region.
    QMenu menu;
    menu.addActions(window.polygon->GetContextMenuActions());
    menu.ensurePolished();
    menu.adjustSize();
    QImage composed(scene.size, QImage::Format_ARGB32);
    composed.fill(Qt::white);
    {
        QPainter painter(&composed);
        painter.drawPixmap(QPoint(0, 0), window.grab());
        painter.drawPixmap(QPoint(350, 130), menu.grab());
    }
    return composed.save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
}

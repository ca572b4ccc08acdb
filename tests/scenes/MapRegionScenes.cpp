// The Ostrel' map's region on a plots canvas: a polygon around one of three groups of map dots at
// 75 % transparency in its region state's colour, with a label showing the region's events, their
// share of all events and the unclassified share under the region's own equation names; and the
// region's menu with its outlier animation entry.

#include "SceneRegistry.h"

#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/DragObjects/CDragBitmap.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Information/CInfoSection.h"
#include "StateModel/CanvasObjects/CellTypeGraphHost.h"
#include "StateModel/CanvasObjects/ZV_CellTypeRegionCore.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegionTSNE.h"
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

// The map's graph as its region sees it: the cell-type graph's answers and the model's address.
class CMapGraphRequests : public regiontest::CCellTypeGraphRequests
{
public:
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == Core::kModelRequest && model) {
            packet->SetArg(QStringLiteral("CellType Map Address"), ObjectAddress(static_cast<CCommonInterface*>(model)));
            return true;
        }
        return regiontest::CCellTypeGraphRequests::ProcessRequest(sender, id, packet);
    }
    CZV_CellTypeMap* model = nullptr;
};

// Three groups of map points, each a dense round cloud thinning towards its edge.
QPixmap MapDots(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    std::mt19937 random(77);
    std::normal_distribution<double> spread(0.0, 1.0);
    const struct
    {
        double x, y, radius;
        int events;
        QRgb colour;
    } groups[] = {{0.28, 0.34, 0.11, 5000, qRgb(30, 120, 60)},
                  {0.70, 0.30, 0.09, 3500, qRgb(40, 80, 200)},
                  {0.52, 0.72, 0.13, 6500, qRgb(190, 70, 40)}};
    for (const auto& g : groups) {
        for (int i = 0; i < g.events; ++i) {
            const double angle = std::atan2(spread(random), spread(random));
            const double r = g.radius * std::sqrt(std::abs(spread(random)) * 0.6);
            const int x = int((g.x + r * std::cos(angle)) * size.width());
            const int y = int((g.y + r * std::sin(angle)) * size.height());
            if (x >= 0 && y >= 0 && x < size.width() && y < size.height())
                image.setPixel(x, y, g.colour);
        }
    }
    return QPixmap::fromImage(image);
}

class CMapRegionScene : public QWidget
{
public:
    explicit CMapRegionScene(const QSize& size)
    {
        setAutoFillBackground(true);
        resize(size);
        m_document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        m_tree.root->AddChild(m_document);
        m_document->AddNewCellType(QStringLiteral("Lymphocytes"));
        m_document->AddNewCellType(QStringLiteral("Blasts"));
        m_graph = new CMapGraphRequests;
        m_graph->engine = m_tree.engine;
        m_graph->model = m_document;
        m_tree.root->AddChild(m_graph);

        canvas = new CPlotsWidget(this, QStringLiteral("All Plots"), QString());
        canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
        m_graph->AddChild(canvas);
        canvas->move(0, 0);
        canvas->resize(size);
        canvas->show();

        const qreal w = size.width();
        const qreal h = size.height();
        auto* dots = new CDragBitmap(MapDots(QSize(size.width() - 40, size.height() - 40)));
        dots->SetObjectPoints({{20, 20}, {w - 20, 20}, {w - 20, h - 20}, {20, h - 20}});
        dots->SetBoolProperty(CDragWidget::kEnableSelectingKey, false, CPropertyManager::kSilent);
        canvas->AddDragWidget(dots, false);

        // Around the lower group; the label sits beside the first vertex, at the top right.
        region = new CZV_Drag2PRegionTSNE(QStringLiteral("R1"), CDrag2PRegion::kCustom, nullptr);
        region->SetObjectPoints({{0.66 * w, 0.50 * h}, {0.70 * w, 0.80 * h}, {0.52 * w, 0.94 * h},
                                 {0.34 * w, 0.84 * h}, {0.36 * w, 0.56 * h}});
        region->SetIntProperty(CDrag2PRegion::kRegionPenWidthKey, 2, CPropertyManager::kSilent);
        canvas->AddDragWidget(region, false);
        Statistics({6321, 43.4, 2.7});
    }
    ~CMapRegionScene() override { m_tree.root->RemoveChildren(false); }

    CPlotsWidget* canvas = nullptr;
    CZV_Drag2PRegionTSNE* region = nullptr;

private:
    // What a pass over the map's events would have written into the region's information units.
    void Statistics(const std::array<double, Core::kNumMapEquations>& values)
    {
        if (CInfoSection* section = m_tree.information->FindOrCreateSection(region->GetName())) {
            for (qint32 i = 0; i < Core::kNumMapEquations; ++i)
                section->SetInformation(region->GetEquationName(i), values[std::size_t(i)], region->GetName(),
                                        region->GetEquation(i));
        }
        if (auto* label = dynamic_cast<CDragRegionLabel*>(region->GetLinkedDragWidget()))
            label->UpdateText();
    }

    // The scene's engine holds no events, so its result equations cannot compile; the warning
    // that a run would show is answered here instead of waiting for a click.
    CScriptedPromptGuard m_prompts;
    modeltest::ModelTestTree m_tree;
    CZV_CellTypeMap* m_document = nullptr;
    CMapGraphRequests* m_graph = nullptr;
};

}  // namespace

ZV_WIDGET_SCENE("map-region", "ostrel-map-region", 800, 520)
{
    auto window = std::make_unique<CMapRegionScene>(scene.size);
    return window;
}

ZV_FILE_SCENE("map-region", "ostrel-map-region-menu", 800, 520)
{
    CMapRegionScene window(scene.size);
    window.show();
    zvscenes::SettleWindows();
    window.region->CreateCustomMenuActions();
    window.region->UpdateContextMenuActions();
    // The region's menu as it pops up, here below the left group, clear of region and label.
    QMenu menu;
    menu.addActions(window.region->GetContextMenuActions());
    menu.ensurePolished();
    menu.adjustSize();
    QImage composed(scene.size, QImage::Format_ARGB32);
    composed.fill(Qt::white);
    {
        QPainter painter(&composed);
        painter.drawPixmap(QPoint(0, 0), window.grab());
        painter.drawPixmap(QPoint(12, 300), menu.grab());
    }
    return composed.save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
}

// Regions on a canvas page over a density picture of two populations: a rectangle, an ellipse and
// a hand-drawn polygon (selected, in vertex mode with its dots), three bike chains at radius
// ratios 0, 0.5 and 1, and a one-parameter range, each with its label showing name, alias and
// statistics; two labels have been moved by their handles off their regions.

#include "SceneRegistry.h"

#include "../Graphics/InformedRoot.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CDragBitmap.h"
#include "Graphics/Graphs/CDrag1PRegion.h"
#include "Graphics/Graphs/CDrag2PRegion.h"
#include "Graphics/Graphs/CDrag2PRegionShapes.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Information/CInfoSection.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>
#include <memory>
#include <random>

namespace {

using R2 = CDrag2PRegion;
using Label = CDragRegionLabel;

// A density picture of two clusters of events, as a two-parameter plot shows them: counts per
// pixel mapped through a blue-to-yellow ramp, white where there are none.
QPixmap DensityPicture(const QSize& size)
{
    std::vector<int> counts(std::size_t(size.width() * size.height()), 0);
    std::mt19937 random(4711);
    const struct
    {
        double x, y, sx, sy;
        int events;
    } clusters[] = {{0.28, 0.30, 0.07, 0.06, 60000}, {0.62, 0.62, 0.11, 0.08, 90000}, {0.5, 0.5, 0.3, 0.3, 20000}};
    for (const auto& c : clusters) {
        std::normal_distribution<double> gx(c.x * size.width(), c.sx * size.width());
        std::normal_distribution<double> gy(c.y * size.height(), c.sy * size.height());
        for (int i = 0; i < c.events; ++i) {
            const int x = int(gx(random));
            const int y = int(gy(random));
            if (x >= 0 && y >= 0 && x < size.width() && y < size.height())
                ++counts[std::size_t(y * size.width() + x)];
        }
    }
    const int top = *std::max_element(counts.begin(), counts.end());
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int n = counts[std::size_t(y * size.width() + x)];
            if (n == 0) {
                line[x] = qRgb(255, 255, 255);
                continue;
            }
            const double t = std::log1p(n) / std::log1p(top);
            line[x] = QColor::fromHsvF(0.66 - 0.5 * t, 0.85, 0.55 + 0.45 * t).rgb();
        }
    }
    return QPixmap::fromImage(image);
}

class CRegionsScene : public QWidget
{
public:
    CRegionsScene()
    {
        setAutoFillBackground(true);
        canvas = new CCanvasWidget(this, QStringLiteral("CanvasWidget"), QString());
        m_root.AddChild(canvas);
        canvas->SetBoolProperty(CCanvasWidget::kCanvasResizeContentsKey, false, CPropertyManager::kSilent);
        canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, 0, CPropertyManager::kSilent);
        canvas->move(0, 0);
        canvas->resize(960, 680);
        Build();
        canvas->show();
    }

    ~CRegionsScene() override { m_root.RemoveChildren(false); }

    CCanvasWidget* canvas = nullptr;

private:
    void Statistics(const QString& region, int events, double percent, double total)
    {
        CInfoSection* section = m_root.information->FindOrCreateSection(region);
        section->SetInformation(QStringLiteral("Events"), events, region, QString());
        section->SetInformation(QStringLiteral("Percent"), percent, region, QString());
        section->SetInformation(QStringLiteral("PercentTotal"), total, region, QString());
    }

    void ShowStatistics(CDragWidget* region, const QString& alias)
    {
        auto* label = dynamic_cast<Label*>(region->GetLinkedDragWidget());
        if (!label)
            return;
        label->EventsUnitName = QStringLiteral("Events");
        label->PercentUnitName = QStringLiteral("Percent");
        label->PercentTotalUnitName = QStringLiteral("PercentTotal");
        label->SetStringProperty(Label::kRegionAliasKey, alias, CPropertyManager::kSilent);
        label->SetBoolProperty(Label::kShowRegionAliasKey, !alias.isEmpty(), CPropertyManager::kSilent);
        label->UpdateText();
    }

    void MoveLabel(CDragWidget* region, const QPointF& by)
    {
        if (auto* label = dynamic_cast<Label*>(region->GetLinkedDragWidget()))
            label->ResizeWithHandle(Label::kMoveHandle, by);
    }

    R2* Region(const QString& name, qint32 shape, const QList<QPointF>& outline, quint32 pen)
    {
        auto* region = new R2(name, shape, QString());
        region->SetObjectPoints(outline);
        region->SetUIntProperty(R2::kRegionPenColorKey, pen, CPropertyManager::kSilent);
        region->SetIntProperty(R2::kRegionPenWidthKey, 2, CPropertyManager::kSilent);
        canvas->AddDragWidget(region, false);
        return region;
    }

    void Build()
    {
        auto* density = new CDragBitmap(DensityPicture(QSize(920, 640)));
        density->SetObjectPoints({{20, 20}, {940, 20}, {940, 660}, {20, 660}});
        density->SetBoolProperty(CDragWidget::kEnableSelectingKey, false, CPropertyManager::kSilent);
        canvas->AddDragWidget(density, false);

        Statistics(QStringLiteral("R1"), 48213, 21.4421, 18.0302);
        Statistics(QStringLiteral("R2"), 80551, 35.8226, 30.1237);
        Statistics(QStringLiteral("R3"), 22760, 10.1216, 8.5114);
        Statistics(QStringLiteral("R4"), 9120, 4.0558, 3.4106);
        Statistics(QStringLiteral("R5"), 12876, 5.7262, 4.8152);
        Statistics(QStringLiteral("R6"), 15402, 6.8495, 5.7598);
        Statistics(QStringLiteral("R7"), 61033, 27.1423, 22.8244);

        QList<QPointF> points;
        zv::regions::RectangleToPolygon(QRect(QPoint(150, 120), QPoint(369, 269)), 8, points);
        ShowStatistics(Region(QStringLiteral("R1"), R2::kRectangleShape, points, 0xff1f3a93), QStringLiteral("Lymphocytes"));

        points.clear();
        zv::regions::EllipseToPolygon(QRectF(440, 310, 290, 190), 8, points);
        R2* ellipse = Region(QStringLiteral("R2"), R2::kEllipseShape, points, 0xffc0392b);
        ShowStatistics(ellipse, QStringLiteral("Monocytes"));
        // A long label placed beside the first vertex reaches over the ellipse's top: the user has
        // moved it up by its handle.
        MoveLabel(ellipse, QPointF(0, -24));

        points.clear();
        zv::regions::CustomToPolygon({{640, 90}, {860, 90}, {900, 200}, {780, 250}, {680, 190}}, 14, points);
        R2* custom = Region(QStringLiteral("R3"), R2::kCustom, points, 0xff196f3d);
        ShowStatistics(custom, QStringLiteral("Blasts"));

        const double ratios[] = {0.0, 0.5, 1.0};
        for (int i = 0; i < 3; ++i) {
            points.clear();
            zv::regions::BikeChainToPolygon(QRectF(60 + i * 215, 540, 190, 90), ratios[i], 8, points);
            R2* chain = Region(QStringLiteral("R%1").arg(4 + i), R2::kBikeChain, points, 0xff6c3483);
            chain->SetDoubleProperty(R2::kExtrudedCircleRadiusRatioKey, ratios[i], CPropertyManager::kSilent);
            ShowStatistics(chain, QStringLiteral("Ratio %1").arg(ratios[i]));
            if (ratios[i] == 0.0)
                MoveLabel(chain, QPointF(0, -34));
        }

        auto* range = new CDrag1PRegion(QStringLiteral("R7"), QString());
        range->SetObjectPoints({{90, 420}, {360, 420}});
        range->SetUIntProperty(CDrag1PRegion::kRegionPenColorKey, 0xff000000u, CPropertyManager::kSilent);
        canvas->AddDragWidget(range, false);
        ShowStatistics(range, QStringLiteral("CD3+"));

        // The polygon being edited: selected, in vertex mode.
        custom->OnContextShowVertices();
        canvas->SelectDragWidget(custom, false);
    }

    zvtest::CInformedRoot m_root;
};

}  // namespace

ZV_WIDGET_SCENE("regions", "regions-2p", 960, 680)
{
    auto window = std::make_unique<CRegionsScene>();
    window->resize(scene.size);
    return window;
}

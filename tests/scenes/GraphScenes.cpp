// The graph: a density of two populations with both axes, a marker in each strip and a title; the
// same graph with its tools drawer open at its top-right corner; after a zoom with the X axis
// locked to zero; and a page holding the graph printed to PDF (axes and labels as vector text,
// the density as an image).

#include "SceneRegistry.h"

#include "BenchDensityPlot.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/DragObjects/CMarkerWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CDrawerWidget.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CMarkerChannel.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QDialog>

#include <vector>

namespace {

constexpr int kEvents = 60000;
constexpr int kBins = 256;

// White for empty bins, then blue through green to red.
std::vector<QRgb> SceneTable()
{
    std::vector<QRgb> table(256);
    table[0] = qRgb(255, 255, 255);
    for (int i = 1; i < 256; ++i) {
        const double t = (i - 1) / 254.0;
        table[std::size_t(i)] = qRgb(int(30 + 225 * t), int(90 + 140 * (1 - std::abs(2 * t - 1))), int(220 * (1 - t) + 20));
    }
    return table;
}

void SetLinear(CSmartTransform& t, double high)
{
    t.SetIntProperty(CSmartTransform::kMinLinearOptionKey, CSmartTransform::kUserDefinedMin, CPropertyManager::kSilent);
    t.SetIntProperty(CSmartTransform::kTransformTypeKey, 0, CPropertyManager::kSilent);
    t.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0, CPropertyManager::kSilent);
    t.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, high, CPropertyManager::kSilent);
    t.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, 0, CPropertyManager::kSilent);
    t.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, high, CPropertyManager::kSilent);
}

void AddMarker(CMarkerChannel* strip, const QString& name, bool horizontal, double percent, quint32 colour)
{
    auto* marker = new CMarkerWidget(strip, name, horizontal, CMarkerWidget::kDiamond);
    marker->SetUIntProperty(CMarkerWidget::kMarkerColorKey, colour, CPropertyManager::kSilent);
    strip->AddChild(marker);
    marker->SetMarkerPosition(percent, false);
}

// The bench density plot binning the range its transforms show, so that a zoom shows the data
// of the zoomed range across the whole data area.
class CShownRangeDensityPlot : public zvbench::CBenchDensityPlot
{
public:
    CShownRangeDensityPlot(const std::vector<float>& rows, const std::vector<QRgb>& table) : m_rows(rows)
    {
        SetBins(kBins, kBins);
        SetColors(table.data(), qint32(table.size()));
    }
    // The transforms hold the canvas's once the prepare pass is over.
    void AccumulateEvents() override
    {
        ShownRange(GetAxisTransform(true), m_x);
        ShownRange(GetAxisTransform(false), m_y);
        SetData(m_rows.data(), 2, qint32(m_rows.size() / 2), 0, 1, &m_x, &m_y);
        CBenchDensityPlot::AccumulateEvents();
    }

private:
    static void ShownRange(const CSmartTransform* t, CTransformation& bins)
    {
        const double low = t->GetDoubleProperty(CSmartTransform::kLowLinearRangeKey);
        const double high = t->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey);
        bins = zvbench::BinScale(kBins);
        if (high > low) {
            bins.transformedLow = low;
            bins.scaleFactor = kBins / (high - low);
            bins.PrepareKernels();
        }
    }
    const std::vector<float>& m_rows;
    CTransformation m_x;
    CTransformation m_y;
};

// A white window holding a graph of a density in a rooted tree; the window owns the tree.
class CGraphWindow : public QWidget
{
public:
    explicit CGraphWindow(const QRect& graphArea) : root(QStringLiteral("Root"), QString())
    {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
        root.AttachToTree(&root, nullptr);

        rows = zvbench::TwoPopulationRows(kEvents, 2);
        table = SceneTable();

        graph = new CGraphWidget(this, nullptr, QStringLiteral("Graph"), QString());
        graph->SetStringProperty(CGraphCommon::kGraphTitleKey, QStringLiteral("Lymphocytes: CD4 vs CD8"),
                                 CPropertyManager::kSilent);
        root.AddChild(graph);
        graph->setGeometry(graphArea);
        CPlotsWidget* canvas = graph->GetPlotsWidget();
        SetLinear(canvas->GetXTransform(), 1000);
        SetLinear(canvas->GetYTransform(), 1000);
        graph->GetXAxisArea()->SetAxisLabel(QStringLiteral("CD4 FITC-A"), CPropertyManager::kSilent);
        graph->GetYAxisArea()->SetAxisLabel(QStringLiteral("CD8 PE-A"), CPropertyManager::kSilent);
        graph->GetXAxisArea()->UpdateExtent(true);
        graph->GetYAxisArea()->UpdateExtent(true);

        CGraphWidget::AddPlot(canvas, QStringLiteral("Density"), new CShownRangeDensityPlot(rows, table));

        AddMarker(graph->GetXMarkerChannel(), QStringLiteral("CD4 cut"), true, 35, 0xff1f5fbfu);
        AddMarker(graph->GetYMarkerChannel(), QStringLiteral("CD8 cut"), false, 60, 0xffc0392bu);
        show();
        QCoreApplication::processEvents();
        graph->RefreshGraph();
    }
    ~CGraphWindow() override { root.RemoveChildren(false); }

    CSmartObject root;
    CGraphWidget* graph = nullptr;
    std::vector<float> rows;
    std::vector<QRgb> table;
};

}  // namespace

ZV_WIDGET_SCENE("Graphs", "graph", 560, 460)
{
    return std::make_unique<CGraphWindow>(QRect(20, 20, 520, 420));
}

ZV_WIDGET_SCENE("Graphs", "graph-zoomed", 560, 460)
{
    auto window = std::make_unique<CGraphWindow>(QRect(20, 20, 520, 420));
    CGraphWidget* graph = window->graph;
    graph->GetXAxisArea()->SetBoolProperty(CAxisWidget::kAxisLockMinScaleToZeroKey, true, CPropertyManager::kSilent);
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ZoomAreaLinear"), QRectF(300, 350, 450, 400));
    const QSize area = graph->GetPlotsWidget()->size();
    packet.SetArg(QStringLiteral("ZoomArea"), QRect(area.width() * 3 / 10, area.height() / 4, area.width() * 45 / 100,
                                                    area.height() * 4 / 10));
    graph->ProcessMessage(graph->GetPlotsWidget(), CCanvasWidget::ZOOMED, -1, &packet);
    graph->RefreshGraph();
    return window;
}

// The drawer's panel is a window of its own: the scene draws it over the window's picture where
// the screen shows it.
ZV_FILE_SCENE("Graphs", "graph-drawer", 600, 460)
{
    CGraphWindow window(QRect(20, 20, 520, 420));
    window.resize(scene.size);
    window.move(0, 0);
    zvscenes::SettleWindows();
    CGraphWidget::ShowToolsDrawerIfVisible(window.graph);
    zvscenes::SettleWindows();
    CDrawerWidget* drawer = window.graph->GetToolsDrawer();
    if (!drawer || !drawer->IsDrawerOpen())
        return QStringLiteral("the drawer did not open");
    QImage picture = window.grab().toImage();
    {
        QPainter painter(&picture);
        QDialog* panel = drawer->GetPanel();
        painter.drawPixmap(window.mapFromGlobal(panel->pos()), panel->grab());
    }
    return picture.save(scene.PngPath()) ? QString() : QStringLiteral("could not write ") + scene.PngPath();
}

ZV_PDF_SCENE("Graphs", "graph-pdf", 662, 936)
{
    CGraphWindow window(QRect(20, 20, 520, 420));
    zvscenes::SettleWindows();
    QPdfWriter pdf(scene.PdfPath());
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(96);
    QPainter painter(&pdf);
    if (!painter.isActive())
        return QStringLiteral("could not open ") + scene.PdfPath();
    painter.translate(40, 40);
    window.graph->PaintForOutput(&painter);
    return {};
}

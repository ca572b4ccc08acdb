// The plots canvas: a density of two cell populations with a half-transparent gate drawn over a
// grid, in four panels: the grid under the plot and over it, and bleed-through removal off and on;
// and a report page holding a plots canvas printed to PDF (the grid and frame as vector lines, the
// density as an image).

#include "SceneRegistry.h"

#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/DragObjects/CDrawAxis.h"
#include "Graphics/DragObjects/IAxisPainterSource.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/Graphs/GraphRequests.h"
#include "Graphics/Graphs/PlotCounting.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <random>
#include <vector>

namespace {

constexpr int kBins = 256;
constexpr double kHigh = 10000;

// Two populations of 60 000 events on linear axes 0 .. 10000, as stored rows of two columns.
std::vector<float> SampleRows()
{
    std::vector<float> rows;
    std::mt19937 random(11);
    std::normal_distribution<float> ax(2800, 700), ay(3200, 800), bx(6600, 900), by(6900, 700);
    for (int i = 0; i < 60000; ++i) {
        const bool first = i % 5 < 3;
        rows.push_back(first ? ax(random) : bx(random));
        rows.push_back(first ? ay(random) : by(random));
    }
    return rows;
}

// A density on the counting kernels, and a half-transparent gate over the second population.
class CSceneDensityPlot : public CPlot
{
public:
    CSceneDensityPlot() : CPlot(QStringLiteral("Density"), QString()) {}

    void PrepareData() override { m_counts.assign(std::size_t(kBins) * kBins, 0u); }
    void AccumulateEvents() override
    {
        CTransformation bins;
        bins.type = CTransformation::Linear;
        bins.transformedLow = 0;
        bins.scaleFactor = kBins / kHigh;
        bins.lowScale = 0;
        bins.PrepareKernels();
        using namespace zv::graphs;
        CountPlot2D({rows.data(), 2, 0, PlotValueKind::Transformed, &bins},
                    {rows.data(), 2, 1, PlotValueKind::Transformed, &bins}, {}, {0, qint32(rows.size() / 2)}, kBins,
                    kBins, m_counts.data());
    }
    void FinishData() override
    {
        std::vector<QRgb> table(256);
        for (int i = 0; i < 256; ++i) {
            const double t = i / 255.0;
            table[std::size_t(i)] = qRgba(int(40 + 215 * t), int(60 + 120 * (1 - std::abs(2 * t - 1))),
                                          int(200 * (1 - t) + 30), 170);
        }
        zv::graphs::CountsToImage(m_counts.data(), kBins, kBins, {table.data(), 256, true, 0}, m_image);
    }
    void Paint(QPainter* painter) override
    {
        CSmartTransform* x = GetAxisTransform(true);
        CSmartTransform* y = GetAxisTransform(false);
        const double w = x->GetDoubleProperty(CSmartTransform::kHighScaleRange2Key);
        const double h = y->GetDoubleProperty(CSmartTransform::kLowScaleRange2Key);
        painter->drawImage(QRectF(0, 0, w, h), m_image);
        // The gate: a half-transparent fill over the second population.
        const CTransformation* tx = x->AcquireTransformation();
        const CTransformation* ty = y->AcquireTransformation();
        const QRectF gate(QPointF(tx->LinearToScale2(4800), ty->LinearToScale2(8800)),
                          QPointF(tx->LinearToScale2(8600), ty->LinearToScale2(5000)));
        y->ReleaseTransformation();
        x->ReleaseTransformation();
        painter->setPen(QPen(QColor(20, 120, 40), 12));
        painter->setBrush(QColor(60, 200, 90, 128));
        painter->drawRect(gate);
    }

    std::vector<float> rows;

private:
    std::vector<quint32> m_counts;
    QImage m_image;
};

class CSceneAxisArea : public CDumbObject, public IAxisPainterSource
{
public:
    CSceneAxisArea() : CDumbObject(QStringLiteral("Axis"), QString())
    {
        axis.SetupScale(0, 0, 0, kHigh, kHigh, 5, 5, 100, 0, 100, 4.5);
    }
    const CDrawAxis* GetAxisPainter() const override { return &axis; }
    CDrawAxis axis;
};

// The graph above the canvas: it answers the requests for itself and its axis objects.
class CSceneGraph : public CSmartObject
{
public:
    CSceneGraph() : CSmartObject(QStringLiteral("Graph"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == zv::graphs::GRAPH_REQUEST) {
            packet->SetArg(zv::graphs::GraphWidgetEntry(), ObjectAddress(this));
            return true;
        }
        if (packet && (id == zv::graphs::X_AXIS_REQUEST || id == zv::graphs::Y_AXIS_REQUEST)) {
            const bool x = id == zv::graphs::X_AXIS_REQUEST;
            packet->SetArg(x ? zv::graphs::XAxisAreaEntry() : zv::graphs::YAxisAreaEntry(),
                           ObjectAddress(x ? &xAxis : &yAxis));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CSceneAxisArea xAxis;
    CSceneAxisArea yAxis;
};

// A graph's data area in a rooted tree, refreshed once.
struct SceneGraph
{
    SceneGraph(QSize size, bool gridOnTop, bool eliminateBleedThrough) : root(QStringLiteral("Root"), QString())
    {
        root.AttachToTree(&root, nullptr);
        graph = new CSceneGraph;
        root.AddChild(graph);
        canvas = new CPlotsWidget(nullptr, QStringLiteral("All Plots"), QString());
        canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        for (CSmartTransform* t : {&canvas->GetXTransform(), &canvas->GetYTransform()}) {
            t->SetIntProperty(CSmartTransform::kMinLinearOptionKey, CSmartTransform::kUserDefinedMin,
                              CPropertyManager::kSilent);
            t->SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0, CPropertyManager::kSilent);
            t->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, kHigh, CPropertyManager::kSilent);
            t->SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, 0, CPropertyManager::kSilent);
            t->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, kHigh, CPropertyManager::kSilent);
        }
        canvas->SetBoolProperty(CPlotsWidget::kPlotsEliminateBackgroundBleedThroughKey, eliminateBleedThrough,
                                CPropertyManager::kSilent);
        graph->AddChild(canvas);
        CAllPlots* plots = canvas->GetAllPlots();
        plots->SetBoolProperty(CAllPlots::kGridOnTopKey, gridOnTop, CPropertyManager::kSilent);
        plots->SetIntProperty(CAllPlots::kGridLineWidthKey, 1, CPropertyManager::kSilent);
        plots->SetUIntProperty(CAllPlots::kGridColorKey, 0xFF707070u, CPropertyManager::kSilent);
        auto* plot = new CSceneDensityPlot;
        plot->rows = SampleRows();
        plots->AddChild(plot);
        canvas->resize(size);
        canvas->show();
        QCoreApplication::processEvents();
        canvas->PreparePlotData();
        canvas->ProcessPlotEvents();
        canvas->FinishPlotData();
        canvas->InvalidatePlots();
    }
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;
    ~SceneGraph() { root.RemoveChildren(false); }

    CSmartObject root;
    CSceneGraph* graph = nullptr;
    CPlotsWidget* canvas = nullptr;
};

QFont SceneFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The axes along the left and bottom of a data area at the given place.
void PaintAxes(QPainter& painter, const QRect& area)
{
    CDrawAxis x;
    x.SetupScale(0, 0, 0, kHigh, kHigh, 5, 5, 100, 0, 100, 4.5);
    x.Paint(painter, 0, area.bottomLeft() + QPoint(0, 1), area.bottomRight() + QPoint(1, 1), SceneFont(11),
            SceneFont(12, true), 0xff202020, 0xff000080, QStringLiteral("CD4 FITC-A"), 1, 0xff202020);
    CDrawAxis y;
    y.SetupScale(0, 0, 0, kHigh, kHigh, 5, 5, 100, 0, 100, 4.5);
    y.Paint(painter, 1, area.bottomLeft() + QPoint(-1, 1), area.topLeft() + QPoint(-1, 0), SceneFont(11),
            SceneFont(12, true), 0xff202020, 0xff000080, QStringLiteral("CD8 PE-A"), 1, 0xff202020);
}

}  // namespace

ZV_FILE_SCENE("Plots", "plots-canvas", 1000, 760)
{
    QImage sheet(scene.size, QImage::Format_ARGB32);
    sheet.fill(QColor(236, 238, 241));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    struct Panel
    {
        const char* caption;
        bool gridOnTop;
        bool eliminate;
    };
    const Panel panels[] = {
        {"Grid under the plots", false, false},
        {"Grid on top of the plots", true, false},
        {"Bleed-through shown (grid under)", false, false},
        {"Bleed-through removed (grid under)", false, true},
    };
    const QSize area(360, 270);
    for (int i = 0; i < 4; ++i) {
        const QPoint at(90 + (i % 2) * 480, 50 + (i / 2) * 370);
        SceneGraph graph(area, panels[i].gridOnTop, panels[i].eliminate);
        graph.canvas->GetAllPlots()->SetIntProperty(CAllPlots::kGridLineWidthKey, i >= 2 ? 3 : 2,
                                                    CPropertyManager::kSilent);
        QImage data(area, QImage::Format_ARGB32_Premultiplied);
        graph.canvas->viewport()->render(&data);
        painter.drawImage(at, data);
        painter.setPen(QColor(40, 40, 40));
        painter.setFont(SceneFont(14, true));
        painter.drawText(QRect(at.x(), at.y() - 30, area.width(), 24), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(panels[i].caption));
        PaintAxes(painter, QRect(at, area));
    }
    painter.end();
    return sheet.save(scene.PngPath()) ? QString() : QStringLiteral("%1 could not be written").arg(scene.PngPath());
}

ZV_PDF_SCENE("Plots", "plots-canvas-pdf", 680, 880)
{
    QPdfWriter writer(scene.PdfPath());
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(96);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("the PDF could not be opened");
    painter.setFont(SceneFont(20, true));
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QRect(72, 60, 600, 30), Qt::AlignLeft, QStringLiteral("Sample 12 - T cell subsets"));
    SceneGraph graph(QSize(420, 320), false, false);
    const QRect area(150, 140, 420, 320);
    painter.save();
    painter.translate(area.topLeft());
    graph.canvas->PaintPageForOutput(&painter);
    painter.restore();
    PaintAxes(painter, area);
    painter.setFont(SceneFont(13));
    painter.drawText(QRect(72, 520, 600, 60), Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("CD4 against CD8 of 60 000 lymphocytes; the gate marks the CD4+ CD8+ events."));
    if (!painter.end())
        return QStringLiteral("the PDF could not be finished");
    return {};
}

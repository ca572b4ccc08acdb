// The map's option set paints its overlays: the legend with the colour bar, and the framed labels
// of the summary-map nodes selected in the summary map, placed beforehand by ArrangeNodeLabels.

#include "StateModel/Graphs/ZV_TSNEAllPlots.h"

#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CanvasObjects/DragFDNode.h"
#include "StateModel/CanvasObjects/FDNode.h"
#include "StateModel/Graphs/ZV_TSNEGraph.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/MapOverlayLayout.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "mathematics/CBivariateSmoothing.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

namespace {

constexpr double kPoint = 1000.0 / 72.0;  // canvas units per point

// The plots canvas's two transformations, held for one paint or one arrangement.
class HeldTransforms
{
public:
    explicit HeldTransforms(CPlotsWidget* canvas)
        : m_xSource(canvas ? &canvas->GetXTransform() : nullptr), m_ySource(canvas ? &canvas->GetYTransform() : nullptr)
    {
        x = m_xSource ? m_xSource->AcquireTransformation() : nullptr;
        y = m_ySource ? m_ySource->AcquireTransformation() : nullptr;
    }
    ~HeldTransforms()
    {
        if (x)
            m_xSource->ReleaseTransformation();
        if (y)
            m_ySource->ReleaseTransformation();
    }
    HeldTransforms(const HeldTransforms&) = delete;
    HeldTransforms& operator=(const HeldTransforms&) = delete;
    explicit operator bool() const { return x && y; }

    // Left, top, right and bottom of the data area in canvas units.
    QRectF DataArea() const
    {
        return QRectF(QPointF(x->lowScale2, y->highScale2), QPointF(x->highScale2, y->lowScale2));
    }

    const CTransformation* x = nullptr;
    const CTransformation* y = nullptr;

private:
    CSmartTransform* m_xSource;
    CSmartTransform* m_ySource;
};

CDragFDNode* DrawableOf(const CFDNodeTableEntry& entry)
{
    const auto* node = dynamic_cast<const CFDNode*>(entry.node);
    return node ? node->GetDrawable() : nullptr;
}

QColor ColorOf(quint32 argb)
{
    return QColor::fromRgba(argb);
}

}  // namespace

QFont CZV_TSNEAllPlots::LabelFont() const
{
    QFont font = GetFontProperty(kLabelFontKey);
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pointSize());
    font.setPixelSize(std::max(1, int(std::trunc(points) * kPoint)));
    return font;
}

void CZV_TSNEAllPlots::PaintLast(QPainter* painter)
{
    CAllPlots::PaintLast(painter);
    PaintEmptyMapHint(painter);
    if (!painter || !m_mapGraph || !m_mapGraph->FindSummaryMap())
        return;
    DrawLegend(painter);
    PaintNodeLabels(painter);
}

QString CZV_TSNEAllPlots::EmptyMapHint()
{
    return tr("No map yet: right-click and choose \"Rebuild Ostrel' for All Events...\"");
}

void CZV_TSNEAllPlots::PaintEmptyMapHint(QPainter* painter)
{
    CZV_TSNEGraph* graph = m_mapGraph;
    CSmartTSNE* engine = graph ? graph->FindTSNESystem() : nullptr;
    CPlotsWidget* canvas = graph ? graph->GetPlotsWidget() : nullptr;
    if (!painter || !graph || !graph->GetHost() || !engine || engine->HasTemplateData() || graph->IsBuilding() || !canvas)
        return;
    const HeldTransforms held(canvas);
    if (!held)
        return;
    const QRectF area = held.DataArea().normalized();
    // One line across the data area, the font made smaller until it fits.
    QFont font = LabelFont();
    const QString text = EmptyMapHint();
    for (int pixels = font.pixelSize(); pixels > 1; pixels = pixels * 9 / 10) {
        font.setPixelSize(pixels);
        if (QFontMetricsF(font, painter->device()).horizontalAdvance(text) <= area.width() * 0.95)
            break;
    }
    painter->save();
    painter->setFont(font);
    painter->setPen(QColor(0x60, 0x60, 0x60));
    painter->drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter->restore();
}

void CZV_TSNEAllPlots::DrawLegend(QPainter* painter)
{
    CZV_TSNEGraph* graph = m_mapGraph;
    CSmartTSNE* engine = graph ? graph->FindTSNESystem() : nullptr;
    CPlotsWidget* canvas = graph ? graph->GetPlotsWidget() : nullptr;
    CZV_PlotParamTSNEGraph* dots = GetDotsRenderer();
    if (!painter || !graph || !graph->GetHost() || !graph->IsMapDataReady() || !engine || !canvas || !dots)
        return;
    const HeldTransforms transforms(canvas);
    if (!transforms)
        return;
    const QRectF area = transforms.DataArea();
    const quint32 background = GetUIntProperty(kPlotsBackgroundColorKey);
    const QFont font = LabelFont();
    const QFontMetricsF metrics(font);
    const bool legendOn = GetBoolProperty(kDrawLegendKey);

    painter->save();
    painter->setBrush(QBrush(ColorOf(background), Qt::SolidPattern));
    painter->setFont(font);
    painter->setPen(ColorOf(CColorPalette::InvertColor(background)));
    if (legendOn) {
        const qint64 events = zv::mapoverlay::LegendEventCount(
            engine->YData.GetRows(), engine->MappedEvents.GetRows(), engine->TemplateMapping,
            CBivariateSmoothing::GridSum(dots->GetDensityGrid().GetInput()));
        const QString text = zv::mapoverlay::LegendText(events, engine->GetIntProperty(CSmartTSNE::kNeighborhoodSizeKey),
                                                        GetDoubleProperty(kClusteringIndexKey),
                                                        GetDoubleProperty(kBetaClusteringIndexKey));
        QRectF box = metrics.boundingRect(text);
        box.moveLeft(0);
        box.moveBottom(area.bottom());
        painter->drawText(box, Qt::AlignLeft | Qt::AlignBottom, text);
    }
    const qint32 scheme = dots->GetIntProperty(CZV_PlotParamTSNEGraph::kColorSchemeKey);
    if (scheme == CZV_PlotParamTSNEGraph::kIntensityHeatmap || scheme == CZV_PlotParamTSNEGraph::kFrequencyHeatmap) {
        const zv::mapoverlay::ColourBar bar = zv::mapoverlay::ColourBarPlace(area, metrics.height(), legendOn);
        for (int i = 0; i < zv::mapoverlay::ColourBar::kBands; ++i)
            painter->fillRect(bar.Band(i), CColorPalette::RainbowColor(zv::mapoverlay::ColourBar::BandValue(i), false));
        const auto rightAligned = [&](const QString& text, double baseline) {
            const QString padded = text + QLatin1Char(' ');
            painter->drawText(QPointF(zv::mapoverlay::RightAlignedLeft(bar.right, metrics.horizontalAdvance(padded)),
                                      area.top() + baseline),
                              padded);
        };
        const QString caption = scheme == CZV_PlotParamTSNEGraph::kIntensityHeatmap
                                    ? dots->GetStringProperty(CZV_PlotParamTSNEGraph::kHeatMapStringKey)
                                    : tr("Count");
        rightAligned(caption, bar.CaptionBaseline());
        if (legendOn) {
            rightAligned(zv::mapoverlay::BarValueText(dots->GetDoubleProperty(CZV_PlotParamTSNEGraph::kHeatMapLinearHighKey)),
                         bar.HighValueBaseline());
            rightAligned(zv::mapoverlay::BarValueText(dots->GetDoubleProperty(CZV_PlotParamTSNEGraph::kHeatMapLinearLowKey)),
                         bar.LowValueBaseline() - area.top());
        }
    }
    painter->restore();
}

void CZV_TSNEAllPlots::ArrangeNodeLabels()
{
    CZV_TSNEGraph* graph = m_mapGraph;
    IZV_SummaryMapPage* summary = graph ? graph->FindSummaryMap() : nullptr;
    CZV_PlotParamTSNEGraph* dots = GetDotsRenderer();
    CPlotsWidget* canvas = graph ? graph->GetPlotsWidget() : nullptr;
    if (!summary || summary->GetNodeTable().empty() || !dots || !canvas)
        return;
    const std::vector<CFDNodeTableEntry>& table = summary->GetNodeTable();
    const CArray2D<double>& statistics = graph->GetNodeStatistics();
    if (statistics.GetRows() != qint32(table.size()) || !GetBoolProperty(kShowSelectedNodeLabelsKey))
        return;
    const HeldTransforms transforms(canvas);
    if (!transforms)
        return;
    const CTransformation& tx = *transforms.x;
    const CTransformation& ty = *transforms.y;
    m_labelPlacer.ClearItems();
    const QRectF area = QRectF(QPointF(tx.LinearToScale2(tx.lowLinear), ty.LinearToScale2(ty.highLinear)),
                               QPointF(tx.LinearToScale2(tx.highLinear), ty.LinearToScale2(ty.lowLinear)))
                            .normalized();
    m_labelPlacer.Initialize(area, dots->GetDensityGrid().GetInput());
    const QFontMetricsF metrics(LabelFont());
    for (qint32 i = 0; i < qint32(table.size()); ++i) {
        const CDragFDNode* drawable = table[size_t(i)].selected ? DrawableOf(table[size_t(i)]) : nullptr;
        QPointF anchor;
        if (!drawable || !zv::mapoverlay::NodeLabelAnchor(statistics, i, tx, ty, anchor))
            continue;
        m_labelPlacer.AddItem(i, QRectF(anchor, metrics.size(0, drawable->GetFullLabel())), anchor);
    }
    m_labelPlacer.Arrange();
    ++m_labelArrangements;
}

void CZV_TSNEAllPlots::PaintNodeLabels(QPainter* painter)
{
    CZV_TSNEGraph* graph = m_mapGraph;
    IZV_SummaryMapPage* summary = graph ? graph->FindSummaryMap() : nullptr;
    CPlotsWidget* canvas = graph ? graph->GetPlotsWidget() : nullptr;
    if (!summary || summary->GetNodeTable().empty() || !graph->IsMapDataReady() || !canvas)
        return;
    const std::vector<CFDNodeTableEntry>& table = summary->GetNodeTable();
    const CArray2D<double>& statistics = graph->GetNodeStatistics();
    if (statistics.GetRows() != qint32(table.size()) || !GetBoolProperty(kShowSelectedNodeLabelsKey))
        return;
    const HeldTransforms transforms(canvas);
    if (!transforms)
        return;
    const QFont font = LabelFont();
    const QColor lineColor = ColorOf(CColorPalette::InvertColor(GetUIntProperty(kPlotsBackgroundColorKey)));
    painter->save();
    painter->setFont(font);
    for (qint32 i = 0; i < qint32(table.size()); ++i) {
        const CDragFDNode* drawable = table[size_t(i)].selected ? DrawableOf(table[size_t(i)]) : nullptr;
        QPointF anchor;
        if (!drawable || !zv::mapoverlay::NodeLabelAnchor(statistics, i, *transforms.x, *transforms.y, anchor))
            continue;
        QRectF placed;
        QPointF attach;
        bool inside = false;
        if (m_labelPlacer.GetPlacement(i, placed, attach, inside) != CNoOverlap::Done || !inside ||
            !m_labelPlacer.IsPlaced(i))
            continue;
        painter->setPen(QPen(ColorOf(drawable->GetUIntProperty(CDragRectangle::kFillColorKey)), 13));
        painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
        painter->drawRoundedRect(zv::mapoverlay::LabelFrame(placed, kPoint), 10, 10);
        painter->setPen(QPen(Qt::black));
        painter->drawText(placed, Qt::AlignCenter, drawable->GetFullLabel());
        painter->setPen(QPen(lineColor, kPoint));
        painter->drawLine(attach, anchor);
        painter->setPen(QPen(lineColor, 2 * kPoint));
        painter->drawLine(anchor - QPointF(5 * kPoint, 0), anchor + QPointF(5 * kPoint, 0));
        painter->drawLine(anchor - QPointF(0, 5 * kPoint), anchor + QPointF(0, 5 * kPoint));
    }
    painter->restore();
}

// The one-parameter graph's option set: the overlays over its plots (peaks of the data projection,
// the smoothed and the model projections, the legend).

#include "StateModel/Graphs/ZV_Graph1PAllPlots.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CArchive.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_Graph1P.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {

using Profile = CZV_CellTypeParameter;

zv::graph1p::ProjectionSettings SettingsOf(Profile* profile)
{
    zv::graph1p::ProjectionSettings settings;
    settings.bandwidth = profile->GetIntProperty(Profile::kSmoothingBandWidthKey);
    settings.automaticBandwidth = profile->GetBoolProperty(Profile::kAutoSmoothingKey);
    settings.weightSmoothing = profile->GetBoolProperty(Profile::kWeightSmoothingKey);
    settings.gaussian3Fit = profile->GetBoolProperty(Profile::kTryNewPeakCodeKey);
    settings.sdMethod = profile->GetIntProperty(Profile::kSteeperSideFitKey);
    settings.minDeflection = profile->GetDoubleProperty(Profile::kMinPeakDeflectionThresholdKey);
    settings.minPeakHeight = profile->GetDoubleProperty(Profile::kMinPeakHeightThresholdKey);
    settings.separationRatio = profile->GetDoubleProperty(Profile::kMeanDifferenceRatioKey);
    settings.fitDistance = profile->GetDoubleProperty(Profile::kFitDifferenceDistanceKey);
    return settings;
}

// The projection the profile's peaks come from: its cell type's events over all states once the
// cell type has been analysed, else the unclassified events' histogram of its measurement.
const QList<double>* ProjectionCounts(Profile* profile, double& floor)
{
    floor = 0.01;
    const QList<double>& own = profile->IntensityHistogram();
    if (std::any_of(own.begin(), own.end(), [](double c) { return c > 0.0; }))
        return &own;
    CZV_CellType* cellType = profile->GetCellType();
    CZV_CellTypeMap* model = cellType ? cellType->GetModelDocument() : nullptr;
    CZV_OtherCellType* waste = model ? model->GetWaste() : nullptr;
    CCommonParameter* entry = waste ? profile->FindDatabaseParameter(false) : nullptr;
    floor = 0.001;
    return entry ? waste->FindHistogram(entry->GetName()) : nullptr;
}

// The canvas's two transforms, acquired for the length of one overlay, and the overlays' mappings:
// X of a transformed value and Y of a linear count, into the second scale ranges.
struct CanvasMaps
{
    CSmartTransform& xs;
    CSmartTransform& ys;
    const CTransformation* x = xs.AcquireTransformation();
    const CTransformation* y = ys.AcquireTransformation();
    zv::graph1p::ScreenMap toX = [t = x](double v) { return t->TransformedToScale2(v); };
    zv::graph1p::ScreenMap toY = [t = y](double v) { return t->LinearToScale2(v); };
    explicit CanvasMaps(CPlotsWidget* canvas) : xs(canvas->GetXTransform()), ys(canvas->GetYTransform()) {}
    ~CanvasMaps()
    {
        xs.ReleaseTransformation();
        ys.ReleaseTransformation();
    }
};

QPen RoundPen(QColor colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

const zv::graph1p::DataProjection& CZV_Graph1PAllPlots::GetDataProjection()
{
    if (!m_projectionStale)
        return m_projection;
    m_projectionStale = false;
    m_projection = {};
    Profile* profile = m_graph ? m_graph->GetShownParameter() : nullptr;
    if (!profile)
        return m_projection;
    double floor = 0.01;
    const QList<double>* counts = ProjectionCounts(profile, floor);
    if (!counts)
        return m_projection;
    const qint32 resolution = profile->GetIntProperty(Profile::kMaxParamResolutionKey);
    const qint32 n = qint32(std::min<qsizetype>(counts->size(), resolution > 0 ? resolution : counts->size()));
    zv::graph1p::ProjectionSettings settings = SettingsOf(profile);
    settings.heightFloor = floor;
    m_projection = zv::graph1p::AnalyseProjection(
        counts->constData(), n, std::abs(profile->GetIntProperty(Profile::kNegativeNumberOffsetKey)), settings);
    return m_projection;
}

// --- Painting -------------------------------------------------------------------------------------

void CZV_Graph1PAllPlots::PaintForeground(QPainter* painter)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (painter && canvas && m_graph && !CArchive::IsArchiveActive() && !IsGraphRefreshing()) {
        painter->save();
        PaintPeaks(painter);
        painter->restore();
        painter->save();
        PaintProjections(painter);
        painter->restore();
        painter->save();
        PaintLegend(painter);
        painter->restore();
    }
    CAllPlots::PaintForeground(painter);
}

void CZV_Graph1PAllPlots::PaintPeaks(QPainter* painter)
{
    const bool triangles = GetBoolProperty(kShowPeaksKey);
    const bool polygons = GetBoolProperty(kShowPeakPolygonsKey);
    if ((!triangles && !polygons) || !m_graph->GetShownParameter())
        return;
    const std::vector<zv::graph1p::ProjectionPeak>& peaks = GetDataProjection().peaks;
    if (peaks.empty())
        return;
    const CanvasMaps maps(GetPlotsWidget());
    const CTransformation* y = maps.y;
    const zv::graph1p::ScreenMap& toX = maps.toX;
    const zv::graph1p::ScreenMap& toY = maps.toY;
    if (triangles) {
        painter->setBrush(QColor::fromRgba(0xFF000000u));
        painter->setPen(QPen(QColor::fromRgba(0xFFFFFFFFu), 0));
        const double base = y->TransformedToScale2(0.0);
        for (const zv::graph1p::ProjectionPeak& peak : peaks)
            painter->drawPolygon(zv::graph1p::PeakTriangle(toX(peak.mean), base));
    }
    if (polygons) {
        QPen pen;
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette());
        for (std::size_t i = 0; i < peaks.size(); ++i) {
            QColor colour = palette ? QColor::fromRgba(QRgb(palette->GetColor(qint32(i)))) : QColor(Qt::gray);
            colour.setAlpha(128);
            painter->setBrush(QBrush(colour, Qt::SolidPattern));
            const QPolygonF polygon = zv::graph1p::PeakPolygon(peaks[i], toX, toY);
            if (!polygon.isEmpty())
                painter->drawPolygon(polygon);
        }
    }
}

void CZV_Graph1PAllPlots::PaintProjections(QPainter* painter)
{
    const bool smoothed = GetBoolProperty(kShowSmoothedProjectionKey);
    const bool model = GetBoolProperty(kShowModelProjectionKey);
    Profile* profile = m_graph->GetShownParameter();
    if ((!smoothed && !model) || !profile)
        return;
    const CanvasMaps maps(GetPlotsWidget());
    const CTransformation* x = maps.x;
    const zv::graph1p::ScreenMap& toX = maps.toX;
    const zv::graph1p::ScreenMap& toY = maps.toY;
    const double zoomSpan = x->transformedHigh - x->transformedLow;
    const double fullSpan = x->maxTransform - x->transformedMin;
    const qint32 resolution = HistogramResolution();
    painter->setBrush(Qt::NoBrush);
    const QPen black = RoundPen(QColor::fromRgba(0xFF000000u), 13);
    if (smoothed && fullSpan != 0.0) {
        const zv::graph1p::DataProjection& projection = GetDataProjection();
        const qint32 n = qint32(projection.values.size());
        painter->setPen(black);
        painter->drawPolyline(zv::graph1p::ProjectionLine(
            projection.values.data(), n, projection.offset,
            zv::graph1p::ProjectionScale(n, resolution, zoomSpan, fullSpan), toX, toY));
    }
    CZV_CellType* cellType = profile->GetCellType();
    const qint32 n = profile->GetTableBins();
    const QList<double>& observed = profile->IntensityHistogram();
    if (model && cellType && n > 0 && fullSpan != 0.0) {
        const double scale = zv::graph1p::ProjectionScale(n, resolution, zoomSpan, fullSpan);
        const qint32 o = profile->GetTableOffset();
        std::vector<double> values(std::size_t(n), 0.0);
        for (qint32 k = 0; k < n && k < observed.size(); ++k)
            values[std::size_t(k)] = observed[k];
        painter->setPen(black);
        painter->drawPolyline(zv::graph1p::ProjectionLine(values.data(), n, o, scale, toX, toY));
        const double total = double(cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey));
        for (qint32 k = 0; k < n; ++k)
            values[std::size_t(k)] = profile->GetBinMean(k) * total;
        painter->setPen(RoundPen(QColor::fromRgba(0xFF0000FFu), 13));
        painter->drawPolyline(zv::graph1p::ProjectionLine(values.data(), n, o, scale, toX, toY));
    }
}

// --- Legend ---------------------------------------------------------------------------------------

QRectF CZV_Graph1PAllPlots::LegendBox(const QStringList& texts, const QFont& font, QPointF topRight)
{
    const QFontMetricsF metrics(font);
    double width = 0.0;
    double height = 0.0;
    for (const QString& text : texts) {
        const QRectF box = metrics.boundingRect(text);
        width = std::max(width, box.width());
        height += box.height();
    }
    return QRectF(topRight.x() - width, topRight.y(), width, height);
}

void CZV_Graph1PAllPlots::PaintLegend(QPainter* painter)
{
    const CanvasMaps maps(GetPlotsWidget());
    const CTransformation* x = maps.x;
    const CTransformation* y = maps.y;
    QFont font = painter->font();
    font.setPixelSize(111);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    const double h = metrics.boundingRect(QStringLiteral("Test")).height();
    QStringList texts;
    for (const CZV_HistData* record : std::as_const(m_active))
        texts << record->GetStringProperty(kUserNameKey);
    const QPointF topRight(x->TransformedToScale2(x->transformedHigh) - 5.0, y->TransformedToScale2(y->transformedHigh) + 5.0);
    const QRectF box = LegendBox(texts, font, topRight);
    painter->fillRect(box, Qt::white);
    for (qint32 k = 0; k < m_active.size(); ++k) {
        painter->setPen(QColor::fromRgba(QRgb(m_active[k]->GetUIntProperty(kColorKey) | 0xFF000000u)));
        painter->drawText(QPointF(box.left(), box.top() + (k + 1) * h), texts[k]);
    }
}

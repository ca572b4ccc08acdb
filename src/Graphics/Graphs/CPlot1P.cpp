// The histogram plot: the keys of the plot and its populations, the three data passes over the
// packet's histogram loop, the style resolution and the painting of the frequency polygons.

#include "Graphics/Graphs/CPlot1P.h"

#include "Graphics/Graphs/CPlot1POutline.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CHistPopulation.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CUtils.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

using Pop = CHistPopulation;

ZV_REGISTER_PROPERTY_KEY(CPlot1P::kPlotColorKey, "PlotColor", PropertyType::Colour, 0xff777777u);
ZV_REGISTER_PROPERTY_KEY(CPlot1P::kPlotFillHistogramKey, "PlotFillHistogram", PropertyType::FillStyle, 0);
ZV_REGISTER_PROPERTY_KEY(CPlot1P::kPlotLineStyleKey, "PlotLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(CPlot1P::kPlotLineWidthKey, "PlotLineWidth", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(CPlot1P::kPlotTranslucencyKey, "PlotTranslucency", PropertyType::Integer, 50);
ZV_REGISTER_PROPERTY_KEY(Pop::kHistColorKey, "HistColor", PropertyType::Colour, 0xff777777u);
ZV_REGISTER_PROPERTY_KEY(Pop::kHistFillStyleKey, "HistFillStyle", PropertyType::FillStyle, 0);
ZV_REGISTER_PROPERTY_KEY(Pop::kHistLineStyleKey, "HistLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Pop::kHistLineWidthKey, "HistLineWidth", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(Pop::kHistTranslucencyKey, "HistTranslucency", PropertyType::Integer, 50);

ZV_REGISTER_CLASS(CPlot1P, CPlot);

const QString CPlot1P::kDefaultPopulationName = QStringLiteral("Default Population");

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CPlot1P::kPlotFillHistogramKey, QT_TRANSLATE_NOOP("CPlot1P", "Fill Style"),
     QT_TRANSLATE_NOOP("CPlot1P", "Choose the fill style for this population."), true},
    {CPlot1P::kPlotLineStyleKey, QT_TRANSLATE_NOOP("CPlot1P", "Line Style"),
     QT_TRANSLATE_NOOP("CPlot1P", "Choose the line style for this population."), true},
    {CPlot1P::kPlotLineWidthKey, QT_TRANSLATE_NOOP("CPlot1P", "Line Width"),
     QT_TRANSLATE_NOOP("CPlot1P", "Choose the pen width for the plot line."), true},
    {Pop::kHistFillStyleKey, QT_TRANSLATE_NOOP("CPlot1P", "Fill Style"),
     QT_TRANSLATE_NOOP("CPlot1P", "Choose the fill style for this population."), true},
    {Pop::kHistLineStyleKey, QT_TRANSLATE_NOOP("CPlot1P", "Line Style"),
     QT_TRANSLATE_NOOP("CPlot1P", "Choose the line style for this population."), true},
    {Pop::kHistLineWidthKey, QT_TRANSLATE_NOOP("CPlot1P", "Line Width"),
     QT_TRANSLATE_NOOP("CPlot1P", "Choose the pen width for the plot line."), true},
    {Pop::kHistTranslucencyKey, QT_TRANSLATE_NOOP("CPlot1P", "Transparency"),
     QT_TRANSLATE_NOOP("CPlot1P", "Select the transparency for this population."), true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CPlot1P", kKeyTexts);
    zv::MarkKeysNotifying({CPlot1P::kPlotColorKey, CPlot1P::kPlotTranslucencyKey, Pop::kHistColorKey});
    QStringList widths;
    for (int i = 0; i <= 10; ++i)
        widths << QString::number(i);
    for (const qint32 key : {CPlot1P::kPlotLineWidthKey, Pop::kHistLineWidthKey}) {
        if (CPropertyRegisterItem* width = CPropertyManager::FindPropertyDescriptor(key))
            width->SetEditor(new CPropertyStringComboBoxEditor(widths, true, false));
    }
    if (CPropertyRegisterItem* translucency = CPropertyManager::FindPropertyDescriptor(Pop::kHistTranslucencyKey)) {
        translucency->SetEditor(CPropertyEditorFactory::CreateSliderEditor(0, 2));
        translucency->SetValidator(new CIntValidator(0, 100));
    }
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// The "NotifyControl" of a change packet; -1 without one.
qint32 NotifyControlOf(CDataTransfer* packet)
{
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    return control ? control->toInt() : -1;
}

}  // namespace

CPlot1P::CPlot1P()
{
    InitPlot();
}

CPlot1P::CPlot1P(const QString& name, const QString& description)
    : CPlot(name, description)
{
    InitPlot();
}

CPlot1P::~CPlot1P() = default;

void CPlot1P::SetUpKeyDescriptors()
{
    FirstConstruction().Run(SetUpDescriptors);
}

void CPlot1P::InitPlot()
{
    SetUpKeyDescriptors();
    ClearProperties();
    for (const qint32 key : {kPlotFillHistogramKey, kPlotLineStyleKey, kPlotLineWidthKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    m_prepared = false;
}

QList<CHistPopulation*> CPlot1P::Populations() const
{
    QList<CHistPopulation*> list;
    for (CDumbObject* child : GetChildren()) {
        if (auto* population = dynamic_cast<CHistPopulation*>(child))
            list.append(population);
    }
    return list;
}

CGraphWidget* CPlot1P::Graph() const
{
    return dynamic_cast<CGraphWidget*>(GetGraphWidget());
}

// --- Style --------------------------------------------------------------------------------------

CPlot1P::Style CPlot1P::ResolveStyle(const CHistPopulation* population) const
{
    const auto pick = [&](qint32 own, qint32 plot) -> const QVariant& {
        return population && population->HasProperty(own) ? population->GetPropertyValue(own) : GetPropertyValue(plot);
    };
    Style style;
    style.color = pick(Pop::kHistColorKey, kPlotColorKey).toUInt();
    style.translucency = pick(Pop::kHistTranslucencyKey, kPlotTranslucencyKey).toInt();
    style.lineWidth = pick(Pop::kHistLineWidthKey, kPlotLineWidthKey).toInt();
    style.lineStyle = pick(Pop::kHistLineStyleKey, kPlotLineStyleKey).toInt();
    style.fillStyle = pick(Pop::kHistFillStyleKey, kPlotFillHistogramKey).toInt();
    return style;
}

QColor CPlot1P::TranslucentColor(QRgb color, qint32 translucency)
{
    // 255 / 100 in that order: 2.55 has no exact double, and 50 % must give 127.5 to round up.
    const int alpha = std::clamp(CUtils::RoundToInt((100.0 - translucency) * 255.0 / 100.0), 0, 255);
    QColor result = QColor::fromRgb(color);
    result.setAlpha(alpha);
    return result;
}

int CPlot1P::PenWidthOf(qint32 points)
{
    return CUtils::RoundToInt(points * 13.88888888888889);
}

// --- Passes -------------------------------------------------------------------------------------

void CPlot1P::PrepareData()
{
    m_prepared = false;
    CGraphWidget* graph = Graph();
    const QList<CHistPopulation*> populations = Populations();
    if (!graph || populations.isEmpty())
        return;
    const CAxisWidget* xAxis = graph->GetXAxisArea();
    const qint32 parameter = xAxis ? xAxis->GetIntProperty(CAxisWidget::kAxisParameterKey) : 0;
    CPlotsWidget* canvas = GetPlotsWidget();
    for (CHistPopulation* population : populations) {
        CData* data = population->GetHistogramData();
        if (!data)
            continue;
        data->SetDimensions(kBins, 1, 1);
        // Notifying: the data keep a mirror of the parameter that their validity check reads.
        data->SetIntProperty(CData::kXParameterKey, parameter, kNotifyWhenKeyNotifies);
        data->ClearData();
        data->NotifyDataChanged();
        if (canvas) {
            if (CSmartTransform* transform = data->GetAxisTransform(0)) {
                transform->CopySettingsFrom(&canvas->GetXTransform());
                transform->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0.0, kSilent);
                transform->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey,
                                             double(data->GetIntProperty(CData::kXDataResolutionKey)), kSilent);
            }
        }
    }
    m_prepared = true;
}

void CPlot1P::AccumulateEvents()
{
    if (!IsPlotActive() || !m_prepared)
        return;
    CGraphWidget* graph = Graph();
    CListModeEngine* engine = graph ? graph->GetListModeEngine() : nullptr;
    CSmartListMode* packet = engine ? engine->GetStore() : nullptr;
    if (!packet)
        return;
    constexpr quint64 off = CSmartListMode::kTestOff;
    for (CHistPopulation* population : Populations()) {
        if (CData* data = population->GetHistogramData())
            packet->Compute1PHistogram(data, -1, off, -1, off, false, false, false, -1, off);
    }
}

void CPlot1P::FinishData()
{
    CGraphWidget* graph = Graph();
    const CAxisWidget* yAxis = graph ? graph->GetYAxisArea() : nullptr;
    if (!m_prepared || !yAxis)
        return;
    double highest = 0;
    for (CHistPopulation* population : Populations()) {
        const CData* data = population->GetHistogramData();
        const double* counts = data ? data->GetValues() : nullptr;
        if (!counts)
            continue;
        const int bins = std::min(data->GetXSize(), data->GetAllocatedX());
        double largest = 0;
        for (int i = 1; i < bins; ++i)
            largest = std::max(largest, counts[i]);
        highest = std::max(highest, std::trunc(largest));
    }
    if (yAxis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == CAxisWidget::kFixedScale)
        return;
    CSmartTransform* y = GetAxisTransform(false);
    y->SetBoolProperty(CSmartTransform::kDataZoomModeKey, false, kSilent);
    y->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, highest, kSilent);
    y->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, highest, kSilent);
}

// --- Painting -----------------------------------------------------------------------------------

void CPlot1P::BuildOutline(const double* counts, int bins, const CTransformation& x, const CTransformation& y,
                           QPolygonF& points, double scale)
{
    if (!counts || bins < 1) {
        points.resize(0);
        return;
    }
    points.resize(bins + 2);
    QPointF* out = points.data();
    const double baseline = y.LinearToScale2(0.0);
    const double top = y.highScale2;
    for (int i = 0; i < bins; ++i) {
        const double height = y.LinearToScale2(counts[i] * scale);
        out[i + 1] = QPointF(x.ScaleToScale2(double(i)), height < top ? top : height);
    }
    out[0] = QPointF(out[1].x(), baseline);
    out[bins + 1] = QPointF(out[bins].x(), baseline);
}

void CPlot1P::DrawOutline(QPainter* painter, const QPolygonF& outline, const QPen& linePen, bool fill, bool closed,
                          QPolygonF& scratch)
{
    // A copy: the pen given may be the painter's own, which the fill below turns off.
    const QPen pen = linePen;
    const Qt::BrushStyle brushStyle = fill ? painter->brush().style() : Qt::NoBrush;
    if ((brushStyle == Qt::SolidPattern || brushStyle == Qt::NoBrush) && zv::plot1p::UnpremultipliedTarget(painter)) {
        // Drawn on a premultiplied copy of the pixels the outline and its line touch (a pattern
        // brush, aligned to the device, is drawn on the image itself).
        const QTransform m = painter->combinedTransform();
        const double scale = std::max(std::hypot(m.m11(), m.m12()), std::hypot(m.m21(), m.m22()));
        const double penPixels = pen.style() == Qt::NoPen ? 0.0 : pen.isCosmetic() ? pen.widthF() : pen.widthF() * scale;
        const auto draw = [&](QPainter& copy) { DrawOutline(&copy, outline, pen, fill, closed, scratch); };
        if (zv::plot1p::DrawThroughPremultiplied(painter, outline.boundingRect(), 3.0 + 2.0 * std::max(1.0, penPixels), draw))
            return;
    }
    const QTransform device = painter->combinedTransform();
    const bool dense = zv::plot1p::IsDenserThanPixels(outline, device);
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    if (dense)
        painter->setRenderHint(QPainter::Antialiasing, false);
    // Into an image that takes the composited fill, fill and line are drawn apart, as the one
    // polygon draws them, and the line keeps every vertex: the pixels are the one polygon's.
    const bool composited = zv::plot1p::CompositedFillTarget(painter) != nullptr;
    if (closed && !dense && !composited) {
        // Fill and line in one.
        if (!fill)
            painter->setBrush(Qt::NoBrush);
        painter->setPen(pen);
        painter->drawPolygon(outline, Qt::OddEvenFill);
        return;
    }
    if (fill) {
        painter->setPen(Qt::NoPen);
        // More vertices than pixel columns on a raster device: the same pixels from the outline's
        // slabs, without the raster engine's cost of a long row of crossings.
        const QPaintEngine* engine = painter->paintEngine();
        if (dense && engine && engine->type() == QPaintEngine::Raster) {
            QPainterPath slabs;
            std::vector<int> order;
            std::vector<int> bounds;
            zv::plot1p::ChooseFillSlabs(outline, device, painter->device() ? painter->device()->height() : 0, bounds);
            zv::plot1p::FillPathOf(outline, bounds, slabs, order);
            if (!composited || !zv::plot1p::FillComposited(painter, slabs))
                painter->drawPath(slabs);
        } else if (!composited || !zv::plot1p::FillComposited(painter, outline)) {
            painter->drawPolygon(outline, Qt::OddEvenFill);
        }
    }
    if (pen.style() != Qt::NoPen) {
        // Vector output (PDF, print, SVG) keeps a dense line's vertices per pixel column, which
        // light the same pixels at the resolution drawn in; every other device takes every vertex.
        const QPolygonF* line = &outline;
        const QPaintEngine* engine = painter->paintEngine();
        const QPaintEngine::Type type = engine ? engine->type() : QPaintEngine::Raster;
        const bool vector = type == QPaintEngine::Pdf || type == QPaintEngine::SVG || type == QPaintEngine::Windows ||
                            type == QPaintEngine::MacPrinter;
        if (dense && vector) {
            zv::plot1p::CollapseToPixelColumns(outline, device, scratch);
            line = &scratch;
        }
        const QBrush brush = painter->brush();
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        if (closed)
            painter->drawPolygon(*line);
        else
            painter->drawPolyline(*line);
        painter->setBrush(brush);
    }
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

void CPlot1P::Paint(QPainter* painter)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!painter || !IsPlotActive() || !canvas || CArchive::IsArchiveActive())
        return;
    CSmartTransform& canvasX = canvas->GetXTransform();
    CSmartTransform& canvasY = canvas->GetYTransform();
    for (CHistPopulation* population : Populations()) {
        CData* data = population->GetHistogramData();
        CSmartTransform* dataX = data ? data->GetAxisTransform(0) : nullptr;
        if (!dataX || !data->GetValues() || !data->AreParametersValid())
            continue;
        dataX->SetDoubleProperty(CSmartTransform::kLowScaleRange2Key,
                                 canvasX.GetDoubleProperty(CSmartTransform::kLowScaleRange2Key), kSilent);
        dataX->SetDoubleProperty(CSmartTransform::kHighScaleRange2Key,
                                 canvasX.GetDoubleProperty(CSmartTransform::kHighScaleRange2Key), kSilent);
        CTransformation* x = dataX->AcquireTransformation();
        CTransformation* y = canvasY.AcquireTransformation();
        if (x && y) {
            const int bins = std::min({data->GetIntProperty(CData::kXDataResolutionKey), data->GetXSize(),
                                       data->GetAllocatedX()});
            BuildOutline(data->GetValues(), bins, *x, *y, m_outline);
            const Style style = ResolveStyle(population);
            const QColor color = TranslucentColor(style.color, style.translucency);
            painter->save();
            painter->setBrush(QBrush(color, Qt::BrushStyle(style.fillStyle)));
            const QPen pen = style.lineStyle != Qt::NoPen
                                 ? QPen(color, PenWidthOf(style.lineWidth), Qt::PenStyle(style.lineStyle))
                                 : QPen(Qt::NoPen);
            DrawOutline(painter, m_outline, pen, style.fillStyle != Qt::NoBrush, false, m_drawn);
            painter->restore();
        }
        if (y)
            canvasY.ReleaseTransformation();
        if (x)
            dataX->ReleaseTransformation();
    }
}

// --- Object model -------------------------------------------------------------------------------

void CPlot1P::OnPropertyChanged(CDataTransfer* packet)
{
    CPlot::OnPropertyChanged(packet);
    if (NotifyControlOf(packet) == kNotifyLoaded)
        return;
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!id)
        return;
    const qint32 key = id->toInt();
    const qint32 copies[][2] = {{kPlotFillHistogramKey, Pop::kHistFillStyleKey},
                                {kPlotLineStyleKey, Pop::kHistLineStyleKey},
                                {kPlotLineWidthKey, Pop::kHistLineWidthKey}};
    for (const auto& copy : copies) {
        if (key != copy[0])
            continue;
        const qint32 value = GetIntProperty(copy[0]);
        for (CHistPopulation* population : Populations())
            population->SetIntProperty(copy[1], value, kNotifyWhenKeyNotifies);
    }
    CGraphWidget::InvalidatePlots(Graph());
}

void CPlot1P::CreateAllCommunications()
{
    if (GetRoot())
        CPlot::CreateAllCommunications();
}

void CPlot1P::CreateChildren()
{
    CPlot::CreateChildren();
    for (CDumbObject* child : GetChildren()) {
        if (dynamic_cast<CHistPopulation*>(child))
            return;
    }
    AddChild(new CHistPopulation(kDefaultPopulationName, QString()));
}

quint16 CPlot1P::GetClassVersion() const
{
    return 0;
}

QPixmap CPlot1P::GetClassIcon()
{
    return zv::ClassIcon<CPlot1P>();
}

QString CPlot1P::GetSourceFileName()
{
    return QStringLiteral("Plot1P");
}

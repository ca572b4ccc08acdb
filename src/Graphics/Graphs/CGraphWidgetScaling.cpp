// The graph's data passes, axis scaling, zoom and optimisation mode.

#include "Graphics/Graphs/CGraphWidget.h"

#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "WidgetComponents/CToolArea.h"

#include <algorithm>

using Axis = CAxisWidget;
using Transform = CSmartTransform;

namespace {

// The settings of one transform that a rescale carries into the canvas and the axis.
struct AxisRange
{
    qint32 type = 0;
    double min = 0;
    double low = 0;
    double high = 0;
    double max = 0;
    double bCoefficient = 0;
    double alpha = 0;
    double beta = 0;

    static AxisRange Of(const Transform* t)
    {
        AxisRange r;
        if (!t)
            return r;
        r.type = t->GetIntProperty(Transform::kTransformTypeKey);
        r.min = t->GetDoubleProperty(Transform::kMinLinearRangeKey);
        r.low = t->GetDoubleProperty(Transform::kLowLinearRangeKey);
        r.high = t->GetDoubleProperty(Transform::kHighLinearRangeKey);
        r.max = t->GetDoubleProperty(Transform::kMaxLinearRangeKey);
        r.bCoefficient = t->GetDoubleProperty(Transform::kTransformBCoefKey);
        r.alpha = t->GetDoubleProperty(Transform::kVLogAlphaKey);
        r.beta = t->GetDoubleProperty(Transform::kVLogBetaKey);
        return r;
    }

    void Widen(const AxisRange& o)
    {
        type = std::max(type, o.type);
        min = std::min(min, o.min);
        low = std::min(low, o.low);
        high = std::max(high, o.high);
        max = std::max(max, o.max);
        bCoefficient = std::max(bCoefficient, o.bCoefficient);
        alpha = std::max(alpha, o.alpha);
        beta = std::max(beta, o.beta);
    }
};

// Each plot of the list in order, without gathering them first: the scaling runs for every graph
// on every layout and refresh, and takes each plot as the container last found it.
template <class Visit>
void ForEachPlot(const CAllPlots* plots, Visit&& visit)
{
    if (!plots)
        return;
    for (qint32 i = 0; i < plots->GetChildCount(); ++i) {
        if (CPlot* plot = plots->GetPlotAt(i))
            visit(plot);
    }
}

QList<CPlot*> PlotsOf(const CAllPlots* plots)
{
    QList<CPlot*> list;
    ForEachPlot(plots, [&](CPlot* plot) { list.append(plot); });
    return list;
}

}  // namespace

// --- Refresh ------------------------------------------------------------------------------------

void CGraphWidget::RefreshGraph()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    RefreshPlotData();
    ProcessPlotEvents();
    FinishPlotData();
    m_refreshing = false;
}

void CGraphWidget::RefreshPlotData()
{
    if (m_canvas)
        m_canvas->PreparePlotData();
}

void CGraphWidget::ProcessPlotEvents()
{
    if (m_canvas)
        m_canvas->ProcessPlotEvents();
}

void CGraphWidget::FinishPlotData()
{
    if (!m_canvas)
        return;
    RescaleAxes();
    m_canvas->FinishPlotData();
    RescaleAxes();
}

// --- Axis scaling -------------------------------------------------------------------------------

void CGraphWidget::ApplyAxisScaling(CAxisWidget* axis)
{
    if (!axis || !m_canvas)
        return;
    const bool x = axis == m_xAxis;
    const bool fixed = axis->GetIntProperty(Axis::kAxisScalingModeKey) == Axis::kFixedScale;
    const double lowScale = axis->GetDoubleProperty(Axis::kAxisLowScaleKey);
    const double highScale = axis->GetDoubleProperty(Axis::kAxisHighScaleKey);
    if (fixed) {
        Transform& t = x ? m_canvas->GetXTransform() : m_canvas->GetYTransform();
        t.SetBoolProperty(Transform::kDataZoomModeKey, true, kSilent);
        t.SetDoubleProperty(Transform::kLowLinearRangeKey, t.QuantitatedToLinear(lowScale), kSilent);
        t.SetDoubleProperty(Transform::kHighLinearRangeKey, t.QuantitatedToLinear(highScale), kSilent);
    }
    ForEachPlot(GetAllPlots(), [&](CPlot* plot) {
        Transform* p = plot->GetAxisTransform(x);
        if (!p)
            return;
        if (fixed) {
            p->SetBoolProperty(Transform::kDataZoomModeKey, true, kSilent);
            p->SetDoubleProperty(Transform::kLowLinearRangeKey, p->QuantitatedToLinear(lowScale), kSilent);
            p->SetDoubleProperty(Transform::kHighLinearRangeKey, p->QuantitatedToLinear(highScale), kSilent);
        } else {
            p->SetBoolProperty(Transform::kDataZoomModeKey, false, kSilent);
            p->SetDoubleProperty(Transform::kHighLinearRangeKey, p->GetDoubleProperty(Transform::kMaxLinearRangeKey),
                                 kSilent);
            p->SetDoubleProperty(Transform::kLowLinearRangeKey, p->GetDoubleProperty(Transform::kMinLinearRangeKey),
                                 kSilent);
        }
    });
}

void CGraphWidget::ApplyAxesScaling()
{
    ApplyAxisScaling(m_xAxis);
    ApplyAxisScaling(m_yAxis);
    if (CListModeEngine* engine = GetListModeEngine())
        engine->ProcessCurrentPacket();
}

void CGraphWidget::UpdateAxisFromPlots(CAxisWidget* axis)
{
    if (!m_canvas || !axis)
        return;
    m_canvas->SetCacheStale();
    const bool x = axis == m_xAxis;
    Transform& t = x ? m_canvas->GetXTransform() : m_canvas->GetYTransform();
    const qint32 mode = axis->GetIntProperty(Axis::kAxisScalingModeKey);
    if (mode == Axis::kFixedScale) {
        axis->SetIntProperty(Axis::kAxisTypeKey, t.GetIntProperty(Transform::kTransformTypeKey), kNotifyPartnersOnly);
        axis->ApplyAxisProperties(true);
        return;
    }
    const QList<CPlot*> plots = PlotsOf(GetAllPlots());
    const auto first = std::find_if(plots.begin(), plots.end(), [](CPlot* p) { return p->IsPlotActive(); });
    if (first == plots.end())
        return;
    AxisRange range = AxisRange::Of((*first)->GetAxisTransform(x));
    if (mode == Axis::kScaleToAllPlots) {
        for (auto it = first; it != plots.end(); ++it) {
            // A plot that is off, or has no transform for this axis, adds nothing to the range.
            const Transform* p = (*it)->IsPlotActive() ? (*it)->GetAxisTransform(x) : nullptr;
            if (p)
                range.Widen(AxisRange::Of(p));
        }
    }
    t.SetIntProperty(Transform::kTransformTypeKey, range.type, kNotifyPartnersOnly);
    t.SetDoubleProperty(Transform::kMinLinearRangeKey, range.min, kNotifyPartnersOnly);
    t.SetDoubleProperty(Transform::kLowLinearRangeKey, range.low, kNotifyPartnersOnly);
    t.SetDoubleProperty(Transform::kHighLinearRangeKey, range.high, kNotifyPartnersOnly);
    t.SetDoubleProperty(Transform::kMaxLinearRangeKey, range.max, kNotifyPartnersOnly);
    t.SetDoubleProperty(Transform::kTransformBCoefKey, range.bCoefficient, kNotifyPartnersOnly);
    t.SetDoubleProperty(Transform::kVLogAlphaKey, range.alpha, kNotifyPartnersOnly);
    t.SetDoubleProperty(Transform::kVLogBetaKey, range.beta, kNotifyPartnersOnly);
    t.SetBoolProperty(Transform::kDataZoomModeKey, false, kNotifyPartnersOnly);
    t.ValidateSettings();

    axis->SetDoubleProperty(Axis::kAxisMaxScaleKey, t.LinearToQuantitated(range.max), kNotifyPartnersOnly);
    axis->SetDoubleProperty(Axis::kAxisHighScaleKey, t.LinearToQuantitated(range.high), kNotifyPartnersOnly);
    axis->SetDoubleProperty(Axis::kAxisLowScaleKey, t.LinearToQuantitated(range.low), kNotifyPartnersOnly);
    axis->SetDoubleProperty(Axis::kAxisMinScaleKey, t.LinearToQuantitated(range.min), kNotifyPartnersOnly);
    axis->SetIntProperty(Axis::kAxisTypeKey, range.type, kNotifyPartnersOnly);
    if (range.type > 1) {
        axis->SetDoubleProperty(Axis::kAxisBCoefficientKey, range.bCoefficient, kNotifyPartnersOnly);
        axis->SetDoubleProperty(Axis::kAxisVLogBetaKey, range.beta, kNotifyPartnersOnly);
        axis->SetDoubleProperty(Axis::kAxisVLogAlphaKey, range.alpha, kNotifyPartnersOnly);
    }
    axis->ApplyAxisProperties(true);
}

void CGraphWidget::UpdateAxes()
{
    UpdateAxisFromPlots(m_xAxis);
    UpdateAxisFromPlots(m_yAxis);
    AfterAxesUpdated();
    ApplyRightColumnWidth();
    CGraphUtils::UpdateWidget(this);
    CGraphUtils::UpdateWidget(m_canvas);
}

void CGraphWidget::RescaleAxes()
{
    ApplyAndUpdateAxes();
}

void CGraphWidget::CollectScalingInputs(ScalingInputs& inputs) const
{
    const auto sized = [&](const QWidget* widget) {
        inputs.emplace_back(widget, widget ? (quint64(quint32(widget->width())) << 32) | quint32(widget->height()) : 0);
    };
    for (const CAxisWidget* axis : {m_xAxis, m_yAxis}) {
        inputs.emplace_back(axis, axis ? axis->GetValueStamp() : 0);
        sized(axis);
    }
    if (!m_canvas)
        return;
    sized(m_canvas);
    for (const Transform* t : {&m_canvas->GetXTransform(), &m_canvas->GetYTransform()})
        inputs.emplace_back(t, t->GetValueStamp());
    ForEachPlot(GetAllPlots(), [&](CPlot* plot) {
        inputs.emplace_back(plot, plot->GetValueStamp());
        for (const bool x : {true, false}) {
            const Transform* t = plot->GetAxisTransform(x);
            inputs.emplace_back(t, t ? t->GetValueStamp() : 0);
        }
    });
}

void CGraphWidget::ApplyAndUpdateAxes()
{
    const bool skippable = IsScalingSkippable();
    if (skippable && m_scaledValid) {
        m_scalingScratch.clear();
        CollectScalingInputs(m_scalingScratch);
        if (m_scalingScratch == m_scaledInputs) {
            ++m_rescalesSkipped;
            if (CListModeEngine* engine = GetListModeEngine())
                engine->ProcessCurrentPacket();
            if (m_canvas)
                m_canvas->SetCacheStale();
            CGraphUtils::UpdateWidget(this);
            CGraphUtils::UpdateWidget(m_canvas);
            return;
        }
    }
    ApplyAxesScaling();
    UpdateAxes();
    m_scaledValid = skippable;
    m_scaledInputs.clear();
    if (skippable)
        CollectScalingInputs(m_scaledInputs);
}

void CGraphWidget::AfterAxesUpdated() {}
void CGraphWidget::ModelHook1(const QRectF& /*zoomAreaLinear*/) {}
void CGraphWidget::ModelHook2(const QRectF& /*fullArea*/) {}

// --- Zoom ---------------------------------------------------------------------------------------

void CGraphWidget::OnZoom(CDataTransfer* packet)
{
    if (!m_canvas || !m_xAxis || !m_yAxis)
        return;
    const QVariant* linear = packet ? packet->GetArg(QStringLiteral("ZoomAreaLinear")) : nullptr;
    const QVariant* pixels = packet ? packet->GetArg(QStringLiteral("ZoomArea")) : nullptr;
    const QRectF l = linear ? linear->toRectF() : QRectF();
    const QRectF z = pixels ? pixels->toRectF() : QRectF();
    const auto fix = [this](CAxisWidget* axis, double start, double length) {
        const double low = axis->GetBoolProperty(Axis::kAxisLockMinScaleToZeroKey) ? 0.0 : start;
        axis->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kFixedScale, kSilent);
        axis->SetDoubleProperty(Axis::kAxisLowScaleKey, low, kSilent);
        axis->SetDoubleProperty(Axis::kAxisHighScaleKey, start + length, kSilent);
    };
    fix(m_xAxis, l.x(), l.width());
    fix(m_yAxis, l.y(), l.height());
    RescaleAxes();
    m_canvas->ResizeCanvasWidget(z, QRectF(0, 0, m_canvas->width(), m_canvas->height()));
    ModelHook1(l);
}

void CGraphWidget::OnResetZoom()
{
    if (!m_canvas || !m_xAxis || !m_yAxis)
        return;
    m_xAxis->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kScaleToAllPlots, kSilent);
    m_yAxis->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kScaleToAllPlots, kSilent);
    RescaleAxes();
    const double w = m_canvas->width();
    const double h = m_canvas->height();
    const double sx = m_canvas->GetZoomScaleX();
    const double sy = m_canvas->GetZoomScaleY();
    const double ox = m_canvas->GetZoomOffsetX();
    const double oy = m_canvas->GetZoomOffsetY();
    QRectF full;
    if (sx != 0 && sy != 0) {
        const double x0 = -ox / sx;
        const double y0 = -oy / sy;
        const double x1 = (w - ox) / sx;
        const double y1 = (h - oy) / sy;
        full = QRectF(x0, y0, x1 - x0, y1 - y0);
    }
    m_canvas->ResizeCanvasWidget(QRectF(0, 0, w, h), full);
    ModelHook2(full);
}

// --- Optimisation mode --------------------------------------------------------------------------

void CGraphWidget::EnterOptimizationMode()
{
    m_optimizing = true;
    m_savedShowGraph = GetBoolProperty(kShowGraphKey);
    EnterPlotsOptimizationMode();
}

void CGraphWidget::EnterOptimizationModeWhenShown()
{
    m_optimizing = true;
    m_savedShowGraph = GetBoolProperty(kShowGraphKey);
    if (isVisible())
        EnterPlotsOptimizationMode();
}

void CGraphWidget::EnterPlotsOptimizationMode()
{
    // Entered once: a second entry would save the plots' settings for a fit as their own.
    if (!m_canvas || m_plotsOptimizing)
        return;
    m_plotsOptimizing = true;
    m_canvas->EnterOptimizationMode();
}

void CGraphWidget::LeaveOptimizationMode()
{
    m_optimizing = false;
    SetBoolProperty(kShowGraphKey, m_savedShowGraph, kNotifyWhenKeyNotifies);
    if (m_canvas) {
        // Plots that never entered keep their settings as they are.
        if (m_plotsOptimizing)
            m_canvas->LeaveOptimizationMode();
        CGraphUtils::UpdateWidget(m_canvas);
    }
    m_plotsOptimizing = false;
}

void CGraphWidget::CleanUpWidget()
{
    m_cleanedUp = true;
    if (m_toolArea)
        m_toolArea->hide();
}

void CGraphWidget::RestoreCleanUpWidget()
{
    m_cleanedUp = false;
    if (m_toolArea)
        m_toolArea->show();
}

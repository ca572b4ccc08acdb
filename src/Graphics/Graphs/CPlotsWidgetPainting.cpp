// The plots canvas on screen and in output: the cached image of the static layers, the live
// layers, bleed-through removal, and the stretching of the image while the size is dragged.

#include "Graphics/Graphs/CPlotsWidget.h"

#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlot.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtCore/QTimerEvent>

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Every pixel of an image of unpremultiplied pixels that holds any colour made opaque, every
// other cleared: what the image, so drawn, lays over what lies under it.
void MakeOpaqueOrEmpty(QImage& image)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time.
        const __m128i top = _mm_set1_epi32(int(0xff000000u));
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= width; x += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
            const __m128i empty = _mm_cmpeq_epi32(_mm_srli_epi32(v, 24), zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), _mm_andnot_si128(empty, _mm_or_si128(v, top)));
        }
#endif
        for (; x < width; ++x)
            line[x] = line[x] >= 0x01000000u ? (line[x] | 0xff000000u) : 0u;
    }
}

}  // namespace

void CPlotsWidget::PreparePainter(QPainter* painter)
{
    const double dx = GetIntProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double dy = GetIntProperty(zv::canvas::kCanvasYScreenDPIKey);
    painter->scale(dx / 1000.0, dy / 1000.0);
    UpdateDataAreaTransforms();
    painter->setRenderHint(QPainter::Antialiasing, true);
}

void CPlotsWidget::PaintStaticPlots(QPainter* painter)
{
    CAllPlots* plots = GetAllPlots();
    if (!plots)
        return;
    for (qint32 i = 0; i < plots->GetChildCount(); ++i) {
        if (CPlot* plot = plots->GetPlotAt(i); plot && !plot->IsAnimated())
            plot->Paint(painter);
    }
    for (qint32 i = 0; i < plots->GetChildCount(); ++i) {
        if (CPlot* plot = plots->GetPlotAt(i); plot && !plot->IsAnimated())
            plot->PaintOverlay(painter);
    }
}

void CPlotsWidget::PaintLiveLayers(QPainter* painter)
{
    CAllPlots* plots = GetAllPlots();
    if (!plots)
        return;
    for (qint32 i = 0; i < plots->GetChildCount(); ++i) {
        if (CPlot* plot = plots->GetPlotAt(i))
            plot->IsAnimated() ? plot->Paint(painter) : plot->PaintDynamic(painter);
    }
    for (qint32 i = 0; i < plots->GetChildCount(); ++i) {
        if (CPlot* plot = plots->GetPlotAt(i))
            plot->IsAnimated() ? plot->PaintOverlay(painter) : plot->PaintDynamicOverlay(painter);
    }
    plots->PaintLast(painter);
}

void CPlotsWidget::PaintPlotsThroughImage(QPainter* cachePainter)
{
    const qreal ratio = cachePainter->device() ? cachePainter->device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty())
        return;
    // The layer is kept between passes (a new one of this size would be cleared by the system
    // page by page, and then again here).
    thread_local QImage layer;
    if (layer.size() != pixels || layer.format() != QImage::Format_ARGB32)
        layer = QImage(pixels, QImage::Format_ARGB32);
    layer.setDevicePixelRatio(ratio);
    layer.fill(0);
    {
        QPainter painter(&layer);
        painter.setWorldTransform(cachePainter->worldTransform());
        painter.setRenderHint(QPainter::Antialiasing, true);
        PaintStaticPlots(&painter);
    }
    // Antialiased edges and translucent fills become opaque: what lies under them is hidden.
    MakeOpaqueOrEmpty(layer);
    // Each pixel, opaque or empty, reads the same premultiplied: the layer is drawn so, without
    // a conversion of every pixel.
    layer.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    cachePainter->save();
    cachePainter->resetTransform();
    cachePainter->drawImage(QPointF(0, 0), layer);
    cachePainter->restore();
    layer.reinterpretAsFormat(QImage::Format_ARGB32);
}

void CPlotsWidget::RebuildCache()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(std::max(1, int(std::ceil(width() * ratio))), std::max(1, int(std::ceil(height() * ratio))));
    // The background layer covers every pixel: the image is not cleared first, and one of the
    // same size is drawn over rather than made anew.
    if (!m_cache || m_cache->size() != pixels || m_cache->devicePixelRatio() != ratio) {
        m_cache = std::make_unique<QPixmap>(pixels);
        m_cache->setDevicePixelRatio(ratio);
    }
    {
        QPainter painter(m_cache.get());
        PreparePainter(&painter);
        CAllPlots* plots = GetAllPlots();
        if (plots)
            plots->PaintBackground(&painter);
        if (GetBoolProperty(kPlotsEliminateBackgroundBleedThroughKey))
            PaintPlotsThroughImage(&painter);
        else
            PaintStaticPlots(&painter);
        if (plots)
            plots->PaintForeground(&painter);
    }
    m_cacheStale = false;
    ++m_rebuilds;
}

void CPlotsWidget::paintEvent(QPaintEvent* event)
{
    if (!IsInViewportEvent() || m_paintGuard)
        return;
    m_paintGuard = true;
    if (m_cacheStale && !m_stretching)
        RebuildCache();
    QPainter painter(viewport());
    if (m_cache) {
        if (m_stretching) {
            painter.drawPixmap(QRectF(0, 0, width(), height()), *m_cache, QRectF(m_cache->rect()));
        } else {
            const QRect area = event->rect();
            const qreal ratio = m_cache->devicePixelRatioF();
            const QRectF source(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio);
            painter.drawPixmap(QRectF(area), *m_cache, source);
        }
    }
    PreparePainter(&painter);
    PaintLiveLayers(&painter);
    m_paintGuard = false;
}

bool CPlotsWidget::IsMouseButtonHeld() const
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void CPlotsWidget::StopSettleTimer()
{
    if (m_settleTimer != -1)
        killTimer(m_settleTimer);
    m_settleTimer = -1;
}

void CPlotsWidget::resizeEvent(QResizeEvent* event)
{
    if (!IsInViewportEvent()) {
        CCanvasWidget::resizeEvent(event);
        return;
    }
    if (IsMouseButtonHeld()) {
        m_cacheStale = true;
        m_stretching = true;
        if (m_settleTimer == -1)
            m_settleTimer = startTimer(kSettleIntervalMs, Qt::CoarseTimer);
    } else {
        StopSettleTimer();
        m_cacheStale = true;
        m_stretching = false;
        CGraphUtils::UpdateWidget(this);
    }
    m_lastRect = QRect(0, 0, width(), height());
    CCanvasWidget::resizeEvent(event);
}

void CPlotsWidget::timerEvent(QTimerEvent* event)
{
    if (m_settleTimer != -1 && event->timerId() == m_settleTimer) {
        const QRect now(0, 0, width(), height());
        if (now == m_lastRect) {
            StopSettleTimer();
            m_stretching = false;
            CGraphUtils::UpdateWidget(this);
        }
        m_lastRect = now;
    }
    CCanvasWidget::timerEvent(event);
}

void CPlotsWidget::ResizeCanvasWidget(const QRectF& oldRect, const QRectF& newRect)
{
    if (CAllPlots* plots = GetAllPlots())
        plots->OnCanvasResized(oldRect, newRect);
    CCanvasWidget::ResizeCanvasWidget(oldRect, newRect);
}

void CPlotsWidget::PaintPageForOutput(QPainter* painter)
{
    if (!painter)
        return;
    // Inside a graph the canvas sits at its place in the graph; alone it is the whole page.
    const QPointF offset = parentWidget() ? QPointF(pos()) : QPointF();
    painter->save();
    painter->translate(offset);
    PreparePainter(painter);
    if (CAllPlots* plots = GetAllPlots()) {
        plots->PaintBackground(painter);
        PaintStaticPlots(painter);
        plots->PaintForeground(painter);
        PaintLiveLayers(painter);
    }
    painter->restore();
    painter->save();
    painter->translate(offset);
    CCanvasWidget::PaintPageForOutput(painter);
    painter->restore();
}

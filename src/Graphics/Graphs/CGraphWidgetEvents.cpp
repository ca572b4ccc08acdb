// The graph's messages, requests and notification, its painting and its pointer events.

#include "Graphics/Graphs/CGraphWidget.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CDrawerWidget.h"
#include "Graphics/Graphs/CGraphPaintCache.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/Graphs/CTransparentWidget.h"
#include "SmartSystem/CDataTransfer.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>

#include <cmath>

// --- Messages, requests, notification -----------------------------------------------------------

bool CGraphWidget::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CAxisWidget::X_PARAMETER_CHOSEN || id == CAxisWidget::Y_PARAMETER_CHOSEN) {
        if (auto* axis = dynamic_cast<CAxisWidget*>(sender))
            axis->SetIntProperty(CAxisWidget::kAxisParameterKey, parameter, kNotifyWhenKeyNotifies);
        if (CCommonInterface* owner = GetOwner())
            owner->ProcessMessage(this, id, parameter, nullptr);
        if (m_canvas)
            m_canvas->ApplyPageOperation(CCanvasWidget::kForwardNotify, parameter, sender, id, packet);
        return true;
    }
    if (id == CAxisWidget::EXTENT_CHANGED) {
        OnAxisExtentChanged();
        return true;
    }
    if (id == CAxisWidget::SCALING_CHANGED) {
        RescaleAxes();
        return true;
    }
    if (id == CCanvasWidget::ZOOMED) {
        OnZoom(packet);
        return true;
    }
    if (id == CCanvasWidget::ZOOM_RESET) {
        OnResetZoom();
        return true;
    }
    if (id == CCanvasWidget::CONTEXT_MENU) {
        const QVariant* modifiers = packet ? packet->GetArg(QStringLiteral("Modifiers")) : nullptr;
        RebuildContextMenu(modifiers ? modifiers->toInt() : 0);
        return true;
    }
    return CGraphCommon::ProcessMessage(sender, id, parameter, packet);
}

void CGraphWidget::OnAxisExtentChanged()
{
    if (!m_xAxis || !m_yAxis)
        return;
    const int x = m_xAxis->MeasureAxisExtent();
    const int y = m_yAxis->MeasureAxisExtent();
    m_bottomLeft->setFixedSize(y, x);
    m_topLeft->setMinimumSize(y, GetIntProperty(kXAxisMarkerHeightKey));
    m_bottomRight->setMinimumSize(GetIntProperty(kYAxisMarkerWidthKey), x);
    ApplyRightColumnWidth();
}

bool CGraphWidget::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet) {
        if (id == zv::graphs::GRAPH_REQUEST) {
            packet->SetArg(zv::graphs::GraphWidgetEntry(), ObjectAddress(this));
            return true;
        }
        if (id == zv::graphs::X_AXIS_REQUEST) {
            packet->SetArg(zv::graphs::XAxisAreaEntry(), ObjectAddress(m_xAxis));
            return true;
        }
        if (id == zv::graphs::Y_AXIS_REQUEST) {
            packet->SetArg(zv::graphs::YAxisAreaEntry(), ObjectAddress(m_yAxis));
            return true;
        }
    }
    return CGraphCommon::ProcessRequest(sender, id, packet);
}

bool CGraphWidget::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == REFRESH_GRAPH) {
        RefreshGraph();
        return true;
    }
    return CGraphCommon::OnNotify(sender, id, code, packet);
}

void CGraphWidget::CreateContextMenuActions(qint32 /*modifiers*/) {}

void CGraphWidget::RebuildContextMenu(qint32 modifiers)
{
    CreateContextMenuActions(modifiers);
}

void CGraphWidget::EditPlotOptions()
{
    if (m_canvas)
        m_canvas->Edit(false, nullptr);
}

// --- Painting -----------------------------------------------------------------------------------

void CGraphWidget::PaintOwn(QPainter& painter, const QRect& exposed)
{
    const CAllPlots* plots = GetAllPlots();
    const QRgb background = plots ? plots->GetUIntProperty(CAllPlots::kPlotsBackgroundColorKey) : 0xffffffffu;
    painter.fillRect(rect(), QColor::fromRgb(background | 0xff000000u));
    if (m_xAxis && m_yAxis) {
        for (CAxisWidget* axis : {m_xAxis, m_yAxis}) {
            if (axis->GetBoolProperty(CAxisWidget::kAxisDrawingByParentKey) && axis->geometry().intersects(exposed))
                axis->DrawAxis(&painter);
        }
    }
}

void CGraphWidget::DropPaintCache()
{
    for (std::unique_ptr<CGraphPaintCache>& cache : m_paintCache)
        cache.reset();
}

void CGraphWidget::paintEvent(QPaintEvent* event)
{
    if (m_painting)
        return;
    m_painting = true;
    QPainter painter(this);
    // The picture is kept in the pixels and the format of the image painted onto (the window's
    // backing store, an image rendered into) and drawn onto it one to one, at a whole-pixel
    // offset, which gives the pixels painting straight onto the image gives; any other device,
    // and a painter that scales otherwise or rotates, is painted straight.
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    const auto* target = device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device) : nullptr;
    const qreal ratio = target ? target->devicePixelRatio() : 1.0;
    const QTransform& placed = painter.deviceTransform();
    const bool keepable = target && engine->type() == QPaintEngine::Raster && placed.type() <= QTransform::TxScale &&
                          placed.m11() == ratio && placed.m22() == ratio && placed.dx() == std::trunc(placed.dx()) &&
                          placed.dy() == std::trunc(placed.dy());
    CGraphPaintCache::Look look;
    if (keepable) {
        const CAllPlots* plots = GetAllPlots();
        look.size = size();
        look.ratio = ratio;
        look.format = target->format();
        look.background = plots ? plots->GetUIntProperty(CAllPlots::kPlotsBackgroundColorKey) : 0xffffffffu;
        if (m_xAxis && m_yAxis) {
            look.xByParent = m_xAxis->GetBoolProperty(CAxisWidget::kAxisDrawingByParentKey);
            look.yByParent = m_yAxis->GetBoolProperty(CAxisWidget::kAxisDrawingByParentKey);
            if (look.xByParent)
                look.x = m_xAxis->GetLook();
            if (look.yByParent)
                look.y = m_yAxis->GetLook();
        }
    }
    // The hover frame is drawn by the style from the axis's palette, which the look leaves out.
    if (!keepable || look.x.hover || look.y.hover) {
        PaintOwn(painter, event->rect());
        m_painting = false;
        return;
    }
    // The picture of the target's format; else the one used less lately makes room.
    int slot = 1 - m_lastPaintCache;
    for (int i = 0; i < 2; ++i)
        if (m_paintCache[i] && m_paintCache[i]->look.format == look.format)
            slot = i;
    std::unique_ptr<CGraphPaintCache>& kept = m_paintCache[slot];
    if (!kept || !(kept->look == look)) {
        auto cache = std::make_unique<CGraphPaintCache>();
        cache->look = look;
        cache->picture = QImage(look.size * look.ratio, look.format);
        cache->picture.setDevicePixelRatio(look.ratio);
        cache->picture.fill(Qt::transparent);
        QPainter picture(&cache->picture);
        PaintOwn(picture, rect());
        picture.end();
        // What the axes' painters left behind belongs to the look too (their label boxes).
        if (look.xByParent)
            cache->look.x = m_xAxis->GetLook();
        if (look.yByParent)
            cache->look.y = m_yAxis->GetLook();
        kept = std::move(cache);
        ++m_paintCacheBuilds;
    }
    m_lastPaintCache = slot;
    painter.drawImage(0, 0, kept->picture);
    m_painting = false;
}

void CGraphWidget::PaintForOutput(QPainter* painter)
{
    if (!painter)
        return;
    painter->save();
    painter->translate(pos());
    if (m_xAxis && m_yAxis
        && (m_xAxis->GetBoolProperty(CAxisWidget::kAxisDrawingByParentKey)
            || m_yAxis->GetBoolProperty(CAxisWidget::kAxisDrawingByParentKey))) {
        painter->save();
        m_xAxis->DrawAxis(painter);
        m_yAxis->DrawAxis(painter);
        painter->restore();
    }
    if (m_titleLabel && m_titleLabel->isVisibleTo(this)) {
        painter->save();
        painter->translate(m_titleBar->pos());
        CDragWidget::PaintChildWidget(painter, m_titleLabel);
        painter->restore();
    }
    // The canvas places itself at its position in the graph.
    if (m_canvas)
        m_canvas->PaintPageForOutput(painter);
    painter->restore();
}

// --- Pointer events -----------------------------------------------------------------------------

bool CGraphWidget::IsVisibleEnoughForDrawer(const QRegion& visible, QSize size)
{
    const QPoint topRight(size.width() - 1, 0);
    const QPoint bottomRight(size.width() - 1, size.height() - 1);
    if (!visible.contains(topRight) && !visible.contains(bottomRight))
        return false;
    const QRect bounds = visible.boundingRect();
    const double shown = double(bounds.width()) * bounds.height();
    const double full = double(size.width()) * size.height();
    return full > 0 && shown / full > 0.25;
}

void CGraphWidget::ShowToolsDrawerIfVisible(CGraphWidget* graph)
{
    if (!graph || !graph->m_drawer)
        return;
    if (IsVisibleEnoughForDrawer(graph->visibleRegion(), graph->size()))
        graph->m_drawer->ShowDrawer(graph->mapToGlobal(QPoint(graph->width() - 1, 0)));
}

void CGraphWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    ShowToolsDrawerIfVisible(this);
}

void CGraphWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_drawer && !m_drawer->IsMouseInPanel())
        m_drawer->CloseDrawer();
}

void CGraphWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_drawer)
        m_drawer->CloseDrawer();
}

void CGraphWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_optimizing)
        EnterPlotsOptimizationMode();
}

void CGraphWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_canvas)
        return;
    const QPoint at = event->position().toPoint();
    const QRect canvas(m_canvas->mapTo(this, QPoint(0, 0)),
                       m_canvas->mapTo(this, QPoint(m_canvas->width() - 1, m_canvas->height() - 1)));
    if (canvas.contains(at))
        EditPlotOptions();
}

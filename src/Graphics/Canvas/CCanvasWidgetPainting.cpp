// The canvas on screen: painting (the page background from a cached picture, then the objects'
// overlay hooks), following its own size with its contents, and the show handling.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "SmartSystem/CArchive.h"

#include <QtCore/QMimeData>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtGui/QShowEvent>

bool CCanvasWidget::IsOnPageArea(CDragWidget* object)
{
    const CDrawPageBackground* background = GetBackgroundDrawing();
    if (!background || !object)
        return true;
    return object->GetDisplayedRect().toRect().intersects(background->GetPageRect());
}

bool CCanvasWidget::CanAcceptDrop(const QMimeData* data)
{
    return data && ((data->hasText() && !data->hasUrls()) || data->hasImage());
}

void CCanvasWidget::OnBeginOutput()
{
    SendMessage(OUTPUT_BEGINS, -1, nullptr);
}

void CCanvasWidget::OnEndOutput()
{
    SendMessage(OUTPUT_ENDS, -1, nullptr);
}

void CCanvasWidget::PaintCanvas(QPainter* painter, const QRect& area)
{
    if (CDrawPageBackground* background = GetBackgroundDrawing()) {
        // The picture is drawn once per size and change of the background, then only copied.
        const QSize size = viewport()->size();
        if (m_backgroundPicture.size() != size && !size.isEmpty()) {
            m_backgroundPicture = QImage(size, QImage::Format_ARGB32_Premultiplied);
            m_backgroundPicture.fill(Qt::transparent);
            QPainter picture(&m_backgroundPicture);
            background->DrawBackgroundFor(&picture, true);
            PaintGrid(&picture);
        }
        if (!m_backgroundPicture.isNull())
            painter->drawImage(area.topLeft(), m_backgroundPicture, area);
    } else {
        PaintGrid(painter);
    }
    for (CDragWidget* widget : DragWidgets())
        widget->PaintOverlay(painter, area);
}

void CCanvasWidget::ShowDragWidget(CDragWidget* object, bool show)
{
    if (!object)
        return;
    if (show && object->isHidden() && viewport()->isVisible() && !VisiblePartOfPage().intersects(object->geometry())) {
        if (!object->IsShowPending()) {
            object->DeferShow();
            m_waitingToShow.append(object);
        }
        return;
    }
    if (object->isVisible() != show || object->IsShowPending())
        object->setVisible(show);
}

QRect CCanvasWidget::VisiblePartOfPage() const
{
    // The viewport's rectangle clipped by every ancestor up to the window, in viewport pixels.
    const QWidget* view = viewport();
    QRect visible = view->rect();
    QPoint origin(0, 0);
    for (const QWidget* widget = view; !widget->isWindow(); widget = widget->parentWidget()) {
        const QWidget* parent = widget->parentWidget();
        if (!parent)
            break;
        origin += widget->pos();
        visible &= parent->rect().translated(-origin);
    }
    return visible;
}

QList<CDragWidget*> CCanvasWidget::GetWidgetsWaitingToShow() const
{
    QList<CDragWidget*> waiting;
    for (const QPointer<CDragWidget>& object : m_waitingToShow) {
        if (object && object->IsShowPending())
            waiting.append(object.data());
    }
    return waiting;
}

void CCanvasWidget::ShowWaitingIn(const QRegion& area)
{
    // Shown before the paint goes on to the objects, so that this paint draws them.
    for (qsizetype i = m_waitingToShow.size() - 1; i >= 0; --i) {
        CDragWidget* object = m_waitingToShow.at(i).data();
        if (object && object->IsShowPending() && !area.intersects(object->geometry()))
            continue;
        m_waitingToShow.removeAt(i);
        if (object && object->IsShowPending())
            object->setVisible(true);
    }
}

bool CCanvasWidget::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_waitingToShow.isEmpty())
        ShowWaitingIn(static_cast<QPaintEvent*>(event)->region());
    const bool outer = m_inViewportEvent;
    m_inViewportEvent = true;
    const bool result = QMdiArea::viewportEvent(event);
    m_inViewportEvent = outer;
    return result;
}

void CCanvasWidget::paintEvent(QPaintEvent* event)
{
    if (!m_inViewportEvent)
        return;
    QPainter painter(viewport());
    PaintCanvas(&painter, event->rect());
}

void CCanvasWidget::ResizeCanvasWidget(const QRectF& oldRect, const QRectF& newRect)
{
    if (!GetBoolProperty(kCanvasResizeContentsKey) || !(oldRect.width() > 0) || !(oldRect.height() > 0)
        || CArchive::IsArchiveActive())
        return;
    if (m_resizing)
        LogNameHex(QStringLiteral("CCanvasWidget::Reentrant ResizeCanvasWidget"), quintptr(this), kLogBasic);
    const bool outer = !m_resizing;
    m_resizing = true;
    for (CDragWidget* widget : DragWidgets())
        widget->ResizeAndReport(oldRect, newRect);
    ResizeFrames(oldRect, newRect);
    if (outer)
        m_resizing = false;
}

void CCanvasWidget::SetVisibleRect(const QSize& size)
{
    SetRectProperty(kOldVisibleRectKey, QRect(QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)),
                    kNotifyWhenKeyNotifies);
}

void CCanvasWidget::resizeEvent(QResizeEvent* event)
{
    if (!m_inViewportEvent) {
        QMdiArea::resizeEvent(event);
        return;
    }
    const QSize size = event->size();
    m_xTransform.SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0, kNotifyWhenKeyNotifies);
    m_xTransform.SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, size.width() - 1, kNotifyWhenKeyNotifies);
    m_yTransform.SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, size.height() - 1, kNotifyWhenKeyNotifies);
    m_yTransform.SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, 0, kNotifyWhenKeyNotifies);
    m_sizeKnown = true;
    if (size.width() >= 1 && size.height() >= 1) {
        if (GetBoolProperty(kCanvasResizeContentsKey)) {
            QRectF oldRect(0, 0, event->oldSize().width(), event->oldSize().height());
            if (!event->oldSize().isValid()) {
                const QRect kept = GetRectProperty(kOldVisibleRectKey);
                oldRect = QRectF(0, 0, kept.right() - kept.left() + 1, kept.bottom() - kept.top() + 1);
            }
            ResizeCanvasWidget(oldRect, QRectF(0, 0, size.width(), size.height()));
        }
        SetVisibleRect(size);
    }
    const QList<CDragWidget*> widgets = DragWidgets();
    for (qsizetype i = widgets.size() - 1; i >= 0; --i)
        widgets.at(i)->ApplyPositionFromInches();
    if (m_restoreResizeContents) {
        m_restoreResizeContents = false;
        SetBoolProperty(kCanvasResizeContentsKey, m_resizeContentsToRestore, kNotifyWhenKeyNotifies);
    }
    DropBackgroundPicture();
    UpdateGridSpacing();
    QMdiArea::resizeEvent(event);
}

void CCanvasWidget::showEvent(QShowEvent* event)
{
    if (rect().isValid())
        SetVisibleRect(size());
    QMdiArea::showEvent(event);
}

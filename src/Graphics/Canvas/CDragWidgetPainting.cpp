// The drag widget's painting: the content from a cached picture on screen (its opaque part copied,
// the rest blended), the hover frame and
// the upright handles, pens and brushes, and the widget mask that lets only painted pixels take
// the mouse.

#include "Graphics/Canvas/CDragWidget.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CachedPicture.h"
#include "Graphics/Canvas/PictureLimits.h"

#include <QtGui/QBitmap>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>

#include <cmath>

namespace {

constexpr quint32 kHoverFrameColor = 0xffaaaaaa;

bool IsRightAngle(double degrees)
{
    return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270 || degrees == 360;
}

}  // namespace

QPen CDragWidget::MakePen(quint32 argb, double width, Qt::PenStyle style)
{
    QPen pen(QColor::fromRgba(argb), width, style, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

QBrush CDragWidget::MakeBrush(quint32 argb, Qt::BrushStyle style, double transparencyPercent, QPainter* painter) const
{
    QColor color = QColor::fromRgb(QColor::fromRgba(argb).rgb());
    // The mask covers every filled pixel, however see-through the fill: a half-transparent
    // colour would leave every other pixel out of it.
    if (m_maskUpdating)
        return QBrush(color, style == Qt::NoBrush ? Qt::NoBrush : Qt::SolidPattern);
    color.setAlpha(int(std::trunc((100.0 - transparencyPercent) * 255.0 / 100.0)));
    QBrush brush(color, style);
    if (painter && style != Qt::NoBrush && style != Qt::SolidPattern)
        brush.setTransform(painter->worldTransform().inverted());
    return brush;
}

void CDragWidget::PaintContent(QPainter* painter)
{
    painter->save();
    DrawObject(painter);
    painter->restore();
}

void CDragWidget::PaintTo(QPainter* painter)
{
    if (!painter || IsBeingRemoved())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double angle = GetDoubleProperty(kRotationAngleKey);
    bool direct = !m_screenPaint;
    if (m_screenPaint) {
        // On screen the content comes from its picture, drawn once per change (turned already);
        // an object larger than any picture of the canvas (its points read from a damaged or
        // crafted file) is drawn straight instead.
        const qreal ratio = devicePixelRatioF();
        const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
        direct = qint64(pixels.width()) * pixels.height() > zv::canvas::kMaxPicturePixels;
        if (direct) {
            m_picture = QImage();
        } else if (m_picture.size() != pixels) {
            m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_picture.setDevicePixelRatio(ratio);
            m_picture.fill(Qt::transparent);
            QPainter picture(&m_picture);
            picture.setRenderHint(QPainter::Antialiasing, true);
            picture.translate(-QPointF(geometry().topLeft()));
            if (angle != 0.0) {
                const QPointF c = GetRotationCenter();
                picture.translate(c);
                picture.rotate(-angle);
                picture.translate(-c);
            }
            m_picturePainting = true;
            PaintContent(&picture);
            m_picturePainting = false;
            picture.end();
            // The object's own rectangle, less its anti-aliased edge, is where an opaque object
            // covers everything (never so when turned).
            if (angle == 0.0) {
                const QRectF inner = m_objectRect.translated(-QPointF(geometry().topLeft())).adjusted(1, 1, -1, -1);
                const QRect pixels = QRectF(inner.topLeft() * ratio, inner.size() * ratio).toAlignedRect().adjusted(1, 1, -1, -1);
                zv::canvas::MarkOpaqueArea(m_picture, pixels);
            }
        }
        if (!direct)
            zv::canvas::DrawCachedPicture(painter, QPointF(geometry().topLeft()), m_picture);
    }
    if (angle != 0.0) {
        const QPointF c = GetRotationCenter();
        painter->translate(c);
        painter->rotate(-angle);
        painter->translate(-c);
    }
    if (direct)
        PaintContent(painter);
    if (m_hovered && m_hoverFrameEnabled)
        DrawOutlineFrame(painter);
    painter->restore();
    if (GetBoolProperty(kSelectedKey) && GetBoolProperty(kCanShowControlsKey))
        DrawHandles(painter);
}

void CDragWidget::DrawOutlineFrame(QPainter* painter)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, !IsRightAngle(GetDoubleProperty(kRotationAngleKey)));
    QPen pen = MakePen(kHoverFrameColor, 0, Qt::SolidLine);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(m_maskUpdating ? QBrush(QColor::fromRgba(kHoverFrameColor)) : QBrush(Qt::NoBrush));
    painter->drawRect(m_objectRect);
    painter->restore();
}

void CDragWidget::DrawHandles(QPainter* painter)
{
    const int half = GetIntProperty(kControlSizeKey) / 2;
    painter->save();
    painter->translate(-half, -half);
    for (const CControlHandle& handle : m_handles) {
        if (handle.visible)
            DrawHandle(painter, handle);
    }
    painter->restore();
}

void CDragWidget::DrawHandle(QPainter* painter, const CControlHandle& handle)
{
    const int size = GetIntProperty(kControlSizeKey);
    QPixmap picture = handle.handlePicture;
    if (picture.width() != size && picture.height() != size)
        picture = picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QPointF at = RotatePoint(handle.rect.center(), GetRotationCenter(), GetDoubleProperty(kRotationAngleKey));
    painter->drawPixmap(at, picture);
}

void CDragWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.translate(-QPointF(geometry().topLeft()));
    m_screenPaint = true;
    PaintTo(&painter);
    m_screenPaint = false;
}

void CDragWidget::UpdateMask()
{
    if (m_maskUpdating)
        return;
    if (m_dragging || !isVisible()) {
        m_maskBehind = true;
        return;
    }
    m_maskUpdating = true;
    m_maskBehind = false;
    Notify(DRAG_WIDGET_CHANGED, kNotifyPlain, nullptr);
    const QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
    const qreal ratio = window ? window->devicePixelRatio() : 1.0;
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    // An object larger than any picture the canvas holds (its points read from a damaged or
    // crafted file may lie anywhere on the widest canvas) is not shaped: its mask would be a
    // picture of gigabytes.
    if (qint64(pixels.width()) * pixels.height() > zv::canvas::kMaxPicturePixels) {
        m_maskPixmap = QPixmap();
        clearMask();
        m_maskUpdating = false;
        update();
        return;
    }
    if (m_maskPixmap.size() != pixels)
        m_maskPixmap = QPixmap(pixels);
    m_maskPixmap.setDevicePixelRatio(ratio);
    m_maskPixmap.fill(Qt::transparent);
    {
        QPainter painter(&m_maskPixmap);
        painter.translate(-QPointF(geometry().topLeft()));
        CallPaintTo(&painter);
    }
    if (!m_overrideState && height() > 0)
        setMask(m_maskPixmap.scaledToHeight(height(), Qt::SmoothTransformation).mask());
    m_maskUpdating = false;
    update();
}

void CDragWidget::OnScreenChanged()
{
    UpdateMask();
}

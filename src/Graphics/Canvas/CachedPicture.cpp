// Cached pictures drawn fast: the opaque part copied, the rest blended.

#include "Graphics/Canvas/CachedPicture.h"

#include <QtCore/QStringList>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>

#include <cmath>

namespace {

// The picture keeps, with its pixels, the rectangle (in pixels) of its part that is fully opaque,
// so that it goes away with them.
const QString kOpaqueAreaKey = QStringLiteral("OpaqueArea");

// The rectangle inside `candidate` whose pixels all have full alpha: `candidate` itself, or empty.
QRect OpaqueArea(const QImage& picture, QRect candidate)
{
    candidate &= picture.rect();
    if (candidate.width() < 2 || candidate.height() < 2)
        return {};
    for (int y = candidate.top(); y <= candidate.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = candidate.left(); x <= candidate.right(); ++x) {
            if (qAlpha(line[x]) != 255)
                return {};
        }
    }
    return candidate;
}

void StoreOpaqueArea(QImage& picture, const QRect& area)
{
    picture.setText(kOpaqueAreaKey, QStringLiteral("%1 %2 %3 %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()));
}

QRect StoredOpaqueArea(const QImage& picture)
{
    const QStringList parts = picture.text(kOpaqueAreaKey).split(QLatin1Char(' '));
    if (parts.size() != 4)
        return {};
    return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()) & picture.rect();
}

// The picture at `at` (logical coordinates): its opaque part copied, the see-through rest blended
// around it.  Each pixel is written once, as one blend of the whole would write it.
void DrawPictureParts(QPainter* painter, const QPointF& at, const QImage& picture, const QRect& opaque)
{
    const auto part = [&](const QRect& pixels) {
        if (!pixels.isEmpty())
            painter->drawImage(at + QPointF(pixels.topLeft()), picture, pixels);
    };
    const QRect whole = picture.rect();
    part(QRect(whole.left(), whole.top(), whole.width(), opaque.top() - whole.top()));
    part(QRect(whole.left(), opaque.bottom() + 1, whole.width(), whole.bottom() - opaque.bottom()));
    part(QRect(whole.left(), opaque.top(), opaque.left() - whole.left(), opaque.height()));
    part(QRect(opaque.right() + 1, opaque.top(), whole.right() - opaque.right(), opaque.height()));
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    part(opaque);
    painter->restore();
}

}  // namespace

namespace zv::canvas {

// The raster engine copies and blends images fast only inside a rectangular clip: a widget's
// clip of several rectangles (its mask, what covers it) is taken one rectangle at a time.  The
// fast way is taken only where the picture's pixels land one to one on whole device pixels.
void DrawCachedPicture(QPainter* painter, const QPointF& at, const QImage& picture)
{
    const QTransform device = painter->deviceTransform();
    const QPointF origin = device.map(at);
    const QRect opaque = StoredOpaqueArea(picture);
    if (opaque.isEmpty() || device.type() > QTransform::TxTranslate || picture.devicePixelRatio() != 1.0 ||
        origin.x() != std::floor(origin.x()) || origin.y() != std::floor(origin.y()) || painter->hasClipping() ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->opacity() < 1.0) {
        painter->drawImage(at, picture);
        return;
    }
    const QPaintEngine* engine = painter->paintEngine();
    const QRegion system = engine ? engine->systemClip() : QRegion();
    if (system.rectCount() <= 1) {
        DrawPictureParts(painter, at, picture, opaque);
        return;
    }
    const QTransform logical = device.inverted();
    const QRect covered = QRectF(origin, QSizeF(picture.size())).toAlignedRect();
    for (const QRect& rect : system) {
        if (!rect.intersects(covered))
            continue;
        painter->save();
        painter->setClipRect(logical.mapRect(QRectF(rect)));
        DrawPictureParts(painter, at, picture, opaque);
        painter->restore();
    }
}

void MarkOpaqueArea(QImage& picture, const QRect& candidate)
{
    StoreOpaqueArea(picture, OpaqueArea(picture, candidate));
}

}  // namespace zv::canvas

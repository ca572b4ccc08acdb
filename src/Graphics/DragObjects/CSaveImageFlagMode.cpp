#include "Graphics/DragObjects/CSaveImageFlagMode.h"

#include "Graphics/DragObjects/CDragContainer.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>

CSaveImageFlagMode::CSaveImageFlagMode(CDragContainer* owner)
    : CCanvasActionMode(QStringLiteral("SaveImageFlag")), m_owner(owner)
{
    m_actsAtOnce = true;
    setToolTip(tr("Flag to Save"));
    setStatusTip(tr("Enable to save an image of this object"));
    setIcon(QIcon(MakeCheckBoxPicture(false)));
    UpdateIcon();
}

QPixmap CSaveImageFlagMode::MakeCheckBoxPicture(bool ticked)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The box: grey edges with light grey corners, transparent inside.
    for (int i = 1; i < 15; ++i) {
        image.setPixel(i, 0, 0xff808080);
        image.setPixel(i, 15, 0xff808080);
        image.setPixel(0, i, 0xff808080);
        image.setPixel(15, i, 0xff808080);
    }
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
        image.setPixel(corner, 0xffc0c0c0);
    if (ticked) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPolygonF tick({QPointF(3.5, 8), QPointF(6.5, 11.5), QPointF(12.5, 4)});
        const struct
        {
            QRgb colour;
            double width;
            QPointF shift;
        } strokes[] = {{0xff008000, 3.0, QPointF(0, 0.6)}, {0xff00b086, 2.2, QPointF(0, 0)}, {0xff66cc33, 1.0, QPointF(0, -0.4)}};
        for (const auto& stroke : strokes) {
            painter.setPen(QPen(QColor::fromRgba(stroke.colour), stroke.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(tick.translated(stroke.shift));
        }
    }
    return QPixmap::fromImage(image);
}

void CSaveImageFlagMode::UpdateIcon()
{
    if (!m_owner)
        return;
    setIcon(QIcon(MakeCheckBoxPicture(m_owner->GetBoolProperty(CDragWidget::kFlagForSavingImageKey))));
}

bool CSaveImageFlagMode::HandleMousePress(QMouseEvent* /*event*/)
{
    if (m_owner) {
        m_owner->SetBoolProperty(CDragWidget::kFlagForSavingImageKey,
                                 !m_owner->GetBoolProperty(CDragWidget::kFlagForSavingImageKey),
                                 CPropertyManager::kNotifyWhenKeyNotifies);
        UpdateIcon();
    }
    ReturnToDefaultMode();
    return true;
}

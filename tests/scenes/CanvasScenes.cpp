// The canvas's pictures: the page background as a canvas shows it at 96 dots per inch (a Letter
// page with mat, shadow and margin guide at zoom 100, the same at zoom 50, and a metric A4 page at
// zoom 50, rendered through a widget as the canvas paints it on screen), and the handle and cursor
// pictures of the drag objects.

#include "SceneRegistry.h"

#include "support/PageBackgroundHost.h"

#include <QtGui/QImage>
#include <QtCore/QStringList>
#include <QtGui/QPainter>

#include <functional>

namespace {

using K = CDrawPageBackground;

QImage RenderBackground(const std::function<void(CDrawPageBackground&)>& setUp)
{
    zvtest::CResolutionCanvas canvas;
    auto* background = new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString());
    canvas.AddChild(background);
    background->CreateAllCommunications();
    background->SetBoolProperty(K::kShowMarginGuideKey, true, CPropertyManager::kSilent);
    setUp(*background);
    zvtest::CBackgroundHost host(background);
    host.resize(background->GetDrawingRect().size());
    QImage image(host.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    host.render(&image);
    return image;
}

}  // namespace

ZV_FILE_SCENE("Canvas", "page-background", 2414, 1292)
{
    const QImage letter100 = RenderBackground([](CDrawPageBackground&) {});
    const QImage letter50 = RenderBackground([](CDrawPageBackground& b) {
        b.SetDoubleProperty(K::kZoomPercentageKey, 50, CPropertyManager::kNotifyWhenKeyNotifies);
    });
    const QImage metric50 = RenderBackground([](CDrawPageBackground& b) {
        b.SetIntProperty(K::kUseMetricKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
        b.SetDoubleProperty(K::kPageWidthKey, 21.0, CPropertyManager::kNotifyWhenKeyNotifies);
        b.SetDoubleProperty(K::kPageHeightKey, 29.7, CPropertyManager::kNotifyWhenKeyNotifies);
        b.SetDoubleProperty(K::kRightMatMarginKey, 2.0, CPropertyManager::kNotifyWhenKeyNotifies);
        b.SetDoubleProperty(K::kBottomMatMarginKey, 1.0, CPropertyManager::kNotifyWhenKeyNotifies);
        b.SetDoubleProperty(K::kZoomPercentageKey, 50, CPropertyManager::kNotifyWhenKeyNotifies);
    });

    QImage sheet(scene.size, QImage::Format_ARGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 13));
    painter.setPen(QColor(30, 30, 30));
    const int caption = 34;
    const int gap = 20;
    const auto place = [&](const QImage& image, int x, int y, const QString& text) {
        painter.drawText(QRect(x, y, image.width(), caption - 6), Qt::AlignLeft | Qt::AlignBottom, text);
        painter.drawImage(x, y + caption, image);
        return y + caption + image.height();
    };
    place(letter100, 0, 0, QStringLiteral("Letter 8.5 x 11 in, zoom 100 %"));
    const int right = letter100.width() + gap;
    const int below = place(letter50, right, 0, QStringLiteral("Letter, zoom 50 %"));
    place(metric50, right, below, QStringLiteral("A4 21 x 29.7 cm, metric, zoom 50 %"));
    painter.end();
    if (sheet.width() < right + letter50.width() || sheet.height() < below + caption + metric50.height())
        return QStringLiteral("the pages do not fit the scene");
    return sheet.save(scene.PngPath()) ? QString() : QStringLiteral("%1 could not be written").arg(scene.PngPath());
}

// The pictures of the drag objects' handles and cursors, as drawn (1x) and enlarged (4x, without
// smoothing), on a light and on a dark ground.
ZV_FILE_SCENE("Canvas", "drag-controls", 920, 420)
{
    const QStringList names = {QStringLiteral("ControlHandle16"),   QStringLiteral("SizeFDiagCursor32"),
                               QStringLiteral("SizeBDiagCursor32"), QStringLiteral("SizeVerCursor32"),
                               QStringLiteral("SizeHorCursor32"),   QStringLiteral("CrossCursor32"),
                               QStringLiteral("Rotate16")};
    QImage sheet(scene.size, QImage::Format_ARGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter painter(&sheet);
    painter.fillRect(QRect(0, scene.size.height() / 2, scene.size.width(), scene.size.height() / 2), QColor(45, 45, 48));
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    const int column = scene.size.width() / int(names.size());
    for (int half = 0; half < 2; ++half) {
        const int top = half * scene.size.height() / 2;
        painter.setPen(half == 0 ? QColor(30, 30, 30) : QColor(230, 230, 230));
        for (int i = 0; i < names.size(); ++i) {
            const QImage picture(QStringLiteral(":/DragControls/") + names[i] + QStringLiteral(".png"));
            if (picture.isNull())
                return QStringLiteral("the picture %1 is missing").arg(names[i]);
            const int x = i * column + 8;
            painter.drawImage(x, top + 12, picture);
            painter.drawImage(QRect(x, top + 52, picture.width() * 4, picture.height() * 4), picture);
            painter.drawText(QRect(i * column, top + 186, column, 20), Qt::AlignHCenter, names[i]);
        }
    }
    painter.end();
    return sheet.save(scene.PngPath()) ? QString() : QStringLiteral("%1 could not be written").arg(scene.PngPath());
}

// Repainting a canvas page with nothing changed: a Letter page on its mat at 96 dots per inch with
// 200 drag objects (each a filled ellipse and a line of 12-point text), the whole canvas rendered
// into an image, in interleaved rounds (BenchRounds.h) beside the limit: a plain loop drawing a
// page picture and 200 prepared pictures of the objects' sizes onto an image of the same size.
// Both times per repaint, the median ratio ours / plain loop; the target is 16 ms, the aim 2.
// The second run shows the grid ("Snap and Grid"), which belongs to the cached background.
// What the loop leaves out: every object is a widget with a mask (only its painted pixels take
// the mouse), so Qt paints each in a paint event of its own, with a painter of its own clipped to
// its mask's rectangles (33 for these ellipses), and the raster engine blends a picture through
// such a clip span by span rather than as one block; the loop draws the pictures unclipped in one
// painter, and so also draws the faint edge pixels a mask may leave out.  The background alone
// takes about 0.5 ms of ours, as the loop's page does; the 200 pictures take the rest.  Measured
// by hand in this benchmark (shared machine, load 4 to 17): the same render with the objects'
// masks cleared took 15 to 25 % less, about what separates the ratio (2.2 to 2.4) from the aim.
// The picture, its opaque part and the clip's rectangles are handled in CachedPicture.cpp; a
// picture drawn once per clip rectangle instead (to get the engine's block blend) took twice as
// long, each clip change costing more than the pixels it saves.

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "SmartSystem/CSmartObject.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <vector>

namespace {

constexpr int kObjects = 200;

class CBenchShape : public CDragWidget
{
public:
    explicit CBenchShape(const QString& name) : CDragWidget(name, QString()) {}
    void DrawObject(QPainter* painter) override
    {
        const QRectF r = GetObjectRect();
        painter->setPen(MakePen(0xff202020, 1, Qt::SolidLine));
        painter->setBrush(MakeBrush(0xff3070b0, Qt::SolidPattern, 30, painter));
        painter->drawEllipse(r);
        painter->setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        painter->drawText(r, Qt::AlignCenter, GetName());
    }
};

void BM_CanvasRepaint(benchmark::State& state, int gridMode)
{
    CSmartObject root(QStringLiteral("Root"), QString());
    root.AttachToTree(&root, nullptr);
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    root.AddChild(canvas);
    canvas->SetBoolProperty(CCanvasWidget::kCanvasResizeContentsKey, false, CPropertyManager::kSilent);
    auto* background = new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString());
    canvas->SetBackgroundDrawing(background);
    canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, gridMode, CPropertyManager::kNotifyWhenKeyNotifies);
    canvas->show();
    QCoreApplication::processEvents();
    const QRect page = background->GetPageRect();
    std::vector<QRect> rects;
    for (int i = 0; i < kObjects; ++i) {
        auto* shape = new CBenchShape(QStringLiteral("Object %1").arg(i));
        const int column = i % 10;
        const int row = i / 10;
        const QRectF r(page.left() + 20 + column * 78, page.top() + 20 + row * 50, 70, 42);
        shape->SetObjectPoints({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
        canvas->AddDragWidget(shape, false);
        rects.push_back(shape->geometry());
    }
    QCoreApplication::processEvents();

    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    auto ours = [&] {
        canvas->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    };

    // The limit: the same pictures, prepared once, drawn in a plain loop.
    QImage pagePicture(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&pagePicture);
        background->DrawBackgroundFor(&p, true);
    }
    std::vector<QImage> pictures;
    for (const QRect& r : rects) {
        QImage picture(r.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x30, 0x70, 0xb0, 178));
        p.drawEllipse(QRectF(picture.rect()).adjusted(17, 17, -17, -17));
        pictures.push_back(picture);
    }
    QImage plain(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    auto reference = [&] {
        QPainter p(&plain);
        p.drawImage(0, 0, pagePicture);
        for (std::size_t i = 0; i < pictures.size(); ++i)
            p.drawImage(rects[i].topLeft(), pictures[i]);
        p.end();
        benchmark::DoNotOptimize(plain.constBits());
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    root.RemoveChildren(false);
}

}  // namespace

BENCHMARK_CAPTURE(BM_CanvasRepaint, NoGrid, 0)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK_CAPTURE(BM_CanvasRepaint, SnapAndGrid, 1)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

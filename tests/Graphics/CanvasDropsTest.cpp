// The canvas's page-number footer and the labels and pictures it makes from dropped and pasted
// data.

#include "Graphics/DragObjects/CDragBitmap.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "CanvasTestTree.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>

#include <algorithm>

namespace {

// A drop as the window system delivers it; answers whether the canvas accepted it.
bool Drop(CCanvasWidget* canvas, QMimeData* data, const QPoint& at)
{
    QDropEvent event(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(canvas->viewport(), &event);
    return event.isAccepted();
}

bool DragEnter(CCanvasWidget* canvas, QMimeData* data)
{
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(canvas->viewport(), &event);
    return event.isAccepted();
}

}  // namespace

TEST(CanvasFooter, PageNumberStripOnTheBottomMargin)
{
    zvtest::CCanvasTree tree(QSize(900, 1100));
    CCanvasWidget* canvas = tree.canvas;
    CDrawPageBackground* background = tree.AddBackground();
    canvas->EnsurePageNumberLabel();
    auto* footer = dynamic_cast<CDragLabel*>(canvas->GetPageNumberLabel());
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->GetName(), QStringLiteral("DragPageNumber"));
    EXPECT_EQ(footer->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(footer->GetUIntProperty(CDragLabel::kLabelColorKey), 0xFF777777u);
    EXPECT_EQ(footer->GetIntProperty(CDragRectangle::kFillStyleKey), 0);
    EXPECT_EQ(footer->GetIntProperty(CDragRectangle::kPenStyleKey), 0);
    const QRect margins = background->GetMarginRect();
    const double h = QFontMetrics(footer->GetFontProperty(CDragLabel::kLabelFontKey)).lineSpacing();
    const QRectF strip = footer->GetDisplayedRect();
    EXPECT_NEAR(strip.left(), margins.left(), 1e-6);
    EXPECT_NEAR(strip.top(), margins.bottom() - 1.5 * h, 1e-6);
    EXPECT_NEAR(strip.width(), margins.width(), 1e-6);
    EXPECT_NEAR(strip.height(), 1.5 * h, 1e-6);
    EXPECT_EQ(footer->GetIntProperty(CDragWidget::kPageNumberKey), -1) << "hidden in single-page use";

    canvas->SetMultiPage(true);
    for (int i = 0; i < 4; ++i)
        canvas->AddPage(QString(), -1);
    struct Case
    {
        int page;
        const char* text;
    };
    for (const Case& c : {Case{0, "Master"}, Case{4, "Page 4"}, Case{1, "Page 1"}}) {
        canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, c.page, CPropertyManager::kNotifyWhenKeyNotifies);
        EXPECT_EQ(footer->GetStringProperty(CDragLabel::kLabelTextKey), QString::fromLatin1(c.text));
        EXPECT_EQ(footer->GetIntProperty(CDragWidget::kPageNumberKey), 0);
    }
    canvas->SetBoolProperty(CCanvasWidget::kShowPageNumberKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(footer->GetIntProperty(CDragWidget::kPageNumberKey), -1);
    canvas->EnsurePageNumberLabel();
    EXPECT_EQ(canvas->GetDragWidgetsOfClass(QStringLiteral("CDragLabel")).size(), 1) << "made once";
}

TEST(CanvasDrops, ImagesWinOverTextUrlsAreRefused)
{
    zvtest::CCanvasTree tree(QSize(800, 600));
    CCanvasWidget* canvas = tree.canvas;
    EXPECT_TRUE(canvas->acceptDrops() && canvas->viewport()->acceptDrops()) << "a new canvas takes drops";
    CTestLogSink log;

    QMimeData urls;
    urls.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.fcs"))});
    EXPECT_FALSE(DragEnter(canvas, &urls));
    EXPECT_FALSE(Drop(canvas, &urls, QPoint(50, 50)));

    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QMimeData both;
    both.setImageData(image);
    both.setText(QStringLiteral("ignored"));
    EXPECT_TRUE(DragEnter(canvas, &both));
    EXPECT_TRUE(Drop(canvas, &both, QPoint(120, 80)));
    const QList<CDragWidget*> bitmaps = canvas->GetDragWidgetsOfClass(QStringLiteral("CDragBitmap"));
    ASSERT_EQ(bitmaps.size(), 1);
    auto* bitmap = dynamic_cast<CDragBitmap*>(bitmaps[0]);
    EXPECT_EQ(bitmap->GetPixmap().size(), QSize(640, 480));
    EXPECT_EQ(bitmap->GetDisplayedRect(), QRectF(120, 80, 640, 480));
    EXPECT_TRUE(canvas->GetDragWidgetsOfClass(QStringLiteral("CDragLabel")).size() <= 1) << "only the footer";

    QMimeData text;
    text.setText(QStringLiteral("Dropped words"));
    EXPECT_TRUE(DragEnter(canvas, &text));
    EXPECT_TRUE(Drop(canvas, &text, QPoint(30, 40)));
    auto* label = dynamic_cast<CDragLabel*>(canvas->FindDragWidgetByName(QStringLiteral("DroppedText")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetStringProperty(CDragLabel::kLabelTextKey), QStringLiteral("Dropped words"));
    EXPECT_EQ(label->GetDisplayedRect().topLeft(), QPointF(30, 40));
    const QFontMetrics metrics(label->GetFontProperty(CDragLabel::kLabelFontKey));
    EXPECT_NEAR(label->GetDisplayedRect().width(),
                2 * metrics.averageCharWidth() + metrics.boundingRect(QStringLiteral("Dropped words")).width(), 1e-6);

    const QStringList texts = log.Texts();
    for (const QString& expected : {QStringLiteral("Image dropped to the canvas"), QStringLiteral("Text dropped to the canvas")})
        EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(expected); }))
            << expected.toStdString();
}

TEST(CanvasPaste, TextMakesALabelAndAnImageAFittedPicture)
{
    zvtest::CCanvasTree tree(QSize(800, 600));
    CCanvasWidget* canvas = tree.canvas;
    QCursor::setPos(canvas->mapToGlobal(QPoint(5000, 5000)));
    CDragWidget* label = canvas->PasteTextLabel(QStringLiteral("Pasted"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetName(), QStringLiteral("Label"));
    EXPECT_EQ(label->GetClassName(), QStringLiteral("CDragLabel"));
    const double quarterX = canvas->logicalDpiX() / 4 - canvas->geometry().x();
    const double quarterY = canvas->logicalDpiY() / 4 - canvas->geometry().y();
    EXPECT_EQ(label->GetDisplayedRect().topLeft(), QPointF(quarterX, quarterY)) << "cursor outside: a quarter inch in";

    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    CDragWidget* picture = canvas->PastePicture(image);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetDisplayedRect().size(), QSizeF(64, 48));
    EXPECT_EQ(dynamic_cast<CDragBitmap*>(picture)->GetPixmap().toImage().pixel(3, 3), 0xffff0000u);
}

// A picture the document could not read back once saved (more pixels than a stored picture may
// have) is refused with a warning whether it is pasted or dropped, and the canvas is left as it
// was.  One bit a pixel keeps the test's picture at a few megabytes.
TEST(CanvasPaste, APictureTooLargeToStoreIsNotPlaced)
{
    const struct
    {
        const char* road;
        bool drop;
    } cases[] = {{"paste", false}, {"drop", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        zvtest::CCanvasTree tree(QSize(800, 600));
        CScriptedPromptGuard prompts;
        CCanvasWidget* canvas = tree.canvas;
        const qsizetype before = canvas->GetDragWidgetsOfClass(QStringLiteral("CDragBitmap")).size();
        QImage image(8193, 8192, QImage::Format_Mono);
        image.fill(1);
        ASSERT_GT(qint64(image.width()) * image.height(), CDragBitmap::kMaxPicturePixels);
        CDragWidget* placed = c.drop ? canvas->DropImage(image, QPoint(20, 20)) : canvas->PastePicture(image);
        EXPECT_EQ(placed, nullptr);
        EXPECT_EQ(canvas->GetDragWidgetsOfClass(QStringLiteral("CDragBitmap")).size(), before);
        ASSERT_EQ(prompts->Prompts().size(), 1);
        EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Picture Not Placed"));
        EXPECT_TRUE(prompts->Prompts()[0].text.contains(QStringLiteral("8193 x 8192 pixels")))
            << prompts->Prompts()[0].text.toStdString();
    }
}

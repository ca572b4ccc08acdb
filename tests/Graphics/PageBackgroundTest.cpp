// The page background: geometry at 96 dots per inch, messages to the canvas, mat clipping, units,
// and what each kind of painter gets.  Until the canvas widget exists, the background's owner is a
// stand-in that carries the canvas's resolution keys and records the messages that reach it.

#include "Graphics/Canvas/CDrawPageBackground.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "Utilities/CUtils.h"
#include "support/ArchiveRoundTrip.h"
#include "support/PageBackgroundHost.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QValidator>
#include <QtPrintSupport/QPrinter>
#include <QtSvg/QSvgGenerator>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Background = CDrawPageBackground;

// The canvas stand-in, recording the messages that reach it.
class CCanvasStandIn : public zvtest::CResolutionCanvas
{
public:
    explicit CCanvasStandIn(int dpi = 96) : CResolutionCanvas(dpi) {}
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == Background::REPAINT || id == Background::RESIZE) {
            messages.emplace_back(id == Background::REPAINT ? 0 : 1, parameter);
            return true;
        }
        return CResolutionCanvas::ProcessMessage(sender, id, parameter, packet);
    }
    // (message, parameter): 0 repaint, 1 resize.
    std::vector<std::pair<int, int>> messages;
};

using zvtest::CBackgroundHost;

struct Tree
{
    explicit Tree(int dpi = 96) : canvas(new CCanvasStandIn(dpi)), background(new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString()))
    {
        root.AddChild(canvas);
        canvas->AddChild(background);
        canvas->messages.clear();
    }
    treetest::CTestRoot root;
    CCanvasStandIn* canvas;
    CDrawPageBackground* background;
};

QRect Inclusive(int l, int t, int r, int b)
{
    return QRect(QPoint(l, t), QPoint(r, b));
}

}  // namespace

TEST(PageBackground, DefaultsAndPropertySheet)
{
    CDrawPageBackground background;
    EXPECT_TRUE(background.GetBoolProperty(Background::kShowMatKey));  // although the registered default is false
    EXPECT_FALSE(CPropertyManager::FindPropertyDescriptor(Background::kShowMatKey)->defaultValue.toBool());
    EXPECT_EQ(background.GetPageRect(), QRect());
    EXPECT_EQ(background.GetCanvas(), nullptr);
    EXPECT_EQ(background.GetClassVersion(), 0);
    std::vector<qint32> rows;
    for (const CEditPropertyItem* item : background.GetPropertyItems())
        rows.push_back(item->kind == CEditPropertyItem::HeadingRow ? 0 : item->propertyId);
    EXPECT_EQ(rows, (std::vector<qint32>{Background::kUseMetricKey, 0, Background::kPageWidthKey, Background::kPageHeightKey, Background::kLeftMarginKey,
                                         Background::kRightMarginKey, Background::kTopMarginKey, Background::kBottomMarginKey}));
    for (const qint32 key : {Background::kPageWidthKey, Background::kZoomPercentageKey, Background::kShowMatKey, Background::kTopMatMarginKey,
                             Background::kBottomMarginKey, Background::kUseMetricKey})
        EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(key)->notifyChanges) << key;
    for (const qint32 key : {Background::kShadowOffsetKey, Background::kPageColorKey, Background::kMatColorKey, Background::kShadowColorKey,
                             Background::kShowMarginGuideKey})
        EXPECT_FALSE(CPropertyManager::FindPropertyDescriptor(key)->notifyChanges) << key;
    auto* width = dynamic_cast<QDoubleValidator*>(CPropertyManager::FindPropertyDescriptor(Background::kPageWidthKey)->GetValidator());
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->bottom(), 3.0);
    EXPECT_EQ(width->top(), 100.0);
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(Background::kPageWidthKey)->alias, QStringLiteral("Page Width"));
}

TEST(PageBackground, GeometryAtZoom100And50AndMetric)
{
    Tree tree;
    Background& b = *tree.background;
    ASSERT_EQ(b.GetCanvas(), tree.canvas);
    EXPECT_EQ(b.GetPageRect(), Inclusive(10, 10, 825, 1065));
    EXPECT_EQ(b.GetMatRect(), Inclusive(0, 0, 1593, 1257));
    EXPECT_EQ(b.GetRightShadowRect(), Inclusive(826, 20, 836, 1075));
    EXPECT_EQ(b.GetBottomShadowRect(), Inclusive(20, 1066, 835, 1076));
    EXPECT_EQ(b.GetMarginRect(), Inclusive(58, 58, 777, 1017));
    EXPECT_EQ(b.GetDrawingRect(), b.GetMatRect());

    b.SetDoubleProperty(Background::kZoomPercentageKey, 50, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(b.GetPageRect(), Inclusive(5, 5, 412, 532));
    EXPECT_EQ(b.GetMatRect(), Inclusive(0, 0, 796, 628));
    EXPECT_EQ(b.GetRightShadowRect(), Inclusive(413, 10, 418, 537));
    EXPECT_EQ(b.GetMarginRect(), Inclusive(29, 29, 388, 508));
    ASSERT_FALSE(tree.canvas->messages.empty());
    EXPECT_EQ(tree.canvas->messages.back(), std::make_pair(1, int(Background::kZoomChanged)));

    // A metric A4 page at zoom 100: 21 x 29.7 cm.
    b.SetDoubleProperty(Background::kZoomPercentageKey, 100, CPropertyManager::kNotifyWhenKeyNotifies);
    b.SetIntProperty(Background::kUseMetricKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    b.SetDoubleProperty(Background::kPageWidthKey, 21.0, CPropertyManager::kNotifyWhenKeyNotifies);
    b.SetDoubleProperty(Background::kPageHeightKey, 29.7, CPropertyManager::kNotifyWhenKeyNotifies);
    const int left = b.GetPageRect().left();
    EXPECT_EQ(left, 10);  // 0.254 cm
    EXPECT_EQ(b.GetPageRect().width(), 794);   // ceil(21 x 96 / 2.54) = 794
    EXPECT_EQ(b.GetPageRect().height(), 1123);  // ceil(29.7 x 96 / 2.54) = 1123
    EXPECT_NEAR(b.GetMarginRect().left(), left + 48, 1);  // 1.27 cm

    // Mat off: the page starts at (0, 0) and is the drawing rectangle.
    b.SetBoolProperty(Background::kShowMatKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(b.GetPageRect().topLeft(), QPoint(0, 0));
    EXPECT_EQ(b.GetDrawingRect(), b.GetPageRect());
    EXPECT_EQ(b.GetPageRect().size(), QSize(794, 1123));
}

TEST(PageBackground, MessagesToTheCanvas)
{
    Tree tree;
    auto& messages = tree.canvas->messages;
    Background& b = *tree.background;
    struct Change
    {
        const char* what;
        std::function<void()> make;
        std::vector<std::pair<int, int>> expected;
    };
    const std::vector<std::pair<int, int>> resized = {{1, Background::kSizeChanged}};
    const std::vector<std::pair<int, int>> repainted = {{0, -1}};
    const Change changes[] = {
        {"page width", [&] { b.SetDoubleProperty(Background::kPageWidthKey, 9, CPropertyManager::kNotifyWhenKeyNotifies); }, resized},
        {"page height", [&] { b.SetDoubleProperty(Background::kPageHeightKey, 12, CPropertyManager::kNotifyWhenKeyNotifies); }, resized},
        {"top margin", [&] { b.SetDoubleProperty(Background::kTopMarginKey, 1, CPropertyManager::kNotifyWhenKeyNotifies); }, resized},
        {"left mat", [&] { b.SetDoubleProperty(Background::kLeftMatMarginKey, 0.2, CPropertyManager::kNotifyWhenKeyNotifies); }, resized},
        {"mat off", [&] { b.SetBoolProperty(Background::kShowMatKey, false, CPropertyManager::kNotifyWhenKeyNotifies); }, resized},
        {"zoom", [&] { b.SetDoubleProperty(Background::kZoomPercentageKey, 75, CPropertyManager::kNotifyWhenKeyNotifies); },
         {{1, Background::kZoomChanged}}},
        {"page colour", [&] { b.SetUIntProperty(Background::kPageColorKey, 0xFFFFFFE0u, CPropertyManager::kNotifyAlways); }, repainted},
        {"mat colour", [&] { b.SetUIntProperty(Background::kMatColorKey, 0xFF808080u, CPropertyManager::kNotifyAlways); }, repainted},
        {"shadow colour", [&] { b.SetUIntProperty(Background::kShadowColorKey, 0xFF202020u, CPropertyManager::kNotifyAlways); }, repainted},
        {"shadow offset", [&] { b.SetDoubleProperty(Background::kShadowOffsetKey, 0.2, CPropertyManager::kNotifyAlways); }, {}},
        {"margin guide", [&] { b.SetBoolProperty(Background::kShowMarginGuideKey, true, CPropertyManager::kNotifyAlways); }, {}},
        {"read from an archive",
         [&] { b.SetDoubleProperty(Background::kPageWidthKey, 10, CPropertyManager::kNotifyLoaded); }, {}},
    };
    for (const Change& change : changes) {
        messages.clear();
        change.make();
        EXPECT_EQ(messages, change.expected) << change.what;
    }
    // The shadow offset takes effect at the next computation.
    b.SetBoolProperty(Background::kShowMatKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(b.GetRightShadowRect().width(), CUtils::CeilToInt(0.2 * 96 * 0.75) + 1);

    // Reading and copying tell the canvas to resize and repaint.
    messages.clear();
    CDrawPageBackground source;
    source.SetDoubleProperty(Background::kPageWidthKey, 5, CPropertyManager::kSilent);
    b.CopyFrom(&source);
    EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{{1, Background::kSizeChanged}, {0, -1}}));
    // The copy takes every value of the source, the default zoom included.
    EXPECT_EQ(b.GetPageRect().width(), 5 * 96);
    messages.clear();
    ASSERT_EQ(archivetest::RoundTrip(&source, &b, CArchive::kBinary), 0);
    EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{{1, Background::kSizeChanged}, {0, -1}}));
}

TEST(PageBackground, MatIsClippedToAThirdOfThePage)
{
    Tree tree;
    QMainWindow window;
    QStatusBar* status = window.statusBar();
    tree.root.answers.insert(treetest::kApplicationRequestBase + 0, qulonglong(quintptr(status)));
    tree.root.answers.insert(treetest::kApplicationRequestBase + 6, qulonglong(quintptr(&window)));
    Background& b = *tree.background;

    b.SetDoubleProperty(Background::kLeftMatMarginKey, 5, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_DOUBLE_EQ(b.GetDoubleProperty(Background::kLeftMatMarginKey), 8.5 / 3);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Mat clipped to 1/3 the width or height."));
    EXPECT_EQ(b.GetPageRect().left(), CUtils::CeilToInt(8.5 / 3 * 96));

    struct Case
    {
        qint32 key;
        double value;
        double stored;
        bool clipped;
    };
    const Case cases[] = {
        {Background::kRightMatMarginKey, 8.5 / 3, 8.5 / 3, false},  // exactly a third is kept
        {Background::kRightMatMarginKey, 3, 8.5 / 3, true},
        {Background::kTopMatMarginKey, 4, 11.0 / 3, true},
        {Background::kBottomMatMarginKey, 11.0 / 3, 11.0 / 3, false},
        {Background::kBottomMatMarginKey, 3.5, 3.5, false},
    };
    for (const Case& c : cases) {
        status->clearMessage();
        b.SetDoubleProperty(c.key, c.value, CPropertyManager::kNotifyWhenKeyNotifies);
        EXPECT_DOUBLE_EQ(b.GetDoubleProperty(c.key), c.stored) << c.key << " " << c.value;
        EXPECT_EQ(status->currentMessage().isEmpty(), !c.clipped) << c.key << " " << c.value;
    }
    // The registered default of the right mat exceeds a third of the default page and stays until
    // it is edited.
    CDrawPageBackground fresh;
    EXPECT_EQ(fresh.GetDoubleProperty(Background::kRightMatMarginKey), 8.0);
}

TEST(PageBackground, SwitchingUnitsKeepsThePage)
{
    Tree tree;
    Background& b = *tree.background;
    const QSize inches = b.GetPageRect().size();
    b.SetIntProperty(Background::kUseMetricKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_NEAR(b.GetDoubleProperty(Background::kPageWidthKey), 21.59, 1e-12);
    EXPECT_NEAR(b.GetDoubleProperty(Background::kPageHeightKey), 27.94, 1e-12);
    EXPECT_NEAR(b.GetDoubleProperty(Background::kLeftMarginKey), 1.27, 1e-12);
    EXPECT_NEAR(b.GetDoubleProperty(Background::kShadowOffsetKey), 0.254, 1e-12);
    EXPECT_NEAR(b.GetPageRect().width(), inches.width(), 1);
    EXPECT_NEAR(b.GetPageRect().height(), inches.height(), 1);
    // Setting the same unit again converts nothing.
    b.SetIntProperty(Background::kUseMetricKey, 1, CPropertyManager::kNotifyAlways);
    EXPECT_NEAR(b.GetDoubleProperty(Background::kPageWidthKey), 21.59, 1e-12);
    b.SetIntProperty(Background::kUseMetricKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_NEAR(b.GetDoubleProperty(Background::kPageWidthKey), 8.5, 1e-12);
    EXPECT_NEAR(b.GetPageRect().width(), inches.width(), 1);
}

TEST(PageBackground, WhatEachPainterGets)
{
    Tree tree;
    Background& b = *tree.background;
    b.SetBoolProperty(Background::kShowMarginGuideKey, true, CPropertyManager::kSilent);
    // An alpha byte below 0xFF is drawn opaque.
    b.SetUIntProperty(Background::kMatColorKey, 0x40A0A0A4u, CPropertyManager::kSilent);

    // On a widget: mat, page, shadows and the dashed guide.
    CBackgroundHost host(&b);
    host.resize(b.GetDrawingRect().size());
    QImage screen(host.size(), QImage::Format_ARGB32);
    screen.fill(Qt::magenta);
    host.render(&screen);
    EXPECT_EQ(screen.pixel(1200, 600), 0xFFA0A0A4u);  // mat
    EXPECT_EQ(screen.pixel(5, 5), 0xFFA0A0A4u);
    EXPECT_EQ(screen.pixel(400, 400), 0xFFFFFFFFu);  // page
    EXPECT_EQ(screen.pixel(830, 500), 0xFF000000u);  // right shadow
    EXPECT_EQ(screen.pixel(400, 1070), 0xFF000000u);  // bottom shadow
    EXPECT_EQ(screen.pixel(826, 15), 0xFFA0A0A4u);   // above the shadow's offset
    int guide = 0;
    int gaps = 0;
    for (int y = 58; y <= 1017; ++y) {
        const QRgb left = screen.pixel(58, y);
        guide += left == 0xFFC0C0C0u ? 1 : 0;
        gaps += left == 0xFFFFFFFFu ? 1 : 0;
    }
    EXPECT_GT(guide, 200);
    EXPECT_GT(gaps, 200);
    EXPECT_EQ(screen.pixel(777, 300) == 0xFFC0C0C0u || screen.pixel(777, 301) == 0xFFC0C0C0u, true);
    EXPECT_EQ(screen.pixel(57, 300), 0xFFFFFFFFu);

    // Into an image: the page colour only.
    QImage image(b.GetDrawingRect().size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        b.DrawBackground(&painter, image.rect());
    }
    EXPECT_EQ(image.pixel(400, 400), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(58, 300), 0xFFFFFFFFu);  // no guide
    EXPECT_EQ(image.pixel(1200, 600), 0xFFFF00FFu);  // no mat
    EXPECT_EQ(image.pixel(830, 500), 0xFFFF00FFu);   // no shadow

    // As SVG: one fill, in the page colour.
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(b.GetDrawingRect().size());
    {
        QPainter painter(&generator);
        b.DrawBackground(&painter, QRect());
    }
    const QByteArray text = svg.data();
    EXPECT_TRUE(text.contains("#ffffff"));
    EXPECT_FALSE(text.contains("#a0a0a4"));
    EXPECT_FALSE(text.contains("#c0c0c0"));
}

TEST(PageBackground, NothingIsComputedBeforeTheCanvasIsKnown)
{
    CDrawPageBackground background;
    background.SetDoubleProperty(Background::kPageWidthKey, 6, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(background.GetPageRect(), QRect());
    CCanvasStandIn canvas;
    canvas.AddChild(&background);
    background.CreateAllCommunications();
    EXPECT_EQ(background.GetPageRect(), Inclusive(10, 10, 10 + 576 - 1, 1065));
    canvas.DetachChild(&background);
}

TEST(PageBackground, APrinterGetsThePageColourOnly)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is missing (scripts/install-deps.sh installs it)";
    Tree tree;
    Background& b = *tree.background;
    b.SetBoolProperty(Background::kShowMarginGuideKey, true, CPropertyManager::kSilent);
    b.SetUIntProperty(Background::kPageColorKey, 0xFFFFFF00u, CPropertyManager::kSilent);  // yellow, to tell it from the paper
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setFullPage(true);
        printer.setResolution(96);
        printer.setPageSize(QPageSize(QSizeF(17, 14), QPageSize::Inch));
        QPainter painter(&printer);
        b.DrawBackground(&painter, QRect());
    }
    ASSERT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                           QStringLiteral("-singlefile"), pdf, folder.filePath(QStringLiteral("page"))}),
              0);
    const QImage printed(folder.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(printed.isNull());
    EXPECT_EQ(printed.pixel(400, 400), 0xFFFFFF00u);   // the page
    EXPECT_EQ(printed.pixel(58, 300), 0xFFFFFF00u);    // no guide
    EXPECT_EQ(printed.pixel(1200, 600), 0xFFFFFFFFu);  // no mat: the paper
    EXPECT_EQ(printed.pixel(830, 500), 0xFFFFFFFFu);   // no shadow
}

// The canvas and the clipboard: page and selection copies, cut, and paste of objects, pages,
// selections and other data.

#include "Graphics/CanvasTransferFixture.h"

#include "Graphics/Canvas/CPageData.h"
#include "Graphics/Canvas/CSelectedDragWidgets.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CSmartMainWindow.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QUrl>

#include <functional>

using transfertest::CTransferFixture;

namespace {

QString PageName(CCanvasWidget* canvas, int index)
{
    return canvas->GetAllCanvasPages()->GetChildAt(index)->GetName();
}

QPointF TopLeft(CDragWidget* object)
{
    return object->GetDisplayedRect().topLeft();
}

}  // namespace

TEST(CanvasClipboard, APageCopyPastesAsNamedPagesWithUnmovedCopies)
{
    CTransferFixture f(true);
    CCanvasWidget* canvas = f.canvas;
    canvas->RenamePage(1, QStringLiteral("Results"));
    canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    CDragWidget* box = f.AddBox(QStringLiteral("Box"), 1, 120, 140);
    f.AddBox(QStringLiteral("Fixed"), 1)->SetBoolProperty(CDragWidget::kEnableCopyKey, false, CPropertyManager::kSilent);
    f.AddBox(QStringLiteral("Everywhere"), 0);
    {
        const std::unique_ptr<CPageData> made(canvas->CreatePageData());
        EXPECT_EQ(made->GetStringProperty(CSmartObject::kBinaryExtensionKey), QStringLiteral("cpd"));
        EXPECT_EQ(made->GetPage()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Results"));
    }
    CTestLogSink log;

    canvas->CopyPageToClipboard();
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Canvas copied to the clipboard")));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage()) << "the page picture";
    EXPECT_FALSE(data->hasFormat(QStringLiteral("image/png")));
    const std::unique_ptr<CDumbObject> object = CTransferFixture::ClipboardObject();
    auto* page = dynamic_cast<CPageData*>(object.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetName(), QStringLiteral("Page Data"));
    ASSERT_NE(page->GetObjectGroup(), nullptr);
    EXPECT_EQ(treetest::ChildNames(page->GetObjectGroup()), QStringList{QStringLiteral("Box")})
        << "only the page's own copyable objects";

    canvas->PasteFromClipboard();
    canvas->PasteFromClipboard();
    ASSERT_EQ(canvas->GetPageCount(), 4);
    EXPECT_EQ(PageName(canvas, 2), QStringLiteral("Results_Copy"));
    EXPECT_EQ(PageName(canvas, 3), QStringLiteral("Results_Copy1"));
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey), 3);
    for (int p : {2, 3}) {
        const QStringList names = f.NamesOnPage(p);
        ASSERT_EQ(names.size(), 1) << p;
        CDragWidget* copy = f.Find(names.first());
        EXPECT_EQ(TopLeft(copy), TopLeft(box)) << "no offset in multi-page use";
        EXPECT_EQ(copy->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kDeletable);
    }
    EXPECT_EQ(f.NamesOnPage(2), QStringList{QStringLiteral("Box1")});
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Page pasted to the canvas")));
}

TEST(CanvasClipboard, OneObjectPastedTwiceLandsAQuarterInchOffEachTime)
{
    CTransferFixture f(false);
    CCanvasWidget* canvas = f.canvas;
    CDragWidget* gate = f.AddBox(QStringLiteral("Gate12"), 0, 200, 200);
    gate->CopyToClipboard();
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
    CTestLogSink log;
    canvas->PasteFromClipboard();
    canvas->PasteFromClipboard();
    CDragWidget* first = f.Find(QStringLiteral("Gate1"));
    CDragWidget* second = f.Find(QStringLiteral("Gate2"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const QPointF quarter(canvas->logicalDpiX() / 4.0, canvas->logicalDpiY() / 4.0);
    for (CDragWidget* copy : {first, second})
        EXPECT_EQ(TopLeft(copy), TopLeft(gate) + quarter);
    EXPECT_EQ(canvas->GetSelection(), QList<CDragWidget*>{second});
    EXPECT_FALSE(first->GetBoolProperty(CDragWidget::kSelectedKey));
    EXPECT_EQ(log.Texts().count(QStringLiteral("Drag widget pasted to the canvas")), 2);
}

TEST(CanvasClipboard, ASelectionCopiesItsCopyableObjectsAndItsCutRemovesExactlyThose)
{
    CTransferFixture f(false);
    CCanvasWidget* canvas = f.canvas;
    CDragWidget* a = f.AddBox(QStringLiteral("A"), 0, 50, 50);
    CDragWidget* fixed = f.AddBox(QStringLiteral("Fixed"), 0, 300, 50);
    fixed->SetBoolProperty(CDragWidget::kEnableCopyKey, false, CPropertyManager::kSilent);
    f.AddBox(QStringLiteral("Other"), 0, 50, 300);

    // Nothing selected: nothing happens, nothing is logged.
    CTestLogSink log;
    canvas->CopySelectedObjectsToClipboard();
    EXPECT_TRUE(log.Texts().isEmpty());
    EXPECT_EQ(CTransferFixture::ClipboardObject(), nullptr);

    canvas->SelectDragWidget(a, false);
    canvas->SelectDragWidget(fixed, true);
    canvas->CopySelectedObjectsToClipboard();
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Selected items copied to clipboard")));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage()) << "the first object's picture";
    {
        const std::unique_ptr<CDumbObject> object = CTransferFixture::ClipboardObject();
        auto* selection = dynamic_cast<CSelectedDragWidgets*>(object.get());
        ASSERT_NE(selection, nullptr);
        EXPECT_EQ(treetest::ChildNames(selection), QStringList{QStringLiteral("A")});
    }

    canvas->CutSelectedObjectsToClipboard();
    EXPECT_EQ(f.NamesOnPage(0), (QStringList{QStringLiteral("Fixed"), QStringLiteral("Other")}));
    canvas->PasteFromClipboard();
    EXPECT_EQ(f.NamesOnPage(0), (QStringList{QStringLiteral("Fixed"), QStringLiteral("Other"), QStringLiteral("A1")}));
    EXPECT_EQ(canvas->GetSelection().size(), 1) << "the pasted copy keeps its selection";
}

TEST(CanvasClipboard, EmptySelectionsPasteSilentlyAndOtherDataIsRefusedWithAWarning)
{
    CScriptedPromptGuard prompts;
    CTransferFixture f(false);
    CCanvasWidget* canvas = f.canvas;

    // An empty selection copy: object data without objects.
    {
        auto* data = new QMimeData();
        CSelectedDragWidgets empty(QStringLiteral("SelectedDragWidgets"), QString());
        empty.CreateMimeData(data);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    const int before = canvas->GetDragWidgetCollection()->GetChildCount();
    canvas->PasteFromClipboard();
    EXPECT_EQ(canvas->GetDragWidgetCollection()->GetChildCount(), before);
    EXPECT_TRUE(prompts->Prompts().isEmpty());

    struct Case
    {
        const char* what;
        QByteArray bytes;
        const char* text;
    };
    const Case cases[] = {
        {"other data", QByteArray("x"), "The clipboard did not contain any supported data formats.  "},
        {"damaged object data", QByteArray("\x00\x01garbage", 9), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts->ClearPrompts();
        auto* data = new QMimeData();
        data->setData(c.text ? QStringLiteral("application/x-unknown") : CDumbObject::MimeType(), c.bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        canvas->PasteFromClipboard();
        ASSERT_EQ(prompts->Prompts().size(), 1);
        EXPECT_EQ(prompts->Prompts().at(0).title, QStringLiteral("Paste Warning"));
        if (c.text) {
            EXPECT_EQ(prompts->Prompts().at(0).text, QString::fromLatin1(c.text));
        } else {
            EXPECT_TRUE(prompts->Prompts().at(0).text.contains(QStringLiteral("error"))) << "numbered";
        }
        EXPECT_EQ(canvas->GetDragWidgetCollection()->GetChildCount(), before);
    }
}

TEST(CanvasClipboard, CuttingAPageRemovesItsObjectsAndRenumbersLaterPages)
{
    CTransferFixture f(true, 3);
    CCanvasWidget* canvas = f.canvas;
    f.AddBox(QStringLiteral("OnTwo"), 2);
    f.AddBox(QStringLiteral("OnThree"), 3);
    canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 2, CPropertyManager::kNotifyWhenKeyNotifies);
    canvas->CutPageToClipboard();
    EXPECT_EQ(canvas->GetPageCount(), 3);
    EXPECT_EQ(f.Find(QStringLiteral("OnTwo")), nullptr);
    ASSERT_NE(f.Find(QStringLiteral("OnThree")), nullptr);
    EXPECT_EQ(f.Find(QStringLiteral("OnThree"))->GetIntProperty(CDragWidget::kPageNumberKey), 2);
    EXPECT_NE(dynamic_cast<CPageData*>(CTransferFixture::ClipboardObject().get()), nullptr) << "the copy came first";

    // The master page is never cut.
    canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    canvas->CutPageToClipboard();
    EXPECT_EQ(canvas->GetPageCount(), 3);
}

TEST(CanvasClipboard, APagePastedInSinglePageUseLandsOnTheOnePage)
{
    QByteArray bytes;
    QPointF at;
    {
        CTransferFixture source(true, 2);
        source.canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 2, CPropertyManager::kNotifyWhenKeyNotifies);
        at = TopLeft(source.AddBox(QStringLiteral("Box"), 2, 80, 90));
        source.canvas->CopyPageToClipboard();
        bytes = QGuiApplication::clipboard()->mimeData()->data(CDumbObject::MimeType());
    }
    CTransferFixture f(false);
    auto* data = new QMimeData();
    data->setData(CDumbObject::MimeType(), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
    f.canvas->PasteFromClipboard();
    EXPECT_EQ(f.canvas->GetPageCount(), 1) << "no page is added";
    CDragWidget* copy = f.Find(QStringLiteral("Box1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIntProperty(CDragWidget::kPageNumberKey), 0);
    EXPECT_TRUE(copy->isVisible());
    EXPECT_EQ(TopLeft(copy), at + QPointF(f.canvas->logicalDpiX() / 4.0, f.canvas->logicalDpiY() / 4.0));
}

TEST(CanvasClipboard, TextAndFileListsBecomeLabelsAndImagesBecomePictures)
{
    CTransferFixture f(false);
    CTestLogSink log;
    struct Case
    {
        const char* what;
        std::function<void(QMimeData*)> fill;
        const char* className;
        const char* logLine;
    };
    const Case cases[] = {
        {"text", [](QMimeData* d) { d->setText(QStringLiteral("CD4+ T cells")); }, "CDragLabel", "Text pasted to the canvas"},
        {"file list", [](QMimeData* d) { d->setUrls({QUrl::fromLocalFile(QStringLiteral("/data/run1.fcs"))}); },
         "CDragLabel", "Text pasted to the canvas"},
        {"image",
         [](QMimeData* d) {
             QImage image(QSize(40, 30), QImage::Format_ARGB32);
             image.fill(Qt::blue);
             d->setImageData(image);
         },
         "CDragBitmap", "Image pasted to the canvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<CDragWidget*> before = f.canvas->GetDragWidgetsOfClass(QString::fromLatin1(c.className));
        auto* data = new QMimeData();
        c.fill(data);
        QGuiApplication::clipboard()->setMimeData(data);
        log.Clear();
        f.canvas->PasteFromClipboard();
        const QList<CDragWidget*> after = f.canvas->GetDragWidgetsOfClass(QString::fromLatin1(c.className));
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_TRUE(log.Texts().contains(QString::fromLatin1(c.logLine)));
        CDragWidget* made = after.last();
        if (QString::fromLatin1(c.className) == QStringLiteral("CDragLabel")) {
            EXPECT_FALSE(made->GetStringProperty(zv::KeyIdOf("LabelText")).isEmpty());
        } else {
            EXPECT_EQ(made->GetDisplayedRect().size(), QSizeF(40, 30)) << "fitted to the picture";
        }
    }
    EXPECT_TRUE(f.canvas->GetDragWidgetsOfClass(QStringLiteral("CDragLabel")).last()->GetStringProperty(zv::KeyIdOf("LabelText"))
                    .contains(QStringLiteral("run1.fcs")));
}

TEST(CanvasClipboard, TheWindowsCommandsWalkFromTheFocusedObjectToItsCanvas)
{
    using Command = CSmartMainWindow::ClipboardCommand;
    const auto run = [](QWidget* from, Command command) { return CSmartMainWindow::RunClipboardCommandFrom(from, command); };

    CTransferFixture f(true, 1);
    CCanvasWidget* canvas = f.canvas;
    canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 1, CPropertyManager::kSilent);
    CDragWidget* a = f.AddBox(QStringLiteral("A"), 1);

    // Nothing selected in multi-page use: Copy takes the page, Cut is left to the canvas's parents.
    EXPECT_TRUE(run(canvas, Command::Copy));
    EXPECT_NE(dynamic_cast<CPageData*>(CTransferFixture::ClipboardObject().get()), nullptr);
    EXPECT_FALSE(run(canvas, Command::Cut));

    // With a selection the canvas copies the selection.
    canvas->SelectDragWidget(a, false);
    EXPECT_TRUE(run(canvas, Command::Copy));
    EXPECT_NE(dynamic_cast<CSelectedDragWidgets*>(CTransferFixture::ClipboardObject().get()), nullptr);

    // From the object itself: Copy is the object's own; Paste walks on to the canvas, which pastes.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(run(a, Command::Copy));
    {
        const std::unique_ptr<CDumbObject> copied = CTransferFixture::ClipboardObject();
        auto* object = dynamic_cast<CDragWidget*>(copied.get());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetName(), QStringLiteral("A"));
    }
    EXPECT_TRUE(run(a, Command::Paste));
    EXPECT_EQ(f.NamesOnPage(1), (QStringList{QStringLiteral("A"), QStringLiteral("A1")}));

    // Cut from the object removes that object once the event loop has run.
    CDragWidget* pasted = f.Find(QStringLiteral("A1"));
    ASSERT_NE(pasted, nullptr);
    EXPECT_TRUE(run(pasted, Command::Cut));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.NamesOnPage(1), QStringList{QStringLiteral("A")});

    // A plots canvas or a single-page canvas has no page to copy.
    CTransferFixture single(false);
    EXPECT_FALSE(run(single.canvas, Command::Copy));
    EXPECT_TRUE(run(single.canvas, Command::Paste));
}

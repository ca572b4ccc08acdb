// The canvas's image files: names and extensions, unique names without replace, sub-folders,
// unwritable formats, the dialog's filters and the SVG route, and the flagged pages and objects.

#include "Graphics/CanvasOutputFixture.h"

#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImageReader>
#include <QtXml/QDomDocument>

using outputtest::CCanvasOutputFixture;

namespace {

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

void SetSaveFolder(CCanvasWidget* canvas, const QString& folder, const QString& format)
{
    canvas->SetStringProperty(CCanvasWidget::kCanvasSaveImagePathKey, folder + QLatin1Char('/'), CPropertyManager::kSilent);
    canvas->SetStringProperty(CCanvasWidget::kCanvasSaveFormatKey, format, CPropertyManager::kSilent);
}

// Fills the ellipse inside its rectangle, so that the picture's corners show the ground.
class CRoundObject : public CDragWidget
{
public:
    CRoundObject() : CDragWidget(QStringLiteral("Round"), QString()) {}
    void DrawObject(QPainter* painter) override
    {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(20, 60, 160));
        painter->drawEllipse(GetObjectRect());
    }
};

}  // namespace

TEST(CanvasImageFiles, NamesGetTheFormatsExtensionAndCleanCharacters)
{
    CCanvasOutputFixture f(false);
    QTemporaryDir folder;
    const QImage picture(QSize(20, 10), QImage::Format_ARGB32);
    struct Case
    {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"chart.JPG", "chart.JPG"},
        {"chart", "chart.jpg"},
        {"chart.png", "chart.png.jpg"},
        {"a:b/c", "a_b_c.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir one;
        SetSaveFolder(f.canvas, one.path(), QStringLiteral("jpg"));
        EXPECT_TRUE(f.canvas->SaveWidgetImage(QString::fromUtf8(c.name), picture, false, true, nullptr));
        EXPECT_EQ(FilesIn(one.path()), QStringList{QString::fromLatin1(c.file)});
        EXPECT_EQ(QImageReader(one.filePath(QString::fromLatin1(c.file))).format(), QByteArray("jpeg"));
    }
}

TEST(CanvasImageFiles, PagesSaveUnderUniqueNamesSubFoldersAndOnlyInWritableFormats)
{
    CCanvasOutputFixture f(false);
    f.AddWord(QStringLiteral("Alpha"), 0, 20, 20);
    QTemporaryDir folder;
    SetSaveFolder(f.canvas, folder.path(), QStringLiteral("jpg"));
    CTestLogSink log;

    f.canvas->SavePageToDisk(QString(), false, false);
    f.canvas->SavePageToDisk(QString(), false, false);
    EXPECT_EQ(FilesIn(folder.path()), (QStringList{QStringLiteral("Image.jpg"), QStringLiteral("Image_1.jpg")}));
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Canvas saved to image")));
    // Replacing keeps one file.
    f.canvas->SavePageToDisk(QString(), false, true);
    EXPECT_EQ(FilesIn(folder.path()).size(), 2);

    f.canvas->SetStringProperty(CCanvasWidget::kCanvasSaveImageSubFolderKey, QStringLiteral("  pages "), CPropertyManager::kSilent);
    f.canvas->SavePageToDisk(QStringLiteral("Sub"), false, true);
    EXPECT_EQ(FilesIn(folder.filePath(QStringLiteral("pages"))), QStringList{QStringLiteral("Sub.jpg")});
    EXPECT_EQ(f.canvas->GetStringProperty(CCanvasWidget::kCanvasSaveImageSubFolderKey), QStringLiteral("pages"));
    EXPECT_EQ(f.canvas->GetStringProperty(CCanvasWidget::kCanvasSaveImagePathKey), folder.path() + QLatin1Char('/'));
    f.canvas->SetStringProperty(CCanvasWidget::kCanvasSaveImageSubFolderKey, QString(), CPropertyManager::kSilent);

    // A format nothing can write fails and writes nothing.
    QTemporaryDir other;
    SetSaveFolder(f.canvas, other.path(), QStringLiteral("nosuchformat"));
    EXPECT_FALSE(f.canvas->SaveWidgetImage(QStringLiteral("x"), QImage(QSize(4, 4), QImage::Format_ARGB32), false, true, nullptr));
    EXPECT_TRUE(FilesIn(other.path()).isEmpty());

    // Without a page background there is no picture: nothing saved, nothing logged.
    f.canvas->SetBackgroundDrawing(nullptr);
    log.Clear();
    f.canvas->SavePageToDisk(QStringLiteral("None"), false, true);
    EXPECT_TRUE(log.Texts().isEmpty());
}

TEST(CanvasImageFiles, TheDialogPreselectsTheFormatAndSvgWritesThePage)
{
    CScriptedPromptGuard prompts;
    CCanvasOutputFixture f(false);
    f.AddWord(QStringLiteral("Alpha"), 0, 20, 20);
    QTemporaryDir folder;
    SetSaveFolder(f.canvas, folder.path(), QStringLiteral("png"));
    prompts->Expect(CScriptedPromptService::Answer::Files({folder.filePath(QStringLiteral("page"))}));
    f.canvas->SavePageToDisk(QStringLiteral("page"), true, true);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts().at(0).selectedFilter, QStringLiteral("PNG (*.png)"));
    EXPECT_EQ(prompts->Prompts().at(0).title, QStringLiteral("Save Image"));
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("page.png"))).size(), QSize(816, 1056));

    SetSaveFolder(f.canvas, folder.path(), QStringLiteral("svg"));
    prompts->Expect(CScriptedPromptService::Answer::Files({folder.filePath(QStringLiteral("vector"))}));
    f.canvas->SavePageToDisk(QStringLiteral("vector"), true, true);
    QFile svg(folder.filePath(QStringLiteral("vector.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(bool(document.setContent(svg.readAll())));
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("svg"));
    EXPECT_EQ(f.canvas->GetStringProperty(CCanvasWidget::kCanvasSaveFormatKey), QStringLiteral("svg"));

    // Cancelled: nothing written.
    prompts->Expect(CScriptedPromptService::Answer::Cancel());
    f.canvas->SavePageToDisk(QStringLiteral("cancelled"), true, true);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("cancelled.svg"))));
}

TEST(CanvasImageFiles, FlaggedPagesAndObjectsSaveUnderTheBaseName)
{
    CCanvasOutputFixture f(true, 3);
    QTemporaryDir folder;
    SetSaveFolder(f.canvas, folder.path(), QStringLiteral("png"));
    EXPECT_FALSE(f.canvas->HasFlaggedImages());
    auto* gate = f.AddWord(QStringLiteral("Gate"), 2, 20, 20);
    auto* hidden = f.AddWord(QStringLiteral("Hidden"), -1, 20, 120);
    f.AddWord(QStringLiteral("Plain"), 1, 20, 220);
    for (CDragWidget* object : {static_cast<CDragWidget*>(gate), static_cast<CDragWidget*>(hidden)})
        object->SetBoolProperty(CDragWidget::kFlagForSavingImageKey, true, CPropertyManager::kSilent);
    EXPECT_TRUE(f.canvas->HasFlaggedImages());
    f.canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 3, CPropertyManager::kNotifyAlways);

    // Only the objects while the canvas is not flagged.
    f.canvas->SaveFlaggedObjectsInStandardFormat(QStringLiteral("Report"), true, true);
    EXPECT_EQ(FilesIn(folder.path()), QStringList{QStringLiteral("Report_Pg2_Gate.png")});

    f.canvas->SetBoolProperty(CCanvasWidget::kFlagForSavingImageKey, true, CPropertyManager::kSilent);
    QTemporaryDir target;
    f.canvas->SaveFlaggedImagesToFolder(target.path(), QStringLiteral("Report"), false, true);
    EXPECT_EQ(FilesIn(target.path()), (QStringList{QStringLiteral("Report_Pg1.png"), QStringLiteral("Report_Pg2.png"),
                                                   QStringLiteral("Report_Pg2_Gate.png"), QStringLiteral("Report_Pg3.png")}));
    EXPECT_EQ(f.canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey), 3);

    // A missing folder saves nothing.
    f.canvas->SaveFlaggedImagesToFolder(target.filePath(QStringLiteral("missing")), QStringLiteral("Other"), false, true);
    EXPECT_EQ(FilesIn(target.path()).size(), 4);
}

TEST(CanvasImageFiles, SelectedObjectSavesUnderItsNameAndAnEmptySelectionDoesNothing)
{
    CCanvasOutputFixture f(false);
    QTemporaryDir folder;
    SetSaveFolder(f.canvas, folder.path(), QStringLiteral("png"));
    auto* object = f.AddWord(QStringLiteral("Gate"), 0, 20, 20);
    CTestLogSink log;
    f.canvas->SaveSelectedObjectInStandardFormat(false);
    EXPECT_TRUE(FilesIn(folder.path()).isEmpty());
    EXPECT_TRUE(log.Texts().isEmpty());

    f.canvas->SelectDragWidget(object, false);
    f.canvas->SaveSelectedObjectInStandardFormat(false);
    EXPECT_EQ(FilesIn(folder.path()), QStringList{QStringLiteral("Gate.png")});
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Selected object saved to image file")));
    EXPECT_TRUE(object->GetBoolProperty(CDragWidget::kSelectedKey)) << "rendering leaves the selection";
}

TEST(CanvasImageFiles, AnObjectSavesItsOwnImageOnTransparentOrWhiteAndAsSvg)
{
    CCanvasOutputFixture f(false);
    QTemporaryDir folder;
    auto* object = new CRoundObject;
    object->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Round"), CPropertyManager::kSilent);
    const QRectF rect(QPointF(f.background->GetPageRect().topLeft()) + QPointF(20, 20), QSizeF(200, 60));
    object->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
    f.canvas->AddDragWidget(object, false);
    f.canvas->SelectDragWidget(object, false);
    object->SetStringProperty(CDragWidget::kImageFilePathKey, folder.path(), CPropertyManager::kSilent);
    struct Case
    {
        const char* format;
        bool transparentCorner;
    };
    for (const Case& c : {Case{"png", true}, Case{"jpg", false}, Case{"bmp", false}}) {
        SCOPED_TRACE(c.format);
        object->SetStringProperty(CDragWidget::kImageFormatKey, QString::fromLatin1(c.format), CPropertyManager::kSilent);
        ASSERT_TRUE(object->SaveImage(QStringLiteral("card"), true, true));
        const QImage saved(folder.filePath(QStringLiteral("card.") + QString::fromLatin1(c.format)));
        ASSERT_FALSE(saved.isNull());
        EXPECT_EQ(saved.size(), QSize(200, 60));
        const QColor corner = saved.pixelColor(0, 0);
        if (c.transparentCorner)
            EXPECT_LT(corner.alpha(), 255);
        else
            EXPECT_GT(corner.lightness(), 240) << corner.name().toStdString();
        EXPECT_LT(saved.pixelColor(100, 30).lightness(), 120) << "the object itself";
        EXPECT_TRUE(object->GetBoolProperty(CDragWidget::kSelectedKey));
    }
    // Without replace the name is made unique.
    ASSERT_TRUE(object->SaveImage(QStringLiteral("card"), true, false));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("card_1.bmp"))));

    // SVG: the displayed rectangle as view box, the title from the user name (" SVG" without one).
    object->SetStringProperty(CDumbObject::kUserNameKey, QString(), CPropertyManager::kSilent);
    QByteArray svg;
    QBuffer buffer(&svg);
    ASSERT_TRUE(object->RenderToSvg(&buffer));
    QDomDocument document;
    ASSERT_TRUE(bool(document.setContent(svg)));
    const QRectF shown = object->GetDisplayedRect();
    EXPECT_EQ(document.documentElement().attribute(QStringLiteral("viewBox")),
              QStringLiteral("%1 %2 %3 %4").arg(qRound(shown.left())).arg(qRound(shown.top()))
                  .arg(qRound(shown.width())).arg(qRound(shown.height())));
    EXPECT_EQ(document.documentElement().firstChildElement(QStringLiteral("title")).text(), QStringLiteral(" SVG"));
}

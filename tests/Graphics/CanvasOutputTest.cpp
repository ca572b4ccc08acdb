// The canvas's output: the page as SVG (title, description, view box, only the page's objects),
// the page picture at a resolution, and printing into PDF files: one sheet per page with its own
// objects as vector text, the page range, the master page alone and pages that cannot be captured.

#include "Graphics/CanvasOutputFixture.h"

#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialog>
#include <QtPrintSupport/QPrinter>
#include <QtXml/QDomDocument>

using outputtest::CCanvasOutputFixture;
using outputtest::RunTool;

namespace {

QStringList TextsOf(const QDomDocument& document)
{
    QStringList texts;
    const QDomNodeList nodes = document.elementsByTagName(QStringLiteral("text"));
    for (int i = 0; i < nodes.size(); ++i)
        texts.append(nodes.at(i).toElement().text().trimmed());
    return texts;
}

int PdfPages(const QString& path)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString PdfPageText(const QString& path, int page)
{
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path,
                    QStringLiteral("-")});
}

bool HasPoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// PDF options whose dialog answers as scripted.
class CAnsweringOptions : public CPDFOptions
{
public:
    CAnsweringOptions() : CPDFOptions(QStringLiteral("PDF Output Options"), QString()) {}
    int EditProperties(bool /*modal*/, QWidget* /*parent*/) override
    {
        if (onOpen)
            onOpen(this);
        return answer;
    }
    int answer = 1;
    std::function<void(CPDFOptions*)> onOpen;
};

}  // namespace

TEST(CanvasOutput, PageSvgHasTheTitleDescriptionViewBoxAndOnlyThePagesObjects)
{
    CCanvasOutputFixture f(true, 2);
    ASSERT_EQ(f.canvas->logicalDpiX(), 96) << "the case is for a 96 dpi screen";
    f.AddWord(QStringLiteral("Alpha"), 1, 50, 50);
    f.AddWord(QStringLiteral("Beta"), 2, 50, 150);
    f.AddWord(QStringLiteral("Everywhere"), 0, 50, 250);
    f.AddWord(QStringLiteral("Nowhere"), -1, 50, 350);
    f.AddWord(QStringLiteral("OffPage"), 1, -2000, 50);
    f.canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 1, CPropertyManager::kNotifyAlways);

    QByteArray svg;
    QBuffer buffer(&svg);
    EXPECT_TRUE(f.canvas->SaveCanvasAsSvg(&buffer));
    QDomDocument document;
    ASSERT_TRUE(bool(document.setContent(svg))) << svg.left(400).constData();
    const QDomElement root = document.documentElement();
    const QRect page = f.background->GetPageRect();
    EXPECT_EQ(page, QRect(10, 10, 816, 1056));
    EXPECT_EQ(root.attribute(QStringLiteral("viewBox")), QStringLiteral("10 10 816 1056"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("title")).text(), QStringLiteral("Results SVG"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("desc")).text(), QStringLiteral("Created byZorvane 2.4"));
    const QStringList texts = TextsOf(document);
    EXPECT_TRUE(texts.contains(QStringLiteral("Alpha"))) << texts.join(',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Everywhere")));
    for (const char* absent : {"Beta", "Nowhere", "OffPage"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(absent))) << absent;
}

TEST(CanvasOutput, PagePictureHasThePrintSizeAndLeavesTheLastRowAndColumnClear)
{
    CCanvasOutputFixture f(false);
    ASSERT_EQ(f.canvas->logicalDpiX(), 96) << "the case is for a 96 dpi screen";
    f.AddWord(QStringLiteral("Alpha"), 0, 50, 50);
    QPixmap pixmap;
    ASSERT_TRUE(f.canvas->CurrentPageToPixmap(pixmap, 300));
    EXPECT_EQ(pixmap.size(), QSize(2550, 3300));
    const QImage image = pixmap.toImage();
    EXPECT_EQ(qAlpha(image.pixel(2548, 1000)), 255) << "the page colour reaches the second-last column";
    EXPECT_EQ(qAlpha(image.pixel(2549, 1000)), 0) << "the picture is drawn one pixel narrower";
    EXPECT_EQ(qAlpha(image.pixel(1000, 3299)), 0);
    // The object lands where its inches say: 60 px + 50 px in from the page at 96 dpi.
    const int x = int((50.0 + 100.0) * 300 / 96);
    const int y = int((50.0 + 30.0) * 300 / 96);
    EXPECT_NE(image.pixel(x, y), image.pixel(2000, 3000)) << "the object is drawn on the page";

    f.canvas->SetBackgroundDrawing(nullptr);
    QPixmap untouched(3, 3);
    EXPECT_FALSE(f.canvas->CurrentPageToPixmap(untouched, 300));
    EXPECT_EQ(untouched.size(), QSize(3, 3));
}

TEST(CanvasOutput, PdfHasOneVectorSheetPerPageWithItsOwnObjects)
{
    if (!HasPoppler())
        GTEST_SKIP() << "pdfinfo and pdftotext are not installed";
    CTestLogSink log;
    CCanvasOutputFixture f(true, 3);
    const QStringList words{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    for (int page = 1; page <= 3; ++page)
        f.AddWord(words.at(page - 1), page, 50, 50);
    f.AddWord(QStringLiteral("Shared"), 0, 50, 300);
    f.canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 2, CPropertyManager::kNotifyAlways);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("canvas.pdf"));

    EXPECT_TRUE(f.canvas->PrintCanvas(false, CPrinterAccess::kPdfPrinter, file)) << log.Texts().join('\n').toStdString();
    EXPECT_EQ(f.canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey), 2);
    EXPECT_FALSE(f.canvas->IsPrinting());
    ASSERT_EQ(PdfPages(file), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfPageText(file, page);
        for (int other = 1; other <= 3; ++other)
            EXPECT_EQ(text.contains(words.at(other - 1)), other == page) << "page " << page << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Shared"))) << page;
    }
    const QString images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    EXPECT_LE(images.split('\n', Qt::SkipEmptyParts).size(), 2) << "no picture of a page:\n" << images.toStdString();
}

TEST(CanvasOutput, DialogRangesAndCancelsDecideWhatPrints)
{
    if (!HasPoppler())
        GTEST_SKIP() << "pdfinfo and pdftotext are not installed";
    CScriptedPromptGuard prompts;
    CTestLogSink log;
    CCanvasOutputFixture f(true, 3);
    const QStringList words{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    for (int page = 1; page <= 3; ++page)
        f.AddWord(words.at(page - 1), page, 50, 50);
    QTemporaryDir folder;
    // The PDF options answer as the user would: the file and the range of the case.
    f.printer->DeleteChild(f.printer->GetPdfOptions(), false, false);
    auto* options = new CAnsweringOptions;
    f.printer->AddChild(options);

    struct Case
    {
        const char* what;
        QPrinter::PrintRange range;
        int from, to;
        QStringList printed;
    };
    const Case cases[] = {
        {"range 2 to 2", QPrinter::PageRange, 2, 2, {QStringLiteral("Beta")}},
        {"range 2 to 3", QPrinter::PageRange, 2, 3, {QStringLiteral("Beta"), QStringLiteral("Gamma")}},
        {"current page", QPrinter::CurrentPage, 0, 0, {QStringLiteral("Gamma")}},
        {"all pages", QPrinter::AllPages, 0, 0, words},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 3, CPropertyManager::kNotifyAlways);
        const QString file = folder.filePath(QString::fromLatin1(c.what).replace(' ', '_') + QStringLiteral(".pdf"));
        options->answer = 1;
        options->onOpen = [&](CPDFOptions* o) {
            o->SetStringProperty(CPDFOptions::kPDFFilePathKey, file, CPropertyManager::kSilent);
            o->SetIntProperty(CPDFOptions::kPDFPageOptionKey, int(c.range), CPropertyManager::kSilent);
            o->SetIntProperty(CPDFOptions::kPDFPageStartKey, c.from, CPropertyManager::kSilent);
            o->SetIntProperty(CPDFOptions::kPDFPageEndKey, c.to, CPropertyManager::kSilent);
        };
        EXPECT_TRUE(f.canvas->PrintCanvas(true, CPrinterAccess::kPdfPrinter, QString()))
            << log.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(f.canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey), 3);
        ASSERT_EQ(PdfPages(file), c.printed.size());
        for (int sheet = 1; sheet <= c.printed.size(); ++sheet) {
            const QString text = PdfPageText(file, sheet);
            for (const QString& word : words)
                EXPECT_EQ(text.contains(word), word == c.printed.at(sheet - 1)) << sheet << ": " << text.toStdString();
        }
    }

    // The PDF options cancelled: nothing written.
    options->answer = 0;
    options->onOpen = nullptr;
    f.canvas->ExportPDF();
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Export PDF canvas")));
    EXPECT_FALSE(f.canvas->PrintCanvas(true, CPrinterAccess::kPdfPrinter, folder.filePath("cancelled.pdf")));
    EXPECT_FALSE(QFile::exists(folder.filePath("cancelled.pdf")));

    // Cancelled: nothing printed, the dialog's outcome logged.
    prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Rejected));
    f.canvas->PrintCanvasSlot();
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Print canvas")));
    bool logged = false;
    for (const QString& line : log.Texts())
        logged = logged || (line.contains(QStringLiteral("PrintCanvas: After print dialog")) && line.contains("false"));
    EXPECT_TRUE(logged) << log.Texts().join('\n').toStdString();
}

TEST(CanvasOutput, NothingToPrintOrAFailingPageReportsFalse)
{
    CScriptedPromptGuard prompts;
    QTemporaryDir folder;
    {
        // The master page alone: a self-closing note for 3 seconds.
        CCanvasOutputFixture f(true, 1);
        f.canvas->DeletePage();
        ASSERT_EQ(f.canvas->GetAllCanvasPages()->GetChildCount(), 1);
        EXPECT_FALSE(f.canvas->PrintCanvas(false, CPrinterAccess::kPdfPrinter, folder.filePath("master.pdf")));
        ASSERT_EQ(prompts->Prompts().size(), 1);
        EXPECT_EQ(prompts->Prompts().at(0).kind, CScriptedPromptService::Kind::Countdown);
        EXPECT_EQ(prompts->Prompts().at(0).text, QStringLiteral("No pages to print.  "));
        EXPECT_EQ(prompts->Prompts().at(0).seconds, 3);
        EXPECT_FALSE(QFile::exists(folder.filePath("master.pdf")));
    }
    {
        // Pages that cannot be captured (no page background) make the whole print fail.
        CCanvasOutputFixture f(true, 2);
        f.canvas->SetBackgroundDrawing(nullptr);
        EXPECT_FALSE(f.canvas->PrintCanvas(false, CPrinterAccess::kPdfPrinter, folder.filePath("blank.pdf")));
        EXPECT_FALSE(f.canvas->IsPrinting());
    }
    {
        // Without the printer object nothing can print.
        CCanvasOutputFixture f(true, 2);
        f.fixture.root->answers.remove(outputtest::kPrinterRequest);
        CDumbObject::ResetWellKnownObjects();
        EXPECT_FALSE(f.canvas->PrintCanvas(false, CPrinterAccess::kPdfPrinter, folder.filePath("none.pdf")));
        EXPECT_FALSE(QFile::exists(folder.filePath("none.pdf")));
    }
}

// Text in a canvas PDF keeps the size it has on the screen, whatever resolution the PDF options
// give the printer, and the printer keeps that resolution afterwards.

#include "Graphics/CanvasOutputFixture.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>

namespace {

// Writes its word in a 12-point font.
class CPointWord : public CDragWidget
{
public:
    CPointWord() : CDragWidget(QStringLiteral("Word"), QString()) {}
    void DrawObject(QPainter* painter) override
    {
        painter->setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        painter->drawText(GetObjectRect(), Qt::AlignCenter, QStringLiteral("Twelve"));
    }
};

}  // namespace

TEST(CanvasPdfText, PointSizedTextKeepsItsSizeAndThePrinterItsResolution)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    outputtest::CCanvasOutputFixture f(false);
    auto* word = new CPointWord();
    const QRectF rect(QPointF(f.background->GetPageRect().topLeft()) + QPointF(50, 50), QSizeF(200, 60));
    word->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
    f.canvas->AddDragWidget(word, false);
    f.printer->GetPdfOptions()->SetIntProperty(CPDFOptions::kPDFExportQualityKey, 300, CPropertyManager::kSilent);
    QPrinter* pdf = f.printer->GetPrinter(CPrinterAccess::kPdfPrinter);
    ASSERT_NE(pdf, nullptr);
    pdf->setResolution(300);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("text.pdf"));
    ASSERT_TRUE(f.canvas->PrintCanvas(false, CPrinterAccess::kPdfPrinter, file));
    EXPECT_EQ(pdf->resolution(), 300);

    // The word's box in points: a Letter page is 612 points for the page's 816 screen pixels.
    const QString boxes = outputtest::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    const QRegularExpression wordBox(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">Twelve<"));
    const QRegularExpressionMatch match = wordBox.match(boxes);
    ASSERT_TRUE(match.hasMatch()) << boxes.toStdString();
    const double height = match.captured(2).toDouble() - match.captured(1).toDouble();
    EXPECT_GT(height, 9.0);
    EXPECT_LT(height, 18.0) << "a 12-point word";
}

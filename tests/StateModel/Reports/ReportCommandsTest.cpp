// The report's commands: where SaveReportPDF writes and when it asks, the PDF read back, a
// cancelled dialog, OpenReport and SaveReport without a method library, a save and open round
// trip by path, and PrintReport's result.

#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "StateModel/Reports/ReportFixture.h"
#include "StateModel/Reports/ReportPalette.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QStatusBar>

namespace {

using Answer = CScriptedPromptService::Answer;

bool Returned(CDataTransfer& transfer)
{
    const QVariant* value = transfer.GetArg(CDataTransfer::ReturnName());
    return value && value->toBool();
}

}  // namespace

TEST(ReportPdf, NamesTheFileAndAsksOnlyWhenShown)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "pdfinfo and pdftotext are not installed";
    reporttest::ReportFixture f;
    ASSERT_NE(f.Canvas(), nullptr);
    zvtest::ScriptedPrompts prompts;
    QTemporaryDir folder;
    const QString d = folder.path() + QStringLiteral("/");

    struct Case
    {
        QString path;
        QVariantList more;
        QString expected;
    };
    const Case cases[] = {
        {d + QStringLiteral("b"), {QStringLiteral("NoShow")}, d + QStringLiteral("b_Report.pdf")},
        {d + QStringLiteral("x.pdf"), {QStringLiteral("NoShow")}, d + QStringLiteral("x.pdf_Report.pdf")},
        {d + QStringLiteral("c_Report.pdf"), {QStringLiteral("NoShow")}, d + QStringLiteral("c_Report.pdf")},
        {d + QStringLiteral("b"), {QStringLiteral("NoShow"), QStringLiteral("no")}, d + QStringLiteral("b_Report_1.pdf")},
        {d + QStringLiteral("b"), {QStringLiteral("NoShow"), QStringLiteral("no")}, d + QStringLiteral("b_Report_2.pdf")},
    };
    for (const Case& c : cases) {
        QVariantList arguments{c.path};
        arguments << c.more;
        CDataTransfer result = f.Run("SaveReportPDF", arguments);
        EXPECT_TRUE(Returned(result)) << c.expected.toStdString() << ": " << result.m_errorMessage.toStdString();
        EXPECT_TRUE(QFileInfo::exists(c.expected)) << c.expected.toStdString();
    }
    EXPECT_TRUE(prompts.service->Prompts().isEmpty()) << "no dialog for NoShow";

    // Without Arg3 an existing file is replaced in place.
    const QString replaced = d + QStringLiteral("b_Report.pdf");
    const QDateTime before = QFileInfo(replaced).lastModified();
    CDataTransfer again = f.Run("SaveReportPDF", {d + QStringLiteral("b"), QStringLiteral("NoShow")});
    EXPECT_TRUE(Returned(again));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("b_Report_3.pdf")));
    EXPECT_GE(QFileInfo(replaced).lastModified(), before);

    // The PDF reads back: one page per report page, with the header drawn as text.
    EXPECT_EQ(reporttest::PdfPages(replaced), 1);
    const QString text = reporttest::RunTool(QStringLiteral("pdftotext"), {replaced, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Branvik"))) << text.toStdString();
}

TEST(ReportPdf, ShowAsksWithTheDialogWhoseAnswerReplacesThePath)
{
    reporttest::ReportFixture f;
    ASSERT_NE(f.Canvas(), nullptr);
    zvtest::ScriptedPrompts prompts;
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("chosen"));
    prompts.service->Expect(Answer::Files({chosen}));
    CDataTransfer shown = f.Run("SaveReportPDF", {folder.filePath(QStringLiteral("given")), QStringLiteral(" show ")});
    EXPECT_TRUE(Returned(shown)) << shown.m_errorMessage.toStdString();
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral(".pdf")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("given_Report.pdf"))));
    ASSERT_EQ(prompts.service->Prompts().size(), 1);
    EXPECT_EQ(prompts.service->Prompts().first().title, QStringLiteral("Export Report PDF"));

    // No Arg2 shows the dialog too; cancelling it writes nothing and says no "Done".
    f.model.tree.statusBar.clearMessage();
    CDataTransfer cancelled = f.Run("SaveReportPDF", {folder.filePath(QStringLiteral("other"))});
    EXPECT_FALSE(Returned(cancelled));
    EXPECT_EQ(prompts.service->Prompts().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("other_Report.pdf"))));
    EXPECT_NE(f.model.tree.statusBar.currentMessage(), QStringLiteral("Done saving report PDF."));
}

TEST(ReportFile, WithoutMethodLibraryOpenAndSaveFailInThePacket)
{
    reporttest::ReportFixture f;
    ASSERT_NE(f.Canvas(), nullptr);
    zvtest::ScriptedPrompts prompts;
    for (const char* command : {"OpenReport", "SaveReport"}) {
        CDataTransfer result = f.Run(command);
        EXPECT_NE(result.m_errorCode, CDataTransfer::kSuccess) << command;
        EXPECT_FALSE(result.m_errorMessage.isEmpty()) << command;
    }
    EXPECT_TRUE(prompts.service->Prompts().isEmpty());
}

TEST(ReportFile, SavesToAGivenPathWithoutDialogAndReadsItBack)
{
    reporttest::ReportFixture f;
    CCanvasWidget* canvas = f.Canvas();
    ASSERT_NE(canvas, nullptr);
    zvtest::ScriptedPrompts prompts;
    auto* note = new CDragLabel(QStringLiteral("Text"), QStringLiteral("Note"), QString());
    note->SetStringProperty(CDragLabel::kLabelTextKey, QStringLiteral("kept in the file"), CPropertyManager::kSilent);
    canvas->AddDragWidget(note, true);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mine.zvr"));
    CDataTransfer saved = f.Run("SaveReport", {path});
    EXPECT_TRUE(Returned(saved)) << saved.m_errorMessage.toStdString();
    EXPECT_TRUE(prompts.service->Prompts().isEmpty()) << "a script that names its file is not stopped";

    f.Run("NewReport");
    ASSERT_EQ(canvas->FindDragWidgetByName(QStringLiteral("Note")), nullptr);
    CDataTransfer opened = f.Run("OpenReport", {path});
    EXPECT_TRUE(Returned(opened)) << opened.m_errorMessage.toStdString();
    CCanvasWidget* after = f.report->GetReportCanvas();
    ASSERT_NE(after, nullptr);
    CDragWidget* back = after->FindDragWidgetByName(QStringLiteral("Note"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStringProperty(CDragLabel::kLabelTextKey), QStringLiteral("kept in the file"));
    EXPECT_EQ(after->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Report"));
    EXPECT_TRUE(prompts.service->Prompts().isEmpty());

    // A report read before its editor was ever built (a batch without a window) keeps the stored
    // editor: built later, it gets its palette, and neither a second editor nor the default page.
    reporttest::ReportFixture g;
    ASSERT_NE(g.report, nullptr);
    ASSERT_FALSE(g.report->IsEditorBuilt());
    ASSERT_TRUE(g.report->Open(path, false, true));
    CCanvasWidget* stored = g.Canvas();
    ASSERT_NE(stored, nullptr);
    int editors = 0;
    for (CDumbObject* child : g.report->GetChildren())
        editors += child->GetName().startsWith(QStringLiteral("Report Editor"));
    EXPECT_EQ(editors, 1);
    EXPECT_NE(stored->FindDragWidgetByName(QStringLiteral("Note")), nullptr);
    int titles = 0;
    for (CDragWidget* widget : stored->GetDragWidgetsOfClass(QStringLiteral("CDragLabel")))
        titles += widget->GetName().startsWith(QStringLiteral("TitleLabel"));
    EXPECT_EQ(titles, 1);
    int modes = 0;
    for (CCanvasActionMode* mode : stored->GetActionModes())
        modes += dynamic_cast<CCanvasCreationMode*>(mode) != nullptr;
    EXPECT_EQ(modes, zv::report::kPaletteEntries);
}

TEST(ReportPrint, ReturnsWhatThePrintGave)
{
    reporttest::ReportFixture f;
    ASSERT_NE(f.Canvas(), nullptr);
    zvtest::ScriptedPrompts prompts;
    // This machine's paper printer is a PDF writer without a file, so the print job fails: the
    // command says so instead of reporting success.
    CDataTransfer result = f.Run("PrintReport", {false});
    const QVariant* value = result.GetArg(CDataTransfer::ReturnName());
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->toBool());
    EXPECT_TRUE(prompts.service->Prompts().isEmpty() || prompts.service->Prompts().first().kind != CScriptedPromptService::Kind::Dialog)
        << "no print dialog when Arg1 is false";
}

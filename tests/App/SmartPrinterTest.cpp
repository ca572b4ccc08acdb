// The printer object: its two devices made once per process by the creation thread, the waits on
// that thread, the PDF dialog road that configures the PDF printer, beginning a painter with its
// failures and warnings, the set-up commands, and the collection of objects by class.

#include "App/CPDFOptions.h"
#include "App/CSmartApplication.h"
#include "App/CSmartPrinter.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CSmartWizardPage.h"
#include "support/CTestLogSink.h"
#include "support/PreferencesFixture.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QIntValidator>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>

#include <atomic>

namespace {

// Options whose dialog answers as scripted and records what it was opened with.
class CAnsweringPdfOptions : public CPDFOptions
{
public:
    explicit CAnsweringPdfOptions(int answer) : CPDFOptions(QStringLiteral("PDF Output Options"), QString()), answer(answer) {}

    int EditProperties(bool /*modal*/, QWidget* /*parent*/) override
    {
        ++opened;
        fileAtOpen = GetStringProperty(kPDFFilePathKey);
        for (const qint32 key : {kPDFPageOptionKey, kPDFPageStartKey, kPDFPageEndKey})
            visibleAtOpen.append(FindPropertyItem(key)->visible);
        for (const qint32 key : {kPDFPageStartKey, kPDFPageEndKey}) {
            const auto* validator = dynamic_cast<const QIntValidator*>(GetPropertyValidator(key));
            rangeAtOpen.append(validator ? QPair<int, int>(validator->bottom(), validator->top()) : QPair<int, int>(0, 0));
        }
        if (onOpen)
            onOpen(this);
        return answer;
    }

    int answer;
    int opened = 0;
    QString fileAtOpen;
    QList<bool> visibleAtOpen;
    QList<QPair<int, int>> rangeAtOpen;
    std::function<void(CPDFOptions*)> onOpen;
};

// A printer object that gets the devices, under a test root with the preferences.
class SmartPrinter : public ::testing::Test
{
protected:
    SmartPrinter()
    {
        CSmartPrinter::ForgetPrintersCreatedForTesting();
        printer = new CSmartPrinter(QStringLiteral("Printer"), QStringLiteral("The application's printer"));
        fixture.root->AddChild(printer);
    }

    // Puts test-side options in place of the printer's own.
    CAnsweringPdfOptions* AnsweringOptions(int answer)
    {
        printer->DeleteChild(printer->GetPdfOptions(), false, false);
        auto* options = new CAnsweringPdfOptions(answer);
        printer->AddChild(options);
        return options;
    }

    static int CountPdfPages(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QString text = QString::fromLatin1(file.readAll());
        return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
    }

    preftest::CPreferencesFixture fixture{{CPDFOptions::kPDFExportQualityKey}};
    CSmartPrinter* printer = nullptr;
    QTemporaryDir folder;
};

CDataTransfer RunCommand(CSmartPrinter* printer, const char* command)
{
    CDataTransfer packet;
    CActionManager::ExecuteAction(printer, QStringLiteral("CSmartPrinter"), QString::fromLatin1(command), &packet);
    return packet;
}

bool HasLineStartingWith(const CTestLogSink& log, const QString& start)
{
    for (const QString& line : log.Texts()) {
        if (line.startsWith(start))
            return true;
    }
    return false;
}

}  // namespace

TEST_F(SmartPrinter, TheFirstPrinterObjectGetsBothDevicesALaterOneNone)
{
    QPrinter* paper = printer->GetPrinter(CSmartPrinter::kPaperPrinter);
    QPrinter* pdf = printer->GetPrinter(CSmartPrinter::kPdfPrinter);
    ASSERT_NE(paper, nullptr);
    ASSERT_NE(pdf, nullptr);
    EXPECT_NE(paper, pdf);
    EXPECT_EQ(printer->GetPrinter(2), paper);
    EXPECT_EQ(pdf->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(pdf->pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer->GetClassName(), QStringLiteral("CSmartPrinter"));
    EXPECT_TRUE(printer->GetPropertyItems().isEmpty());

    // The PDF printer takes the options' quality whenever it is handed out.
    printer->GetPdfOptions()->SetIntProperty(CPDFOptions::kPDFExportQualityKey, 600, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(printer->GetPrinter(CSmartPrinter::kPdfPrinter)->resolution(), 600);

    CTestLogSink log;
    CScriptedPromptGuard prompts;
    auto* second = new CSmartPrinter(QStringLiteral("Second"), QString());
    fixture.root->AddChild(second);
    EXPECT_EQ(second->GetPrinter(0), nullptr);
    EXPECT_EQ(second->GetPrinter(1), nullptr);
    QPainter painter;
    EXPECT_FALSE(second->BeginPrinterPainting(&painter, 1, true));
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("No printer object")));
    EXPECT_FALSE(second->PreparePdfPrinter(QString(), 1));

    const CDataTransfer setup = RunCommand(second, "SetupPrinter");
    ASSERT_NE(setup.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(setup.GetArg(CDataTransfer::ReturnName())->toULongLong(), ObjectAddress(second));
    const CDataTransfer page = RunCommand(second, "PageSetup");
    EXPECT_EQ(page.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST(SmartPrinterCreation, EveryOperationWaitsForASlowCreation)
{
    std::atomic<bool> made{false};
    CSmartPrinter::SetCreationHookForTesting([&made] {
        QThread::msleep(300);
        made = true;
    });
    CSmartPrinter::ForgetPrintersCreatedForTesting();
    {
        CSmartPrinter printer(QStringLiteral("Printer"), QString());
        // Right after construction the worker is still asleep: the device comes only after it.
        EXPECT_NE(printer.GetPrinter(CSmartPrinter::kPaperPrinter), nullptr);
        EXPECT_TRUE(made);
    }
    made = false;
    CSmartPrinter::ForgetPrintersCreatedForTesting();
    {
        CTestLogSink log;
        CSmartPrinter printer(QStringLiteral("Printer"), QString());
        QPainter painter;
        EXPECT_FALSE(printer.BeginPrinterPainting(&painter, CSmartPrinter::kPdfPrinter, false));
        EXPECT_TRUE(made);
        EXPECT_FALSE(log.Texts().contains(QStringLiteral("No printer object")));
    }
    made = false;
    CSmartPrinter::ForgetPrintersCreatedForTesting();
    {
        // Destroyed while the worker still runs: it is waited for, never cut off.
        CSmartPrinter printer(QStringLiteral("Printer"), QString());
    }
    EXPECT_TRUE(made);
    CSmartPrinter::SetCreationHookForTesting(nullptr);
}

TEST_F(SmartPrinter, CommandsAreRegisteredWithTheirHelpTexts)
{
    const CRegisterAction* setup = CActionManager::FindAction(QStringLiteral("CSmartPrinter"), QStringLiteral("SetupPrinter"));
    const CRegisterAction* page = CActionManager::FindAction(QStringLiteral("CSmartPrinter"), QStringLiteral("PageSetup"));
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(setup->helpText, QStringLiteral("Displays the Print Setup dialog.(e.g. SetupPrinter(); )"));
    EXPECT_EQ(page->helpText, QStringLiteral("Displays the Page Setup dialog.(e.g. PageSetup(); )"));
    EXPECT_EQ(CActionManager::GetGlobalActionNames().value(QStringLiteral("SetupPrinter")), QStringLiteral("CSmartPrinter"));
    EXPECT_EQ(CActionManager::GetGlobalActionNames().value(QStringLiteral("PageSetup")), QStringLiteral("CSmartPrinter"));
}

TEST_F(SmartPrinter, PageSetupAnswersWhetherItWasAcceptedAndSetupPrinterAnswersThePrinter)
{
    CScriptedPromptGuard prompts;
    prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Accepted));
    const CDataTransfer accepted = RunCommand(printer, "PageSetup");
    ASSERT_NE(accepted.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_TRUE(accepted.GetArg(CDataTransfer::ReturnName())->toBool());

    prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Rejected));
    const CDataTransfer cancelled = RunCommand(printer, "PageSetup");
    ASSERT_NE(cancelled.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_FALSE(cancelled.GetArg(CDataTransfer::ReturnName())->toBool());

    prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Rejected));
    const CDataTransfer setup = RunCommand(printer, "SetupPrinter");
    ASSERT_NE(setup.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(setup.GetArg(CDataTransfer::ReturnName())->toULongLong(), ObjectAddress(printer));

    const auto& asked = prompts->Prompts();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.at(0).kind, CScriptedPromptService::Kind::Dialog);
    EXPECT_TRUE(asked.at(0).widgetClass.contains(QStringLiteral("PageSetupDialog"))) << asked.at(0).widgetClass.toStdString();
    EXPECT_TRUE(asked.at(2).widgetClass.contains(QStringLiteral("PrintDialog"))) << asked.at(2).widgetClass.toStdString();
    EXPECT_TRUE(prompts->UnansweredReport().isEmpty()) << prompts->UnansweredReport().toStdString();
}

TEST_F(SmartPrinter, AnEmptyFileNameProposesUntitledInTheNearestExistingFolder)
{
    CAnsweringPdfOptions* options = AnsweringOptions(0);
    struct Case
    {
        QString exportPath;
        QString expected;
    };
    const QString existing = folder.path() + QStringLiteral("/");
    const Case cases[] = {
        {existing, existing + QStringLiteral("Untitled.pdf")},
        {folder.path(), existing + QStringLiteral("Untitled.pdf")},  // the slash is added
        {existing + QStringLiteral("missing/deeper/"), existing + QStringLiteral("Untitled.pdf")},
        {QStringLiteral("zv_no_such_folder/sub/"), CFileUtils::GetUserDocumentsFolder(false) + QStringLiteral("Untitled.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exportPath.toStdString());
        printer->SetPdfExportPath(c.exportPath);
        EXPECT_EQ(options->GetStringProperty(CPDFOptions::kPDFExportPathKey), c.exportPath);
        EXPECT_FALSE(printer->PreparePdfPrinter(QString(), 1));
        EXPECT_EQ(options->fileAtOpen, c.expected);
    }
    // A given file keeps its name and moves to the nearest folder that exists.
    EXPECT_FALSE(printer->PreparePdfPrinter(existing + QStringLiteral("gone/report.pdf"), 1));
    EXPECT_EQ(options->fileAtOpen, existing + QStringLiteral("report.pdf"));
}

TEST_F(SmartPrinter, TheDialogShowsThePageRangeOnlyForDocumentsOfSeveralPages)
{
    CAnsweringPdfOptions* options = AnsweringOptions(1);
    QPrinter* pdf = printer->GetPrinter(CSmartPrinter::kPdfPrinter);
    pdf->setPrintRange(QPrinter::Selection);
    pdf->setFromTo(2, 3);
    options->SetIntProperty(CPDFOptions::kPDFPageOptionKey, 2, CPropertyManager::kNotifyAlways);
    options->SetIntProperty(CPDFOptions::kPDFPageStartKey, 1, CPropertyManager::kNotifyAlways);
    options->SetIntProperty(CPDFOptions::kPDFPageEndKey, 1, CPropertyManager::kNotifyAlways);
    options->SetIntProperty(CPDFOptions::kPDFPageSizeKey, 7, CPropertyManager::kNotifyAlways);
    options->SetIntProperty(CPDFOptions::kPDFExportQualityKey, 150, CPropertyManager::kNotifyAlways);

    const QString onePage = folder.path() + QStringLiteral("/one.pdf");
    ASSERT_TRUE(printer->PreparePdfPrinter(onePage, 1));
    EXPECT_EQ(options->visibleAtOpen, (QList<bool>{false, false, false}));
    EXPECT_EQ(pdf->outputFileName(), onePage);
    EXPECT_EQ(pdf->pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(pdf->resolution(), 150);
    EXPECT_EQ(pdf->printRange(), QPrinter::Selection);
    EXPECT_EQ(pdf->fromPage(), 2);
    EXPECT_EQ(pdf->toPage(), 3);

    // Five pages: the rows are shown and bounded by the page count; the dialog's choice is taken.
    options->visibleAtOpen.clear();
    options->onOpen = [](CPDFOptions* o) {
        o->SetIntProperty(CPDFOptions::kPDFPageStartKey, 2, CPropertyManager::kNotifyAlways);
        o->SetIntProperty(CPDFOptions::kPDFPageEndKey, 4, CPropertyManager::kNotifyAlways);
        o->SetIntProperty(CPDFOptions::kPDFPageSizeKey, 71, CPropertyManager::kNotifyAlways);
        o->SetIntProperty(CPDFOptions::kPDFExportQualityKey, 600, CPropertyManager::kNotifyAlways);
    };
    const QString fivePages = folder.path() + QStringLiteral("/five.pdf");
    ASSERT_TRUE(printer->PreparePdfPrinter(fivePages, 5));
    EXPECT_EQ(options->visibleAtOpen, (QList<bool>{true, true, true}));
    ASSERT_EQ(options->rangeAtOpen.size(), 4);
    EXPECT_EQ(options->rangeAtOpen.at(2), (QPair<int, int>(1, 5)));
    EXPECT_EQ(options->rangeAtOpen.at(3), (QPair<int, int>(1, 5)));
    EXPECT_EQ(pdf->outputFileName(), fivePages);
    EXPECT_EQ(pdf->pageLayout().pageSize().id(), QPageSize::ExecutiveStandard);
    EXPECT_EQ(pdf->resolution(), 600);
    EXPECT_EQ(pdf->printRange(), QPrinter::PageRange);
    EXPECT_EQ(pdf->fromPage(), 2);
    EXPECT_EQ(pdf->toPage(), 4);
}

TEST_F(SmartPrinter, ACancelledDialogSetsOnlyTheResolution)
{
    CAnsweringPdfOptions* options = AnsweringOptions(0);
    QPrinter* pdf = printer->GetPrinter(CSmartPrinter::kPdfPrinter);
    const QString before = pdf->outputFileName();
    options->SetIntProperty(CPDFOptions::kPDFExportQualityKey, 1200, CPropertyManager::kNotifyAlways);
    options->SetIntProperty(CPDFOptions::kPDFPageSizeKey, 8, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(printer->PreparePdfPrinter(folder.path() + QStringLiteral("/x.pdf"), 5));
    EXPECT_EQ(options->opened, 1);
    EXPECT_EQ(pdf->resolution(), 1200);
    EXPECT_EQ(pdf->outputFileName(), before);
    EXPECT_EQ(pdf->pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(pdf->printRange(), QPrinter::AllPages);

    // The options' own dialog, cancelled by the user: the export is abandoned.
    printer->DeleteChild(options, false, false);
    auto* own = new CPDFOptions(QStringLiteral("PDF Output Options"), QString());
    printer->AddChild(own);
    CScriptedPromptGuard prompts;
    prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Rejected));
    EXPECT_FALSE(printer->PreparePdfPrinter(QString(), 1));
    EXPECT_TRUE(prompts->UnansweredReport().isEmpty()) << prompts->UnansweredReport().toStdString();
}

TEST_F(SmartPrinter, TwoPagesPaintedGiveAPdfOfTwoPagesAndASecondPainterIsRefused)
{
    CTestLogSink log;
    QPrinter* pdf = printer->GetPrinter(CSmartPrinter::kPdfPrinter);
    const QString path = folder.path() + QStringLiteral("/two.pdf");
    pdf->setOutputFileName(path);
    QPainter painter;
    ASSERT_TRUE(printer->BeginPrinterPainting(&painter, CSmartPrinter::kPdfPrinter, true));
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Activating painting on the printer")));
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Printer painter active: true")));

    QPainter second;
    EXPECT_FALSE(printer->BeginPrinterPainting(&second, CSmartPrinter::kPdfPrinter, true));
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Printer object already active")));
    EXPECT_TRUE(painter.isActive());
    EXPECT_FALSE(second.isActive());

    painter.drawText(100, 100, QStringLiteral("first"));
    ASSERT_TRUE(pdf->newPage());
    painter.drawText(100, 100, QStringLiteral("second"));
    ASSERT_TRUE(painter.end());
    EXPECT_EQ(CountPdfPages(path), 2);
}

TEST_F(SmartPrinter, AnUnwritablePdfFileIsLoggedAndReported)
{
    CTestLogSink log;
    CScriptedPromptGuard prompts;
    QPrinter* pdf = printer->GetPrinter(CSmartPrinter::kPdfPrinter);
    const QString path = folder.path() + QStringLiteral("/no/such/folder/out.pdf");
    pdf->setOutputFileName(path);
    QPainter painter;
    EXPECT_FALSE(printer->BeginPrinterPainting(&painter, CSmartPrinter::kPdfPrinter, true));
    EXPECT_FALSE(painter.isActive());
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Printer painter active: false")));
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Printer output format: 1")));
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Output file: ") + path));
    EXPECT_TRUE(HasLineStartingWith(log, QStringLiteral("Printer valid: ")));
    EXPECT_TRUE(HasLineStartingWith(log, QStringLiteral("Printer name: ")));

    const auto& asked = prompts->Prompts();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).title, QStringLiteral("PDF Export Failure"));
    EXPECT_EQ(asked.at(0).text, QStringLiteral("The PDF export failed to write the file:  %1.  \n\nPlease check that the "
                                               "path to the file exists and that you have permissions to write to it.  ")
                                    .arg(path));
    EXPECT_EQ(asked.at(0).icon, CScriptedPromptService::Icon::Warning);
    EXPECT_EQ(asked.at(0).buttons, CPromptService::Buttons(CPromptService::Ok));

    // Without errors shown the same failure asks nothing.
    EXPECT_FALSE(printer->BeginPrinterPainting(&painter, CSmartPrinter::kPdfPrinter, false));
    EXPECT_EQ(prompts->Prompts().size(), 1);
}

TEST_F(SmartPrinter, APaperPrinterThatCannotPrintShowsThePrintFailure)
{
    CTestLogSink log;
    CScriptedPromptGuard prompts;
    QPainter painter;
    if (printer->BeginPrinterPainting(&painter, CSmartPrinter::kPaperPrinter, true)) {
        painter.end();
        GTEST_SKIP() << "a printer is installed on this machine; its failure cannot be provoked";
    }
    const auto& asked = prompts->Prompts();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).title, QStringLiteral("Print Failure"));
    EXPECT_EQ(asked.at(0).text, QStringLiteral("The print job failed.  Please check that your printer is connected and "
                                               "functioning properly.  "));
}

TEST_F(SmartPrinter, ThePdfQualityIsAPreferenceOfTheOptions)
{
    CConfigurationSection* graphics = fixture.Section(QStringLiteral("Graphics"));
    ASSERT_NE(graphics, nullptr);
    const CConfigurationItem* item = graphics->FindItem(CPDFOptions::kPDFExportQualityKey);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->GetClassNames().contains(QStringLiteral("CPDFOptions")));
    graphics->SetIntProperty(CPDFOptions::kPDFExportQualityKey, 1200, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(printer->GetPrinter(CSmartPrinter::kPdfPrinter)->resolution(), 1200);
}

TEST(CollectObjectsOfClass, PreOrderFromTheStartWithTheValueFilterAndNoDescentBelowLeaves)
{
    treetest::CTestRoot root;
    auto* top = new CSmartObject(QStringLiteral("Top"), QString());
    root.AddChild(top);
    auto* first = new CPDFOptions(QStringLiteral("First"), QString());  // quality by default 300
    auto* branch = new CSmartObject(QStringLiteral("Branch"), QString());
    auto* closed = new CSmartObject(QStringLiteral("Closed"), QString());
    top->AddChild(first);
    top->AddChild(branch);
    top->AddChild(closed);
    auto* second = new CPDFOptions(QStringLiteral("Second"), QString());
    auto* third = new CPDFOptions(QStringLiteral("Third"), QString());
    branch->AddChild(second);
    branch->AddChild(third);
    auto* hidden = new CPDFOptions(QStringLiteral("Hidden"), QString());
    closed->AddChild(hidden);
    // An object that says it holds no children is not descended into.
    closed->SetIntProperty(CDumbObject::kSmartSystemTypeKey, 0, CPropertyManager::kSilent);
    second->SetIntProperty(CPDFOptions::kPDFExportQualityKey, 600, CPropertyManager::kSilent);
    third->SetIntProperty(CPDFOptions::kPDFExportQualityKey, 300, CPropertyManager::kSilent);

    QList<CDumbObject*> list;
    CollectObjectsOfClass(top, QStringLiteral("CDumbObject"), list);
    EXPECT_EQ(list, (QList<CDumbObject*>{top, first, branch, second, third, closed}));

    list.clear();
    CollectObjectsOfClass(top, QStringLiteral("CSmartObject"), list);
    EXPECT_EQ(list, (QList<CDumbObject*>{top, branch, closed}));

    list.clear();
    CollectObjectsOfClass(top, QStringLiteral("CPDFOptions"), list, QStringLiteral("PDFExportQuality"), 300);
    EXPECT_EQ(list, (QList<CDumbObject*>{first, third}));

    list.clear();
    CollectObjectsOfClass(second, QStringLiteral("CPDFOptions"), list);
    EXPECT_EQ(list, (QList<CDumbObject*>{second}));

    list.clear();
    CollectObjectsOfClass(top, QStringLiteral("CSmartPrinter"), list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(SmartPrinter, AWizardPagePrintsItsPictureOnlyAfterTheDialogIsAccepted)
{
    CDumbObject::ResetWellKnownObjects();
    fixture.root->answers.insert(CSmartApplication::APP_GET_PRINTER, ObjectAddress(printer));
    auto* page = new CSmartWizardPage(QStringLiteral("Start"), QStringLiteral("Choose an option"), 0);
    fixture.root->AddChild(page);
    page->resize(120, 80);
    ASSERT_NE(printer->GetPrinter(CSmartPrinter::kPaperPrinter), nullptr);
    const QString painting = QStringLiteral("Activating painting on the printer");

    CScriptedPromptGuard prompts;
    CTestLogSink log;
    prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Rejected));
    page->OnPrint();
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts().front().widgetClass, QStringLiteral("QPrintDialog"));
    EXPECT_FALSE(log.Texts().contains(painting)) << "a cancelled dialog prints nothing";

    // Accepted, the page is painted on the paper printer.  This machine has no installed printer,
    // so Qt's stand-in device cannot begin and the user is told; with a printer the picture prints.
    prompts->ClearPrompts();
    prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Accepted));
    page->OnPrint();
    EXPECT_TRUE(log.Texts().contains(painting));
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts()[1].title, QStringLiteral("Print Failure"));

    // Without a printer object nothing is asked.
    CDumbObject::ResetWellKnownObjects();
    fixture.root->answers.remove(CSmartApplication::APP_GET_PRINTER);
    prompts->ClearPrompts();
    page->OnPrint();
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    fixture.root->DeleteChild(page, false, false);
    CDumbObject::ResetWellKnownObjects();
}

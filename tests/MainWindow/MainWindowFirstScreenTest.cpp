// What a user sees and can do on the first screen of the started program: the restricted view,
// the status bar before and after the first tick, the title, the commands on offer, opening a
// document from the Home tab, and the start page of the develop view.

#include "MainWindowRun.h"

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CAppInfo.h"
#include "Information/CAllInformation.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "WidgetComponents/CRibbonBar.h"
#include "WidgetComponents/CRibbonTab.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using zv::test::BasicLines;
using zv::test::CellTypeNames;
using zv::test::MainWindowRun;

namespace {

QString StatusText(CZorvaneMainWindow* window, const char* name)
{
    const QLabel* label = window->statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label>");
}

// The status bar's items left to right: object name and text (the progress bar by name only).
QStringList StatusItems(CZorvaneMainWindow* window)
{
    QStringList items;
    for (const char* name : {"Number Of Packet Events", "Current File", "Number Of Events", "Auto Comp", "Normalize", "Stats"})
        items << QString::fromLatin1(name) + QStringLiteral(": ") + StatusText(window, name);
    return items;
}

// The ribbon tab's button whose face is the action.
QToolButton* ButtonOf(CRibbonTab* tab, const QAction* action)
{
    for (QToolButton* button : tab->findChildren<QToolButton*>()) {
        if (button->defaultAction() == action)
            return button;
    }
    return nullptr;
}

}  // namespace

ZV_OWN_PROCESS_TEST(MainWindowFirstScreen, StartUpShowsTheRestrictedViewOpensADocumentAndOffersTheStartPage)
{
    MainWindowRun w(false);  // started, no tick yet
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);
    CRibbonBar* ribbon = window->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);

    // The restricted view: four ribbon tabs with Home in front, the Report page in front.
    QStringList tabs;
    for (int i = 0; i < ribbon->count(); ++i)
        tabs << ribbon->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"File", "Home", "Insert", "Help"}));
    EXPECT_EQ(ribbon->currentWidget(), window->GetHomeTab());
    EXPECT_FALSE(window->IsDevelopMode());
    EXPECT_FALSE(window->GetDevelopCheckBox()->isChecked());
    EXPECT_EQ(window->GetMainTabWidget()->GetCurrentTabWidget(), window->GetReportPage());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled - ") + window->GetAppInfo()->GetAppShortName());

    // Until the first tick the status bar shows the texts it was built with.
    auto* progress = window->statusBar()->findChild<QProgressBar*>(QStringLiteral("Progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisibleTo(window->statusBar()));
    EXPECT_EQ(progress->width(), 200);
    EXPECT_EQ(StatusItems(window), (QStringList{"Number Of Packet Events: 0 Events", "Current File: File Name",
                                                "Number Of Events: 0 Events", "Auto Comp: Comp Off",
                                                "Normalize: Norm Off", "Stats: Stats"}));

    // The first tick, as the running program delivers it: no file read, statistics not tracked.
    w.run.clock.Advance(1100);
    QCoreApplication::processEvents();
    EXPECT_EQ(StatusText(window, "Current File"), QString());
    EXPECT_EQ(StatusText(window, "Number Of Events"), QString());
    // "Stats" reads the two statistics units, and is empty while they are not published.
    auto* information = w.run.app->FindAllInformation();
    ASSERT_NE(information, nullptr);
    const bool statsPublished =
        information->FindUnitInSection(QStringLiteral("General Analysis"), QStringLiteral("Track Statistics"))
        && information->FindUnitInSection(QStringLiteral("General Analysis"), QStringLiteral("Number Of Stats"));
    EXPECT_EQ(StatusText(window, "Stats"), statsPublished ? QStringLiteral("Stats Off [0]") : QString());

    // What the first screen offers, a few commands of each availability rule: no batch item, no
    // cell-type page in front, no statistics, one data set at most, nothing running ("Stop" stays
    // on: the batch tool bar always offers it).
    struct Offer
    {
        const char* rule;
        int row;
        bool enabled;
    };
    const Offer offers[] = {{"A Open Document", CZorvaneMainWindow::kOpenDocumentRow, true},
                            {"A Add FCS Files", CZorvaneMainWindow::kAddFCSFilesRow, true},
                            {"B Save Document", CZorvaneMainWindow::kSaveDocumentRow, true},
                            {"B Paste", CZorvaneMainWindow::kPasteRow, true},
                            {"C New Project", CZorvaneMainWindow::kNewMethodRow, true},
                            {"C Develop", CZorvaneMainWindow::kDevelopRow, true},
                            {"D Printer Setup", CZorvaneMainWindow::kPrinterSetupRow, true},
                            {"E Open Cell Type", 39, false},
                            {"E Select Measurements", CZorvaneMainWindow::kSelectMeasurementsRow, false},
                            {"F Read File", CZorvaneMainWindow::kReadFileRow, false},
                            {"F Remove", CZorvaneMainWindow::kRemoveFilesRow, false},
                            {"G Cell Type Wizard", CZorvaneMainWindow::kCellTypeWizardRow, true},
                            {"H Apply Stats to Model", CZorvaneMainWindow::kApplyStatsRow, false},
                            {"I Change Dataset", CZorvaneMainWindow::kChangeDatasetRow, false},
                            {"J Save Cell Type", 40, false},
                            {"K Classify File", CZorvaneMainWindow::kClassifyFileRow, false},
                            {"L Step Review", CZorvaneMainWindow::kStepReviewRow, true},
                            {"M Run", CZorvaneMainWindow::kRunRow, false},
                            {"M Next", CZorvaneMainWindow::kNextRow, false},
                            {"N Stop", CZorvaneMainWindow::kStopRow, true}};
    for (const Offer& offer : offers) {
        QAction* action = window->GetAction(offer.row);
        ASSERT_NE(action, nullptr) << offer.rule;
        EXPECT_EQ(action->isEnabled(), offer.enabled) << offer.rule;
    }
    EXPECT_TRUE(window->GetDevelopCheckBox()->isEnabled());
    EXPECT_TRUE(window->GetMethodSelector()->isEnabled());

    // A document with two cell types, saved by the program, then replaced by a new empty one.
    window->SetCommandProcessor(w.realProcessor);
    auto* processor = dynamic_cast<CCommandProcessor*>(w.realProcessor);
    ASSERT_NE(processor, nullptr);
    auto* document = dynamic_cast<CZV_CellTypeMap*>(w.run.app->FindCellTypeMap());
    ASSERT_NE(document, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + QStringLiteral("/Blood Panel.zv");
    ASSERT_NE(document->AddNewCellType(QStringLiteral("Lymphocytes")), nullptr);
    ASSERT_NE(document->AddNewCellType(QStringLiteral("Monocytes")), nullptr);
    const CDataTransfer saved = processor->Submit(
        QStringLiteral("SaveDocument(") + ScriptQuote(path) + QStringLiteral(",\"NoShow\",\"Replace\");"), false);
    ASSERT_EQ(saved.m_errorCode, CDataTransfer::kSuccess) << saved.m_errorMessage.toStdString();
    ASSERT_TRUE(QFile::exists(path));
    w.run.prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
    processor->Submit(QStringLiteral("InitializeCellTypeMap();"), false);
    w.run.prompts->ClearAnswers();
    ASSERT_FALSE(CellTypeNames(document).contains(QStringLiteral("Lymphocytes")));
    ASSERT_FALSE(CellTypeNames(document).contains(QStringLiteral("Monocytes")));

    // Home's "Open": the caption in the log, the line queued, and once the line runs the file
    // picked in the dialog comes in with its cell types.
    QToolButton* open = ButtonOf(window->GetHomeTab(), window->GetAction(CZorvaneMainWindow::kOpenDocumentRow));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isEnabled());
    CDelayedCommands* delayed = processor->GetDelayedCommands();
    ASSERT_NE(delayed, nullptr);
    w.Clear();
    open->click();
    EXPECT_EQ(BasicLines(w.log).value(0), QStringLiteral("Open Document"));
    EXPECT_EQ(delayed->PendingTexts(), QStringList{QStringLiteral("OpenDocument();")});
    w.run.prompts->Expect(CScriptedPromptService::Answer::Files({path}));
    delayed->RunDelayedCommandsNow();
    EXPECT_TRUE(delayed->PendingTexts().isEmpty());
    const QStringList names = CellTypeNames(document);
    EXPECT_TRUE(names.contains(QStringLiteral("Lymphocytes"))) << names.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Monocytes"))) << names.join(QLatin1Char(',')).toStdString();
    bool asked = false;
    for (const CScriptedPromptService::Prompt& prompt : w.run.prompts->Prompts())
        asked = asked || prompt.kind == CScriptedPromptService::Kind::Files;
    EXPECT_TRUE(asked) << "the file came from the file dialog";
    // The cell types read come with their pages: the Cell Types page holds their tabs, not its
    // start page.
    auto* cellTypeTabs = window->findChild<QWidget*>(QStringLiteral("CTTabWidget"));
    ASSERT_NE(cellTypeTabs, nullptr);
    EXPECT_TRUE(cellTypeTabs->isVisibleTo(window->GetCellTypesPage()));
    ASSERT_NE(window->GetStartPage(), nullptr);
    EXPECT_FALSE(window->GetStartPage()->isVisibleTo(window->GetCellTypesPage()));
    // Emptied again, the model has no cell type to show.
    w.run.prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
    processor->Submit(QStringLiteral("InitializeCellTypeMap();"), false);
    w.run.prompts->ClearAnswers();

    // "Develop" ticked: the Cell Types page comes to the front with its start page.
    // The window comes back from the open's busy spell at the next pass of the event loop, as it
    // has before any click of a user.
    QCoreApplication::processEvents();
    window->SetCommandProcessor(&w.recorder);
    ASSERT_TRUE(window->GetDevelopCheckBox()->isEnabled());
    window->GetDevelopCheckBox()->click();
    ASSERT_TRUE(window->IsDevelopMode());
    EXPECT_EQ(window->GetMainTabWidget()->GetCurrentTabWidget(), window->GetCellTypesPage());
    QLabel* start = window->GetStartPage();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isVisibleTo(window->GetCellTypesPage()));
    EXPECT_EQ(start->text().count(QStringLiteral("<img")), 5);
    EXPECT_EQ(start->font().pointSize(), 20);

    // Its links, as the label delivers them: "Read File" does nothing while the batch is empty,
    // "Open" opens a template.
    window->UpdateActions();
    ASSERT_FALSE(window->GetAction(CZorvaneMainWindow::kReadFileRow)->isEnabled());
    w.Clear();
    emit start->linkActivated(QStringLiteral("ReadFCS"));
    EXPECT_TRUE(w.Queued().isEmpty());
    EXPECT_TRUE(BasicLines(w.log).isEmpty());
    emit start->linkActivated(QStringLiteral("OpenTemplate"));
    EXPECT_EQ(w.Queued(), QStringList{QStringLiteral("OpenTemplateDocument();")});
    EXPECT_EQ(BasicLines(w.log), QStringList{QStringLiteral("Open Template")});
}

// The restricted first view shows the Report and Maps pages: the empty report says in one line how
// to begin and the Maps page that it holds no map, each until its page has content.
ZV_OWN_PROCESS_TEST(MainWindowFirstScreen, EmptyReportAndMapsPagesSayWhatToDo)
{
    MainWindowRun w;
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);
    window->UpdateActions();
    auto* reportHint = window->GetReportPage()->findChild<QLabel*>(QStringLiteral("ReportHint"));
    auto* mapsHint = window->GetMapsPage()->findChild<QLabel*>(QStringLiteral("MapsHint"));
    ASSERT_NE(reportHint, nullptr);
    ASSERT_NE(mapsHint, nullptr);
    EXPECT_TRUE(reportHint->isVisibleTo(window->GetReportPage()));
    EXPECT_TRUE(reportHint->text().contains(QStringLiteral("Add"))) << reportHint->text().toStdString();
    EXPECT_TRUE(reportHint->text().contains(QStringLiteral("Develop"))) << reportHint->text().toStdString();
    EXPECT_FALSE(reportHint->wordWrap());
    EXPECT_TRUE(mapsHint->isVisibleTo(window->GetMapsPage()));
    EXPECT_FALSE(mapsHint->text().isEmpty());

    // A cell type in the model: the report has something to show and the hint goes.
    auto* document = dynamic_cast<CZV_CellTypeMap*>(w.run.app->FindCellTypeMap());
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->AddNewCellType(QStringLiteral("Lymphocytes")), nullptr);
    document->UpdateCellTypeTabs(false);
    window->UpdateActions();
    EXPECT_FALSE(reportHint->isVisibleTo(window->GetReportPage()));

    // A map joins the Maps page: its note goes.
    auto* map = new QWidget(window->GetMapsPage());
    window->GetMapsPage()->layout()->addWidget(map);
    map->show();
    window->UpdateActions();
    EXPECT_FALSE(mapsHint->isVisibleTo(window->GetMapsPage()));
    delete map;
    window->UpdateActions();
    EXPECT_TRUE(mapsHint->isVisibleTo(window->GetMapsPage()));
}

// The Insert tab's buttons are all large: each icon fills its button's icon size, none is drawn
// from a smaller picture.
ZV_OWN_PROCESS_TEST(MainWindowFirstScreen, InsertTabIconsShareOneSize)
{
    MainWindowRun w;
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);
    CRibbonTab* insert = window->GetInsertTab();
    ASSERT_NE(insert, nullptr);
    int checked = 0;
    for (QToolButton* button : insert->findChildren<QToolButton*>()) {
        const QAction* action = button->defaultAction();
        if (!action || action->icon().isNull())
            continue;
        ++checked;
        EXPECT_EQ(action->icon().actualSize(button->iconSize()), button->iconSize()) << action->text().toStdString();
    }
    EXPECT_GE(checked, 10);
}

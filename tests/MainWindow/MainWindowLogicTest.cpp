// The main window's own logic on the running application: the views of develop mode, the
// confirmations, file drops, the close question, the canvas tools and the command availability.

#include "StateModel/Reports/ZV_Report.h"
#include "MainWindowRun.h"

#include "App/CSmartApplication.h"
#include "App/ZorvaneApp.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "batchsystem/OutlineFileWidget.h"
#include "support/FcsCorpus.h"
#include "Utilities/CFileUtils.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "SmartSystem/CAppInfo.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "WidgetComponents/CRibbonBar.h"
#include "WidgetComponents/CRibbonTab.h"
#include "WidgetComponents/CRibbonTabPanel.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDropEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using zv::test::BasicLines;
using zv::test::MainWindowRun;

namespace {

QStringList RibbonTabs(CZorvaneMainWindow* window)
{
    QStringList names;
    for (int i = 0; i < window->GetRibbonBar()->count(); ++i)
        names << window->GetRibbonBar()->tabText(i);
    return names;
}

QStringList Pages(CZorvaneMainWindow* window)
{
    QStringList names;
    for (int i = 0; i < window->GetMainTabWidget()->count(); ++i)
        names << window->GetMainTabWidget()->tabText(i);
    return names;
}

// The File menu's entries, a separator as "-" (runs of separators as one).
QStringList FileMenu(CZorvaneMainWindow* window)
{
    QStringList entries;
    for (QAction* action : window->GetFileTab()->GetMenu()->actions()) {
        if (action->isSeparator()) {
            if (entries.isEmpty() || entries.last() != QStringLiteral("-"))
                entries << QStringLiteral("-");
        } else {
            entries << action->text();
        }
    }
    return entries;
}

// Delivers a drop of the paths to the window as the window system would.
bool Drop(CZorvaneMainWindow* window, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    static_cast<QObject*>(window)->event(&event);
    return event.isAccepted();
}

}  // namespace

ZV_OWN_PROCESS_TEST(MainWindowLogic, DevelopModeSwitchesBetweenTheTwoViews)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    CZorvaneMainWindow* win = w.window;
    const QString saveAs = win->GetAction(CZorvaneMainWindow::kSaveMethodAsRow)->text();
    const QString clean = win->GetAction(CZorvaneMainWindow::kCleanMethodRow)->text();
    const QString remove = win->GetAction(CZorvaneMainWindow::kDeleteMethodRow)->text();
    const QString prefs = win->GetAction(CZorvaneMainWindow::kPreferencesRow)->text();
    const QString acquisition = win->GetAction(CZorvaneMainWindow::kSaveAcquisitionTemplateRow)->text();
    const QString exitText = win->GetAction(CZorvaneMainWindow::kExitRow)->text();

    // The batch panel's "Read current file" button and its pane of level tabs.
    auto* batch = dynamic_cast<CGroupSelectedFiles*>(win->FindBatchFiles());
    ASSERT_NE(batch, nullptr);
    ASSERT_NE(batch->GetOutline(), nullptr);
    QToolButton* read = batch->GetOutline()->GetReadButton();
    QWidget* lowerPane = batch->GetLowerPane();
    ASSERT_NE(read, nullptr);
    ASSERT_NE(lowerPane, nullptr);

    // The restricted view after start-up.
    EXPECT_TRUE(read->isHidden());
    EXPECT_TRUE(lowerPane->isHidden());
    EXPECT_EQ(RibbonTabs(win), (QStringList{"File", "Home", "Insert", "Help"}));
    EXPECT_EQ(win->GetRibbonBar()->currentWidget(), win->GetHomeTab());
    EXPECT_EQ(Pages(win), (QStringList{"Report", "Maps"}));
    EXPECT_EQ(win->GetMainTabWidget()->GetCurrentTabWidget(), win->GetReportPage());
    EXPECT_TRUE(win->GetStatisticsPanel()->isHidden());
    for (const QString& hidden : {saveAs, remove, acquisition, prefs})
        EXPECT_FALSE(FileMenu(win).contains(hidden)) << hidden.toStdString();

    const auto checkDevelopView = [&] {
        EXPECT_TRUE(win->IsDevelopMode());
        EXPECT_EQ(RibbonTabs(win), (QStringList{"File", "Home", "Insert", "Options", "Develop", "Help"}));
        EXPECT_EQ(win->GetRibbonBar()->currentWidget(), win->GetDevelopTab());
        EXPECT_FALSE(win->GetStatisticsPanel()->isHidden());
        const QStringList menu = FileMenu(win);
        EXPECT_EQ(menu.indexOf(saveAs) + 1, menu.indexOf(clean));
        EXPECT_LT(menu.indexOf(remove), menu.indexOf(QStringLiteral("-")));
        EXPECT_EQ(menu.mid(menu.size() - 3), (QStringList{prefs, "-", exitText}));
        EXPECT_EQ(Pages(win), (QStringList{"Report", "FCS File", "Cell Types", "Maps"}));
        EXPECT_EQ(win->GetMainTabWidget()->GetCurrentTabWidget(), win->GetCellTypesPage());
        EXPECT_FALSE(read->isHidden());
        EXPECT_FALSE(lowerPane->isHidden());
    };

    w.Clear();
    win->OnDevelopMode();
    EXPECT_EQ(BasicLines(w.log), (QStringList{"OnDevelopMode", "Develop Mode: true"}));
    checkDevelopView();

    win->OnDevelopMode();
    EXPECT_FALSE(win->IsDevelopMode());
    EXPECT_EQ(RibbonTabs(win), (QStringList{"File", "Home", "Insert", "Help"}));
    EXPECT_EQ(Pages(win), (QStringList{"Report", "Maps"}));
    EXPECT_EQ(win->GetMainTabWidget()->GetCurrentTabWidget(), win->GetReportPage());
    EXPECT_TRUE(read->isHidden());
    EXPECT_TRUE(lowerPane->isHidden());

    win->OnDevelopMode();
    checkDevelopView();

    // The report editor's design-box mode (its one advanced mode this build has) follows the view.
    auto* model = dynamic_cast<CSmartObject*>(win->GetParentObject()->GetChild(QStringLiteral("CT_Map")));
    auto* report = model ? dynamic_cast<CZV_Report*>(model->GetChild(QStringLiteral("Report"))) : nullptr;
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->IsEditorBuilt()) << "the start-up builds the editor on the Report tab";
    ASSERT_NE(report->GetReportCanvas(), nullptr);
    QAction* designBox = report->GetAdvancedAction(1);
    ASSERT_NE(designBox, nullptr);
    EXPECT_TRUE(designBox->isEnabled()) << "the editor built at start-up follows the develop view since";
    win->OnDevelopMode();
    win->OnDevelopMode();
    EXPECT_TRUE(designBox->isEnabled());
    win->OnDevelopMode();
    EXPECT_FALSE(designBox->isEnabled());
    win->OnDevelopMode();
    EXPECT_TRUE(designBox->isEnabled());

    // The test switch only ever turns develop mode on.
    win->GeneralActionTest();
    win->GeneralActionTest();
    EXPECT_TRUE(win->IsDevelopMode());
}

ZV_OWN_PROCESS_TEST(MainWindowLogic, ConfirmationsQueueOnlyOnYes)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    struct Case
    {
        void (CZorvaneMainWindow::*slot)();
        CPromptService::Button answer;
        QString title;
        QString text;
        QStringList queued;
        QString logged;
    };
    const Case cases[] = {
        {&CZorvaneMainWindow::NewCellTypeMap, CPromptService::No, "Are You Sure?",
         "Are you sure you want to create a new document?  ", {}, "On New Document: 65536"},
        {&CZorvaneMainWindow::NewCellTypeMap, CPromptService::Yes, "Are You Sure?",
         "Are you sure you want to create a new document?  ", {"InitializeCellTypeMap();"}, "On New Document: 16384"},
        {&CZorvaneMainWindow::ClearBatchSystem, CPromptService::No, "Are you sure?",
         "Are you sure you want to clear the batch system, which includes the database.", {}, "Clear Batch System: 65536"},
    };
    for (const Case& c : cases) {
        w.Clear();
        w.run.prompts->ClearPrompts();
        w.run.prompts->Expect(CScriptedPromptService::Answer::Button(c.answer));
        (w.window->*c.slot)();
        ASSERT_EQ(w.run.prompts->Prompts().size(), 1) << c.logged.toStdString();
        const auto& prompt = w.run.prompts->Prompts().first();
        EXPECT_EQ(prompt.title, c.title);
        EXPECT_EQ(prompt.text, c.text);
        EXPECT_EQ(prompt.buttons, CPromptService::Yes | CPromptService::No);
        EXPECT_EQ(prompt.defaultButton, CPromptService::NoButton);
        EXPECT_EQ(w.Queued(), c.queued) << c.logged.toStdString();
        EXPECT_EQ(BasicLines(w.log), QStringList{c.logged});
    }
}

ZV_OWN_PROCESS_TEST(MainWindowLogic, DropsOpenDocumentsAndReports)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    w.window->setAcceptDrops(true);
    struct Case
    {
        QStringList paths;
        QString kindLine;
        QString submitted;  // empty: the drop goes to the batch
    };
    const Case cases[] = {
        {{"/data/a.zv", "/data/b.fcs"}, "Document drop", "OpenDocument(\"/data/a.zv\");"},
        {{"/data/r.zvr"}, "Report drop", "OpenReport(\"/data/r.zvr\");"},
        {{"/data/say \"hi\";x.zv"}, "Document drop", "OpenDocument(\"/data/say \"\"hi\"\";x.zv\");"},
        {{"/data/A.ZV"}, "FCS drop", ""},
        {{"/data/b.fcs", "/data/a.zv"}, "FCS drop", ""},
    };
    for (const Case& c : cases) {
        w.Clear();
        const bool accepted = Drop(w.window, c.paths);
        EXPECT_EQ(BasicLines(w.log).mid(0, 3),
                  (QStringList{"Zorvane MainWindow drop event", "File drop", c.kindLine}))
            << c.paths.first().toStdString();
        EXPECT_TRUE(accepted) << c.paths.first().toStdString();
        EXPECT_EQ(w.recorder.submitted, c.submitted.isEmpty() ? QStringList() : QStringList{c.submitted});
        // The batch is saved once its files were added (here none: the files do not exist).
        EXPECT_EQ(w.Queued(), c.submitted.isEmpty() ? QStringList{"SaveBatchSystem(\"\",\"NoShow\");"} : QStringList());
    }
}

ZV_OWN_PROCESS_TEST(MainWindowLogic, DroppedFilesAndFoldersJoinTheBatch)
{
    ZV_REQUIRE_FCS_CORPUS();
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    w.window->setAcceptDrops(true);
    auto* list = dynamic_cast<CAllFileSelectedInformation*>(w.run.app->GetBatchFiles());
    ASSERT_NE(list, nullptr);
    const QString folder = zvtest::FcsCorpusDir() + "/files/whitews__FlowKit/data";
    const QString single = zvtest::FcsCorpusDir() + "/files/RGLab__flowCore";
    QStringList expected;
    CFileUtils::ListFilesRecursively(folder, expected);
    QStringList singles;
    CFileUtils::ListFilesRecursively(single, singles);
    ASSERT_FALSE(singles.isEmpty());
    expected << singles.first();
    const qint32 current = list->GetCurrentFileIndex();
    w.Clear();
    ASSERT_TRUE(Drop(w.window, {folder, singles.first()}));
    EXPECT_TRUE(BasicLines(w.log).contains("FCS drop"));
    QStringList added;
    for (CFileSelectedInformation* item : list->GetItems())
        added << list->GetItemPath(item);
    EXPECT_EQ(added, expected);
    // None of them is made current.
    EXPECT_EQ(list->GetCurrentFileIndex(), current);
    EXPECT_EQ(w.Queued(), QStringList{"SaveBatchSystem(\"\",\"NoShow\");"});
}

ZV_OWN_PROCESS_TEST(MainWindowLogic, ClosingAsksFirst)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    w.window->show();
    for (auto answer : {CPromptService::No, CPromptService::Escape}) {
        w.Clear();
        w.run.prompts->ClearPrompts();
        if (answer == CPromptService::No)
            w.run.prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::No));
        else
            w.run.prompts->Expect(CScriptedPromptService::Answer::Cancel());
        w.window->ExitProgram();
        EXPECT_TRUE(w.window->isVisible());
        EXPECT_TRUE(BasicLines(w.log).contains(QStringLiteral("Exit Program")));
        EXPECT_TRUE(BasicLines(w.log).contains(QStringLiteral("Main Window Closing")));
        ASSERT_FALSE(w.run.prompts->Prompts().isEmpty());
        EXPECT_EQ(w.run.prompts->Prompts().first().title, QStringLiteral("Exit Program"));
        EXPECT_EQ(w.run.prompts->Prompts().first().text, QStringLiteral("Do you want to exit the program?"));
        EXPECT_EQ(w.run.prompts->Prompts().first().defaultButton, CPromptService::NoButton);
    }
    w.run.prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
    EXPECT_TRUE(w.window->close());
}

ZV_OWN_PROCESS_TEST(MainWindowLogic, CanvasToolsSwitchEveryOtherCanvas)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    auto* model = dynamic_cast<CZV_CellTypeMap*>(w.window->GetParentObject()->GetChild(QStringLiteral("CT_Map")));
    ASSERT_NE(model, nullptr);
    auto* report = dynamic_cast<QWidget*>(model->GetReport());
    if (!report)
        GTEST_SKIP() << "the model document has no report widget";
    // A canvas on the report with a "Text" mode beside its default selector.
    auto* canvas = new CCanvasWidget(report, QStringLiteral("Canvas"), QString());
    canvas->AddActionMode(new CCanvasActionMode(QStringLiteral("Selector")), false);
    canvas->AddActionMode(new CCanvasActionMode(QStringLiteral("Text")), false);
    canvas->SetDefaultModeIndex(0);

    QAction* text = w.window->GetCanvasToolActions().value(QStringLiteral("Text"));
    QAction* select = w.window->GetCanvasToolActions().value(QStringLiteral("Selector"));
    ASSERT_TRUE(text && select);
    select->setEnabled(true);
    text->setEnabled(true);
    select->setChecked(true);
    text->trigger();
    EXPECT_FALSE(select->isChecked());
    EXPECT_EQ(canvas->GetCurrentMode()->GetName(), QStringLiteral("Text"));

    // A tool the canvas does not offer puts it back into its default mode.
    w.window->AddHalvex();
    EXPECT_EQ(canvas->GetCurrentMode()->GetName(), QStringLiteral("Selector"));

    // A tool chosen on the canvas itself leaves it alone and checks the ribbon button.
    w.window->SelectCanvasTool(QStringLiteral("Text"), canvas);
    EXPECT_TRUE(text->isChecked());
    EXPECT_EQ(canvas->GetCurrentMode()->GetName(), QStringLiteral("Selector"));

    w.Clear();
    w.window->AddSummaryPlot();
    EXPECT_EQ(canvas->GetCurrentMode()->GetName(), QStringLiteral("Selector"));
    EXPECT_EQ(BasicLines(w.log).first(), QStringLiteral("Create Zorvane Map"));
}

ZV_OWN_PROCESS_TEST(MainWindowLogic, AvailabilityFollowsBusyReviewAndReadOnly)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    CZorvaneMainWindow* win = w.window;
    CSmartObject* root = win->GetParentObject();
    auto* manager = dynamic_cast<CZV_MethodManager*>(root->GetChild(QStringLiteral("%1 Manager").arg(GetMethodTerm())));
    ASSERT_NE(manager, nullptr);
    CSmartApplication* app = CSmartApplication::Instance();

    // One action of each rule A, B, C, D, E, L.
    struct Probe
    {
        const char* rule;
        int row;
    };
    // The method selector's action and "View Application Information" have rules of their
    // own row, as no slot names them alone.
    const Probe probes[] = {{"A", CZorvaneMainWindow::kOpenDocumentRow},
                            {"B", CZorvaneMainWindow::kSaveDocumentRow},
                            {"C", CZorvaneMainWindow::kNewMethodRow},
                            {"C", CZorvaneMainWindow::kSelectMethodRow},
                            {"D", CZorvaneMainWindow::kPrinterSetupRow},
                            {"D", CZorvaneMainWindow::kViewApplicationInformationRow},
                            {"E", 39},
                            {"L", CZorvaneMainWindow::kStepReviewRow}};
    struct Case
    {
        bool busy;
        bool review;
        bool readOnly;
        const char* enabled;  // the rules of the probes that are on
    };
    const Case cases[] = {
        {false, false, false, "ABCCDDL"},
        {true, false, false, "L"},
        {true, true, false, "BDDL"},
        {false, false, true, "CCDD"},
        {true, true, true, "DD"},
    };
    for (const Case& c : cases) {
        if (c.busy)
            app->SetBusy(true);
        win->ReviewMode(c.review);
        manager->SetBoolProperty(CZV_MethodManager::kIsReadOnlyMethodKey, c.readOnly, CPropertyManager::kSilent);
        win->UpdateActions();
        QString on;
        for (const Probe& p : probes) {
            if (win->GetAction(p.row)->isEnabled())
                on += QLatin1String(p.rule);
        }
        EXPECT_EQ(on, QString::fromLatin1(c.enabled)) << "busy " << c.busy << " review " << c.review << " read-only " << c.readOnly;
        EXPECT_EQ(win->GetDevelopCheckBox()->isEnabled(), !c.busy);
        if (c.busy)
            app->SetBusy(false);
    }

    // "Change Dataset" needs two data sets, "Apply Stats to Model" statistics; the batch steps stay
    // off while there is no batch, and "Check for Updates" follows develop mode.
    manager->SetBoolProperty(CZV_MethodManager::kIsReadOnlyMethodKey, false, CPropertyManager::kSilent);
    win->ReviewMode(false);
    win->UpdateActions();
    EXPECT_FALSE(win->GetAction(CZorvaneMainWindow::kChangeDatasetRow)->isEnabled());
    EXPECT_FALSE(win->GetAction(CZorvaneMainWindow::kApplyStatsRow)->isEnabled());
    EXPECT_FALSE(win->GetAction(CZorvaneMainWindow::kRunRow)->isEnabled());
    EXPECT_FALSE(win->GetAction(CZorvaneMainWindow::kReadFileRow)->isEnabled());
    EXPECT_FALSE(win->m_checkForUpdatesAction->isEnabled());
    win->GeneralActionTest();
    EXPECT_TRUE(win->m_checkForUpdatesAction->isEnabled());
    // Actions no rule names keep the state they have.
    QAction* information = win->GetAction(CZorvaneMainWindow::kInformationRow);
    information->setEnabled(false);
    win->UpdateActions();
    EXPECT_FALSE(information->isEnabled());
}

// Counts the changes of enabled state a widget is told of.
class CEnabledChangeCounter : public QObject
{
public:
    int changes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            ++changes;
        return QObject::eventFilter(watched, event);
    }
};

ZV_OWN_PROCESS_TEST(MainWindowLogic, BusySpellsThatFollowStraightOnGreyTheWindowOnce)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    CZorvaneMainWindow* win = w.window;
    CSmartApplication* app = CSmartApplication::Instance();
    QCoreApplication::processEvents();

    // What the window shows when nothing is busy: every action and the busy-greyed widgets.
    const QList<QAction*> actions = win->findChildren<QAction*>();
    const QList<QWidget*> widgets{win->GetReportPage(), win->GetMapsPage(), win->GetCellTypeTabWidget(),
                                  win->GetFileInfoTabWidget(), win->GetDevelopCheckBox(), win->GetMethodSelector()};
    const auto shown = [&] {
        QList<bool> states;
        for (const QAction* action : actions)
            states.append(action->isEnabled());
        for (const QWidget* widget : widgets)
            states.append(widget && widget->isEnabled());
        return states;
    };
    const QList<bool> idle = shown();
    QWidget* page = win->GetReportPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isEnabled());
    QAction* open = win->GetAction(CZorvaneMainWindow::kOpenDocumentRow);
    ASSERT_TRUE(open->isEnabled());
    CEnabledChangeCounter pageChanges;
    page->installEventFilter(&pageChanges);
    int openChanges = 0;
    QObject::connect(open, &QAction::changed, [&] { ++openChanges; });

    // Three spells one after the other, as three files of a batch, each with ticks inside it.
    for (int spell = 0; spell < 3; ++spell) {
        app->SetBusy(true);
        EXPECT_FALSE(page->isEnabled()) << "spell " << spell;
        EXPECT_FALSE(open->isEnabled()) << "spell " << spell;
        EXPECT_FALSE(win->GetDevelopCheckBox()->isEnabled()) << "spell " << spell;
        win->UpdateActions();
        win->UpdateActions();
        app->SetBusy(false);
    }
    // Grey once for all of them; back once the event loop runs, as it was before.
    EXPECT_EQ(pageChanges.changes, 1);
    EXPECT_EQ(openChanges, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(pageChanges.changes, 2);
    EXPECT_EQ(openChanges, 2);
    EXPECT_EQ(shown(), idle);

    // A spell on its own greys and restores the window the same way; a refresh asked for after
    // it is done at once.
    app->SetBusy(true);
    app->SetBusy(false);
    win->UpdateActions();
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(shown(), idle);
    QCoreApplication::processEvents();
    EXPECT_EQ(pageChanges.changes, 4);
    EXPECT_EQ(shown(), idle);
    page->removeEventFilter(&pageChanges);
}

ZV_OWN_PROCESS_TEST(MainWindowLogic, CompensationRefinementFollowsTheCompensatedGroup)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    CZorvaneMainWindow* win = w.window;
    CSmartObject* root = win->GetParentObject();
    auto* engine = dynamic_cast<CSmartObject*>(root->GetChild(QStringLiteral("ListModeEngine")));
    ASSERT_NE(engine, nullptr);
    auto* group = dynamic_cast<CCompensatedParamGroup*>(engine->GetChild(QStringLiteral("CompensatedParamGroup")));
    ASSERT_NE(group, nullptr);
    QAction* action = win->GetAction(CZorvaneMainWindow::kActivateCompRefinementRow);
    ASSERT_NE(action, nullptr);

    // No compensation yet: the stored index list is empty and counts as unchanged.
    win->UpdateActions();
    EXPECT_TRUE(action->isEnabled());
    EXPECT_FALSE(action->isChecked());

    // A matrix over columns that no refinement was made for: the refinement cannot be switched on.
    CMatrix<double> spill;
    spill.SetSize(2, 2, true, true);
    spill[0][0] = spill[1][1] = 1.0;
    group->SetSpillMatrix(spill, {0, 1});
    win->UpdateActions();
    EXPECT_FALSE(action->isEnabled());

    // A refinement of exactly those columns: offered again, and shown as on.
    ASSERT_TRUE(group->SetRefinementMatrix({0, 1}, {QStringLiteral("FL1"), QStringLiteral("FL2")}, CMatrix<double>()));
    win->UpdateActions();
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(action->isChecked());
    group->SetBoolProperty(CCompensatedParamGroup::kCompensationRefinementOnKey, false, CPropertyManager::kSilent);
    win->UpdateActions();
    EXPECT_FALSE(action->isChecked());

    // An engine without the group turns the action off.
    engine->RemoveChild(group);
    win->UpdateActions();
    EXPECT_FALSE(action->isEnabled());
}

ZV_OWN_PROCESS_TEST(MainWindowLogic, ComplianceGroupsDecideWhetherDevelopModeIsOffered)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    CZorvaneMainWindow* win = w.window;
    CAppInfo* info = win->GetAppInfo();
    ASSERT_NE(info, nullptr);

    // Users (1) and holders of no group (0) get the restricted view whatever they asked for;
    // editors, administrators and researchers keep the switch and the view they chose.
    struct Case
    {
        bool compliance;
        int group;
        bool developOffered;
    };
    const Case cases[] = {{true, 0, false}, {true, 1, false}, {true, 2, true},
                          {true, 3, true},  {true, 4, true},  {false, 0, true}};
    for (const Case& c : cases) {
        info->SetArg(CAppInfo::kComplianceMode, c.compliance);
        info->SetArg(CAppInfo::kUserGroup, c.group);
        if (!win->IsDevelopMode())
            win->OnDevelopMode();
        win->ApplyUserGroupRights();
        EXPECT_EQ(win->GetDevelopCheckBox()->isHidden(), !c.developOffered)
            << "compliance " << c.compliance << " group " << c.group;
        EXPECT_EQ(win->IsDevelopMode(), c.developOffered) << "compliance " << c.compliance << " group " << c.group;
        if (c.developOffered) {
            EXPECT_EQ(RibbonTabs(win), (QStringList{"File", "Home", "Insert", "Options", "Develop", "Help"}));
        } else {
            EXPECT_EQ(RibbonTabs(win), (QStringList{"File", "Home", "Insert", "Help"}));
            EXPECT_EQ(Pages(win), (QStringList{"Report", "Maps"}));
            EXPECT_FALSE(win->GetDevelopCheckBox()->isChecked());
        }
    }
}

ZV_OWN_PROCESS_TEST(MainWindowLogic, ATickWithNothingChangedTouchesNoAction)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    CZorvaneMainWindow* win = w.window;
    win->UpdateActions();

    // Every change of an action's enabled or checked state raises its changed signal.
    int changes = 0;
    const QList<QAction*> actions = win->findChildren<QAction*>();
    ASSERT_FALSE(actions.isEmpty());
    for (QAction* action : actions)
        QObject::connect(action, &QAction::changed, win, [&changes] { ++changes; });
    win->UpdateActions();
    win->UpdateActions();
    EXPECT_EQ(changes, 0);

    // A real change of state is still taken up at the next tick.
    win->ReviewMode(true);
    changes = 0;
    win->UpdateActions();
    EXPECT_GT(changes, 0);
    win->ReviewMode(false);
}

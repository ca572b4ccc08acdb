// The main window's layout, status bar, title and file information on the running application.

#include "MainWindowRun.h"

#include "../support/FcsCorpus.h"
#include "../support/FcsCorpusOpen.h"
#include "../support/LayoutRequests.h"

#include "ActionSystem/CCommandProcessor.h"
#include "Utilities/ScriptQuoting.h"
#include "Information/CAllInformation.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSKeywords.h"
#include "Information/CInformationUnit.h"
#include "StateModel/Document/AnalysisPanel.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "WidgetComponents/CSplitter.h"
#include "WidgetComponents/CSteadyLabel.h"
#include "WidgetComponents/CTabWidget.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/FcsInformationKeywords.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QFileSystemWatcher>
#include <QtWidgets/QLayout>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

using zv::test::MainWindowRun;

namespace zv::mainwindow {
QString StatusStatsText(const QVariant* tracking, const QVariant* count);
}

namespace {

QLabel* StatusLabel(CZorvaneMainWindow* window, const char* name)
{
    return window->statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
}

CZV_MethodManager* MethodManager(MainWindowRun& w)
{
    return dynamic_cast<CZV_MethodManager*>(w.run.app->FindMethodManager());
}

void MakeMethod(const QString& library, const QString& name)
{
    ASSERT_TRUE(QDir().mkpath(library + QLatin1Char('/') + name + QStringLiteral(".zvm")));
}

// Brings the file pages forward: they are of the develop view, and shown they build their rows
// at once.
void ShowFileInfoPages(CZorvaneMainWindow* window)
{
    window->GeneralActionTest();
    window->GetMainTabWidget()->SetCurrentTabWidget(window->GetFileInfoTabWidget());
    ASSERT_TRUE(window->GetFileInfoTabWidget()->isVisible());
}

}  // namespace

TEST(MainWindowStatus, StatsTextFromTheTwoUnits)
{
    const QVariant on(true), off(false), twelve(12), zero(0);
    struct Case
    {
        const QVariant* tracking;
        const QVariant* count;
        const char* text;
    };
    const Case cases[] = {{&on, &twelve, "Stats On [12]"},
                          {&off, &zero, "Stats Off [0]"},
                          {nullptr, &zero, ""},
                          {&on, nullptr, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(zv::mainwindow::StatusStatsText(c.tracking, c.count), QString::fromLatin1(c.text)) << c.text;
}

ZV_OWN_PROCESS_TEST(MainWindowLayout, PagesSplitterToolBarsAndStartPage)
{
    MainWindowRun w;
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);

    // The pages, in order, with their object names (every page shows in the develop view); the
    // cell-type tabs hide behind the start page.
    window->GeneralActionTest();
    CTabWidget* tabs = window->GetMainTabWidget();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->objectName(), QStringLiteral("MainTabWidget"));
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    EXPECT_EQ(titles, (QStringList{"Report", "FCS File", "Cell Types", "Maps"}));
    EXPECT_EQ(tabs->GetTabWidget(0), window->GetReportPage());
    EXPECT_EQ(tabs->GetTabWidget(1), window->GetFileInfoTabWidget());
    EXPECT_EQ(tabs->GetTabWidget(2), window->GetCellTypesPage());
    EXPECT_EQ(tabs->GetTabWidget(3), window->GetMapsPage());
    for (const char* name : {"ReportPage", "FCSInfo", "CellTypesPage", "MapsPage", "StartPage", "CTTabWidget"})
        EXPECT_NE(window->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_FALSE(window->GetCellTypeTabWidget()->isVisibleTo(window->GetCellTypesPage()));
    EXPECT_TRUE(window->GetCellTypeTabWidget()->GetBoolProperty(CTabWidget::kColorPanesKey));

    // The start page: five image links at 20 points.
    QLabel* start = window->GetStartPage();
    EXPECT_EQ(start->font().pointSize(), 20);
    EXPECT_EQ(start->textFormat(), Qt::RichText);
    for (const char* link : {"AddFiles", "ReadFCS", "MeasurementWizard", "CelltypeWizard", "OpenTemplate"})
        EXPECT_TRUE(start->text().contains(QStringLiteral("<a href=\"%1\"><img src=:/Ribbon/").arg(QLatin1String(link)))) << link;
    EXPECT_EQ(start->text().count(QStringLiteral("<img")), 5);
    for (const char* picture : {"Plus", "Update", "MeasurementWizard", "CellTypeWizard", "OpenFile"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/Ribbon/%1.png").arg(QLatin1String(picture)))) << picture;
    EXPECT_TRUE(start->text().startsWith(QStringLiteral("<p>To create a new template:  </p>")));

    // Without a stored file the splitter divides a tenth, eight tenths and a tenth.
    CSplitter* splitter = window->GetMainSplitter();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->objectName(), QStringLiteral("MainSplitter"));
    EXPECT_FALSE(splitter->PartitionsLoaded());
    ASSERT_GE(splitter->GetFractions().size(), 3);
    EXPECT_DOUBLE_EQ(splitter->GetFractions()[0], 0.1);
    EXPECT_DOUBLE_EQ(splitter->GetFractions()[1], 0.8);
    EXPECT_DOUBLE_EQ(splitter->GetFractions()[2], 0.1);
    EXPECT_FALSE(splitter->childrenCollapsible());
    EXPECT_EQ(splitter->GetParentObject(), window);

    // The progress tool bar: hidden, not offered in the context menu, its label large and bold.
    QToolBar* progress = window->GetProgressToolBar();
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(progress->toggleViewAction()->isVisible());
    EXPECT_FALSE(progress->toggleViewAction()->isEnabled());
    EXPECT_EQ(window->toolBarArea(progress), Qt::BottomToolBarArea);
    EXPECT_EQ(window->GetProgressLabel()->minimumWidth(), 300);
    EXPECT_EQ(window->GetProgressLabel()->font().weight(), QFont::Bold);
    EXPECT_EQ(window->GetProgressLabel()->font().pointSize(), int(std::lround(QLabel().font().pointSizeF() * 1.3)));
    EXPECT_EQ(progress->font(), window->GetProgressLabel()->font());
    EXPECT_NE(window->GetProgressBar(), nullptr);

    // The window icon holds both sizes.
    EXPECT_TRUE(window->windowIcon().availableSizes().contains(QSize(16, 16)));
    EXPECT_GE(window->windowIcon().availableSizes().size(), 2);

    // The statistics action the model document asks for.
    EXPECT_EQ(window->GetStatisticsAction(), window->GetAction(CZorvaneMainWindow::kTrackModelStatsRow));
}

ZV_OWN_PROCESS_TEST(MainWindowLayout, TheAutomaticAnalysisPanelShowsWhatTheModelTellsIt)
{
    MainWindowRun w;
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);
    // The steps as the model sends them to the window object.
    const auto step = [window](qint32 kind, const QVariant& value = QVariant()) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Value"), value);
        EXPECT_TRUE(window->ProcessMessage(nullptr, zv::modeldoc::kAnalysisPanelMessage, kind, &packet));
    };
    QToolBar* panel = window->GetProgressToolBar();
    ASSERT_NE(panel, nullptr);
    window->show();
    EXPECT_FALSE(panel->isVisible());

    using namespace zv::modeldoc;
    step(kPanelShow);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(window->GetProgressLabel()->text(), QString());
    step(kPanelRange, 3);
    step(kPanelText, QStringLiteral("Analyzing: CD4"));
    step(kPanelPosition, 2);
    EXPECT_EQ(window->GetProgressLabel()->text(), QStringLiteral("Analyzing: CD4"));
    EXPECT_EQ(window->GetProgressBar()->maximum(), 3);
    EXPECT_EQ(window->GetProgressBar()->value(), 2);

    step(kPanelHide);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(window->GetProgressLabel()->text(), QString());
}

TEST(MainWindowLayout, StoredSplitterPartitionsAreKept)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("SplitterPartitions")));
    QFile file(folder.path() + QStringLiteral("/SplitterPartitions/MainSplitter_Splitter.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CSplitter::FormatPartitions({0.25, 0.5, 0.25}));
    file.close();

    CSplitter stored(Qt::Horizontal, nullptr, QStringLiteral("MainSplitter"));
    stored.LoadPartitions(folder.path());
    stored.SetRememberPartitions(false);  // nothing is written back when it goes
    ASSERT_TRUE(stored.PartitionsLoaded());
    CZorvaneMainWindow::SetDefaultPartitions(&stored);
    EXPECT_EQ(stored.GetFractions(), (QList<double>{0.25, 0.5, 0.25}));

    CSplitter fresh(Qt::Horizontal, nullptr, QStringLiteral("Other"));
    fresh.SetRememberPartitions(false);
    CZorvaneMainWindow::SetDefaultPartitions(&fresh);
    EXPECT_EQ(fresh.GetFractions().mid(0, 3), (QList<double>{0.1, 0.8, 0.1}));
}

ZV_OWN_PROCESS_TEST(MainWindowStatus, StatusBarItemsAndTheirRefresh)
{
    MainWindowRun w(false);  // the labels as built, before the first refresh
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);

    auto* progress = window->statusBar()->findChild<QProgressBar*>(QStringLiteral("Progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisibleTo(window->statusBar()));
    EXPECT_EQ(progress->minimumWidth(), 200);
    EXPECT_EQ(progress->maximumWidth(), 200);
    EXPECT_EQ(progress->maximum(), 100);
    EXPECT_EQ(window->FindChildWidget(QStringLiteral("Progress")), progress);
    EXPECT_TRUE(window->statusBar()->styleSheet().contains(QStringLiteral("border-left: 1px solid #A0A0A0")));

    struct Item
    {
        const char* name;
        const char* text;
        const char* tip;
        int width;
    };
    const Item items[] = {{"Number Of Packet Events", "0 Events", "Packet size", 50},
                          {"Current File", "File Name", "FCS File name", 160},
                          {"Number Of Events", "0 Events", "File events", 60},
                          {"Auto Comp", "Comp Off", "Compensation on or off", 60},
                          {"Normalize", "Norm Off", "Normalization on or off", 60},
                          {"Stats", "Stats", "", 65}};
    for (const Item& item : items) {
        QLabel* label = StatusLabel(window, item.name);
        ASSERT_NE(label, nullptr) << item.name;
        // The layout's closing view switch has refreshed the labels once already (the refresh
        // is checked below); the built texts are no longer on show.
        EXPECT_EQ(label->toolTip(), QString::fromLatin1(item.tip)) << item.name;
        // At least its width, and as wide as its text's width class is.
        auto* steady = qobject_cast<CSteadyLabel*>(label);
        ASSERT_NE(steady, nullptr) << item.name;
        EXPECT_EQ(steady->GetFloorWidth(), item.width) << item.name;
        EXPECT_GE(label->minimumWidth(), item.width) << item.name;
        EXPECT_EQ(label->alignment(), Qt::AlignCenter) << item.name;
    }

    // The first refresh: each file label shows its unit, or nothing where there is none (no file
    // has been read: no file name, no event count).
    auto* information = w.run.app->FindAllInformation();
    ASSERT_NE(information, nullptr);
    window->RunBackgroundStep();  // the first tick
    const std::pair<const char*, const char*> units[] = {{"Number Of Packet Events", "TotalPacketEvents"},
                                                         {"Current File", "OpenedFileName"},
                                                         {"Number Of Events", "TotalEvents"},
                                                         {"Auto Comp", "AutoComp"},
                                                         {"Normalize", "Normalize"}};
    for (const auto& [name, unit] : units) {
        CInformationUnit* found = information->FindUnitInSection(QStringLiteral("General File Info"), QString::fromLatin1(unit));
        EXPECT_EQ(StatusLabel(window, name)->text(),
                  found ? found->GetPropertyValue(CDumbObject::kValueKey).toString() : QString())
            << name;
    }
    EXPECT_EQ(StatusLabel(window, "Current File")->text(), QString());
    EXPECT_EQ(StatusLabel(window, "Number Of Events")->text(), QString());
    EXPECT_EQ(StatusLabel(window, "Stats")->text(),
              information->FindUnitInSection(QStringLiteral("General Analysis"), QStringLiteral("Number Of Stats"))
                  ? QStringLiteral("Stats Off [0]")
                  : QString());
    information->AddInformation(QStringLiteral("Track Statistics"), true, QStringLiteral("General Analysis"), QString());
    information->AddInformation(QStringLiteral("Number Of Stats"), 12, QStringLiteral("General Analysis"), QString());
    information->AddInformation(QStringLiteral("OpenedFileName"), QStringLiteral("a.fcs"), QStringLiteral("General File Info"),
                                QString());
    window->UpdateStatusBar();
    EXPECT_EQ(StatusLabel(window, "Stats")->text(), QStringLiteral("Stats On [12]"));
    EXPECT_EQ(StatusLabel(window, "Current File")->text(), QStringLiteral("a.fcs"));

    // A unit that goes empties its label instead of leaving the old value.
    information->DeleteSection(QStringLiteral("General File Info"));
    window->UpdateStatusBar();
    EXPECT_EQ(StatusLabel(window, "Current File")->text(), QString());

    // File after file, as a batch reads them: a name as wide and a count of as many digits ask
    // the window for no layout, and no text is cut; a much longer name widens its label.
    window->show();
    const auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    const auto showFile = [&](const QString& name, int events) {
        information->AddInformation(QStringLiteral("OpenedFileName"), name, QStringLiteral("General File Info"), QString());
        information->AddInformation(QStringLiteral("TotalEvents"), events, QStringLiteral("General File Info"), QString());
        window->UpdateStatusBar();
        settle();
        for (const char* labelName : {"Current File", "Number Of Events"}) {
            QLabel* label = StatusLabel(window, labelName);
            QLabel free(label->text());
            free.setFont(label->font());
            EXPECT_GE(label->width(), free.sizeHint().width()) << labelName << " " << name.toStdString();
        }
    };
    showFile(QStringLiteral("a1.fcs"), 10000);
    // The window's own first layouts after it is shown come first.
    for (int i = 0; i < 20; ++i) {
        QThread::msleep(5);
        settle();
    }
    zvtest::CLayoutRequests requests{window, window->statusBar()};
    for (int i = 2; i <= 5; ++i) {
        showFile(QStringLiteral("a%1.fcs").arg(i), 10000 * i + 17 * i);
        EXPECT_EQ(StatusLabel(window, "Current File")->text(), QStringLiteral("a%1.fcs").arg(i));
        EXPECT_EQ(StatusLabel(window, "Number Of Events")->text(), QString::number(10000 * i + 17 * i));
    }
    EXPECT_EQ(requests.count, 0);
    const int narrow = StatusLabel(window, "Current File")->width();
    showFile(QStringLiteral("a much longer name of a data file from the cytometer.fcs"), 10000);
    EXPECT_GT(StatusLabel(window, "Current File")->width(), narrow);
    EXPECT_GE(requests.count, 1);
}

ZV_OWN_PROCESS_TEST(MainWindowStatus, WhileTheWindowIsGreyTheFileNameOnlyWidensItsLabel)
{
    MainWindowRun w;
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);
    CSmartApplication* app = CSmartApplication::Instance();
    auto* information = w.run.app->FindAllInformation();
    ASSERT_NE(information, nullptr);
    window->show();
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    const QString shortName = QStringLiteral("a.fcs");
    const QString longName = QStringLiteral("a much longer name of a data file from the cytometer.fcs");
    const auto showName = [&](const QString& name) {
        information->AddInformation(QStringLiteral("OpenedFileName"), name, QStringLiteral("General File Info"), QString());
    };
    QLabel* label = StatusLabel(window, "Current File");
    ASSERT_NE(label, nullptr);
    showName(shortName);
    window->UpdateActions();
    settle();
    const int narrow = label->width();

    // Files of a batch, long and short names in turn, each in a busy spell of its own that
    // follows straight on the one before, with the event passes of its script inside it: the
    // label widens for the long name once and then keeps its width, and the window is not laid
    // out again.
    zvtest::CLayoutRequests requests{window, window->statusBar()};
    int afterWidening = -1;
    for (int file = 0; file < 6; ++file) {
        const QString& name = file % 2 ? shortName : longName;
        app->SetBusy(true);
        showName(name);
        window->UpdateActions();
        settle();
        app->SetBusy(false);
        EXPECT_EQ(label->text(), name) << file;
        EXPECT_GE(label->width(), QLabel(longName).sizeHint().width()) << file;
        if (file == 0)
            afterWidening = requests.count;
    }
    EXPECT_GE(afterWidening, 1);
    EXPECT_EQ(requests.count, afterWidening) << "only the first long name asked for a layout";

    // The window back from grey: the label fits the short name again.
    settle();
    EXPECT_EQ(label->text(), shortName);
    EXPECT_EQ(label->width(), narrow);
}

ZV_OWN_PROCESS_TEST(MainWindowStatus, TitleAndMethodSelectorFollowTheLibrary)
{
    MainWindowRun w;
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);
    CZV_MethodManager* manager = MethodManager(w);
    ASSERT_NE(manager, nullptr);
    QComboBox* selector = window->GetMethodSelector();
    const QString shortName = window->GetAppInfo()->GetAppShortName();

    manager->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QString(), CPropertyManager::kSilent);
    window->UpdateWindowTitle();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled - ") + shortName);

    const QString library = manager->GetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey);
    ASSERT_FALSE(library.isEmpty());
    MakeMethod(library, QStringLiteral("Alpha"));
    MakeMethod(library, QStringLiteral("Beta"));
    window->UpdateWindowTitle();
    EXPECT_TRUE(window->GetMethodLibraryWatcher()->directories().contains(library));
    QStringList items;
    for (int i = 0; i < selector->count(); ++i)
        items << selector->itemText(i);
    EXPECT_TRUE(items.contains(QStringLiteral("Alpha")) || items.contains(QStringLiteral("*Alpha")));
    EXPECT_TRUE(items.contains(QStringLiteral("Beta")) || items.contains(QStringLiteral("*Beta")));

    // A current method outside the library is appended and selected; the next rebuild drops it.
    manager->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QStringLiteral("Elsewhere"), CPropertyManager::kSilent);
    manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, QStringLiteral("/m/Elsewhere.zvm"),
                               CPropertyManager::kSilent);
    window->UpdateWindowTitle();
    EXPECT_EQ(selector->currentText(), QStringLiteral("Elsewhere"));
    EXPECT_EQ(selector->toolTip(), QDir::toNativeSeparators(QStringLiteral("/m/Elsewhere.zvm")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Elsewhere - ") + shortName);
    manager->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QStringLiteral("Alpha"), CPropertyManager::kSilent);
    window->UpdateWindowTitle();
    EXPECT_EQ(selector->findText(QStringLiteral("Elsewhere")), -1);
    EXPECT_EQ(StripLeadingAsterisk(selector->currentText()), QStringLiteral("Alpha"));

    // A marked entry is found by its plain name, without adding another.
    selector->clear();
    selector->addItem(QStringLiteral("*Gamma"));
    selector->addItem(QStringLiteral("Delta"));
    selector->setCurrentIndex(1);
    window->ShowCurrentProject(QStringLiteral("Gamma"), QString());
    EXPECT_EQ(selector->currentIndex(), 0);
    EXPECT_EQ(selector->count(), 2);

    // A call made from inside a running one does nothing; the outer call finishes the work.
    window->UpdateWindowTitle();
    const int listed = selector->count();
    int nested = 0;
    QMetaObject::Connection again = QObject::connect(selector, &QComboBox::currentIndexChanged, selector, [&] {
        ++nested;
        window->UpdateWindowTitle();
    });
    window->UpdateWindowTitle();
    QObject::disconnect(again);
    EXPECT_GT(nested, 0);
    EXPECT_EQ(selector->count(), listed);
    EXPECT_EQ(StripLeadingAsterisk(selector->currentText()), QStringLiteral("Alpha"));

    QObject::connect(selector, &QComboBox::currentIndexChanged, selector,
                     [&] { window->ShowCurrentProject(QStringLiteral("Nested"), QString()); });
    window->ShowCurrentProject(QStringLiteral("Beta"), QString());
    EXPECT_EQ(selector->findText(QStringLiteral("Nested")), -1);
    EXPECT_EQ(StripLeadingAsterisk(selector->currentText()), QStringLiteral("Beta"));
}

ZV_OWN_PROCESS_TEST(MainWindowStatus, FileInfoPagesKeepTheCurrentPage)
{
    ZV_REQUIRE_FCS_CORPUS();
    MainWindowRun w;
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);
    CTabWidget* info = window->GetFileInfoTabWidget();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->count(), 2);
    EXPECT_EQ(qobject_cast<QLabel*>(info->widget(0))->text(), QStringLiteral("No File"));

    std::unique_ptr<zvtest::OpenedCorpusFile> file =
        zvtest::OpenCorpusFile(QStringLiteral("RGLab__flowCore/inst/extdata/0877408774.B08"));
    ASSERT_TRUE(file->opened) << file->error;
    CFCSDataSet* dataSet = file->DataSet(0);
    ASSERT_NE(dataSet, nullptr);

    ASSERT_NO_FATAL_FAILURE(ShowFileInfoPages(window));
    info->setCurrentIndex(1);
    window->ShowFileInfo(dataSet);
    ASSERT_EQ(info->count(), 2);
    EXPECT_EQ(info->tabText(0), QStringLiteral("Keywords"));
    EXPECT_EQ(info->tabText(1), QStringLiteral("Measurements"));
    EXPECT_EQ(info->currentIndex(), 1);
    auto* keywords = qobject_cast<CSmartChildListTable*>(info->widget(0));
    auto* measurements = qobject_cast<CSmartChildListTable*>(info->widget(1));
    ASSERT_TRUE(keywords && measurements);
    EXPECT_EQ(keywords->GetObject(), dataSet->GetTextKeywords());
    EXPECT_EQ(measurements->GetObject(), dataSet->GetParameters());
    EXPECT_EQ(measurements->rowCount(), 8);  // $PAR of the file
    info->setCurrentIndex(0);
    EXPECT_GT(keywords->rowCount(), 10);
    bool hasTot = false;
    for (int row = 0; row < keywords->rowCount(); ++row) {
        for (int column = 0; column < keywords->columnCount(); ++column)
            hasTot = hasTot || (keywords->item(row, column) && keywords->item(row, column)->text() == QStringLiteral("$TOT"));
    }
    EXPECT_TRUE(hasTot);

    info->setCurrentIndex(1);
    window->ShowFileInfo(nullptr);
    EXPECT_EQ(info->currentIndex(), 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(qobject_cast<QLabel*>(info->widget(i))->text(), QStringLiteral("No File Has Been Read")) << i;
}

ZV_OWN_PROCESS_TEST(MainWindowStatus, AKeywordListBeyondTheTableIsToldInALabel)
{
    MainWindowRun w;
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);
    CTabWidget* info = window->GetFileInfoTabWidget();
    ASSERT_NE(info, nullptr);
    // Data sets of plain values, as a read leaves them: one a keyword beyond what the table lists.
    const auto fill = [](CFCSDataSet& dataSet, qint32 count) {
        dataSet.CreateChildren();
        for (qint32 i = 0; i < count; ++i)
            dataSet.GetTextKeywords()->SetKeywordValue(QStringLiteral("KW%1").arg(i), QStringLiteral("v"), true, true);
    };
    CFCSDataSet huge(0);
    fill(huge, zv::fcs::kMostTableKeywords + 1);
    CFCSDataSet small(0);
    fill(small, 3);
    ASSERT_NO_FATAL_FAILURE(ShowFileInfoPages(window));

    for (CFCSDataSet* first : {&small, &huge}) {
        SCOPED_TRACE(first == &small ? "after a listed one" : "first");
        window->ShowFileInfo(first);
        window->ShowFileInfo(&huge);
        auto* label = qobject_cast<QLabel*>(info->widget(0));
        ASSERT_NE(label, nullptr) << "no table for the long list";
        EXPECT_TRUE(label->text().contains(QString::number(huge.GetTextKeywords()->GetKeywordCount())))
            << label->text().toStdString();
        EXPECT_FALSE(huge.GetTextKeywords()->HasKeywordObjects());
        EXPECT_NE(qobject_cast<CSmartChildListTable*>(info->widget(1)), nullptr) << "the measurements stay a table";

        window->ShowFileInfo(&small);
        auto* table = qobject_cast<CSmartChildListTable*>(info->widget(0));
        ASSERT_NE(table, nullptr) << "an ordinary list is listed again";
        EXPECT_EQ(table->GetObject(), small.GetTextKeywords());
        EXPECT_EQ(table->rowCount(), small.GetTextKeywords()->GetKeywordCount());
    }
    window->ShowFileInfo(nullptr);
}

namespace {

// What a child-list table shows: every cell's text, then its column widths and row heights.
QStringList TableShows(const QTableWidget* table)
{
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells.append(table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("-"));
        shown.append(cells.join(QLatin1Char('|')));
    }
    QStringList sizes;
    for (int column = 0; column < table->columnCount(); ++column)
        sizes.append(QString::number(table->columnWidth(column)));
    for (int row = 0; row < table->rowCount(); ++row)
        sizes.append(QString::number(table->rowHeight(row)));
    shown.append(sizes.join(QLatin1Char(' ')));
    return shown;
}

// What a table built afresh for the subject shows once it is on screen in the same place.
QStringList FreshTableShows(CDumbObject* subject, CTabWidget* tabs)
{
    auto* fresh = new CSmartChildListTable(subject, tabs, QAbstractItemView::ExtendedSelection, false);
    fresh->resize(tabs->widget(0)->size());
    fresh->show();
    const QStringList shown = TableShows(fresh);
    delete fresh;
    return shown;
}

}  // namespace

ZV_OWN_PROCESS_TEST(MainWindowStatus, FileInfoPagesRefilledBehindAnotherTabShowWhatNewPagesShow)
{
    ZV_REQUIRE_FCS_CORPUS();
    MainWindowRun w;
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);
    window->GeneralActionTest();
    window->show();
    CTabWidget* mainTabs = window->GetMainTabWidget();
    CTabWidget* info = window->GetFileInfoTabWidget();
    ASSERT_TRUE(mainTabs && info);
    int infoTab = -1;
    for (int i = 0; i < mainTabs->count(); ++i)
        infoTab = mainTabs->GetTabWidget(i) == info ? i : infoTab;
    ASSERT_GE(infoTab, 0);

    std::unique_ptr<zvtest::OpenedCorpusFile> first =
        zvtest::OpenCorpusFile(QStringLiteral("RGLab__flowCore/inst/extdata/0877408774.B08"));
    std::unique_ptr<zvtest::OpenedCorpusFile> second =
        zvtest::OpenCorpusFile(QStringLiteral("cytoflow__cytoflow/docs/examples-basic/data/Saeys_11.fcs"));
    ASSERT_TRUE(first->opened && second->opened);
    CFCSDataSet* one = first->DataSet(0);
    CFCSDataSet* two = second->DataSet(0);
    ASSERT_TRUE(one && two);

    // The first file is shown and a row of it chosen; then the pages go behind another tab.
    mainTabs->setCurrentIndex(infoTab);
    info->setCurrentIndex(0);
    window->ShowFileInfo(one);
    auto* keywords = qobject_cast<CSmartChildListTable*>(info->widget(0));
    ASSERT_NE(keywords, nullptr);
    ASSERT_GT(keywords->rowCount(), 3);
    keywords->setCurrentCell(3, 0);
    mainTabs->setCurrentIndex(infoTab == 0 ? 1 : 0);
    ASSERT_FALSE(info->isVisible());

    // Two files go through the hidden pages: the tables follow them but build no rows.
    const int builds = keywords->RebuildCount();
    window->ShowFileInfo(nullptr);
    window->ShowFileInfo(two);
    ASSERT_EQ(info->widget(0), keywords) << "the table is kept for the next file";
    auto* measurements = qobject_cast<CSmartChildListTable*>(info->widget(1));
    ASSERT_NE(measurements, nullptr);
    EXPECT_EQ(keywords->GetObject(), two->GetTextKeywords());
    EXPECT_EQ(measurements->GetObject(), two->GetParameters());
    for (CSmartChildListTable* table : {keywords, measurements}) {
        EXPECT_TRUE(table->IsBuildPending()) << "a hidden page is built when it is shown";
        EXPECT_EQ(table->rowCount(), 0) << "nothing of the first file is left in it";
    }
    EXPECT_EQ(keywords->RebuildCount(), builds);

    mainTabs->setCurrentIndex(infoTab);
    info->setCurrentIndex(0);
    ASSERT_TRUE(keywords->isVisible());
    EXPECT_FALSE(keywords->IsBuildPending());
    EXPECT_EQ(keywords->RebuildCount(), builds + 1) << "built once for what it shows";
    EXPECT_EQ(keywords->currentRow(), -1) << "nothing is chosen in the second file's rows";
    EXPECT_EQ(TableShows(keywords), FreshTableShows(two->GetTextKeywords(), info));
    info->setCurrentIndex(1);
    EXPECT_EQ(TableShows(measurements), FreshTableShows(two->GetParameters(), info));

    // A file opened while the pages are shown is shown at once, measured as a new page would be.
    info->setCurrentIndex(0);
    window->ShowFileInfo(one);
    EXPECT_FALSE(keywords->IsLayoutPending());
    EXPECT_EQ(keywords->GetObject(), one->GetTextKeywords());
    EXPECT_EQ(TableShows(keywords), FreshTableShows(one->GetTextKeywords(), info));

    // The file that closes is let go of.
    window->ShowFileInfo(nullptr);
    EXPECT_EQ(keywords->GetObject(), nullptr);
    EXPECT_EQ(keywords->rowCount(), 0);
    EXPECT_EQ(qobject_cast<QLabel*>(info->widget(0))->text(), QStringLiteral("No File Has Been Read"));
}

ZV_OWN_PROCESS_TEST(MainWindowStatus, AFileReadByScriptShowsInTheStatusBarAndTheFilePages)
{
    ZV_REQUIRE_FCS_CORPUS();
    MainWindowRun w;
    CZorvaneMainWindow* window = w.window;
    ASSERT_NE(window, nullptr);
    auto* processor = dynamic_cast<CCommandProcessor*>(w.run.app->GetChild(QStringLiteral("CommandProcessor")));
    ASSERT_NE(processor, nullptr);
    const QString path = zvtest::FcsCorpusPath(QStringLiteral("RGLab__flowCore/inst/extdata/0877408774.B08"));

    const CDataTransfer read = processor->Submit(
        QStringLiteral("FCSOpen(") + ScriptQuote(path)
            + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); "
                             "packet = riDizuvi.ProcessFile();"),
        false);
    ASSERT_EQ(read.m_errorCode, CDataTransfer::kSuccess) << read.m_errorMessage.toStdString();
    window->UpdateStatusBar();
    EXPECT_EQ(StatusLabel(window, "Current File")->text(), QStringLiteral("0877408774.B08"));
    EXPECT_EQ(StatusLabel(window, "Number Of Events")->text(), QStringLiteral("10000"));  // its $TOT

    CTabWidget* info = window->GetFileInfoTabWidget();
    auto* keywords = qobject_cast<QTableWidget*>(info->widget(0));
    auto* measurements = qobject_cast<QTableWidget*>(info->widget(1));
    ASSERT_TRUE(keywords && measurements);
    ASSERT_NO_FATAL_FAILURE(ShowFileInfoPages(window));
    info->setCurrentIndex(1);
    EXPECT_EQ(measurements->rowCount(), 8);
}

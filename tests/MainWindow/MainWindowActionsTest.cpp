// The main window's actions and ribbon on the running application.

#include "MainWindowRun.h"

#include "MainWindow/MainWindowActionTable.h"
#include "WidgetComponents/CRibbonBar.h"
#include "WidgetComponents/CRibbonPanelGroup.h"
#include "WidgetComponents/CRibbonTab.h"
#include "WidgetComponents/CRibbonTabPanel.h"
#include "WidgetComponents/CSplitterToolButton.h"

#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using zv::test::MainWindowRun;

namespace {

// The resource an icon path names, with the slash after the colon put in when it is missing.
QString Resource(const char* path)
{
    QString text = QString::fromUtf8(path);
    if (!text.startsWith(QLatin1String(":/")))
        text.insert(1, QLatin1Char('/'));
    return text;
}

// One line per item of a layout, walking into panels and vertical groups.
void DumpLayout(const QLayout* layout, int depth, QStringList& out);

QString ButtonLine(const QToolButton* button)
{
    QString line = QStringLiteral("button ");
    const QAction* action = button->defaultAction();
    QString text = action ? action->text() : button->text();
    line += QLatin1Char('"') + text.replace(QLatin1Char('\n'), QLatin1String("\\n")) + QLatin1Char('"');
    line += QStringLiteral(" %1").arg(button->iconSize().width());
    line += button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon ? QStringLiteral(" under") : QStringLiteral(" beside");
    if (button->menu()) {
        QStringList entries;
        for (const QAction* entry : button->menu()->actions())
            entries << QLatin1Char('"') + entry->text() + QLatin1Char('"');
        line += QStringLiteral(" menu(") + entries.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (qobject_cast<const CSplitterToolButton*>(button))
        line += QStringLiteral(" last-choice");
    return line;
}

void DumpWidget(const QWidget* widget, int depth, QStringList& out)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    if (const auto* panel = qobject_cast<const CRibbonTabPanel*>(widget)) {
        out << indent + QStringLiteral("panel \"") + (panel->GetTitleLabel() ? panel->GetTitleLabel()->text() : QString())
                   + QLatin1Char('"');
        DumpLayout(panel->GetButtonLayout(), depth + 1, out);
    } else if (const auto* button = qobject_cast<const QToolButton*>(widget)) {
        out << indent + ButtonLine(button);
    } else if (qobject_cast<const QComboBox*>(widget)) {
        out << indent + QStringLiteral("method selector");
    } else if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
        out << indent + QStringLiteral("check box \"") + box->text() + QLatin1Char('"');
    } else if (widget->objectName() == QStringLiteral("RibbonLogo")) {
        out << indent + QStringLiteral("logo %1x%2").arg(widget->width()).arg(widget->height());
    } else {
        out << indent + QStringLiteral("spacer %1").arg(widget->minimumHeight());
    }
}

void DumpLayout(const QLayout* layout, int depth, QStringList& out)
{
    if (!layout)
        return;
    const QString indent(depth * 2, QLatin1Char(' '));
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget()) {
            DumpWidget(item->widget(), depth, out);
        } else if (item->layout()) {
            out << indent + QStringLiteral("group");
            DumpLayout(item->layout(), depth + 1, out);
        } else if (item->spacerItem()) {
            out << indent + QStringLiteral("stretch");
        }
    }
}

}  // namespace

ZV_OWN_PROCESS_TEST(MainWindowActions, EveryRowShowsItsTextsAndIconAndReachesItsSlot)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    const QString shortName = w.window->GetAppInfo()->GetAppShortName();
    ASSERT_FALSE(shortName.isEmpty());
    const QMetaObject& meta = *w.window->metaObject();

    for (const MainWindowActionRow& row : zv::mainwindow::ActionRows()) {
        SCOPED_TRACE(row.row);
        if (row.slot) {
            const bool found = meta.indexOfSlot(QByteArray(row.slot) + "()") >= 0
                               || meta.indexOfSlot(QByteArray(row.slot) + "(bool)") >= 0;
            EXPECT_TRUE(found) << row.slot;
        }
        if (row.row > CZorvaneMainWindow::kLastMemberRow)
            continue;
        QAction* action = w.window->GetAction(row.row);
        ASSERT_NE(action, nullptr);
        const MainWindowActionTexts texts = zv::mainwindow::FilledActionTexts(row, shortName, QStringLiteral("Project"));
        EXPECT_EQ(action->text(), texts.caption);
        EXPECT_FALSE(action->text().contains(QLatin1String("%1")));
        if (row.iconText) {
            EXPECT_EQ(action->iconText(), texts.iconText);
        }
        EXPECT_EQ(action->shortcut(), row.shortcut ? QKeySequence(QString::fromLatin1(row.shortcut)) : QKeySequence());
        if (row.toolTip) {
            EXPECT_EQ(action->toolTip(), texts.toolTip);
        }
        EXPECT_EQ(action->statusTip(), row.statusTip ? texts.statusTip : QString());
        if (row.icon) {
            EXPECT_TRUE(QFile::exists(Resource(row.icon))) << row.icon;
            EXPECT_FALSE(action->icon().pixmap(32, 32).isNull()) << row.icon;
        } else {
            EXPECT_TRUE(action->icon().isNull());
        }
    }

    // Texts with the short name and the method word put in.
    struct Case
    {
        int row;
        QString caption, toolTip, statusTip;
    };
    const Case cases[] = {
        {22, QStringLiteral("Exit"), QStringLiteral("Exit ") + shortName, QStringLiteral("Exit ") + shortName},
        {34, QStringLiteral("View Application Information"), QStringLiteral("View information"),
         QStringLiteral("View all the information %1 keeps track of").arg(shortName)},
        {48, QStringLiteral("Project Manager"), QStringLiteral("Project Manager"), QStringLiteral("Run the Project Manager wizard.")},
        {49, QStringLiteral("New Project"), QStringLiteral("New Project"), QStringLiteral("Create a new project.")},
        {53, QStringLiteral("Select Project"), QStringLiteral("Select a Project"), QStringLiteral("Select a project from the project list.")},
        {56, QStringLiteral("Search Archive"), QStringLiteral("Search and extract from the project archive"),
         QStringLiteral("Search and extract from the project archives.")},
        {62, QStringLiteral("CT Profiles On"), QStringLiteral("Enable the current CT expression profiles"),
         QStringLiteral("Enable the current CT expression profiles")},
    };
    for (const Case& c : cases) {
        QAction* action = w.window->GetAction(c.row);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), c.caption) << c.row;
        EXPECT_EQ(action->toolTip(), c.toolTip) << c.row;
        EXPECT_EQ(action->statusTip(), c.statusTip) << c.row;
    }
    // The slash-less icon path resolves to the same picture.
    EXPECT_EQ(QIcon(QStringLiteral(":Ribbon/ExpressionProfileOn.png")).pixmap(16, 16).toImage(),
              QIcon(QStringLiteral(":/Ribbon/ExpressionProfileOn.png")).pixmap(16, 16).toImage());
    EXPECT_EQ(w.window->GetAction(CZorvaneMainWindow::kPreferencesRow)->menuRole(), QAction::PreferencesRole);
    EXPECT_EQ(w.window->GetAction(CZorvaneMainWindow::kPrinterSetupRow)->menuRole(), QAction::NoRole);
}

ZV_OWN_PROCESS_TEST(MainWindowActions, CheckableToolAndWindowWideActions)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);

    for (int row = 1; row <= CZorvaneMainWindow::kLastMemberRow; ++row) {
        const bool checkable = row == 37 || row == 69 || row == 73 || row == 80 || (row >= 85 && row <= 106);
        EXPECT_EQ(w.window->GetAction(row)->isCheckable(), checkable) << row;
    }
    // Show Tool Button Labels is checked by the window right after its actions were made.
    EXPECT_TRUE(w.window->GetAction(CZorvaneMainWindow::kShowToolTextRow)->isChecked());
    EXPECT_FALSE(w.window->GetAction(CZorvaneMainWindow::kStepReviewRow)->isChecked());

    // The labels switch and the window's ShowToolText property follow each other.
    QAction* labels = w.window->GetAction(CZorvaneMainWindow::kShowToolTextRow);
    labels->setChecked(false);
    EXPECT_FALSE(w.window->GetBoolProperty(CSmartMainWindow::kShowToolTextKey));
    EXPECT_EQ(w.window->GetMainToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    w.window->SetBoolProperty(CSmartMainWindow::kShowToolTextKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(labels->isChecked());
    EXPECT_EQ(w.window->GetMainToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    // Step Review sets the flag the automatic analysis reads.
    w.window->GetAction(CZorvaneMainWindow::kStepReviewRow)->setChecked(true);
    EXPECT_TRUE(w.window->IsReviewMode());
    EXPECT_TRUE(w.window->property("reviewMode").toBool());

    // The canvas tools: 22 keys, one exclusive group, "Select" checked; another tool unchecks it.
    const QStringList keys = {"Selector", "Text", "Keywords", "Line", "Arrow", "Rectangle", "Ellipse", "Graph1P",
                              "Graph2P", "ParamGraph", "GraphOverlay", "HalvexGraph", "ModelGraph", "Drag Info Table",
                              "IntensityTable", "Legend", "CTLegend", "StageTable", "SummaryGraph", "RADIALPLOT",
                              "Ostrel'", "Model Design"};
    const auto& tools = w.window->GetCanvasToolActions();
    ASSERT_EQ(tools.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(tools.contains(keys[i])) << keys[i].toStdString();
        EXPECT_EQ(tools.value(keys[i]).data(), w.window->GetAction(85 + int(i))) << keys[i].toStdString();
    }
    QAction* select = tools.value(QStringLiteral("Selector"));
    QAction* text = tools.value(QStringLiteral("Text"));
    ASSERT_NE(select->actionGroup(), nullptr);
    EXPECT_TRUE(select->actionGroup()->isExclusive());
    EXPECT_EQ(select->actionGroup(), text->actionGroup());
    EXPECT_TRUE(select->isChecked());
    text->trigger();
    EXPECT_TRUE(text->isChecked());
    EXPECT_FALSE(select->isChecked());

    // The window-wide actions joined the window in their order; the keyboard-only ones follow.
    const QList<QAction*> own = w.window->actions();
    const int wide[] = {1, 3, 4, 5, 8, 9, 23, 24, 25, 28, 27, 59, 61, 69, 70, 17};
    const qsizetype start = own.indexOf(w.window->GetAction(1));
    ASSERT_GE(start, 0);
    for (size_t i = 0; i < std::size(wide); ++i)
        EXPECT_EQ(own.value(start + qsizetype(i)), w.window->GetAction(wide[i])) << wide[i];
    QStringList keyboard;
    for (qsizetype i = start + qsizetype(std::size(wide)); i < own.size(); ++i)
        keyboard << own[i]->shortcut().toString();
    EXPECT_EQ(keyboard, (QStringList{"Alt+F1", "Alt+F2", "Alt+F3", "Alt+F10", "Alt+F5", "Alt+F6", "Alt+F7", "Alt+F8",
                                     "Alt+F9", "Alt+F11"}));
    EXPECT_EQ(w.window->GetAction(CZorvaneMainWindow::kExitRow)->shortcut(), QKeySequence(QStringLiteral("Alt+F4")));
}

ZV_OWN_PROCESS_TEST(MainWindowActions, ShortcutsWorkWhereTheirActionIsReachable)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);

    // Ctrl+A belongs to the window itself, so it classifies whichever tab shows (Insert too).
    QAction* classify = w.window->GetAction(CZorvaneMainWindow::kClassifyDataRow);
    EXPECT_EQ(classify->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    EXPECT_TRUE(w.window->actions().contains(classify));
    EXPECT_EQ(classify->shortcutContext(), Qt::WindowShortcut);

    // Ctrl+R is carried only by the Develop tab's split button: it works while that tab shows.
    QAction* reset = w.window->GetAction(CZorvaneMainWindow::kResetTemplateRow);
    EXPECT_FALSE(w.window->actions().contains(reset));
    QList<QWidget*> carriers;
    for (QObject* object : reset->associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            carriers << widget;
    }
    ASSERT_FALSE(carriers.isEmpty());
    for (QWidget* carrier : carriers) {
        // A menu is a window of its own: the button it belongs to counts.
        QWidget* holder = qobject_cast<QMenu*>(carrier) ? carrier->parentWidget() : carrier;
        EXPECT_TRUE(w.window->GetDevelopTab()->isAncestorOf(holder)) << carrier->metaObject()->className();
    }

    // A shortcut of the window runs its slot: triggered as the key would.
    w.Clear();
    classify->trigger();
    EXPECT_TRUE(w.Log().contains(QStringLiteral("Analyze Data")));
    w.Clear();
    for (QAction* action : w.window->actions()) {
        if (action->shortcut() == QKeySequence(QStringLiteral("Alt+F9")))
            action->trigger();
    }
    EXPECT_EQ(w.Queued(), (QStringList{QStringLiteral("CZV_ListModeEngine.ShowListModeEngine();"),
                                       QStringLiteral("CZV_ListModeEngine.Edit();")}));
}

ZV_OWN_PROCESS_TEST(MainWindowActions, RibbonStructure)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    // The develop view shows every tab and menu entry; switching to it moves "Preferences" and
    // "Exit" to the end behind a separator of their own (two separators in a row show as one).
    w.window->GeneralActionTest();
    CRibbonBar* ribbon = w.window->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_FALSE(w.window->menuBar()->isVisible());
    EXPECT_FALSE(w.window->GetMainToolBar()->toggleViewAction()->isVisible());

    QStringList dump;
    for (int i = 0; i < ribbon->count(); ++i) {
        auto* tab = qobject_cast<CRibbonTab*>(ribbon->widget(i));
        ASSERT_NE(tab, nullptr);
        dump << QStringLiteral("tab \"") + ribbon->tabText(i) + QLatin1Char('"');
        if (tab->IsMenu()) {
            for (const QAction* entry : tab->GetMenu()->actions())
                dump << (entry->isSeparator() ? QStringLiteral("  separator") : QStringLiteral("  entry \"") + entry->text() + QLatin1Char('"'));
        } else {
            DumpLayout(tab->GetPanelLayout(), 1, dump);
        }
    }
    const QString expected = QStringLiteral(R"(tab "File"
  entry "New Project"
  entry "Open Project"
  entry "Save Project"
  entry "Save Project As"
  entry "Clean Project"
  entry "Delete Project"
  separator
  entry "Archive Project"
  entry "Search Archive"
  separator
  entry "&Save PDF Report"
  entry "&Print Report"
  separator
  entry "&Open Report Template"
  entry "&Save Report Template"
  separator
  entry "Printer Setup"
  separator
  separator
  entry "Preferences"
  separator
  entry "Exit"
tab "Home"
  panel "Clipboard"
    button "Paste" 32 under
    group
      button "Cut" 16 beside
      button "Copy" 16 beside
      stretch
  panel "Project"
    button "New Project" 32 under
    group
      stretch
      method selector
      check box "Develop"
  panel "FCS Files"
    button "Add FCS Files" 32 under
    button "Remove" 32 under
    button "Start At" 32 under
  panel "Processing"
    button "Run" 32 under
    button "Next" 32 under
    button "Auto" 32 under
    button "Stop" 32 under
  panel "Analysis Document"
    button "&Open Document" 32 under
    button "&Save Document" 32 under menu("Save Document &As") last-choice
  stretch
  panel " "
    group
      stretch
      spacer 9
      logo 48x48
tab "Insert"
  panel ""
    button "Select" 32 under
  panel "Text"
    button "Text" 32 under
  panel "Shapes"
    button "Line" 32 under
    button "Arrow" 32 under
    button "Rectangle" 32 under
    button "Ellipse" 32 under
  panel "Plots"
    button "1P" 32 under
    button "2P" 32 under
    button "EP" 32 under
    button "Overlay" 32 under
  panel "Tables"
    button "Table" 32 under
    button "EP Legend" 32 under menu("Cell Type Legend", "Stage Table")
  panel "Statistics"
    button "Halvex" 32 under
    button "Design" 32 under
    button "Ostrel'" 32 under
    button "Radial" 32 under
  stretch
tab "Options"
  panel "Database"
    button "Information" 32 under
    button "Fields" 32 under
    button "Export" 32 under
  panel "Create Data"
    button "Keywords to Export" 32 under
    button "Synthesize from Analysis" 32 under menu("Synthesize from Model")
    button "Export Model Data" 32 under
  panel "Settings"
    button "Logging" 32 under
    button "Colors" 32 under
    button "Preferences" 32 under
    button "Manage\nSettings" 32 under
  stretch
tab "Develop"
  panel "Project"
    button "Save Project" 32 under
  panel "Template"
    group
      button "&New Template" 16 beside menu("&Reset Template")
      button "&Open Template" 16 beside
      button "&Save Template" 16 beside menu("Save Template &As")
  panel "Data"
    button "Read File" 32 under menu("Change Dataset")
  panel "Model"
    button "Measurement Wizard" 32 under menu("Select Measurements", "Calculated Measurements")
    button "Cell Type\nWizard" 32 under
    group
      button "Stages" 16 beside
      button "User Equations" 16 beside
      button "Properties" 16 beside
  panel "Analysis"
    button "Cl&assify Data" 32 under menu("Classify File")
    button "Auto Analyze" 32 under menu("CT Auto Analyze", "Optimize Model")
    button "Step Review" 32 under
    group
      button "&Normalize Data" 16 beside
      button "&Enrich Data" 16 beside
      button "Profiles" 16 beside menu("All Profiles On", "All Profiles Off", "CT Profiles On", "CT Profiles Off")
      stretch
  panel "Model Stats"
    group
      button "Track Model Stats" 16 beside
      button "Reset Model Stats" 16 beside
      button "Apply Stats to Model" 16 beside
      stretch
  stretch
tab "Help"
  panel "Online"
    button "Check for Updates" 32 under
    button "Visit %1" 32 under
    button "Support" 32 under menu("Make a Suggestion", "Report a Problem")
  panel "Learn"
    button "Application Info" 32 under
    button "User Guide" 32 under
    button "About" 32 under
  stretch)");
    // The web-site entry names the maker's site.
    dump.replaceInStrings(w.window->m_webSiteAction->text(), QStringLiteral("Visit %1"));
    const QStringList want = expected.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMax(want.size(), dump.size()); ++i)
        ASSERT_EQ(dump.value(i).toStdString(), want.value(i).toStdString()) << "line " << i + 1;

    EXPECT_EQ(ribbon->currentWidget(), w.window->GetDevelopTab());
    EXPECT_EQ(w.window->GetFileMenuSeparator(), w.window->GetFileTab()->GetMenu()->actions().value(6));
}

ZV_OWN_PROCESS_TEST(MainWindowActions, SpecialRibbonItems)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    QComboBox* selector = w.window->GetMethodSelector();
    ASSERT_NE(selector, nullptr);
    QComboBox plain;
    EXPECT_EQ(selector->font().pointSize(), int(std::lround(plain.font().pointSizeF() * 1.1)));
    EXPECT_EQ(selector->maxVisibleItems(), 20);
    EXPECT_EQ(selector->minimumContentsLength(), 20);
    EXPECT_EQ(selector->maximumWidth(), 3 * w.window->logicalDpiX());
    EXPECT_TRUE(selector->actions().contains(w.window->GetAction(CZorvaneMainWindow::kSelectMethodRow)));
    EXPECT_TRUE(w.window->GetDevelopCheckBox()->actions().contains(w.window->GetAction(CZorvaneMainWindow::kDevelopRow)));

    // The Save split face takes over the last choice; the EP Legend face keeps its own action.
    QList<QToolButton*> buttons = w.window->GetRibbonBar()->findChildren<QToolButton*>();
    QToolButton* save = nullptr;
    QToolButton* legend = nullptr;
    QToolButton* profiles = nullptr;
    for (QToolButton* button : buttons) {
        if (button->defaultAction() == w.window->GetAction(CZorvaneMainWindow::kSaveDocumentRow))
            save = button;
        if (button->defaultAction() == w.window->GetAction(100))
            legend = button;
        if (button->objectName() == QStringLiteral("ProfilesButton"))
            profiles = button;
    }
    ASSERT_TRUE(save && legend && profiles);
    save->menu()->actions().first()->trigger();
    EXPECT_EQ(save->defaultAction(), w.window->GetAction(CZorvaneMainWindow::kSaveDocumentAsRow));
    legend->menu()->actions().first()->trigger();
    EXPECT_EQ(legend->defaultAction(), w.window->GetAction(100));

    // Clicking the Profiles face opens its menu (the menu runs its own loop: close it at once).
    bool opened = false;
    QObject::connect(profiles->menu(), &QMenu::aboutToShow, profiles->menu(), [&opened, profiles] {
        opened = true;
        QMetaObject::invokeMethod(profiles->menu(), &QMenu::close, Qt::QueuedConnection);
    });
    w.Clear();
    profiles->click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(w.Queued().isEmpty());
}

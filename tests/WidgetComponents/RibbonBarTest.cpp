// The ribbon: its palette-derived style sheet, the menu tab that hands the page back and opens
// its menu, tab removal, the split button's face, the styling of group widgets, the panel layout
// and the corner buttons.

#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CRibbonBar.h"
#include "WidgetComponents/CRibbonPanelGroup.h"
#include "WidgetComponents/CRibbonTab.h"
#include "WidgetComponents/CRibbonTabPanel.h"
#include "WidgetComponents/CSmartMainWindow.h"
#include "WidgetComponents/CSplitterToolButton.h"
#include "support/PaletteGuard.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

namespace {

QPalette PaletteWith(QColor window) { return PaletteWith(window, QColor(0x10, 0x20, 0x30), QColor(0x40, 0x50, 0x60)); }

TEST(RibbonBar, TheFirstTabStylesTheBarWithFlagsThree)
{
    PaletteGuard guard(PaletteWith(QColor(0xF0, 0xF0, 0xF0)));
    CRibbonBar bar;
    EXPECT_FALSE(bar.IsStyleApplied());
    bar.AddTab(QStringLiteral("Home"), 0);
    EXPECT_TRUE(bar.IsStyleApplied());
    // Light window, not pure white: white pane, its border white darkened by 110 (#e8e8e8).
    const QString expected = QStringLiteral(
        "QTabWidget#RibbonWidget::pane {border: 1px solid #e8e8e8; border-top: 0px; padding: 2px 0px 2px 0px; }\n"
        "QTabWidget#RibbonWidget::pane {background: #ffffff; }\n"
        "QTabWidget::tab-bar {alignment: left; }\n"
        "QTabBar {font-weight: 500; background: #f0f0f0;}\n"
        "QTabBar::tab {color: #405060; padding: .3em .8em .1em .8em; border-top-left-radius: .4em; "
        "border-top-right-radius: .4em; }\n"
        "QTabBar::tab:!selected {border: 1px solid #f0f0f0; }\n"
        "QTabBar::tab:selected, QTabBar::tab:hover {background: #ffffff; color: #102030; border: 1px solid #e8e8e8; "
        "border-bottom: 1px solid #ffffff; }\n"
        "QTabBar::tab:first:selected { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, "
        "stop: 0.2 #004bc0, stop: 1.0 #009bff);}\n"
        "QTabBar::tab:first {border: 0px; color: white; background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
        "stop: 0 #ffffff, stop: 0.2 #004bc0, stop: 1.0 #007bf0);}\n"
        "QLabel#PanelLabel {color: auto;}\n"
        "QToolButton {background: none;}\n");
    EXPECT_EQ(bar.styleSheet().toStdString(), expected.toStdString());
    EXPECT_TRUE(bar.autoFillBackground());

    // An owner's own style stays: later tabs do not restyle.
    CRibbonBar styled;
    styled.SetRibbonStyle(QStringLiteral("QLabel {color: red;}\n"), 0);
    styled.AddTab(QStringLiteral("Home"), 0);
    EXPECT_TRUE(styled.styleSheet().endsWith("QToolButton {background: none;}\nQLabel {color: red;}\n"));
    EXPECT_FALSE(styled.styleSheet().contains("tab:first"));
}

TEST(RibbonBar, ThePaneColourFollowsTheWindowBrightness)
{
    struct Case
    {
        const char* name;
        QColor window;
        QColor pane;
    };
    const Case cases[] = {
        {"white", QColor(255, 255, 255), QColor(255, 255, 255).darker(130)},
        {"light", QColor(250, 250, 250), QColor(Qt::white)},
        {"brightness 185.99 is dark", QColor(40, 252, 229), QColor(40, 252, 229).lighter(130)},
        {"dark", QColor(45, 45, 48), QColor(45, 45, 48).lighter(130)},
    };
    for (const Case& c : cases) {
        const QString sheet = CRibbonBar::RibbonStyleSheet(PaletteWith(c.window), QString(), 3);
        EXPECT_TRUE(sheet.contains(QStringLiteral("::pane {background: %1; }").arg(c.pane.name()))) << c.name;
    }
}

TEST(RibbonBar, GradientFlagsReplaceThePlainPane)
{
    const QPalette palette = PaletteWith(QColor(0xF0, 0xF0, 0xF0));
    const QString blue = CRibbonBar::RibbonStyleSheet(palette, QString(), 4 | 8);
    EXPECT_TRUE(blue.contains("stop: 0.0 #FFFFFF, stop: 1.0 #9CB6E4);}\n")) << "4 wins over 8";
    EXPECT_FALSE(blue.contains("#C2C7CB"));
    EXPECT_FALSE(blue.contains("::pane {background: #"));
    const QString grey = CRibbonBar::RibbonStyleSheet(palette, QString(), 8);
    EXPECT_TRUE(grey.contains("stop: 0.0 #FFFFFF, stop: 1.0 #C2C7CB);}\n"));
    EXPECT_FALSE(grey.contains("tab:first")) << "no first-tab gradient without flag 1";
    EXPECT_EQ(CRibbonBar::RibbonStyleSheet(palette, QString(), 2), CRibbonBar::RibbonStyleSheet(palette, QString(), 0));
}

TEST(RibbonBar, AMenuTabHandsThePageBackAndOpensItsMenu)
{
    CScriptedPromptGuard prompts;
    CRibbonBar bar(nullptr);
    CRibbonTab* file = bar.AddTab(QStringLiteral("File"), 1);
    // The first tab added becomes current with no earlier page known: an empty page, no menu.
    EXPECT_EQ(bar.currentIndex(), 0);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    ASSERT_NE(file->GetMenu(), nullptr);
    EXPECT_EQ(file->GetPanelLayout(), nullptr);
    QAction open(QStringLiteral("Open"));
    file->AddMenuAction(&open);

    CRibbonTab* home = bar.AddTab(QStringLiteral("Home"), 0);
    bar.resize(600, 140);
    bar.show();
    QApplication::processEvents();
    bar.setCurrentWidget(home);
    EXPECT_EQ(bar.GetPreviousIndex(), 1);

    bar.setCurrentIndex(0);  // the user clicks "File"; nothing is chosen from the menu
    EXPECT_EQ(bar.currentIndex(), 1) << "Home stays current";
    EXPECT_EQ(bar.GetPreviousIndex(), 1);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].kind, CScriptedPromptService::Kind::Menu);
    EXPECT_EQ(prompts->Prompts()[0].widget, file->GetMenu());
    EXPECT_EQ(prompts->Prompts()[0].items, QStringList{"Open"});
    EXPECT_EQ(file->MenuPosition(), file->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(file->MenuPosition(), home->mapToGlobal(QPoint(0, 0))) << "the top-left corner of the page area";

    // Chosen this time.
    int opened = 0;
    QObject::connect(&open, &QAction::triggered, [&] { ++opened; });
    prompts->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("Open")));
    bar.setCurrentIndex(0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(bar.currentIndex(), 1);

    // Removing every tab leaves no current index, which is stored and opens nothing.
    QLabel stranger;
    EXPECT_FALSE(bar.RemoveTab(&stranger));
    EXPECT_EQ(bar.count(), 2);
    EXPECT_TRUE(bar.RemoveTab(file));
    EXPECT_EQ(bar.GetPreviousIndex(), 0) << "Home moved to the front";
    EXPECT_TRUE(bar.RemoveTab(home));
    EXPECT_EQ(bar.GetPreviousIndex(), -1);
    EXPECT_EQ(prompts->Prompts().size(), 2);
    delete home;
    delete file;
}

TEST(RibbonBar, ASplitButtonsFaceTakesTheChosenCommand)
{
    CSplitterToolButton button;
    button.setPopupMode(QToolButton::MenuButtonPopup);
    QAction first(QStringLiteral("Linear"));
    QAction second(QStringLiteral("Logarithmic"));
    button.addAction(&first);
    button.addAction(&second);
    button.setDefaultAction(&first);
    int secondRuns = 0;
    QObject::connect(&second, &QAction::triggered, [&] { ++secondRuns; });

    second.trigger();  // chosen from the arrow's menu
    EXPECT_EQ(button.defaultAction(), &second);
    EXPECT_EQ(button.text(), "Logarithmic");
    button.click();  // the face runs it again
    EXPECT_EQ(secondRuns, 2);
    EXPECT_EQ(button.defaultAction(), &second);
}

TEST(RibbonBar, WidgetsInAColumnGetTheirClassStyle)
{
    CRibbonTabPanel panel(QStringLiteral("Options"));
    CRibbonPanelGroup* column = panel.AddGroup(0);
    CRibbonPanelGroup* row = panel.AddGroup(1);
    EXPECT_EQ(panel.GetGroups().size(), 2);
    auto* check = new QCheckBox(QStringLiteral("Show grid"), &panel);
    auto* label = new QLabel(QStringLiteral("Scale"), &panel);
    auto* combo = new QComboBox(&panel);
    combo->setStyleSheet(QStringLiteral("color: red;"));
    auto* tool = new QToolButton(&panel);
    auto* rowCheck = new QCheckBox(QStringLiteral("Row"), &panel);
    rowCheck->setStyleSheet(QStringLiteral("color: blue;"));
    for (QWidget* widget : {static_cast<QWidget*>(check), static_cast<QWidget*>(label), static_cast<QWidget*>(combo),
                            static_cast<QWidget*>(tool)})
        column->AddWidget(widget);
    row->AddWidget(rowCheck);

    const int margin = QApplication::style()->pixelMetric(QStyle::PM_ButtonMargin);
    EXPECT_EQ(check->styleSheet().toStdString(),
              QStringLiteral("margin-left: %1px; margin-top: 4px; ").arg(margin).toStdString());
    EXPECT_EQ(label->styleSheet().toStdString(), "margin-top: 4px; margin-bottom: 2px; ");
    EXPECT_TRUE(combo->styleSheet().isEmpty()) << "a combo box keeps no sheet of its own";
    EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(rowCheck->styleSheet().toStdString(), "color: blue;") << "a row changes nothing";
    EXPECT_EQ(column->GetLayout()->itemAt(0)->alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(row->GetLayout()->itemAt(0)->alignment(), Qt::AlignLeft);
}

TEST(RibbonBar, APanelEndsInItsSeparatorUnderACentredTitle)
{
    CRibbonTab tab(QStringLiteral("Home"), 0);
    CRibbonTabPanel* first = tab.AddPanel(QStringLiteral("Clipboard"));
    CRibbonTabPanel* second = tab.AddPanel(QStringLiteral("View"));
    EXPECT_EQ(first->contentsMargins(), QMargins(5, 0, 0, 0));
    EXPECT_EQ(second->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(first->GetTitleLabel()->objectName(), "PanelLabel");
    EXPECT_EQ(first->GetTitleLabel()->text(), "Clipboard");

    auto* outer = qobject_cast<QHBoxLayout*>(first->layout());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->count(), 2);
    auto* separator = qobject_cast<QLabel*>(outer->itemAt(1)->widget());
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->objectName(), "PanelSeparator");
    EXPECT_FALSE(separator->pixmap().isNull()) << "the separator picture is compiled in";
    auto* column = qobject_cast<QVBoxLayout*>(outer->itemAt(0)->layout());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->itemAt(2)->widget(), first->GetTitleLabel());
    EXPECT_EQ(column->itemAt(2)->alignment(), Qt::AlignHCenter | Qt::AlignBottom);

    auto* button = new QToolButton;
    first->AddWidget(button, Qt::Alignment(33));
    EXPECT_EQ(first->GetButtonLayout()->itemAt(0)->alignment(), Qt::AlignLeft | Qt::AlignTop);
    tab.HidePanel(second);
    EXPECT_TRUE(second->isHidden());
    tab.ShowPanel(second);
    EXPECT_FALSE(second->isHidden());
}

TEST(RibbonBar, TheCornerShowsTheComplianceAndHelpActionsOfTheMainWindow)
{
    CSmartMainWindow window;
    window.CreateActionsMenusAndTools();
    ASSERT_NE(window.m_userGuideAction, nullptr);
    CRibbonBar bar(nullptr);
    ASSERT_NE(bar.cornerWidget(Qt::TopRightCorner), nullptr);
    QToolButton* compliance = bar.GetComplianceButton();
    QToolButton* help = bar.GetHelpButton();
    EXPECT_EQ(compliance->defaultAction(), window.m_complianceStatusAction);
    EXPECT_EQ(compliance->text(), "RUO");
    EXPECT_TRUE(compliance->font().bold());
    EXPECT_TRUE(compliance->autoRaise());
    EXPECT_EQ(help->defaultAction(), window.m_userGuideAction);
    EXPECT_EQ(help->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(help->icon().isNull());
    EXPECT_EQ(bar.objectName(), "RibbonWidget");
}

}  // namespace

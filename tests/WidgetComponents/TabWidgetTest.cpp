// The dockable tab widget: its palette-derived style sheet, tearing tabs off by dragging, the
// right click that selects first, and the children shown as property sheets on tabs, each sheet
// made when its page is first shown or asked for.

#include "WidgetComponents/CDockArea.h"
#include "WidgetComponents/CDockWidget.h"
#include "WidgetComponents/CTabWidget.h"

#include "SmartSystem/CObjectEditors.h"
#include "support/CTestLogSink.h"
#include "support/PaletteGuard.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>

#include <memory>

namespace {

// The sheet text as the style rules write it, from colour names worked out by hand.
QString ExpectedSheet(const char* window, const char* text, const char* inactive, const char* tab, const char* border)
{
    return QStringLiteral("QTabBar {font-weight: 500; background: %1;}\n"
                          "QTabBar::tab {color: %2; padding: .3em .8em .1em .8em; border-top-left-radius: .4em; "
                          "border-top-right-radius: .4em; }\n"
                          "QTabBar::tab:!selected {border: 1px solid %1; }\n"
                          "QTabBar::tab:selected, QTabBar::tab:hover {background: %3; color: %4; border: 1px solid "
                          "%5; border-bottom: 1px solid %3; }\n")
        .arg(QLatin1String(window), QLatin1String(inactive), QLatin1String(tab), QLatin1String(text),
             QLatin1String(border));
}

struct StyleCase
{
    const char* name;
    QColor window;
    const char* windowName;
    const char* tab;
    const char* border;
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class TabWidgetStyle : public ::testing::TestWithParam<StyleCase>
{
};

// A content that records the context-menu events it receives.
class CRecordingLabel : public QLabel
{
public:
    using QLabel::QLabel;
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        ++menus;
        event->accept();
    }
};

// A tab widget with a menu of its own: records which tab was current when it opened.
class CMenuTabWidget : public CTabWidget
{
public:
    int currentAtMenu = -1;
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        ++menus;
        currentAtMenu = currentIndex();
        event->accept();
    }
};

// A page that is an object of the tree and records the messages it is sent.
class CMessagePage : public QWidget, public CSmartObject
{
public:
    CMessagePage() : CSmartObject(QStringLiteral("Page"), QString()) {}
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        messages.push_back({sender, id, parameter, packet});
        return true;
    }
    struct Message
    {
        CCommonInterface* sender;
        qint64 id;
        qint32 parameter;
        CDataTransfer* packet;
    };
    std::vector<Message> messages;
};

void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

struct ThreeTabs
{
    ThreeTabs()
    {
        tabs.resize(500, 300);
        for (int i = 0; i < 3; ++i) {
            contents[i] = new CRecordingLabel(QStringLiteral("page %1").arg(i));
            tabs.AddTab(contents[i], QStringLiteral("Tab %1").arg(i));
        }
        tabs.show();
        bar = tabs.tabBar();
    }
    QPoint Centre(int index) const { return bar->tabRect(index).center(); }
    CDockArea* Area(int index) const { return qobject_cast<CDockArea*>(tabs.widget(index)); }

    CMenuTabWidget tabs;
    CRecordingLabel* contents[3] = {};
    QTabBar* bar = nullptr;
};

// A property sheet for the tests: a label naming the object, as the factory's kind would make.
QWidget* MakeSheet(CDumbObject* object, QWidget* parent)
{
    return new QLabel(object->GetStringProperty(CDumbObject::kUserNameKey), parent);
}

// The names of the children whose sheets were made, in order.
QStringList& MadeSheets()
{
    static QStringList made;
    return made;
}

QWidget* MakeCountedSheet(CDumbObject* object, QWidget* parent)
{
    MadeSheets().append(object->GetStringProperty(CDumbObject::kUserNameKey));
    return MakeSheet(object, parent);
}

// No sheet for a child named "Broken", a counted one for the others.
QWidget* MakeSheetButForBroken(CDumbObject* object, QWidget* parent)
{
    if (object->GetStringProperty(CDumbObject::kUserNameKey) == QLatin1String("Broken"))
        return nullptr;
    return MakeCountedSheet(object, parent);
}

class SheetCreatorGuard
{
public:
    explicit SheetCreatorGuard(CObjectEditorFactory::SheetCreator creator)
        : m_previous(CObjectEditorFactory::SetPropertySheetCreator(creator))
    {
    }
    ~SheetCreatorGuard() { CObjectEditorFactory::SetPropertySheetCreator(m_previous); }

private:
    CObjectEditorFactory::SheetCreator m_previous;
};

// A tab widget, not yet on screen, with the children A, B and C whose sheets are counted.
struct WaitingChildren
{
    explicit WaitingChildren(CObjectEditorFactory::SheetCreator creator = &MakeCountedSheet) : sheets(creator)
    {
        MadeSheets().clear();
        tabs.resize(400, 300);
        for (const char* name : {"A", "B", "C"}) {
            auto* child = new CSmartObject(QLatin1String(name), QString());
            EXPECT_NE(tabs.AddChild(child), nullptr);
            children.push_back(child);
        }
    }
    CDockArea* Area(int index) const { return qobject_cast<CDockArea*>(tabs.widget(index)); }

    SheetCreatorGuard sheets;
    CTabWidget tabs;
    std::vector<CSmartObject*> children;
};

}  // namespace

TEST_P(TabWidgetStyle, SheetFollowsThePalette)
{
    const StyleCase& c = GetParam();
    PaletteGuard palette(PaletteWith(c.window, QColor(0x10, 0x20, 0x30), QColor(0x40, 0x50, 0x60)));
    CTabWidget tabs;
    // Set once the widget is polished (as showing it does), not before.
    EXPECT_TRUE(tabs.styleSheet().isEmpty());
    tabs.ensurePolished();
    EXPECT_EQ(tabs.styleSheet(), ExpectedSheet(c.windowName, "#102030", "#405060", c.tab, c.border));
}

// Dark grey 40: brightness 40, tab 40 x 1.3 = 52 (#34), border 52 x 1.2 = 62.4 (#3e).
// White: tab 255 / 1.3 = 196.2 (#c4), border 196 / 1.1 = 178.2 (#b2).
// Grey 240 (brightness 240): tab pure white, border 255 / 1.1 = 231.8 (#e8).
INSTANTIATE_TEST_SUITE_P(
    Palettes, TabWidgetStyle,
    ::testing::Values(StyleCase{"DarkGrey", QColor(40, 40, 40), "#282828", "#343434", "#3e3e3e"},
                      StyleCase{"White", QColor(255, 255, 255), "#ffffff", "#c4c4c4", "#b2b2b2"},
                      StyleCase{"LightGrey", QColor(240, 240, 240), "#f0f0f0", "#ffffff", "#e8e8e8"},
                      // Just above the threshold: 0.299 x 186 + 0.587 x 186 + 0.114 x 186 = 186.
                      StyleCase{"Grey186", QColor(186, 186, 186), "#bababa", "#ffffff", "#e8e8e8"},
                      // Just below: 185 is dark; 185 x 1.3 = 240.5 and 240 x 1.2 = 288 capped.
                      StyleCase{"Grey185", QColor(185, 185, 185), "#b9b9b9", "#f0f0f0", "#ffffff"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TabWidget, PagesAreFoundThroughTheirDockAreas)
{
    ThreeTabs t;
    EXPECT_EQ(t.tabs.count(), 3);
    ASSERT_NE(t.Area(1), nullptr);
    EXPECT_EQ(t.Area(1)->GetContent(), t.contents[1]);
    EXPECT_EQ(t.tabs.GetTabWidget(1), t.contents[1]);
    EXPECT_EQ(t.tabs.GetTabWidget(-1), nullptr);
    EXPECT_EQ(t.tabs.GetTabWidget(3), nullptr);
    EXPECT_EQ(t.tabs.IndexOfWidget(t.contents[2]), 2);
    EXPECT_EQ(t.tabs.IndexOfWidget(t.Area(2)), 2);
    QLabel stranger;
    EXPECT_EQ(t.tabs.IndexOfWidget(&stranger), -1);
    EXPECT_EQ(t.tabs.IndexOfWidget(nullptr), -1);

    t.tabs.SetCurrentTabWidget(t.contents[2]);
    EXPECT_EQ(t.tabs.currentIndex(), 2);
    EXPECT_EQ(t.tabs.GetCurrentTabWidget(), t.contents[2]);
    t.tabs.SetCurrentTabWidget(nullptr);
    EXPECT_EQ(t.tabs.currentIndex(), 2);

    CTabWidget empty;
    EXPECT_EQ(empty.GetCurrentTabWidget(), nullptr);
}

TEST(TabWidget, UndockingAndDockingKeepTheTabInStep)
{
    ThreeTabs t;
    t.tabs.UndockTab(t.contents[1]);
    ASSERT_TRUE(t.Area(1)->IsFloating());
    EXPECT_EQ(t.Area(1)->GetDockWidget()->pos(), QPoint(0, 0));
    EXPECT_FALSE(t.Area(1)->GetDockWidget()->IsMovingWithMouse());
    EXPECT_FALSE(t.tabs.isTabEnabled(1));
    EXPECT_EQ(t.tabs.tabToolTip(1), "Tab is floating");
    // The content stays with its dock widget while floating and is still found.
    EXPECT_EQ(t.tabs.IndexOfWidget(t.contents[1]), 1);

    // Closing the floating window docks it, as DockTab does.
    t.Area(1)->GetDockWidget()->close();
    EXPECT_FALSE(t.Area(1)->IsFloating());
    EXPECT_TRUE(t.tabs.isTabEnabled(1));
    EXPECT_EQ(t.tabs.tabToolTip(1), "");

    t.tabs.UndockTab(t.contents[0]);
    t.tabs.DockTab(t.contents[0]);
    EXPECT_FALSE(t.Area(0)->IsFloating());
    EXPECT_TRUE(t.tabs.isTabEnabled(0));
}

TEST(TabWidget, ShortDragSelectsLongDragFloatsOncePerDrag)
{
    ThreeTabs t;
    const int distance = QApplication::startDragDistance();
    const QPoint start = t.Centre(1);

    // Within the start distance (Manhattan): only selects.
    SendMouse(t.bar, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(t.tabs.currentIndex(), 1);
    SendMouse(t.bar, QEvent::MouseMove, start + QPoint(distance / 2, distance - distance / 2), Qt::NoButton,
              Qt::LeftButton);
    SendMouse(t.bar, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(t.Area(1)->IsFloating());

    // Beyond it: the page floats once; docked back during the same drag it stays docked.
    SendMouse(t.bar, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(t.bar, QEvent::MouseMove, start + QPoint(distance + 1, 0), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(t.Area(1)->IsFloating());
    EXPECT_TRUE(t.Area(1)->GetDockWidget()->IsMovingWithMouse());
    EXPECT_FALSE(t.tabs.isTabEnabled(1));
    t.tabs.DockTab(t.contents[1]);
    t.tabs.setCurrentIndex(1);
    SendMouse(t.bar, QEvent::MouseMove, start + QPoint(4 * distance, 4 * distance), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(t.Area(1)->IsFloating());
    SendMouse(t.bar, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);

    // A new drag floats again.
    SendMouse(t.bar, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(t.bar, QEvent::MouseMove, start + QPoint(0, distance + 1), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(t.Area(1)->IsFloating());
    SendMouse(t.bar, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    t.tabs.DockTab(t.contents[1]);
}

TEST(TabWidget, PressOnAFloatingTabOrWithTheRightButtonArmsNothing)
{
    ThreeTabs t;
    const int far = 5 * QApplication::startDragDistance();
    t.tabs.setCurrentIndex(2);
    t.tabs.UndockTab(t.contents[1]);
    ASSERT_FALSE(t.tabs.isTabEnabled(1));
    const int current = t.tabs.currentIndex();

    SendMouse(t.bar, QEvent::MouseButtonPress, t.Centre(1), Qt::LeftButton, Qt::LeftButton);
    SendMouse(t.bar, QEvent::MouseMove, t.Centre(1) + QPoint(far, far), Qt::NoButton, Qt::LeftButton);
    SendMouse(t.bar, QEvent::MouseButtonRelease, t.Centre(1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(t.tabs.currentIndex(), current);
    EXPECT_FALSE(t.Area(current)->IsFloating());
    t.tabs.DockTab(t.contents[1]);

    SendMouse(t.bar, QEvent::MouseButtonPress, t.Centre(0), Qt::RightButton, Qt::RightButton);
    SendMouse(t.bar, QEvent::MouseMove, t.Centre(0) + QPoint(far, 0), Qt::NoButton, Qt::RightButton);
    SendMouse(t.bar, QEvent::MouseButtonRelease, t.Centre(0), Qt::RightButton, Qt::NoButton);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(t.Area(i)->IsFloating()) << i;
}

TEST(TabWidget, RightClickSelectsTheTabBeforeTheMenu)
{
    ThreeTabs t;
    ASSERT_EQ(t.tabs.currentIndex(), 0);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, t.Centre(2), t.bar->mapToGlobal(t.Centre(2)));
    QCoreApplication::sendEvent(t.bar, &menu);
    EXPECT_EQ(t.tabs.menus, 1);
    EXPECT_EQ(t.tabs.currentAtMenu, 2);
    EXPECT_EQ(t.contents[2]->menus, 0);  // the tab widget's own menu took it
    // The synthetic press arms no drag: a later move tears nothing off.
    SendMouse(t.bar, QEvent::MouseMove, t.Centre(2) + QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(t.Area(2)->IsFloating());
}

TEST(TabWidget, AnUnhandledContextMenuReachesThePageContent)
{
    CTabWidget tabs;
    tabs.resize(400, 300);
    auto* first = new CRecordingLabel(QStringLiteral("one"));
    auto* second = new CRecordingLabel(QStringLiteral("two"));
    tabs.AddTab(first, QStringLiteral("One"));
    tabs.AddTab(second, QStringLiteral("Two"));
    tabs.show();
    const QPoint at = tabs.tabBar()->tabRect(1).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tabs.tabBar()->mapToGlobal(at));
    QCoreApplication::sendEvent(tabs.tabBar(), &menu);
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(second->menus, 1);
    EXPECT_EQ(first->menus, 0);
}

TEST(TabWidget, DoubleClickSendsTheClassMessageToAnObjectContent)
{
    CTabWidget tabs;
    tabs.resize(400, 300);
    auto* page = new CMessagePage;
    auto* plain = new QLabel(QStringLiteral("plain"));
    tabs.AddTab(page, QStringLiteral("Object"));
    tabs.AddTab(plain, QStringLiteral("Plain"));
    tabs.show();

    const QPoint at = tabs.tabBar()->tabRect(0).center();
    SendMouse(tabs.tabBar(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(page->messages.size(), 1u);
    EXPECT_EQ(page->messages[0].id, qint64(quint32(CTabWidget::s_classId)) * 100 + 4096);
    EXPECT_EQ(page->messages[0].parameter, -1);
    EXPECT_EQ(page->messages[0].packet, nullptr);
    EXPECT_EQ(page->messages[0].sender, static_cast<CCommonInterface*>(&tabs));

    tabs.setCurrentIndex(1);  // no object: nothing is sent
    SendMouse(tabs.tabBar(), QEvent::MouseButtonDblClick, tabs.tabBar()->tabRect(1).center(), Qt::LeftButton,
              Qt::LeftButton);
    EXPECT_EQ(page->messages.size(), 1u);
}

TEST(TabWidget, ChildrenGetTheirPropertySheetsOnTabs)
{
    SheetCreatorGuard sheets(&MakeSheet);
    CTabWidget tabs;
    auto* cells = new CSmartObject(QStringLiteral("Cells"), QString());
    cells->SetColorField(QColor(Qt::red));
    cells->SetUIntProperty(CDumbObject::kColorKey, 0xffff0000u, CPropertyManager::kSilent);
    ASSERT_NE(tabs.AddChild(cells), nullptr);
    auto* gates = new CSmartObject(QStringLiteral("Gates"), QString());
    ASSERT_NE(tabs.AddChild(gates), nullptr);

    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), "Cells");
    EXPECT_EQ(tabs.tabText(1), "Gates");
    EXPECT_FALSE(tabs.tabIcon(0).isNull());  // ColorPanes is on by default
    auto* sheet = qobject_cast<QLabel*>(tabs.GetTabWidget(1));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(), "Gates");
    EXPECT_EQ(tabs.GetChildSheet(gates), sheet);
    // Minimum sizes of 0 leave the sheet alone.
    EXPECT_EQ(sheet->minimumSize(), QSize(0, 0));

    // A renamed child shows its new name after the refresh; without ColorPanes no icon.
    gates->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("All Gates"), CPropertyManager::kSilent);
    tabs.SetBoolProperty(CTabWidget::kColorPanesKey, false, CPropertyManager::kSilent);
    tabs.CreateAllCommunications();
    tabs.Notify(REFRESH, CCommonInterface::kNotifyPlain, nullptr);
    EXPECT_EQ(tabs.tabText(1), "All Gates");
    EXPECT_TRUE(tabs.tabIcon(0).isNull());
    EXPECT_TRUE(tabs.tabIcon(1).isNull());

    // Removing a child removes its tab; the others keep theirs.
    tabs.DeleteChild(cells, false, false);
    ASSERT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs.tabText(0), "All Gates");
    EXPECT_EQ(tabs.GetTabWidget(0), sheet);
}

TEST(TabWidget, MinimumSizesAndNoIconsApplyToNewSheets)
{
    SheetCreatorGuard sheets(&MakeSheet);
    CTabWidget tabs;
    tabs.SetIntProperty(CTabWidget::kTabMinimumXSizeKey, 320, CPropertyManager::kSilent);
    tabs.SetIntProperty(CTabWidget::kTabMinimumYSizeKey, 240, CPropertyManager::kSilent);
    tabs.SetBoolProperty(CTabWidget::kColorPanesKey, false, CPropertyManager::kSilent);
    auto* child = new CSmartObject(QStringLiteral("Stats"), QString());
    ASSERT_NE(tabs.AddChild(child), nullptr);
    ASSERT_EQ(tabs.count(), 1);
    // The placeholder of the waiting page takes the place the sheet will, then the sheet.
    auto* area = qobject_cast<CDockArea*>(tabs.widget(0));
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->GetContent(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(area->GetContent()), nullptr);
    EXPECT_EQ(area->GetContent()->minimumSize(), QSize(320, 240));
    EXPECT_EQ(tabs.GetTabWidget(0)->minimumSize(), QSize(320, 240));
    EXPECT_NE(qobject_cast<QLabel*>(area->GetContent()), nullptr);
    EXPECT_TRUE(tabs.tabIcon(0).isNull());
}

TEST(TabWidget, WithoutASheetTheChildIsRefusedAndLogged)
{
    SheetCreatorGuard none(nullptr);
    CTestLogSink log;
    CTabWidget tabs;
    auto* child = new CSmartObject(QStringLiteral("Orphan"), QString());
    tabs.AddChild(child);
    EXPECT_EQ(tabs.count(), 0);
    ASSERT_EQ(tabs.GetChildCount(), 1);
    EXPECT_TRUE(child->IsObsolete());
    EXPECT_TRUE(log.Texts().contains("Tab widget cannot show the properties of: Orphan")) << log.Texts().join('\n').toStdString();
    // The tree takes the refused child back without touching a tab.
    EXPECT_TRUE(tabs.DeleteMarkedChildren());
    EXPECT_EQ(tabs.GetChildCount(), 0);
    EXPECT_EQ(tabs.count(), 0);
}

TEST(TabWidget, ClassIsRegisteredWithItsKeys)
{
    std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(CTabWidget::s_classId));
    auto* tabs = dynamic_cast<CTabWidget*>(made.get());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetName(), "Editor");
    EXPECT_TRUE(tabs->GetBoolProperty(CTabWidget::kColorPanesKey));
    EXPECT_EQ(tabs->GetIntProperty(CTabWidget::kTabMinimumXSizeKey), 0);
    EXPECT_EQ(tabs->GetIntProperty(CTabWidget::kTabMinimumYSizeKey), 0);
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(CTabWidget::s_classId, CSmartObject::s_classId));
}

TEST(TabWidget, AChildsSheetIsMadeWhenItsTabIsFirstShownOrItIsAskedFor)
{
    WaitingChildren w;
    CSmartObject* const a = w.children[0];
    CSmartObject* const b = w.children[1];
    CSmartObject* const c = w.children[2];
    ASSERT_EQ(w.tabs.count(), 3);
    EXPECT_EQ(w.tabs.tabText(2), "C");
    EXPECT_TRUE(MadeSheets().isEmpty());

    // Renaming through the refresh reaches the waiting tabs without making their sheets.
    b->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("B2"), CPropertyManager::kSilent);
    w.tabs.CreateAllCommunications();
    w.tabs.Notify(REFRESH, CCommonInterface::kNotifyPlain, nullptr);
    EXPECT_EQ(w.tabs.tabText(1), "B2");
    EXPECT_TRUE(MadeSheets().isEmpty());

    // On screen: the current page only.
    w.tabs.show();
    EXPECT_EQ(MadeSheets(), QStringList{"A"});
    auto* sheetA = qobject_cast<QLabel*>(w.tabs.GetChildSheet(a));
    ASSERT_NE(sheetA, nullptr);
    EXPECT_EQ(sheetA->text(), "A");
    EXPECT_TRUE(sheetA->isVisible());
    EXPECT_EQ(w.Area(0)->GetContent(), sheetA);

    // Selecting a tab on screen shows its page.
    w.tabs.setCurrentIndex(2);
    EXPECT_EQ(MadeSheets(), (QStringList{"A", "C"}));
    EXPECT_TRUE(w.tabs.GetChildSheet(c)->isVisible());
    EXPECT_EQ(w.tabs.GetCurrentTabWidget(), w.tabs.GetChildSheet(c));

    // Off screen, selecting shows nothing; asking for the page's content makes it.
    w.tabs.hide();
    w.tabs.setCurrentIndex(1);
    EXPECT_EQ(MadeSheets(), (QStringList{"A", "C"}));
    auto* sheetB = qobject_cast<QLabel*>(w.tabs.GetTabWidget(1));
    ASSERT_NE(sheetB, nullptr);
    EXPECT_EQ(sheetB->text(), "B2");
    EXPECT_EQ(w.tabs.GetChildSheet(b), sheetB);
    EXPECT_EQ(w.tabs.IndexOfWidget(sheetB), 1);
    // Each sheet is made once.
    w.tabs.show();
    w.tabs.GetCurrentTabWidget();
    EXPECT_EQ(MadeSheets(), (QStringList{"A", "C", "B2"}));
    EXPECT_EQ(w.tabs.GetChildSheet(nullptr), nullptr);
}

TEST(TabWidget, TheFirstChildOfAWidgetOnScreenIsShownAtOnce)
{
    SheetCreatorGuard sheets(&MakeCountedSheet);
    MadeSheets().clear();
    CTabWidget tabs;
    tabs.show();
    auto* first = new CSmartObject(QStringLiteral("First"), QString());
    ASSERT_NE(tabs.AddChild(first), nullptr);
    auto* second = new CSmartObject(QStringLiteral("Second"), QString());
    ASSERT_NE(tabs.AddChild(second), nullptr);
    EXPECT_EQ(MadeSheets(), QStringList{"First"});
    ASSERT_NE(tabs.GetChildSheet(first), nullptr);
    EXPECT_TRUE(tabs.GetChildSheet(first)->isVisible());
}

TEST(TabWidget, RemovingAChildTakesItsTabWhetherOrNotItsSheetWasMade)
{
    WaitingChildren w;
    CSmartObject* const a = w.children[0];
    CSmartObject* const c = w.children[2];
    w.tabs.DeleteChild(w.children[1], false, false);
    ASSERT_EQ(w.tabs.count(), 2);
    EXPECT_EQ(w.tabs.tabText(1), "C");
    EXPECT_TRUE(MadeSheets().isEmpty());

    w.tabs.show();
    QPointer<QWidget> sheetA = w.tabs.GetChildSheet(a);
    ASSERT_FALSE(sheetA.isNull());
    w.tabs.DeleteChild(a, false, false);
    EXPECT_TRUE(sheetA.isNull());
    ASSERT_EQ(w.tabs.count(), 1);
    EXPECT_EQ(w.tabs.tabText(0), "C");
    // The page that became current is on screen.
    EXPECT_EQ(MadeSheets(), (QStringList{"A", "C"}));
    EXPECT_EQ(w.tabs.GetTabWidget(0), w.tabs.GetChildSheet(c));
}

TEST(TabWidget, AWaitingPageFloatsAndDocksWithItsSheet)
{
    WaitingChildren w;
    // Undocking through the sheet asks for it first.
    QWidget* sheetB = w.tabs.GetChildSheet(w.children[1]);
    w.tabs.UndockTab(sheetB);
    ASSERT_TRUE(w.Area(1)->IsFloating());
    EXPECT_FALSE(w.tabs.isTabEnabled(1));
    EXPECT_EQ(w.Area(1)->GetContent(), sheetB);

    // A page floated through its dock area, as a drag floats one, is on screen: its sheet is made.
    w.Area(2)->Undock(QPoint(0, 0), false);
    ASSERT_TRUE(w.Area(2)->IsFloating());
    EXPECT_EQ(MadeSheets(), (QStringList{"B", "C"}));
    QWidget* sheetC = w.Area(2)->GetContent();
    EXPECT_EQ(sheetC, w.tabs.GetChildSheet(w.children[2]));
    EXPECT_TRUE(sheetC->isVisible());
    EXPECT_EQ(w.Area(2)->GetDockWidget()->windowTitle(), "C");

    w.tabs.DockTab(sheetB);
    w.tabs.DockTab(sheetC);
    EXPECT_FALSE(w.Area(1)->IsFloating());
    EXPECT_FALSE(w.Area(2)->IsFloating());
    EXPECT_TRUE(w.tabs.isTabEnabled(1));
    EXPECT_TRUE(w.tabs.isTabEnabled(2));
    EXPECT_EQ(w.tabs.IndexOfWidget(sheetC), 2);
    EXPECT_EQ(MadeSheets(), (QStringList{"B", "C"}));
}

TEST(TabWidget, AChildWhoseSheetCannotBeMadeKeepsItsPlaceholder)
{
    WaitingChildren w(&MakeSheetButForBroken);
    CTestLogSink log;
    auto* broken = new CSmartObject(QStringLiteral("Broken"), QString());
    ASSERT_NE(w.tabs.AddChild(broken), nullptr);
    ASSERT_EQ(w.tabs.count(), 4);
    w.tabs.setCurrentIndex(3);
    w.tabs.show();
    EXPECT_TRUE(MadeSheets().isEmpty());
    EXPECT_EQ(w.tabs.GetChildSheet(broken), nullptr);
    EXPECT_NE(w.tabs.GetTabWidget(3), nullptr);  // the placeholder
    EXPECT_TRUE(log.Texts().contains("Tab widget cannot show the properties of: Broken"))
        << log.Texts().join('\n').toStdString();
    // The others are not held up.
    w.tabs.setCurrentIndex(0);
    EXPECT_EQ(MadeSheets(), QStringList{"A"});
    w.tabs.DeleteChild(broken, false, false);
    EXPECT_EQ(w.tabs.count(), 3);
}

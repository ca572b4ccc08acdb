// The object model's widget services: what the object model does without the widgets layer, and
// that the widgets it is handed by address are used only while they live.
#include "SmartSystem/CWidgetServices.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CPropertyManager.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/CUtils.h"

#include "SmartSystem/SmartObjectTestSupport.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using treetest::CTestRoot;
using treetest::kApplicationRequestBase;
using Answer = CScriptedPromptService::Answer;

constexpr qint64 kStatusBarRequest = kApplicationRequestBase + 0;
constexpr qint64 kMainWindowRequest = kApplicationRequestBase + 6;

constexpr qint32 kServicesColourKey = zv::KeyIdOf("WidgetServicesTestColour");
constexpr qint32 kServicesFontKey = zv::KeyIdOf("WidgetServicesTestFont");
ZV_REGISTER_PROPERTY_KEY(kServicesColourKey, "WidgetServicesTestColour", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(kServicesFontKey, "WidgetServicesTestFont", PropertyType::Font, QFont());

qulonglong AddressOf(const void* pointer) { return qulonglong(reinterpret_cast<quintptr>(pointer)); }

// A program without the widgets layer: no service entered for the test's run.
class CNoWidgetServices
{
public:
    CNoWidgetServices() : m_saved(CWidgetServices::Enter({})) {}
    ~CNoWidgetServices() { CWidgetServices::Enter(m_saved); }

private:
    CWidgetServices::Services m_saved;
};

TEST(WidgetServices, WithoutTheWidgetsLayerNothingIsShownOrAsked)
{
    CScriptedPromptGuard prompts;
    CTestRoot root;
    auto* child = new CSmartObject(QStringLiteral("Child"), QString());
    root.AddChild(child);
    QStatusBar statusBar;
    QWidget window;
    root.answers.insert(kStatusBarRequest, AddressOf(&statusBar));
    root.answers.insert(kMainWindowRequest, AddressOf(&window));

    CNoWidgetServices headless;
    EXPECT_EQ(child->GetStatusBar(), nullptr);
    EXPECT_EQ(child->GetMainWindow(), nullptr);
    EXPECT_FALSE(child->ShowStatusText(QStringLiteral("Nobody reads this")));
    EXPECT_TRUE(statusBar.currentMessage().isEmpty());

    // The colour and font of a property are not asked for; the property keeps its value.
    EXPECT_FALSE(child->BrowseForPath(kServicesColourKey, 0xFF00FF00u, nullptr).isValid());
    EXPECT_FALSE(child->BrowseForPath(kServicesFontKey, QFont(), nullptr).isValid());

    // A listing still answers its text to the script, without a window.
    CDataTransfer packet;
    CActionManager::ExecuteAction(child, QStringLiteral("CActionManager"), QStringLiteral("ShowAllActions"), &packet);
    EXPECT_EQ(packet.m_errorCode, 0);
    const QVariant* text = packet.GetArg(CDataTransfer::ReturnName());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toString().contains(QStringLiteral("\tGetRoot\t")));

    EXPECT_FALSE(CWidgetServices::Pause({}));
    EXPECT_FALSE(CWidgetServices::ChooseOption({.title = QStringLiteral("Which"), .options = {"A", "B"}}).has_value());
    CWidgetServices::Listing listing;
    listing.title = QStringLiteral("Table");
    listing.headers = QStringList{"A"};
    listing.rows = {{"1"}};
    CWidgetServices::ShowListing(listing);
    EXPECT_TRUE(prompts->Prompts().isEmpty());

    EXPECT_FALSE(CWidgetServices::AddEditorButton(&window, {.text = QStringLiteral("Nowhere")}));
    EXPECT_TRUE(window.findChildren<QPushButton*>().isEmpty());
}

TEST(WidgetServices, ListingsShowTheirRowsSortedOrAsGivenOverTheirParent)
{
    struct Case
    {
        const char* name;
        int sortColumn;
        bool ownParent;
        QStringList firstColumn;
    };
    const Case cases[] = {
        {"sorted", 0, false, {"a", "b", "c"}},
        {"by the second column", 1, false, {"c", "a", "b"}},
        {"as given", -1, true, {"b", "c", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedPromptGuard prompts;
        QWidget parent;
        QStringList shown;
        QStringList headers;
        QWidget* dialogParent = nullptr;
        prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
                            dialogParent = dialog->parentWidget();
                            if (const auto* table = dialog->findChild<QTableWidget*>()) {
                                for (int r = 0; r < table->rowCount(); ++r)
                                    shown << table->item(r, 0)->text();
                                for (int col = 0; col < table->columnCount(); ++col)
                                    headers << table->horizontalHeaderItem(col)->text();
                            }
                            return 0;
                        }).ForTitle(QStringLiteral("Rows")));
        CWidgetServices::ShowListing({.title = QStringLiteral("Rows"),
                                      .headers = {"Name", "Rank"},
                                      .rows = {{"b", "3"}, {"c", "1"}, {"a", "2"}},
                                      .sortColumn = c.sortColumn,
                                      .parent = c.ownParent ? &parent : nullptr});
        EXPECT_EQ(prompts->UnansweredReport(), QString());
        EXPECT_EQ(shown, c.firstColumn);
        EXPECT_EQ(headers, (QStringList{"Name", "Rank"}));
        EXPECT_EQ(dialogParent, c.ownParent ? &parent : CUtils::GetMainWindow(nullptr));
    }
}

TEST(WidgetServices, AnEditableTextIsShownInANamedPlainViewOfTheSizeAsked)
{
    CScriptedPromptGuard prompts;
    QString dialogName, viewName, text, title;
    QSize size;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        dialogName = dialog->objectName();
        title = dialog->windowTitle();
        size = dialog->size();
        if (const auto* view = dialog->findChild<QPlainTextEdit*>()) {
            viewName = view->objectName();
            text = view->toPlainText();
        }
        return 0;
    }));
    CWidgetServices::ShowText({.objectName = QStringLiteral("MeansDialog"),
                               .textName = QStringLiteral("MeansText"),
                               .title = QStringLiteral("Means"),
                               .text = QStringLiteral("Event\t1\n0\t2"),
                               .size = QSize(640, 320),
                               .editable = true});
    EXPECT_EQ(prompts->UnansweredReport(), QString());
    EXPECT_EQ(title, QStringLiteral("Means"));
    EXPECT_EQ(dialogName, QStringLiteral("MeansDialog"));
    EXPECT_EQ(viewName, QStringLiteral("MeansText"));
    EXPECT_EQ(text, QStringLiteral("Event\t1\n0\t2"));
    EXPECT_EQ(size, QSize(640, 320));
}

TEST(WidgetServices, EditorButtonsJoinThePanelAndCallBackOnlyWhileTheirObjectLives)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto context = std::make_unique<QObject>();
    int clicks = 0;
    EXPECT_FALSE(CWidgetServices::AddEditorButton(nullptr, {.text = QStringLiteral("No panel")}));
    ASSERT_TRUE(CWidgetServices::AddEditorButton(&panel, {.text = QStringLiteral("Test"),
                                                          .toolTip = QStringLiteral("Runs the test"),
                                                          .spacingBefore = 10,
                                                          .context = context.get(),
                                                          .clicked = [&clicks] { ++clicks; }}));

    const QList<QPushButton*> buttons = panel.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    QPushButton* button = buttons.front();
    EXPECT_EQ(button->text(), QStringLiteral("Test"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Runs the test"));
    // The space first, then the button, at the end of the panel's layout.
    ASSERT_EQ(layout->count(), 2);
    EXPECT_NE(layout->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(layout->itemAt(1)->widget(), button);

    button->click();
    EXPECT_EQ(clicks, 1);
    context.reset();
    button->click();
    EXPECT_EQ(clicks, 1);
}

TEST(WidgetServices, WidgetsAnsweredByAddressAreUsedOnlyWhileTheyLive)
{
    CTestRoot root;
    auto* child = new CSmartObject(QStringLiteral("Child"), QString());
    root.AddChild(child);
    auto statusBar = std::make_unique<QStatusBar>();
    root.answers.insert(kStatusBarRequest, AddressOf(statusBar.get()));

    EXPECT_EQ(child->GetStatusBar(), statusBar.get());
    EXPECT_TRUE(child->ShowStatusText(QStringLiteral("Reading"), 1000));
    EXPECT_EQ(statusBar->currentMessage(), QStringLiteral("Reading"));
    // The answer is kept: the application is not asked again while the status bar lives.
    const int asked = root.requests.value(kStatusBarRequest);
    EXPECT_EQ(child->GetStatusBar(), statusBar.get());
    EXPECT_EQ(root.requests.value(kStatusBarRequest), asked);

    // Gone, it is neither used nor kept: the application is asked again, and answers nothing
    // that lives.
    statusBar.reset();
    EXPECT_EQ(child->GetStatusBar(), nullptr);
    EXPECT_GT(root.requests.value(kStatusBarRequest), asked);
    EXPECT_FALSE(child->ShowStatusText(QStringLiteral("Lost")));

    // An address where no widget lives, or a widget that is no status bar, is not taken for one.
    QWidget plain;
    const qulonglong addresses[] = {AddressOf(&root), AddressOf(&plain), 0, 0x10};
    for (const qulonglong address : addresses) {
        SCOPED_TRACE(address);
        EXPECT_EQ(CWidgetServices::StatusBarAt(address), nullptr);
    }
    EXPECT_EQ(CWidgetServices::WidgetAt(AddressOf(&plain)), &plain);
    EXPECT_EQ(CWidgetServices::WidgetAt(AddressOf(&root)), nullptr);
}

TEST(WidgetServices, WithoutTheWidgetsLayerTheModelsMenusBoxesPaintingAndListingsDoNothing)
{
    CScriptedPromptGuard prompts;
    QStatusBar statusBar;
    QWidget window;

    CNoWidgetServices headless;
    CWidgetServices::PopupMenu menu;
    menu.entries = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_FALSE(CWidgetServices::ChoosePopupEntry(menu).has_value());

    CWidgetServices::StatusCheckBox box;
    box.text = QStringLiteral("Abort");
    EXPECT_EQ(CWidgetServices::AddStatusCheckBox(&statusBar, box), nullptr);
    EXPECT_TRUE(statusBar.findChildren<QCheckBox*>().isEmpty());

    // Painting counts as on, and stays as it is.
    EXPECT_TRUE(CWidgetServices::SetUpdatesEnabled(&window, false));
    EXPECT_TRUE(window.updatesEnabled());
    CWidgetServices::CommitPendingEdit(&window);
    EXPECT_EQ(CWidgetServices::CustomColour(3), QColor(Qt::white));

    CWidgetServices::Listing listing;
    listing.title = QStringLiteral("Nobody sees this");
    listing.modeless = true;
    CWidgetServices::ShowListing(listing);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

// A scripted service that also keeps the entries of the menus it is shown, with their check marks.
class CMenuRecordingPrompts : public CScriptedPromptService
{
public:
    QAction* ChooseFromMenu(QMenu* menu, const QPoint& globalPos) override
    {
        shown.clear();
        at = globalPos;
        for (const QAction* action : menu->actions())
            shown << action->text() + (!action->isCheckable() ? QString()
                                       : action->isChecked() ? QStringLiteral(" [x]")
                                                             : QStringLiteral(" [ ]"));
        return CScriptedPromptService::ChooseFromMenu(menu, globalPos);
    }
    QStringList shown;
    QPoint at;
};

TEST(WidgetServices, PopupMenusAnswerTheIndexOfTheEntryChosen)
{
    struct Case
    {
        const char* what;
        QList<bool> checked;
        Answer answer;
        std::optional<int> index;
        QStringList shown;
    } cases[] = {
        {"by its text", {}, Answer::Choice(QStringLiteral("Beta")), 1, {"Alpha", "Beta", "Gamma"}},
        {"by its place", {}, Answer::Choice(2), 2, {"Alpha", "Beta", "Gamma"}},
        {"closed without a choice", {}, Answer::Cancel(), std::nullopt, {"Alpha", "Beta", "Gamma"}},
        {"with check marks", {true, false, true}, Answer::Choice(QStringLiteral("Alpha")), 0,
         {"Alpha [x]", "Beta [ ]", "Gamma [x]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto owned = std::make_unique<CMenuRecordingPrompts>();
        CMenuRecordingPrompts* prompts = owned.get();
        std::unique_ptr<CPromptService> previous = CPromptService::Install(std::move(owned));
        prompts->Expect(c.answer);
        QWidget parent;
        CWidgetServices::PopupMenu menu;
        menu.parent = &parent;
        menu.title = QStringLiteral("Pick one");
        menu.entries = QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
        menu.checked = c.checked;
        menu.at = QPoint(12, 34);
        EXPECT_EQ(CWidgetServices::ChoosePopupEntry(menu), c.index);
        EXPECT_EQ(prompts->shown, c.shown);
        EXPECT_EQ(prompts->at, QPoint(12, 34));
        ASSERT_EQ(prompts->Prompts().size(), 1);
        EXPECT_EQ(prompts->Prompts()[0].kind, CScriptedPromptService::Kind::Menu);
        EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Pick one"));
        EXPECT_EQ(prompts->Prompts()[0].parent, &parent);
        CPromptService::Install(std::move(previous));
    }

    // A menu without entries is not shown.
    CScriptedPromptGuard prompts;
    EXPECT_FALSE(CWidgetServices::ChoosePopupEntry({}).has_value());
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST(WidgetServices, StatusCheckBoxesJoinTheBarAndCallBackOnlyWhileTheirObjectLives)
{
    QStatusBar statusBar;
    auto context = std::make_unique<QObject>();
    std::vector<bool> toggles;
    CWidgetServices::StatusCheckBox wanted;
    wanted.text = QStringLiteral("Abort Auto");
    wanted.toolTip = QStringLiteral("Stops the run");
    wanted.width = 100;
    wanted.context = context.get();
    wanted.toggled = [&toggles](bool checked) { toggles.push_back(checked); };
    EXPECT_EQ(CWidgetServices::AddStatusCheckBox(nullptr, wanted), nullptr);

    QPointer<QObject> made = CWidgetServices::AddStatusCheckBox(&statusBar, wanted);
    auto* box = qobject_cast<QCheckBox*>(made.data());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Abort Auto"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Stops the run"));
    EXPECT_EQ(box->minimumWidth(), 100);
    EXPECT_EQ(box->maximumWidth(), 100);
    EXPECT_EQ(box->parentWidget(), &statusBar);

    box->setChecked(true);
    box->setChecked(false);
    EXPECT_EQ(toggles, std::vector<bool>({true, false}));
    context.reset();
    box->setChecked(true);
    EXPECT_EQ(toggles.size(), 2u);
    delete made.data();
    EXPECT_TRUE(statusBar.findChildren<QCheckBox*>().isEmpty());

    // Without a width of its own the box keeps the one it wants.
    wanted.width = 0;
    wanted.context = nullptr;
    auto* free = qobject_cast<QCheckBox*>(CWidgetServices::AddStatusCheckBox(&statusBar, wanted));
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->maximumWidth(), QWIDGETSIZE_MAX);

    // A permanent box goes first among the permanent widgets, right of every normal widget (the
    // progress bar, the other box), away from the left end where a status message is drawn.
    statusBar.show();
    QObject* progress = CWidgetServices::AddProgressBar(&statusBar, 5);
    ASSERT_NE(progress, nullptr);
    wanted.maximumWidth = 100;
    wanted.permanent = true;
    auto* permanent = qobject_cast<QCheckBox*>(CWidgetServices::AddStatusCheckBox(&statusBar, wanted));
    ASSERT_NE(permanent, nullptr);
    EXPECT_EQ(permanent->maximumWidth(), 100);
    statusBar.showMessage(QStringLiteral("Working on B.fcs"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(permanent->isVisible());
    EXPECT_GT(permanent->x(), qobject_cast<QWidget*>(progress)->x());
    EXPECT_GT(permanent->x(), free->x() + free->width());
}

TEST(WidgetServices, PaintingHeldAndGivenBackAnswersWhatItWas)
{
    QWidget window;
    EXPECT_TRUE(CWidgetServices::SetUpdatesEnabled(nullptr, false));
    EXPECT_TRUE(CWidgetServices::SetUpdatesEnabled(&window, false));
    EXPECT_FALSE(window.updatesEnabled());
    EXPECT_FALSE(CWidgetServices::SetUpdatesEnabled(&window, false)) << "held already";
    EXPECT_FALSE(CWidgetServices::SetUpdatesEnabled(&window, true));
    EXPECT_TRUE(window.updatesEnabled());
}

TEST(WidgetServices, CustomColoursAreTheColourDialogsOwn)
{
    const QColor kept = QColorDialog::customColor(5);
    QColorDialog::setCustomColor(5, QColor(12, 34, 56));
    EXPECT_EQ(CWidgetServices::CustomColour(5), QColor(12, 34, 56));
    QColorDialog::setCustomColor(5, kept);
    for (const int outside : {-1, 16}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(CWidgetServices::CustomColour(outside), QColor(Qt::white));
    }
}

TEST(WidgetServices, APendingEditIsCommittedAndTheFocusComesBack)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != edit)
        GTEST_SKIP() << "the platform gives no window the focus";
    int finished = 0;
    QObject::connect(edit, &QLineEdit::editingFinished, [&finished] { ++finished; });
    edit->setText(QStringLiteral("typed"));
    CWidgetServices::CommitPendingEdit(&window);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_NE(QApplication::focusWidget(), other);
}

TEST(WidgetServices, AModelessListingIsAWindowWithItsNoteFooterAndButtons)
{
    CScriptedPromptGuard prompts;
    int copies = 0;
    CWidgetServices::Listing listing;
    listing.title = QStringLiteral("Table");
    listing.headers = QStringList{QStringLiteral("B"), QStringLiteral("A")};
    listing.rowHeaders = QStringList{QStringLiteral("B"), QStringLiteral("A")};
    listing.rows = {QStringList{QStringLiteral("2"), QStringLiteral("1")},
                    QStringList{QStringLiteral("4"), QStringLiteral("3")}};
    listing.sortColumn = -1;
    listing.note = QStringLiteral("Read me first");
    listing.footer = QStringLiteral("Total: 1");
    CWidgetServices::EditorButton copy;
    copy.text = QStringLiteral("Copy");
    copy.clicked = [&copies] { ++copies; };
    listing.buttons << copy;
    listing.modeless = true;
    listing.fitToContents = true;
    listing.readOnly = false;
    CWidgetServices::ShowListing(listing);

    ASSERT_EQ(prompts->Windows().size(), 1);
    QWidget* window = prompts->Windows().front();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Table"));
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    QStringList labels;
    for (const QLabel* label : window->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Read me first"), QStringLiteral("Total: 1")}));
    auto* table = window->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    // The rows as given, unsorted, named and editable.
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("2"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("3"));
    EXPECT_EQ(table->verticalHeaderItem(1)->text(), QStringLiteral("A"));
    EXPECT_TRUE(table->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    auto* button = window->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Copy"));
    button->click();
    EXPECT_EQ(copies, 1);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].kind, CScriptedPromptService::Kind::Window);
}

TEST(WidgetServices, AModalListingIsTheSortedReadOnlyTableAlone)
{
    CScriptedPromptGuard prompts;
    QStringList seen;
    bool editable = true;
    prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
        auto* table = dialog->findChild<QTableWidget*>();
        if (table) {
            for (int r = 0; r < table->rowCount(); ++r)
                seen << table->item(r, 0)->text();
            editable = table->item(0, 0)->flags() & Qt::ItemIsEditable;
        }
        seen << QString::number(dialog->findChildren<QLabel*>().size());
        return int(QDialog::Accepted);
    }));
    CWidgetServices::Listing listing;
    listing.title = QStringLiteral("Commands");
    listing.headers = QStringList{QStringLiteral("Name")};
    listing.rows = {QStringList{QStringLiteral("b")}, QStringList{QStringLiteral("a")}};
    CWidgetServices::ShowListing(listing);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("0")}));
    EXPECT_FALSE(editable);
    EXPECT_TRUE(prompts->Windows().isEmpty());
}

TEST(WidgetServices, AListingTakesItsParentNamesSizeAndCloseButton)
{
    struct Seen
    {
        QObject* parent = nullptr;
        QString windowName;
        QString tableName;
        QSize size;
        QStringList rowHeaders;
        QStringList firstColumn;
        int closeButtons = 0;
        int otherButtons = 0;
        std::optional<int> closedWith;
    };
    struct Case
    {
        const char* what;
        bool closeButton;
        QSize size;
    } cases[] = {
        {"with a Close button and a size", true, QSize(640, 480)},
        {"without them", false, QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedPromptGuard prompts;
        Seen seen;
        prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
            seen.parent = dialog->parent();
            seen.windowName = dialog->objectName();
            seen.size = dialog->size();
            if (auto* table = dialog->findChild<QTableWidget*>()) {
                seen.tableName = table->objectName();
                for (int r = 0; r < table->rowCount(); ++r) {
                    seen.rowHeaders << table->verticalHeaderItem(r)->text();
                    seen.firstColumn << table->item(r, 0)->text();
                }
            }
            for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
                if (QPushButton* close = box->button(QDialogButtonBox::Close)) {
                    ++seen.closeButtons;
                    QObject::connect(dialog, &QDialog::finished, [&seen](int result) { seen.closedWith = result; });
                    close->click();
                }
            }
            seen.otherButtons = int(dialog->findChildren<QPushButton*>().size()) - seen.closeButtons;
            return int(QDialog::Accepted);
        }));
        QWidget parent;
        CWidgetServices::Listing listing;
        listing.title = QStringLiteral("Status");
        listing.headers = QStringList{QStringLiteral("Value")};
        listing.rows = {QStringList{QStringLiteral("b")}, QStringList{QStringLiteral("a")}};
        listing.rowHeaders = QStringList{QStringLiteral("7"), QStringLiteral("8")};
        listing.sortColumn = -1;
        listing.parent = &parent;
        listing.objectName = QStringLiteral("StatusWindow");
        listing.tableName = QStringLiteral("StatusRows");
        listing.size = c.size;
        listing.closeButton = c.closeButton;
        CWidgetServices::ShowListing(listing);

        ASSERT_EQ(prompts->Prompts().size(), 1);
        EXPECT_EQ(prompts->Prompts()[0].kind, CScriptedPromptService::Kind::Dialog);
        EXPECT_EQ(seen.parent, &parent);
        EXPECT_EQ(seen.windowName, QStringLiteral("StatusWindow"));
        EXPECT_EQ(seen.tableName, QStringLiteral("StatusRows"));
        if (!c.size.isEmpty()) {
            EXPECT_EQ(seen.size, c.size);
        }
        // The rows as given, each with its label.
        EXPECT_EQ(seen.rowHeaders, (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
        EXPECT_EQ(seen.firstColumn, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
        EXPECT_EQ(seen.closeButtons, c.closeButton ? 1 : 0);
        EXPECT_EQ(seen.otherButtons, 0);
        // The Close button closes the window as its close box does.
        EXPECT_EQ(seen.closedWith, c.closeButton ? std::optional<int>(QDialog::Rejected) : std::nullopt);
    }
}

}  // namespace

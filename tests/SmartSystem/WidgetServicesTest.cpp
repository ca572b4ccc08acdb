// The object model's widget services: what the object model does without the widgets layer, and
// that the widgets it is handed by address are used only while they live.
#include "SmartSystem/CWidgetServices.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CPropertyManager.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CScriptedPromptService.h"

#include "SmartSystem/SmartObjectTestSupport.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QPlainTextEdit>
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

constexpr qint64 kStatusBarRequest = kApplicationRequestBase + 0;
constexpr qint64 kMainWindowRequest = kApplicationRequestBase + 6;

constexpr qint32 kColourKey = zv::KeyIdOf("WidgetServicesTestColour");
constexpr qint32 kFontKey = zv::KeyIdOf("WidgetServicesTestFont");
ZV_REGISTER_PROPERTY_KEY(kColourKey, "WidgetServicesTestColour", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(kFontKey, "WidgetServicesTestFont", PropertyType::Font, QFont());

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
    EXPECT_FALSE(child->BrowseForPath(kColourKey, 0xFF00FF00u, nullptr).isValid());
    EXPECT_FALSE(child->BrowseForPath(kFontKey, QFont(), nullptr).isValid());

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
    CWidgetServices::TextDisplay display;
    display.title = QStringLiteral("Text");
    display.text = QStringLiteral("Nobody reads this");
    CWidgetServices::ShowText(display);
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

TEST(WidgetServices, ATextIsShownInANamedViewOfTheSizeAsked)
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
    CWidgetServices::ShowText({.title = QStringLiteral("Means"),
                               .text = QStringLiteral("Event\t1\n0\t2"),
                               .dialogName = QStringLiteral("MeansDialog"),
                               .viewName = QStringLiteral("MeansText"),
                               .width = 640,
                               .height = 320});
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

}  // namespace

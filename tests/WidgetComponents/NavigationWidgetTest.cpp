// The navigation bar: how locations enter the history by BrowseMethod, what the buttons
// announce, clearing, the editor's notifications, favourites and the context menu.

#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CNavigationPathObject.h"
#include "WidgetComponents/CNavigationWidget.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtGui/QContextMenuEvent>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <memory>

namespace {

// Stands for the editor: hears what the bar announces.
class CEditorStandIn : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface*, qint64 id, qint32, CDataTransfer* packet) override
    {
        if (id == CNavigationWidget::NAVIGATE_TO)
            shown.append(packet->GetArg(CNavigationPathObject::NavPathKey())->toString());
        else if (id == CNavigationWidget::NAVIGATE_UP)
            ++ups;
        return true;
    }
    QStringList shown;
    int ups = 0;
};

class NavigationWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar = std::make_unique<CNavigationWidget>(nullptr, QStringLiteral("Navigation Controls"), Qt::WindowFlags());
        editor.CIRegisterNotify(bar.get(), CNavigationWidget::NAVIGATE_TO);
        editor.CIRegisterNotify(bar.get(), CNavigationWidget::NAVIGATE_UP);
    }
    void Shown(const QString& path)
    {
        CDataTransfer packet;
        packet.SetArg(CNavigationPathObject::NavPathKey(), path);
        bar->OnNotify(&editor, CNavigationWidget::LOCATION_SHOWN, -1, &packet);
    }
    QStringList Paths() const
    {
        QStringList paths;
        for (const CHistoryItem* item : bar->GetHistory())
            paths << item->m_path;
        return paths;
    }
    QString Current() const { return bar->CurrentEntry() ? bar->CurrentEntry()->m_path : QStringLiteral("<none>"); }
    bool Enabled(const char* tip) const { return bar->GetButton(QString::fromLatin1(tip))->isEnabled(); }

    std::unique_ptr<CNavigationWidget> bar;
    CEditorStandIn editor;
    CScriptedPromptGuard prompts;
};

TEST_F(NavigationWidget, ANewLocationEntersByTheBrowseMethod)
{
    struct Case
    {
        int method;
        QStringList history;
        QString current;
        QString forward;  // what Forward announces afterwards; empty: nothing
    };
    const Case cases[] = {
        {0, {"A", "B", "D"}, "D", {}},
        {1, {"A", "D", "B", "C"}, "D", "B"},
        {2, {"A", "B", "C"}, "<none>", "A"},
    };
    for (const Case& c : cases) {
        SetUp();
        bar->SetIntProperty(CNavigationWidget::kBrowseMethodKey, 0, CPropertyManager::kSilent);
        Shown("A");
        Shown("B");
        Shown("C");
        bar->OnBackwardOne();
        ASSERT_EQ(Current(), "B");
        editor.shown.clear();
        bar->SetIntProperty(CNavigationWidget::kBrowseMethodKey, c.method, CPropertyManager::kSilent);
        Shown("D");
        EXPECT_EQ(Paths(), c.history) << c.method;
        EXPECT_EQ(Current(), c.current) << c.method;
        EXPECT_TRUE(editor.shown.isEmpty()) << "adding announces nothing";
        bar->OnForwardOne();
        EXPECT_EQ(editor.shown, c.forward.isEmpty() ? QStringList() : QStringList{c.forward}) << c.method;
    }
}

TEST_F(NavigationWidget, WithoutACurrentEntryMethodOneAppends)
{
    bar->SetIntProperty(CNavigationWidget::kBrowseMethodKey, 1, CPropertyManager::kSilent);
    Shown("A");
    Shown("B");
    EXPECT_EQ(Paths(), (QStringList{"B", "A"})) << "B goes before the current A";
    bar->SetIntProperty(CNavigationWidget::kBrowseMethodKey, 2, CPropertyManager::kSilent);
    Shown("X");  // discarded: no current entry any more
    bar->SetIntProperty(CNavigationWidget::kBrowseMethodKey, 1, CPropertyManager::kSilent);
    Shown("C");
    EXPECT_EQ(Paths(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(Current(), "C");
}

TEST_F(NavigationWidget, HomeAndLastAnnounceWithoutMoving)
{
    bar->SetBoolProperty(CNavigationWidget::kEndEnableKey, true, CPropertyManager::kSilent);
    bar->BuildButtons();
    Shown("A");
    Shown("B");
    Shown("C");
    bar->OnBeginning();
    EXPECT_EQ(editor.shown, QStringList{"A"});
    EXPECT_EQ(Current(), "C");
    bar->OnBackwardOne();
    EXPECT_EQ(editor.shown, (QStringList{"A", "B"}));
    EXPECT_TRUE(Enabled("Last"));
    bar->OnEnd();
    EXPECT_EQ(editor.shown.last(), "C");
    EXPECT_EQ(Current(), "B");
    bar->OnNavigateUp();
    EXPECT_EQ(editor.ups, 1);
    bar->OnRefresh();
    EXPECT_EQ(editor.shown.last(), "B");
}

TEST_F(NavigationWidget, ClearingKeepsTheFirstEntryAndThePosition)
{
    bar->BuildButtons();
    Shown("A");
    Shown("B");
    Shown("C");
    bar->OnBackwardOne();
    bar->OnBackwardOne();
    editor.shown.clear();
    bar->ClearHistory(true);
    EXPECT_EQ(editor.shown, QStringList{"A"});
    EXPECT_EQ(Paths(), QStringList{"A"});
    EXPECT_EQ(bar->GetCurrentPosition(), 0);
    EXPECT_FALSE(Enabled("Forward"));
    EXPECT_FALSE(Enabled("Back"));
    EXPECT_FALSE(Enabled("Home"));
    EXPECT_TRUE(Enabled("Up"));

    // The editor's clear: 4097 keeps the first, any other type empties.
    Shown("B");
    bar->OnNotify(&editor, CNavigationWidget::CLEAR_HISTORY, CNavigationWidget::kKeepFirst, nullptr);
    EXPECT_EQ(Paths(), QStringList{"A"});
    bar->OnNotify(&editor, CNavigationWidget::CLEAR_HISTORY, 4096, nullptr);
    EXPECT_TRUE(Paths().isEmpty());
    EXPECT_FALSE(Enabled("Add to favorites"));
    editor.shown.clear();
    bar->ClearHistory(true);  // empty: nothing at all
    EXPECT_TRUE(editor.shown.isEmpty());
}

TEST_F(NavigationWidget, TheRowIsTakenOnlyWithBothEntries)
{
    Shown("A");
    CDataTransfer nameOnly;
    nameOnly.SetArg(CNavigationPathObject::NavRowNameKey(), QStringLiteral("CD4"));
    EXPECT_TRUE(bar->OnNotify(&editor, CNavigationWidget::ROW_CHANGED, -1, &nameOnly));
    EXPECT_TRUE(bar->CurrentEntry()->m_rowName.isEmpty());
    CDataTransfer both;
    both.SetArg(CNavigationPathObject::NavRowNameKey(), QStringLiteral("CD4"));
    both.SetArg(CNavigationPathObject::NavRowKey(), 3);
    bar->OnNotify(&editor, CNavigationWidget::ROW_CHANGED, -1, &both);
    EXPECT_EQ(bar->CurrentEntry()->m_rowName, "CD4");
    EXPECT_EQ(bar->CurrentEntry()->m_row, 3);
}

TEST_F(NavigationWidget, TheButtonsFollowTheEnableKeys)
{
    const auto tips = [](const CNavigationWidget& built) {
        QStringList list;
        for (QToolButton* button : built.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            list << button->toolTip();
        return list;
    };
    bar->BuildButtons();
    EXPECT_EQ(tips(*bar), (QStringList{"Back", "Forward", "Home", "Up", "Add to favorites", "Delete from favorites"}));
    EXPECT_EQ(bar->GetFavoritesBox()->width(), 150);
    EXPECT_EQ(bar->GetButton("Back")->statusTip(), "Go back one in history");

    CNavigationWidget full(nullptr, QStringLiteral("Full"), Qt::WindowFlags());
    full.SetBoolProperty(CNavigationWidget::kEndEnableKey, true, CPropertyManager::kSilent);
    full.SetBoolProperty(CNavigationWidget::kRefreshEnableKey, true, CPropertyManager::kSilent);
    full.BuildButtons();
    EXPECT_EQ(tips(full), (QStringList{"Back", "Forward", "Home", "Last", "Refresh", "Up", "Add to favorites",
                                       "Delete from favorites"}));
}

TEST_F(NavigationWidget, AFavouriteNeedsAUniqueDescription)
{
    bar->BuildButtons();
    Shown("/Root/Gates");
    CDataTransfer row;
    row.SetArg(CNavigationPathObject::NavRowNameKey(), QStringLiteral("Lymphocytes"));
    row.SetArg(CNavigationPathObject::NavRowKey(), 2);
    bar->OnNotify(&editor, CNavigationWidget::ROW_CHANGED, -1, &row);

    prompts->Expect(CScriptedPromptService::Answer::Text(QStringLiteral("Gates")));
    bar->OnAddToFavorites();
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, "Add Favorite");
    EXPECT_EQ(prompts->Prompts()[0].label, "Enter the unique description for this favorite location:");
    EXPECT_EQ(prompts->Prompts()[0].initialText, "Lymphocytes favorite folder");
    ASSERT_EQ(bar->GetChildCount(), 1);
    const CDumbObject* favorite = bar->GetChildren()[0];
    EXPECT_EQ(favorite->GetClassName(), "CNavigationPathObject");
    EXPECT_EQ(favorite->GetStringProperty(CNavigationPathObject::kNavPathKey), "/Root/Gates");
    EXPECT_EQ(favorite->GetIntProperty(CNavigationPathObject::kNavRowKey), 2);
    EXPECT_EQ(favorite->GetStringProperty(CNavigationPathObject::kNavRowNameKey), "Lymphocytes");
    EXPECT_EQ(bar->GetFavoritesBox()->itemText(0), "Gates");

    // The same text again: asked again with it; then cancelled, nothing is added.
    prompts->ClearPrompts();
    prompts->Expect(CScriptedPromptService::Answer::Text(QStringLiteral("Gates")));
    prompts->Expect(CScriptedPromptService::Answer::Cancel());
    bar->OnAddToFavorites();
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts()[1].initialText, "Gates");
    EXPECT_EQ(bar->GetChildCount(), 1);

    // Choosing it appends it to the history and shows it.
    Shown("/Root/Other");
    editor.shown.clear();
    bar->OnFavoritesSelected(QStringLiteral("Gates"));
    EXPECT_EQ(editor.shown, QStringList{"/Root/Gates"});
    EXPECT_EQ(Paths(), (QStringList{"/Root/Gates", "/Root/Other", "/Root/Gates"}));
    EXPECT_EQ(bar->CurrentEntry()->m_row, 2);
    bar->OnFavoritesSelected(QStringLiteral("Unknown"));
    EXPECT_EQ(editor.shown.size(), 1);

    // Deleting it removes the child and the entry.
    EXPECT_TRUE(Enabled("Delete from favorites"));
    bar->OnDeleteFromFavorites();
    EXPECT_EQ(bar->GetChildCount(), 0);
    EXPECT_EQ(bar->GetFavoritesBox()->count(), 0);
    EXPECT_FALSE(Enabled("Delete from favorites"));
}

// Records the context menu's entries and their states, then chooses like the scripted service.
class CMenuRecorder : public CScriptedPromptService
{
public:
    QAction* ChooseFromMenu(QMenu* menu, const QPoint& globalPos) override
    {
        entries.clear();
        for (QAction* action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("-")
                                              : action->text() + (action->isEnabled() ? "" : " (off)"));
        return CScriptedPromptService::ChooseFromMenu(menu, globalPos);
    }
    QStringList entries;
};

TEST_F(NavigationWidget, TheContextMenuTellsWhatCanBeDoneAndLogsTheChoice)
{
    auto owned = std::make_unique<CMenuRecorder>();
    CMenuRecorder* recorder = owned.get();
    auto previous = CPromptService::Install(std::move(owned));
    CTestLogSink log;
    bar->BuildButtons();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(105, 105));

    QApplication::sendEvent(bar.get(), &event);
    EXPECT_EQ(recorder->entries, (QStringList{"Back (off)", "Forward (off)", "Home (off)", "Refresh (off)",
                                              "Navigate Up", "Last (off)", "-", "Clear History (off)", "-",
                                              "Reload Settings", "Save Settings"}));

    Shown("A");
    Shown("B");
    bar->OnBackwardOne();
    recorder->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("Clear History")));
    QApplication::sendEvent(bar.get(), &event);
    // Refresh looks at the entry after the current one, not at the current one.
    EXPECT_EQ(recorder->entries, (QStringList{"Back (off)", "Forward", "Home (off)", "Refresh", "Navigate Up", "Last",
                                              "-", "Clear History", "-", "Reload Settings", "Save Settings"}));
    EXPECT_EQ(Paths(), QStringList{"A"}) << "the menu's clear keeps the first entry";
    EXPECT_TRUE(log.Texts().contains("Navigation object context menu: Clear History"));
    CPromptService::Install(std::move(previous));
}

}  // namespace

namespace {

TEST(NavigationWidgetSettings, FavouritesTravelWithTheSettingsFile)
{
    QTemporaryDir folder;
    CScriptedPromptGuard prompts;
    {
        CNavigationWidget bar(nullptr, QStringLiteral("Navigation Controls"), Qt::WindowFlags());
        bar.BuildButtons();
        CDataTransfer shown;
        shown.SetArg(CNavigationPathObject::NavPathKey(), QStringLiteral("/Root/Gates"));
        bar.OnNotify(nullptr, CNavigationWidget::LOCATION_SHOWN, -1, &shown);
        prompts->Expect(CScriptedPromptService::Answer::Text(QStringLiteral("Gates")));
        bar.OnAddToFavorites();
        ASSERT_TRUE(bar.SaveSettings(folder.path()));
    }
    CNavigationWidget again(nullptr, QStringLiteral("Navigation Controls"), Qt::WindowFlags());
    again.BuildButtons();
    ASSERT_TRUE(again.LoadSettings(folder.path()));
    again.RefreshFavorites();
    ASSERT_EQ(again.GetFavoritesBox()->count(), 1);
    EXPECT_EQ(again.GetFavoritesBox()->itemText(0), "Gates");
    EXPECT_EQ(again.GetChildren().value(0)->GetStringProperty(CNavigationPathObject::kNavPathKey), "/Root/Gates");
    // Reading again replaces the favourites rather than adding a second copy.
    ASSERT_TRUE(again.LoadSettings(folder.path()));
    again.RefreshFavorites();
    EXPECT_EQ(again.GetFavoritesBox()->count(), 1);
}

}  // namespace

// The canvas frame: its keys and widgets, the page tabs following the canvas's pages, renaming,
// the tab menu, reordering pages with the objects and frames on them, geometry tracking, frames
// drawn with a band, and page numbers read across page modes.

#include "CanvasTestTree.h"

#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CCanvasFrame.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/Canvas/CWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CToolArea.h"
#include "support/ArchiveRoundTrip.h"
#include "support/CTestLogSink.h"
#include "support/StandInEditors.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

using F = CCanvasFrame;
using K = CCanvasWidget;

namespace {

constexpr quint32 kNotify = CPropertyManager::kNotifyAlways;

// A frame as its hosts hold it: a child of a rooted tree, shown offscreen.
struct CFrameTree
{
    explicit CFrameTree(bool toolAreaOnRight = true) : root(QStringLiteral("Root"), QString())
    {
        root.AttachToTree(&root, nullptr);
        frame = new CCanvasFrame(nullptr, QStringLiteral("Frame"), toolAreaOnRight, QString());
        root.AddChild(frame);
        canvas = frame->GetCanvasWidget();
        frame->resize(640, 420);
        frame->show();
        QCoreApplication::processEvents();
    }
    ~CFrameTree() { root.RemoveChildren(true); }

    QStringList Tabs() const
    {
        QStringList texts;
        for (int i = 0; i < frame->GetTabBar()->count(); ++i)
            texts << frame->GetTabBar()->tabText(i);
        return texts;
    }
    CDragWidget* AddObject(const QString& name, qint32 page)
    {
        auto* object = new CDragWidget(name, QString());
        object->SetIntProperty(CDragWidget::kPageNumberKey, page, CPropertyManager::kSilent);
        canvas->AddDragWidget(object, false);
        return object;
    }
    // The tab menu at the middle of a tab: the entries it offered.
    QStringList TabMenu(int tab, CScriptedPromptService& prompts)
    {
        prompts.ClearPrompts();
        frame->OnTabContextMenu(frame->GetTabBar()->tabRect(tab).center());
        return prompts.Prompts().isEmpty() ? QStringList() : prompts.Prompts().last().items;
    }

    CSmartObject root;
    CCanvasFrame* frame = nullptr;
    CCanvasWidget* canvas = nullptr;
};

// A scripted service that also keeps the status tips of the menus it is shown.
class CTipRecordingPrompts : public CScriptedPromptService
{
public:
    QAction* ChooseFromMenu(QMenu* menu, const QPoint& globalPos) override
    {
        tips.clear();
        for (const QAction* action : menu->actions())
            tips << action->statusTip();
        return CScriptedPromptService::ChooseFromMenu(menu, globalPos);
    }
    QStringList tips;
};

int LinesStartingWith(const CTestLogSink& log, const QString& start)
{
    int count = 0;
    for (const QString& text : log.Texts())
        count += text.startsWith(start) ? 1 : 0;
    return count;
}

}  // namespace

TEST(CanvasFrame, KeysDefaultsAndNotifyFlags)
{
    CFrameTree tree;
    const CCanvasFrame& frame = *tree.frame;
    EXPECT_EQ(frame.GetIntProperty(F::kCanvasFrameFlagsKey), 0);
    EXPECT_EQ(frame.GetIntProperty(F::kCanvasFrameTypeKey), 0);
    EXPECT_EQ(frame.GetStringProperty(F::kCanvasTitleKey), QStringLiteral("Canvas Title"));
    EXPECT_EQ(frame.GetIntProperty(F::kPageNumberKey), 0);
    EXPECT_TRUE(frame.GetBoolProperty(F::kParentGeometryKey));
    EXPECT_TRUE(frame.GetBoolProperty(F::kShowStatusBarKey));
    EXPECT_TRUE(frame.GetBoolProperty(F::kShowToolAreaKey));
    const CCanvasFrame fresh;
    EXPECT_EQ(fresh.GetRectProperty(F::kGeometryKey), QRect(QPoint(0, 0), QPoint(-1, -1)));
    for (const qint32 key : {F::kShowToolAreaKey, F::kShowStatusBarKey, F::kParentGeometryKey, F::kGeometryKey})
        EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(key)->notifyChanges);
    for (const qint32 key : {F::kCanvasTitleKey, F::kCanvasFrameFlagsKey, F::kCanvasFrameTypeKey})
        EXPECT_FALSE(CPropertyManager::FindPropertyDescriptor(key)->notifyChanges);
}

TEST(CanvasFrame, HasOneCanvasWithTheSelectorInTheShadedToolArea)
{
    for (const bool right : {true, false}) {
        CFrameTree tree(right);
        ASSERT_EQ(tree.frame->GetChildCount(), 1);
        ASSERT_NE(tree.canvas, nullptr);
        EXPECT_EQ(tree.canvas->GetName(), QStringLiteral("CanvasWidget"));
        EXPECT_EQ(tree.frame->GetCentralWidget(), tree.canvas);
        CCanvasActionMode* selector = tree.canvas->FindActionMode(QStringLiteral("Selector"));
        ASSERT_NE(selector, nullptr);
        QToolButton* button = tree.canvas->FindModeButton(selector);
        ASSERT_NE(button, nullptr);
        CToolArea* tools = tree.frame->GetToolArea();
        EXPECT_TRUE(tools->isAncestorOf(button));
        EXPECT_TRUE(tools->IsGradient());
        const int canvasX = tree.canvas->mapTo(tree.frame, QPoint(0, 0)).x();
        if (right)
            EXPECT_GT(tools->x(), canvasX);
        else
            EXPECT_LT(tools->x(), canvasX);
    }
}

TEST(CanvasFrame, TitleToolAreaAndStatusBarFollowTheirKeys)
{
    CFrameTree tree;
    tree.frame->SetStringProperty(F::kCanvasTitleKey, QStringLiteral("Report"), kNotify);
    EXPECT_EQ(tree.frame->windowTitle(), QStringLiteral("Report"));
    EXPECT_TRUE(tree.frame->GetToolArea()->isVisible());
    EXPECT_TRUE(tree.frame->GetStatusBar()->isVisible());
    tree.frame->SetBoolProperty(F::kShowToolAreaKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    tree.frame->SetBoolProperty(F::kShowStatusBarKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_FALSE(tree.frame->GetToolArea()->isVisible());
    EXPECT_FALSE(tree.frame->GetStatusBar()->isVisible());
    tree.frame->SetBoolProperty(F::kShowToolAreaKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_TRUE(tree.frame->GetToolArea()->isVisible());
}

TEST(CanvasFrame, WidgetIsMadeByName)
{
    std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(zv::ClassIdOf("CWidget")));
    auto* widget = dynamic_cast<CWidget*>(made.get());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetClassName(), QStringLiteral("CWidget"));
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(zv::ClassIdOf("CCanvasFrame"), zv::ClassIdOf("CDragObject")));
}

TEST(CanvasFrameTabs, FollowThePagesOfTheCanvas)
{
    CFrameTree tree;
    EXPECT_FALSE(tree.frame->GetTabRow()->isVisible()) << "single-page canvas";

    CTestLogSink log;
    tree.canvas->SetMultiPage(true);
    EXPECT_TRUE(tree.frame->GetTabRow()->isVisible());
    EXPECT_EQ(tree.Tabs(), (QStringList{QStringLiteral("Master Page"), QStringLiteral("Page1")}));
    EXPECT_EQ(tree.frame->GetTabBar()->currentIndex(), 1);

    QToolButton* add = tree.frame->GetAddPageButton();
    EXPECT_EQ(add->toolTip(), QStringLiteral("Add Page"));
    EXPECT_EQ(add->styleSheet(), QStringLiteral("QToolButton {background: none;}"));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(tree.Tabs().last(), QStringLiteral("Page2"));
    EXPECT_EQ(tree.canvas->GetIntProperty(K::kCurrentPageKey), 2);
    EXPECT_EQ(tree.frame->GetTabBar()->currentIndex(), 2);
    EXPECT_EQ(LinesStartingWith(log, QStringLiteral("Page added")), 1);

    // Each operation leaves the tabs as the pages' names, the current tab the current page.
    const auto inStep = [&tree](const char* after) {
        EXPECT_EQ(tree.Tabs(), tree.canvas->GetPageUserNames()) << after;
        EXPECT_EQ(tree.frame->GetTabBar()->currentIndex(), tree.canvas->GetIntProperty(K::kCurrentPageKey)) << after;
    };
    tree.frame->GetTabBar()->setCurrentIndex(1);
    EXPECT_EQ(tree.canvas->GetIntProperty(K::kCurrentPageKey), 1);
    EXPECT_GE(LinesStartingWith(log, QStringLiteral("Canvas page changed to")), 1);
    tree.frame->OnInsertPage();
    inStep("insert");
    EXPECT_EQ(tree.canvas->GetPageCount(), 4);
    EXPECT_EQ(LinesStartingWith(log, QStringLiteral("Page inserted")), 1);
    tree.frame->OnDeletePage();
    inStep("delete");
    EXPECT_EQ(tree.canvas->GetPageCount(), 3);
    EXPECT_EQ(LinesStartingWith(log, QStringLiteral("Page removed")), 1);
    tree.canvas->RenamePage(2, QStringLiteral("Summary"));
    inStep("rename");
    EXPECT_EQ(tree.Tabs().at(2), QStringLiteral("Summary"));
    tree.canvas->ResetPages();
    inStep("reset");

    // A page chosen elsewhere (a script, a key) is the current tab too.
    tree.canvas->AddPage(QString(), -1);
    tree.canvas->SetIntProperty(K::kCurrentPageKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    inStep("page set by script");
}

TEST(CanvasFrameTabs, PageEventOfAnotherCanvasClimbsOn)
{
    CFrameTree tree;
    tree.canvas->SetMultiPage(true);
    CCanvasWidget other(nullptr, QStringLiteral("Other"), QString());
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("PageLabel"), QStringLiteral("Stranger"));
    EXPECT_FALSE(tree.frame->ProcessMessage(&other, K::PAGE_EVENT, K::kPageAppended, &packet));
    EXPECT_EQ(tree.Tabs(), tree.canvas->GetPageUserNames());
    packet.SetArg(QStringLiteral("PageNumberLabel"), 1);
    EXPECT_TRUE(tree.frame->ProcessMessage(tree.canvas, K::PAGE_EVENT, K::kPageRenamed, &packet));
    EXPECT_EQ(tree.Tabs().at(1), QStringLiteral("Stranger"));
}

// Counts the layout requests that reach the frame's tab row or its tab bar.
class CTabRowLayoutRequests : public QObject
{
public:
    explicit CTabRowLayoutRequests(CCanvasFrame* frame) : m_frame(frame) { qApp->installEventFilter(this); }
    ~CTabRowLayoutRequests() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && (watched == m_frame->GetTabRow() || watched == m_frame->GetTabBar()))
            ++count;
        return false;
    }

private:
    CCanvasFrame* m_frame;
};

TEST(CanvasFrameTabs, SavingTheCanvasLaysTheTabRowOutOnlyWhenAPageChanged)
{
    // Every save of the canvas rebuilds its tabs; a layout asked for then lays out every widget
    // up to the window and repaints the whole tab page.
    CFrameTree tree;
    tree.canvas->SetMultiPage(true);
    tree.canvas->AddPage(QString(), -1);
    QCoreApplication::processEvents();
    {
        CTabRowLayoutRequests requests(tree.frame);
        EXPECT_FALSE(archivetest::SaveBytes(tree.canvas).isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(requests.count, 0) << "pages as they were";
        EXPECT_EQ(tree.Tabs(), tree.canvas->GetPageUserNames());
    }
    // A page renamed behind the frame's back takes its tab along at the next save.
    tree.canvas->GetAllCanvasPages()->GetChildAt(2)->SetStringProperty(CDumbObject::kUserNameKey,
                                                                       QStringLiteral("Renamed"), CPropertyManager::kSilent);
    CTabRowLayoutRequests requests(tree.frame);
    EXPECT_FALSE(archivetest::SaveBytes(tree.canvas).isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.Tabs().at(2), QStringLiteral("Renamed"));
    EXPECT_GE(requests.count, 1) << "a renamed tab asks for a new layout";
}

TEST(CanvasFrameTabs, RenameEditorLiesOverTheTabAndStoresTheName)
{
    CFrameTree tree;
    tree.canvas->SetMultiPage(true);
    QTabBar* tabs = tree.frame->GetTabBar();
    tree.frame->OnRenamePage();
    QLineEdit* editor = tree.frame->GetRenameEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), tabs);
    EXPECT_EQ(editor->geometry(), tabs->tabRect(1));
    EXPECT_EQ(editor->text(), QStringLiteral("Page1"));
    editor->setText(QStringLiteral("Results"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(tree.frame->GetRenameEditor(), nullptr);
    EXPECT_EQ(tree.canvas->GetPageUserNames().at(1), QStringLiteral("Results"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Results"));

    // The add button while editing stores the name first, then appends.
    tree.frame->OnRenamePage();
    tree.frame->GetRenameEditor()->setText(QStringLiteral("Gates"));
    QTest::mouseClick(tree.frame->GetAddPageButton(), Qt::LeftButton);
    EXPECT_EQ(tree.canvas->GetPageUserNames(),
              (QStringList{QStringLiteral("Master Page"), QStringLiteral("Gates"), QStringLiteral("Page2")}));
    EXPECT_EQ(tree.canvas->GetIntProperty(K::kCurrentPageKey), 2);

    // An empty name reaches the canvas unchanged.
    tree.frame->OnRenamePage();
    tree.frame->GetRenameEditor()->clear();
    tree.frame->FinishRenamePage();
    EXPECT_EQ(tree.canvas->GetPageUserNames().at(2), QString());
    EXPECT_EQ(tabs->tabText(2), QString());
}

TEST(CanvasFrameTabs, TabMenuOffersWhatTheTabAllows)
{
    struct Case
    {
        const char* what;
        bool multiPage;
        int tab;
        bool masterDeletable;
        bool allowReorder;
        QStringList entries;
    };
    const Case cases[] = {
        {"single page", false, 0, false, true, {"Rename"}},
        {"master page", true, 0, false, false, {"Rename"}},
        {"deletable master page", true, 0, true, false, {"Delete", "Rename"}},
        {"master page, reorder allowed", true, 0, false, true, {"Rename", "Reorder"}},
        {"page 1", true, 1, false, false, {"Delete", "Rename", "Insert"}},
        {"page 1, reorder allowed", true, 1, false, true, {"Delete", "Rename", "Insert", "Reorder"}},
    };
    for (const Case& c : cases) {
        CFrameTree tree;
        CScriptedPromptGuard prompts;
        tree.canvas->SetMultiPage(c.multiPage);
        tree.canvas->SetBoolProperty(K::kAllowReorderPagesKey, c.allowReorder, kNotify);
        if (c.masterDeletable)
            tree.canvas->GetAllCanvasPages()->GetChildAt(0)->SetIntProperty(CDumbObject::kUserDeletableKey, 1,
                                                                            CPropertyManager::kSilent);
        const QStringList entries = tree.TabMenu(c.tab, prompts.Service());
        EXPECT_EQ(entries, c.entries) << c.what;
        EXPECT_EQ(tree.canvas->GetIntProperty(K::kCurrentPageKey), c.tab) << c.what;
    }
}

TEST(CanvasFrameTabs, TabMenuEntriesCarryTheirStatusTipsAndRun)
{
    CFrameTree tree;
    auto owned = std::make_unique<CTipRecordingPrompts>();
    CTipRecordingPrompts* prompts = owned.get();
    std::unique_ptr<CPromptService> previous = CPromptService::Install(std::move(owned));
    tree.canvas->SetMultiPage(true);
    tree.canvas->SetBoolProperty(K::kAllowReorderPagesKey, true, kNotify);

    prompts->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("Insert")));
    tree.frame->OnTabContextMenu(tree.frame->GetTabBar()->tabRect(1).center());
    EXPECT_EQ(prompts->tips, (QStringList{QStringLiteral("Delete the current page"),
                                          QStringLiteral("Rename the current page"),
                                          QStringLiteral("Insert a page before the current page"),
                                          QStringLiteral("Reorder the canvas pages")}));
    // "Insert" ran: a page before page 1, which is now current.
    EXPECT_EQ(tree.canvas->GetPageCount(), 3);
    EXPECT_EQ(tree.canvas->GetIntProperty(K::kCurrentPageKey), 1);
    EXPECT_EQ(tree.Tabs(), tree.canvas->GetPageUserNames());

    // A click on no tab changes nothing and shows no menu.
    prompts->ClearPrompts();
    const int before = tree.canvas->GetIntProperty(K::kCurrentPageKey);
    tree.frame->OnTabContextMenu(QPoint(tree.frame->GetTabBar()->width() + 50, 2));
    EXPECT_EQ(tree.canvas->GetIntProperty(K::kCurrentPageKey), before);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    CPromptService::Install(std::move(previous));
}

TEST(CanvasFrameTabs, ReorderMovesObjectsAndFramesWithTheirPages)
{
    CFrameTree tree;
    CStandInEditorsGuard editors;
    // The reorder editor as a user uses it: B moved above A.
    struct CReorderingEditor : CStandInChildrenEditor
    {
        using CStandInChildrenEditor::CStandInChildrenEditor;
        int Run() override
        {
            CSmartObject* pages = g_editorLog.object;
            pages->MoveChild(pages->GetChildAt(1), pages->GetChildAt(2), true, true);
            return 1;
        }
    };
    const auto previous = CObjectEditorFactory::SetChildrenEditorCreator(&Make<CReorderingEditor, CEditSmart>);

    tree.canvas->SetMultiPage(true);
    tree.canvas->SetBoolProperty(K::kAllowReorderPagesKey, true, kNotify);
    tree.canvas->RenamePage(1, QStringLiteral("A"));
    tree.canvas->AddPage(QStringLiteral("B"), -1);
    CAllCanvasPages* pages = tree.canvas->GetAllCanvasPages();
    const QString nameOfA = pages->GetChildAt(1)->GetName();
    CDragWidget* onA = tree.AddObject(QStringLiteral("OnA"), 1);
    CDragWidget* onB = tree.AddObject(QStringLiteral("OnB"), 2);
    CDragWidget* everywhere = tree.AddObject(QStringLiteral("Everywhere"), 0);
    tree.canvas->SetIntProperty(K::kCurrentPageKey, 1, kNotify);
    auto* inner = new CCanvasFrame(nullptr, QStringLiteral("Inner"), true, QString());
    tree.canvas->AddChild(inner);
    ASSERT_EQ(inner->GetIntProperty(F::kPageNumberKey), 1) << "a new frame takes the current page";
    CDumbObject* master = pages->GetChildAt(0);
    master->SetBoolProperty(CDumbObject::kSearchModeKey, true, CPropertyManager::kSilent);

    tree.frame->OnReorderPages();
    CObjectEditorFactory::SetChildrenEditorCreator(previous);

    EXPECT_EQ(pages->GetChildAt(2)->GetName(), nameOfA);
    EXPECT_EQ(onA->GetIntProperty(CDragWidget::kPageNumberKey), 2);
    EXPECT_EQ(onB->GetIntProperty(CDragWidget::kPageNumberKey), 1);
    EXPECT_EQ(everywhere->GetIntProperty(CDragWidget::kPageNumberKey), 0);
    EXPECT_EQ(inner->GetIntProperty(F::kPageNumberKey), 2) << "frames follow their pages";
    EXPECT_TRUE(pages->GetChildAt(0)->GetBoolProperty(CDumbObject::kSearchModeKey));
    EXPECT_EQ(tree.Tabs(), (QStringList{QStringLiteral("Master Page"), QStringLiteral("B"), QStringLiteral("A")}));
}

TEST(CanvasFrameOnCanvas, FramesAreRenumberedWithThePages)
{
    CFrameTree tree;
    CScriptedPromptGuard prompts;
    tree.canvas->SetMultiPage(true);
    tree.canvas->AddPage(QString(), -1);  // pages 0, 1, 2; current 2
    auto* inner = new CCanvasFrame(nullptr, QStringLiteral("Inner"), true, QString());
    tree.canvas->AddChild(inner);
    EXPECT_EQ(inner->GetIntProperty(F::kPageNumberKey), 2);
    QMdiSubWindow* window = tree.canvas->FindFrameSubWindow(inner);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Canvas Title"));

    tree.canvas->AddPage(QString(), 1);
    EXPECT_EQ(inner->GetIntProperty(F::kPageNumberKey), 3) << "insert before it";
    tree.canvas->SetIntProperty(K::kCurrentPageKey, 1, kNotify);
    EXPECT_FALSE(window->isVisible()) << "another page is shown";
    tree.canvas->DeletePage();
    EXPECT_EQ(inner->GetIntProperty(F::kPageNumberKey), 2) << "delete before it";
    tree.canvas->SetIntProperty(K::kCurrentPageKey, 2, kNotify);
    tree.canvas->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());

    // Deleting its page asks (a frame counts as an object) and deletes it.
    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
    const qulonglong address = ObjectAddress(inner);
    tree.canvas->DeletePage();
    EXPECT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(::FindLiveObject<CCanvasFrame>(address), nullptr);
}

TEST(CanvasFrameOnCanvas, ReadFrameKeepsItsPage)
{
    QByteArray bytes;
    {
        CFrameTree tree;
        tree.canvas->SetMultiPage(true);
        tree.canvas->AddPage(QString(), -1);
        auto* inner = new CCanvasFrame(nullptr, QStringLiteral("Inner"), true, QString());
        tree.canvas->AddChild(inner);
        inner->SetStringProperty(F::kCanvasTitleKey, QStringLiteral("Gates"), CPropertyManager::kSilent);
        ASSERT_EQ(inner->GetIntProperty(F::kPageNumberKey), 2);
        tree.canvas->SetIntProperty(K::kCurrentPageKey, 1, kNotify);
        bytes = archivetest::SaveBytes(tree.canvas);
    }
    CFrameTree tree;
    tree.canvas->SetMultiPage(true);
    ASSERT_EQ(archivetest::LoadBytes(tree.canvas, bytes), 0);
    ASSERT_EQ(tree.canvas->GetCanvasFrames().size(), 1);
    CCanvasFrame* read = tree.canvas->GetCanvasFrames().first();
    EXPECT_EQ(read->GetIntProperty(F::kPageNumberKey), 2);
    EXPECT_EQ(read->windowTitle(), QStringLiteral("Gates"));
    EXPECT_NE(tree.canvas->FindFrameSubWindow(read), nullptr);
}

TEST(CanvasFrameOnCanvas, PageCopiesAndMovesTakeTheFramesAlong)
{
    CFrameTree tree;
    tree.canvas->SetMultiPage(true);
    tree.canvas->AddPage(QString(), -1);
    tree.canvas->SetIntProperty(K::kCurrentPageKey, 1, kNotify);
    auto* inner = new CCanvasFrame(nullptr, QStringLiteral("Inner"), true, QString());
    tree.canvas->AddChild(inner);
    QMdiSubWindow* window = tree.canvas->FindFrameSubWindow(inner);
    ASSERT_NE(window, nullptr);
    window->setGeometry(20, 30, 200, 120);

    tree.canvas->ApplyPageOperation(K::kCopyPageTo, 2, nullptr, 0, nullptr);
    const QList<CCanvasFrame*> frames = tree.canvas->GetCanvasFrames();
    ASSERT_EQ(frames.size(), 2);
    CCanvasFrame* copy = frames.at(1);
    EXPECT_NE(copy->GetName(), inner->GetName());
    EXPECT_EQ(copy->GetIntProperty(F::kPageNumberKey), 2);
    ASSERT_NE(copy->GetCanvasWidget(), nullptr) << "the copy frames a canvas of its own";
    QMdiSubWindow* copied = tree.canvas->FindFrameSubWindow(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->geometry(), window->geometry());
    EXPECT_FALSE(copied->isVisible());

    tree.canvas->ApplyPageOperation(K::kMovePageTo, 2, nullptr, 0, nullptr);
    EXPECT_EQ(inner->GetIntProperty(F::kPageNumberKey), 2);
    EXPECT_FALSE(window->isVisible());
}

TEST(CanvasFrameOnCanvas, ClosingTheSubWindowDeletesTheFrame)
{
    CFrameTree tree;
    auto* inner = new CCanvasFrame(nullptr, QStringLiteral("Inner"), true, QString());
    tree.canvas->AddChild(inner);
    QPointer<QMdiSubWindow> window = tree.canvas->FindFrameSubWindow(inner);
    ASSERT_NE(window, nullptr);
    window->show();
    const qulonglong address = ObjectAddress(inner);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(::FindLiveObject<CCanvasFrame>(address), nullptr);
    EXPECT_TRUE(tree.canvas->GetCanvasFrames().isEmpty());
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(tree.canvas->subWindowList().isEmpty());
}

TEST(CanvasFrameOnCanvas, DeleteCanvasFramesTakesOnlyDeletableOnes)
{
    CFrameTree tree;
    auto* kept = new CCanvasFrame(nullptr, QStringLiteral("Kept"), true, QString());
    kept->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
    auto* gone = new CCanvasFrame(nullptr, QStringLiteral("Gone"), true, QString());
    tree.canvas->AddChild(kept);
    tree.canvas->AddChild(gone);
    tree.canvas->DeleteCanvasFrames();
    EXPECT_EQ(tree.canvas->GetCanvasFrames(), QList<CCanvasFrame*>{kept});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tree.canvas->subWindowList().size(), 1) << "the sub-window goes with its frame";
}

TEST(CanvasFrameOnCanvas, ActiveSubWindowAloneShowsItsToolArea)
{
    CFrameTree tree;
    auto* first = new CCanvasFrame(nullptr, QStringLiteral("First"), true, QString());
    auto* second = new CCanvasFrame(nullptr, QStringLiteral("Second"), true, QString());
    tree.canvas->AddChild(first);
    tree.canvas->AddChild(second);
    tree.canvas->OnActivateWindow(tree.canvas->FindFrameSubWindow(second));
    EXPECT_TRUE(first->GetToolArea()->isHidden());
    EXPECT_FALSE(second->GetToolArea()->isHidden());
    tree.canvas->OnActivateWindow(nullptr);
    EXPECT_FALSE(second->GetToolArea()->isHidden());
}

TEST(CanvasFrameOnCanvas, ResizeMapsTheSubWindows)
{
    EXPECT_EQ(CCanvasWidget::MapRectLinear(QRect(QPoint(10, 20), QPoint(109, 69)), QRectF(0, 0, 200, 100),
                                           QRectF(0, 0, 400, 300)),
              QRect(QPoint(20, 60), QPoint(218, 207)));
    CFrameTree tree;
    auto* inner = new CCanvasFrame(nullptr, QStringLiteral("Inner"), true, QString());
    inner->SetRectProperty(F::kGeometryKey, QRect(10, 20, 100, 50), CPropertyManager::kSilent);
    tree.canvas->AddChild(inner);
    QMdiSubWindow* window = tree.canvas->FindFrameSubWindow(inner);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), QRect(10, 20, 100, 50));
    tree.canvas->SetBoolProperty(K::kCanvasResizeContentsKey, true, CPropertyManager::kSilent);
    tree.canvas->ResizeCanvasWidget(QRectF(0, 0, 200, 100), QRectF(0, 0, 400, 300));
    EXPECT_EQ(window->geometry(), QRect(QPoint(20, 60), QPoint(218, 207)));
}

TEST(CanvasFrame, GeometryFollowsTheSubWindowOrTheFrameUnannounced)
{
    CFrameTree tree;
    auto* inner = new CCanvasFrame(nullptr, QStringLiteral("Inner"), true, QString());
    tree.canvas->AddChild(inner);
    QMdiSubWindow* window = tree.canvas->FindFrameSubWindow(inner);
    ASSERT_NE(window, nullptr);
    window->show();
    int announced = 0;
    struct CListener : CCommonInterface
    {
        int* count;
        explicit CListener(int* c) : count(c) {}
        bool OnNotify(CCommonInterface*, qint64 id, qint32, CDataTransfer*) override
        {
            if (id == CPropertyManager::PROPERTY_CHANGED)
                ++*count;
            return true;
        }
    } listener(&announced);
    listener.CIRegisterNotify(inner, CPropertyManager::PROPERTY_CHANGED);

    window->setGeometry(30, 40, 220, 160);
    EXPECT_EQ(inner->GetRectProperty(F::kGeometryKey), QRect(30, 40, 220, 160));
    window->move(50, 45);
    EXPECT_EQ(inner->GetRectProperty(F::kGeometryKey), QRect(50, 45, 220, 160));
    inner->SetBoolProperty(F::kParentGeometryKey, false, CPropertyManager::kSilent);
    window->resize(260, 180);
    EXPECT_EQ(inner->GetRectProperty(F::kGeometryKey), inner->geometry());
    EXPECT_EQ(announced, 0);
    listener.RemoveAllNotify(inner, true);
}

TEST(CanvasFrame, DrawnWithABandOfAtLeastTenPixels)
{
    struct Case
    {
        const char* what;
        QPoint end;
        bool cancel;
        bool made;
    };
    const Case cases[] = {
        {"band", QPoint(180, 150), false, true},
        {"band under 10 x 10", QPoint(48, 47), false, false},
        {"cancelled", QPoint(180, 150), true, false},
    };
    for (const Case& c : cases) {
        CFrameTree tree;
        CManualClockGuard clock;
        auto frame = std::make_unique<CCanvasFrame>(tree.canvas->viewport(), QStringLiteral("Drawn"), true, QString());
        QTimer::singleShot(0, [&] {
            CShapeShifter* shifter = tree.canvas->viewport()->findChild<CShapeShifter*>();
            ASSERT_NE(shifter, nullptr);
            if (c.cancel) {
                QTest::keyClick(shifter, Qt::Key_Escape);
                return;
            }
            zvtest::Move(shifter, c.end, Qt::LeftButton);
            clock.Advance(600);
            zvtest::Release(shifter, Qt::LeftButton, Qt::NoModifier, c.end);
        });
        const QPointF at(40, 40);
        QMouseEvent press(QEvent::MouseButtonPress, at, tree.canvas->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(frame->CreateByMouse(&press), c.made) << c.what;
        if (c.made) {
            EXPECT_EQ(frame->GetRectProperty(F::kGeometryKey), QRect(QPoint(40, 40), c.end)) << c.what;
            EXPECT_EQ(frame->geometry(), QRect(QPoint(40, 40), c.end)) << c.what;
        } else {
            EXPECT_EQ(frame->GetRectProperty(F::kGeometryKey), QRect(QPoint(0, 0), QPoint(-1, -1))) << c.what;
        }
    }
}

TEST(CanvasFrame, PageNumbersReadAcrossPageModes)
{
    EXPECT_EQ(CCanvasFrame::ConvertReadPageNumber(0, true), 1);
    EXPECT_EQ(CCanvasFrame::ConvertReadPageNumber(3, true), 4);
    EXPECT_EQ(CCanvasFrame::ConvertReadPageNumber(3, false), 0);
    EXPECT_EQ(CCanvasFrame::ConvertReadPageNumber(-1, true), -1);
    EXPECT_EQ(CCanvasFrame::ConvertReadPageNumber(-1, false), -1);

    // Through an archive: a frame read into a canvas whose pages need converting.
    for (const bool multiPage : {true, false}) {
        CFrameTree tree;
        tree.canvas->SetMultiPage(multiPage);
        auto* inner = new CCanvasFrame(nullptr, QStringLiteral("Inner"), true, QString());
        tree.canvas->AddChild(inner);
        inner->SetIntProperty(F::kPageNumberKey, 2, CPropertyManager::kSilent);
        const QByteArray bytes = archivetest::SaveBytes(inner);
        tree.canvas->SetPagesNeedReset(true);
        EXPECT_EQ(archivetest::LoadBytes(inner, bytes), 0);
        tree.canvas->SetPagesNeedReset(false);
        EXPECT_EQ(inner->GetIntProperty(F::kPageNumberKey), multiPage ? 3 : 0);
    }
}

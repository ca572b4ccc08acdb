// The canvas widget: its children and keys, the current page, animations, hot-spot groups, pages
// and page operations, drag objects on it, free places, the selection, and its size.

#include "CanvasTestTree.h"

#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CAllCanvasTemplates.h"
#include "Graphics/Canvas/CCanvasPage.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CScriptedPromptService.h"
#include "Analysis/CHotSpotGroup.h"
#include "support/CTestLogSink.h"
#include "support/ArchiveRoundTrip.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"

#include <gtest/gtest.h>

#include <random>

#include <QtCore/QMimeData>
#include <QtCore/QTimerEvent>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

using zvtest::CCanvasTree;
using K = CCanvasWidget;

namespace {

// Records the canvas's notifications 10 (animations) as their codes.
class CAnimationListener : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* /*sender*/, qint64 id, qint32 code, CDataTransfer* /*packet*/) override
    {
        if (id == CCanvasWidget::ANIMATION)
            codes.append(code);
        return true;
    }
    QList<qint32> codes;
};

// A root that records the page events that climb up to it.
class CPageEventRoot : public CSmartObject
{
public:
    CPageEventRoot() : CSmartObject(QStringLiteral("Root"), QString()) {}
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == CCanvasWidget::PAGE_EVENT) {
            QString entry = QString::number(parameter);
            if (packet && packet->GetArg(QStringLiteral("PageLabel")))
                entry += QLatin1Char(' ') + packet->GetArg(QStringLiteral("PageLabel"))->toString();
            if (packet && packet->GetArg(QStringLiteral("PageNumberLabel")))
                entry += QLatin1Char('@') + packet->GetArg(QStringLiteral("PageNumberLabel"))->toString();
            events.append(entry);
            return true;
        }
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }
    QStringList events;
};

QStringList PageLabels(const CCanvasWidget& canvas)
{
    return canvas.GetPageUserNames();
}

QRectF Square(double x, double y, double side = 40)
{
    return QRectF(x, y, side, side);
}

QStringList Names(const QList<CDragWidget*>& widgets)
{
    QStringList names;
    for (const CDragWidget* w : widgets)
        names.append(w->GetName());
    return names;
}

qint32 PageOf(const CDragWidget* widget)
{
    return widget->GetIntProperty(CDragWidget::kPageNumberKey);
}

void SetCurrentPage(CCanvasWidget* canvas, int page)
{
    canvas->SetIntProperty(K::kCurrentPageKey, page, CPropertyManager::kNotifyWhenKeyNotifies);
}

}  // namespace

TEST(CanvasWidget, NewCanvasHasItsCollectionsOnePageAndItsKeys)
{
    CCanvasTree tree;
    CCanvasWidget* canvas = tree.canvas;
    ASSERT_NE(canvas->GetAllCanvasPages(), nullptr);
    ASSERT_NE(canvas->GetDragWidgetCollection(), nullptr);
    ASSERT_NE(canvas->GetAllCanvasTemplates(), nullptr);
    EXPECT_EQ(canvas->GetBackgroundDrawing(), nullptr);
    EXPECT_FALSE(canvas->GetAllCanvasPages()->GetBoolProperty(CDumbObject::kSearchModeKey));
    EXPECT_FALSE(canvas->GetDragWidgetCollection()->GetBoolProperty(CDumbObject::kSearchModeKey));
    EXPECT_FALSE(canvas->GetAllCanvasTemplates()->GetBoolProperty(CDumbObject::kSearchModeKey));
    EXPECT_FALSE(canvas->GetAllCanvasTemplates()->GetBoolProperty(CSmartObject::kSerializeChildrenKey));
    EXPECT_EQ(canvas->GetDragWidgetCollection()->GetCanvasWidget(), canvas);

    EXPECT_EQ(PageLabels(*canvas), QStringList{QStringLiteral("Page")});
    EXPECT_EQ(canvas->GetIntProperty(K::kCurrentPageKey), 0);
    EXPECT_FALSE(canvas->IsMultiPage());
    EXPECT_EQ(canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey), canvas->logicalDpiX());
    EXPECT_EQ(canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey), canvas->logicalDpiY());
    EXPECT_EQ(canvas->GetStringProperty(CSmartObject::kBinaryExtensionKey), QStringLiteral("cvs"));
    EXPECT_EQ(canvas->GetStringProperty(CSmartObject::kFileDescriptionKey), QStringLiteral("Canvas drag objects"));
    EXPECT_EQ(canvas->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);

    // The registered copy resolution of 0 became the screen's on the first canvas.
    const CPropertyRegisterItem* dpi = CPropertyManager::FindPropertyDescriptor(K::kCanvasCopyDPIKey);
    ASSERT_NE(dpi, nullptr);
    EXPECT_EQ(dpi->defaultValue.toInt(), std::max(canvas->logicalDpiX(), canvas->logicalDpiY()));

    // Request 3 answers with the canvas's live address.
    CDataTransfer packet;
    EXPECT_TRUE(canvas->GetDragWidgetCollection()->SendRequest(K::CANVAS_REQUEST, &packet));
    ASSERT_NE(packet.GetArg(QStringLiteral("Canvas Widget")), nullptr);
    EXPECT_EQ(FindLiveObject<CCanvasWidget>(*packet.GetArg(QStringLiteral("Canvas Widget"))), canvas);
}

TEST(CanvasWidget, CurrentPageIsClampedToThePages)
{
    CCanvasTree tree;
    CCanvasWidget* canvas = tree.canvas;
    SetCurrentPage(canvas, -3);
    EXPECT_EQ(canvas->GetIntProperty(K::kCurrentPageKey), 0);
    canvas->AddPage(QString(), -1);
    canvas->AddPage(QString(), -1);
    ASSERT_EQ(canvas->GetPageCount(), 3);
    auto* onTwo = tree.Add(QStringLiteral("OnTwo"), 2, Square(10, 10));
    SetCurrentPage(canvas, 0);
    EXPECT_FALSE(onTwo->isVisible());
    SetCurrentPage(canvas, 7);
    EXPECT_EQ(canvas->GetIntProperty(K::kCurrentPageKey), 2);
    EXPECT_TRUE(onTwo->isVisible()) << "the clamped page is shown";
}

TEST(CanvasWidget, AnimationsTickWhileAnyIsStored)
{
    CCanvasTree tree;
    CCanvasWidget* canvas = tree.canvas;
    CAnimationListener listener;
    ASSERT_TRUE(listener.CIRegisterNotify(canvas, K::ANIMATION));

    CDataTransfer unknown;
    unknown.SetArg(QStringLiteral("Animate On"), false);
    unknown.SetArg(QStringLiteral("Animate Name"), QStringLiteral("Nobody"));
    canvas->SetAnimation(&unknown);
    EXPECT_TRUE(listener.codes.isEmpty());
    EXPECT_EQ(canvas->GetAnimationTimerId(), -1);

    CDataTransfer blink;
    blink.SetArg(QStringLiteral("Animate On"), true);
    blink.SetArg(QStringLiteral("Animate Name"), QStringLiteral("Blink"));
    canvas->SetAnimation(&blink);
    EXPECT_EQ(canvas->GetAnimationCount(), 1);
    const int timer = canvas->GetAnimationTimerId();
    ASSERT_NE(timer, -1);

    QTimerEvent tick(timer);
    QCoreApplication::sendEvent(canvas, &tick);
    EXPECT_EQ(listener.codes, (QList<qint32>{K::kAnimationTick, K::kAnimateEven}));
    QCoreApplication::sendEvent(canvas, &tick);
    EXPECT_EQ(listener.codes.mid(2), (QList<qint32>{K::kAnimationTick, K::kAnimateOdd}));

    listener.codes.clear();
    blink.SetArg(QStringLiteral("Animate On"), false);
    canvas->SetAnimation(&blink);
    EXPECT_EQ(listener.codes, QList<qint32>{K::kAnimationRemoved});
    EXPECT_EQ(canvas->GetAnimationTimerId(), -1) << "the timer stops with the last animation";

    listener.codes.clear();
    CTestLogSink log;
    canvas->StopCanvasAnimations();
    EXPECT_EQ(listener.codes, QList<qint32>{K::kAnimationsStopped});
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Stop canvas animations")));
}

TEST(CanvasWidget, HotSpotGroups)
{
    CCanvasTree tree;
    CCanvasWidget* canvas = tree.canvas;
    CHotSpotGroup* group = canvas->GetOrCreateHotSpotGroup(QStringLiteral("Peaks"), nullptr, QCursor());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(canvas->GetOrCreateHotSpotGroup(QStringLiteral("Peaks"), nullptr, QCursor()), group);
    EXPECT_EQ(canvas->GetHotSpotGroup(QStringLiteral("Peaks")), group);
    group->Resize(2);

    const QPolygon triangle({QPoint(10, 10), QPoint(30, 10), QPoint(20, 30)});
    EXPECT_TRUE(canvas->SetHotSpotItem(QStringLiteral("Peaks"), 1, triangle, false));
    EXPECT_EQ(group->GetItem(1), triangle);
    EXPECT_FALSE(canvas->SetHotSpotItem(QStringLiteral("Peaks"), 2, triangle, false));
    EXPECT_FALSE(canvas->SetHotSpotItem(QStringLiteral("Peaks"), -1, triangle, false));
    EXPECT_FALSE(canvas->SetHotSpotItem(QStringLiteral("Other"), 0, triangle, false));

    // Mapped: each coordinate goes through the second scale of its transform.
    CTransformation* x = canvas->GetXTransform().AcquireTransformation();
    CTransformation* y = canvas->GetYTransform().AcquireTransformation();
    QPolygon expected;
    for (const QPoint& p : triangle)
        expected.append(QPoint(int(x->Scale2ToScale(p.x())), int(y->Scale2ToScale(p.y()))));
    canvas->GetYTransform().ReleaseTransformation();
    canvas->GetXTransform().ReleaseTransformation();
    EXPECT_TRUE(canvas->SetHotSpotItem(QStringLiteral("Peaks"), 0, triangle, true));
    EXPECT_EQ(group->GetItem(0), expected);

    EXPECT_TRUE(canvas->DeleteHotSpotGroup(QStringLiteral("Peaks")));
    EXPECT_EQ(canvas->GetHotSpotGroup(QStringLiteral("Peaks")), nullptr);
    EXPECT_FALSE(canvas->DeleteHotSpotGroup(QStringLiteral("Peaks")));
}

// --- Pages ----------------------------------------------------------------------------------------

namespace {

// A multi-page canvas under a root that records page events: master page and pages 1 and 2, with
// one object on each page and one on every page.
struct MultiPageCanvas
{
    MultiPageCanvas()
    {
        root.AttachToTree(&root, nullptr);
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        root.AddChild(canvas);
        canvas->resize(400, 300);
        canvas->show();
        canvas->SetMultiPage(true);
        canvas->AddPage(QString(), -1);
        for (int page = 0; page <= 2; ++page) {
            auto* object = new CDragWidget(QStringLiteral("P%1").arg(page), QString());
            object->SetIntProperty(CDragWidget::kPageNumberKey, page, CPropertyManager::kSilent);
            object->SetObjectPoints({QPointF(10, 10), QPointF(50, 10), QPointF(50, 50), QPointF(10, 50)});
            canvas->AddDragWidget(object, false);
        }
        root.events.clear();
    }
    ~MultiPageCanvas() { root.RemoveChildren(false); }
    CDragWidget* Object(int page) const { return canvas->FindDragWidgetByName(QStringLiteral("P%1").arg(page)); }

    CPageEventRoot root;
    CCanvasWidget* canvas = nullptr;
};

}  // namespace

TEST(CanvasPages, MultiPageSetUp)
{
    MultiPageCanvas m;
    CCanvasWidget* canvas = m.canvas;
    EXPECT_TRUE(canvas->IsMultiPage());
    EXPECT_EQ(PageLabels(*canvas), (QStringList{QStringLiteral("Master Page"), QStringLiteral("Page1"),
                                                QStringLiteral("Page2")}));
    EXPECT_EQ(canvas->GetAllCanvasPages()->GetChildAt(0)->GetIntProperty(CDumbObject::kUserDeletableKey),
              CDumbObject::kNotDeletable);
    EXPECT_TRUE(canvas->GetBoolProperty(K::kShowPageNumberKey));
    EXPECT_EQ(canvas->IndexOfPage(QStringLiteral("Page2")), 2);
    EXPECT_EQ(canvas->MakePageName(3), QStringLiteral("Page3"));

    // Page 2 is current after the append: its objects and those of page 0 show.
    EXPECT_EQ(canvas->GetIntProperty(K::kCurrentPageKey), 2);
    EXPECT_TRUE(m.Object(0)->isVisible());
    EXPECT_FALSE(m.Object(1)->isVisible());
    EXPECT_TRUE(m.Object(2)->isVisible());

    // Master page current: page 0 is shown everywhere, -1 nowhere.
    auto* nowhere = new CDragWidget(QStringLiteral("Nowhere"), QString());
    nowhere->SetIntProperty(CDragWidget::kPageNumberKey, -1, CPropertyManager::kSilent);
    canvas->AddDragWidget(nowhere, false);
    SetCurrentPage(canvas, 0);
    EXPECT_TRUE(m.Object(0)->isVisible());
    EXPECT_FALSE(m.Object(2)->isVisible());
    EXPECT_FALSE(nowhere->isVisible());

    // A fresh set-up rebuilds the pages and announces it.
    m.root.events.clear();
    canvas->SetUpPages();
    EXPECT_EQ(PageLabels(*canvas), (QStringList{QStringLiteral("Master Page"), QStringLiteral("Page1")}));
    EXPECT_EQ(canvas->GetIntProperty(K::kCurrentPageKey), 1);
    EXPECT_EQ(m.root.events.first(), QStringLiteral("4"));
    EXPECT_EQ(m.root.events.last(), QStringLiteral("4"));
}

TEST(CanvasPages, AddingAndRenaming)
{
    struct Case
    {
        const char* what;
        QString name;
        int index;
        QStringList labels;
        int current;
        QList<int> objectPages;  // of P0, P1, P2 afterwards
        QString event;
        bool custom;
    };
    const QList<Case> cases = {
        {"append", QString(), -1,
         {"Master Page", "Page1", "Page2", "Page3"}, 3, {0, 1, 2}, QStringLiteral("0 Page3"), false},
        {"insert at 1", QString(), 1,
         {"Master Page", "Page3", "Page1", "Page2"}, 1, {0, 2, 3}, QStringLiteral("1 Page3@1"), false},
        {"named, index 0 appends", QStringLiteral("Summary"), 0,
         {"Master Page", "Page1", "Page2", "Summary"}, 3, {0, 1, 2}, QStringLiteral("0 Summary"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MultiPageCanvas m;
        m.canvas->AddPage(c.name, c.index);
        EXPECT_EQ(PageLabels(*m.canvas), c.labels);
        EXPECT_EQ(m.canvas->GetIntProperty(K::kCurrentPageKey), c.current);
        EXPECT_EQ((QList<int>{PageOf(m.Object(0)), PageOf(m.Object(1)), PageOf(m.Object(2))}), c.objectPages);
        EXPECT_EQ(m.root.events, QStringList{c.event});
        const int added = c.index > 0 ? c.index : m.canvas->GetPageCount() - 1;
        EXPECT_EQ(m.canvas->GetAllCanvasPages()->GetChildAt(added)->GetBoolProperty(CCanvasPage::kCustomLabelKey),
                  c.custom);
    }

    MultiPageCanvas m;
    m.canvas->RenamePage(1, QStringLiteral("Intro"));
    m.canvas->RenamePage(9, QStringLiteral("Nothing"));
    EXPECT_EQ(PageLabels(*m.canvas)[1], QStringLiteral("Intro"));
    EXPECT_TRUE(m.canvas->GetAllCanvasPages()->GetChildAt(1)->GetBoolProperty(CCanvasPage::kCustomLabelKey));
    EXPECT_EQ(m.root.events, QStringList{QStringLiteral("3 Intro@1")});
}

TEST(CanvasPages, DeletingAPageAsksAndRenumbers)
{
    const QString question =
        QStringLiteral("There are objects on this page that will be deleted.  Are you sure you want to remove the page?");
    {
        SCOPED_TRACE("No changes nothing");
        MultiPageCanvas m;
        CScriptedPromptGuard prompts;
        prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::No));
        m.canvas->DeletePage();
        ASSERT_EQ(prompts->Prompts().size(), 1);
        EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(prompts->Prompts()[0].text, question);
        EXPECT_EQ(prompts->Prompts()[0].buttons, CPromptService::Yes | CPromptService::No);
        EXPECT_EQ(m.canvas->GetPageCount(), 3);
        EXPECT_NE(m.Object(2), nullptr);
        EXPECT_TRUE(m.root.events.isEmpty());
    }
    {
        SCOPED_TRACE("page 2 of four: the later pages move down");
        MultiPageCanvas m;
        m.canvas->AddPage(QString(), -1);  // Page3, current
        m.canvas->RenamePage(3, QStringLiteral("Custom"));
        auto* onThree = new CDragWidget(QStringLiteral("P3"), QString());
        onThree->SetIntProperty(CDragWidget::kPageNumberKey, 3, CPropertyManager::kSilent);
        m.canvas->AddDragWidget(onThree, false);
        SetCurrentPage(m.canvas, 2);
        m.root.events.clear();
        CScriptedPromptGuard prompts;
        prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
        m.canvas->DeletePage();
        EXPECT_EQ(m.Object(2), nullptr);
        EXPECT_EQ(PageOf(onThree), 2);
        EXPECT_EQ(PageOf(m.Object(1)), 1);
        EXPECT_EQ(PageLabels(*m.canvas), (QStringList{QStringLiteral("Master Page"), QStringLiteral("Page1"),
                                                      QStringLiteral("Custom")}));
        EXPECT_EQ(m.canvas->GetIntProperty(K::kCurrentPageKey), 2);
        EXPECT_TRUE(onThree->isVisible());
        EXPECT_EQ(m.root.events, QStringList{QStringLiteral("2")});

        // A generated label is renumbered.
        m.canvas->AddPage(QString(), 2);  // inserted before Custom
        SetCurrentPage(m.canvas, 2);
        prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
        m.canvas->DeletePage();
        EXPECT_EQ(PageLabels(*m.canvas)[2], QStringLiteral("Custom"));
    }
    {
        SCOPED_TRACE("last page: previous current, survivors keep their page");
        MultiPageCanvas m;
        m.Object(2)->SetBoolProperty(CDragWidget::kFreezeDragWidgetKey, true, CPropertyManager::kNotifyAlways);
        auto* keep = new CDragWidget(QStringLiteral("Keep"), QString());
        keep->SetIntProperty(CDragWidget::kPageNumberKey, 2, CPropertyManager::kSilent);
        keep->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
        m.canvas->AddDragWidget(keep, false);
        CScriptedPromptGuard prompts;
        prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
        prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));  // cannot be deleted
        m.canvas->DeletePage();
        EXPECT_EQ(m.canvas->GetPageCount(), 2);
        EXPECT_EQ(m.canvas->GetIntProperty(K::kCurrentPageKey), 1);
        ASSERT_NE(m.Object(2), nullptr) << "frozen objects stay";
        EXPECT_EQ(PageOf(m.Object(2)), 2);
        EXPECT_EQ(PageOf(keep), 2);
    }
    {
        SCOPED_TRACE("page 0 and a single page are never deleted; -1 is never renumbered");
        MultiPageCanvas m;
        auto* nowhere = new CDragWidget(QStringLiteral("Nowhere"), QString());
        nowhere->SetIntProperty(CDragWidget::kPageNumberKey, -1, CPropertyManager::kSilent);
        m.canvas->AddDragWidget(nowhere, false);
        SetCurrentPage(m.canvas, 0);
        CScriptedPromptGuard prompts;
        m.canvas->DeletePage();
        EXPECT_EQ(m.canvas->GetPageCount(), 3);
        SetCurrentPage(m.canvas, 1);
        prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
        m.canvas->DeletePage();
        EXPECT_EQ(PageOf(nowhere), -1);
        EXPECT_EQ(PageOf(m.Object(2)), 1);

        CCanvasTree single;
        single.canvas->DeletePage();
        EXPECT_EQ(single.canvas->GetPageCount(), 1);
    }
}

TEST(CanvasPages, PageOperations)
{
    MultiPageCanvas m;
    CCanvasWidget* canvas = m.canvas;
    SetCurrentPage(canvas, 1);
    m.Object(1)->SetBoolProperty(CDragWidget::kSelectedKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(canvas->ApplyPageOperation(K::kCountPage, 1, nullptr, 0, nullptr), 1);

    // Copy page 1 to page 2: a new unselected object of another name.
    canvas->ApplyPageOperation(K::kCopyPageTo, 2, nullptr, 0, nullptr);
    // The page-number footer is the canvas's first object.
    const QList<CDragWidget*> all = canvas->GetDragWidgetsOfClass(QStringLiteral("CDragWidget"));
    ASSERT_EQ(all.size(), 5);
    CDragWidget* copy = all.last();
    EXPECT_NE(copy->GetName(), QStringLiteral("P1"));
    EXPECT_EQ(PageOf(copy), 2);
    EXPECT_FALSE(copy->GetBoolProperty(CDragWidget::kSelectedKey));
    EXPECT_EQ(copy->GetObjectPoints(), m.Object(1)->GetObjectPoints());
    EXPECT_FALSE(copy->isVisible());

    // Move page 1 to page 2, then renumber after removing page 1.
    canvas->ApplyPageOperation(K::kMovePageTo, 2, nullptr, 0, nullptr);
    EXPECT_EQ(PageOf(m.Object(1)), 2);
    EXPECT_FALSE(m.Object(1)->isVisible());
    canvas->ApplyPageOperation(K::kRenumberAfter, 1, nullptr, 0, nullptr);
    EXPECT_EQ((QList<int>{PageOf(m.Object(0)), PageOf(m.Object(1)), PageOf(m.Object(2))}), (QList<int>{0, 1, 1}));

    // Show the current page (now 1) by hand after the silent renumbering.
    canvas->ApplyPageOperation(K::kShowPage, 1, nullptr, 0, nullptr);
    EXPECT_TRUE(m.Object(1)->isVisible());

    // Delete the current page's objects; frozen ones stay.
    m.Object(2)->SetBoolProperty(CDragWidget::kFreezeDragWidgetKey, true, CPropertyManager::kNotifyAlways);
    canvas->ApplyPageOperation(K::kDeletePage, 1, nullptr, 0, nullptr);
    EXPECT_EQ(m.Object(1), nullptr);
    EXPECT_NE(m.Object(2), nullptr);

    // Forward a notification: every object hears it (a lock here).
    canvas->ApplyPageOperation(K::kForwardNotify, 0, nullptr, SYSTEM_LOCKED, nullptr);
    EXPECT_TRUE(m.Object(0)->IsLocked());
    EXPECT_TRUE(m.Object(2)->IsLocked());

    // Geometry from inches: the object goes where its inch keys say.
    CDragWidget* p0 = m.Object(0);
    p0->SetDoubleProperty(CDragWidget::kXPositionInInchesKey, 1.0, CPropertyManager::kSilent);
    canvas->ApplyPageOperation(K::kGeometryFromInches, 0, nullptr, 0, nullptr);
    EXPECT_DOUBLE_EQ(p0->GetDisplayedRect().x(), canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey));

    canvas->DeletePageObjects(0);
    EXPECT_EQ(m.Object(0), nullptr);
}

// --- Drag objects ---------------------------------------------------------------------------------

namespace {

// A drag object of a class of its own, to look up by class.
class CDerivedDragWidget : public CDragWidget
{
    ZV_CLASS(CDerivedDragWidget)
public:
    CDerivedDragWidget() = default;
    CDerivedDragWidget(const QString& name, const QString& description) : CDragWidget(name, description) {}
};

}  // namespace

ZV_REGISTER_CLASS(CDerivedDragWidget, CDragWidget);

TEST(CanvasObjects, FindListAndDelete)
{
    CCanvasTree tree;
    CCanvasWidget* canvas = tree.canvas;
    auto* plain = tree.Add(QStringLiteral("Plain"), 0, Square(10, 10));
    auto* derived = tree.Add<CDerivedDragWidget>(QStringLiteral("Derived"), 0, Square(60, 10), QString());
    auto* frozen = tree.Add(QStringLiteral("Frozen"), 0, Square(110, 10));
    frozen->SetBoolProperty(CDragWidget::kFreezeDragWidgetKey, true, CPropertyManager::kNotifyAlways);
    auto* fixed = tree.Add(QStringLiteral("Fixed"), 0, Square(160, 10));
    fixed->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
    auto* page = new CCanvasPage(QStringLiteral("NotADragWidget"), false, QString());
    canvas->GetDragWidgetCollection()->AddChild(page);

    EXPECT_EQ(canvas->FindDragWidgetByName(QStringLiteral("Derived")), derived);
    EXPECT_EQ(canvas->FindDragWidgetByName(QStringLiteral("NotADragWidget")), nullptr);
    // The page-number footer comes first, made with the canvas.
    EXPECT_EQ(Names(canvas->GetDragWidgetsOfClass(QStringLiteral("CDragWidget"))),
              (QStringList{"DragPageNumber", "Plain", "Derived", "Frozen", "Fixed"}));
    EXPECT_EQ(Names(canvas->GetDragWidgetsOfClass(QStringLiteral("CDerivedDragWidget"))), QStringList{"Derived"});
    EXPECT_EQ(plain->parentWidget(), canvas->viewport());
    EXPECT_EQ(plain->GetCanvas(), canvas);

    // Spared: frozen, foreign and non-drag objects; the not-deletable one gets the message.
    CCanvasTree other;
    auto* foreign = other.Add(QStringLiteral("Foreign"), 0, Square(10, 10));
    CScriptedPromptGuard prompts;
    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
    canvas->DeleteDragWidget(frozen);
    canvas->DeleteDragWidget(foreign);
    canvas->DeleteDragWidget(QStringLiteral("NotADragWidget"));
    canvas->DeleteDragWidget(nullptr);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    canvas->DeleteDragWidget(fixed);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_TRUE(prompts->Prompts()[0].text.contains(QStringLiteral("Fixed")));
    EXPECT_EQ(canvas->GetDragWidgetsOfClass(QStringLiteral("CDragWidget")).size(), 5);
    EXPECT_EQ(other.canvas->FindDragWidgetByName(QStringLiteral("Foreign")), foreign);
    canvas->DeleteDragWidget(QStringLiteral("Plain"));
    EXPECT_EQ(canvas->FindDragWidgetByName(QStringLiteral("Plain")), nullptr);

    canvas->DeleteAllDragWidgets(true);
    EXPECT_EQ(Names(canvas->GetDragWidgetsOfClass(QStringLiteral("CDragWidget"))), (QStringList{"DragPageNumber", "Frozen", "Fixed"}));
    canvas->DeleteAllDragWidgets(false);
    EXPECT_TRUE(canvas->GetDragWidgetsOfClass(QStringLiteral("CDragWidget")).isEmpty());
    EXPECT_NE(canvas->GetDragWidgetCollection()->GetChild(QStringLiteral("NotADragWidget")), nullptr);
}

TEST(CanvasObjects, FreePositions)
{
    CCanvasTree tree(QSize(900, 1200));
    CCanvasWidget* canvas = tree.canvas;
    QPoint at(-1, -1);
    bool found = true;
    canvas->FindFreePosition(&at, QSize(100, 50), &found, true);
    EXPECT_FALSE(found) << "no background";
    EXPECT_EQ(at, QPoint(0, 0));

    CDrawPageBackground* background = tree.AddBackground();
    background->SetBoolProperty(CDrawPageBackground::kShowMatKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    ASSERT_EQ(canvas->logicalDpiX(), 96) << "the case is for a 96 dpi screen";
    const QRect page = background->GetPageRect();
    ASSERT_EQ(page.size(), QSize(816, 1056));
    canvas->FindFreePosition(&at, QSize(100, 50), &found, true);
    EXPECT_TRUE(found);
    EXPECT_EQ(at, page.topLeft() + QPoint(10, 10));

    // An object in the way: row-wise the place right of it, column-wise the one below it.
    tree.Add(QStringLiteral("InTheWay"), 0, QRectF(page.left() + 10, page.top() + 10, 50, 50));
    canvas->FindFreePosition(&at, QSize(100, 50), &found, true);
    EXPECT_TRUE(found);
    EXPECT_EQ(at, page.topLeft() + QPoint(60, 10));
    canvas->FindFreePosition(&at, QSize(100, 50), &found, false);
    EXPECT_EQ(at, page.topLeft() + QPoint(10, 60));

    // Everything blocked: not found, at the last candidate.
    tree.Add(QStringLiteral("Cover"), 0, QRectF(page.left(), page.top(), page.width(), page.height()));
    int startX = 0;
    int startY = 0;
    canvas->FindFreePositionInRange(&at, QSize(100, 50), &found, &startX, &startY, page.left() + 40,
                                    page.top() + 30, true);
    EXPECT_FALSE(found);
    EXPECT_EQ(at, QPoint(page.left() + 40, page.top() + 30));
}

TEST(CanvasObjects, FreePositionsCarriedOnColumnByColumn)
{
    // Squares placed one after the other fill a column down to the page's foot, then the next
    // column from the top of the page, not from the y the previous search ended at.
    CCanvasTree tree(QSize(900, 1200));
    CCanvasWidget* canvas = tree.canvas;
    CDrawPageBackground* background = tree.AddBackground();
    background->SetBoolProperty(CDrawPageBackground::kShowMatKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    const QRect page = background->GetPageRect();
    ASSERT_EQ(page.size(), QSize(816, 1056));
    const QSize size(300, 300);
    int startX = 0;
    int startY = 0;
    QList<QPoint> places;
    for (int i = 0; i < 5; ++i) {
        QPoint at;
        bool found = false;
        canvas->FindFreePositionInRange(&at, size, &found, &startX, &startY, -1, -1, false);
        ASSERT_TRUE(found) << i;
        places << at;
        tree.Add(QStringLiteral("Square%1").arg(i), 0, QRectF(at, size));
    }
    const int left = page.left() + 10;
    const int top = page.top() + 10;
    EXPECT_EQ(places, (QList<QPoint>{{left, top}, {left, top + 300}, {left, top + 600}, {left + 300, top},
                                     {left + 300, top + 300}}));

}

namespace {

// The search as described: every pixel position in scan order against the union of the rounded
// rectangles of the objects.
struct PlainSearch
{
    QPoint at;
    bool found = false;
    int startX = 0;
    int startY = 0;
};

PlainSearch SearchEveryPixel(const QRegion& taken, const QRect& page, const QSize& size, int startX, int startY,
                             int lastX, int lastY, bool rowWise)
{
    PlainSearch result;
    const int x0 = std::max(page.left() + 10, startX);
    const int y0 = std::max(page.top() + 10, startY);
    const int x1 = lastX != -1 ? std::min(lastX, page.right() - size.width()) : page.right() - size.width();
    const int y1 = lastY != -1 ? std::min(lastY, page.bottom() - size.height()) : page.bottom() - size.height();
    result.startX = startX;
    result.startY = startY;
    bool tested = false;
    for (int x = x0, y = y0; x <= x1 && y <= y1;) {
        result.at = QPoint(x, y);
        tested = true;
        if (!taken.intersects(QRect(result.at, size))) {
            result.found = true;
            break;
        }
        if (rowWise && ++x > x1) {
            x = x0;
            ++y;
        } else if (!rowWise && ++y > y1) {
            y = page.top() + 10;
            ++x;
        }
    }
    if (tested) {
        result.startX = rowWise ? result.at.x() + 1 : result.at.x();
        result.startY = rowWise ? result.at.y() : result.at.y() + 1;
    }
    return result;
}

}  // namespace

TEST(CanvasObjects, FreePositionsMatchAScanOfEveryPixel)
{
    CCanvasTree tree(QSize(900, 1200));
    CCanvasWidget* canvas = tree.canvas;
    CDrawPageBackground* background = tree.AddBackground();
    const QRect page = background->GetPageRect();
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> along(0.0, 1.0);
    QRegion taken;
    for (int i = 0; i < 30; ++i) {
        const QRectF rect(page.left() + along(generator) * page.width(), page.top() + along(generator) * page.height(),
                          20 + along(generator) * 180.4, 15 + along(generator) * 120.6);
        taken += tree.Add(QStringLiteral("Object%1").arg(i), 0, rect)->GetDisplayedRect().toRect();
    }
    const struct
    {
        QSize size;
        int startX, startY, lastX, lastY;
    } cases[] = {
        {{150, 150}, 0, 0, -1, -1},     {{60, 40}, 300, 500, -1, -1},  {{200, 90}, 0, 400, -1, 700},
        {{400, 300}, 0, 0, -1, -1},     {{10, 10}, 700, 900, 790, -1}, {{820, 100}, 0, 0, -1, -1},
        {{300, 700}, 100, 100, 200, 120},
    };
    for (const auto& c : cases) {
        for (const bool rowWise : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " from " << c.startX << ","
                                            << c.startY << (rowWise ? " row-wise" : " column-wise"));
            const PlainSearch plain =
                SearchEveryPixel(taken, page, c.size, c.startX, c.startY, c.lastX, c.lastY, rowWise);
            QPoint at(-1, -1);
            bool found = !plain.found;
            int startX = c.startX;
            int startY = c.startY;
            canvas->FindFreePositionInRange(&at, c.size, &found, &startX, &startY, c.lastX, c.lastY, rowWise);
            EXPECT_EQ(found, plain.found);
            EXPECT_EQ(at, plain.at);
            EXPECT_EQ(startX, plain.startX);
            EXPECT_EQ(startY, plain.startY);
        }
    }
}

TEST(CanvasObjects, AddedObjectsTakeSelectionPageAndStacking)
{
    CCanvasTree tree;
    CCanvasWidget* canvas = tree.canvas;
    canvas->SetMultiPage(true);
    QList<CDragWidget*> selected;
    for (const char* name : {"A", "B", "C"}) {
        auto* object = new CDragWidget(QString::fromLatin1(name), QString());
        object->SetBoolProperty(CDragWidget::kSelectedKey, true, CPropertyManager::kSilent);
        canvas->AddDragWidget(object, true);
        selected.append(object);
    }
    EXPECT_EQ(Names(canvas->GetSelection()), QStringList{"C"});
    EXPECT_FALSE(selected[0]->GetBoolProperty(CDragWidget::kSelectedKey));
    EXPECT_TRUE(selected[2]->GetBoolProperty(CDragWidget::kSelectedKey));
    EXPECT_EQ(PageOf(selected[0]), 1) << "set page takes the current page";

    auto* elsewhere = tree.Add(QStringLiteral("Elsewhere"), 2, Square(10, 10));
    auto* everywhere = tree.Add(QStringLiteral("Everywhere"), 0, Square(10, 10));
    EXPECT_FALSE(elsewhere->isVisible());
    EXPECT_TRUE(everywhere->isVisible());
    EXPECT_TRUE(selected[0]->isVisible());

    // Saved and read back: pages, pages of the objects and the stacking stay.
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        CCanvasTree copy;
        copy.canvas->SetMultiPage(true);
        ASSERT_EQ(archivetest::RoundTrip(canvas, copy.canvas, format), 0);
        EXPECT_EQ(PageLabels(*copy.canvas), PageLabels(*canvas));
        QStringList stacking;
        for (const QObject* child : copy.canvas->viewport()->children()) {
            if (const auto* widget = qobject_cast<const CDragWidget*>(child))
                stacking.append(widget->GetName());
        }
        EXPECT_EQ(stacking, (QStringList{"DragPageNumber", "A", "B", "C", "Elsewhere", "Everywhere"}));
        ASSERT_NE(copy.canvas->FindDragWidgetByName(QStringLiteral("Elsewhere")), nullptr);
        EXPECT_EQ(PageOf(copy.canvas->FindDragWidgetByName(QStringLiteral("Elsewhere"))), 2);
        EXPECT_FALSE(copy.canvas->FindDragWidgetByName(QStringLiteral("Elsewhere"))->isVisible());
        EXPECT_EQ(Names(copy.canvas->GetSelection()), QStringList{"C"});
    }
}

// --- Selection ------------------------------------------------------------------------------------

TEST(CanvasSelection, SelectingAndTheRubberBand)
{
    CCanvasTree tree;
    CCanvasWidget* canvas = tree.canvas;
    auto* a = tree.Add(QStringLiteral("A"), 0, Square(10, 10));
    canvas->SetMultiPage(true);
    a->SetIntProperty(CDragWidget::kPageNumberKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    auto* b = tree.Add(QStringLiteral("B"), 1, Square(100, 10));
    auto* master = tree.Add(QStringLiteral("Master"), 0, Square(200, 10));

    canvas->SelectDragWidget(a, true);
    canvas->SelectDragWidget(a, true);
    EXPECT_EQ(Names(canvas->GetSelection()), QStringList{"A"});
    canvas->SelectDragWidget(b, true);
    EXPECT_EQ(Names(canvas->GetSelection()), (QStringList{"A", "B"}));
    canvas->SelectDragWidget(master, false);
    EXPECT_EQ(Names(canvas->GetSelection()), QStringList{"Master"});
    EXPECT_FALSE(a->GetBoolProperty(CDragWidget::kSelectedKey));
    canvas->DeselectAll();
    EXPECT_TRUE(canvas->GetSelection().isEmpty());
    EXPECT_FALSE(master->GetBoolProperty(CDragWidget::kSelectedKey));

    canvas->SelectInRect(QRect(0, 0, 120, 100));  // all of A, part of B
    EXPECT_EQ(Names(canvas->GetSelection()), QStringList{"A"});
    canvas->DeselectAll();
    canvas->SelectInRect(QRect(0, 0, 400, 300));
    EXPECT_EQ(Names(canvas->GetSelection()), (QStringList{"A", "B"})) << "the page-0 object is not taken";

    // A deleted object drops out of the selection.
    canvas->DeleteDragWidget(a);
    EXPECT_EQ(Names(canvas->GetSelection()), QStringList{"B"});
}

TEST(CanvasSelection, MovesResizesTurnsAndKeys)
{
    CCanvasTree tree(QSize(400, 300));
    CCanvasWidget* canvas = tree.canvas;
    auto* dragged = tree.Add(QStringLiteral("Dragged"), 0, QRectF(50, 50, 100, 40));
    auto* other = tree.Add(QStringLiteral("Other"), 0, QRectF(200, 150, 40, 40));
    canvas->SelectDragWidget(dragged, true);
    canvas->SelectDragWidget(other, true);

    canvas->MoveSelection(dragged, QPointF(10, 5), false);
    EXPECT_EQ(dragged->GetDisplayedRect().topLeft(), QPointF(60, 55));
    EXPECT_EQ(other->GetDisplayedRect().topLeft(), QPointF(210, 155));

    // The dragged object stops at -75 (a quarter stays on); the other moves by what it really moved.
    canvas->MoveSelection(dragged, QPointF(-500, 0), false);
    EXPECT_DOUBLE_EQ(dragged->GetDisplayedRect().x(), -75);
    EXPECT_DOUBLE_EQ(other->GetDisplayedRect().x(), 210 - 135);
    // Nothing more to move: nobody moves.
    canvas->MoveSelection(dragged, QPointF(-20, 0), false);
    EXPECT_DOUBLE_EQ(dragged->GetDisplayedRect().x(), -75);
    EXPECT_DOUBLE_EQ(other->GetDisplayedRect().x(), 75);
    // To the right it stops at width - 25.
    canvas->MoveSelection(dragged, QPointF(1000, 0), false);
    EXPECT_DOUBLE_EQ(dragged->GetDisplayedRect().x(), 400 - 25);

    const double before = other->GetDisplayedRect().width();
    canvas->ResizeSelection(CControlHandle::kRight, QPointF(10, 0));
    EXPECT_DOUBLE_EQ(other->GetDisplayedRect().width(), before + 10);
    canvas->RotateSelection(30);
    EXPECT_DOUBLE_EQ(other->GetDoubleProperty(CDragWidget::kRotationAngleKey), 30);
    EXPECT_DOUBLE_EQ(dragged->GetDoubleProperty(CDragWidget::kRotationAngleKey), 30);

    // Keys go to the selection in order until one takes it.
    auto* first = tree.Add<zvtest::CKeyTaker>(QStringLiteral("First"), 0, Square(10, 200), true);
    auto* second = tree.Add<zvtest::CKeyTaker>(QStringLiteral("Second"), 0, Square(60, 200), true);
    canvas->SelectDragWidget(first, false);
    canvas->SelectDragWidget(second, true);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    EXPECT_TRUE(canvas->ForwardKeyToSelection(&key));
    EXPECT_EQ(first->offered, 1);
    EXPECT_EQ(second->offered, 0);
    canvas->DeselectAll();
    EXPECT_FALSE(canvas->ForwardKeyToSelection(&key));
}

TEST(CanvasSelection, AcceptedDialogCopiesMarkedPropertiesToTheSelectionOfItsKind)
{
    CCanvasTree tree;
    CCanvasWidget* canvas = tree.canvas;
    auto* source = tree.Add(QStringLiteral("Source"), 0, Square(10, 10));
    auto* same = tree.Add(QStringLiteral("Same"), 0, Square(60, 10));
    auto* derived = tree.Add<CDerivedDragWidget>(QStringLiteral("Derived"), 0, Square(110, 10), QString());
    auto* unselected = tree.Add(QStringLiteral("Unselected"), 0, Square(160, 10));
    auto* keyTaker = tree.Add<zvtest::CKeyTaker>(QStringLiteral("Base"), 0, Square(210, 10), false);
    for (CDragWidget* w : {static_cast<CDragWidget*>(source), same, static_cast<CDragWidget*>(derived),
                           static_cast<CDragWidget*>(keyTaker)})
        canvas->SelectDragWidget(w, true);

    constexpr qint32 key = CDragWidget::kXSizeInInchesKey;
    const auto mark = [](CDragWidget* object) {
        for (CEditPropertyItem* item : object->GetPropertyItems())
            item->marked = item->propertyId == key;
    };
    const auto size = [](const CDragWidget* object) { return object->GetDoubleProperty(key); };
    const double start = size(same);
    source->SetDoubleProperty(key, 2.5, CPropertyManager::kSilent);
    mark(source);
    source->SendMessage(FLAG_MESSAGE, 1, nullptr);
    EXPECT_DOUBLE_EQ(size(same), 2.5);
    EXPECT_DOUBLE_EQ(size(derived), 2.5);
    EXPECT_DOUBLE_EQ(size(keyTaker), 2.5) << "a C++ subclass without a class of its own is a CDragWidget";
    EXPECT_DOUBLE_EQ(size(unselected), start);

    // A derived object's values go to its own class only.
    derived->SetDoubleProperty(key, 1.5, CPropertyManager::kSilent);
    mark(derived);
    derived->SendMessage(FLAG_MESSAGE, 1, nullptr);
    EXPECT_DOUBLE_EQ(size(same), 2.5);
    EXPECT_DOUBLE_EQ(size(source), 2.5);
    // A cancelled dialog (parameter 0) copies nothing.
    source->SetDoubleProperty(key, 0.75, CPropertyManager::kSilent);
    source->SendMessage(FLAG_MESSAGE, 0, nullptr);
    EXPECT_DOUBLE_EQ(size(same), 2.5);
}

// --- Size -----------------------------------------------------------------------------------------

TEST(CanvasSize, TheBackgroundSizesTheCanvasAndResizesMapObjects)
{
    CCanvasTree tree(QSize(300, 200));
    CCanvasWidget* canvas = tree.canvas;
    canvas->SetBoolProperty(K::kCanvasResizeContentsKey, false, CPropertyManager::kSilent);
    CDrawPageBackground* background = tree.AddBackground();
    EXPECT_EQ(canvas->size(), background->GetDrawingRect().size());
    EXPECT_EQ(canvas->GetRectProperty(K::kOldVisibleRectKey),
              QRect(QPoint(0, 0), QPoint(canvas->width() - 1, canvas->height() - 1)));

    auto* object = tree.Add(QStringLiteral("Object"), 0, QRectF(100, 100, 100, 100));
    // A page change resizes without moving the object (resize contents off).
    background->SetDoubleProperty(CDrawPageBackground::kPageWidthKey, 10.0, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(canvas->size(), background->GetDrawingRect().size());
    EXPECT_EQ(object->GetDisplayedRect(), QRectF(100, 100, 100, 100));

    // A zoom maps the objects onto the new size, and the flag is back afterwards.
    const QSize before = canvas->size();
    background->SetDoubleProperty(CDrawPageBackground::kZoomPercentageKey, 50, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(canvas->size(), background->GetDrawingRect().size());
    EXPECT_FALSE(canvas->GetBoolProperty(K::kCanvasResizeContentsKey));
    EXPECT_NEAR(object->GetDisplayedRect().x(), 100.0 * canvas->width() / before.width(), 1e-9);
    EXPECT_NEAR(object->GetDisplayedRect().height(), 100.0 * canvas->height() / before.height(), 1e-9);

    // Not while an archive is read: the round trip of the objects resizes nothing.
    canvas->SetBoolProperty(K::kCanvasResizeContentsKey, true, CPropertyManager::kSilent);
    const QRectF kept = object->GetDisplayedRect();
    {
        QByteArray bytes;
        CArchive::BeginMemoryArchive(CArchive::kStoring, &bytes);
        canvas->resize(canvas->width() + 40, canvas->height());
        CArchive::EndArchive();
    }
    EXPECT_EQ(object->GetDisplayedRect(), kept);

    // A zoom read with a document leaves the switch as read, also on a canvas not shown yet
    // (whose resize waits for it to be shown).
    canvas->SetBoolProperty(K::kCanvasResizeContentsKey, false, CPropertyManager::kSilent);
    canvas->hide();
    {
        QByteArray bytes;
        CArchive::BeginMemoryArchive(CArchive::kStoring, &bytes);
        background->SetDoubleProperty(CDrawPageBackground::kZoomPercentageKey, 75, CPropertyManager::kNotifyWhenKeyNotifies);
        CArchive::EndArchive();
    }
    EXPECT_FALSE(canvas->GetBoolProperty(K::kCanvasResizeContentsKey));
    EXPECT_EQ(object->GetDisplayedRect(), kept);
}

TEST(CanvasSize, ReentrantResizeIsLogged)
{
    // A drag object that resizes its canvas again while it is being mapped.
    class CReentrant : public CDragWidget
    {
    public:
        using CDragWidget::CDragWidget;
        bool ResizeAndReport(const QRectF& from, const QRectF& to) override
        {
            if (auto* canvas = GetCanvas(); canvas && !inside) {
                inside = true;
                canvas->ResizeCanvasWidget(from, to);
                inside = false;
            }
            return CDragWidget::ResizeAndReport(from, to);
        }
        bool inside = false;
    };
    CCanvasTree tree;
    tree.Add<CReentrant>(QStringLiteral("Reentrant"), 0, Square(10, 10), QString());
    CTestLogSink log;
    tree.canvas->ResizeCanvasWidget(QRectF(0, 0, 400, 300), QRectF(0, 0, 800, 600));
    const QStringList lines = log.Texts();
    EXPECT_EQ(lines.size(), 1);
    EXPECT_TRUE(!lines.isEmpty() && lines[0].startsWith(QStringLiteral("CCanvasWidget::Reentrant ResizeCanvasWidget: ")));
}

TEST(CanvasWidget, DropDataAndAnnouncementsUpTheTree)
{
    struct Case
    {
        const char* what;
        std::function<void(QMimeData&)> fill;
        bool accepted;
    };
    const QList<Case> cases = {
        {"plain text", [](QMimeData& d) { d.setText(QStringLiteral("a label")); }, true},
        {"addresses", [](QMimeData& d) { d.setUrls({QUrl(QStringLiteral("file:///tmp/a.png"))}); }, false},
        {"an image", [](QMimeData& d) { d.setImageData(QImage(4, 4, QImage::Format_ARGB32)); }, true},
        {"nothing", [](QMimeData&) {}, false},
    };
    CCanvasTree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(tree.canvas->CanAcceptDrop(&data), c.accepted);
    }
    EXPECT_FALSE(tree.canvas->CanAcceptDrop(nullptr));

    // Nobody answers the page requests on a plain tree; a host that does is told.
    EXPECT_FALSE(tree.canvas->RequestNextPage());
    EXPECT_FALSE(tree.canvas->RequestPreviousPage());
    class CHost : public CSmartObject
    {
    public:
        CHost() : CSmartObject(QStringLiteral("Host"), QString()) {}
        bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
        {
            if (id >= CCanvasWidget::PREVIOUS_PAGE && id <= CCanvasWidget::OUTPUT_ENDS) {
                heard.append(id - CCanvasWidget::ZOOMED);
                return true;
            }
            return CSmartObject::ProcessMessage(sender, id, parameter, packet);
        }
        QList<qint64> heard;
    };
    auto* host = new CHost;
    tree.root.AddChild(host);
    auto* hosted = new CCanvasWidget(nullptr, QStringLiteral("Hosted"), QString());
    host->AddChild(hosted);
    EXPECT_TRUE(hosted->RequestNextPage());
    EXPECT_TRUE(hosted->RequestPreviousPage());
    hosted->OnBeginOutput();
    hosted->OnEndOutput();
    EXPECT_EQ(host->heard, (QList<qint64>{6, 5, 8, 9}));
}

TEST(CanvasPainting, BackgroundFromItsPictureThenEveryOverlay)
{
    // Marks its overlay with a red dot at its top-left corner and counts the calls.
    class COverlay : public CDragWidget
    {
    public:
        using CDragWidget::CDragWidget;
        void PaintOverlay(QPainter* painter, const QRect& /*area*/) override
        {
            ++calls;
            painter->fillRect(QRect(GetDisplayedRect().topLeft().toPoint(), QSize(3, 3)), Qt::red);
        }
        int calls = 0;
    };
    CCanvasTree tree;
    CCanvasWidget* canvas = tree.canvas;
    CDrawPageBackground* background = tree.AddBackground();
    canvas->SetMultiPage(true);
    auto* shown = tree.Add<COverlay>(QStringLiteral("Shown"), 1, QRectF(200, 200, 40, 40), QString());
    auto* hidden = tree.Add<COverlay>(QStringLiteral("Hidden"), 2, QRectF(300, 200, 40, 40), QString());
    ASSERT_FALSE(hidden->isVisible());

    QImage image(canvas->size(), QImage::Format_ARGB32);
    canvas->render(&image);
    EXPECT_EQ(shown->calls, 1);
    EXPECT_EQ(hidden->calls, 1) << "overlays are painted for the objects of every page";
    EXPECT_EQ(image.pixel(201, 201), 0xffff0000u);
    EXPECT_EQ(image.pixel(301, 201), 0xffff0000u);
    const QPoint onPage = background->GetPageRect().topLeft() + QPoint(30, 30);
    const QPoint onMat(2, 2);
    EXPECT_EQ(image.pixel(onPage), 0xffffffffu);
    EXPECT_EQ(image.pixel(onMat), QColor::fromRgba(background->GetUIntProperty(CDrawPageBackground::kMatColorKey)).rgb());

    // A new page colour reaches the screen: the background's repaint drops the picture.
    background->SetUIntProperty(CDrawPageBackground::kPageColorKey, 0xff00ff00u, CPropertyManager::kNotifyAlways);
    canvas->render(&image);
    EXPECT_EQ(image.pixel(onPage), 0xff00ff00u);
}

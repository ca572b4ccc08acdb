// The canvas's own input: presses on hot spots and through the current mode, double clicks, the
// Shift wheel, the delete, arrow and page keys, and the context-menu request.

#include "CanvasTestTree.h"

#include "Graphics/Canvas/CCanvasActionMode.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CScriptedPromptService.h"
#include "Analysis/CHotSpotGroup.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QWheelEvent>

using zvtest::Press;
using K = CCanvasWidget;
constexpr auto kNotify = CPropertyManager::kNotifyWhenKeyNotifies;

namespace {

// A root that records the canvas's press and context-menu messages.
class CInputRoot : public CSmartObject
{
public:
    CInputRoot() : CSmartObject(QStringLiteral("Root"), QString()) {}
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == K::MOUSE_PRESSED) {
            presses.append(parameter);
            return true;
        }
        if (id == K::NEXT_PAGE || id == K::PREVIOUS_PAGE) {
            pageRequests.append(id == K::NEXT_PAGE ? QStringLiteral("next") : QStringLiteral("previous"));
            return true;
        }
        if (id == K::CONTEXT_MENU) {
            const QVariant* modifiers = packet ? packet->GetArg(QStringLiteral("Modifiers")) : nullptr;
            menus.append(modifiers ? modifiers->toInt() : -1);
            return true;
        }
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }
    QList<qint32> presses;
    QList<int> menus;
    QStringList pageRequests;
};

// A mode that counts its presses and consumes them as told.
class CCountingMode : public CCanvasActionMode
{
public:
    CCountingMode(const QString& name, bool consumes) : CCanvasActionMode(name), m_consumes(consumes) {}
    bool HandleMousePress(QMouseEvent* /*event*/) override
    {
        ++presses;
        return m_consumes;
    }
    int presses = 0;

private:
    bool m_consumes;
};

// A hot-spot owner that records the items reported to it.
class CHotSpotOwner : public CSmartObject
{
public:
    CHotSpotOwner() : CSmartObject(QStringLiteral("Owner"), QString()) {}
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == CHotSpotGroup::HOT_SPOT_HIT && packet && packet->GetArg(QStringLiteral("Hot Spot Item"))) {
            items.append(packet->GetArg(QStringLiteral("Hot Spot Item"))->toInt());
            return true;
        }
        return CSmartObject::OnNotify(sender, id, code, packet);
    }
    QList<int> items;
};

struct CInputTree
{
    CInputTree()
    {
        root.AttachToTree(&root, nullptr);
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        root.AddChild(canvas);
        canvas->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Report"), CPropertyManager::kSilent);
        canvas->resize(400, 300);
        canvas->show();
        QCoreApplication::processEvents();
    }
    ~CInputTree() { root.RemoveChildren(false); }

    CDragWidget* Add(const QString& name, qint32 page, const QRectF& rect)
    {
        auto* object = new CDragWidget(name, QString());
        object->SetIntProperty(CDragWidget::kPageNumberKey, page, CPropertyManager::kSilent);
        object->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
        canvas->AddDragWidget(object, false);
        return object;
    }

    bool Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(canvas, &event);
        return event.isAccepted();
    }

    CInputRoot root;
    CCanvasWidget* canvas = nullptr;
};

} // namespace

TEST(CanvasInput, PressesGoToHotSpotsOrTheCurrentMode)
{
    CInputTree tree;
    CTestLogSink log;
    CHotSpotOwner owner;
    CHotSpotGroup* group = tree.canvas->GetOrCreateHotSpotGroup(QStringLiteral("Peaks"), &owner, QCursor(Qt::PointingHandCursor));
    group->Resize(2);
    group->SetItem(1, QPolygon(QRect(10, 10, 30, 30)));
    CDragWidget* selected = tree.Add(QStringLiteral("A"), 0, QRectF(200, 200, 30, 30));

    // Without modes a click deselects all; on a hot spot its owner hears of the item.
    tree.canvas->SelectDragWidget(selected, false);
    Press(tree.canvas->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_TRUE(tree.canvas->GetSelection().isEmpty());
    Press(tree.canvas->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(owner.items, QList<int>{1});

    auto* mode = new CCountingMode(QStringLiteral("Counter"), true);
    mode->setText(QStringLiteral("Count"));
    tree.canvas->AddActionMode(mode, false);
    tree.root.presses.clear();
    Press(tree.canvas->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(mode->presses, 0) << "a hot-spot hit skips the mode";
    EXPECT_EQ(owner.items, (QList<int>{1, 1}));
    Press(tree.canvas->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(mode->presses, 1);
    Press(tree.canvas->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(tree.root.presses, (QList<qint32>{4096, 4096, 4097}));
    EXPECT_EQ(log.Texts().filter(QStringLiteral("Report canvas clicked")).size(), 1);

    // An index naming no mode does nothing.
    tree.canvas->SetIntProperty(K::kCanvasModeKey, 5, kNotify);
    Press(tree.canvas->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(mode->presses, 1);

    // The double-click mode takes double clicks while it is enabled.
    auto* twice = new CCountingMode(QStringLiteral("Twice"), true);
    tree.canvas->AddActionMode(twice, false);
    tree.canvas->SetDoubleClickMode(twice);
    zvtest::SendMouse(tree.canvas->viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(twice->presses, 1);
    twice->setEnabled(false);
    zvtest::SendMouse(tree.canvas->viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(twice->presses, 1);

    // Over an item of the interactive group the canvas shows its cursor, elsewhere the arrow.
    const auto hover = [&](const QPoint& at) {
        QCursor::setPos(tree.canvas->viewport()->mapToGlobal(at));
        zvtest::Move(tree.canvas->viewport(), at);
        return tree.canvas->viewport()->cursor().shape();
    };
    QCursor::setPos(tree.canvas->viewport()->mapToGlobal(QPoint(20, 20)));
    ASSERT_EQ(QCursor::pos(), tree.canvas->viewport()->mapToGlobal(QPoint(20, 20))) << "the platform must move the cursor";
    EXPECT_EQ(hover(QPoint(20, 20)), Qt::PointingHandCursor);
    EXPECT_EQ(hover(QPoint(100, 100)), Qt::ArrowCursor);
    group->enabled = false;
    EXPECT_EQ(hover(QPoint(20, 20)), Qt::ArrowCursor);
}

TEST(CanvasInput, ShiftWheelZoomsAndThePlainWheelGoesOn)
{
    CInputTree tree;
    const double before = tree.canvas->GetDoubleProperty(K::kCanvasZoomPercentKey);
    const auto wheel = [&](Qt::KeyboardModifiers modifiers, int delta) {
        QWheelEvent event(QPointF(50, 50), tree.canvas->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(tree.canvas->viewport(), &event);
        return event.isAccepted();
    };
    // One notch towards the user.
    EXPECT_TRUE(wheel(Qt::ShiftModifier, -120));
    EXPECT_DOUBLE_EQ(tree.canvas->GetDoubleProperty(K::kCanvasZoomPercentKey), before + 15);
    EXPECT_FALSE(wheel(Qt::NoModifier, -120));
    EXPECT_DOUBLE_EQ(tree.canvas->GetDoubleProperty(K::kCanvasZoomPercentKey), before + 15);
}

TEST(CanvasInput, Keys)
{
    CInputTree tree;
    tree.canvas->SetMultiPage(true);
    tree.canvas->AddPage(QString(), -1);
    tree.canvas->AddPage(QString(), -1);
    tree.canvas->SetIntProperty(K::kCurrentPageKey, 1, kNotify);
    CDragWidget* plain = tree.Add(QStringLiteral("Plain"), 1, QRectF(20, 20, 30, 30));
    CDragWidget* frozen = tree.Add(QStringLiteral("Frozen"), 1, QRectF(80, 20, 30, 30));
    frozen->SetBoolProperty(CDragWidget::kFreezeDragWidgetKey, true, kNotify);
    CDragWidget* everyPage = tree.Add(QStringLiteral("Every"), 0, QRectF(140, 20, 30, 30));
    {
        SCOPED_TRACE("arrows: Alt one pixel, alone GridSize pixels");
        tree.canvas->SelectDragWidget(plain, false);
        const QPointF start = plain->GetDisplayedRect().topLeft();
        EXPECT_TRUE(tree.Key(Qt::Key_Right, Qt::AltModifier));
        EXPECT_EQ(plain->GetDisplayedRect().topLeft(), start + QPointF(1, 0));
        EXPECT_TRUE(tree.Key(Qt::Key_Down));
        EXPECT_EQ(plain->GetDisplayedRect().topLeft(), start + QPointF(1, 12));
        EXPECT_FALSE(tree.Key(Qt::Key_Left, Qt::ShiftModifier)) << "Shift passes the key to the selection";
        EXPECT_EQ(plain->GetDisplayedRect().topLeft(), start + QPointF(1, 12));
    }
    {
        SCOPED_TRACE("Page Down with Shift goes to the selection, alone it pages");
        EXPECT_FALSE(tree.Key(Qt::Key_PageDown, Qt::ShiftModifier));
        EXPECT_TRUE(tree.root.pageRequests.isEmpty());
        // The frame above answers the requests; here the root does.
        EXPECT_TRUE(tree.Key(Qt::Key_PageDown));
        EXPECT_TRUE(tree.Key(Qt::Key_PageUp));
        EXPECT_EQ(tree.root.pageRequests, (QStringList{QStringLiteral("next"), QStringLiteral("previous")}));
    }
    {
        SCOPED_TRACE("Delete spares frozen objects and those of other pages");
        tree.canvas->SelectDragWidget(plain, false);
        tree.canvas->SelectDragWidget(frozen, true);
        tree.canvas->SelectDragWidget(everyPage, true);
        QPointer<CDragWidget> plainAlive(plain);
        EXPECT_TRUE(tree.Key(Qt::Key_Delete));
        EXPECT_TRUE(plainAlive.isNull());
        EXPECT_NE(tree.canvas->FindDragWidgetByName(QStringLiteral("Frozen")), nullptr);
        EXPECT_NE(tree.canvas->FindDragWidgetByName(QStringLiteral("Every")), nullptr);
        EXPECT_EQ(tree.canvas->GetSelection().size(), 2);
    }
}

TEST(CanvasInput, ContextMenuRequestSendsItsModifiersWhileInteractionIsOn)
{
    CInputTree tree;
    CScriptedPromptGuard prompts;
    const auto request = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(30, 30), tree.canvas->mapToGlobal(QPoint(30, 30)),
                                Qt::ControlModifier);
        QCoreApplication::sendEvent(tree.canvas->viewport(), &event);
    };
    request();
    EXPECT_EQ(tree.root.menus, QList<int>{int(Qt::ControlModifier)});
    // The canvas's own entries pop up, through the prompt service.
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts().at(0).kind, CScriptedPromptService::Kind::Menu);
    EXPECT_EQ(prompts->Prompts().at(0).items.value(0), QStringLiteral("Copy"));

    // Entries a host puts on the widget follow the canvas's own.
    tree.canvas->addAction(new QAction(QStringLiteral("Tidy up"), tree.canvas));
    request();
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts().at(1).items.value(0), QStringLiteral("Copy"));
    EXPECT_EQ(prompts->Prompts().at(1).items.last(), QStringLiteral("Tidy up"));

    tree.root.menus.clear();
    prompts->ClearPrompts();
    tree.canvas->OnNotify(nullptr, SYSTEM_LOCKED, -1, nullptr);
    request();
    EXPECT_TRUE(tree.root.menus.isEmpty());
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    tree.canvas->OnNotify(nullptr, SYSTEM_UNLOCKED, -1, nullptr);
}

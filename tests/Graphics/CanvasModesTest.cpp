// The canvas's action modes: the mode list and its buttons, what choosing a mode announces, and
// the selection, zoom, reset-zoom, edit and creation modes driven by real gestures.

#include "CanvasTestTree.h"

#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CCanvasEditMode.h"
#include "Graphics/Canvas/CCanvasResetZoomMode.h"
#include "Graphics/Canvas/CCanvasSelectionMode.h"
#include "Graphics/Canvas/CCanvasZoomMode.h"
#include "Graphics/Canvas/CAllCanvasTemplates.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CClock.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QToolButton>

#include <functional>

using zvtest::Move;
using zvtest::Press;
using zvtest::Release;
using zvtest::SendMouse;
using K = CCanvasWidget;
constexpr auto kNotify = CPropertyManager::kNotifyWhenKeyNotifies;

namespace {

// A root that records the mode announcements (message 11) as "canvas-is-mine name".
class CModeRoot : public CSmartObject
{
public:
    CModeRoot() : CSmartObject(QStringLiteral("Root"), QString()) {}
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == K::MODE_CHANGED && packet) {
            const QVariant* canvas = packet->GetArg(QStringLiteral("Canvas Widget"));
            const QVariant* mode = packet->GetArg(QStringLiteral("CanvasMode"));
            modes.append((canvas ? QStringLiteral("canvas ") : QStringLiteral("none ")) + (mode ? mode->toString() : QString()));
            return true;
        }
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }
    QStringList modes;
};

struct CModeTree
{
    CModeTree()
    {
        root.AttachToTree(&root, nullptr);
        host.resize(600, 40);
        host.setLayout(new QHBoxLayout);
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        root.AddChild(canvas);
        canvas->SetModeButtonLayout(qobject_cast<QBoxLayout*>(host.layout()));
        canvas->resize(500, 400);
        canvas->show();
        QCoreApplication::processEvents();
    }
    ~CModeTree() { root.RemoveChildren(false); }

    CDragWidget* Add(const QString& name, const QRectF& rect)
    {
        auto* object = new CDragWidget(name, QString());
        object->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
        canvas->AddDragWidget(object, false);
        return object;
    }

    // The drawn objects: every drag object but the page-number footer the canvas keeps itself.
    QList<CDragWidget*> Boxes() const
    {
        QList<CDragWidget*> boxes = canvas->GetDragWidgetsOfClass(QStringLiteral("CDragWidget"));
        boxes.removeAll(canvas->GetPageNumberLabel());
        return boxes;
    }

    // Presses the empty canvas at the point; the script drives the rubber band the mode opens.
    void PressWithGesture(const QPoint& at, const std::function<void(CShapeShifter*)>& script)
    {
        QTimer::singleShot(0, [this, script] {
            CShapeShifter* shifter = canvas->viewport()->findChild<CShapeShifter*>();
            ASSERT_NE(shifter, nullptr);
            script(shifter);
            if (shifter->IsActive())
                QTest::keyClick(shifter, Qt::Key_Escape);
        });
        Press(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }

    CManualClockGuard clock;
    CModeRoot root;
    QWidget host;
    CCanvasWidget* canvas = nullptr;
};

// An object whose editor only counts its openings.
class CModeEditCounter : public CSmartObject
{
public:
    CModeEditCounter() : CSmartObject(QStringLiteral("Edited"), QString()) {}
    int Edit(bool modal, QWidget* /*parent*/) override
    {
        modalSeen = modal;
        return ++edits;
    }
    int edits = 0;
    bool modalSeen = false;
};

} // namespace

TEST(CanvasModes, ListButtonsAndAnnouncements)
{
    CModeTree tree;
    auto* select = tree.canvas->AddActionMode(new CCanvasSelectionMode(QStringLiteral("Selector")), true);
    auto* zoom = tree.canvas->AddActionMode(new CCanvasZoomMode(QStringLiteral("Zoomer")), true);
    auto* reset = tree.canvas->AddActionMode(new CCanvasResetZoomMode(QStringLiteral("Reset Zoom")), true);
    EXPECT_EQ(select->parent(), tree.canvas);
    EXPECT_EQ(select->GetCanvas(), tree.canvas);

    QBoxLayout* layout = tree.canvas->GetModeButtonLayout();
    ASSERT_EQ(layout->count(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(qobject_cast<QToolButton*>(layout->itemAt(i)->widget()), nullptr) << i;
    EXPECT_NE(layout->itemAt(3)->spacerItem(), nullptr);
    EXPECT_EQ(tree.canvas->FindActionMode(QStringLiteral("Zoomer")), zoom);
    EXPECT_EQ(tree.canvas->FindActionMode(QStringLiteral("zoomer")), nullptr);
    EXPECT_EQ(tree.canvas->FindModeButton(zoom), layout->itemAt(1)->widget());
    EXPECT_EQ(tree.canvas->FindModeButton(zoom)->defaultAction(), zoom);

    tree.root.modes.clear();
    zoom->trigger();
    EXPECT_EQ(tree.canvas->GetIntProperty(K::kCanvasModeKey), 1);
    EXPECT_TRUE(zoom->isChecked());
    EXPECT_FALSE(select->isChecked());
    EXPECT_EQ(tree.root.modes, QStringList{QStringLiteral("canvas Zoomer")});

    // Reset Zoom acts at once and never stays the current mode.
    tree.canvas->ZoomToArea(QRect(0, 0, 100, 100));
    tree.root.modes.clear();
    reset->trigger();
    EXPECT_EQ(tree.canvas->GetZoomScaleX(), 1.0);
    EXPECT_EQ(tree.canvas->GetIntProperty(K::kCanvasModeKey), 0);
    EXPECT_TRUE(select->isChecked());
    EXPECT_FALSE(reset->isChecked());
    // The return to the default mode happens inside the announcement and is not announced again.
    EXPECT_EQ(tree.root.modes, QStringList{QStringLiteral("canvas Reset Zoom")});

    // One past the last, or a value read from an archive, changes nothing and announces nothing.
    tree.root.modes.clear();
    tree.canvas->SetIntProperty(K::kCanvasModeKey, 3, kNotify);
    tree.canvas->SetIntProperty(K::kCanvasModeKey, 1, CPropertyManager::kNotifyLoaded);
    EXPECT_TRUE(tree.root.modes.isEmpty());
    EXPECT_TRUE(select->isChecked());

    // A lock disables the modes' actions; the unlock enables them again.
    tree.canvas->OnNotify(nullptr, SYSTEM_LOCKED, -1, nullptr);
    for (CCanvasActionMode* mode : tree.canvas->GetActionModes())
        EXPECT_FALSE(mode->isEnabled()) << mode->GetName().toStdString();
    tree.canvas->OnNotify(nullptr, SYSTEM_UNLOCKED, -1, nullptr);
    for (CCanvasActionMode* mode : tree.canvas->GetActionModes())
        EXPECT_TRUE(mode->isEnabled()) << mode->GetName().toStdString();

    tree.canvas->DeleteActionModes();
    EXPECT_TRUE(tree.canvas->GetActionModes().isEmpty());
    EXPECT_EQ(layout->count(), 0);
}

TEST(CanvasModes, EditModeEditsAndReturns)
{
    CModeTree tree;
    CModeEditCounter edited;
    tree.canvas->AddActionMode(new CCanvasSelectionMode(QStringLiteral("Selector")), true);
    auto* edit = tree.canvas->AddActionMode(new CCanvasEditMode(QStringLiteral("Edit"), &edited, nullptr, true), true);
    edit->trigger();
    EXPECT_EQ(edited.edits, 1);
    EXPECT_TRUE(edited.modalSeen);
    EXPECT_EQ(tree.canvas->GetIntProperty(K::kCanvasModeKey), 0);
}

TEST(CanvasModes, SelectionAndZoomGestures)
{
    CModeTree tree;
    tree.canvas->AddActionMode(new CCanvasSelectionMode(QStringLiteral("Selector")), true);
    tree.canvas->AddActionMode(new CCanvasZoomMode(QStringLiteral("Zoomer")), true);
    CDragWidget* inside = tree.Add(QStringLiteral("Inside"), QRectF(60, 60, 30, 30));
    CDragWidget* outside = tree.Add(QStringLiteral("Outside"), QRectF(300, 300, 30, 30));
    {
        SCOPED_TRACE("a plain click returns false and the canvas deselects");
        tree.canvas->SelectDragWidget(outside, false);
        tree.PressWithGesture(QPoint(20, 20), [&](CShapeShifter* s) {
            Release(s, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        });
        EXPECT_TRUE(tree.canvas->GetSelection().isEmpty());
    }
    {
        SCOPED_TRACE("a band selects what lies inside");
        tree.PressWithGesture(QPoint(20, 20), [&](CShapeShifter* s) {
            Move(s, QPoint(200, 200), Qt::LeftButton);
            tree.clock.Advance(600);
            Release(s, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        });
        EXPECT_EQ(tree.canvas->GetSelection(), QList<CDragWidget*>{inside});
    }
    {
        SCOPED_TRACE("zoom mode zooms to the band and returns to the default mode");
        tree.canvas->SetIntProperty(K::kCanvasModeKey, 1, kNotify);
        tree.PressWithGesture(QPoint(100, 50), [&](CShapeShifter* s) {
            Move(s, QPoint(299, 149), Qt::LeftButton);
            tree.clock.Advance(600);
            Release(s, Qt::LeftButton, Qt::NoModifier, QPoint(299, 149));
        });
        const double w = tree.canvas->viewport()->width() - 1;
        EXPECT_DOUBLE_EQ(tree.canvas->GetZoomScaleX(), w / 199.0);
        EXPECT_EQ(tree.canvas->GetIntProperty(K::kCanvasModeKey), 0);
    }
}

TEST(CanvasModes, CreationMode)
{
    CModeTree tree;
    tree.canvas->AddActionMode(new CCanvasSelectionMode(QStringLiteral("Selector")), true);
    auto* prototype = new CDragWidget(QStringLiteral("Box"), QString());
    prototype->SetObjectPoints({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)});
    auto* create = tree.canvas->AddActionMode(new CCanvasCreationMode(QStringLiteral("Create Box"), tree.canvas, prototype), true);
    EXPECT_EQ(prototype->GetParentObject(), tree.canvas->GetAllCanvasTemplates());
    EXPECT_TRUE(prototype->isHidden());
    create->trigger();
    const auto shiftRelease = [&](CShapeShifter* s) {
        Move(s, QPoint(60, 60), Qt::LeftButton);
        SendMouse(s, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier, QPoint(60, 60));
    };

    tree.PressWithGesture(QPoint(20, 30), shiftRelease);
    QList<CDragWidget*> boxes = tree.Boxes();
    ASSERT_EQ(boxes.size(), 1);
    CDragWidget* first = boxes.first();
    EXPECT_EQ(first->GetName(), QStringLiteral("Box"));
    EXPECT_EQ(first->GetDisplayedRect(), QRectF(20, 30, 288, 288)) << "3 x 3 inches at 96 dpi";
    EXPECT_EQ(tree.canvas->GetSelection(), QList<CDragWidget*>{first});
    EXPECT_TRUE(first->isVisible());

    tree.PressWithGesture(QPoint(40, 40), shiftRelease);
    boxes = tree.Boxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_NE(boxes.at(1)->GetName(), QStringLiteral("Box"));
    EXPECT_EQ(tree.canvas->GetSelection(), QList<CDragWidget*>{boxes.at(1)});

    // Escape leaves no object and no selection.
    tree.PressWithGesture(QPoint(60, 60), [](CShapeShifter* s) { QTest::keyClick(s, Qt::Key_Escape); });
    EXPECT_EQ(tree.Boxes().size(), 2);
    EXPECT_TRUE(tree.canvas->GetSelection().isEmpty());

    // A band under ControlSize makes nothing.
    tree.PressWithGesture(QPoint(300, 300), [&](CShapeShifter* s) {
        Move(s, QPoint(302, 302), Qt::LeftButton);
        tree.clock.Advance(600);
        Release(s, Qt::LeftButton, Qt::NoModifier, QPoint(302, 302));
    });
    EXPECT_EQ(tree.Boxes().size(), 2);

    // Only one allowed and one there: nothing is made and everything is deselected.
    prototype->SetBoolProperty(CDragWidget::kOnlyOneAllowedKey, true, kNotify);
    tree.canvas->SelectDragWidget(boxes.first(), false);
    Press(tree.canvas->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(tree.Boxes().size(), 2);
    EXPECT_TRUE(tree.canvas->GetSelection().isEmpty());
    EXPECT_FALSE(CShapeShifter::IsLoopRunning());
}

// The dock area: a page torn off into a floating window and put back, with the signals in step.

#include "WidgetComponents/CDockArea.h"
#include "WidgetComponents/CDockWidget.h"

#include <gtest/gtest.h>

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// Counts one signal of an area and keeps the area each emission named.
struct SignalCount
{
    SignalCount(CDockArea* area, void (CDockArea::*signal)(CDockArea*))
    {
        QObject::connect(area, signal, [this](CDockArea* sent) { areas.push_back(sent); });
    }
    int count() const { return int(areas.size()); }
    std::vector<CDockArea*> areas;
};

struct DockFixture
{
    DockFixture()
    {
        window.resize(300, 200);
        area = new CDockArea(&window);
        content = new QLabel(QStringLiteral("page"));
        area->SetContent(content, QStringLiteral("Gates"));
        window.show();
    }
    QWidget window;
    CDockArea* area = nullptr;
    QLabel* content = nullptr;
};

}  // namespace

TEST(DockArea, ContentLivesInTheDockWidgetAndIsReplacedWithoutDeletion)
{
    DockFixture f;
    CDockWidget* dock = f.area->GetDockWidget();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(f.area->GetContent(), f.content);
    EXPECT_EQ(f.content->parentWidget(), dock);
    EXPECT_EQ(dock->windowTitle(), "Gates");
    EXPECT_FALSE(dock->IsFloating());
    EXPECT_FALSE(dock->isWindow());

    QPointer<QLabel> old = f.content;
    auto* next = new QLabel(QStringLiteral("next"));
    f.area->SetContent(next, QStringLiteral("Cells"));
    EXPECT_EQ(f.area->GetContent(), next);
    EXPECT_EQ(dock->GetContentLayout()->indexOf(old), -1);
    EXPECT_TRUE(old);  // taken out, not deleted
    EXPECT_EQ(dock->windowTitle(), "Cells");

    // Without a widget only the removal and the title take effect.
    f.area->SetContent(nullptr, QStringLiteral("Empty"));
    EXPECT_EQ(f.area->GetContent(), nullptr);
    EXPECT_EQ(dock->windowTitle(), "Empty");
    delete old;
    delete next;
}

TEST(DockArea, UndockAndDockChangeStateOnceAndRepeatsAreSilent)
{
    DockFixture f;
    SignalCount undocking(f.area, &CDockArea::Undocking);
    SignalCount docking(f.area, &CDockArea::Docking);
    CDockWidget* dock = f.area->GetDockWidget();

    f.area->Dock();  // docked already
    EXPECT_EQ(docking.count(), 0);

    f.area->Undock(QPoint(120, 80), false);
    EXPECT_TRUE(dock->IsFloating());
    EXPECT_TRUE(dock->isWindow());
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->pos(), QPoint(120, 80));
    EXPECT_FALSE(dock->IsMovingWithMouse());
    ASSERT_EQ(undocking.count(), 1);
    EXPECT_EQ(undocking.areas[0], f.area);
    EXPECT_EQ(f.content->parentWidget(), dock);

    f.area->Undock(QPoint(5, 5), false);  // floating already
    EXPECT_EQ(undocking.count(), 1);
    EXPECT_EQ(dock->pos(), QPoint(120, 80));

    f.area->Dock();
    EXPECT_FALSE(dock->IsFloating());
    EXPECT_EQ(dock->parentWidget(), f.area);
    EXPECT_EQ(f.area->layout()->indexOf(dock), 0);
    EXPECT_TRUE(dock->isVisibleTo(f.area));
    EXPECT_EQ(docking.count(), 1);
    f.area->Dock();
    EXPECT_EQ(docking.count(), 1);
}

TEST(DockArea, EscapeKeepsTheWindowAndClosingDocksOnce)
{
    DockFixture f;
    SignalCount docking(f.area, &CDockArea::Docking);
    CDockWidget* dock = f.area->GetDockWidget();
    f.area->Undock(QPoint(50, 50), false);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dock, &escape);
    EXPECT_TRUE(dock->IsFloating());
    EXPECT_TRUE(dock->isVisible());

    EXPECT_FALSE(dock->close());  // the close is refused: the window docks instead
    EXPECT_FALSE(dock->IsFloating());
    EXPECT_EQ(docking.count(), 1);
    EXPECT_EQ(dock->parentWidget(), f.area);
}

TEST(DockArea, HidingTheContentDocksOnlyAFloatingWidget)
{
    DockFixture f;
    SignalCount docking(f.area, &CDockArea::Docking);
    CDockWidget* dock = f.area->GetDockWidget();

    f.content->hide();  // docked: nothing
    EXPECT_EQ(docking.count(), 0);
    f.content->show();

    f.area->Undock(QPoint(10, 10), false);
    f.content->hide();
    EXPECT_FALSE(dock->IsFloating());
    EXPECT_EQ(docking.count(), 1);
}

TEST(DockArea, ATearOffFollowsTheMouseUntilTheFirstRelease)
{
    EXPECT_EQ(CDockWidget::WindowCornerFor(QPointF(10.5, -3.5)), QPoint(11, -4));
    EXPECT_EQ(CDockWidget::WindowCornerFor(QPointF(-0.5, 2.49)), QPoint(-1, 2));

    DockFixture f;
    CDockWidget* dock = f.area->GetDockWidget();
    f.area->Undock(QPoint(30, 30), true);
    EXPECT_TRUE(dock->IsMovingWithMouse());

    const auto send = [dock](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, dock->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(dock, &event);
    };
    send(QEvent::MouseMove, QPointF(210.5, 97.5), Qt::LeftButton);
    EXPECT_EQ(dock->pos(), QPoint(211, 98));
    send(QEvent::MouseButtonRelease, QPointF(211, 98), Qt::NoButton);
    EXPECT_FALSE(dock->IsMovingWithMouse());
    send(QEvent::MouseMove, QPointF(400, 300), Qt::NoButton);
    EXPECT_EQ(dock->pos(), QPoint(211, 98));
    f.area->Dock();
}

TEST(DockArea, AFloatingDockWidgetDiesWithItsArea)
{
    QWidget owner;
    auto* area = new CDockArea(&owner);
    owner.show();
    area->Undock(QPoint(0, 0), false);
    QPointer<CDockWidget> dock = area->GetDockWidget();
    ASSERT_TRUE(dock);
    EXPECT_NE(dock->parentWidget(), area);
    delete area;
    EXPECT_FALSE(dock);
}

// The tools drawer of a graph, the marker strips and the corner pieces.

#include "Graphics/GraphTestTree.h"

#include "Graphics/DragObjects/CMarkerWidget.h"
#include "Graphics/Graphs/CDrawerWidget.h"
#include "Graphics/Graphs/CMarkerChannel.h"
#include "Graphics/Graphs/CTransparentWidget.h"
#include "Utilities/CClock.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtGui/QCursor>
#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QToolButton>

using graphtest::CGraphTree;

namespace {

void Enter(QWidget* widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(widget, &event);
}

void Leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// The cursor far from every window, before any is shown: a window shown under the cursor would
// get an enter event of its own.
struct ParkedCursor
{
    ParkedCursor() { QCursor::setPos(QPoint(5000, 5000)); }
};

// A graph at a place of the screen with its drawer closed, the cursor parked far from it.
struct DrawerTree : ParkedCursor, CGraphTree
{
    DrawerTree() : CGraphTree(QSize(300, 200))
    {
        graph->move(40, 40);
        QCoreApplication::processEvents();
        drawer = graph->GetToolsDrawer();
        if (drawer)
            drawer->CloseDrawer();
    }
    CDrawerWidget* drawer = nullptr;
    CManualClockGuard clock;
};

}  // namespace

TEST(GraphDrawer, OpensAtTheTopRightPixelOnEntry)
{
    DrawerTree tree;
    ASSERT_NE(tree.drawer, nullptr);
    Enter(tree.graph);
    ASSERT_TRUE(tree.drawer->IsDrawerOpen());
    QDialog* panel = tree.drawer->GetPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), tree.graph->mapToGlobal(QPoint(tree.graph->width() - 1, 0)));
    EXPECT_NEAR(panel->windowOpacity(), 0.9, 0.01);
    // A graph hides the pin and close buttons.
    EXPECT_FALSE(tree.drawer->GetPinButton()->isVisibleTo(panel));
    // The tools are readable: every button of the tool area is inside the panel.
    EXPECT_GE(panel->height(), 6 * 16);

    // Leaving the graph for a place outside the panel closes at once.
    Leave(tree.graph);
    EXPECT_FALSE(tree.drawer->IsDrawerOpen());
    EXPECT_FALSE(panel->isVisible());
}

TEST(GraphDrawer, VisibleShareMustExceedAQuarter)
{
    const QSize size(100, 100);
    const struct
    {
        const char* name;
        QRegion visible;
        bool opens;
    } cases[] = {
        {"all visible", QRegion(0, 0, 100, 100), true},
        {"right half", QRegion(50, 0, 50, 100), true},
        {"exactly a quarter", QRegion(50, 0, 50, 50), false},
        {"just over a quarter", QRegion(50, 0, 50, 51), true},
        {"right edge scrolled out", QRegion(0, 0, 90, 100), false},
        {"only the bottom-right corner visible", QRegion(40, 40, 60, 60), true},
        {"nothing", QRegion(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGraphWidget::IsVisibleEnoughForDrawer(c.visible, size), c.opens) << c.name;
}

TEST(GraphDrawer, LeavingThePanelClosesAfterTheDelayUnlessTheMouseCameBack)
{
    DrawerTree tree;
    Enter(tree.graph);
    ASSERT_TRUE(tree.drawer->IsDrawerOpen());
    QDialog* panel = tree.drawer->GetPanel();

    Leave(panel);
    tree.clock.Advance(499);
    EXPECT_TRUE(tree.drawer->IsDrawerOpen());
    tree.clock.Advance(1);
    EXPECT_FALSE(tree.drawer->IsDrawerOpen());

    // The mouse re-enters the graph while the timer runs: the panel stays.
    Enter(tree.graph);
    ASSERT_TRUE(tree.drawer->IsDrawerOpen());
    Leave(panel);
    tree.clock.Advance(200);
    Enter(tree.graph);
    EXPECT_TRUE(tree.drawer->IsKeptOpen());
    tree.clock.Advance(300);
    EXPECT_TRUE(tree.drawer->IsDrawerOpen());
}

TEST(GraphDrawer, PinKeepsItOpenAndCloseButtonReleasesThePin)
{
    DrawerTree tree;
    Enter(tree.graph);
    tree.drawer->OnLockPinClicked();
    EXPECT_TRUE(tree.drawer->IsLocked());
    EXPECT_TRUE(tree.drawer->GetPinButton()->isChecked());
    Leave(tree.drawer->GetPanel());
    tree.clock.Advance(1000);
    EXPECT_TRUE(tree.drawer->IsDrawerOpen());

    tree.drawer->GetCloseButton()->click();
    EXPECT_FALSE(tree.drawer->IsDrawerOpen());
    EXPECT_FALSE(tree.drawer->IsLocked());
    EXPECT_FALSE(tree.drawer->GetPinButton()->isChecked());
    EXPECT_EQ(tree.drawer->GetPinButton()->toolTip(), QStringLiteral("Toggle to lock or unlock drawer state"));
    EXPECT_EQ(tree.drawer->GetCloseButton()->toolTip(), QStringLiteral("Click to close drawer"));
}

TEST(GraphDrawer, WindowDeactivationClosesAnUnpinnedDrawerAfterASecond)
{
    DrawerTree tree;
    Enter(tree.graph);
    ASSERT_TRUE(tree.drawer->IsDrawerOpen());
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(tree.graph->window(), &deactivate);
    tree.clock.Advance(999);
    EXPECT_TRUE(tree.drawer->IsDrawerOpen());
    tree.clock.Advance(1);
    EXPECT_FALSE(tree.drawer->IsDrawerOpen());
}

TEST(GraphDrawer, HidingTheGraphClosesTheDrawer)
{
    DrawerTree tree;
    Enter(tree.graph);
    ASSERT_TRUE(tree.drawer->IsDrawerOpen());
    tree.graph->hide();
    EXPECT_FALSE(tree.drawer->IsDrawerOpen());
}

TEST(GraphDrawer, PanelStaysOnItsScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1024);
    const QSize panel(30, 120);
    const struct
    {
        const char* name;
        QPoint point;
        QRect screen;
        QPoint expected;
    } cases[] = {
        {"inside", QPoint(100, 100), screen, QPoint(100, 100)},
        {"near the right edge", QPoint(1900, 100), screen, QPoint(1919 - 30, 100)},
        {"near the bottom edge", QPoint(100, 1000), screen, QPoint(100, 1079 - 120)},
        {"left of the screen", QPoint(-20, 10), screen, QPoint(0, 10)},
        {"second monitor right edge", QPoint(3190, 10), second, QPoint(3199 - 30, 10)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDrawerWidget::PanelPositionOnScreen(c.point, panel, c.screen), c.expected) << c.name;
}

namespace {

// A graph without tools, as graphs that show frequencies are.
class CToollessGraph : public CGraphWidget
{
public:
    CToollessGraph() : CGraphWidget(nullptr, nullptr, QStringLiteral("Frequencies"), QString()) {}
    void CreateCanvasTools(QWidget*, QBoxLayout*) override {}
};

}  // namespace

TEST(GraphDrawer, GraphWithoutToolsHasNoDrawer)
{
    CSmartObject root(QStringLiteral("Root"), QString());
    root.AttachToTree(&root, nullptr);
    auto* graph = new CToollessGraph;
    root.AddChild(graph);
    graph->resize(300, 200);
    graph->show();
    EXPECT_EQ(graph->GetToolsDrawer(), nullptr);
    Enter(graph);
    EXPECT_TRUE(graph->findChildren<QDialog*>().isEmpty());
    root.RemoveChildren(false);
}

TEST(GraphDrawer, TraceLinesAreComprehensive)
{
    CTestLogSink log;
    DrawerTree tree;
    log.Clear();
    Enter(tree.graph);
    tree.drawer->CloseDrawer();
    bool sawOpen = false;
    for (const CTestLogSink::Line& line : log.Lines()) {
        EXPECT_EQ(line.level, kLogComprehensive) << line.text.toStdString();
        if (line.text == QStringLiteral("ShowDrawer after set m_bDrawerOpen: true"))
            sawOpen = true;
    }
    EXPECT_TRUE(sawOpen);
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("CloseDrawer After set m_bDrawerOpen: false")));
}

// --- Marker strips and corner pieces ------------------------------------------------------------

TEST(MarkerChannel, MarkersKeepTheirPerCentPlacesWhenTheGraphGrows)
{
    CGraphTree tree(QSize(300, 200));
    CMarkerChannel* strip = tree.graph->GetXMarkerChannel();
    auto* marker = new CMarkerWidget(strip, QStringLiteral("Low"), true, CMarkerWidget::kDiamond);
    strip->AddChild(marker);
    marker->SetMarkerPosition(30, false);
    EXPECT_EQ(marker->parentWidget(), strip);

    tree.graph->resize(600, 400);
    QCoreApplication::processEvents();
    ASSERT_GT(strip->width(), 400);
    EXPECT_DOUBLE_EQ(marker->GetDoubleProperty(CMarkerWidget::kMarkerPositionKey), 30);
    EXPECT_EQ(marker->pos(), CMarkerWidget::PlacementFor(30, marker->TravelLength, marker->Thickness, true));
    EXPECT_DOUBLE_EQ(marker->TravelLength, strip->width());
}

TEST(TransparentWidget, MasksItselfOutCompletely)
{
    QWidget parent;
    parent.resize(100, 100);
    auto* piece = new CTransparentWidget(&parent);
    piece->setGeometry(0, 0, 40, 30);
    parent.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(piece->mask().isEmpty());
    EXPECT_TRUE(piece->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NE(parent.childAt(QPoint(10, 10)), piece);
}

TEST(TransparentWidget, WhatItsParentDrawsShowsThroughUnderAStyleSheet)
{
    // A window styled with a background (as a page or a dialog may be): the parent's own drawing
    // beneath a corner piece stays visible.
    class Painted : public QWidget
    {
    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
    };
    Painted parent;
    parent.setStyleSheet(QStringLiteral("background: white;"));
    parent.resize(100, 100);
    auto* piece = new CTransparentWidget(&parent);
    piece->setGeometry(0, 0, 40, 30);
    parent.show();
    QCoreApplication::processEvents();
    const QImage image = parent.grab().toImage();
    EXPECT_EQ(image.pixel(10, 10) & 0xffffffu, 0xff0000u);
    EXPECT_EQ(image.pixel(60, 60) & 0xffffffu, 0xff0000u);
}

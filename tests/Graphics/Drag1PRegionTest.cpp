// The one-parameter region: creation with the level rubber band, its ticks and margin, reactions
// to pen changes, and its label.

#include "CanvasTestTree.h"

#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/Graphs/CDrag1PRegion.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "Utilities/CClock.h"

#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>

using R1 = CDrag1PRegion;
using Label = CDragRegionLabel;
using K = CCanvasWidget;
constexpr auto kNotify = CPropertyManager::kNotifyWhenKeyNotifies;

namespace {

struct CRangeTree : zvtest::CCanvasTree
{
    CRangeTree() : zvtest::CCanvasTree(QSize(500, 300)) { canvas->SetIntProperty(K::kGridSnapOnKey, 0, kNotify); }

    // Creates the region with a slow drag from the press to the release point.
    bool Create(R1* region, const QPoint& from, const QPoint& to)
    {
        region->SetCanvasWidget(canvas);
        QTimer::singleShot(0, [this, to] {
            CShapeShifter* shifter = canvas->viewport()->findChild<CShapeShifter*>();
            ASSERT_NE(shifter, nullptr);
            zvtest::Move(shifter, to, Qt::LeftButton);
            clock.Advance(600);
            zvtest::Release(shifter, Qt::LeftButton, Qt::NoModifier, to);
            if (shifter->IsActive())
                QTest::keyClick(shifter, Qt::Key_Escape);
        });
        const QPointF local(from);
        QMouseEvent press(QEvent::MouseButtonPress, local, canvas->viewport()->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        return region->CreateByMouse(&press);
    }

    CManualClockGuard clock;
};

}  // namespace

TEST(Drag1PRegion, CreationFollowsTheLevelDrag)
{
    struct Case
    {
        const char* what;
        QPoint from;
        QPoint to;
        bool made;
    };
    const Case cases[] = {
        {"left to right", {100, 100}, {250, 140}, true},
        {"right to left: point 0 is the right end", {300, 80}, {120, 90}, true},
        {"ends 15 pixels apart", {100, 100}, {115, 100}, true},
        {"ends 14 pixels apart, however tall", {100, 100}, {114, 200}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRangeTree tree;
        R1 region(QStringLiteral("R1"), QString());
        const QList<QPointF> before = region.GetObjectPoints();
        EXPECT_EQ(tree.Create(&region, c.from, c.to), c.made);
        if (!c.made) {
            EXPECT_EQ(region.GetObjectPoints(), before);
            continue;
        }
        // Both ends at the height of the release.
        EXPECT_EQ(region.GetObjectPoints(),
                  (QList<QPointF>{QPointF(c.from.x(), c.to.y()), QPointF(c.to.x(), c.to.y())}));
        EXPECT_EQ(region.GetDisplayedOutline(), region.GetObjectPoints());
    }
}

TEST(Drag1PRegion, TicksAndMargin)
{
    R1 region(QStringLiteral("R1"), QString());
    region.SetObjectPoints({{40, 50}, {140, 50}});
    EXPECT_EQ(region.GetHandleMargin(), 21);  // 18 + 3 against 16 + 1
    struct Case
    {
        int size;
        double top;
        double bottom;
    };
    for (const Case c : {Case{18, 41, 59}, Case{7, 47, 54}}) {
        SCOPED_TRACE(c.size);
        region.SetIntProperty(R1::kArrowHeadSizeKey, c.size, kNotify);
        CRecordingPaintDevice device(QSize(200, 100));
        {
            QPainter painter(&device);
            region.DrawObject(&painter);
        }
        const std::vector<CPaintRecord::Line>& lines = device.engine.record.lines;
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].line, QLineF(40, c.top, 40, c.bottom));
        EXPECT_EQ(lines[1].line, QLineF(40, 50, 140, 50));
        EXPECT_EQ(lines[2].line, QLineF(140, c.top, 140, c.bottom));
        EXPECT_EQ(lines[1].pen.widthF(), 3);
        EXPECT_EQ(lines[1].pen.color(), QColor(Qt::black));
    }
    region.SetIntProperty(R1::kControlSizeKey, 30, kNotify);
    EXPECT_EQ(region.GetHandleMargin(), 31);

    // Only the two side handles show; the region cannot be turned.
    QList<int> shown;
    for (const CControlHandle& handle : region.GetControlHandles())
        if (handle.visible)
            shown << handle.type;
    EXPECT_EQ(shown, (QList<int>{CControlHandle::kLeft, CControlHandle::kRight}));
    EXPECT_FALSE(region.GetBoolProperty(R1::kEnableRotatingKey));

    QStringList headings;
    for (const CEditPropertyItem* item : region.GetPropertyItems())
        if (item->kind == CEditPropertyItem::HeadingRow)
            headings << item->headerText.trimmed();
    EXPECT_EQ(headings, (QStringList{"Edit Label Properties", "Range Properties"}));
}

TEST(Drag1PRegion, PenWidthRebuildsTheShapeColourOnlyRepaints)
{
    zvtest::CCanvasTree tree(QSize(400, 300));
    auto* region = new R1(QStringLiteral("R1"), QString());
    region->SetObjectPoints({{40, 150}, {240, 150}});
    tree.canvas->AddDragWidget(region, false);
    region->show();
    QCoreApplication::processEvents();
    const auto maskHeight = [&] { return region->mask().boundingRect().height(); };
    const int thin = maskHeight();
    ASSERT_GT(thin, 0);

    region->SetIntProperty(R1::kRegionPenWidthKey, 12, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(maskHeight(), thin) << "values read from a file change nothing";
    region->SetIntProperty(R1::kRegionPenWidthKey, 3, CPropertyManager::kSilent);
    region->SetIntProperty(R1::kRegionPenWidthKey, 12, CPropertyManager::kNotifyAlways);
    EXPECT_GT(maskHeight(), thin);
    const QRegion wide = region->mask();
    region->SetUIntProperty(R1::kRegionPenColorKey, 0xffff0000u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(region->mask(), wide);
}

TEST(Drag1PRegion, LabelOnTheCanvasListOnly)
{
    zvtest::CCanvasTree tree(QSize(400, 300));
    tree.canvas->SetIntProperty(K::kGridSnapOnKey, 0, kNotify);
    auto* region = new R1(QStringLiteral("R1"), QString());
    region->SetObjectPoints({{100, 150}, {250, 150}});
    tree.canvas->AddDragWidget(region, false);
    auto* label = dynamic_cast<Label*>(region->GetLinkedDragWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetName(), QStringLiteral("R1_Label"));
    EXPECT_EQ(label->GetLinkedDragWidget(), region);
    EXPECT_EQ(label->GetDisplayedRect().topLeft(), QPointF(110, 125));
    EXPECT_EQ(region->GetStringProperty(R1::kUserNameKey), QStringLiteral("R1"));

    // Selecting the region adds the label.
    tree.canvas->SelectDragWidget(region, false);
    EXPECT_TRUE(label->GetBoolProperty(Label::kSelectedKey));

    // The menu entry of the model's regions, which clear the standard entries first.
    region->ClearContextMenuActions();
    region->AddContextMenuActions();
    ASSERT_EQ(region->GetContextMenuActions().size(), 1);
    EXPECT_EQ(region->GetContextMenuActions().first()->text(), QStringLiteral("Edit Region Label..."));

    // Outside a canvas's list no label is made.
    auto* loose = new R1(QStringLiteral("R2"), QString());
    tree.root.AddChild(loose);
    EXPECT_EQ(loose->GetLinkedDragWidget(), nullptr);
    EXPECT_EQ(tree.root.GetChild(QStringLiteral("R2_Label")), nullptr);
    // Unique names from the base "R".
    R1 another;
    EXPECT_EQ(another.MakeUniqueName(tree.canvas->GetDragWidgetCollection()), QStringLiteral("R2"));
}

#include "Analysis/CHotSpotGroup.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

QPolygon Square(int x, int y, int size)
{
    return QPolygon(QRect(x, y, size, size), true);
}

// An owner that records the hits it is told of.
class CHitRecorder : public CDumbObject
{
public:
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CHotSpotGroup::HOT_SPOT_HIT)
            return CDumbObject::OnNotify(sender, id, code, packet);
        ++hits;
        lastSender = sender;
        lastCode = code;
        group = packet->GetArg(QStringLiteral("Hot Spot Group"))->toString();
        item = packet->GetArg(QStringLiteral("Hot Spot Item"))->toInt();
        return answer;
    }

    int hits = 0;
    CCommonInterface* lastSender = nullptr;
    qint32 lastCode = 0;
    QString group;
    int item = -1;
    bool answer = true;
};

TEST(HotSpotGroup, FindItemAtPrefersTheLowerIndexAndUsesTheWindingRule)
{
    CHotSpotGroup group;
    group.Resize(3);
    ASSERT_TRUE(group.SetItem(1, Square(0, 0, 10)));
    ASSERT_TRUE(group.SetItem(2, Square(5, 5, 10)));
    // A figure eight: a left and a right loop that cross at (10, 10) and wind opposite ways.
    CHotSpotGroup eight;
    eight.Resize(1);
    eight.SetItem(0, QPolygon({QPoint(0, 0), QPoint(20, 20), QPoint(20, 0), QPoint(0, 20)}));

    struct Case
    {
        const CHotSpotGroup* group;
        QPoint point;
        bool found;
        int index;
    };
    const std::vector<Case> cases = {
        {&group, QPoint(7, 7), true, 1},    // inside both: the lower index
        {&group, QPoint(2, 2), true, 1},
        {&group, QPoint(13, 13), true, 2},
        {&group, QPoint(30, 30), false, -1},
        {&eight, QPoint(4, 10), true, 0},   // left loop
        {&eight, QPoint(16, 10), true, 0},  // right loop
        {&eight, QPoint(10, 3), false, -1}, // above the crossing, between the loops
    };
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(c.group->FindItemAt(c.point, &index), c.found) << c.point.x() << ", " << c.point.y();
        EXPECT_EQ(index, c.index) << c.point.x() << ", " << c.point.y();
    }
    EXPECT_TRUE(group.FindItemAt(QPoint(7, 7), nullptr));
}

TEST(HotSpotGroup, ResizeAndSetItem)
{
    CHotSpotGroup group;
    group.Resize(5);
    for (int i = 0; i < 5; ++i)
        group.SetItem(i, Square(i * 20, 0, 10));
    group.Resize(3);
    ASSERT_EQ(group.GetItemCount(), 3);
    EXPECT_EQ(group.GetItem(2), Square(40, 0, 10));
    group.Resize(5);
    ASSERT_EQ(group.GetItemCount(), 5);
    EXPECT_TRUE(group.GetItem(3).isEmpty());
    EXPECT_TRUE(group.GetItem(4).isEmpty());
    int index = -1;
    EXPECT_FALSE(group.FindItemAt(QPoint(85, 5), &index));

    EXPECT_FALSE(group.SetItem(5, Square(0, 0, 1)));
    EXPECT_FALSE(group.SetItem(-1, Square(0, 0, 1)));
    EXPECT_EQ(group.GetItemCount(), 5);
    group.Resize(-2);
    EXPECT_EQ(group.GetItemCount(), 0);
}

TEST(HotSpotGroup, NotifyOwnerSendsTheGroupNameAndTheItem)
{
    auto owner = std::make_unique<CHitRecorder>();
    CHotSpotGroup group(QStringLiteral("Peaks"), owner.get(), QCursor(Qt::PointingHandCursor));
    EXPECT_EQ(group.cursor.shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(group.enabled);
    EXPECT_TRUE(group.NotifyOwner(2));
    EXPECT_EQ(owner->hits, 1);
    EXPECT_EQ(owner->group, QStringLiteral("Peaks"));
    EXPECT_EQ(owner->item, 2);
    EXPECT_EQ(owner->lastSender, &group);
    EXPECT_EQ(owner->lastCode, -1);
    EXPECT_EQ(CHotSpotGroup::HOT_SPOT_HIT, qint64(quint32(zv::ClassIdOf("CHotSpotGroup"))) * 100 + 4096);

    owner->answer = false;
    EXPECT_FALSE(group.NotifyOwner(0));
    EXPECT_EQ(owner->hits, 2);

    group.enabled = false;
    EXPECT_FALSE(group.NotifyOwner(1));
    EXPECT_EQ(owner->hits, 2);

    group.enabled = true;
    owner.reset();
    EXPECT_EQ(group.GetOwnerObject(), nullptr);
    EXPECT_FALSE(group.NotifyOwner(1));
    EXPECT_FALSE(CHotSpotGroup().NotifyOwner(0));
}

}  // namespace

// The first placement of a main window: the client area that keeps the whole frame inside the
// screen's available area.

#include "WidgetComponents/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, TheWholeFrameStandsTheInsetInsideTheArea)
{
    struct Case
    {
        const char* what;
        QRect area;
        QMargins frame;
        QRect client;
    };
    const Case cases[] = {
        {"no frame", QRect(0, 0, 1600, 1000), QMargins(), QRect(4, 4, 1592, 992)},
        // A title bar of 20 and borders of 1 and 5: the title bar starts 4 below the top edge.
        {"title bar and borders", QRect(0, 0, 1600, 1000), QMargins(1, 20, 1, 5), QRect(5, 24, 1590, 967)},
        {"area not at the origin", QRect(100, 30, 800, 600), QMargins(2, 10, 2, 2), QRect(106, 44, 788, 580)},
        {"frame larger than the area", QRect(0, 0, 20, 20), QMargins(10, 30, 10, 10), QRect(14, 34, 1, 1)},
    };
    for (const Case& c : cases) {
        const QRect client = zv::ClientRectWithFrameInside(c.area, c.frame, 4);
        EXPECT_EQ(client, c.client) << c.what;
        if (c.client.width() > 1) {
            const QRect frame = client.marginsAdded(c.frame);
            EXPECT_EQ(frame, c.area.marginsRemoved(QMargins(4, 4, 4, 4))) << c.what;
        }
    }
}

TEST(WindowPlacement, FrameMarginsFromTheFrameAndClientRectangles)
{
    EXPECT_EQ(zv::FrameMargins(QRect(3, -16, 1594, 1017), QRect(4, 4, 1592, 992)), QMargins(1, 20, 1, 5));
    EXPECT_EQ(zv::FrameMargins(QRect(4, 4, 100, 100), QRect(4, 4, 100, 100)), QMargins());
    // A client rectangle reaching outside its frame (a stale frame) gives no negative margins.
    EXPECT_EQ(zv::FrameMargins(QRect(10, 10, 50, 50), QRect(4, 4, 100, 100)), QMargins());
}

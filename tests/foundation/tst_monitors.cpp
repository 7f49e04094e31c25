/*
 * Checks how clsMonitors turns a screen layout into a list of monitors, and what is worked out
 * from that list: the customer display's place, the desktop bounds, the monitor under a point or
 * window, and centred windows. Each layout is written out by hand, so no real display is involved.
 * The list follows scan order, while a monitor's Handle follows the order in which the layout
 * names the screens, and the queries answer with the Handle.
 */
#include "foundation/monitors.h"

#include <gtest/gtest.h>

namespace {

struct Placement
{
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    zem::ScreenLayout layout;
    QList<QRect> expectedOrder; // monitor rectangles in scan order
    // A null rectangle where there is no second monitor to show it on.
    QRect customerDisplay;
};

zem::ScreenRect screen(int x, int y, int width, int height, int taskBar = 0)
{
    // The second rectangle is the work area. A task bar shortens it from below only, so both
    // rectangles share their top left corner.
    return {QRect(x, y, width, height), QRect(x, y, width, height - taskBar)};
}

class MonitorPlacement : public testing::TestWithParam<Placement>
{
};

TEST_P(MonitorPlacement, ScanOrderAndCustomerDisplay)
{
    const Placement &c = GetParam();
    const clsMonitors monitors(c.layout);
    QList<QRect> order;
    for (const clsMonitor &m : monitors.Monitors) {
        EXPECT_EQ(m.Width, m.Right - m.Left);
        EXPECT_EQ(m.Height, m.Bottom - m.Top);
        // Right and Bottom lie one past the last pixel, unlike QRect::right() and bottom(), so the
        // rectangle is rebuilt from corner and size.
        order.append(QRect(m.Left, m.Top, m.Width, m.Height));
    }
    EXPECT_EQ(order, c.expectedOrder);
    EXPECT_EQ(zem::customerDisplayGeometry(monitors.Monitors), c.customerDisplay);
}

// The customer display sits at the corner of the second monitor in scan order, with 80% of its
// width and 75% of its height. 1920 x 1080 gives 1536 x 810; 1024 x 768 gives 819 x 576, the width
// cut down from 819.2.
INSTANTIATE_TEST_SUITE_P(Layouts, MonitorPlacement,
    testing::Values(Placement {"single", {{screen(0, 0, 1920, 1080, 40)}, {1920, 1080}},
                        {QRect(0, 0, 1920, 1080)}, QRect()},
        // 28,800 / 0 twips and 15,360 x 11,520 twips at 15 twips per pixel.
        Placement {"second_right",
            {{screen(0, 0, 1920, 1080), screen(1920, 0, 1280, 1024)}, {1920, 1080}},
            {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}, QRect(1920, 0, 1024, 768)},
        // Met first, so the primary screen becomes the second item.
        Placement {"second_left",
            {{screen(0, 0, 1920, 1080), screen(-1280, 0, 1280, 1024)}, {1920, 1080}},
            {QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1920, 1080)}, QRect(0, 0, 1536, 810)},
        Placement {"second_above",
            {{screen(0, 0, 1920, 1080), screen(0, -768, 1366, 768)}, {1920, 1080}},
            {QRect(0, -768, 1366, 768), QRect(0, 0, 1920, 1080)}, QRect(0, 0, 1536, 810)},
        // X11 may put the primary screen anywhere, even right of the desktop's origin.
        Placement {"primary_not_at_origin",
            {{screen(1280, 0, 1920, 1080), screen(0, 0, 1280, 1024)}, {1920, 1080}},
            {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)}, QRect(1280, 0, 1536, 810)},
        Placement {"three_in_a_row",
            {{screen(0, 0, 1920, 1080), screen(1920, 0, 1024, 768), screen(2944, 0, 800, 600)},
                {1920, 1080}},
            {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1024, 768), QRect(2944, 0, 800, 600)},
            QRect(1920, 0, 819, 576)}),
    [](const testing::TestParamInfo<Placement> &info) { return std::string(info.param.name); });

TEST(Monitors, SingleMonitorKeepsItsWorkArea)
{
    const clsMonitors monitors({{screen(0, 0, 1920, 1080, 40)}, {1920, 1080}});
    ASSERT_EQ(monitors.Monitors.size(), 1);
    const clsMonitor &m = monitors.Monitors.first();
    EXPECT_EQ(m.Handle, 1);
    EXPECT_EQ(m.Right, 1920);
    EXPECT_EQ(m.Bottom, 1080);
    EXPECT_EQ(m.WorkBottom, 1040);
}

TEST(Monitors, NoMonitorsReportedGivesOneMadeUpFromTheScreenSize)
{
    const clsMonitors monitors({{}, {1024, 768}});
    ASSERT_EQ(monitors.Monitors.size(), 1);
    const clsMonitor &m = monitors.Monitors.first();
    EXPECT_EQ(m.Handle, 0);
    EXPECT_EQ(QRect(m.Left, m.Top, m.Width, m.Height), QRect(0, 0, 1024, 768));
    EXPECT_EQ(m.WorkRight, 1024);
    EXPECT_EQ(m.WorkBottom, 768);
    EXPECT_EQ(monitors.DesktopWidth(), 1024);
    EXPECT_EQ(monitors.DesktopHeight(), 768);
    // With no real monitor the answer is -1 even when the primary one is asked for, which differs
    // from the 0 for a point that misses existing screens.
    EXPECT_EQ(monitors.GetMonitorFromXYPoint(1, 1, 1), -1);
    EXPECT_TRUE(zem::customerDisplayGeometry(monitors.Monitors).isNull());
}

TEST(Monitors, RefreshAgainGivesTheSameItemsOnce)
{
    clsMonitors monitors({{screen(0, 0, 1920, 1080), screen(1920, 0, 1280, 1024)}, {1920, 1080}});
    // The constructor has already filled the list, so Refresh must start from an empty one;
    // appending would leave four items instead of two.
    monitors.Refresh();
    ASSERT_EQ(monitors.Monitors.size(), 2);
    EXPECT_EQ(monitors.Monitors.at(0).Handle, 1);
    EXPECT_EQ(monitors.Monitors.at(1).Handle, 2);
}

TEST(Monitors, DesktopBoundsAndPointQueries)
{
    const clsMonitors monitors(
        {{screen(0, 0, 1920, 1080), screen(-1280, 0, 1280, 1024)}, {1920, 1080}});
    EXPECT_EQ(monitors.DesktopLeft(), -1280);
    EXPECT_EQ(monitors.DesktopTop(), 0);
    // 1280 pixels left of zero and 1920 right of it make 3200; the height comes from the taller
    // screen.
    EXPECT_EQ(monitors.DesktopWidth(), 3200);
    EXPECT_EQ(monitors.DesktopHeight(), 1080);
    EXPECT_EQ(monitors.GetMonitorFromXYPoint(-1, 0, 0), 2);
    EXPECT_EQ(monitors.GetMonitorFromXYPoint(0, 0, 0), 1);
    // Below the shorter screen: no monitor, or the primary one when asked for it.
    EXPECT_EQ(monitors.GetMonitorFromXYPoint(-100, 1050, 0), 0);
    // The left screen ends at 1024, so y 1050 misses it. The window checked next spans x from -300
    // to 99, with 300 columns on the left screen and 100 on the primary.
    EXPECT_EQ(monitors.GetMonitorFromXYPoint(-100, 1050, 1), 1);
    // A window across both edges belongs to the screen holding most of it.
    EXPECT_EQ(monitors.GetMonitorFromWindow(QRect(-300, 100, 400, 300), 0), 2);
}

// Only the size of the first rectangle counts; its position 5, 5 has no effect. Half the free
// space is added to the monitor's corner, and an odd remainder is cut: 1119 / 2 gives 559. For the
// second monitor, (1280 - 800) / 2 is 240 and (1024 - 600) / 2 is 212.
TEST(Monitors, CenterFormOnMonitorUsesTheWorkAreaSizeFromTheMonitorCorner)
{
    const clsMonitors monitors(
        {{screen(0, 0, 1920, 1080, 40), screen(1920, 0, 1280, 1024)}, {1920, 1080}});
    // Primary: (1920 - 801) / 2 and (1040 - 600) / 2.
    EXPECT_EQ(monitors.CenterFormOnMonitor(QRect(5, 5, 801, 600)), QRect(559, 220, 801, 600));
    // On the monitor of the reference window.
    EXPECT_EQ(monitors.CenterFormOnMonitor(QRect(5, 5, 800, 600), QRect(2000, 10, 300, 200)),
        QRect(1920 + 240, 212, 800, 600));
    // Without any monitor: centred on the screen size.
    const clsMonitors none({{}, {1024, 768}});
    EXPECT_EQ(none.CenterFormOnMonitor(QRect(0, 0, 500, 300)), QRect(262, 234, 500, 300));
}

} // namespace

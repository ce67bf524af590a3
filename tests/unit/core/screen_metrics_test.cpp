#include "main/core/screen_metrics.h"

#include <gtest/gtest.h>

using namespace quillon;

TEST(ScreenMetrics, TwipsPerPixelFromTheLogicalDpi) {
    const struct {
        double dpi;
        int twips;
    } cases[] = {{96, 15}, {120, 12}, {144, 10}, {72, 20}, {192, 8}, {0, 15}, {-5, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(twipsPerPixelFor(c.dpi), c.twips) << c.dpi;
}

TEST(ScreenMetrics, WorkAreaAndScreenInTwipsPerAxis) {
    // A panel of 30 pixels at the top of a 1920 x 1080 screen, 96 dpi across, 120 dpi down.
    const ScreenMetrics m =
        metricsFromPixels(96, 120, QSize(1920, 1080), QRect(0, 30, 1920, 1050), 24);
    EXPECT_EQ(m.twipsPerPixelX, 15);
    EXPECT_EQ(m.twipsPerPixelY, 12);
    EXPECT_EQ(m.screenWidthTwips, 1920 * 15);
    EXPECT_EQ(m.screenHeightTwips, 1080 * 12);
    EXPECT_EQ(m.captionHeightTwips, 24 * 12);
    EXPECT_EQ(m.workArea, (TwipsRect{0, 30 * 12, 1920 * 15, 1080 * 12}));
}

TEST(ScreenMetrics, NoWorkAreaStaysZero) {
    const ScreenMetrics m = metricsFromPixels(96, 96, QSize(800, 600), QRect(), 0);
    EXPECT_EQ(m.workArea, TwipsRect{});
}

TEST(WindowTiling, MarginAndFlush) {
    // Work area from x = 40 px (a side panel) to 1920 px, y 0 to 1050 px, 15 twips a pixel.
    const ScreenMetrics m =
        metricsFromPixels(96, 96, QSize(1920, 1080), QRect(40, 0, 1880, 1050), 0);
    const struct {
        bool flush;
        int formChangeWidth;
        int fileListLeft, fileListWidth, playerLeft;
    } cases[] = {
        {false, 0, 40 * 15 + 28 * 15, 171 * 15, 40 * 15 + 28 * 15 + 171 * 15},
        {true, 0, 40 * 15, 171 * 15, 40 * 15 + 171 * 15},
        {false, 1500, 40 * 15 + 28 * 15, 171 * 15 + 1500, 40 * 15 + 28 * 15 + 171 * 15 + 1500},
        {true, 1500, 40 * 15, 171 * 15 + 1500, 40 * 15 + 171 * 15 + 1500},
    };
    for (const auto& c : cases) {
        const WindowTiling t = WindowTiling::compute(m, c.formChangeWidth, c.flush);
        EXPECT_EQ(t.fileListLeft, c.fileListLeft);
        EXPECT_EQ(t.fileListWidth, c.fileListWidth);
        EXPECT_EQ(t.playerLeft, c.playerLeft);
        EXPECT_EQ(t.playerWidth, 1920 * 15 - c.playerLeft);
        EXPECT_EQ(t.top, 0);
        EXPECT_EQ(t.height, 1050 * 15);
        EXPECT_EQ(t.flush, c.flush);
    }
}

TEST(WindowTiling, PixelRectanglesSitSideBySide) {
    const ScreenMetrics m =
        metricsFromPixels(96, 96, QSize(1920, 1080), QRect(0, 0, 1920, 1040), 0);
    const WindowTiling t = WindowTiling::compute(m, 0, false);
    EXPECT_EQ(t.fileListPixels(m), QRect(28, 0, 171, 1040));
    EXPECT_EQ(t.playerPixels(m), QRect(199, 0, 1920 - 199, 1040));
}

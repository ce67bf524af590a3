#include "main/playback/player_control.h"
#include "main/playback/seek.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillon;

TEST(HoldCounter, FirstTickThenEverySixthTickAfterTheTenth) {
    HoldCounter hold;
    std::vector<int> moving;
    for (int tick = 1; tick <= 40; ++tick) {
        const int times = hold.press();
        if (times != 0) {
            moving.push_back(tick);
            EXPECT_EQ(times, tick == 1 ? 1 : 2) << tick;
        }
    }
    EXPECT_EQ(moving, (std::vector<int>{1, 16, 22, 28, 34, 40}));
    hold.reset();
    EXPECT_EQ(hold.press(), 1);
    EXPECT_EQ(hold.press(), 0);
}

TEST(SeekBar, ClickedPlaceRoundsDownAndStaysOnTheBar) {
    struct Case {
        int x, width, maximum, expected;
    };
    for (const Case c : {Case{50, 100, 300, 150}, Case{1, 300, 100, 0}, Case{299, 300, 100, 99},
                         Case{400, 300, 100, 100}, Case{-5, 300, 100, 0}, Case{10, 0, 100, 0},
                         Case{10, 100, 0, 0}}) {
        EXPECT_EQ(seekBarValueAt(c.x, c.width, c.maximum), c.expected)
            << c.x << " " << c.width << " " << c.maximum;
    }
}

TEST(SeekBar, Maximums) {
    EXPECT_EQ(flashSeekBarMaximum(3), 1);
    EXPECT_EQ(flashSeekBarMaximum(5), 1);
    EXPECT_EQ(flashSeekBarMaximum(6), 1);
    EXPECT_EQ(flashSeekBarMaximum(120), 115);
    EXPECT_EQ(mediaSeekBarMaximum(2.34), 23);
    EXPECT_EQ(mediaSeekBarMaximum(60), 600);
    EXPECT_EQ(mediaSeekBarMaximum(0), 0);
}

TEST(PlaySpeed, FastPlay2) {
    EXPECT_FALSE(PlayerControl::fastPlayRate(100).has_value());
    EXPECT_EQ(PlayerControl::fastPlayRate(0), 1.0);
    EXPECT_EQ(PlayerControl::fastPlayRate(150), 1.5);
    EXPECT_EQ(PlayerControl::fastPlayRate(50), 0.5);
}

TEST(NewerEnginePress, LeftPressAboveTheBarOrWithTheBarHidden) {
    EXPECT_TRUE(PlayerControl::newerPressToggles(1, 896, false));
    EXPECT_FALSE(PlayerControl::newerPressToggles(1, 897, false));
    EXPECT_FALSE(PlayerControl::newerPressToggles(1, 900, false));
    EXPECT_TRUE(PlayerControl::newerPressToggles(1, 900, true));
    EXPECT_FALSE(PlayerControl::newerPressToggles(2, 10, true));
}

TEST(NewStream, ExtensionFieldIsFourCharacters) {
    EXPECT_EQ(PlayerControl::extensionField(QStringLiteral("/a/b.MP3")), QStringLiteral("mp3 "));
    EXPECT_EQ(PlayerControl::extensionField(QStringLiteral("b.midi")), QStringLiteral("midi"));
    EXPECT_EQ(PlayerControl::extensionField(QStringLiteral("x.y.jpeg2")), QStringLiteral("jpeg"));
    EXPECT_EQ(PlayerControl::extensionField(QStringLiteral("c.m3u")), QStringLiteral("m3u "));
}

#include "main/systools/display_mode_menu.h"
#include "main/systools/memory_menu.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

using namespace quillon;

TEST(ModeCaption, BuildsAndParsesBack) {
    EXPECT_EQ(modeCaption({32, 1024, 768}), QStringLiteral("1024x768 32Bit"));
    const auto m = parseModeCaption(QStringLiteral("1280x1024 16Bit"));
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (DisplayMode{16, 1280, 1024}));
    for (const char* bad :
         {"(なし)", "", "x768 32Bit", "1024x768", "1024x768 32", "1024xabc 32Bit"})
        EXPECT_FALSE(parseModeCaption(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(ModeFilter, SizeAndDepth) {
    struct Case {
        DisplayMode mode;
        bool listed;
    } cases[] = {
        {{32, 640, 480}, false}, {{8, 800, 600}, false},   {{15, 1280, 1024}, false},
        {{16, 800, 600}, true},  {{24, 1920, 1080}, true}, {{32, 800, 599}, false},
        {{32, 799, 600}, false}, {{32, 3840, 2160}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modeQualifies(c.mode), c.listed) << modeCaption(c.mode).toStdString();
}

TEST(ReleaseEntries, AmountsAreCutNotRounded) {
    EXPECT_EQ(releaseCaption(1023.5, 0), QStringLiteral("102MB(10%)開放"));
    EXPECT_EQ(releaseCaption(1023.5, 4), QStringLiteral("511MB(50%)開放"));
    EXPECT_EQ(releaseCaption(255.9, 0), QStringLiteral("25MB(10%)開放"));
    EXPECT_EQ(releaseAmount(255.9, 0), 25);
    EXPECT_EQ(releaseAmount(16384.0, 4), 8192);
}

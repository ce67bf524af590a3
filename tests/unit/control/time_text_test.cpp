#include "main/playback/time_text.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

struct DurationCase {
    double seconds;
    const char* text;
};

class DurationText : public ::testing::TestWithParam<DurationCase> {};

} // namespace

TEST_P(DurationText, MinutesAndTwoDigitSeconds) {
    EXPECT_EQ(timetext::durationText(GetParam().seconds), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, DurationText,
                         ::testing::Values(DurationCase{59, "0:59"}, DurationCase{59.99, "0:59"},
                                           DurationCase{725, "12:05"}, DurationCase{0, "0:00"},
                                           DurationCase{5, "0:05"}, DurationCase{3600, "60:00"},
                                           DurationCase{-0.5, "0:0"}));

TEST(TimeText, OlderPositionTakesTheDurationsMinuteWidth) {
    struct Case {
        double position;
        const char* duration;
        const char* expected;
    };
    const QString suffix = QStringLiteral(" ≫ Quillon - a");
    for (const Case c : {Case{7.6, "0:59", "≪ 0:08 / 0:59"}, Case{65, "12:05", "≪ 01:05 / 12:05"},
                         Case{2.5, "0:59", "≪ 0:02 / 0:59"}, // halves to even
                         Case{3.5, "0:59", "≪ 0:04 / 0:59"},
                         Case{65, "0:59", "≪ 1:05 / 0:59"}, // past the end: not cut
                         Case{7, "", "≪ 0:07 / "}}) {
        EXPECT_EQ(timetext::olderText(c.position, QString::fromLatin1(c.duration), suffix),
                  QString::fromUtf8(c.expected) + suffix)
            << c.position << " " << c.duration;
    }
}

TEST(TimeText, NewerEngineTextsWithZeroesForEmpty) {
    EXPECT_EQ(timetext::newerText(QStringLiteral("01:02"), QStringLiteral("03:04"), QString()),
              QStringLiteral("≪ 01:02 / 03:04"));
    EXPECT_EQ(timetext::newerText(QString(), QString(), QStringLiteral(" ≫ Quillon - x")),
              QStringLiteral("≪ 00:00 / 00:00 ≫ Quillon - x"));
}

TEST(TimeText, SuffixPrefersTheSelectedText) {
    EXPECT_EQ(timetext::titleSuffix(QStringLiteral("sel"), QStringLiteral("cur")),
              QStringLiteral(" ≫ Quillon - sel"));
    EXPECT_EQ(timetext::titleSuffix(QString(), QStringLiteral("cur")),
              QStringLiteral(" ≫ Quillon - cur"));
}

TEST(TimeTextCache, OnlyARefreshingCallRebuildsDurationAndSuffix) {
    TimeTextCache cache;
    TimeTextCache::Source s;
    s.olderPosition = 65;
    s.olderDuration = 725;
    s.selectedText = QStringLiteral("a.mpg");
    EXPECT_EQ(cache.text(false, s), QStringLiteral("≪ 1:05 / "));
    EXPECT_EQ(cache.text(true, s), QStringLiteral("≪ 01:05 / 12:05 ≫ Quillon - a.mpg"));
    s.olderDuration = 59;
    s.selectedText = QStringLiteral("b.mpg");
    s.olderPosition = 66;
    EXPECT_EQ(cache.text(false, s), QStringLiteral("≪ 01:06 / 12:05 ≫ Quillon - a.mpg"));
    // A refresh for the newer engine renews the suffix and leaves the older duration.
    s.newerEngine = true;
    EXPECT_EQ(cache.text(true, s), QStringLiteral("≪ 00:00 / 00:00 ≫ Quillon - b.mpg"));
    EXPECT_EQ(cache.durationText(), QStringLiteral("12:05"));
}

TEST(FlashTexts, TitleZeroFillsToTheLastFramesDigits) {
    EXPECT_EQ(timetext::flashTitle(7, 120, QStringLiteral("m.swf")),
              QStringLiteral("≪ 007 / 119 ≫ Quillon - m.swf"));
    EXPECT_EQ(timetext::flashTitle(7, 10, QStringLiteral("m.swf")),
              QStringLiteral("≪ 7 / 9 ≫ Quillon - m.swf"));
    EXPECT_EQ(timetext::flashCounter(7, 120), QStringLiteral("7 / 119"));
}

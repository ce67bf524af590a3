#include "main/playback/item_opener_rules.h"
#include "main/playback/player_window.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::opener;

TEST(OpenerNames, EngineAndKindTests) {
    EXPECT_TRUE(isNewerEngineName(QStringLiteral("/v/a.wmv")));
    EXPECT_TRUE(isNewerEngineName(QStringLiteral("http://h/b.asx")));
    EXPECT_FALSE(isNewerEngineName(QStringLiteral("/v/a.wmv.mpg")));
    // Keys are lower-cased by the caller: the test itself is case-sensitive.
    EXPECT_FALSE(isNewerEngineName(QStringLiteral("/v/a.WMV")));
    EXPECT_TRUE(isNonMediaName(QStringLiteral("/p/a.txt")));
    EXPECT_FALSE(isNonMediaName(QStringLiteral("/p/a.mov")));
    EXPECT_TRUE(isWebViewName(QStringLiteral("/p/a.mov")));
    EXPECT_TRUE(isWebViewName(QStringLiteral("http://host/")));
    EXPECT_EQ(archiveKindOf(QStringLiteral("/a/list.m3u")), QStringLiteral("m3u"));
    EXPECT_EQ(archiveKindOf(QStringLiteral("/a/b.tar")), QStringLiteral("tar"));
    EXPECT_EQ(archiveKindOf(QStringLiteral("/a/b.tar.gz")), QString());
}

TEST(OpenerScripts, FirstMatchingEntryWins) {
    const QStringList table{QStringLiteral("*.mid midi.htm"), QStringLiteral("*.txt text.htm"),
                            QStringLiteral("*.t* other.htm")};
    const auto m = findScript(table, QStringLiteral("/d/readme.txt"));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->index, 1);
    EXPECT_EQ(m->script, QStringLiteral("text.htm"));
    EXPECT_FALSE(findScript(table, QStringLiteral("/d/a.mpg")).has_value());
}

TEST(OpenerScripts, PatternWithBlankKeepsTheScriptName) {
    const auto m = findScript({QStringLiteral("*my song*.mid player.htm")},
                              QStringLiteral("/m/my song 1.mid"));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->script, QStringLiteral("player.htm"));
}

TEST(OpenerScripts, PageSubstitutions) {
    const QString page =
        QStringLiteral("<embed src=\"Quillon_File\" width=QN_WindowWidth height=QN_WindowHeight>"
                       "<p>Quillon_File</p>");
    EXPECT_EQ(fillScriptPage(page, QStringLiteral("C:\\m\\a.mid"), 600, 400),
              QStringLiteral("<embed src=\"C:/m/a.mid\" width=560 height=360><p>C:/m/a.mid</p>"));
}

TEST(OpenerScripts, NameCannotBreakOutOfTheMarkup) {
    const QString page = QStringLiteral("<embed src=\"Quillon_File\">");
    EXPECT_EQ(fillScriptPage(page, QStringLiteral("/d/x\"><script>alert(1)</script>.mid"), 0, 0),
              QStringLiteral("<embed src=\"/d/x&#34;&#62;&#60;script&#62;alert(1)&#60;/script&#62;"
                             ".mid\">"));
    // Characters Windows allows in names pass unchanged.
    EXPECT_EQ(fillScriptPage(QStringLiteral("Quillon_File"), QStringLiteral("/d/Tom & Jerry's.mid"),
                             0, 0),
              QStringLiteral("/d/Tom & Jerry's.mid"));
}

struct BgCase {
    bool on;
    int r, g, b;
    const char* text;
};

TEST(OpenerFlash, BackgroundText) {
    const BgCase cases[] = {
        {false, 10, 20, 30, ""},
        {true, 255, 255, 255, "FFFFFF"},
        {true, 0, 16, 171, "FF10AB"}, // below 15 counts as 255; no leading zeros
        {true, 15, 14, 255, "FFFFF"}, // 15 stays "F"
    };
    for (const BgCase& c : cases)
        EXPECT_EQ(flashBackgroundText(c.on, c.r, c.g, c.b), QString::fromLatin1(c.text))
            << c.r << "," << c.g << "," << c.b;
}

TEST(OpenerFlash, QualityText) {
    EXPECT_EQ(flashQualityText(1), QStringLiteral("high"));
    EXPECT_EQ(flashQualityText(2), QStringLiteral("medium"));
    EXPECT_EQ(flashQualityText(3), QStringLiteral("low"));
    EXPECT_EQ(flashQualityText(0), QString());
}

TEST(OpenerTitle, SelectedTextThenCurrentNameThenProgramName) {
    EXPECT_EQ(windowTitle(QStringLiteral("b.avi"), QStringLiteral("a.avi")),
              QStringLiteral("Quillon - b.avi"));
    EXPECT_EQ(windowTitle(QString(), QStringLiteral("a.avi")), QStringLiteral("Quillon - a.avi"));
    EXPECT_EQ(windowTitle(QString(), QString()), QStringLiteral("Quillon"));
}

TEST(OpenerQuickStart, FiveSecondsBackFromAtLeastFive) {
    EXPECT_DOUBLE_EQ(quickStartPosition(100, true), 95);
    EXPECT_DOUBLE_EQ(quickStartPosition(5, true), 0);
    EXPECT_DOUBLE_EQ(quickStartPosition(4, true), 0);
    EXPECT_DOUBLE_EQ(quickStartPosition(100, false), 0);
}

TEST(OpenerConverter, ArgumentText) {
    EXPECT_EQ(converterArguments(QStringLiteral("/t/QuillonTemp/song.wav"),
                                 QStringLiteral("/m/Song.bms")),
              QStringLiteral("-v 100 -o \"/t/QuillonTemp/song.wav\" -i \"/m/Song.bms\""));
}

TEST(SkipText, MinutesAndSeconds) {
    EXPECT_EQ(PlayerWindow::skipText(96), QStringLiteral("1分36秒スキップ"));
    EXPECT_EQ(PlayerWindow::skipText(86), QStringLiteral("1分26秒スキップ"));
    EXPECT_EQ(PlayerWindow::skipText(30.5), QStringLiteral("0分30秒スキップ")); // half to even
    EXPECT_EQ(PlayerWindow::skipText(121.5), QStringLiteral("2分2秒スキップ"));
}

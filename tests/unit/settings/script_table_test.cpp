#include "main/core/startup_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

namespace {

void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(ScriptTable, OneEntryPerNonEmptyIniLine) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("Script/"));
    put(script + QStringLiteral("abc.htm"), "<html></html>");
    put(script + QStringLiteral("abc.ini"), "*.bms\r\n\r\n");
    put(script + QStringLiteral("Mus.HTM"), "<html></html>");
    put(script + QStringLiteral("Mus.ini"), "*.BME\r\nsong_*.mid\r\n");
    put(script + QStringLiteral("lonely.htm"), "no ini beside it");
    put(script + QStringLiteral("notes.txt"), "*.txt");
    EXPECT_EQ(buildScriptTable(script),
              (QStringList{QStringLiteral("*.bms abc.htm"), QStringLiteral("*.bme Mus.HTM"),
                           QStringLiteral("song_*.mid Mus.HTM")}));
}

TEST(ScriptTable, TheIniIsFoundWhateverTheCaseOfEitherName) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("Script/"));
    put(script + QStringLiteral("ABC.HTM"), "<html></html>");
    put(script + QStringLiteral("abc.ini"), "*.bms\r\n");
    put(script + QStringLiteral("play.htm"), "<html></html>");
    put(script + QStringLiteral("Play.INI"), "*.pms\r\n");
    // Two names differing only in case: the one written like the script's own wins.
    put(script + QStringLiteral("two.htm"), "<html></html>");
    put(script + QStringLiteral("TWO.ini"), "*.no\r\n");
    put(script + QStringLiteral("two.ini"), "*.two\r\n");
    EXPECT_EQ(buildScriptTable(script),
              (QStringList{QStringLiteral("*.bms ABC.HTM"), QStringLiteral("*.pms play.htm"),
                           QStringLiteral("*.two two.htm")}));
}

TEST(ScriptTable, AtMost51Entries) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("Script/"));
    put(script + QStringLiteral("a.htm"), "x");
    QByteArray lines;
    for (int i = 0; i < 60; ++i)
        lines += "*." + QByteArray::number(i) + "\r\n";
    put(script + QStringLiteral("a.ini"), lines);
    const QStringList t = buildScriptTable(script);
    ASSERT_EQ(t.size(), kMaxScriptEntries);
    EXPECT_EQ(t.last(), QStringLiteral("*.50 a.htm"));
    EXPECT_TRUE(buildScriptTable(dir.filePath(QStringLiteral("none"))).isEmpty());
}

TEST(ScriptTable, EntrySplitsAtLastBlank) {
    const ScriptEntry e = splitScriptEntry(QStringLiteral("my song *.bms play.htm"));
    EXPECT_EQ(e.pattern, QStringLiteral("my song *.bms"));
    EXPECT_EQ(e.script, QStringLiteral("play.htm"));
}

TEST(SearchHistory, MissingFileVersusEmptyLines) {
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("search.ini"));
    EXPECT_FALSE(readSearchHistory(p).has_value());
    put(p, "*.avi\r\n\r\nholiday\r\n");
    EXPECT_EQ(*readSearchHistory(p), (QStringList{QStringLiteral("*.avi"), QStringLiteral("holiday")}));
}

// A play list chosen from a play list is played by the engine, which follows lists inside
// lists: one that leads back to a list already open is refused with a message.
#include "tests/ui/archive/archive_fixture.h"

#include "common/ini.h"
#include "main/archive/play_list_guard.h"

#include <QFile>
#include <QTemporaryDir>

using namespace quillon;
using namespace quillon::test;

namespace {

TEST_F(ArchiveFixture, PlayListThatLeadsBackToAnOpenListIsRefused) {
    const QString m = dir.path() + QStringLiteral("m/");
    // self.m3u names itself by its absolute path; a.m3u -> b.m3u -> a.m3u is a loop of two;
    // ok.m3u names only clips.
    ASSERT_TRUE(dir.writeFile(QStringLiteral("m/self.m3u"),
                              ("x.mp3\r\n" + m + "self.m3u\r\nsub/a.m3u\r\nok.m3u\r\n").toUtf8()));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("m/sub/a.m3u"), "b.m3u\r\n"));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("m/sub/b.m3u"), "a.m3u\r\nc.mp3\r\n"));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("m/ok.m3u"), "#EXTM3U\r\nv.mp3\r\n"));
    view->open(m + QStringLiteral("self.m3u"));

    chooseFolder(m);
    chooseEntry(QStringLiteral("self.m3u")); // the absolute line: the open list itself
    chooseFolder(QStringLiteral("sub/"));
    chooseEntry(QStringLiteral("a.m3u"));
    chooseFolder(QStringLiteral("*"));
    chooseEntry(QStringLiteral("ok.m3u"));
    chooseEntry(QStringLiteral("x.mp3"));

    EXPECT_EQ(opened, (std::vector<Opened>{{m + "ok.m3u", "ok.m3u", 1}, {m + "x.mp3", "x.mp3", 1}}));
    const QString refused =
        QStringLiteral("このプレイリストは開いているプレイリストを含んでいるため、再生できません。");
    EXPECT_EQ(fakes.dialogs.messageTexts(), (QStringList{refused, refused}));
}

TEST(PlayListGuard, NestingIsBounded) {
    QTemporaryDir dir;
    // l0.m3u -> l1.m3u -> ... -> l11.m3u, no loop: too deep past the bound.
    for (int i = 0; i < 12; ++i) {
        QFile f(dir.filePath(QStringLiteral("l%1.m3u").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("l%1.m3u\r\n").arg(i + 1).toUtf8());
    }
    const QString open = dir.filePath(QStringLiteral("top.m3u"));
    EXPECT_EQ(archive::checkNestedPlayList(open, dir.filePath(QStringLiteral("l0.m3u"))),
              archive::NestedListCheck::TooDeep);
    EXPECT_EQ(archive::checkNestedPlayList(open, dir.filePath(QStringLiteral("l6.m3u"))),
              archive::NestedListCheck::Ok);
    EXPECT_TRUE(archive::isPlayListFile(QStringLiteral("/a/B.M3U8")));
    EXPECT_FALSE(archive::isPlayListFile(QStringLiteral("/a/b.mp3")));
}

} // namespace

namespace {

// A play list of 200 000 lines, in a few folders, opens and lists its folders and entries.
TEST_F(ArchiveFixture, PlayListOf200000LinesOpens) {
    QByteArray text = "#EXTM3U\r\n";
    for (int i = 0; i < 200000; ++i)
        text += (i % 4 == 0 ? QByteArray("a/") : i % 4 == 1 ? QByteArray("/abs/b/") : QByteArray()) +
                "clip" + QByteArray::number(i) + ".mp3\r\n";
    ASSERT_TRUE(dir.writeFile(QStringLiteral("big/list.m3u"), text));
    view->open(dir.path() + QStringLiteral("big/list.m3u"));
    EXPECT_EQ(folders(), (QStringList{"*", "/abs/b/", "a/"}));
    EXPECT_EQ(entries().size(), 100001); // "#EXTM3U" and the top-level clips
    chooseFolder(QStringLiteral("a/"));
    EXPECT_EQ(entries().size(), 50000);
}

// A settings file with NUL bytes inside lines reads the keys around them.
TEST(HostileSettings, NulBytesDoNotHideOtherKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillon.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("[CONTROL]\r\nBad=a\0b\r\n\0\0\0\r\nSkipTime=7\r\n[Start]\r\nStartFile=/x\r\n",
                       60));
    f.close();
    EXPECT_EQ(ini::read(path, QStringLiteral("CONTROL"), QStringLiteral("SkipTime")),
              QStringLiteral("7"));
    EXPECT_EQ(ini::read(path, QStringLiteral("Start"), QStringLiteral("StartFile")),
              QStringLiteral("/x"));
    ASSERT_TRUE(ini::write(path, QStringLiteral("CONTROL"), QStringLiteral("SkipTime"),
                           QStringLiteral("8")));
    QFile g(path);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_TRUE(g.readAll().contains(QByteArray("Bad=a\0b\r\n\0\0\0\r\nSkipTime=8\r\n", 26)));
}

} // namespace

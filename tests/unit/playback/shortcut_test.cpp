#include "main/browser/shortcut.h"
#include "tests/support/gtest_qt.h"
#include "tests/unit/playback/lnk_builder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

TEST(LnkTarget, LocalBasePathAndSuffix) {
    EXPECT_EQ(lnkTargetPath(buildLnk("/home/u/Videos/", "a b.mpg")),
              QStringLiteral("/home/u/Videos/a b.mpg"));
    EXPECT_EQ(lnkTargetPath(buildLnk("C:\\m\\x.avi", "", false)), QStringLiteral("C:\\m\\x.avi"));
}

TEST(LnkTarget, PrefersTheUnicodeCopy) {
    LnkSpec s;
    s.basePath = "/m/????.mpg";
    s.unicode = true;
    s.unicodeBase = QStringLiteral("/m/動画.mpg");
    EXPECT_EQ(lnkTargetPath(buildLnk(s)), QStringLiteral("/m/動画.mpg"));
}

TEST(LnkTarget, MalformedInputGivesNothing) {
    const QByteArray good = buildLnk("/m/a.mpg");
    EXPECT_EQ(lnkTargetPath(QByteArray()), QString());
    EXPECT_EQ(lnkTargetPath(QByteArray("[Desktop Entry]\n")), QString());
    // Cut anywhere inside the link-info block.
    for (qsizetype n : {qsizetype(20), qsizetype(80), qsizetype(110), good.size() - 14})
        EXPECT_EQ(lnkTargetPath(good.left(n)), QString()) << n;
    // An offset pointing far outside the block.
    QByteArray bad = good;
    const qsizetype info = 76 + 2 + 22;
    setU32(bad, info + 16, 0x7fffffff);
    EXPECT_EQ(lnkTargetPath(bad), QString());
    // An item-id list longer than the file.
    QByteArray longIds = good;
    longIds[76] = char(0xff);
    longIds[77] = char(0xff);
    EXPECT_EQ(lnkTargetPath(longIds), QString());
}

TEST(DesktopTarget, LinkUrlAndApplicationProgram) {
    EXPECT_EQ(
        desktopEntryTarget("[Desktop Entry]\nType=Link\nName=x\nURL=http://example.com/a.html\n"),
        QStringLiteral("http://example.com/a.html"));
    EXPECT_EQ(
        desktopEntryTarget("[Desktop Entry]\r\nType=Application\r\nExec=/usr/bin/mpv --fs %U\r\n"),
        QStringLiteral("/usr/bin/mpv"));
    EXPECT_EQ(
        desktopEntryTarget("[Desktop Entry]\nType=Application\nExec=\"/opt/my app/run\" %f\n"),
        QStringLiteral("/opt/my app/run"));
    // Keys of other groups do not count; an entry without a type gives nothing.
    EXPECT_EQ(desktopEntryTarget("[Desktop Action x]\nURL=http://no/\n[Desktop Entry]\nType=Link\n"
                                 "URL=http://yes/\n"),
              QStringLiteral("http://yes/"));
    // A link to a local file names it by a file URL; Open from outside needs the path.
    EXPECT_EQ(desktopEntryTarget("[Desktop Entry]\nType=Link\nURL=file:///srv/m/My%20Movie.avi\n"),
              QStringLiteral("/srv/m/My Movie.avi"));
    EXPECT_EQ(desktopEntryTarget("[Desktop Entry]\nURL=http://no/\n"), QString());
    EXPECT_EQ(desktopEntryTarget("Type=Link\nURL=http://outside-group/\n"), QString());
}

TEST(ResolveShortcut, ReadsFilesAndPassesOtherPaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lnk = dir.filePath(QStringLiteral("Movie.LNK"));
    QFile f(lnk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(buildLnk("/srv/m/", "movie.avi"));
    f.close();
    const QString desktop = dir.filePath(QStringLiteral("site.desktop"));
    QFile d(desktop);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write("[Desktop Entry]\nType=Link\nURL=http://h/p.html\n");
    d.close();

    EXPECT_EQ(resolveShortcut(lnk), QStringLiteral("/srv/m/movie.avi"));
    EXPECT_EQ(resolveShortcut(desktop), QStringLiteral("http://h/p.html"));
    EXPECT_EQ(resolveShortcut(QStringLiteral("/m/a.mpg")), QStringLiteral("/m/a.mpg"));
    EXPECT_EQ(resolveShortcut(dir.filePath(QStringLiteral("missing.lnk"))), QString());
    EXPECT_TRUE(isShortcutName(QStringLiteral("A.Desktop")));
    EXPECT_FALSE(isShortcutName(QStringLiteral("a.lnk.mpg")));
}

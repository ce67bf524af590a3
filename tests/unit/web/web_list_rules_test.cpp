#include "main/web/web_list_rules.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

using namespace quillon;

TEST(WebListRules, FirstTwoHundredFiftyFiveNonEmptyLines) {
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        lines << QStringLiteral("http://h/%1").arg(i);
        if (i % 10 == 0)
            lines << QString();
    }
    const QStringList entries = webListEntries(lines);
    ASSERT_EQ(entries.size(), 255);
    EXPECT_EQ(entries.last(), QStringLiteral("http://h/254"));
    EXPECT_EQ(webListText({}), QStringLiteral("\r\n"));
    EXPECT_EQ(webListText({QStringLiteral("a"), QStringLiteral("b")}),
              QStringLiteral("a\r\nb\r\n"));
}

TEST(WebListRules, MenuHeaders) {
    const QString forty = QStringLiteral("http://h/0123456789012345678901234567");
    ASSERT_EQ(forty.size(), 37);
    const QString a40 = forty + QStringLiteral("abc");
    const MenuHeader h = webMenuHeader(a40);
    EXPECT_EQ(h.first, QStringLiteral("[ ") + a40.left(35) + QStringLiteral(" ..."));
    EXPECT_EQ(h.second, QStringLiteral("... ") + a40.right(5) + QStringLiteral(" ]"));
    const QString a34 = a40.left(34);
    EXPECT_EQ(webMenuHeader(a34).first, QStringLiteral("[ ") + a34 + QStringLiteral(" ]"));
    EXPECT_TRUE(webMenuHeader(a34).second.isEmpty());
}

TEST(WebListRules, HarvestOfferedForPagesAndFolders) {
    EXPECT_FALSE(offersLinkHarvest(QStringLiteral("http://h/dir/pic.jpg")));
    for (const char* page :
         {"http://h/dir/", "http://h/index.html", "http://h/dir", "http://h/a.htm"})
        EXPECT_TRUE(offersLinkHarvest(QString::fromLatin1(page))) << page;
}

TEST(WebListRules, FolderAbove) {
    EXPECT_EQ(folderAboveAddress(QStringLiteral("http://h/a/b.jpg")),
              QStringLiteral("http://h/a/"));
    EXPECT_EQ(folderAboveAddress(QStringLiteral("http://h/a/")), QStringLiteral("http://h/"));
}

TEST(WebListRules, EditorReplacements) {
    const QString l = QStringLiteral("http://h/a/b.jpg");
    const QString b = QStringLiteral("/thumb/");
    EXPECT_EQ(editorReplaceLine(l, QStringLiteral("/"), b, 1, 0),
              QStringLiteral("http://h/a/thumb/b.jpg"));
    EXPECT_EQ(editorReplaceLine(l, QStringLiteral("/"), b, 1, 1),
              QStringLiteral("http://h/a//thumb/"));
    EXPECT_EQ(editorReplaceLine(l, QStringLiteral("h/"), QStringLiteral("x/"), 0, 0),
              QStringLiteral("http://x/a/b.jpg"));
    EXPECT_EQ(editorReplaceLine(l, QStringLiteral("a/"), QStringLiteral("ftp://"), 0, 1),
              QStringLiteral("ftp://a/b.jpg"));
    for (int dir : {0, 1})
        for (int kind : {0, 1})
            EXPECT_EQ(editorReplaceLine(l, QStringLiteral("zz"), b, dir, kind), l);
    EXPECT_EQ(editorReplaceLine(QString(300, u'x'), QStringLiteral("zz"), b, 0, 0).size(), 255);
}

#include "main/web/picture_pages.h"
#include "tests/support/gtest_qt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

QStringList pictures(int n, const char* ext = ".jpg") {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("http://h/p%1%2").arg(i).arg(QLatin1String(ext));
    return out;
}

const QString kApp = QStringLiteral("/opt/quillon/");

} // namespace

TEST(PicturePages, ExactLayoutOfSeveralPages) {
    const QStringList pages =
        buildPicturePages({QStringLiteral("http://h/a.jpg"), QStringLiteral("http://h/x.zip"),
                           QStringLiteral("http://h/b.png"), QStringLiteral("http://h/c.gif")},
                          PicturePageMode::Cache, 2, kApp);
    ASSERT_EQ(pages.size(), 2);
    const QString top = QStringLiteral("<HEAD><TITLE>サムネール</TITLE></HEAD>\r\n"
                                       "<A HREF=\"/opt/quillon/WebTemp(1).htm\">1ページ目</A>　\r\n"
                                       "<A HREF=\"/opt/quillon/WebTemp(2).htm\">2ページ目</A>　\r\n"
                                       "\r\n<BR><BR>");
    EXPECT_EQ(pages[0], top + QStringLiteral("<FONT SIZE=\"6\">1ページ</FONT><BR><BR>\r\n"
                                             "<A HREF=\"http://h/a.jpg\" TARGET=\"_blank\"><IMG "
                                             "SRC=\"http://h/a.jpg\" WIDTH=200></A>\r\n"
                                             "<A HREF=\"http://h/b.png\" TARGET=\"_blank\"><IMG "
                                             "SRC=\"http://h/b.png\" WIDTH=200></A>\r\n"));
    EXPECT_EQ(pages[1], top + QStringLiteral("<FONT SIZE=\"6\">2ページ</FONT><BR><BR>\r\n"
                                             "<A HREF=\"http://h/c.gif\" TARGET=\"_blank\"><IMG "
                                             "SRC=\"http://h/c.gif\" WIDTH=200></A>\r\n"));
}

TEST(PicturePages, PageCountsAndContents) {
    struct Case {
        int pictures;
        QList<int> perPage; // pictures on each page
        bool index;
    } cases[] = {{250, {100, 100, 50}, true}, {100, {100}, false}, {200, {100, 100}, true}};
    for (const Case& c : cases) {
        const QStringList pages =
            buildPicturePages(pictures(c.pictures), PicturePageMode::Thumbnail, 100, kApp);
        ASSERT_EQ(pages.size(), c.perPage.size()) << c.pictures;
        for (int p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].count(QStringLiteral("<IMG ")), c.perPage[p]) << c.pictures;
            EXPECT_EQ(pages[p].count(QStringLiteral("ページ目</A>")),
                      c.index ? c.perPage.size() : 0);
            EXPECT_EQ(pages[p].contains(QStringLiteral(">%1ページ</FONT>").arg(p + 1)), c.index);
            EXPECT_TRUE(
                pages[p].startsWith(QStringLiteral("<HEAD><TITLE>サムネール</TITLE></HEAD>\r\n")));
            EXPECT_TRUE(pages[p].endsWith(QStringLiteral("</A>\r\n")));
        }
        EXPECT_EQ(picturePageCount(c.pictures, 100), c.perPage.size());
    }
    EXPECT_EQ(
        buildPicturePages({QStringLiteral("http://h/a.zip")}, PicturePageMode::Cache, 20, kApp),
        QStringList{QStringLiteral("\r\n")});
    EXPECT_EQ(picturePageCount(0, 20), 0);
}

TEST(PicturePages, PicturesByLowerCaseNameKeptAsWritten) {
    const QStringList pages =
        buildPicturePages({QStringLiteral("http://h/a.zip"), QStringLiteral("http://h/PIC.JPG"),
                           QStringLiteral("http://h/b.html"), QStringLiteral("http://h/c.Jpeg")},
                          PicturePageMode::Thumbnail, 100, kApp);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].count(QStringLiteral("<IMG ")), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("SRC=\"http://h/PIC.JPG\"")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("a.zip")));
}

TEST(PicturePages, AddressesAreEscapedAndTheImageHostGetsNoSource) {
    const QStringList pages = buildPicturePages(
        {QStringLiteral("http://h/a.jpg?x=1&y=\"2\".jpg"), QStringLiteral("http://img.dyn/z.gif"),
         QStringLiteral("https://img.dyn/s.gif")},
        PicturePageMode::Thumbnail, 100, kApp, QStringLiteral("img.dyn"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral(
        "<A HREF=\"http://h/a.jpg?x=1&amp;y=&quot;2&quot;.jpg\" TARGET=\"_blank\"><IMG "
        "SRC=\"http://h/a.jpg?x=1&amp;y=&quot;2&quot;.jpg\" WIDTH=200></A>")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral(
        "<A HREF=\"http://img.dyn/z.gif\" TARGET=\"_blank\"><IMG SRC=\"\" WIDTH=200></A>")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("<IMG SRC=\"\" WIDTH=200></A>\r\n")));
    EXPECT_FALSE(pages[0].contains(u'<' + QStringLiteral("script")));
}

TEST(PicturePages, WritingReplacesItsOwnFilesOnly) {
    QTemporaryDir dir;
    const QString out = dir.path() + u'/';
    QFile old(out + QStringLiteral("WebCashTemp(9).htm"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_EQ(writePicturePages(pictures(60), PicturePageMode::Cache, 20, kApp, out), 3);
    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(
        files,
        (QStringList{QStringLiteral("WebCashTemp(1).htm"), QStringLiteral("WebCashTemp(2).htm"),
                     QStringLiteral("WebCashTemp(3).htm"), QStringLiteral("WebCashTemp(9).htm")}));
}

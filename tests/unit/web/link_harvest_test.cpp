#include "main/web/link_harvest.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

const CategoryPatterns kAll = {QStringLiteral("*"), {}, {}, {}, {}};

CategoryPatterns category(const char* item) {
    CategoryPatterns p;
    EXPECT_TRUE(categoryPatterns(QString::fromUtf8(item), &p));
    return p;
}

QStringList harvest(const QString& page, const QString& address,
                    const CategoryPatterns& patterns = kAll, HarvestRules rules = {}) {
    rules.pageAddress = address;
    return harvestText(joinPageLines(page), baseAddressOf(address), patterns, rules);
}

} // namespace

TEST(LinkHarvest, RelativeLinksTakeTheBaseOfTheGivenAddress) {
    // A page read from disk harvested with the address the user typed as its base.
    const QString page = QStringLiteral("<a href=\"pic.jpg\">p</a>");
    EXPECT_EQ(harvestText(page, QStringLiteral("http://host/dir/"), kAll, {}),
              QStringList{QStringLiteral("http://host/dir/pic.jpg")});
}

TEST(LinkHarvest, CasesOfOneLink) {
    struct Case {
        const char* page;
        const char* expected; // "" = nothing listed
    } cases[] = {
        {"<a href='pic.jpg'>x</a>", "http://h/d/pic.jpg"},
        {"<A HREF=\"sub/p.html\">x</A>", "http://h/d/sub/p.html"},
        {"<img src=img/a.gif alt=x>", "http://h/d/img/a.gif alt=x"},
        {"see ttp://host/a.zip<br> and \"q\"", "http://host/a.zip"},
        {"(see http://h/p.html)<br>\"", "http://h/p.html"},
        {"<a href=\"http://h/a//b.jpg\">", "http://h/a/b.jpg"},
        {"<a href=\"http://h/x.jpg \">", "http://h/x.jpg"},
        {"<a href=\"http://h/x.jpg\xe3\x80\x80\">", "http://h/x.jpg"},
        {"<a href=\"http://h/x.html target=_blank\">", "http://h/x.html"},
        {"<a href=\"mailto:a@b\">", ""},
        {"<a href=\"javascript:go()\">", ""},
        {"<a href=\"JavaScript:go()\">", ""},
        {"<a href=\"http://h/d/index.html\">self</a>", ""},
        {"<a href=\"http://h/unclosed", ""},
        {"<a\nhref=\"n.html\">", "http://h/d/n.html"},
        {"go to www.site.org/page.html<br>\"", "http://www.site.org/page.html"},
    };
    for (const Case& c : cases) {
        const QStringList got =
            harvest(QString::fromUtf8(c.page), QStringLiteral("http://h/d/index.html"));
        const QStringList want =
            *c.expected ? QStringList{QString::fromUtf8(c.expected)} : QStringList{};
        EXPECT_EQ(got, want) << c.page;
    }
}

TEST(LinkHarvest, DotSlashAndDotDotSlashBothStayInTheBaseFolder) {
    const QStringList got = harvest(QStringLiteral("<a href=\"./x.html\"><a href=\"../x.html\">"),
                                    QStringLiteral("http://h/a/b/"));
    EXPECT_EQ(got, QStringList{QStringLiteral("http://h/a/b/x.html")});
    EXPECT_EQ(harvest(QStringLiteral("<a href=\"../../x.html\">"), QStringLiteral("http://h/a/b/")),
              QStringList{QStringLiteral("http://h/x.html")});
}

TEST(LinkHarvest, OneLinkFoundByEveryPassIsListedOnce) {
    const QString page = QStringLiteral(
        "<a href=\"http://h/p.jpg\"><img src=\"http://h/p.jpg\"></a> http://h/p.jpg <br>\"");
    EXPECT_EQ(harvest(page, QStringLiteral("http://h/")),
              QStringList{QStringLiteral("http://h/p.jpg")});
}

TEST(LinkHarvest, PictureCategoryKeepsCaseAndRefusesQueries) {
    const QString page = QStringLiteral(
        "<a href=\"http://h/A.JPG\"><a href=\"http://h/a.jpg?x=1\"><a href=\"http://h/t.zip\">"
        "<img src=\"http://h/b.png\">");
    EXPECT_EQ(harvest(page, QStringLiteral("http://h/"), category("bmp/jpg/jpeg/gif/png")),
              (QStringList{QStringLiteral("http://h/A.JPG"), QStringLiteral("http://h/b.png")}));
    EXPECT_EQ(harvest(page, QStringLiteral("http://h/"), category("zip/lzh/rar/exe")),
              QStringList{QStringLiteral("http://h/t.zip")});
}

TEST(LinkHarvest, PassesFollowTheirSwitches) {
    const QString page =
        QStringLiteral("<a href=\"a.html\"><img src=\"b.gif\"> ttp://h/c.zip <br> \"");
    HarvestRules r;
    r.hrefPass = false;
    EXPECT_EQ(harvest(page, QStringLiteral("http://h/"), kAll, r),
              (QStringList{QStringLiteral("http://h/b.gif"), QStringLiteral("http://h/c.zip")}));
    r = {};
    r.srcPass = false;
    r.bareAddresses = false;
    EXPECT_EQ(harvest(page, QStringLiteral("http://h/"), kAll, r),
              QStringList{QStringLiteral("http://h/a.html")});
}

TEST(LinkHarvest, SecureAddressesAreAddresses) {
    const QString page = QStringLiteral(
        "<a href=\"https://s/x.jpg\"><a href=\"https://s//y.jpg\"> visit https://s/z.zip<br>\" "
        "and www.w.org/q.html<br>\" <a href=\"https://www.v.org/\">");
    EXPECT_EQ(harvest(page, QStringLiteral("https://h/")),
              (QStringList{QStringLiteral("https://s/x.jpg"), QStringLiteral("https://s/y.jpg"),
                           QStringLiteral("https://www.v.org/"), QStringLiteral("https://s/z.zip"),
                           QStringLiteral("http://www.w.org/q.html")}));
    // The plain rules know only "http://": a secure link gets the base put in front.
    HarvestRules plain;
    plain.https = false;
    plain.bareAddresses = false;
    EXPECT_EQ(harvest(QStringLiteral("<a href=\"https://s/x.jpg\">"), QStringLiteral("http://h/"),
                      kAll, plain),
              QStringList{QStringLiteral("http://h/https:/s/x.jpg")});
}

TEST(LinkHarvest, RedirectHostsAreSettingsAndOffWhenEmpty) {
    const QString page = QStringLiteral(
        "<a href=\"http://h/Jump.Example/x.jpg\"><a href=\"http://h/ref.example/y.jpg\">");
    EXPECT_EQ(harvest(page, QStringLiteral("http://h/")),
              (QStringList{QStringLiteral("http://h/Jump.Example/x.jpg"),
                           QStringLiteral("http://h/ref.example/y.jpg")}));
    HarvestRules r;
    r.redirectHost1 = QStringLiteral("jump.example");
    r.redirectHost2 = QStringLiteral("ref.example");
    EXPECT_EQ(harvest(page, QStringLiteral("http://h/"), kAll, r),
              (QStringList{QStringLiteral("http://h/x.jpg"), QStringLiteral("http://h/y.jpg")}));
    r.dropRedirect2 = false;
    EXPECT_EQ(harvest(page, QStringLiteral("http://h/"), kAll, r).value(1),
              QStringLiteral("http://h/ref.example/y.jpg"));
}

TEST(LinkHarvest, RangesAmongTheLinksAreExpandedAndRemoved) {
    const QString page =
        QStringLiteral("<a href=\"http://h/p[1-2].jpg\"><a href=\"http://h/q[08-09].jpg\">"
                       "<a href=\"http://h/r.jpg\">");
    EXPECT_EQ(harvest(page, QStringLiteral("http://h/")),
              (QStringList{QStringLiteral("http://h/r.jpg"), QStringLiteral("http://h/p1.jpg"),
                           QStringLiteral("http://h/p2.jpg"), QStringLiteral("http://h/q08.jpg"),
                           QStringLiteral("http://h/q09.jpg")}));
    HarvestRules r;
    r.expandRanges = false;
    EXPECT_EQ(harvest(page, QStringLiteral("http://h/"), kAll, r).size(), 3);
}

TEST(NumberedRange, Expansion) {
    struct Case {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"a[1-3]b", {"a1b", "a2b", "a3b"}},
        {"a[9-10]b", {"a9b", "a10b"}},
        {"a[5-2]b", {}},
        {"a[10-9]b", {}},
        {"http://host/img[08-11].jpg",
         {"http://host/img08.jpg", "http://host/img09.jpg", "http://host/img10.jpg",
          "http://host/img11.jpg"}},
        {"x[0001-0003]", {"x0001", "x0002", "x0003"}},
        {"a[12345-12346]b", {}},
        {"no range", {}},
        {"a[1-2]b[c]", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandNumberedRange(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_TRUE(isNumberedRange(QStringLiteral("http://h/p[01-10].jpg")));
    EXPECT_FALSE(isNumberedRange(QStringLiteral("a[10-9]b")));
    EXPECT_TRUE(isNumberedRange(QStringLiteral("a[1-2]")));
    EXPECT_FALSE(isNumberedRange(QStringLiteral("a[1-]")));
}

TEST(NumberedRange, MergeDropsRangesAlsoWhenTheyFollowEachOther) {
    const QStringList list = {QStringLiteral("h/a[1-2]"), QStringLiteral("h/b[1-2]"),
                              QStringLiteral("h/[1-2]/c")};
    const QStringList merged = mergeExpansions(list, {QStringLiteral("h/a1")});
    EXPECT_EQ(merged, (QStringList{QStringLiteral("h/[1-2]/c"), QStringLiteral("h/a1")}));
}

TEST(LinkHarvest, PageLinesJoinWithoutSeparator) {
    EXPECT_EQ(joinPageLines(QStringLiteral("a\r\nb\rc\nd\r\n")), QStringLiteral("abcd"));
    EXPECT_EQ(baseAddressOf(QStringLiteral("http://h/a/b.html")), QStringLiteral("http://h/a/"));
    EXPECT_EQ(baseAddressOf(QStringLiteral("nohost")), QStringLiteral("nohost"));
}

TEST(LinkHarvest, CategoryItemsAreTheBoxItems) {
    EXPECT_EQ(categoryItems().size(), 7);
    EXPECT_EQ(categoryItems().first(), QStringLiteral("(すべてのファイル)"));
    CategoryPatterns p;
    EXPECT_FALSE(categoryPatterns(QStringLiteral("分割ファイル"), &p));
    EXPECT_TRUE(categoryPatterns(QStringLiteral("rm/ram/ra/rpm"), &p));
    EXPECT_EQ(p[3], QStringLiteral("*.rpm"));
    EXPECT_TRUE(p[4].isEmpty());
}

// One page in the three line-end forms: a link broken across lines, an address at a line end
// and an attribute on the next line.
TEST(LinkHarvest, EveryLineEndFormGivesTheLinksOfTheCrLfForm) {
    const QString lines[] = {
        QStringLiteral("<html><a href="),
        QStringLiteral("\"b.html\">b</a>"),
        QStringLiteral("<img"),
        QStringLiteral("src=\"p.jpg\"> see http://h/z.zip"),
        QStringLiteral("<br>\"</html>"),
    };
    const QStringList want = {QStringLiteral("http://h/d/b.html"), QStringLiteral("http://h/d/p.jpg"),
                              QStringLiteral("http://h/z.zip")};
    for (const char* end : {"\r\n", "\n", "\r"}) {
        QString page;
        for (const QString& l : lines)
            page += l + QString::fromLatin1(end);
        const QStringList got = harvest(page, QStringLiteral("http://h/d/index.html"));
        EXPECT_EQ(got, want) << QByteArray(end).toHex().constData();
        for (const QString& l : got)
            EXPECT_FALSE(l.contains(u'\n') || l.contains(u'\r')) << l.toStdString();
    }
}

TEST(LinkHarvest, ALinkHoldingANulIsNotListed) {
    const QString page = QStringLiteral("<a href=\"a") + QChar(u'\0') +
                         QStringLiteral(".html\"><a href=\"b.html\">");
    EXPECT_EQ(harvest(page, QStringLiteral("http://h/")), QStringList{QStringLiteral("http://h/b.html")});
}

TEST(PageText, DeclaredCharsetInEitherFormOfTheMetaTag) {
    struct Case {
        const char* page;
        const char* charset;
    } cases[] = {
        {"<html><head><meta charset=\"ISO-8859-1\"></head>", "iso-8859-1"},
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=EUC-JP\">", "euc-jp"},
        {"<meta http-equiv=content-type content='text/html;charset = Shift_JIS'>", "shift_jis"},
        {"<meta name=\"description\" content=\"charsets\"><p>", ""},
        {"<p>no meta here, charset=utf-8 in text</p>", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(declaredCharset(c.page), QByteArray(c.charset)) << c.page;
}

TEST(PageText, PagesInOtherCodesGiveLinksWithoutReplacementCharacters) {
    const QString cafe = QStringLiteral("http://h/caf\u00e9.html");
    struct Case {
        const char* what;
        QByteArray bytes;
        QString link;
    } cases[] = {
        // Latin-1 without any charset named: neither UTF-8 nor Shift-JIS.
        {"latin-1", QByteArray("<a href=\"http://h/caf\xe9.html\">x</a>\n"), cafe},
        // Latin-1 named in the page, with a byte Shift-JIS would take as a lead byte.
        {"named latin-1",
         QByteArray("<meta charset=iso-8859-1>\n<a href=\"http://h/caf\xe9" "a.html\">\n"),
         QStringLiteral("http://h/caf\u00e9a.html")},
        {"utf-8", QByteArray("<a href=\"http://h/caf\xc3\xa9.html\">\n"), cafe},
        // Shift-JIS (the page's lines that are not UTF-8 stay Shift-JIS).
        {"shift-jis", QByteArray("<a href=\"http://h/\x93\xfa\x96\x7b.html\">\n"),
         QStringLiteral("http://h/\u65e5\u672c.html")},
        // A page naming a 16-bit code is not in one (its <meta> was read as ASCII).
        {"named utf-16", QByteArray("<meta charset=\"utf-16\"><a href=\"http://h/caf\xe9.html\">\n"),
         cafe},
        // EUC-JP named in the page.
        {"named euc-jp",
         QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">"
                    "<a href=\"http://h/\xc6\xfc\xcb\xdc.html\">\n"),
         QStringLiteral("http://h/\u65e5\u672c.html")},
    };
    for (const Case& c : cases) {
        const QString text = decodePage(c.bytes);
        EXPECT_FALSE(text.contains(QChar(0xFFFD))) << c.what;
        EXPECT_EQ(harvest(text, QStringLiteral("http://h/")), QStringList{c.link}) << c.what;
    }
}

TEST(PageText, LineEndsAreKeptAndACrLfPageReadsAsBefore) {
    const QByteArray crlf = "<a href=\"x\">\r\n\x93\xfa\r\nend\r\n";
    EXPECT_EQ(decodePage(crlf), QStringLiteral("<a href=\"x\">\r\n\u65e5\r\nend\r\n"));
    EXPECT_EQ(decodePage("a\rb\nc"), QStringLiteral("a\rb\nc"));
    EXPECT_EQ(decodePage("\xEF\xBB\xBFhttp://h/\xc3\xa9"), QStringLiteral("http://h/\u00e9"));
}

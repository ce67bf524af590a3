// quillon-tool harvest, expand and thumbpages run as a process.
#include "tests/support/gtest_qt.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int code = -1;
    QString out, err;
};

ToolRun tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QUILLON_TEST_APP_DIR "/quillon-tool"), args);
    ToolRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(WebVerbs, HarvestListsTheLinksOfAPageFile) {
    QTemporaryDir dir;
    const QString page = dir.path() + QStringLiteral("/p.htm");
    write(page, "<a href=\"x.jpg\">x</a> <a href=\"https://s/y.zip\">y</a>\r\n"
                "<img src='pic[1-2].png'> <a href=\"http://h/d/i.html\">self</a>\r\n");
    ToolRun r = tool({QStringLiteral("harvest"), page, QStringLiteral("http://h/d/i.html")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("http://h/d/x.jpg\nhttps://s/y.zip\nhttp://h/d/pic1.png\n"
                                    "http://h/d/pic2.png\n"));
    r = tool({QStringLiteral("harvest"), QStringLiteral("--category"),
              QStringLiteral("zip/lzh/rar/exe"), QStringLiteral("--no-https"), page,
              QStringLiteral("http://h/d/i.html")});
    EXPECT_EQ(r.out, QStringLiteral("http://h/d/https:/s/y.zip\n"));
    r = tool({QStringLiteral("harvest"), QStringLiteral("--category"), QStringLiteral("nope"), page,
              QStringLiteral("http://h/")});
    EXPECT_NE(r.code, 0);
    r = tool({QStringLiteral("harvest"), dir.path() + QStringLiteral("/missing"),
              QStringLiteral("http://h/")});
    EXPECT_EQ(r.code, 1);
}

TEST(WebVerbs, ExpandPrintsTheRange) {
    EXPECT_EQ(tool({QStringLiteral("expand"), QStringLiteral("http://h/a[08-10].jpg")}).out,
              QStringLiteral("http://h/a08.jpg\nhttp://h/a09.jpg\nhttp://h/a10.jpg\n"));
    const ToolRun none = tool({QStringLiteral("expand"), QStringLiteral("http://h/a.jpg")});
    EXPECT_EQ(none.code, 0);
    EXPECT_TRUE(none.out.isEmpty());
}

TEST(WebVerbs, ThumbpagesWritesThePagesAndPrintsTheCount) {
    QTemporaryDir dir;
    const QString list = dir.path() + QStringLiteral("/list.txt");
    QByteArray text;
    for (int i = 0; i < 250; ++i)
        text += "http://h/" + QByteArray::number(i) + ".jpg\r\n";
    text += "http://h/a.zip\r\n";
    write(list, text);
    const QString out = dir.path() + QStringLiteral("/out");
    QDir().mkpath(out);
    write(out + QStringLiteral("/keep.txt"), "x");
    ToolRun r = tool({QStringLiteral("thumbpages"), QStringLiteral("--mode"),
                      QStringLiteral("thumb"), QStringLiteral("--per"), QStringLiteral("100"),
                      QStringLiteral("--appdir"), QStringLiteral("/opt/q/"), list, out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("3\n"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("WebTemp(1).htm"), QStringLiteral("WebTemp(2).htm"),
                           QStringLiteral("WebTemp(3).htm"), QStringLiteral("keep.txt")}));
    QFile p3(out + QStringLiteral("/WebTemp(3).htm"));
    ASSERT_TRUE(p3.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(p3.readAll());
    EXPECT_TRUE(
        page.contains(QStringLiteral("<A HREF=\"/opt/q/WebTemp(1).htm\">1ページ目</A>　\r\n")));
    EXPECT_EQ(page.count(QStringLiteral("<IMG ")), 50);
    r = tool({QStringLiteral("thumbpages"), QStringLiteral("--mode"), QStringLiteral("cache"),
              QStringLiteral("--per"), QStringLiteral("20"), QStringLiteral("--appdir"),
              QStringLiteral("/opt/q/"), QStringLiteral("--host"), QStringLiteral("h"), list, out});
    EXPECT_EQ(r.out, QStringLiteral("13\n"));
    QFile c1(out + QStringLiteral("/WebCashTemp(1).htm"));
    ASSERT_TRUE(c1.open(QIODevice::ReadOnly));
    EXPECT_TRUE(c1.readAll().contains("<IMG SRC=\"\" WIDTH=200>"));
    EXPECT_EQ(tool({QStringLiteral("thumbpages"), QStringLiteral("--mode"), QStringLiteral("x"),
                    list, out})
                  .code,
              2);
}

#include "common/exchange_address.h"
#include "tests/support/gtest_qt.h"
#include "tools/downloader/exchange.h"
#include "tools/downloader/fetch.h"

#include <gtest/gtest.h>

using namespace quillon::downloader;

TEST(Exchange, SplitsAddressTargetAndMode) {
    struct Case {
        const char* text;
        const char* address;
        const char* target;
        qint64 mode;
    } cases[] = {
        {"http://h/x.html////app/ramdl.tmp///0", "http://h/x.html", "/app/ramdl.tmp", 0},
        {"http://host/dir/////app/ramdl.tmp///0", "http://host/dir/", "/app/ramdl.tmp", 0},
        {"https://h/a.jpg////a b/ramdl.tmp///1023", "https://h/a.jpg", "/a b/ramdl.tmp", 1023},
        {"http://h/a///rel/t///5", "http://h/a", "rel/t", 5},
        {"http://h/a////t///x", "http://h/a", "/t", 0},
    };
    for (const Case& c : cases) {
        const Exchange e = parseExchange(QString::fromUtf8(c.text));
        EXPECT_TRUE(e.valid) << c.text;
        EXPECT_EQ(e.address, QString::fromUtf8(c.address)) << c.text;
        EXPECT_EQ(e.target, QString::fromUtf8(c.target)) << c.text;
        EXPECT_EQ(e.mode, c.mode) << c.text;
    }
    EXPECT_FALSE(parseExchange(QString()).valid);
    EXPECT_FALSE(parseExchange(QStringLiteral("no separators")).valid);
}

TEST(Exchange, ArgumentRoundTripsThroughTheQuotes) {
    const QString arg =
        exchangeArgument(QStringLiteral("http://h/d/"), QStringLiteral("/tmp/q dir/ramdl.tmp"), 0);
    EXPECT_EQ(arg, QStringLiteral("\"http://h/d/////tmp/q dir/ramdl.tmp///0\""));
    const Exchange e = parseExchange(unquote(arg));
    EXPECT_EQ(e.address, QStringLiteral("http://h/d/"));
    EXPECT_EQ(e.target, QStringLiteral("/tmp/q dir/ramdl.tmp"));
    EXPECT_EQ(unquote(QStringLiteral("\"")), QString());
    EXPECT_EQ(unquote(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(Exchange, AddressesWithRunsOfSlashesComeBackWhole) {
    const QString target = QStringLiteral("/app dir/Temp.gif");
    for (const char* address : {
             "http://h/a////b.gif",          // a run that reads as the separator
             "http://h/p////app dir/moved",  // one that would move the target
             "http://h/d//",                 // ending in a run
             "http://h/d/",                  // ending in one "/"
             "http:///x",                    // a run right after the scheme
             "http://h/a///5",               // a run and a number, like a mode
             "http://h/%2F%2f%25%252F%2//%", // the escapes themselves, and cut ones
             "h//a////b",                    // no scheme
             "a///b://c////d",               // not a scheme before "://"
         }) {
        const QString a = QString::fromUtf8(address);
        const QString arg = exchangeArgument(a, target, 0);
        // Past the scheme's "//", the written address holds no "//".
        const QString written = arg.mid(1, arg.indexOf(QStringLiteral("///") + target) - 1);
        EXPECT_FALSE(
            written.mid(quillon::exchangeSchemeLength(written)).contains(QStringLiteral("//")))
            << address;
        const Exchange e = parseExchange(unquote(arg));
        EXPECT_TRUE(e.valid) << address;
        EXPECT_EQ(e.address, a) << address;
        EXPECT_EQ(e.target, target) << address;
        EXPECT_EQ(e.mode, 0) << address;
    }
}

TEST(Exchange, AppDirIsTheFolderAboveTheProgramFolder) {
    EXPECT_EQ(appDirFromOwnDir(QStringLiteral("/x/app/prg/DLPRG")), QStringLiteral("/x/app"));
    EXPECT_EQ(appDirFromOwnDir(QStringLiteral("/x/app/prg/DLPRG/")), QStringLiteral("/x/app"));
    EXPECT_EQ(appDirFromOwnDir(QStringLiteral("/elsewhere")), QStringLiteral("/elsewhere"));
}

TEST(HeadFile, QuotedFirstCharactersWithLineEnd) {
    EXPECT_EQ(headFileContents("0123456789", 4), QByteArray("\"0123\"\r\n"));
    EXPECT_EQ(headFileContents("abc", 1023), QByteArray("\"abc\"\r\n"));
    EXPECT_EQ(headFileContents("", 10), QByteArray("\"\"\r\n"));
    // A read that stopped inside a character does not turn the text into another code page.
    QByteArray cut = QStringLiteral("あい").toUtf8();
    cut.chop(1);
    EXPECT_EQ(headFileContents(cut, 10), QStringLiteral("\"あ\"\r\n").toUtf8());
}

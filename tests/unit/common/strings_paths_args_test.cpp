#include "common/args.h"
#include "common/paths.h"
#include "common/strings.h"

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

TEST(Strings, PositionsCountFromOne) {
    EXPECT_EQ(str::find(QStringLiteral("abcabc"), QStringLiteral("c")), 3);
    EXPECT_EQ(str::find(QStringLiteral("abcabc"), QStringLiteral("c"), 4), 6);
    EXPECT_EQ(str::find(QStringLiteral("abc"), QStringLiteral("x")), 0);
    EXPECT_EQ(str::find(QStringLiteral("abc"), QStringLiteral("a"), 9), 0);
    EXPECT_EQ(str::findNoCase(QStringLiteral("Movie.AVI"), QStringLiteral(".avi")), 6);
    EXPECT_EQ(str::findLast(QStringLiteral("a/b/c"), QStringLiteral("/")), 4);
    EXPECT_EQ(str::findLast(QStringLiteral("abc"), QStringLiteral("/")), 0);
    EXPECT_EQ(str::mid(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
    EXPECT_EQ(str::mid(QStringLiteral("abcdef"), 4), QStringLiteral("def"));
    EXPECT_EQ(str::mid(QStringLiteral("abc"), 5), QString());
    EXPECT_EQ(str::left(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(str::right(QStringLiteral("abc"), 2), QStringLiteral("bc"));
}

TEST(Paths, ExtensionNameFolderJoin) {
    EXPECT_EQ(paths::extensionOf(QStringLiteral("a.b.mpg")), QStringLiteral("mpg"));
    EXPECT_EQ(paths::extensionOf(QStringLiteral("noext")), QString());
    EXPECT_EQ(paths::extensionOf(QStringLiteral("end.")), QString());
    EXPECT_EQ(paths::fileNameOf(QStringLiteral("/m/x.zip")), QStringLiteral("x.zip"));
    EXPECT_EQ(paths::fileNameOf(QStringLiteral("x.zip")), QStringLiteral("x.zip"));
    EXPECT_EQ(paths::folderOf(QStringLiteral("/m/x.zip")), QStringLiteral("/m"));
    EXPECT_EQ(paths::folderOf(QStringLiteral("/x.zip")), QStringLiteral("/"));
    EXPECT_EQ(paths::join(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
    EXPECT_EQ(paths::join(QStringLiteral("/a/"), QStringLiteral("x")), QStringLiteral("/a/x"));
    EXPECT_EQ(paths::join(QStringLiteral("/a"), QStringLiteral("/x")), QStringLiteral("/a/x"));
    EXPECT_EQ(paths::withTrailingSlash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(paths::withTrailingSlash(QStringLiteral("/a/")), QStringLiteral("/a/"));
}

TEST(Args, QuoteRuleAndJoining) {
    EXPECT_EQ(stripArgumentQuotes(QStringLiteral("\"/a b/c.avi\"")), QStringLiteral("/a b/c.avi"));
    EXPECT_EQ(stripArgumentQuotes(QStringLiteral("/a b/c.avi")), QStringLiteral("/a b/c.avi"));
    EXPECT_EQ(stripArgumentQuotes(QStringLiteral("\"")), QString());
    EXPECT_EQ(stripArgumentQuotes(QString()), QString());
    // Typed by a person without quotes: the shell split the path at its blank.
    EXPECT_EQ(companionArgument({QStringLiteral("/my"), QStringLiteral("files/x.zip")}),
              QStringLiteral("/my files/x.zip"));
    // Started by the program: one argument holding the quoted text.
    EXPECT_EQ(companionArgument({QStringLiteral("\"/my files/x.zip\"")}),
              QStringLiteral("/my files/x.zip"));
    EXPECT_EQ(companionArgument({}), QString());
}

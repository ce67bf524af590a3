#include "tools/rollcall/list_export.h"

#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace quillon::rollcall {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRule = QString(74, u'=');

QString titleBlock(const QString& title = QStringLiteral("ファイルリスト")) {
    return kRule + kCrLf + u' ' + title + QStringLiteral("(2026/3/7版)") + kCrLf + kRule + kCrLf +
           kCrLf + kCrLf;
}

Options fixedOptions(QMap<QString, qint64> sizes, bool withExtension = true) {
    Options o;
    o.date = QDate(2026, 3, 7);
    o.withExtension = withExtension;
    o.sizeOf = [sizes](const QString& full) { return sizes.value(full.mid(full.lastIndexOf(u'/') + 1)); };
    return o;
}

TEST(ListExport, ListIsSortedWithoutRegardToCaseWithFullPaths) {
    const FileList l = makeFileList("/d", {"b.txt", "A.txt", "a.txt", "C"});
    EXPECT_EQ(l.names, (QStringList{"A.txt", "a.txt", "b.txt", "C"}));
    EXPECT_EQ(l.fullPaths.first(), QStringLiteral("/d/A.txt"));
    EXPECT_EQ(makeFileList("/d/", {"x"}).fullPaths.first(), QStringLiteral("/d/x"));
}

TEST(ListExport, WidthsCountCp932Bytes) {
    EXPECT_EQ(nameColumnWidth({}), 0);
    EXPECT_EQ(nameColumnWidth({"abc", "日本語.txt", "ｶﾅ"}), 10);
    EXPECT_EQ(groupKey("foo bar baz"), QStringLiteral("foo "));
    EXPECT_EQ(groupKey("foobar"), QString());
    EXPECT_EQ(withoutExtension("a.tar.gz"), QStringLiteral("a.tar"));
    EXPECT_EQ(withoutExtension("README"), QStringLiteral("README"));
    EXPECT_EQ(withoutExtension(".profile"), QStringLiteral(".profile"));
    EXPECT_EQ(sizeText(5), QStringLiteral("05"));
    EXPECT_EQ(sizeText(0), QStringLiteral("00"));
    EXPECT_EQ(sizeText(3000000000LL), QStringLiteral("3,000,000,000"));
}

TEST(ListExport, EmptyFolderIsTheTitleBlockAlone) {
    const FileList l = makeFileList("/d", {});
    const Options o = fixedOptions({});
    EXPECT_EQ(documentText(l, o), titleBlock());
    EXPECT_EQ(htmlPage(l, o), kRule + "<BR>\r\n ファイルリスト(2026/3/7版)<BR>\r\n" + kRule +
                                  "<BR>\r\n<BR>\r\n<BR>\r\n</TABLE>\r\n");
}

TEST(ListExport, GroupsByFirstWordAndPadsTheColumns) {
    const FileList l = makeFileList("/d", {"foo a.txt", "foo b.txt", "plain.bin"});
    const Options o = fixedOptions({{"foo a.txt", 5}, {"foo b.txt", 0}, {"plain.bin", 1234567}});
    // W = 9; name column W + 2; size column right-aligned in 16.
    const QString expected = titleBlock() + kCrLf + kCrLf +
                             "foo a.txt  " + QString(14, u' ') + "05 バイト" + kCrLf +
                             "foo b.txt  " + QString(14, u' ') + "00 バイト" + kCrLf + kCrLf +
                             kCrLf + "plain.bin  " + QString(7, u' ') + "1,234,567 バイト" + kCrLf;
    EXPECT_EQ(documentText(l, o), expected);
}

TEST(ListExport, FirstNameWithoutBlankAddsNoGroupBreak) {
    const FileList l = makeFileList("/d", {"a.txt", "b.txt"});
    const QString doc = documentText(l, fixedOptions({}));
    EXPECT_TRUE(doc.startsWith(titleBlock() + "a.txt"));
}

TEST(ListExport, DoubleWidthNamesLineUp) {
    const FileList l = makeFileList("/d", {"日本.txt", "ab.txt"});
    const QString doc = documentText(l, fixedOptions({{"日本.txt", 10}, {"ab.txt", 10}}));
    const QStringList lines = doc.split(kCrLf);
    // W = 8: "ab.txt" + 4 blanks, "日本.txt" (8 bytes) + 2 blanks.
    EXPECT_TRUE(lines.contains("ab.txt    " + QString(14, u' ') + "10 バイト"));
    EXPECT_TRUE(lines.contains("日本.txt  " + QString(14, u' ') + "10 バイト"));
}

TEST(ListExport, ExtensionSwitchClearedCutsTheExtensionButPadsByTheWholeName) {
    const FileList l = makeFileList("/d", {"long.name", "README"});
    const QString doc = documentText(l, fixedOptions({}, false));
    const QStringList lines = doc.split(kCrLf);
    // W = 9. "long.name" -> "long" + 0 blanks; "README" kept whole + 3 blanks.
    EXPECT_TRUE(lines.contains("long" + QString(14, u' ') + "00 バイト"));
    EXPECT_TRUE(lines.contains("README   " + QString(14, u' ') + "00 バイト"));
}

TEST(ListExport, HtmlPageTablesRowsAndEscaping) {
    const QString start = QStringLiteral(
        "<BR>\r\n<BR>\r\n<TABLE BORDER=\"1\" STYLE=\"text-align: center\" BORDERCOLOR=\"orange\" "
        "CELLSPACING=\"0\" CELLPADDIDING=\"0\">\r\n");
    ASSERT_EQ(start.size(), 114);
    const FileList l = makeFileList("/d", {"x a.txt", "<b>&.htm"});
    const QString page = htmlPage(l, fixedOptions({{"x a.txt", 7}, {"<b>&.htm", 2048}}));
    const QString head = kRule + "<BR>\r\n ファイルリスト(2026/3/7版)<BR>\r\n" + kRule +
                         "<BR>\r\n<BR>\r\n<BR>\r\n";
    // W = 8: column 7 × 8 + 40 = 96. "<b>&.htm" has no blank: its group comes first.
    const QString expected =
        head + start +
        "<TR><TD WIDTH=\"96\" STYLE=\"text-align: left\">&lt;b&gt;&amp;.htm</TD>"
        "<TD WIDTH=\"144\" STYLE=\"text-align: right\">2,048 バイト</TD></TR>\r\n" +
        "</TABLE>\r\n" + start +
        "<TR><TD WIDTH=\"96\" STYLE=\"text-align: left\">x a.txt</TD>"
        "<TD WIDTH=\"144\" STYLE=\"text-align: right\">07 バイト</TD></TR>\r\n" +
        "</TABLE>\r\n";
    EXPECT_EQ(page, expected);
    const QString cut = htmlPage(l, fixedOptions({}, false));
    EXPECT_TRUE(cut.contains("<TD WIDTH=\"76\" STYLE=\"text-align: left\">x a</TD>"));
}

TEST(ListExport, SaveFormats) {
    const FileList l = makeFileList("/d d", {"b.mp3", "a.ogg", "NOEXT"});
    const Options o = fixedOptions({});
    EXPECT_EQ(saveText(Format::M3u, l, o, {}), "/d d/a.ogg\r\n/d d/b.mp3\r\n/d d/NOEXT\r\n");
    EXPECT_EQ(saveText(Format::Names, l, o, {}), "a\r\nb\r\nNOEXT\r\n");
    EXPECT_EQ(saveText(Format::Text, l, o, "edited"), "edited\r\n");
    EXPECT_EQ(saveText(Format::Html, l, o, {}), htmlPage(l, o) + kCrLf);
    EXPECT_EQ(saveTypeDescriptions(),
              (QStringList{"テキスト ファイル (*.txt)", "Web ページ (*.htm)",
                           "リストファイル (*.m3u)", "単純テキスト ファイル (*.txt)"}));
    EXPECT_EQ(defaultExtension(Format::Names), QStringLiteral(".txt"));
    EXPECT_EQ(defaultExtension(Format::Html), QStringLiteral(".htm"));
}

TEST(ListExport, FolderOnDiskListsFilesOnlyWithPresentSizes) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    for (const auto& [name, size] : {std::pair{"b.bin", 3}, {".hidden", 1}, {"A.txt", 12}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }
    const FileList l = listFolder(dir.path());
    EXPECT_EQ(l.names, (QStringList{".hidden", "A.txt", "b.bin"}));
    Options o;
    o.date = QDate(2026, 3, 7);
    EXPECT_TRUE(documentText(l, o).contains("b.bin    " + QString(14, u' ') + "03 バイト"));
    // Sizes are read again for every build.
    QFile f(dir.filePath("b.bin"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(20, 'y'));
    f.close();
    EXPECT_TRUE(documentText(l, o).contains("b.bin    " + QString(14, u' ') + "23 バイト"));
}

} // namespace
} // namespace quillon::rollcall

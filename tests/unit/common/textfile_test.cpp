#include "common/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void putBytes(const QString& path, const QByteArray& b) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// "日本" in Shift-JIS.
const QByteArray kSjisNihon("\x93\xfa\x96\x7b");

class TextFileTest : public ::testing::Test {
protected:
    void TearDown() override { qunsetenv("QUILLON_CODEPAGE"); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(TextFileTest, WritesCrLfAndReadsBothLineEnds) {
    const QString p = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(textfile::writeLines(p, {QStringLiteral("one"), QStringLiteral("二")}));
    EXPECT_EQ(bytesOf(p), QByteArray("one\r\n\xe4\xba\x8c\r\n"));
    EXPECT_EQ(textfile::readLines(p), (QStringList{QStringLiteral("one"), QStringLiteral("二")}));

    putBytes(p, "a\nb\r\nc");
    EXPECT_EQ(textfile::readLines(p), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    putBytes(p, "a\r\n\r\nb\r\n");
    EXPECT_EQ(textfile::readLines(p), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

TEST_F(TextFileTest, NonUtf8FileIsReadAsShiftJis) {
    const QString p = dir.filePath(QStringLiteral("sjis.txt"));
    putBytes(p, kSjisNihon + "\r\n");
    EXPECT_EQ(textfile::readLines(p), QStringList{QStringLiteral("日本")});
}

TEST_F(TextFileTest, Cp932CodePageWritesShiftJis) {
    qputenv("QUILLON_CODEPAGE", "cp932");
    const QString p = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(textfile::writeLines(p, {QStringLiteral("日本")}));
    EXPECT_EQ(bytesOf(p), kSjisNihon + "\r\n");
    EXPECT_EQ(textfile::readLines(p), QStringList{QStringLiteral("日本")});
}

TEST_F(TextFileTest, MissingFileReportsFailure) {
    bool ok = true;
    EXPECT_TRUE(textfile::readLines(dir.filePath(QStringLiteral("none")), &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(textfile::write(dir.filePath(QStringLiteral("no/such/dir/x")), QStringLiteral("x")));
}

TEST_F(TextFileTest, AtomicWriteLeavesOnlyTheFile) {
    const QString p = dir.filePath(QStringLiteral("keep.ini"));
    ASSERT_TRUE(textfile::write(p, QStringLiteral("old\r\n")));
    ASSERT_TRUE(textfile::write(p, QStringLiteral("new\r\n")));
    EXPECT_EQ(bytesOf(p), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.ini")});
}

TEST(TextFileWidth, Cp932Widths) {
    EXPECT_EQ(textfile::cp932Width(QStringLiteral("abc")), 3);
    EXPECT_EQ(textfile::cp932Width(QStringLiteral("あい")), 4);
    EXPECT_EQ(textfile::cp932Width(QStringLiteral("ｱa全")), 4);
}

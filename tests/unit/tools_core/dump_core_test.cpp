#include "tools/binary/dump_core.h"

#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace quillon::binary {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

ByteAt fromBytes(const QByteArray& bytes) {
    return [bytes](qint64 pos) -> std::optional<unsigned char> {
        return pos <= bytes.size() ? static_cast<unsigned char>(bytes[pos - 1]) : 0;
    };
}

// The header line: the text between the header title and the first sample.
QString headerLine(const QString& dump) {
    const QString start = QStringLiteral("----ヘッダ----") + kCrLf + kCrLf;
    const qsizetype end = dump.indexOf(kCrLf + kCrLf + kCrLf);
    return dump.mid(start.size(), end - start.size());
}

TEST(DumpCore, HeaderShowsPrintableBytesAndDotsForTheRest) {
    QByteArray bytes("MZ");
    bytes.append(QByteArray(10, '\0'));
    bytes.append(" ~!\x7f\xff", 5);
    const QString header = headerLine(dumpText(fromBytes(bytes)));
    ASSERT_EQ(header.size(), 329);
    EXPECT_EQ(header.left(17), QStringLiteral("MZ..........") + QStringLiteral(".~!.."));
    // Beyond the end of the file: zero bytes, shown as dots.
    EXPECT_EQ(header.mid(17), QString(329 - 17, u'.'));
}

TEST(DumpCore, SamplesHaveTheirHeadingsAndEverySecondByteInHex) {
    QByteArray bytes(80063, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    const QString dump = dumpText(fromBytes(bytes));
    const QString third = QStringLiteral("-10000から10063バイト-");
    ASSERT_TRUE(dump.contains(kCrLf + kCrLf + kCrLf + QStringLiteral("----内部データ----") +
                              kCrLf + kCrLf + third + kCrLf));
    EXPECT_EQ(dump.count(QStringLiteral("----内部データ----")), 7);
    // Position p holds (p - 1) % 251.
    QString expected;
    for (qint64 p = 10000; p <= 10063; p += 2)
        expected += QStringLiteral("%1 ").arg((p - 1) % 251, 2, 16, QLatin1Char('0')).toUpper();
    const qsizetype at = dump.indexOf(third) + third.size() + 2;
    EXPECT_EQ(dump.mid(at, 32 * 3), expected);
    EXPECT_TRUE(dump.endsWith(QStringLiteral("-80000から80063バイト-") + kCrLf +
                              [&] {
                                  QString s;
                                  for (qint64 p = 80000; p <= 80063; p += 2)
                                      s += QStringLiteral("%1 ")
                                               .arg((p - 1) % 251, 2, 16, QLatin1Char('0'))
                                               .toUpper();
                                  return s;
                              }()));
}

TEST(DumpCore, ByteValuesAreWrittenAsTwoUpperCaseDigits) {
    QByteArray bytes(1001, '\0');
    bytes[999] = 10;   // position 1000
    bytes[1000] = char(255);
    bytes.append(char(255)); // position 1002
    const QString dump = dumpText(fromBytes(bytes));
    EXPECT_TRUE(dump.contains(QStringLiteral("-1000から1063バイト-\r\n0A FF 00 ")));
}

TEST(DumpCore, ShortFileReadsZerosBeyondItsEnd) {
    const QString dump = dumpText(fromBytes("abc"));
    EXPECT_TRUE(dump.contains(QStringLiteral("-5000から5063バイト-\r\n") +
                              QStringLiteral("00 ").repeated(32)));
}

TEST(DumpCore, FailingReadEndsTheTextThere) {
    const QString dump = dumpText([](qint64 pos) -> std::optional<unsigned char> {
        if (pos > 5)
            return std::nullopt;
        return 'A';
    });
    EXPECT_EQ(dump, QStringLiteral("----ヘッダ----\r\n\r\nAAAAA"));
}

TEST(DumpCore, LabelsAndAFileOnDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a b.bin"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MZ\0\0", 4);
    f.close();
    const Preview p = previewFile(path);
    EXPECT_EQ(p.name, QStringLiteral("ファイル名 [ a b.bin ]"));
    EXPECT_EQ(p.size, QStringLiteral("サイズ [ 4 byte ]"));
    EXPECT_TRUE(headerLine(p.dump).startsWith(QStringLiteral("MZ..")));

    const Preview missing = previewFile(dir.filePath(QStringLiteral("none.bin")));
    EXPECT_EQ(missing.name, QStringLiteral("ファイル名 [ none.bin ]"));
    EXPECT_TRUE(missing.size.isEmpty());
    EXPECT_TRUE(missing.dump.isEmpty());
    // A folder has a size but no bytes to show.
    const Preview folder = previewFile(dir.path());
    EXPECT_TRUE(folder.dump.isEmpty());
}

} // namespace
} // namespace quillon::binary

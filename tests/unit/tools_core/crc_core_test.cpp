#include "tools/checkwell/crc_core.h"

#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>
#include <vector>

namespace quillon::checkwell {
namespace {

// Bit by bit, the way the parameters define the two CRCs: the reference for the fast forms.
quint16 slowCrc16(const QByteArray& data) {
    quint16 r = 0xFFFF;
    for (const char c : data) {
        r ^= quint8(c);
        for (int b = 0; b < 8; ++b)
            r = (r & 1) ? quint16((r >> 1) ^ 0x8408) : quint16(r >> 1);
    }
    return r;
}
quint32 slowCrc32(const QByteArray& data) {
    quint32 r = 0xFFFFFFFF;
    for (const char c : data) {
        r ^= quint8(c);
        for (int b = 0; b < 8; ++b)
            r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    }
    return ~r;
}

class CrcFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

TEST(CrcCore, CheckValuesOfTheNineDigits) {
    const QByteArray text("123456789");
    const auto* p = reinterpret_cast<const unsigned char*>(text.constData());
    EXPECT_EQ(resultText(16, crc16Update(0xFFFF, p, 9)), QStringLiteral("6F91"));
    EXPECT_EQ(resultText(32, ~crc32Update(0xFFFFFFFF, p, 9)), QStringLiteral("CBF43926"));
}

TEST(CrcCore, TableEntriesOfThePolynomial) {
    EXPECT_EQ(crc16TableEntry(0), 0x0000);
    EXPECT_EQ(crc16TableEntry(1), 0x1189);
    EXPECT_EQ(crc16TableEntry(255), 0x0F78);
}

TEST(CrcCore, FastFormsMatchTheBitwiseDefinitionAtEveryLengthAndSplit) {
    std::mt19937 rng(7);
    QByteArray data(1000, Qt::Uninitialized);
    for (char& c : data)
        c = char(rng());
    for (int len : {0, 1, 2, 15, 16, 17, 31, 33, 255, 1000}) {
        const QByteArray part = data.left(len);
        const auto* p = reinterpret_cast<const unsigned char*>(part.constData());
        EXPECT_EQ(crc16Update(0xFFFF, p, std::size_t(len)), slowCrc16(part)) << len;
        EXPECT_EQ(~crc32Update(0xFFFFFFFF, p, std::size_t(len)), slowCrc32(part)) << len;
        // Fed in two pieces, the register carries over.
        const int cut = len / 3;
        quint16 r16 = crc16Update(0xFFFF, p, std::size_t(cut));
        r16 = crc16Update(r16, p + cut, std::size_t(len - cut));
        EXPECT_EQ(r16, slowCrc16(part)) << len;
        quint32 r32 = crc32Update(0xFFFFFFFF, p, std::size_t(cut));
        r32 = crc32Update(r32, p + cut, std::size_t(len - cut));
        EXPECT_EQ(~r32, slowCrc32(part)) << len;
    }
}

TEST(CrcCore, LargeBlocksHashedInPiecesGiveTheSameCrc) {
    std::mt19937 rng(11);
    QByteArray data((9 << 20) + 7, Qt::Uninitialized);
    for (char& c : data)
        c = char(rng());
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const quint32 whole = slowCrc32(data);
    EXPECT_EQ(~crc32Update(0xFFFFFFFF, p, std::size_t(data.size())), whole);
    // Continued from a register that is not the initial one.
    const std::size_t cut = 12345;
    const quint32 r = crc32Update(0xFFFFFFFF, p, cut);
    EXPECT_EQ(~crc32Update(r, p + cut, std::size_t(data.size()) - cut), whole);
}

TEST(CrcCore, ArgumentSplitsAtTheLastBlankAndTheLastSlashBlank) {
    struct Case {
        QString text;
        QString path;
        int width;
        qint64 chunk;
    } cases[] = {
        {"/tmp/a.bin/ 32 15", "/tmp/a.bin", 32, 15000000},
        {"/tmp/my files/x y.bin/ 16 3", "/tmp/my files/x y.bin", 16, 3000000},
        {"/tmp/odd/ name/ 2/b.bin/ 32 1", "/tmp/odd/ name/ 2/b.bin", 32, 1000000},
        // A chunk size of nothing would never move on: one million at least.
        {"/tmp/a.bin/ 32 0", "/tmp/a.bin", 32, 1000000},
        // A size too large to count in bytes stops at a million millions.
        {"/tmp/a.bin/ 32 9223372036854775807", "/tmp/a.bin", 32, qint64(1000000) * 1000000},
        {"/tmp/a.bin", "/tmp/a.bin", 0, 15000000},
    };
    for (const Case& c : cases) {
        const std::optional<Request> r = parseArgument(c.text);
        ASSERT_TRUE(r) << c.text.toStdString();
        EXPECT_EQ(r->path, c.path);
        EXPECT_EQ(r->width, c.width) << c.text.toStdString();
        EXPECT_EQ(r->chunkBytes, c.chunk) << c.text.toStdString();
    }
    EXPECT_FALSE(parseArgument(QString()));
}

TEST(CrcCore, TextsOfTheWindow) {
    EXPECT_EQ(resultLine(32, "CBF43926"), QStringLiteral("CRC値(32bit)[ CBF43926 ]"));
    EXPECT_EQ(resultLine(16, "6F91"), QStringLiteral("CRC値(16bit)[ 6F91 ]"));
    EXPECT_EQ(resultLine(8, "00"), QString());
    EXPECT_EQ(elapsedText(1500), QStringLiteral("   処理時間[ 1.5秒 ]"));
    EXPECT_EQ(elapsedText(0), QStringLiteral("   処理時間[ 0秒 ]"));
    EXPECT_EQ(elapsedText(12345), QStringLiteral("   処理時間[ 12.345秒 ]"));
    EXPECT_EQ(byteLabel(1), QStringLiteral("01 byte"));
    EXPECT_EQ(byteLabel(1234567), QStringLiteral("1,234,567 byte"));
    EXPECT_EQ(resultText(16, 0x0A), QStringLiteral("000A"));
}

TEST_F(CrcFiles, EmptyFileGivesTheInitialRegisters) {
    const QString path = write("empty", {});
    EXPECT_EQ(computeFileCrc(path, 16, 1000000).result, QStringLiteral("FFFF"));
    EXPECT_EQ(computeFileCrc(path, 32, 1000000).result, QStringLiteral("00000000"));
}

TEST_F(CrcFiles, OneByteFileGetsItsRealCrc) {
    const QString path = write("one", "A");
    const Outcome c16 = computeFileCrc(path, 16, 1000000);
    const Outcome c32 = computeFileCrc(path, 32, 1000000);
    EXPECT_EQ(c16.status, Outcome::Done);
    EXPECT_EQ(c16.value, slowCrc16("A"));
    EXPECT_EQ(c32.result, QStringLiteral("D3D99E8B"));
}

TEST_F(CrcFiles, PathWithBlanksIsReadWhole) {
    const QString path = write("a b c.txt", "123456789");
    const std::optional<Request> r = parseArgument(path + QStringLiteral("/ 16 15"));
    ASSERT_TRUE(r);
    EXPECT_EQ(computeFileCrc(r->path, r->width, r->chunkBytes).result, QStringLiteral("6F91"));
}

TEST_F(CrcFiles, TwentyMillionBytesInChunksOfFifteenMillionShowZeroThenSeventyFive) {
    QByteArray data(20000000, '\0');
    for (int i = 0; i < data.size(); i += 4099)
        data[i] = char(i);
    const QString path = write("big", data);
    std::vector<Event> events;
    const Outcome o = computeFileCrc(path, 32, 15000000, [&](const Event& e) {
        events.push_back(e);
        return true;
    });
    ASSERT_EQ(o.status, Outcome::Done);
    EXPECT_EQ(o.value, slowCrc32(data));
    std::vector<int> shown;
    for (const Event& e : events)
        if (e.kind == Event::ChunkStart)
            shown.push_back(percentAt(e.offset, e.size));
    EXPECT_EQ(shown, (std::vector<int>{0, 75}));
    EXPECT_EQ(events.size(), 4u); // start and read of each chunk
}

TEST_F(CrcFiles, MissingFileIsAFailureNotAValue) {
    const Outcome o = computeFileCrc(dir.filePath("none"), 32, 1000000);
    EXPECT_EQ(o.status, Outcome::ReadFailed);
    EXPECT_TRUE(o.result.isEmpty());
    EXPECT_EQ(computeFileCrc(write("x", "1"), 24, 1000000).status, Outcome::NoWidth);
}

TEST_F(CrcFiles, StopFlagEndsTheRun) {
    const QString path = write("two", QByteArray(30000000, 'x'));
    for (const int width : {16, 32}) {
        std::atomic<bool> stop{false};
        int chunks = 0;
        const Outcome o = computeFileCrc(
            path, width, 10000000,
            [&](const Event& e) {
                if (e.kind == Event::ChunkStart && ++chunks == 2)
                    stop = true;
                return true;
            },
            &stop);
        EXPECT_EQ(o.status, Outcome::Stopped) << width;
        EXPECT_EQ(chunks, 2) << width;
    }
}

// Chunks read in several pieces at once, with lengths that split unevenly, against the
// bitwise CRCs of the same random bytes.
TEST_F(CrcFiles, FileCrcsMatchTheBitwiseDefinitionForEveryChunkSplit) {
    std::mt19937 rng(7);
    QByteArray data(18000001, Qt::Uninitialized);
    for (char& c : data)
        c = char(rng());
    const QString path = write("random", data);
    const quint32 want32 = slowCrc32(data), want16 = slowCrc16(data);
    for (const qint64 chunk : {1000000, 5000000, 9000000, 18000000, 30000000}) {
        EXPECT_EQ(computeFileCrc(path, 32, chunk).value, want32) << chunk;
        EXPECT_EQ(computeFileCrc(path, 16, chunk).value, want16) << chunk;
    }
}

TEST_F(CrcFiles, FileThatShrinksWhileReadIsAFailure) {
    const QString path = write("shrinks", QByteArray(20000000, 'y'));
    for (const int width : {16, 32}) {
        ASSERT_TRUE(QFile::resize(path, 20000000));
        const Outcome o = computeFileCrc(path, width, 15000000, [&](const Event& e) {
            if (e.kind == Event::ChunkStart && e.offset > 0)
                QFile::resize(path, 16000000); // the second chunk comes up short
            return true;
        });
        EXPECT_EQ(o.status, Outcome::ReadFailed) << width;
        EXPECT_TRUE(o.result.isEmpty()) << width;
    }
}

TEST(CrcCore, PercentOfOneByteFileIsZero) {
    EXPECT_EQ(percentAt(0, 1), 0);
    EXPECT_EQ(percentAt(0, 20000000), 0);
    EXPECT_EQ(percentAt(15000000, 20000000), 75);
    // Halves go to the even neighbour: 1/8 of the way is 12.5 %.
    EXPECT_EQ(percentAt(1, 9), 12);
    EXPECT_EQ(percentAt(3, 9), 38); // 37.5
}

} // namespace
} // namespace quillon::checkwell

#include "main/systools/report.h"
#include "platform/linux_system_figures.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/systools_doubles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;
using quillon::test::FakeSystemFigures;

namespace {

const QString kFull = QString(20, QChar(0x25A0));  // ■
const QString kEmpty = QString(20, QChar(0x25A1)); // □

void writeBytes(const QString& path, qint64 n) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(n));
}

// The lines of the report between a heading and the next empty-line pair.
QStringList section(const QString& report, const QString& heading) {
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    const qsizetype at = lines.indexOf(heading);
    if (at < 0)
        return {};
    QStringList out;
    for (qsizetype i = at + 1; i < lines.size() && !lines[i].startsWith(u'<'); ++i)
        out << lines[i];
    return out;
}

} // namespace

TEST(SizeTexts, FileAndCacheRounding) {
    EXPECT_EQ(sizeText(1234567), QStringLiteral("1.2MB"));
    EXPECT_EQ(sizeText(250000), QStringLiteral("0.2MB")); // R(2.5) = 2
    EXPECT_EQ(sizeText(350000), QStringLiteral("0.4MB")); // R(3.5) = 4
    EXPECT_EQ(sizeText(2000000), QStringLiteral("2MB"));
    EXPECT_EQ(sizeText(20000000), QStringLiteral("20MB"));
    EXPECT_EQ(cacheSizeText(350000), QStringLiteral("0.3MB"));
    EXPECT_EQ(cacheSizeText(1999999), QStringLiteral("1.9MB"));
    EXPECT_EQ(cacheSizeText(0), QStringLiteral("0MB"));
}

TEST(DriveSummary, LinesOfFullEmptyAndHugeDrives) {
    struct Case {
        qint64 total, free;
        QString first, bar;
    } cases[] = {
        {999999999999, 500000, "/ 合計1000GB 残量0GB", "[" + kFull + "] 残り0%"},
        {1000000000, 1000000000, "/ 合計1GB 残量1GB", "[" + kEmpty + "] 残り100%"},
        {40012345678, 0, "/ 合計40.012GB 残量0GB", "[" + kFull + "] 残り0%"},
        {1000, 549, "/ 合計0GB 残量0GB",
         "[" + QString(10, QChar(0x25A1)) + QString(10, QChar(0x25A0)) + "] 残り54%"},
        {0, 0, "/ 合計0GB 残量0GB", "[" + kFull + "] 残り0%"}, // a drive of no size counts full
    };
    for (const Case& c : cases) {
        const QString text = driveLines("/", {c.total, c.free, c.free});
        EXPECT_EQ(text, c.first + "\r\n" + c.bar + "\r\n\r\n") << c.total << " " << c.free;
    }
}

TEST(DriveSummary, WalksTheDriveBoxAndLeavesOutDrivesThatCannotBeAsked) {
    FakeSystemFigures f;
    f.driveList = {"/", "/gone", "/home"};
    f.disks["/"] = {2000000000, 1000000000, 1000000000};
    f.disks["/home"] = {1000000000, 0, 0};
    const QString s = driveSummary(&f);
    EXPECT_EQ(s, driveLines("/", f.disks["/"]) + driveLines("/home", f.disks["/home"]));
    f.diskQuery = false;
    EXPECT_EQ(driveSummary(&f), QStringLiteral("不明"));
    EXPECT_EQ(driveSummary(nullptr), QStringLiteral("不明"));
}

TEST(EraDate, ReiwaFromMayDayOf2019) {
    EXPECT_EQ(japaneseEraDate(QDate(2019, 4, 30)), QStringLiteral("平成31年 4月30日 火曜日"));
    EXPECT_EQ(japaneseEraDate(QDate(2019, 5, 1)), QStringLiteral("令和1年 5月1日 水曜日"));
    EXPECT_EQ(japaneseEraDate(QDate(2026, 12, 25)), QStringLiteral("令和8年 12月25日 金曜日"));
    EXPECT_EQ(japaneseEraDate(QDate(1989, 1, 7)), QStringLiteral("昭和64年 1月7日 土曜日"));
    EXPECT_EQ(japaneseEraDate(QDate(1989, 1, 8)), QStringLiteral("平成1年 1月8日 日曜日"));
}

TEST(MemoryQueries, UnitsRoundingAndMemoryAbove4GiB) {
    FakeSystemFigures f;
    // One decimal, halves to even: 1023.75 MiB gives 1023.8, 511.25 MiB gives 511.2.
    f.memoryFigures = MemoryFigures{quint64(1023.75 * 1048576), quint64(511.25 * 1048576), 2500000};
    EXPECT_DOUBLE_EQ(*totalMemory(&f), 1023.8);
    EXPECT_DOUBLE_EQ(*freeMemory(&f), 511.2);
    EXPECT_DOUBLE_EQ(*swapInUse(&f), 2.5); // megabytes of 1,000,000 bytes
    f.memoryFigures = MemoryFigures{quint64(16) << 30, quint64(5) << 30, 0};
    EXPECT_DOUBLE_EQ(*totalMemory(&f), 16384.0);
    EXPECT_DOUBLE_EQ(*freeMemory(&f), 5120.0);
    f.memoryFigures.reset();
    EXPECT_FALSE(totalMemory(&f).has_value());
}

TEST(Meminfo, ReadsTotalAvailableAndSwapInUse) {
    const QByteArray text = "MemTotal:       16303412 kB\nMemFree:         1000000 kB\n"
                            "MemAvailable:    8151706 kB\nBuffers:          100 kB\n"
                            "SwapTotal:       2097148 kB\nSwapFree:        2000000 kB\n";
    const auto m = parseMeminfo(text);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->totalPhysical, 16303412ull * 1024);
    EXPECT_EQ(m->availablePhysical, 8151706ull * 1024);
    EXPECT_EQ(m->swapInUse, (2097148ull - 2000000) * 1024);
    const auto old =
        parseMeminfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 10 kB\nCached: 1 kB\n");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->availablePhysical, 111ull * 1024);
    EXPECT_EQ(old->swapInUse, 0u);
    EXPECT_FALSE(parseMeminfo("garbage\n").has_value());
    // This machine's figures are there and positive.
    LinuxSystemFigures here;
    const auto mine = here.memory();
    ASSERT_TRUE(mine);
    EXPECT_GT(mine->totalPhysical, 0u);
    const auto root = here.disk("/");
    ASSERT_TRUE(root);
    EXPECT_GT(root->total, 0);
    EXPECT_FALSE(here.disk("/no/such/folder/here").has_value());
}

class ReportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeSystemFigures figures;
    ReportSources sources;
    void SetUp() override {
        figures.memoryFigures = MemoryFigures{quint64(2048) << 20, quint64(512) << 20, 1500000};
        figures.driveList = {"/"};
        figures.disks["/"] = {100000000000, 25000000000, 26000000000};
        sources.fontCache = {dir.filePath("fnt1"), dir.filePath("fnt2")};
        sources.iconCache = {dir.filePath("icons")};
        sources.internetCacheFolder = dir.filePath("web");
        sources.systemDat = dir.filePath("SYSTEM.DAT");
        sources.userDat = dir.filePath("USER.DAT");
        sources.ntuserDat = dir.filePath("registry.reg");
    }
    QString report() {
        return buildReport(QDateTime(QDate(2019, 5, 1), QTime(7, 5)), &figures, sources);
    }
};

TEST_F(ReportTest, LinesInTheirOrderAndFormat) {
    writeBytes(dir.filePath("registry.reg"), 1234567);
    const QString expected =
        "<時刻>\r\n2019年\r\n令和1年 5月1日 水曜日\r\n7時05分\r\n\r\n\r\n"
        "<ハードディスク>\r\n/ 合計100GB 残量25GB\r\n[" +
        QString(5, QChar(0x25A1)) + QString(15, QChar(0x25A0)) +
        "] 残り25%\r\n\r\n\r\n"
        "<メモリー>\r\n総メモリー：2048.0MB\r\n使用メモリー：1536.0MB\r\n空きメモリー：512.0MB\r\n"
        "スワップ容量：1.5MB\r\n\r\n\r\n"
        "<キャッシュ>\r\nフォントキャッシュ：???\r\nアイコンキャッシュ：???\r\nIEキャッシュ：???"
        "\r\n\r\n\r\n"
        "<レジストリファイル>\r\nNTUSER：1.2MB\r\n\r\n\r\n";
    EXPECT_EQ(report(), expected);
}

TEST_F(ReportTest, NoDriveGivesOneEmptyLineAndMissingFiguresReadUnknown) {
    figures.driveList = {};
    figures.memoryFigures.reset();
    const QString r = report();
    EXPECT_TRUE(r.contains("<ハードディスク>\r\n\r\n<メモリー>\r\n")) << r.toStdString();
    EXPECT_TRUE(r.contains("総メモリー：???\r\n使用メモリー：???\r\n")) << r.toStdString();
    // No per-user registry file either.
    EXPECT_EQ(section(r, "<レジストリファイル>").value(0), QStringLiteral("NTUSER：???"));
}

TEST_F(ReportTest, CachesLastExistingWinsAndTheInternetCacheIsCutDown) {
    writeBytes(dir.filePath("fnt1"), 9000000);
    writeBytes(dir.filePath("fnt2"), 350000);
    writeBytes(dir.filePath("icons/a/b.png"), 200000); // a folder counts its files
    writeBytes(dir.filePath("icons/c.png"), 50000);
    writeBytes(dir.filePath("web/x/1"), 300000);
    writeBytes(dir.filePath("web/2"), 99999);
    const QStringList caches = section(report(), "<キャッシュ>");
    EXPECT_EQ(caches.value(0), QStringLiteral("フォントキャッシュ：0.4MB"));
    EXPECT_EQ(caches.value(1), QStringLiteral("アイコンキャッシュ：0.2MB")); // R(2.5) = 2
    EXPECT_EQ(caches.value(2), QStringLiteral("IEキャッシュ：0.3MB"));       // floor(3.99999)
}

TEST_F(ReportTest, RegistrySectionByTheFilesPresent) {
    writeBytes(dir.filePath("registry.reg"), 100000);
    EXPECT_EQ(section(report(), "<レジストリファイル>").mid(0, 1), QStringList{"NTUSER：0.1MB"});
    writeBytes(dir.filePath("USER.DAT"), 20000000);
    EXPECT_EQ(section(report(), "<レジストリファイル>").mid(0, 2),
              (QStringList{"SYSTEM：???", "USER：20MB"}));
    writeBytes(dir.filePath("SYSTEM.DAT"), 1234567);
    EXPECT_EQ(section(report(), "<レジストリファイル>").mid(0, 2),
              (QStringList{"SYSTEM：1.2MB", "USER：20MB"}));
}

TEST_F(ReportTest, BuiltAgainGivesTheSameTextForTheSameFigures) {
    EXPECT_EQ(report(), report());
}

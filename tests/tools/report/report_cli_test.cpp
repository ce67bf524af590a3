// quillon-tool report: this machine's report, every section in its order.
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

TEST(ReportVerb, PrintsEverySectionInOrder) {
    QProcess p;
    p.start(QStringLiteral(QUILLON_TEST_APP_DIR "/quillon-tool"), {QStringLiteral("report")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QStringList lines = out.split(u'\n');
    qsizetype at = -1;
    for (const char* heading :
         {"<時刻>", "<ハードディスク>", "<メモリー>", "<キャッシュ>", "<レジストリファイル>"}) {
        const qsizetype next = lines.indexOf(QString::fromUtf8(heading));
        EXPECT_GT(next, at) << heading;
        at = next;
    }
    EXPECT_FALSE(out.contains(u'\r'));
    // The root file system is always there, with a bar of twenty boxes.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("^/ 合計[0-9.]+GB 残量[0-9.]+GB$"),
                                                QRegularExpression::MultilineOption)));
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("^\\[[□■]{20}\\] 残り[0-9]+%$"),
                                                QRegularExpression::MultilineOption)));
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("^総メモリー：[0-9]+\\.[0-9]MB$"),
                                                QRegularExpression::MultilineOption)));
}

TEST(ReportVerb, RefusesArguments) {
    QProcess p;
    p.start(QStringLiteral(QUILLON_TEST_APP_DIR "/quillon-tool"),
            {QStringLiteral("report"), QStringLiteral("extra")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("usage"));
}

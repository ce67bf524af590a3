#include "tests/ui/web/web_fixture.h"

#include <QLabel>
#include <QTimer>

using namespace quillon;
using namespace quillon::test;

using PageFetch = WebFixture;

TEST_F(PageFetch, StartsTheDownloaderWithTheExchangeArgumentAndWaitsForTheFile) {
    servePage("<html>x</html>");
    const QString target = paths.resultFilePath();
    EXPECT_FALSE(fetcher->pageFetch(QStringLiteral("http://h/dir/"), target));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, dir.path() + QStringLiteral("prg/DLPRG/Quillon_DLPrg"));
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{u'"' + QStringLiteral("http://h/dir////") +
                                                       target + QStringLiteral("///0\"")});
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(window.Label3->isHidden());
    EXPECT_FALSE(window.Timer1->isActive());
    // A run of "/" inside the address is written so that it cannot end the address.
    EXPECT_FALSE(fetcher->pageFetch(QStringLiteral("http://h/a////b.gif"), target));
    ASSERT_EQ(launcher.calls.size(), 2u);
    EXPECT_EQ(launcher.calls[1].arguments,
              QStringList{u'"' + QStringLiteral("http://h/a/%2F%2F%2Fb.gif///") + target +
                          QStringLiteral("///0\"")});
}

TEST_F(PageFetch, FailuresAreReported) {
    const QString target = paths.resultFilePath();
    // The downloader's "could not fetch" file.
    servePage("\r\n");
    EXPECT_TRUE(fetcher->pageFetch(QStringLiteral("http://h/a.html"), target));
    // Not started at all.
    launcher.startResult = false;
    EXPECT_TRUE(fetcher->pageFetch(QStringLiteral("http://h/a.html"), target));
    // Started, but nothing ever comes: the wait is bounded. An old file does not count.
    launcher.startResult = true;
    launcher.onStart = nullptr;
    writeBytes(target, "old page");
    const qint64 before = fakes.clock.now;
    EXPECT_TRUE(fetcher->pageFetch(QStringLiteral("http://h/a.html"), target));
    EXPECT_GE(fakes.clock.now - before, 60000);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(PageFetch, HeadFetchReturnsTheQuotedField) {
    launcher.onStart = [this](const QString&, const QStringList& args) {
        EXPECT_TRUE(args.value(0).endsWith(QStringLiteral("///1023\"")));
        writeBytes(paths.resultFilePath(), "\"<html>he said \"hi\"\r\n");
    };
    EXPECT_EQ(fetcher->headFetch(QStringLiteral("http://h/a.jpg"), 1023),
              QStringLiteral("<html>he said "));
    launcher.onStart = [this](const QString&, const QStringList&) {
        writeBytes(paths.resultFilePath(), "\"\"\r\n");
    };
    EXPECT_EQ(fetcher->headFetch(QStringLiteral("http://h/a.jpg"), 1023), QString());
    launcher.startResult = false;
    EXPECT_EQ(fetcher->headFetch(QStringLiteral("http://h/a.jpg"), 1023), QString());
}

TEST_F(PageFetch, ProgressCaptionsCycleThroughTheirSteps) {
    EXPECT_EQ(PageFetcher::caption(0, 0), QStringLiteral("ソースDL中...   [0oooo]"));
    EXPECT_EQ(PageFetcher::caption(1, 3), QStringLiteral("リンク取得中... [ooo0o]"));
    EXPECT_EQ(PageFetcher::caption(2, 4), QStringLiteral("チェック中...   [oooo0]"));
    fetcher->setPhase(PageFetcher::MediaCheck);
    fetcher->startProgress();
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_FALSE(window.Label3->isHidden());
    QStringList seen{window.Label3->text()};
    for (int i = 0; i < 5; ++i) {
        fetcher->progressTick();
        seen << window.Label3->text();
    }
    EXPECT_EQ(seen.first(), QStringLiteral("チェック中...   [0oooo]"));
    EXPECT_EQ(seen[4], QStringLiteral("チェック中...   [oooo0]"));
    EXPECT_EQ(seen[5], seen[0]); // from 4 back to 0
    fetcher->closeDownloader();
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_TRUE(window.Label3->isHidden());
    EXPECT_TRUE(window.Label3->text().isEmpty());
}

TEST_F(PageFetch, CloseAsksTheRunningDownloaderToEndAndIsBounded) {
    fetcher->closeDownloader();
    EXPECT_EQ(terminations, 0);
    downloaderRunning = 1;
    fetcher->closeDownloader();
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(downloaderRunning, 0);
    // One that never goes away is asked again, and the close still ends.
    fetcher->process.terminate = [this] { ++terminations; };
    downloaderRunning = 1;
    terminations = 0;
    fetcher->closeDownloader();
    EXPECT_GT(terminations, 1);
}

TEST_F(PageFetch, DownloadToolGetsTheAddressOrTheFetchedMetafile) {
    fetcher->launchDownloadTool(QStringLiteral("http://h/a.zip"));
    EXPECT_TRUE(launcher.calls.empty()); // no tool set
    settings.DLPrgFile = QStringLiteral("/opt/dl/tool");
    fetcher->launchDownloadTool(QStringLiteral("http://h/a.zip"));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("/opt/dl/tool"));
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{QStringLiteral("http://h/a.zip")});

    launcher.calls.clear();
    servePage("rtsp://h/a.rm\r\n");
    fetcher->launchDownloadTool(QStringLiteral("http://h/A.RAM"));
    ASSERT_EQ(launcher.calls.size(), 2u); // the downloader, then the tool
    EXPECT_EQ(launcher.calls[1].arguments, QStringList{paths.resultFilePath()});
    EXPECT_TRUE(fakes.dialogs.shown.empty());

    launcher.calls.clear();
    servePage("\r\n");
    fetcher->launchDownloadTool(QStringLiteral("http://h/b.ram"));
    EXPECT_EQ(fakes.dialogs.messageTexts(), QStringList{QStringLiteral("エラーが発生しました。")});
    ASSERT_EQ(launcher.calls.size(), 2u);
    EXPECT_EQ(launcher.calls[1].program, QStringLiteral("/opt/dl/tool"));
}

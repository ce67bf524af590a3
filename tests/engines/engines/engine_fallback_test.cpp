// What every engine does with nothing (or nothing playable) loaded, and, in a build without
// libmpv or Qt WebEngine, that the fallbacks still answer every call.
#include "engines/browser_engine.h"
#include "engines/ruffle_flash_engine.h"
#include "engines/web_module.h"
#include "main/playback/engines.h"
#include "tests/engines/engines/swf_bytes.h"
#include "tests/engines/engines/wait.h"

#include <QFile>
#include <QFileInfo>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace quillon;
using quillon::test::waitForSignals;

namespace {

TEST(IdleEngines, TakeEveryCallWithNothingLoaded) {
    QWidget host;
    const EngineSet set = makeRealEngines(&host);
    ASSERT_TRUE(set.older && set.newer && set.flash && set.browser);
    for (QWidget* w : {static_cast<QWidget*>(set.older), static_cast<QWidget*>(set.newer),
                       static_cast<QWidget*>(set.flash), static_cast<QWidget*>(set.browser)})
        EXPECT_EQ(w->parentWidget(), &host);

    OlderMediaEngine& o = *set.older;
    o.play();
    o.pause();
    o.setCurrentPosition(12);
    o.setDisplayMode(OlderMediaEngine::FramesMode);
    o.setCurrentPosition(o.currentPosition() + 1);
    o.setDisplayMode(OlderMediaEngine::TimeMode);
    o.stop();
    EXPECT_EQ(o.playState(), OlderMediaEngine::Stopped);
    EXPECT_EQ(o.currentPosition(), 0.0);
    EXPECT_EQ(o.duration(), 0.0);
    EXPECT_TRUE(o.fileName().isEmpty());
    EXPECT_TRUE(o.grabFrame().isNull());
    EXPECT_FALSE(o.imageSourceSize().isValid());

    NewerMediaEngine& n = *set.newer;
    n.play();
    n.pause();
    n.setCurrentPosition(5);
    n.stop();
    n.clearPlaylist();
    EXPECT_EQ(n.playState(), NewerMediaEngine::Stopped);
    EXPECT_EQ(n.playlistCount(), 0);
    EXPECT_TRUE(n.currentPositionString().isEmpty());
    EXPECT_TRUE(n.durationString().isEmpty());

    FlashEngine& f = *set.flash;
    f.play();
    f.gotoFrame(3);
    f.stop();
    EXPECT_FALSE(f.isPlaying());
    EXPECT_EQ(f.totalFrames(), 0);
    EXPECT_NE(f.readyState(), FlashEngine::Complete);
    EXPECT_FALSE(f.grabFrame().isNull()); // the background is still drawn

    set.browser->goBack();
    set.browser->goForward();
}

TEST(IdleEngines, FullScreenLeavesAndReturnsToTheWindow) {
    auto host = std::make_unique<QWidget>();
    host->resize(500, 400);
    host->show();
    host->activateWindow();
    quillon::test::waitUntil([&] { return QApplication::activeWindow() == host.get(); }, 2000);
    const EngineSet set = makeRealEngines(host.get());
    set.older->setGeometry(10, 20, 300, 200);
    set.older->show();
    set.older->setDisplaySize(OlderMediaEngine::FullScreen);
    EXPECT_EQ(set.older->displaySize(), OlderMediaEngine::FullScreen);
    EXPECT_TRUE(set.older->isWindow());
    // It covers the screen, with or without a window manager to honour the full-screen state.
    const QRect screen = host->screen()->geometry();
    EXPECT_TRUE(
        quillon::test::waitUntil([&] { return set.older->frameGeometry() == screen; }, 2000))
        << set.older->frameGeometry().width() << "x" << set.older->frameGeometry().height();
    set.older->setDisplaySize(OlderMediaEngine::FitToWindow);
    EXPECT_EQ(set.older->displaySize(), OlderMediaEngine::FitToWindow);
    EXPECT_FALSE(set.older->isWindow());
    EXPECT_EQ(set.older->parentWidget(), host.get());
    EXPECT_EQ(set.older->geometry(), QRect(10, 20, 300, 200));
    // Back in the window, which has the focus again: the keys of the program are read only
    // while one of its windows is active.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        EXPECT_TRUE(quillon::test::waitUntil(
            [&] { return QApplication::activeWindow() == host.get(); }, 3000));
    }

    set.newer->setFullScreen(true);
    EXPECT_TRUE(set.newer->fullScreen());
    EXPECT_TRUE(set.newer->isWindow());
    // The window goes away while the engine is full screen: the engine goes with it.
    QPointer<NewerMediaEngine> newer = set.newer;
    host.reset();
    ASSERT_TRUE(quillon::test::waitUntil([&] { return newer.isNull(); }, 2000));
}

#ifndef QUILLON_HAVE_MPV
TEST(WithoutMpv, LoadingReportsAnErrorAndNothingPlays) {
    QWidget host;
    const EngineSet set = makeRealEngines(&host);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.mpg"));
    QFile(file).open(QIODevice::WriteOnly);

    QSignalSpy olderErrors(set.older, &OlderMediaEngine::error);
    set.older->setFileName(file);
    ASSERT_TRUE(waitForSignals(olderErrors));
    EXPECT_EQ(set.older->errorDescription(),
              QStringLiteral("メディアエンジンが組み込まれていません。"));
    set.older->play();
    EXPECT_EQ(set.older->playState(), OlderMediaEngine::Stopped);

    QSignalSpy newerErrors(set.newer, &NewerMediaEngine::error);
    set.newer->setUrl(file);
    ASSERT_TRUE(waitForSignals(newerErrors));
    set.newer->play();
    EXPECT_NE(set.newer->playState(), NewerMediaEngine::Playing);
}
#endif

#ifndef QUILLON_HAVE_WEBENGINE
TEST(WithoutWebEngine, TheTextBrowserShowsLocalPages) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("p.htm"));
    QFile f(page);
    f.open(QIODevice::WriteOnly);
    f.write("<html><head><title>Local</title></head><body>x</body></html>");
    f.close();
    QWidget host;
    const EngineSet set = makeRealEngines(&host);
    QSignalSpy done(set.browser, &BrowserEngine::documentComplete);
    set.browser->navigate(page);
    ASSERT_TRUE(waitForSignals(done));
    EXPECT_TRUE(done.last().at(0).toBool());
    EXPECT_EQ(set.browser->title(), QStringLiteral("Local"));
}
#endif

#ifdef QUILLON_HAVE_WEBENGINE
// Run with QUILLON_TEST_WEB_MODULE naming a module that is not there (the CTest entry
// engine_without_web_module_test): the program says once why, shows pages in the simple
// browser and Flash movies through the timeline engine, and nothing crashes.
TEST(WithoutWebModule, PagesAndMoviesFallBackWithAMessage) {
    if (QFileInfo::exists(engines::webModulePath()))
        GTEST_SKIP() << "the web module is there; engine_without_web_module_test runs this";
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (m.contains(QLatin1String("web module")))
                warnings << m;
        });
    struct Restore {
        QtMessageHandler h;
        ~Restore() { qInstallMessageHandler(h); }
    } restore{previous};

    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("p.htm"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><head><title>Local</title></head><body>x</body></html>");
    f.close();
    QWidget host;
    const EngineSet set = makeRealEngines(&host);
    QSignalSpy done(set.browser, &BrowserEngine::documentComplete);
    QSignalSpy status(set.browser, &BrowserEngine::statusTextChanged);
    set.browser->navigate(page);
    ASSERT_TRUE(waitForSignals(done));
    EXPECT_TRUE(done.last().at(0).toBool());
    EXPECT_EQ(set.browser->title(), QStringLiteral("Local"));
    EXPECT_EQ(status.last().at(0).toString(), engines::pageDisplayedText());
    EXPECT_FALSE(engines::webModuleLoaded());
    EXPECT_TRUE(engines::webModuleError().contains(engines::webModulePath()))
        << engines::webModuleError().toStdString();
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings.first().contains(engines::webModulePath()));

    // Ruffle's files are there, its page cannot be: the timeline engine takes the movie.
    QFile ruffle(dir.filePath(QStringLiteral("ruffle.js")));
    ASSERT_TRUE(ruffle.open(QIODevice::WriteOnly));
    ruffle.close();
    const QString movie = dir.filePath(QStringLiteral("m.swf"));
    QFile m(movie);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write(test::swfBytes(test::SwfMovie{}));
    m.close();
    engines::RuffleFlashEngine flash(dir.path(), &host);
    flash.setMovie(movie);
    EXPECT_TRUE(flash.usingTimeline());
    EXPECT_FALSE(flash.viewStarted());
    EXPECT_EQ(flash.readyState(), FlashEngine::Complete);
    EXPECT_EQ(flash.totalFrames(), 10);
    EXPECT_EQ(warnings.size(), 1) << "the reason is given once";
}
#endif

} // namespace

#include "engines/mpv_bridge.h"
#include "engines/mpv_library.h"
#include "engines/mpv_media.h"
#include "engines/mpv_video_view.h"
#include "engines/newer_media_engine.h"
#include "engines/older_media_engine.h"
#include "tests/engines/engines/media_clips.h"
#include "tests/engines/engines/wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace quillon;
using namespace quillon::engines;
using quillon::test::waitForSignals;
using quillon::test::waitUntil;

namespace {

class MediaEngines : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        clip_ = test::makeClip(dir_->path(), QStringLiteral("clip.mp4"), 3);
        broken_ = test::makeBrokenFile(dir_->path(), QStringLiteral("broken.avi"));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(clip_.isEmpty()) << "ffmpeg could not make the test clip";
        host_ = std::make_unique<QWidget>();
        host_->resize(400, 320);
        host_->show();
    }

    // An older engine with the clip loaded (paused at its start).
    MpvOlderMediaEngine* loadedOlder() {
        auto* e = new MpvOlderMediaEngine(host_.get());
        e->setGeometry(0, 0, 400, 320);
        e->show();
        QSignalSpy opened(e, &OlderMediaEngine::newStream);
        e->setFileName(clip_);
        EXPECT_TRUE(waitForSignals(opened)) << "no new stream for " << clip_.toStdString();
        return e;
    }

    static QTemporaryDir* dir_;
    static QString clip_;
    static QString broken_;
    std::unique_ptr<QWidget> host_;
};

QTemporaryDir* MediaEngines::dir_ = nullptr;
QString MediaEngines::clip_;
QString MediaEngines::broken_;

TEST(MediaVideoPath, OpenGlUnderXSoftwareOffscreen) {
    const QString platform = QGuiApplication::platformName();
    const bool forcedSoftware = qgetenv("QUILLON_MPV_RENDER") == "sw";
    EXPECT_EQ(mpvUsesOpenGl(), platform == QLatin1String("xcb") && !forcedSoftware)
        << platform.toStdString();
}

TEST_F(MediaEngines, OlderOpensTheClipWithItsDurationSizeAndRate) {
    auto* e = loadedOlder();
    EXPECT_EQ(e->fileName(), clip_);
    EXPECT_NEAR(e->duration(), 3.0, 0.15);
    EXPECT_EQ(e->imageSourceSize(), QSize(320, 240));
    EXPECT_NEAR(e->frameRate(), 25.0, 0.01);
    EXPECT_EQ(e->playState(), OlderMediaEngine::Stopped); // loading never starts playback
    EXPECT_TRUE(e->errorDescription().isEmpty());
}

TEST_F(MediaEngines, OlderPlaysPausesAndStopsWithItsStateEvents) {
    auto* e = loadedOlder();
    QSignalSpy states(e, &OlderMediaEngine::playStateChanged);
    e->play();
    EXPECT_EQ(e->playState(), OlderMediaEngine::Playing);
    ASSERT_TRUE(waitUntil([&] { return e->currentPosition() > 0.4; }))
        << "position stayed at " << e->currentPosition();

    e->pause();
    EXPECT_EQ(e->playState(), OlderMediaEngine::Paused);
    QTest::qWait(100); // let a frame that was already under way arrive
    const double held = e->currentPosition();
    QTest::qWait(300);
    EXPECT_NEAR(e->currentPosition(), held, 0.05) << "a paused engine moved on";

    e->stop();
    EXPECT_EQ(e->playState(), OlderMediaEngine::Stopped);
    EXPECT_NEAR(e->currentPosition(), held, 0.05) << "stop keeps the position";

    ASSERT_EQ(states.count(), 3);
    const QList<QPair<int, int>> expected = {{0, 2}, {2, 1}, {1, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(states.at(i).at(0).toInt(), expected[i].first) << "change " << i;
        EXPECT_EQ(states.at(i).at(1).toInt(), expected[i].second) << "change " << i;
    }
}

TEST_F(MediaEngines, OlderSeeksAndGrabsTheFrameThere) {
    auto* e = loadedOlder();
    e->setCurrentPosition(2.0);
    EXPECT_NEAR(e->currentPosition(), 2.0, 0.001); // reads back at once
    // The frame grab shows the new place once mpv has decoded it.
    QImage grab;
    ASSERT_TRUE(waitUntil([&] {
        grab = e->grabFrame();
        return !grab.isNull();
    }));
    EXPECT_EQ(grab.size(), QSize(320, 240));
    QTest::qWait(200);
    EXPECT_NEAR(e->currentPosition(), 2.0, 0.05) << "the seek did not hold";

    // Positions past the end are the engine's to clamp.
    e->setCurrentPosition(99);
    EXPECT_LE(e->currentPosition(), e->duration() + 0.001);
    e->setCurrentPosition(-5);
    EXPECT_EQ(e->currentPosition(), 0.0);
}

TEST_F(MediaEngines, OlderFrameModeCountsFramesAndStepsOneFrame) {
    auto* e = loadedOlder();
    e->setCurrentPosition(2.0);
    e->setDisplayMode(OlderMediaEngine::FramesMode);
    EXPECT_NEAR(e->currentPosition(), 50.0, 0.01);
    EXPECT_NEAR(e->duration(), 75.0, 4.0);
    // The frame step of the player: in frames, one on; then back in time.
    e->setCurrentPosition(e->currentPosition() + 1);
    e->setDisplayMode(OlderMediaEngine::TimeMode);
    EXPECT_NEAR(e->currentPosition(), 51.0 / 25.0, 0.001);
    QTest::qWait(300);
    EXPECT_NEAR(e->currentPosition(), 51.0 / 25.0, 0.05);
}

TEST_F(MediaEngines, OlderFrameModeGivesTheFrameOfAFramesOwnTime) {
    // 29 / 25 times 25 is a hair below 29 in doubles; the frame display rounds down.
    auto* e = loadedOlder();
    e->setCurrentPosition(29 / 25.0);
    QTest::qWait(300);
    e->setDisplayMode(OlderMediaEngine::FramesMode);
    EXPECT_EQ(std::floor(e->currentPosition()), 29.0) << e->currentPosition();
    e->setCurrentPosition(e->currentPosition() + 1);
    EXPECT_EQ(std::floor(e->currentPosition()), 30.0) << e->currentPosition();
}

TEST_F(MediaEngines, OlderRateSpeedsPlaybackUp) {
    auto* e = loadedOlder();
    e->setRate(2.0);
    EXPECT_DOUBLE_EQ(e->rate(), 2.0);
    e->play();
    QElapsedTimer wall;
    wall.start();
    ASSERT_TRUE(waitUntil([&] { return e->currentPosition() >= 1.6; }));
    const double played = e->currentPosition();
    // At double speed media time runs well ahead of wall time (1 × would give ≈ 1.0).
    EXPECT_GT(played / (wall.elapsed() / 1000.0), 1.3);
}

TEST_F(MediaEngines, OlderReportsTheEndOfTheStreamAndPlaysAgainFromTheStart) {
    auto* e = loadedOlder();
    QSignalSpy ended(e, &OlderMediaEngine::endOfStream);
    e->setCurrentPosition(2.4);
    e->play();
    ASSERT_TRUE(waitForSignals(ended, 1, 8000));
    EXPECT_EQ(e->playState(), OlderMediaEngine::Stopped);
    EXPECT_NEAR(e->currentPosition(), e->duration(), 0.1);

    e->play();
    EXPECT_LT(e->currentPosition(), 0.5) << "play after the end starts over";
    EXPECT_TRUE(waitUntil([&] { return e->currentPosition() > 0.2 && e->currentPosition() < 2; }));
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(MediaEngines, OlderPlaysTheRepeatSectionFromStartToEnd) {
    auto* e = loadedOlder();
    QSignalSpy ended(e, &OlderMediaEngine::endOfStream);
    e->setSelectionStart(1.0);
    e->setSelectionEnd(1.6);
    e->setCurrentPosition(1.0);
    e->play();
    ASSERT_TRUE(waitForSignals(ended, 1, 8000));
    EXPECT_EQ(e->playState(), OlderMediaEngine::Stopped);
    EXPECT_GE(e->currentPosition(), 1.55);
    EXPECT_LT(e->currentPosition(), 2.0) << "played past the section end";

    // Played again (the repeat of the play list), it starts at the section start.
    e->play();
    EXPECT_NEAR(e->currentPosition(), 1.0, 0.001);
    ASSERT_TRUE(waitForSignals(ended, 2, 8000));

    // A new file clears the section.
    QSignalSpy opened(e, &OlderMediaEngine::newStream);
    e->setFileName(e->fileName());
    EXPECT_EQ(e->selectionStart(), 0.0);
    EXPECT_EQ(e->selectionEnd(), 0.0);
}

TEST_F(MediaEngines, OlderReportsBrokenAndMissingFiles) {
    struct Case {
        QString name;
        bool missing;
    };
    const Case cases[] = {{broken_, false},
                          {QDir(dir_->path()).filePath(QStringLiteral("gone.mpg")), true}};
    for (const Case& c : cases) {
        auto* e = new MpvOlderMediaEngine(host_.get());
        QSignalSpy errors(e, &OlderMediaEngine::error);
        QSignalSpy opened(e, &OlderMediaEngine::newStream);
        e->setFileName(c.name);
        ASSERT_TRUE(waitForSignals(errors, 1, 8000)) << c.name.toStdString();
        EXPECT_FALSE(e->errorDescription().isEmpty());
        if (c.missing) {
            EXPECT_EQ(e->errorDescription(), QStringLiteral("ファイルが見つかりません。"));
        }
        EXPECT_TRUE(e->fileName().isEmpty()) << "a failed load keeps no file name";
        EXPECT_EQ(opened.count(), 0);
        e->play();
        EXPECT_EQ(e->playState(), OlderMediaEngine::Stopped);
    }
}

// Pixels of the engine's picture (its upper half: the control bar is at the bottom) as it shows
// now that are not black.
int litPixels(QWidget* w) {
    // On X the video has a window of its own, which only the screen shows.
    const QRect area(0, 0, w->width(), w->height() / 2);
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    const QImage shot =
        (QGuiApplication::platformName() == QLatin1String("xcb")
             ? w->screen()->grabWindow(0, at.x(), at.y(), area.width(), area.height())
             : w->grab(area))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    int lit = 0;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            if (qGray(shot.pixel(x, y)) > 24)
                ++lit;
    return lit;
}

// A clip plays, then a damaged file is opened in its place: the view goes empty rather than
// keeping the clip's last frame under the new title.
TEST_F(MediaEngines, OlderShowsAnEmptyViewAfterAFailedOpen) {
    if (mpvUsesOpenGl())
        GTEST_SKIP() << "reads the software view's pixels";
    MpvOlderMediaEngine* e = loadedOlder();
    e->play();
    ASSERT_TRUE(waitUntil([&] { return litPixels(e) > 100; }, 8000)) << "the clip shows nothing";
    QSignalSpy errors(e, &OlderMediaEngine::error);
    e->setFileName(broken_);
    ASSERT_TRUE(waitForSignals(errors, 1, 8000));
    QTest::qWait(200); // whatever mpv still sends for the clip has arrived
    EXPECT_EQ(litPixels(e), 0);
}

TEST_F(MediaEngines, OlderOpenedAgainAtOnceEndsOnTheLastNameWithItsPosition) {
    // Another item is chosen before the first has opened (or failed); the reload of the frame
    // controller also sets a position straight after the name.
    const QString shorter = test::makeClip(dir_->path(), QStringLiteral("short.mp4"), 2);
    ASSERT_FALSE(shorter.isEmpty());
    const QString firsts[] = {broken_, QDir(dir_->path()).filePath(QStringLiteral("gone.mpg")),
                              clip_};
    for (const QString& first : firsts) {
        auto* e = new MpvOlderMediaEngine(host_.get());
        QSignalSpy errors(e, &OlderMediaEngine::error);
        QSignalSpy opened(e, &OlderMediaEngine::newStream);
        e->setFileName(first);
        e->setFileName(shorter);
        e->setCurrentPosition(0.5);
        if (!waitForSignals(opened, 1, 8000)) {
            ADD_FAILURE() << "never opened after " << first.toStdString();
            delete e;
            continue;
        }
        QTest::qWait(500); // room for a late word about the first name
        EXPECT_EQ(errors.count(), 0) << first.toStdString();
        EXPECT_EQ(opened.count(), 1) << first.toStdString();
        EXPECT_EQ(e->fileName(), shorter);
        EXPECT_NEAR(e->duration(), 2.0, 0.2) << first.toStdString();
        EXPECT_NEAR(e->currentPosition(), 0.5, 0.05) << first.toStdString();
        delete e;
    }

    // The other way round the failure of the last name is still reported.
    auto* e = new MpvOlderMediaEngine(host_.get());
    QSignalSpy errors(e, &OlderMediaEngine::error);
    e->setFileName(clip_);
    e->setFileName(broken_);
    EXPECT_TRUE(waitForSignals(errors, 1, 8000)) << "the broken file's failure went unheard";
    EXPECT_TRUE(e->fileName().isEmpty());
}

TEST_F(MediaEngines, OlderPlaysAListFileAndStillOpensWhatComesAfterIt) {
    // A name that is a list (a web radio's, say) is replaced by its entries inside mpv.
    const QString list = QDir(dir_->path()).filePath(QStringLiteral("one.m3u"));
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(clip_.toUtf8() + "\n");
    }
    auto* e = new MpvOlderMediaEngine(host_.get());
    QSignalSpy opened(e, &OlderMediaEngine::newStream);
    QSignalSpy errors(e, &OlderMediaEngine::error);
    e->setFileName(list);
    ASSERT_TRUE(waitForSignals(opened, 1, 8000)) << "the list's entry never opened";
    EXPECT_NEAR(e->duration(), 3.0, 0.2);

    e->setFileName(broken_);
    e->setFileName(clip_);
    ASSERT_TRUE(waitForSignals(opened, 2, 8000)) << "the name after the list never opened";
    e->setFileName(broken_);
    EXPECT_TRUE(waitForSignals(errors, 1, 8000)) << "a failure after the list went unheard";
}

TEST_F(MediaEngines, OlderUnloadsOnAnEmptyName) {
    auto* e = loadedOlder();
    e->play();
    e->setFileName(QString());
    EXPECT_EQ(e->playState(), OlderMediaEngine::Stopped);
    EXPECT_TRUE(e->fileName().isEmpty());
    EXPECT_EQ(e->duration(), 0.0);
    EXPECT_TRUE(e->grabFrame().isNull());
}

TEST(OlderEngineVolume, HundredthsOfADecibelMapToMpvVolume) {
    struct Case {
        int db100;
        double mpv;
    } const cases[] = {{0, 100.0},    {500, 100.0},    {-10000, 0.0},
                       {-20000, 0.0}, {-2000, 46.416}, {-6000, 10.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(MpvOlderMediaEngine::mpvVolumeFor(c.db100), c.mpv, 0.01) << c.db100;
    double last = 101;
    for (int v = 0; v >= -10000; v -= 250) {
        const double now = MpvOlderMediaEngine::mpvVolumeFor(v);
        EXPECT_LT(now, last) << "not falling at " << v;
        last = now;
    }
}

// --- newer engine ---------------------------------------------------------------------------

TEST_F(MediaEngines, NewerOpensPlaysByItselfAndGivesTimeTexts) {
    auto* e = new MpvNewerMediaEngine(host_.get());
    e->setGeometry(0, 0, 400, 320);
    e->show();
    QSignalSpy open(e, &NewerMediaEngine::openStateChanged);
    QSignalSpy states(e, &NewerMediaEngine::playStateChanged);
    e->setUrl(clip_);
    EXPECT_EQ(e->playlistCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return e->playState() == NewerMediaEngine::Playing; }));
    ASSERT_GE(open.count(), 2);
    EXPECT_EQ(open.at(0).at(0).toInt(), 1);
    EXPECT_EQ(open.at(1).at(0).toInt(), 13);
    EXPECT_EQ(e->durationString(), QStringLiteral("00:03"));
    ASSERT_TRUE(waitUntil([&] { return e->currentPosition() >= 1.0; }));
    EXPECT_EQ(e->currentPositionString().left(4), QStringLiteral("00:0"));

    e->pause();
    EXPECT_EQ(e->playState(), NewerMediaEngine::Paused);
    e->stop();
    EXPECT_EQ(e->playState(), NewerMediaEngine::Stopped);
    EXPECT_EQ(e->currentPosition(), 0.0);
    EXPECT_EQ(e->currentPositionString(), QStringLiteral("00:00"));
    QList<int> seen;
    for (const auto& s : states)
        seen << s.at(0).toInt();
    EXPECT_EQ(seen, (QList<int>{3, 2, 1}));
}

TEST_F(MediaEngines, NewerReportsMediaEndedThenStopped) {
    auto* e = new MpvNewerMediaEngine(host_.get());
    QSignalSpy states(e, &NewerMediaEngine::playStateChanged);
    e->setUrl(clip_);
    ASSERT_TRUE(waitUntil([&] { return e->playState() == NewerMediaEngine::Playing; }));
    e->setCurrentPosition(2.5);
    ASSERT_TRUE(waitUntil([&] { return e->playState() == NewerMediaEngine::Stopped; }, 8000));
    QList<int> seen;
    for (const auto& s : states)
        seen << s.at(0).toInt();
    EXPECT_EQ(seen, (QList<int>{3, 8, 1}));
    e->play(); // from the start again
    EXPECT_EQ(e->playState(), NewerMediaEngine::Playing);
    EXPECT_LT(e->currentPosition(), 0.5);
}

TEST_F(MediaEngines, NewerStoppedOrPausedBeforeItOpensDoesNotStart) {
    for (const bool pauseInstead : {false, true}) {
        auto* e = new MpvNewerMediaEngine(host_.get());
        QSignalSpy open(e, &NewerMediaEngine::openStateChanged);
        e->setUrl(clip_);
        pauseInstead ? e->pause() : e->stop();
        ASSERT_TRUE(waitUntil([&] { return e->openState() == NewerMediaEngine::MediaOpen; }));
        QTest::qWait(300);
        EXPECT_EQ(e->playState(),
                  pauseInstead ? NewerMediaEngine::Paused : NewerMediaEngine::Stopped);
        EXPECT_LT(e->currentPosition(), 0.05);
    }
}

TEST_F(MediaEngines, NewerPausedWhenItsMediaOpens) {
    // The player pauses the engine from its open-state handler (resume with a saved time).
    auto* e = new MpvNewerMediaEngine(host_.get());
    QObject::connect(e, &NewerMediaEngine::openStateChanged, e, [e](int s) {
        if (s == NewerMediaEngine::MediaOpen)
            e->pause();
    });
    e->setUrl(clip_);
    ASSERT_TRUE(waitUntil([&] { return e->openState() == NewerMediaEngine::MediaOpen; }));
    QTest::qWait(300);
    EXPECT_EQ(e->playState(), NewerMediaEngine::Paused);
    EXPECT_LT(e->currentPosition(), 0.05);
}

TEST_F(MediaEngines, NewerClearingThePlaylistUnloads) {
    auto* e = new MpvNewerMediaEngine(host_.get());
    e->setUrl(clip_);
    ASSERT_TRUE(waitUntil([&] { return e->playState() == NewerMediaEngine::Playing; }));
    e->clearPlaylist();
    EXPECT_EQ(e->playlistCount(), 0);
    EXPECT_TRUE(e->url().isEmpty());
    EXPECT_EQ(e->playState(), NewerMediaEngine::Stopped);
    EXPECT_TRUE(e->currentPositionString().isEmpty());
    EXPECT_TRUE(e->durationString().isEmpty());
    e->play();
    EXPECT_EQ(e->playState(), NewerMediaEngine::Stopped);
}

TEST_F(MediaEngines, NewerReportsAnErrorForABrokenFile) {
    auto* e = new MpvNewerMediaEngine(host_.get());
    QSignalSpy errors(e, &NewerMediaEngine::error);
    e->setUrl(broken_);
    ASSERT_TRUE(waitForSignals(errors, 1, 8000));
    EXPECT_FALSE(e->errorDescription().isEmpty());
    EXPECT_NE(e->playState(), NewerMediaEngine::Playing);
}

TEST_F(MediaEngines, NewerMouseDownGivesButtonShiftAndPlace) {
    auto* e = new MpvNewerMediaEngine(host_.get());
    e->setGeometry(0, 0, 400, 320);
    e->show();
    QSignalSpy down(e, &NewerMediaEngine::mouseDown);
    QTest::mousePress(e, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 40));
    QTest::mousePress(e, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
    ASSERT_EQ(down.count(), 2);
    EXPECT_EQ(down.at(0), (QList<QVariant>{1, 1, 30, 40}));
    EXPECT_EQ(down.at(1), (QList<QVariant>{2, 0, 5, 6}));
}

// --- libmpv on first use ----------------------------------------------------------------------

MpvBridge* bridgeOf(QWidget* engine) {
    auto* media = engine->findChild<MpvMedia*>();
    return media ? media->bridge() : nullptr;
}

// mpv's own value of a property, asked for asynchronously.
QVariant mpvValue(MpvBridge* bridge, const QString& name) {
    static quint64 tag = 1000;
    const quint64 mine = ++tag;
    QVariant value;
    bool answered = false;
    QObject context;
    QObject::connect(bridge, &MpvBridge::propertyReply, &context,
                     [&](quint64 t, const QString& n, const QVariant& v) {
                         if (t == mine && n == name) {
                             value = v;
                             answered = true;
                         }
                     });
    bridge->requestProperties({name}, mine);
    waitUntil([&] { return answered; });
    return value;
}

// Everything start-up does with the engines (volumes, rate, display options, empty stops) makes
// no mpv and, run in a process of its own (media_engines_lazy_test), does not even load libmpv;
// the values set then reach mpv once the first file makes it.
TEST_F(MediaEngines, LazyStartKeepsSettingsUntilTheFirstFile) {
    const bool loadedBefore = mpvLoadAttempted();
    auto* older = new MpvOlderMediaEngine(host_.get());
    auto* newer = new MpvNewerMediaEngine(host_.get());
    older->setGeometry(0, 0, 400, 320);
    older->show();
    older->setVolume(-2000);
    older->setRate(1.5);
    older->setBackgroundColor(0x123456);
    older->setDisplayMode(OlderMediaEngine::FramesMode);
    older->setDisplayMode(OlderMediaEngine::TimeMode);
    older->setShowControls(false);
    older->stop();
    older->setCurrentPosition(3);
    EXPECT_TRUE(older->grabFrame().isNull());
    newer->setVolume(30);
    newer->setRate(0.5);
    newer->stop();
    newer->clearPlaylist();
    QTest::qWait(100);
    ASSERT_TRUE(bridgeOf(older) && bridgeOf(newer));
    EXPECT_FALSE(bridgeOf(older)->isStarted());
    EXPECT_FALSE(bridgeOf(newer)->isStarted());
    if (!loadedBefore) {
        EXPECT_FALSE(mpvLoadAttempted()) << "libmpv was loaded before any file";
    }

    QSignalSpy opened(older, &OlderMediaEngine::newStream);
    older->setFileName(clip_);
    ASSERT_TRUE(waitForSignals(opened, 1, 8000));
    EXPECT_TRUE(mpvLoadAttempted());
    MpvBridge* b = bridgeOf(older);
    EXPECT_TRUE(b->isStarted());
    EXPECT_NEAR(mpvValue(b, QStringLiteral("volume")).toDouble(), 46.416, 0.01);
    EXPECT_NEAR(mpvValue(b, QStringLiteral("speed")).toDouble(), 1.5, 1e-9);
    // mpv writes colours as "#AARRGGBB".
    EXPECT_EQ(mpvValue(b, QStringLiteral("background")).toString().toLower().toStdString(),
              "#ff123456");
    EXPECT_EQ(mpvValue(b, QStringLiteral("pause")).toBool(), true) << "loading started playback";
    // A value set again before the start counts with its last value only.
    EXPECT_FALSE(bridgeOf(newer)->isStarted()) << "one engine's file started the other's mpv";
    newer->setVolume(70);
    newer->setUrl(clip_);
    ASSERT_TRUE(waitUntil([&] { return newer->playState() == NewerMediaEngine::Playing; }));
    EXPECT_NEAR(mpvValue(bridgeOf(newer), QStringLiteral("volume")).toDouble(), 70.0, 1e-9);
    EXPECT_NEAR(mpvValue(bridgeOf(newer), QStringLiteral("speed")).toDouble(), 0.5, 1e-9);
}

// Run with QUILLON_MPV_LIBRARY naming a library that does not exist
// (media_engines_without_libmpv_test): the engines behave as in a build without libmpv.
TEST(MpvLibraryMissing, EnginesReportTheErrorAndNothingPlays) {
    if (qEnvironmentVariableIsEmpty("QUILLON_MPV_LIBRARY"))
        GTEST_SKIP() << "needs QUILLON_MPV_LIBRARY (media_engines_without_libmpv_test)";
    QTemporaryDir dir;
    const QString clip = test::makeClip(dir.path(), QStringLiteral("c.mp4"), 1);
    ASSERT_FALSE(clip.isEmpty());
    QWidget host;
    host.resize(300, 200);
    host.show();
    auto* older = new MpvOlderMediaEngine(&host);
    auto* newer = new MpvNewerMediaEngine(&host);
    older->setGeometry(0, 0, 300, 200);
    older->show();
    older->setVolume(-500);

    QSignalSpy olderErrors(older, &OlderMediaEngine::error);
    older->setFileName(clip);
    ASSERT_TRUE(waitForSignals(olderErrors));
    EXPECT_EQ(older->errorDescription(), QStringLiteral("メディアエンジンが組み込まれていません。"));
    older->play();
    EXPECT_EQ(older->playState(), OlderMediaEngine::Stopped);
    EXPECT_TRUE(older->grabFrame().isNull());
    EXPECT_EQ(older->duration(), 0.0);

    QSignalSpy newerErrors(newer, &NewerMediaEngine::error);
    newer->setUrl(clip);
    ASSERT_TRUE(waitForSignals(newerErrors));
    newer->play();
    EXPECT_NE(newer->playState(), NewerMediaEngine::Playing);

    EXPECT_EQ(mpvApi(), nullptr);
    EXPECT_TRUE(mpvLoadError().contains(qEnvironmentVariable("QUILLON_MPV_LIBRARY")))
        << mpvLoadError().toStdString();
    EXPECT_FALSE(bridgeOf(older)->isStarted());
    EXPECT_FALSE(bridgeOf(older)->startError().isEmpty());
}

// "first frame" in the test log: once for each newly started file that is shown, and not for
// one that is only loaded into a hidden view.
TEST_F(MediaEngines, FirstFrameOfEachShownFileGoesToTheTestLog) {
    QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("test.log"));
    qputenv("QUILLON_TEST_LOG", log.toLocal8Bit());
    const auto unset = qScopeGuard([] { qunsetenv("QUILLON_TEST_LOG"); });
    auto firstFrames = [&] {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(f.readAll().split('\n').count("first frame"));
    };

    auto* hidden = new MpvOlderMediaEngine(host_.get());
    hidden->hide();
    QSignalSpy hiddenOpened(hidden, &OlderMediaEngine::newStream);
    hidden->setFileName(clip_);
    ASSERT_TRUE(waitForSignals(hiddenOpened, 1, 8000));
    hidden->play();
    ASSERT_TRUE(waitUntil([&] { return hidden->currentPosition() > 0.5; }));
    EXPECT_EQ(firstFrames(), 0) << "a hidden view drew nothing";
    delete hidden;

    auto* e = loadedOlder();
    ASSERT_TRUE(waitUntil([&] { return firstFrames() >= 1; }, 8000)) << "no first frame";
    e->play();
    QTest::qWait(500); // later frames of the same file are not first frames
    EXPECT_EQ(firstFrames(), 1);

    QSignalSpy opened(e, &OlderMediaEngine::newStream);
    e->setFileName(clip_);
    ASSERT_TRUE(waitForSignals(opened, 1, 8000));
    EXPECT_TRUE(waitUntil([&] { return firstFrames() >= 2; }, 8000)) << "the next file's first frame";
    QTest::qWait(300);
    EXPECT_EQ(firstFrames(), 2);
}

} // namespace

namespace {

// The playing file's dropped-frame counters go to the test log ("frame-drop-count 0"), for the
// benchmarks' video rows.
TEST_F(MediaEngines, DroppedFrameCountersGoToTheTestLog) {
    QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("test.log"));
    qputenv("QUILLON_TEST_LOG", log.toLocal8Bit());
    const auto unset = qScopeGuard([] { qunsetenv("QUILLON_TEST_LOG"); });
    auto counted = [&](const QByteArray& counter) {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            bool number = false;
            if (parts.size() == 2 && parts[0] == counter && (parts[1].toLongLong(&number), number))
                return true;
        }
        return false;
    };

    auto* e = loadedOlder();
    e->play();
    EXPECT_TRUE(waitUntil([&] { return counted("frame-drop-count"); }, 8000));
    EXPECT_TRUE(waitUntil([&] { return counted("decoder-frame-drop-count"); }, 8000));
}

} // namespace

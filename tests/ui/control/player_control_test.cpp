#include "tests/ui/control/control_fixture.h"

#include "main/playback/status_display.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <map>

using namespace quillon;
using namespace quillon::test;

namespace {

void fire(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

class HeldSeek : public ControlFixture, public ::testing::WithParamInterface<bool> {};

double positionOf(bool newerEngine, FakeOlderMediaEngine* o, FakeNewerMediaEngine* n) {
    return newerEngine ? n->currentPosition() : o->currentPosition();
}

} // namespace

TEST_P(HeldSeek, MovesOnFirstTickThenEverySixthAfterTheTenth) {
    const bool newerEngine = GetParam();
    older->loadedDuration = 600;
    newer->loadedDuration = 600;
    open(newerEngine ? QStringLiteral("a.wmv") : QStringLiteral("a.mpg"));
    (newerEngine ? newer->position : older->position) = 100;

    std::map<int, double> moves;
    for (int tick = 1; tick <= 30; ++tick) {
        const double before = positionOf(newerEngine, older, newer);
        control->seekWithHold(3);
        const double moved = positionOf(newerEngine, older, newer) - before;
        if (moved != 0)
            moves[tick] = moved;
    }
    const std::map<int, double> expected{{1, 3}, {16, 6}, {22, 6}, {28, 6}};
    EXPECT_EQ(moves, expected);

    // Letting go and pressing again moves at once.
    control->resetHold();
    const double before = positionOf(newerEngine, older, newer);
    control->seekWithHold(-3);
    EXPECT_DOUBLE_EQ(positionOf(newerEngine, older, newer) - before, -3);
}

INSTANTIATE_TEST_SUITE_P(Engines, HeldSeek, ::testing::Values(false, true));

TEST_F(ControlFixture, VolumeStepsClampBothWays) {
    struct Case {
        int from, direction, expected;
    };
    for (const Case c :
         {Case{65000, 1, 65535}, Case{500, -1, 0}, Case{30000, 1, 31310}, Case{30000, -1, 28690}}) {
        wave.level = c.from;
        EXPECT_EQ(control->volumeStep(c.direction), c.expected) << c.from << " " << c.direction;
        EXPECT_EQ(wave.level, c.expected);
        EXPECT_EQ(control->volumeLevel(), c.expected);
    }
    // No sound card: level 0, a step changes nothing.
    wave.level = -1;
    wave.sets = 0;
    EXPECT_EQ(control->volumeLevel(), 0);
    control->volumeStep(1);
    EXPECT_EQ(wave.sets, 0);
}

TEST_F(ControlFixture, TimeTextOfOlderEngineUsesDurationMinutesWidth) {
    struct Case {
        double duration, position;
        const char* expected;
    };
    for (const Case c : {Case{59, 7.6, "≪ 0:08 / 0:59 ≫ Quillon - a.mpg"},
                         Case{725, 65, "≪ 01:05 / 12:05 ≫ Quillon - a.mpg"}}) {
        older->loadedDuration = c.duration;
        open(QStringLiteral("a.mpg"));
        older->position = c.position;
        EXPECT_EQ(control->timeText(true), QString::fromUtf8(c.expected));
    }
}

TEST_F(ControlFixture, TitleClockKeepsTheCachedDurationUntilRefreshed) {
    older->loadedDuration = 725;
    window->Check1->setChecked(true);
    open(QStringLiteral("a.mpg"));
    // The opener switched the time display on: the clock runs and the title shows the time.
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("≪ 00:00 / 12:05 ≫ Quillon - a.mpg"));

    older->position = 65;
    older->durationSeconds = 3725; // not looked at without a refresh
    selected = QStringLiteral("other");
    fire(window->Timer1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("≪ 01:05 / 12:05 ≫ Quillon - a.mpg"));

    // Unticking the box stops the clock on its next tick.
    window->Check1->setChecked(false);
    fire(window->Timer1);
    EXPECT_FALSE(window->Timer1->isActive());
}

TEST_F(ControlFixture, TitleClockStopsForAWebPageAndLeavesItsPlainTitle) {
    window->Check1->setChecked(true);
    const std::pair<const char*, ItemKind> cases[] = {{"a.html", ItemKind::WebPage},
                                                      {"a.jpg", ItemKind::Picture}};
    for (const auto& [name, kind] : cases) {
        open(QString::fromLatin1(name));
        ASSERT_EQ(state.kind, kind) << name;
        window->Timer1->start();
        fire(window->Timer1);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillon - ") + QString::fromLatin1(name));
        EXPECT_FALSE(window->Timer1->isActive()) << name;
    }
}

TEST_F(ControlFixture, TimeTextOfNewerEngineShowsZeroesForEmptyTexts) {
    open(QStringLiteral("a.wmv"));
    newer->position = 75;
    EXPECT_EQ(control->timeText(true), QStringLiteral("≪ 01:15 / 01:00 ≫ Quillon - a.wmv"));
    newer->clearPlaylist();
    EXPECT_EQ(control->timeText(false), QStringLiteral("≪ 00:00 / 00:00 ≫ Quillon - a.wmv"));
}

TEST_F(ControlFixture, TimeTextBeforeAnyRefreshHasNoDurationOrName) {
    older->loadedDuration = 59;
    opener->loadMedia(QStringLiteral("/v/a.mpg"), false);
    PlayerControl fresh(*window, state, settings, paths, fakes.services(), &wave);
    older->position = 7.6;
    EXPECT_EQ(fresh.timeText(false), QStringLiteral("≪ 0:08 / "));
}

TEST_F(ControlFixture, PlaySpeedFollowsFastPlay2) {
    struct Case {
        int fastPlay2;
        double rate;
        bool touched;
    };
    for (const Case c : {Case{100, 1.7, false}, Case{0, 1.0, true}, Case{150, 1.5, true}}) {
        settings.FastPlay2 = c.fastPlay2;
        older->rateValue = 1.7;
        newer->rateValue = 1.7;
        open(QStringLiteral("a.mpg")); // AutoStart: plays, state 2
        EXPECT_DOUBLE_EQ(older->rate(), c.rate) << c.fastPlay2;
        EXPECT_EQ(older->calls.filter(QStringLiteral("setRate")).isEmpty(), !c.touched);
        open(QStringLiteral("a.wmv")); // open state 1
        EXPECT_DOUBLE_EQ(newer->rate(), c.rate) << c.fastPlay2;
        EXPECT_EQ(newer->calls.filter(QStringLiteral("setRate")).isEmpty(), !c.touched);
        older->calls.clear();
        newer->calls.clear();
    }
}

TEST_F(ControlFixture, NewerEngineLeftPressTogglesOnlyAboveTheBar) {
    open(QStringLiteral("a.wmv"));
    ASSERT_EQ(newer->playState(), NewerMediaEngine::Playing);
    newer->emitMouseDown(1, 0, 50, 900);
    EXPECT_EQ(newer->playState(), NewerMediaEngine::Playing);
    newer->emitMouseDown(2, 0, 50, 100); // right button
    EXPECT_EQ(newer->playState(), NewerMediaEngine::Playing);
    newer->emitMouseDown(1, 0, 50, 896);
    EXPECT_EQ(newer->playState(), NewerMediaEngine::Paused);
    newer->emitMouseDown(1, 0, 50, 100);
    EXPECT_EQ(newer->playState(), NewerMediaEngine::Playing);
    // With the engine's bar hidden every left press toggles.
    control->engineBar(false);
    EXPECT_EQ(newer->uiMode(), QStringLiteral("none"));
    newer->emitMouseDown(1, 0, 50, 900);
    EXPECT_EQ(newer->playState(), NewerMediaEngine::Paused);
}

TEST_F(ControlFixture, TogglePlayAndStopAndRewindOfBothEngines) {
    for (const char* name : {"a.mpg", "a.wmv"}) {
        open(QString::fromLatin1(name));
        const bool isNewer = state.newerEngine;
        auto playState = [&] { return isNewer ? newer->playState() : older->playState(); };
        auto position = [&] { return isNewer ? newer->currentPosition() : older->position; };
        const int playing =
            isNewer ? int(NewerMediaEngine::Playing) : int(OlderMediaEngine::Playing);
        const int paused = isNewer ? int(NewerMediaEngine::Paused) : int(OlderMediaEngine::Paused);
        const int stopped =
            isNewer ? int(NewerMediaEngine::Stopped) : int(OlderMediaEngine::Stopped);
        ASSERT_EQ(playState(), playing) << name;
        control->togglePlay();
        EXPECT_EQ(playState(), paused) << name;
        control->togglePlay();
        EXPECT_EQ(playState(), playing) << name;
        control->skip(30);
        control->stopAndRewind();
        EXPECT_EQ(playState(), stopped) << name;
        EXPECT_DOUBLE_EQ(position(), 0) << name;
        control->togglePlay();
        EXPECT_EQ(playState(), playing) << name;
    }
}

TEST_F(ControlFixture, SkipButtonsUseTheirSettingsRounded) {
    settings.SkipTime2 = 86.5; // half to even: 86
    settings.SkipTime = 3.5;   // 4
    older->loadedDuration = 600;
    open(QStringLiteral("a.mpg"));
    older->position = 10;
    window->Command6->click();
    EXPECT_DOUBLE_EQ(older->position, 96);
    window->Command7->click();
    EXPECT_DOUBLE_EQ(older->position, 100);
}

TEST_F(ControlFixture, FullScreenToggleOfEngineInUse) {
    open(QStringLiteral("a.mpg"));
    control->fullScreenToggle();
    EXPECT_EQ(older->displaySize(), OlderMediaEngine::FullScreen);
    control->fullScreenToggle();
    EXPECT_EQ(older->displaySize(), OlderMediaEngine::FitToWindow);
    open(QStringLiteral("a.wmv"));
    control->fullScreenToggle();
    EXPECT_TRUE(newer->fullScreen());
    EXPECT_EQ(older->displaySize(), OlderMediaEngine::FitToWindow);
    control->fullScreenToggle();
    EXPECT_FALSE(newer->fullScreen());
}

TEST_F(ControlFixture, FrameStepMovesOneFrameAndReturnsToTimeMode) {
    older->loadedDuration = 60;
    older->fps = 25;
    open(QStringLiteral("a.mpg"));
    older->position = 4;
    window->FramePath[0]->trigger();
    EXPECT_NEAR(older->position, 4.04, 1e-9);
    EXPECT_EQ(older->displayMode(), OlderMediaEngine::TimeMode);
    window->FramePath[1]->trigger();
    window->FramePath[1]->trigger();
    EXPECT_NEAR(older->position, 3.96, 1e-9);

    // A Flash movie steps its frames instead.
    flash->framesOf[QStringLiteral("/v/m.swf")] = 50;
    open(QStringLiteral("m.swf"));
    flash->gotoFrame(10);
    control->frameStep(1);
    EXPECT_EQ(flash->frameNum(), 11);
}

TEST_F(ControlFixture, ReloadKeepsThePosition) {
    open(QStringLiteral("a.mpg"));
    older->position = 42;
    older->calls.clear();
    window->restartmenu->trigger();
    EXPECT_EQ(older->calls.first(), QStringLiteral("setFileName(/v/a.mpg)"));
    EXPECT_EQ(older->fileName(), QStringLiteral("/v/a.mpg"));
    EXPECT_DOUBLE_EQ(older->position, 42);
}

TEST_F(ControlFixture, NewStreamSetsDisplayOptionsByExtension) {
    struct Case {
        const char* name;
        bool audio, tracker, seekBar;
    };
    for (const Case c : {Case{"a.MP3", true, false, false}, Case{"b.midi", true, false, false},
                         Case{"c.m3u", true, true, false}, Case{"d.gif", false, false, true},
                         Case{"e.avi", false, false, false}}) {
        older->audioControls = !c.audio;
        older->tracker = !c.tracker;
        older->controls = false;
        opener->loadMedia(QStringLiteral("/v/") + QString::fromLatin1(c.name), false);
        EXPECT_EQ(older->showAudioControls(), c.audio) << c.name;
        EXPECT_EQ(older->showTracker(), c.tracker) << c.name;
        EXPECT_EQ(!window->Slider2->isHidden(), c.seekBar) << c.name;
        EXPECT_EQ(window->Timer3->isActive(), c.seekBar) << c.name;
        if (c.seekBar) {
            EXPECT_EQ(window->Slider2->maximum(), 600) << c.name; // tenths of 60 s
        }
        if (QByteArray(c.name) == "e.avi") {
            EXPECT_TRUE(older->showControls()); // the engine's bar is shown
        }
    }
}

TEST_F(ControlFixture, GifSeekBarEndsTheItem) {
    older->loadedDuration = 2.34;
    open(QStringLiteral("anim.gif"));
    ASSERT_EQ(window->Slider2->maximum(), 23);
    ASSERT_TRUE(window->Timer3->isActive());
    // The bar of a ".gif" item goes with the engine's own bar.
    control->engineBar(false);
    EXPECT_TRUE(window->Slider2->isHidden());
    EXPECT_FALSE(older->showControls());
    control->engineBar(true);
    EXPECT_FALSE(window->Slider2->isHidden());
    older->position = 1.0;
    fire(window->Timer3);
    EXPECT_EQ(window->Slider2->value(), 10);
    EXPECT_EQ(ends, 0);
    older->position = 2.3;
    fire(window->Timer3);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(older->playState(), OlderMediaEngine::Stopped); // OnceMore 0
    EXPECT_DOUBLE_EQ(older->position, 0);
    EXPECT_EQ(window->Slider2->value(), 0);

    // With the repeat on the engine is not stopped.
    settings.OnceMore = 1;
    older->play();
    older->position = 2.34;
    fire(window->Timer3);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(older->playState(), OlderMediaEngine::Playing);
}

TEST_F(ControlFixture, GifWithUnknownDurationIsNotEndedByTheBar) {
    older->loadedDuration = 0;
    open(QStringLiteral("anim.gif"));
    fire(window->Timer3);
    EXPECT_EQ(ends, 0);
}

TEST_F(ControlFixture, MediaSeekBarClickSeeksOnRelease) {
    older->loadedDuration = 30;
    open(QStringLiteral("anim.gif"));
    QSlider* bar = window->Slider2;
    ASSERT_EQ(bar->maximum(), 300);
    const int x = bar->width() / 4;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(x, bar->height() / 2));
    EXPECT_FALSE(window->Timer3->isActive());
    const int expected = int(x / (double(bar->width()) / 300));
    EXPECT_EQ(bar->value(), expected);
    EXPECT_DOUBLE_EQ(older->position, 0); // not yet
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(x, bar->height() / 2));
    EXPECT_DOUBLE_EQ(older->position, expected / 10.0);
    EXPECT_TRUE(window->Timer3->isActive());
}

TEST_F(ControlFixture, EndOfItemFromOlderAndNewerEngines) {
    open(QStringLiteral("a.mpg"));
    older->emitEndOfStream();
    EXPECT_EQ(ends, 1);

    open(QStringLiteral("a.wmv"));
    newer->emitMediaEnded();
    EXPECT_TRUE(window->Timer6->isActive());
    EXPECT_EQ(ends, 1); // one Timer6 tick later
    QTRY_COMPARE(ends, 2);
    EXPECT_FALSE(window->Timer6->isActive());
    QTest::qWait(50);
    EXPECT_EQ(ends, 2);
}

TEST_F(ControlFixture, NewerEnginePausesOnceWhenAskedAtOpen) {
    control->raisePauseWhenOpen();
    open(QStringLiteral("a.wmv"));
    EXPECT_TRUE(newer->calls.contains(QStringLiteral("pause()")));
    newer->calls.clear();
    open(QStringLiteral("b.wmv"));
    EXPECT_FALSE(newer->calls.contains(QStringLiteral("pause()")));
}

TEST_F(ControlFixture, EngineErrorSetsTheWindowTitle) {
    older->failingNames << QStringLiteral("/v/bad.mpg");
    window->setWindowTitle(QStringLiteral("x"));
    open(QStringLiteral("bad.mpg"));
    window->setWindowTitle(QStringLiteral("x"));
    older->emitError(QStringLiteral("不明なエラーが発生しました。"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillon - bad.mpg"));
}

TEST_F(ControlFixture, AnErrorWithItsCauseAlsoKeepsTheErrorTitle) {
    window->Check1->setChecked(true);
    open(QStringLiteral("bad.mpg"));
    older->emitError(QStringLiteral("ファイルを開けません (unrecognized file format)。"));
    const QString errorTitle = window->windowTitle();
    window->Timer1->start();
    fire(window->Timer1);
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(window->windowTitle(), errorTitle);
}

TEST_F(ControlFixture, UnknownErrorKeepsTheTitleClockStopped) {
    older->failingNames << QStringLiteral("/v/bad.mpg");
    window->Check1->setChecked(true);
    open(QStringLiteral("bad.mpg"));
    EXPECT_FALSE(window->Timer1->isActive());
    window->Timer1->start();
    fire(window->Timer1);
    EXPECT_FALSE(window->Timer1->isActive());
}

TEST_F(ControlFixture, StatusDisplayShowsTimeAndVolumeInOlderFullScreen) {
    older->loadedDuration = 725;
    wave.level = 65535;
    open(QStringLiteral("a.mpg"));
    older->position = 65;
    control->fullScreenToggle();
    control->statusShowOnce();
    const StatusDisplay& s = control->statusDisplay();
    EXPECT_EQ(s.drawnTimeLine(), QStringLiteral(" 01:05 / 12:05 "));
    EXPECT_EQ(s.drawnVolumeLine(), QStringLiteral(" 50 ■■■■■■■■■■ "));
    EXPECT_TRUE(window->Timer5->isActive());

    // A held seek shows it again with the new time.
    control->seekWithHold(3);
    EXPECT_EQ(s.drawnTimeLine(), QStringLiteral(" 01:08 / 12:05 "));

    // The next item without a visible engine switches it off.
    open(QStringLiteral("a.html"));
    EXPECT_FALSE(window->Timer5->isActive());
    EXPECT_TRUE(s.drawnTimeLine().isEmpty());
}

TEST_F(ControlFixture, ReleasedStatusDisplayStopsAndHidesItsOverlay) {
    open(QStringLiteral("a.mpg"));
    control->fullScreenToggle();
    control->statusPermanentOn();
    ASSERT_TRUE(control->statusDisplay().overlayVisible());
    control->releaseStatusDisplay();
    EXPECT_FALSE(window->Timer5->isActive());
    fire(window->Timer5); // no display is left to answer the timer
    // Asked again later, a fresh display starts off.
    EXPECT_FALSE(control->statusDisplay().permanent());
    EXPECT_FALSE(control->statusDisplay().overlayVisible());
}

TEST_F(ControlFixture, StatusDisplayStaysOffOutsideFullScreen) {
    open(QStringLiteral("a.mpg"));
    control->seekWithHold(3);
    EXPECT_TRUE(control->statusDisplay().drawnTimeLine().isEmpty());
    EXPECT_FALSE(control->statusDisplay().overlayVisible());
    fire(window->Timer5); // its first tick finds no full screen and stops
    EXPECT_FALSE(window->Timer5->isActive());
}

TEST_F(ControlFixture, SpeakerPictureStartsTheFirstMixerOnPath) {
    QStringList present{QStringLiteral("gnome-control-center"),
                        QStringLiteral("pulseaudio-volume-control")};
    control->hooks.findProgram = [&present](const QString& name) {
        return present.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    };
    QTest::mouseClick(window->Image9, Qt::LeftButton);
    ASSERT_EQ(fakes.processes.calls.size(), 1u);
    EXPECT_EQ(fakes.processes.calls[0].program, QStringLiteral("/usr/bin/gnome-control-center"));
    EXPECT_EQ(fakes.processes.calls[0].arguments, QStringList{QStringLiteral("sound")});
    EXPECT_FALSE(fakes.processes.calls[0].waited);
    QTest::mouseClick(window->Image9, Qt::RightButton); // the release of any button
    ASSERT_EQ(fakes.processes.calls.size(), 2u);

    present.prepend(QStringLiteral("pavucontrol"));
    EXPECT_TRUE(control->openVolumeMixer());
    EXPECT_EQ(fakes.processes.calls.back().program, QStringLiteral("/usr/bin/pavucontrol"));
    EXPECT_TRUE(fakes.processes.calls.back().arguments.isEmpty());

    present.clear();
    EXPECT_FALSE(control->openVolumeMixer());
    EXPECT_EQ(fakes.processes.calls.size(), 3u);
}

// Today's containers (.mp4, .mkv) through the item opener, player control and the real older
// engine: the frame steps, the repeat section and the status lines all reach them.
#include "main/core/app_paths.h"
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "main/pictures/picture_view.h"
#include "main/playback/engines.h"
#include "main/playback/item_opener.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "main/playback/status_display.h"
#include "tests/engines/engines/media_clips.h"
#include "tests/engines/engines/wait.h"
#include "tests/support/service_doubles.h"
#include "tests/support/temp_app_dir.h"
#include "tests/support/wave_out_double.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace quillon;
using namespace quillon::test;

namespace {

class TodaysFormats : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        clips = new QTemporaryDir;
        for (const char* name : {"clip.mp4", "clip.mkv"})
            made << makeClip(clips->path(), QLatin1String(name), 3);
    }
    static void TearDownTestSuite() {
        delete clips;
        clips = nullptr;
        made.clear();
    }
    void SetUp() override {
        clip = clips->filePath(QLatin1String(GetParam()));
        ASSERT_TRUE(made.contains(clip)) << "ffmpeg could not make " << GetParam();
        paths = AppPaths::forAppDir(dir.path());
        settings.ArcTempDir = dir.path() + QStringLiteral("tmp");
        factory = makeRealEngineFactory();
        window = std::make_unique<PlayerWindow>(15);
        window->resize(800, 600);
        window->hostEngines(factory->makeOlderMediaEngine(window.get()),
                            factory->makeNewerMediaEngine(window.get()), nullptr, nullptr);
        pictures = std::make_unique<PictureView>(*window, state);
        state.resumeState = 2;
        state.firstOpen = false;
        control = std::make_unique<PlayerControl>(*window, state, settings, paths,
                                                  fakes.services(), &wave);
        control->hooks.selectedPlayListText = [this] { return QLatin1String(GetParam()); };
        control->hooks.screenSize = [] { return QSize(1024, 768); };
        opener = std::make_unique<ItemOpener>(*window, *pictures, state, settings, paths,
                                              fakes.services());
        opener->hooks.selectedPlayListText = [this] { return QLatin1String(GetParam()); };
        opener->hooks.resetStatusDisplay = [this](bool off) { control->resetStatusDisplay(off); };
        window->show();
    }
    void TearDown() override {
        control.reset();
        opener.reset();
        pictures.reset();
        window.reset();
    }

    // Opens the clip as a play-list click does and waits for the engine to have it.
    OlderMediaEngine* open() {
        OlderMediaEngine* e = window->MediaPlayer1;
        QSignalSpy opened(e, &OlderMediaEngine::newStream);
        opener->openItem(clip, QLatin1String(GetParam()), 0);
        EXPECT_TRUE(waitForSignals(opened)) << "no new stream";
        return e;
    }

    static inline QTemporaryDir* clips = nullptr;
    static inline QStringList made;
    QString clip;
    TempAppDir dir{false};
    AppPaths paths;
    Settings settings;
    ItemState state;
    FakeServices fakes;
    FakeWaveOut wave;
    std::unique_ptr<EngineFactory> factory;
    std::unique_ptr<PlayerWindow> window;
    std::unique_ptr<PictureView> pictures;
    std::unique_ptr<PlayerControl> control;
    std::unique_ptr<ItemOpener> opener;
};

TEST_P(TodaysFormats, PlayInTheOlderEngine) {
    OlderMediaEngine* e = open();
    EXPECT_FALSE(state.newerEngine);
    EXPECT_EQ(e->fileName(), clip);
    EXPECT_EQ(window->WindowsMediaPlayer1->playlistCount(), 0);
    EXPECT_NEAR(e->duration(), 3.0, 0.2);
}

TEST_P(TodaysFormats, FrameStepsGoOneFrameOnAndBack) {
    OlderMediaEngine* e = open();
    control->stop();
    e->setCurrentPosition(1.0);
    QTest::qWait(200);
    // Where the seek landed (a container's own start time can move it a few milliseconds).
    const double at = e->currentPosition();
    window->FramePath[0]->trigger(); // → 1フレーム進む
    EXPECT_NEAR(e->currentPosition(), at + 0.04, 0.001);
    window->FramePath[1]->trigger(); // ← 1フレーム戻る
    window->FramePath[1]->trigger();
    EXPECT_NEAR(e->currentPosition(), at - 0.04, 0.001);
}

TEST_P(TodaysFormats, TheRepeatSectionIsPlayedFromItsStartToItsEnd) {
    settings.OnceMore = 1;
    settings.PlayStartTime = 1.0;
    settings.EndSel = 1;
    settings.PlayEndTime = 1.6;
    OlderMediaEngine* e = open();
    EXPECT_DOUBLE_EQ(e->selectionStart(), 1.0);
    EXPECT_DOUBLE_EQ(e->selectionEnd(), 1.6);
    QSignalSpy ended(e, &OlderMediaEngine::endOfStream);
    control->play();
    ASSERT_TRUE(waitForSignals(ended, 1, 8000));
    EXPECT_GE(e->currentPosition(), 1.55);
    EXPECT_LT(e->currentPosition(), 2.0) << "played past the section end";
}

TEST_P(TodaysFormats, TheStatusLinesShowOverTheFullScreenVideo) {
    open();
    control->fullScreenToggle();
    ASSERT_EQ(window->MediaPlayer1->displaySize(), OlderMediaEngine::FullScreen);
    control->statusShowOnce(); // F1
    ASSERT_TRUE(waitUntil([&] { return !control->statusDisplay().drawnTimeLine().isEmpty(); }));
    EXPECT_TRUE(control->statusDisplay().drawnTimeLine().contains(u'/'))
        << control->statusDisplay().drawnTimeLine().toStdString();
    control->fullScreenToggle();
}

INSTANTIATE_TEST_SUITE_P(Containers, TodaysFormats, ::testing::Values("clip.mp4", "clip.mkv"),
                         [](const auto& info) {
                             return QString::fromLatin1(info.param).section(u'.', 1).toStdString();
                         });

} // namespace

// Thumbnail runs on engine doubles: the window's progress, closing it ends the run, and the
// player and file-list windows come back.
#include "main/core/settings.h"
#include "main/pictures/capture.h"
#include "main/playback/player_window.h"
#include "tests/support/engine_doubles.h"
#include "tests/support/service_doubles.h"

#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

// Older engines that load an hour-long movie with one unchanging frame.
struct HourFactory : FakeEngineFactory {
    OlderMediaEngine* makeOlderMediaEngine(QWidget* parent) override {
        auto* e = static_cast<FakeOlderMediaEngine*>(FakeEngineFactory::makeOlderMediaEngine(parent));
        e->loadedDuration = 3600;
        e->frame = QImage(320, 240, QImage::Format_RGB32);
        e->frame.fill(Qt::blue);
        return e;
    }
};

// A clock that tells each wait before it runs it.
struct WatchedClock : FakeClock {
    std::function<void()> onWait;
    void waitWithEvents(int ms) override {
        if (onWait)
            onWait();
        FakeClock::waitWithEvents(ms);
    }
};

} // namespace

TEST(ThumbnailRun, ClosingTheWindowEndsALongRun) {
    HourFactory factory;
    WatchedClock clock;
    Settings settings;
    settings.ThumbnailsMethod = 1;
    settings.ThumbnailsUnit = 1;
    settings.ThumbnailsSeenCount = 1; // one a second of an hour: 3600 thumbnails
    PlayerWindow player;
    CaptureAndThumbnails runs(player, settings);
    runs.hooks.engines = &factory;
    runs.hooks.clock = &clock;
    QList<bool> enabled;
    runs.hooks.enableWindows = [&](bool on) { enabled << on; };

    // As the thumbnails arrive: note the progress and close the window at the third.
    QStringList progress;
    ThumbnailWindow* watched = nullptr;
    clock.onWait = [&] {
        ThumbnailWindow* w = runs.thumbnailWindow();
        if (!w || w == watched)
            return;
        watched = w;
        QObject::connect(w->ListView1->model(), &QAbstractItemModel::rowsInserted, w, [&progress, w] {
            progress << w->progress->text();
            if (progress.size() == 3)
                w->close();
        });
    };
    runs.showForMovie(QStringLiteral("/m/hour.mpg"));

    ASSERT_EQ(progress.size(), 3);
    EXPECT_EQ(progress.first(), QStringLiteral("1 / 3600"));
    EXPECT_EQ(progress.last(), QStringLiteral("3 / 3600"));
    ASSERT_FALSE(enabled.isEmpty());
    EXPECT_FALSE(enabled.first());
    EXPECT_TRUE(enabled.last());
}

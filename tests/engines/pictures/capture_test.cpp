// Frame capture and thumbnails with real clips.
#include "main/core/settings.h"
#include "main/pictures/capture.h"
#include "main/playback/engines.h"
#include "main/playback/player_window.h"
#include "platform/qt_clock.h"
#include "tests/engines/engines/media_clips.h"
#include "engines/ruffle_flash_engine.h"
#include "tests/engines/engines/swf_bytes.h"
#include "tests/engines/engines/swf_vector_movie.h"
#include "tests/engines/engines/wait.h"
#include "tests/support/service_doubles.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

class Capture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clipDir = new QTemporaryDir;
        clip = makeClip(clipDir->path(), QStringLiteral("ten.mp4"), 10); // 250 frames
        longClip = makeClip(clipDir->path(), QStringLiteral("long.mp4"), 200);
    }
    static void TearDownTestSuite() {
        delete clipDir;
        clipDir = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(clip.isEmpty()) << "ffmpeg could not make the clip";
        factory = makeRealEngineFactory();
        player = std::make_unique<PlayerWindow>();
        player->hostEngines(factory->makeOlderMediaEngine(player.get()), nullptr,
                            factory->makeFlashEngine(player.get()), nullptr);
        runs = std::make_unique<CaptureAndThumbnails>(*player, settings);
        runs->hooks.engines = factory.get();
        runs->hooks.clock = &clock;
        runs->hooks.appDir = tmp.path() + QLatin1Char('/');
        runs->hooks.workAreaPixels = QSize(1200, 900);
        runs->hooks.enableWindows = [this](bool on) { enabled << on; };
        runs->hooks.openPath = [this](const QString& p) { opened << p; };
    }
    void TearDown() override {
        runs.reset();
        player.reset();
    }
    QStringList labels() const {
        QStringList out;
        const QListWidget* v = runs->thumbnailWindow()->ListView1;
        for (int i = 0; i < v->count(); ++i)
            out << v->item(i)->text();
        return out;
    }

    static inline QTemporaryDir* clipDir = nullptr;
    static inline QString clip, longClip;
    QTemporaryDir tmp;
    Settings settings;
    QtClock clock;
    std::unique_ptr<EngineFactory> factory;
    std::unique_ptr<PlayerWindow> player;
    std::unique_ptr<CaptureAndThumbnails> runs;
    QList<bool> enabled;
    QStringList opened;
};

} // namespace

TEST_F(Capture, TenPartsOfA250FrameMovie) {
    settings.ThumbnailsMethod = 0;
    settings.ThumbnailsCount = 10;
    runs->showForMovie(clip);
    ThumbnailWindow* w = runs->thumbnailWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("サムネール - ") + clip);
    // Frames 1, 26, ..., 226 at 25 frames per second.
    QStringList expected;
    for (int f = 1; f <= 226; f += 25)
        expected << thumbs::movieLabel(f / 25.0);
    EXPECT_EQ(labels(), expected);
    ASSERT_EQ(w->List1.size(), 10);
    EXPECT_NEAR(w->List1[1].toDouble(), 26 / 25.0, 0.05);
    // The frames differ: the test picture's counter moves on.
    const QImage a = w->ListView1->item(1)->icon().pixmap(160, 120).toImage();
    const QImage b = w->ListView1->item(2)->icon().pixmap(160, 120).toImage();
    EXPECT_NE(a, b);
    // The windows were disabled for the run and enabled again.
    ASSERT_FALSE(enabled.isEmpty());
    EXPECT_FALSE(enabled.first());
    EXPECT_TRUE(enabled.last());

    // A click opens the movie in the player and seeks there.
    w->onActivate(3);
    EXPECT_EQ(opened, QStringList{clip});
}

TEST_F(Capture, EveryMinuteOfA200SecondMovie) {
    ASSERT_FALSE(longClip.isEmpty());
    settings.ThumbnailsMethod = 1;
    settings.ThumbnailsUnit = 2;
    settings.ThumbnailsSeenCount = 1;
    runs->showForMovie(longClip);
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("00:00:01:00"), QStringLiteral("00:01:01:00"),
                                     QStringLiteral("00:02:01:00"), QStringLiteral("00:03:01:00")}));
}

TEST_F(Capture, AFileTheEngineCannotOpen) {
    const QString bad = makeBrokenFile(tmp.path(), QStringLiteral("bad.avi"));
    FakeDialogs boxes;
    runs->hooks.dialogs = &boxes;
    runs->showForMovie(bad);
    EXPECT_EQ(boxes.messageTexts(), QStringList{QStringLiteral("読み込みに失敗しました。")});
    EXPECT_TRUE(waitUntil([&] { return runs->thumbnailWindow() == nullptr; }, 2000));
    EXPECT_TRUE(enabled.last());
}

TEST_F(Capture, FlashFramesEvery24) {
    SwfMovie m;
    m.frames = 100;
    const QString swf = tmp.filePath(QStringLiteral("m.swf"));
    QFile f(swf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(swfBytes(m));
    f.close();
    settings.ThumbnailsMethod = 1;
    settings.ThumbnailsSeenCount = 24;
    runs->showForMovie(swf);
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("0フレーム"), QStringLiteral("24フレーム"),
                                     QStringLiteral("48フレーム"), QStringLiteral("72フレーム"),
                                     QStringLiteral("96フレーム")}));
    // A click on 24フレーム opens the movie at frame 24.
    player->ShockwaveFlash1->setMovie(swf);
    runs->thumbnailWindow()->onActivate(1);
    EXPECT_EQ(opened, QStringList{swf});
    EXPECT_EQ(player->ShockwaveFlash1->currentFrame(), 24);
}

TEST_F(Capture, FolderThumbnailsCentredAndNumberedWithoutSkippedFiles) {
    const QString folder = tmp.filePath(QStringLiteral("pics"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage wide(800, 600, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(folder + QStringLiteral("/a.png")));
    QFile text(folder + QStringLiteral("/b.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("text");
    text.close();
    ASSERT_TRUE(wide.save(folder + QStringLiteral("/c.JPG")));
    ASSERT_TRUE(QFile::copy(clip, folder + QStringLiteral("/d.avi")));
    runs->showForFolder(folder);
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("a.png"), QStringLiteral("c.JPG"),
                                     QStringLiteral("d.avi")}));
    const QImage t = runs->thumbnailWindow()->ListView1->item(0)->icon().pixmap(160, 160).toImage();
    ASSERT_EQ(t.size(), QSize(160, 160));
    EXPECT_EQ(t.pixel(80, 18) & 0xFFFFFF, 0xFFFFFFu); // white above the picture
    EXPECT_EQ(t.pixel(80, 20) & 0xFFFFFF, 0xFF0000u); // red from row 19 on
    EXPECT_EQ(t.pixel(80, 138) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(t.pixel(80, 140) & 0xFFFFFF, 0xFFFFFFu);
    runs->thumbnailWindow()->onActivate(1);
    EXPECT_EQ(opened, QStringList{QDir(folder).filePath(QStringLiteral("c.JPG"))});
}

TEST_F(Capture, FolderThumbnailsOfA48MegapixelPhoto) {
    // Above Qt's default reader limit of 128 MB: the thumbnail was left blank.
    const QString folder = tmp.filePath(QStringLiteral("photos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QImage photo(8000, 6000, QImage::Format_RGB32);
        photo.fill(Qt::red);
        ASSERT_TRUE(photo.save(folder + QStringLiteral("/a.jpg"), "JPEG"));
        ASSERT_TRUE(photo.save(folder + QStringLiteral("/b.png"), "PNG"));
    }
    runs->showForFolder(folder);
    ASSERT_EQ(labels(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png")}));
    for (int i = 0; i < 2; ++i) {
        const QImage t =
            runs->thumbnailWindow()->ListView1->item(i)->icon().pixmap(160, 160).toImage();
        ASSERT_EQ(t.size(), QSize(160, 160)) << i;
        EXPECT_EQ(t.pixel(80, 18) & 0xFFFFFF, 0xFFFFFFu) << i; // 160 x 120, centred
        EXPECT_GT(qRed(t.pixel(80, 80)), 240) << i;
        EXPECT_LT(qGreen(t.pixel(80, 80)), 16) << i;
    }
}

TEST_F(Capture, CaptureSavesTheNextNumberedBitmap) {
    settings.CapSaveFileName = tmp.filePath(QStringLiteral("Movie.bmp"));
    for (const char* n : {"Movie001.bmp", "Movie002.bmp"}) {
        QFile f(tmp.filePath(QLatin1String(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    OlderMediaEngine* e = player->MediaPlayer1;
    player->show();
    e->show();
    e->setFileName(clip);
    ASSERT_TRUE(waitUntil([&] { return e->duration() > 0; }, 10000));
    e->setCurrentPosition(4.0);
    e->pause();
    const QString saved = runs->captureFrame();
    EXPECT_EQ(saved, tmp.filePath(QStringLiteral("Movie003.bmp")));
    const QImage img(saved);
    EXPECT_EQ(img.size(), QSize(320, 240));
    // Into a folder that is not there yet.
    settings.CapSaveFileName = tmp.filePath(QStringLiteral("new/Shot.bmp"));
    EXPECT_EQ(runs->captureFrame(), tmp.filePath(QStringLiteral("new/Shot001.bmp")));
}

namespace {

bool near(QRgb px, quint32 rgb) {
    auto d = [](int a, int b) { return std::abs(a - b) <= 40; };
    return d(qRed(px), int(rgb >> 16) & 0xFF) && d(qGreen(px), int(rgb >> 8) & 0xFF) &&
           d(qBlue(px), int(rgb) & 0xFF);
}

constexpr quint32 kPalette[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// The same runs with Flash drawn by Ruffle: the pictures are the movie's own pixels.
class RuffleCapture : public Capture {
protected:
    void SetUp() override {
        Capture::SetUp();
        ASSERT_NE(dynamic_cast<engines::RuffleFlashEngine*>(player->ShockwaveFlash1), nullptr)
            << "Ruffle's files are not there";
    }
    // 120 frames, a colour for each run of 12 (frame f shows kPalette[(f / 12) % 4]).
    QString steppedMovie() {
        VectorMovie m;
        m.fps = 24;
        for (int i = 0; i < 120; ++i)
            m.frameColours.push_back(kPalette[(i / 12) % 4]);
        const QString path = tmp.filePath(QStringLiteral("steps.swf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vectorMovieBytes(m));
        return path;
    }
};

} // namespace

TEST_F(RuffleCapture, CaptureOfAPausedMovieSavesItsPicture) {
    settings.CapSaveFileName = tmp.filePath(QStringLiteral("Movie.bmp"));
    player->resize(640, 480);
    player->show();
    FlashEngine* flash = player->ShockwaveFlash1;
    flash->resize(320, 320);
    flash->show();
    flash->setMovie(steppedMovie());
    ASSERT_TRUE(waitUntil([&] { return flash->readyState() == FlashEngine::Complete; }, 60000));
    flash->gotoFrame(14); // green
    ASSERT_TRUE(waitUntil([&] { return flash->currentFrame() == 14; }, 15000));
    const QString saved = runs->captureFrame();
    ASSERT_EQ(saved, tmp.filePath(QStringLiteral("Movie001.bmp")));
    const QImage img(saved);
    ASSERT_EQ(img.size(), QSize(800, 600));
    EXPECT_TRUE(near(img.pixel(400, 300), 0x00FF00)) << std::hex << img.pixel(400, 300);
    EXPECT_TRUE(enabled.last());
}

TEST_F(RuffleCapture, ThumbnailsOfA120FrameMovieStepThroughIt) {
    settings.ThumbnailsMethod = 0;
    settings.ThumbnailsCount = 10;
    runs->showForMovie(steppedMovie());
    QStringList want;
    for (int f = 0; f <= 120; f += 12)
        want << QString::number(f) + QStringLiteral("フレーム");
    ASSERT_EQ(labels(), want);
    const QListWidget* v = runs->thumbnailWindow()->ListView1;
    for (int i = 0; i < v->count(); ++i) {
        SCOPED_TRACE(i);
        const QImage t = v->item(i)->icon().pixmap(160, 160).toImage();
        const int frame = std::min(i * 12, 119); // the last one is the movie's last frame
        EXPECT_TRUE(near(t.pixel(80, 80), kPalette[(frame / 12) % 4])) << std::hex << t.pixel(80, 80);
    }
    EXPECT_TRUE(enabled.last());
}

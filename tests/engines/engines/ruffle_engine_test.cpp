// The Ruffle Flash engine on movies written here: colours per frame, read back from the
// view's pixels.
#include "engines/flash_engine.h"
#include "engines/ruffle_flash_engine.h"
#include "engines/ruffle_scheme.h"
#include "main/playback/engines.h"
#include "tests/engines/engines/request_log.h"
#include "tests/engines/engines/swf_vector_movie.h"
#include "tests/engines/engines/wait.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace quillon;
using namespace quillon::engines;
using quillon::test::VectorMovie;
using quillon::test::waitUntil;

namespace {

constexpr quint32 kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;
// Ruffle's first start compiles its WebAssembly: generous, the loop ends as soon as it is done.
constexpr int kLoadMs = 60000;

bool near(QRgb px, quint32 rgb) {
    auto d = [](int a, int b) { return std::abs(a - b) <= 40; };
    return d(qRed(px), int(rgb >> 16) & 0xFF) && d(qGreen(px), int(rgb >> 8) & 0xFF) &&
           d(qBlue(px), int(rgb) & 0xFF);
}

class Ruffle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(ruffleFilesPresent(ruffleDirectory())) << ruffleDirectory().toStdString();
        engine_ = std::make_unique<RuffleFlashEngine>(ruffleDirectory());
        engine_->resize(160, 160);
        engine_->show();
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir_.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString fourColours(int fps = 4) {
        VectorMovie m;
        m.fps = fps;
        m.frameColours = {kRed, kGreen, kBlue, kYellow};
        return write(QStringLiteral("four.swf"), quillon::test::vectorMovieBytes(m));
    }
    QRgb centre() {
        const QImage img = engine_->grabFrame();
        return img.isNull() ? 0 : img.pixel(img.width() / 2, img.height() / 2);
    }
    bool showsColour(quint32 rgb, int ms = 10000) {
        return waitUntil([&] { return near(centre(), rgb); }, ms);
    }
    bool loaded() {
        return waitUntil([&] { return engine_->readyState() == FlashEngine::Complete; }, kLoadMs);
    }

    QTemporaryDir dir_;
    std::unique_ptr<RuffleFlashEngine> engine_;
};

TEST_F(Ruffle, StartsItsViewOnlyForAMovie) {
    EXPECT_FALSE(engine_->viewStarted());
    engine_->setLoop(false);
    engine_->setQuality(QStringLiteral("low"));
    EXPECT_FALSE(engine_->viewStarted());
    engine_->setMovie(fourColours());
    EXPECT_TRUE(engine_->viewStarted());
}

TEST_F(Ruffle, LoadsWithTheHeadersFiguresAndShowsTheFirstFrame) {
    QSignalSpy ready(engine_.get(), &FlashEngine::readyStateChanged);
    engine_->setMovie(fourColours());
    EXPECT_EQ(engine_->totalFrames(), 0); // not before it is loaded
    ASSERT_TRUE(loaded()) << engine_->errorDescription().toStdString();
    EXPECT_FALSE(engine_->usingTimeline());
    EXPECT_EQ(engine_->totalFrames(), 4);
    EXPECT_DOUBLE_EQ(engine_->header().frameRate, 4.0);
    EXPECT_EQ(engine_->header().widthPixels(), 100);
    EXPECT_EQ(ready.last().at(0).toInt(), 4);
    EXPECT_FALSE(engine_->isPlaying());
    EXPECT_TRUE(showsColour(kRed)) << std::hex << centre();
}

TEST_F(Ruffle, PlayAdvancesStopHoldsRewindShowsTheStart) {
    engine_->setMovie(fourColours(2));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(showsColour(kRed));
    engine_->play();
    EXPECT_TRUE(engine_->isPlaying());
    // The picture moves on to the next colours and the counter with it.
    EXPECT_TRUE(showsColour(kGreen));
    EXPECT_TRUE(waitUntil([&] { return engine_->currentFrame() >= 1; }));
    engine_->stop();
    EXPECT_FALSE(engine_->isPlaying());
    const int frame = engine_->currentFrame();
    // The pause reaches the page: on a loaded machine the picture may still take one more
    // step, and a grab taken while the page draws can catch no frame's colour at all. What it
    // holds is the frame colour two looks a while apart agree on.
    const auto frameColourOf = [](QRgb c) -> quint32 {
        for (const quint32 f : {kRed, kGreen, kBlue, kYellow})
            if (near(c, f))
                return f;
        return 0xFFFFFFFF;
    };
    quint32 held = frameColourOf(centre());
    waitUntil([&] {
        QTest::qWait(300);
        const quint32 now = frameColourOf(centre());
        const bool same = now != 0xFFFFFFFF && now == held;
        held = now;
        return same;
    }, 5000);
    // Three frames' time at 2 per second: no other frame's colour shows.
    for (int i = 0; i < 15; ++i) {
        QTest::qWait(100);
        const quint32 now = frameColourOf(centre());
        EXPECT_TRUE(now == 0xFFFFFFFF || now == held) << std::hex << held << " " << now;
    }
    EXPECT_EQ(engine_->currentFrame(), frame);
    EXPECT_TRUE(showsColour(held, 3000)) << std::hex << held << " " << centre();

    engine_->gotoFrame(0);
    EXPECT_EQ(engine_->currentFrame(), 0);
    EXPECT_TRUE(showsColour(kRed));
    EXPECT_EQ(engine_->readyState(), FlashEngine::Complete);

    // Rewound and played at once (what the player does at a movie's end): it moves on again.
    engine_->play();
    engine_->gotoFrame(0);
    engine_->play();
    EXPECT_TRUE(showsColour(kGreen));
    EXPECT_TRUE(engine_->isPlaying());
}

// What the stop key does: the movie loaded afresh and stopped at once, before Ruffle has drawn
// anything. The first frame must still be drawn, not the bare stage.
TEST_F(Ruffle, StopWhileLoadingOrRewindingStillShowsTheFirstFrame) {
    engine_->setMovie(fourColours(2));
    engine_->stop();
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(showsColour(kRed)) << std::hex << centre();
    EXPECT_FALSE(engine_->isPlaying());

    engine_->play();
    ASSERT_TRUE(showsColour(kGreen));
    engine_->gotoFrame(0);
    engine_->stop();
    EXPECT_TRUE(showsColour(kRed)) << std::hex << centre();
    // For more than two frames' time it stays there: no later frame's colour shows (a grab
    // taken while the page repaints can come back empty on a loaded machine).
    for (int i = 0; i < 12; ++i) {
        QTest::qWait(100);
        const QRgb c = centre();
        EXPECT_FALSE(near(c, kGreen) || near(c, kBlue) || near(c, kYellow)) << std::hex << c;
    }
    EXPECT_TRUE(showsColour(kRed, 3000)) << std::hex << centre();
    EXPECT_EQ(engine_->currentFrame(), 0);
}

TEST_F(Ruffle, BackgroundChangeShowsWhileTheMovieRuns) {
    // A wide view: the square stage leaves bands at the sides, where the background shows.
    engine_->resize(320, 160);
    engine_->setMovie(fourColours());
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(showsColour(kRed));
    auto side = [&] {
        const QImage img = engine_->grabFrame();
        return img.isNull() ? QRgb(0) : img.pixel(10, img.height() / 2);
    };
    EXPECT_TRUE(waitUntil([&] { return near(side(), 0x808080); })) << std::hex << side();
    engine_->setBackgroundColorText(QStringLiteral("0000FF"));
    EXPECT_TRUE(waitUntil([&] { return near(side(), kBlue); })) << std::hex << side();
    EXPECT_TRUE(near(centre(), kRed)); // the movie itself is untouched
    engine_->setBackgroundColor(-1); // back to the movie's own colour
    EXPECT_TRUE(waitUntil([&] { return near(side(), 0x808080); })) << std::hex << side();
}

TEST_F(Ruffle, CounterWrapsWithLoopAndHaltsWithout) {
    engine_->setMovie(fourColours(8));
    ASSERT_TRUE(loaded());
    engine_->setLoop(false);
    engine_->play();
    ASSERT_TRUE(waitUntil([&] { return !engine_->isPlaying(); }, 10000));
    EXPECT_EQ(engine_->currentFrame(), 3);
    engine_->setLoop(true);
    engine_->play(); // from the last frame: starts over
    EXPECT_TRUE(waitUntil([&] { return engine_->currentFrame() == 3; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return engine_->currentFrame() == 0; }, 10000));
    EXPECT_TRUE(engine_->isPlaying());
}

TEST_F(Ruffle, DamagedFileReportsFailure) {
    QSignalSpy failed(engine_.get(), &FlashEngine::error);
    // A zlib-compressed movie whose compressed body is not zlib data.
    QByteArray bytes("CWS\x06\x40\x00\x00\x00", 8);
    bytes += QByteArray("garbage that is no movie at all");
    engine_->setMovie(write(QStringLiteral("bad.swf"), bytes));
    ASSERT_TRUE(test::waitForSignals(failed, 1, kLoadMs));
    EXPECT_FALSE(engine_->errorDescription().isEmpty());
    EXPECT_NE(engine_->readyState(), FlashEngine::Complete);
    engine_->play(); // nothing to play: no hang, no state change
    EXPECT_FALSE(engine_->isPlaying());

    // The next good movie loads as usual.
    engine_->setMovie(fourColours());
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(engine_->errorDescription().isEmpty());
}

// Seeks as the player makes them (Page Down, →, the seek bar, back to an earlier frame): when
// the counter reaches the frame asked for, the picture shows that very frame, and on the way
// the counter never passes it; played and stopped, the counter and the picture agree.
TEST_F(Ruffle, CounterIsTheFrameThePictureShows) {
    const quint32 colours[] = {kRed, kGreen, kBlue, kYellow};
    VectorMovie m;
    m.fps = 6;
    for (int i = 0; i < 24; ++i)
        m.frameColours.push_back(colours[i % 4]);
    engine_->setMovie(write(QStringLiteral("steps.swf"), quillon::test::vectorMovieBytes(m)));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(showsColour(kRed));
    const struct {
        int to;
        bool playFirst;
    } seeks[] = {{5, false}, {10, false}, {11, false}, {3, false}, {9, true}, {2, true}, {23, false}};
    for (const auto& c : seeks) {
        SCOPED_TRACE(c.to);
        if (c.playFirst) {
            engine_->play();
            QTest::qWait(400);
        }
        engine_->gotoFrame(c.to);
        EXPECT_FALSE(engine_->isPlaying());
        int highest = 0;
        ASSERT_TRUE(waitUntil([&] {
            highest = std::max(highest, engine_->currentFrame());
            return engine_->currentFrame() == c.to;
        }, 15000)) << engine_->currentFrame();
        EXPECT_LE(highest, std::max(c.to, 9)); // a played movie may have got to 9 at most
        EXPECT_TRUE(showsColour(colours[c.to % 4], 3000)) << std::hex << centre();
        QTest::qWait(300); // it stays there
        EXPECT_EQ(engine_->currentFrame(), c.to);
        EXPECT_TRUE(near(centre(), colours[c.to % 4])) << std::hex << centre();
    }
    engine_->gotoFrame(4);
    ASSERT_TRUE(waitUntil([&] { return engine_->currentFrame() == 4; }, 15000));
    engine_->play();
    ASSERT_TRUE(waitUntil([&] { return engine_->currentFrame() >= 7; }, 10000));
    engine_->stop();
    QTest::qWait(500);
    const int held = engine_->currentFrame();
    EXPECT_TRUE(showsColour(colours[held % 4], 3000)) << held << " " << std::hex << centre();
}

// A fast movie on a start that takes its time: the picture it stands on when loaded is its
// first frame, not one a long first tick let the movie run on to.
TEST_F(Ruffle, AFastMovieStandsOnItsFirstFrameWhenLoaded) {
    for (const int fps : {24, 60}) {
        SCOPED_TRACE(fps);
        VectorMovie m;
        m.fps = fps;
        for (int i = 0; i < 40; ++i)
            m.frameColours.push_back(i == 0 ? kRed : kBlue);
        engine_->setMovie(write(QStringLiteral("fast%1.swf").arg(fps), quillon::test::vectorMovieBytes(m)));
        ASSERT_TRUE(loaded());
        EXPECT_TRUE(showsColour(kRed, 5000)) << std::hex << centre();
        EXPECT_EQ(engine_->currentFrame(), 0);
    }
}

// A file that is no Flash movie, and one Ruffle cannot play: the view says so in the
// program's words instead of showing Ruffle's English page.
TEST_F(Ruffle, AMovieThatCannotPlayShowsTheProgramsMessage) {
    const QByteArray notFlash("<html>this is a web page saved as .swf</html>");
    QByteArray damaged("CWS\x06\x40\x00\x00\x00", 8);
    damaged += QByteArray("garbage that is no movie at all");
    for (const QByteArray& bytes : {notFlash, damaged}) {
        SCOPED_TRACE(bytes.left(12).toStdString());
        QSignalSpy failed(engine_.get(), &FlashEngine::error);
        engine_->setMovie(write(QStringLiteral("bad.swf"), bytes));
        ASSERT_TRUE(test::waitForSignals(failed, 1, kLoadMs));
        auto* notice = engine_->findChild<QLabel*>(QStringLiteral("FlashNotice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->text().contains(QStringLiteral("再生できません"))) << notice->text().toStdString();
        // The picture is the message's (dark), not a page of Ruffle's.
        QTest::qWait(500);
        const QImage img = engine_->grabFrame();
        EXPECT_LT(qGray(img.pixel(5, 5)), 40) << std::hex << img.pixel(5, 5);
    }
    // The next good movie shows again.
    engine_->setMovie(fourColours());
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(showsColour(kRed));
    EXPECT_FALSE(engine_->findChild<QLabel*>(QStringLiteral("FlashNotice"))->isVisible());
}

TEST_F(Ruffle, RemoteMoviesAndMissingFilesAreNotRuffles) {
    engine_->setMovie(dir_.path()); // a folder unloads
    EXPECT_EQ(engine_->readyState(), FlashEngine::Loading);
    EXPECT_FALSE(engine_->viewStarted());
    engine_->setMovie(QStringLiteral("http://127.0.0.1:9/none.swf"));
    EXPECT_TRUE(engine_->usingTimeline());
    EXPECT_FALSE(engine_->viewStarted());
}

// A one-frame movie whose first frame loads another movie from `url` into level 1 (what
// loadMovieNum does), then stops.
QByteArray movieLoadingFrom(const QByteArray& url) {
    using namespace quillon::test::vector_detail;
    QByteArray body = rect(100 * 20, 100 * 20);
    u16(body, 4 << 8);
    u16(body, 1);
    QByteArray bg;
    rgb(bg, 0x336699);
    tag(body, 9, bg); // SetBackgroundColor
    QByteArray actions;
    const QByteArray target("_level1");
    actions.append(char(0x83)); // GetURL
    u16(actions, int(url.size() + 1 + target.size() + 1));
    actions.append(url).append('\0').append(target).append('\0');
    actions.append(char(0x07)); // Stop
    actions.append(char(0x00));
    tag(body, 12, actions); // DoAction
    tag(body, 1, {});       // ShowFrame
    tag(body, 0, {});
    QByteArray out("FWS");
    out.append(char(6));
    u32(out, quint32(8 + body.size()));
    out.append(body);
    return out;
}

// Movies get no network unless the settings allow it; allowed, the same movie's request
// arrives (which shows the movie does ask).
TEST_F(Ruffle, MoviesReachTheNetworkOnlyWhenAllowed) {
    test::RequestLog log;
    ASSERT_TRUE(log.listening());
    const struct {
        bool allowed;
        const char* name;
    } cases[] = {{true, "allowed"}, {false, "refused"}, {true, "allowed-again"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlashSchemeContent::setNetworkAllowed(c.allowed);
        const QByteArray wanted = "GET /" + QByteArray(c.name) + ".swf ";
        engine_->setMovie(write(QLatin1String(c.name) + QStringLiteral(".swf"),
                                movieLoadingFrom(log.base().toUtf8() + '/' + c.name + ".swf")));
        ASSERT_TRUE(loaded()) << engine_->errorDescription().toStdString();
        engine_->play();
        if (c.allowed) {
            EXPECT_TRUE(waitUntil([&] { return log.all().contains(wanted); }, 20000))
                << log.all().constData();
        } else {
            QTest::qWait(4000);
            EXPECT_FALSE(log.all().contains(wanted)) << log.all().constData();
        }
        engine_->stop();
    }
    FlashSchemeContent::setNetworkAllowed(false);
}

TEST(FlashFactory, ChoosesRuffleUnlessToldOrMissing) {
    const QByteArray saved = qgetenv("QUILLON_FLASH_ENGINE");
    const QByteArray savedDir = qgetenv("QUILLON_RUFFLE_DIR");
    std::unique_ptr<FlashEngine> e(makeFlashEngine(nullptr));
    EXPECT_NE(dynamic_cast<RuffleFlashEngine*>(e.get()), nullptr);
    qputenv("QUILLON_FLASH_ENGINE", "timeline");
    e.reset(makeFlashEngine(nullptr));
    EXPECT_NE(dynamic_cast<SwfFlashEngine*>(e.get()), nullptr);
    qunsetenv("QUILLON_FLASH_ENGINE");
    qputenv("QUILLON_RUFFLE_DIR", "/nonexistent/ruffle");
    e.reset(makeFlashEngine(nullptr));
    EXPECT_NE(dynamic_cast<SwfFlashEngine*>(e.get()), nullptr);
    qputenv("QUILLON_RUFFLE_DIR", savedDir);
    if (!saved.isEmpty())
        qputenv("QUILLON_FLASH_ENGINE", saved);
}

} // namespace

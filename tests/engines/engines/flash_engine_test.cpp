#include "engines/flash_engine.h"
#include "tests/engines/engines/swf_bytes.h"
#include "tests/engines/engines/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace quillon;
using namespace quillon::engines;
using quillon::test::SwfMovie;
using quillon::test::waitUntil;

namespace {

class Flash : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        engine_ = std::make_unique<SwfFlashEngine>();
        engine_->resize(200, 150);
    }

    QString writeMovie(const QString& name, const SwfMovie& movieShape) {
        return writeFile(name, quillon::test::swfBytes(movieShape));
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir_.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static SwfMovie movie(int frames, int fps, char compression = 'F') {
        SwfMovie s;
        s.compression = compression;
        s.frames = frames;
        s.rate88 = fps << 8;
        s.background = 0x00FF00;
        return s;
    }

    QTemporaryDir dir_;
    std::unique_ptr<SwfFlashEngine> engine_;
};

TEST_F(Flash, LoadingAMovieReachesReadyStateFour) {
    for (const char c : {'F', 'C', 'Z'}) {
        const QString path = writeMovie(QStringLiteral("m%1.swf").arg(c), movie(30, 12, c));
        QSignalSpy ready(engine_.get(), &FlashEngine::readyStateChanged);
        engine_->setMovie(path);
        ASSERT_TRUE(waitUntil([&] { return engine_->readyState() == 4; })) << c;
        EXPECT_EQ(ready.last().at(0).toInt(), 4);
        EXPECT_EQ(engine_->movie(), path);
        EXPECT_EQ(engine_->totalFrames(), 30);
        EXPECT_EQ(engine_->frameNum(), 0);
        EXPECT_FALSE(engine_->isPlaying());
    }
}

TEST_F(Flash, SettingTheFolderAndBackReloads) {
    const QString path = writeMovie(QStringLiteral("a.swf"), movie(20, 12));
    engine_->setMovie(path);
    engine_->gotoFrame(9);
    QSignalSpy ready(engine_.get(), &FlashEngine::readyStateChanged);
    engine_->setMovie(dir_.path());
    EXPECT_NE(engine_->readyState(), 4);
    EXPECT_EQ(engine_->totalFrames(), 0);
    engine_->setMovie(path);
    EXPECT_EQ(engine_->readyState(), 4);
    EXPECT_EQ(engine_->frameNum(), 0);
    QList<int> seen;
    for (const auto& r : ready)
        seen << r.at(0).toInt();
    EXPECT_EQ(seen, (QList<int>{0, 4}));
}

TEST_F(Flash, UnreadableMoviesNeverGetReady) {
    const QString cases[] = {writeFile(QStringLiteral("junk.swf"), QByteArray(500, 'j')),
                             writeFile(QStringLiteral("empty.swf"), QByteArray()),
                             QDir(dir_.path()).filePath(QStringLiteral("missing.swf"))};
    for (const QString& path : cases) {
        QSignalSpy ready(engine_.get(), &FlashEngine::readyStateChanged);
        engine_->setMovie(path);
        QTest::qWait(50);
        EXPECT_NE(engine_->readyState(), 4) << path.toStdString();
        for (const auto& r : ready)
            EXPECT_NE(r.at(0).toInt(), 4);
        engine_->play();
        EXPECT_FALSE(engine_->isPlaying());
        EXPECT_EQ(engine_->totalFrames(), 0);
    }
}

TEST_F(Flash, PlaysAtTheMovieRateAndStopsOnItsFrame) {
    engine_->setMovie(writeMovie(QStringLiteral("r.swf"), movie(100, 20)));
    engine_->setLoop(false);
    QElapsedTimer wall;
    engine_->play();
    wall.start();
    EXPECT_TRUE(engine_->isPlaying());
    ASSERT_TRUE(waitUntil([&] { return engine_->frameNum() >= 10; }));
    // Ten frames at 20 per second take half a second; far less means it ignores the rate.
    EXPECT_GE(wall.elapsed(), 400);

    engine_->stop();
    const int halted = engine_->frameNum();
    QTest::qWait(200);
    EXPECT_FALSE(engine_->isPlaying());
    EXPECT_EQ(engine_->frameNum(), halted);
    EXPECT_EQ(engine_->currentFrame(), halted);
}

TEST_F(Flash, WithoutLoopItHaltsOnTheLastFrameWithLoopItStartsOver) {
    engine_->setMovie(writeMovie(QStringLiteral("s.swf"), movie(5, 60)));
    engine_->setLoop(false);
    engine_->play();
    ASSERT_TRUE(waitUntil([&] { return !engine_->isPlaying(); }, 3000));
    EXPECT_EQ(engine_->frameNum(), 4);

    engine_->setLoop(true);
    engine_->play(); // from the last frame: starts again at 0
    int highest = 0;
    bool wrapped = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            const int f = engine_->frameNum();
            wrapped = wrapped || (highest == 4 && f < 4);
            highest = qMax(highest, f);
            return wrapped;
        },
        3000));
    EXPECT_TRUE(engine_->isPlaying());
}

TEST_F(Flash, GoToFrameHaltsThereWithinTheMovie) {
    engine_->setMovie(writeMovie(QStringLiteral("g.swf"), movie(50, 12)));
    engine_->play();
    const struct { int asked, got; } cases[] = {{7, 7}, {49, 49}, {120, 49}, {-3, 0}};
    for (const auto& c : cases) {
        engine_->gotoFrame(c.asked);
        EXPECT_EQ(engine_->frameNum(), c.got) << c.asked;
        EXPECT_FALSE(engine_->isPlaying());
    }
    engine_->setFrameNum(12);
    EXPECT_EQ(engine_->currentFrame(), 12);
}

TEST_F(Flash, PaintsTheMovieColourOrTheEngineColour) {
    engine_->setMovie(writeMovie(QStringLiteral("c.swf"), movie(3, 12)));
    auto corner = [&] { return engine_->grabFrame().pixelColor(1, 1).rgb() & 0xFFFFFF; };
    EXPECT_EQ(corner(), 0x00FF00u);
    const struct {
        QString text;
        quint32 rgb;
    } cases[] = {{QStringLiteral("FF0000"), 0xFF0000},
                 {QStringLiteral("FFFFF"), 0x0FFFFF},
                 {QStringLiteral("#0000FF"), 0x0000FF},
                 {QString(), 0x00FF00}};
    for (const auto& c : cases) {
        engine_->setBackgroundColorText(c.text);
        EXPECT_EQ(engine_->backgroundColorText(), c.text);
        EXPECT_EQ(corner(), c.rgb) << c.text.toStdString();
    }
    engine_->setBackgroundColor(0x123456);
    EXPECT_EQ(corner(), 0x123456u);
    engine_->setBackgroundColor(-1);
    EXPECT_TRUE(engine_->backgroundColorText().isEmpty());
    EXPECT_EQ(corner(), 0x00FF00u);
}

TEST_F(Flash, WebMovieGetsReadyLaterAndPlaysWhenAskedBefore) {
    // A one-shot local web server standing in for a page's movie.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray movieBytes = quillon::test::swfBytes(movie(40, 30, 'C'));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, movieBytes] {
            s->readAll();
            s->write("HTTP/1.0 200 OK\r\nContent-Type: application/x-shockwave-flash\r\n"
                     "Content-Length: " +
                     QByteArray::number(movieBytes.size()) + "\r\n\r\n" + movieBytes);
            s->disconnectFromHost();
        });
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/m.swf").arg(server.serverPort());
    engine_->setMovie(url);
    EXPECT_NE(engine_->readyState(), 4); // not blocked on the fetch
    engine_->gotoFrame(0);
    engine_->play();
    ASSERT_TRUE(waitUntil([&] { return engine_->readyState() == 4; }, 5000));
    EXPECT_EQ(engine_->totalFrames(), 40);
    EXPECT_TRUE(engine_->isPlaying());
    EXPECT_TRUE(waitUntil([&] { return engine_->frameNum() > 2; }));
}

TEST_F(Flash, QualityTakesTheThreeTexts) {
    EXPECT_EQ(engine_->quality(), QStringLiteral("high"));
    for (const char* q : {"low", "medium", "high"}) {
        engine_->setQuality(QString::fromLatin1(q));
        EXPECT_EQ(engine_->quality(), QString::fromLatin1(q));
    }
    engine_->setQuality(QStringLiteral("ultra"));
    EXPECT_EQ(engine_->quality(), QStringLiteral("high"));
}

} // namespace

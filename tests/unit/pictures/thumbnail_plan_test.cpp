#include "main/pictures/thumbnail_plan.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace quillon::thumbs;

TEST(CaptureNames, TheFirstFreeNumberAndPastTheLast) {
    QSet<QString> taken{QStringLiteral("/cap/Movie001.bmp"), QStringLiteral("/cap/Movie002.bmp")};
    const auto exists = [&](const QString& p) { return taken.contains(p); };
    EXPECT_EQ(nextCaptureFileName(QStringLiteral("/cap/Movie.bmp"), exists),
              QStringLiteral("/cap/Movie003.bmp"));
    for (int n = 1; n <= 999; ++n)
        taken << QStringLiteral("/cap/Movie%1.bmp").arg(n, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(nextCaptureFileName(QStringLiteral("/cap/Movie.bmp"), exists),
              QStringLiteral("/cap/Movie1000.bmp"));
    taken << QStringLiteral("/cap/Movie1000.bmp");
    EXPECT_EQ(nextCaptureFileName(QStringLiteral("/cap/Movie.bmp"), exists),
              QStringLiteral("/cap/Movie1001.bmp"));
    // The part after the last "." goes, whatever it is.
    EXPECT_EQ(nextCaptureFileName(QStringLiteral("/a.b/Shot.x.png"), exists),
              QStringLiteral("/a.b/Shot.x001.bmp"));
}

TEST(ThumbnailPlans, MoviePositions) {
    struct Case {
        Settings s;
        qint64 frames;
        double seconds;
        bool inFrames;
        QList<double> expected;
    };
    const QList<Case> cases{
        // 250 frames in 10 parts: step 25, last 250.
        {{0, 0, 10, 24}, 250, 10, true, {1, 26, 51, 76, 101, 126, 151, 176, 201, 226}},
        // Every minute of 200 seconds.
        {{1, 2, 10, 1}, 5000, 200, false, {1, 61, 121, 181}},
        // Every 24 frames of 100.
        {{1, 0, 10, 24}, 100, 4, true, {1, 25, 49, 73, 97}},
        // Every 30 seconds of 75.4.
        {{1, 1, 10, 30}, 1885, 75.4, false, {1, 31, 61}},
        // Fewer frames than parts: no thumbnails.
        {{0, 0, 10, 24}, 7, 0.3, true, {}},
        // A step of 0 takes one thumbnail at the start instead of looping.
        {{1, 0, 10, 0}, 250, 10, true, {1}},
        {{1, 1, 10, 0}, 250, 10, false, {1}},
    };
    for (const Case& c : cases) {
        const MoviePlan p = moviePlan(c.s, c.frames, c.seconds);
        EXPECT_EQ(p.frames, c.inFrames);
        EXPECT_EQ(p.positions, c.expected) << c.frames << " frames";
    }
}

TEST(ThumbnailPlans, FlashFrames) {
    EXPECT_EQ(flashPlan({1, 0, 10, 24}, 100), (QList<int>{0, 24, 48, 72, 96}));
    EXPECT_EQ(flashPlan({0, 0, 10, 24}, 100), (QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // Fewer frames than parts: step 0, one thumbnail of frame 0 rather than an endless run.
    EXPECT_EQ(flashPlan({0, 0, 10, 24}, 5), (QList<int>{0}));
    EXPECT_EQ(flashPlan({1, 0, 10, 0}, 100), (QList<int>{0}));
}

TEST(ThumbnailPlans, Labels) {
    EXPECT_EQ(movieLabel(75.4), QStringLiteral("00:01:15:40"));
    EXPECT_EQ(movieLabel(12.34), QStringLiteral("00:00:12:34"));
    EXPECT_EQ(movieLabel(3912.3), QStringLiteral("01:05:12:30"));
    EXPECT_EQ(movieLabel(0.04), QStringLiteral("00:00:00:04"));
    EXPECT_EQ(movieLabel(59.999), QStringLiteral("00:01:00:00"));
}

TEST(ThumbnailPlans, Placement) {
    // An 800 x 600 picture: 160 x 120, 19 pixels from the top of its 160 x 160 box.
    const Placement p = placeInFolderBox(QSize(800, 600));
    EXPECT_EQ(p.size, QSize(160, 120));
    EXPECT_EQ(p.topLeft, QPoint(-1, 19));
    const Placement tall = placeInFolderBox(QSize(100, 400));
    EXPECT_EQ(tall.size, QSize(40, 160));
    EXPECT_EQ(tall.topLeft, QPoint(59, -1));
    // Frames of a movie in 160 x 120: wider than 4:3 by the width, narrower by the height.
    EXPECT_EQ(placeInMovieBox(QSize(1920, 1080)).size, QSize(160, 90));
    EXPECT_EQ(placeInMovieBox(QSize(1920, 1080)).topLeft, QPoint(-1, 14));
    EXPECT_EQ(placeInMovieBox(QSize(480, 480)).size, QSize(120, 120));
    EXPECT_EQ(placeInMovieBox(QSize(640, 480)).size, QSize(160, 120));
    EXPECT_TRUE(placeInFolderBox(QSize()).size.isEmpty());
}

#include "main/playback/status_display.h"
#include "main/playback/volume.h"
#include "tests/support/wave_out_double.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

TEST(Volume, StepsClampAndSetBothChannels) {
    test::FakeWaveOut out;
    const std::tuple<int, int, int> cases[] = {
        {65000, +1, 65535}, {500, -1, 0}, {32768, +1, 34078}, {32768, -1, 31458}, {65535, +1, 65535}};
    for (const auto& [from, dir, to] : cases) {
        out.level = from;
        EXPECT_EQ(volumeStep(out, dir), to) << from << " " << dir;
        EXPECT_EQ(out.level, to);
    }
    out.level = -1; // no device
    EXPECT_EQ(volumeLevel(out), 0);
    EXPECT_EQ(volumeStep(out, +1), 0);
}

TEST(StatusLines, VolumeAndTimeLines) {
    EXPECT_EQ(statusVolumeLine(65535), QStringLiteral(" 50 ■■■■■■■■■■ "));
    EXPECT_EQ(statusVolumeLine(0), QStringLiteral("  0 □□□□□□□□□□ "));
    EXPECT_EQ(statusVolumeLine(32768), QStringLiteral(" 25 ■■■■■□□□□□ "));
    EXPECT_EQ(statusVolumeLine(6553), QStringLiteral("  4 □□□□□□□□□□ "));
    EXPECT_EQ(statusTimeLine(QStringLiteral("Quillon ≪ 01:05 / 12:05 ≫ a.mpg")),
              QStringLiteral(" 01:05 / 12:05 "));
    const QString line = statusVolumeLine(65535);
    EXPECT_EQ(statusVolumePosition(line, QSize(1920, 1080)), QPoint(960 - 15 * 50 / 2, 1000));
}

namespace {

struct Rig {
    QTimer timer5;
    bool full = true;
    bool older = true;
    int volume = 65535;
    StatusDisplay display{timer5,
                          {[this] { return full; }, [this] { return older; },
                           [] { return QStringLiteral("≪ 00:10 / 01:00 ≫"); },
                           [this] { return volume; }, [] { return QSize(800, 600); }}};
};

} // namespace

TEST(StatusDisplay, ShownOnceLasts41Ticks) {
    Rig r;
    r.display.showOnce();
    EXPECT_TRUE(r.timer5.isActive());
    EXPECT_EQ(r.display.drawnTimeLine(), QStringLiteral(" 00:10 / 01:00 "));
    EXPECT_TRUE(r.display.overlayVisible());
    for (int i = 0; i < 41; ++i)
        r.display.tick();
    EXPECT_TRUE(r.timer5.isActive());
    EXPECT_EQ(r.display.tickCounter(), 41);
    r.display.tick();
    EXPECT_FALSE(r.timer5.isActive());
    EXPECT_EQ(r.display.tickCounter(), 0);
    EXPECT_TRUE(r.display.drawnVolumeLine().isEmpty());
    EXPECT_FALSE(r.display.overlayVisible());
}

TEST(StatusDisplay, PermanentKeepsDrawingUntilTurnedOff) {
    Rig r;
    r.display.permanentOn();
    for (int i = 0; i < 100; ++i)
        r.display.tick();
    EXPECT_TRUE(r.timer5.isActive());
    EXPECT_EQ(r.display.tickCounter(), 0);
    r.volume = 0;
    r.display.tick();
    EXPECT_EQ(r.display.drawnVolumeLine(), QStringLiteral("  0 □□□□□□□□□□ "));
    r.display.permanentOff();
    EXPECT_FALSE(r.timer5.isActive());
    EXPECT_FALSE(r.display.permanent());
    EXPECT_FALSE(r.display.overlayVisible());
}

TEST(StatusDisplay, NothingWithoutFullScreenOrOnTheNewerEngine) {
    Rig r;
    r.full = false;
    r.display.showOnce();
    EXPECT_FALSE(r.display.overlayVisible());
    r.display.tick(); // the first tick finds no full-screen view and stops
    EXPECT_FALSE(r.timer5.isActive());
    r.full = true;
    r.older = false;
    r.display.showOnce();
    EXPECT_TRUE(r.display.drawnTimeLine().isEmpty());
    EXPECT_FALSE(r.display.overlayVisible());
}

// Without a compositing manager a translucent window shows black, so the overlay may cover
// only the glyphs: the video between and around the lines stays in sight.
TEST(StatusDisplay, OverlayCoversOnlyTheLines) {
    Rig r;
    r.display.showOnce();
    const QRegion mask = r.display.overlayMask();
    ASSERT_FALSE(mask.isEmpty());
    EXPECT_TRUE(mask.intersects(QRect(40, 40, 400, 50)));           // the time line
    EXPECT_TRUE(mask.intersects(QRect(0, 600 - 80, 800, 50)));      // the volume line
    EXPECT_FALSE(mask.intersects(QRect(0, 200, 800, 200)));         // the picture between
    EXPECT_FALSE(mask.contains(QPoint(10, 10)));
    r.volume = 0; // the mask follows a redrawn line
    r.display.tick();
    EXPECT_NE(r.display.overlayMask(), mask);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

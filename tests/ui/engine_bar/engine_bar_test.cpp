#include "engines/engine_bar.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using quillon::engines::EngineBar;

// A click anywhere on the position slider seeks to that place, as in any media player; a
// page step of a thousandth-scale slider would move a minute-long clip by half a second.
TEST(EngineBar, ClickOnTheSliderSeeksToThePlaceClicked) {
    EngineBar bar;
    bar.resize(600, EngineBar::kHeight);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.setTimes(5, 100, true);
    auto* slider = bar.findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    QSignalSpy seeks(&bar, &EngineBar::seekRequested);
    const std::pair<double, double> cases[] = {{0.75, 75}, {0.25, 25}};
    for (const auto& [at, seconds] : cases) {
        seeks.clear();
        const QPoint p(int(slider->width() * at), slider->height() / 2);
        QTest::mouseClick(slider, Qt::LeftButton, {}, p);
        ASSERT_EQ(seeks.size(), 1) << at;
        EXPECT_NEAR(seeks.at(0).at(0).toDouble(), seconds, 3) << at;
    }
}

namespace {
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

// The engines refresh their bar several times a second, playing or not: a refresh that changes
// nothing must repaint nothing (each repaint composes the window with its video surfaces).
TEST(EngineBar, ARefreshWithoutChangeRepaintsNothing) {
    EngineBar bar;
    bar.resize(600, EngineBar::kHeight);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.setTimes(5, 100, false);
    QTest::qWait(50);
    PaintCounter counter;
    for (QWidget* w : bar.findChildren<QWidget*>())
        w->installEventFilter(&counter);
    bar.installEventFilter(&counter);
    for (int i = 0; i < 10; ++i) {
        bar.setTimes(5, 100, false);
        QTest::qWait(10);
    }
    EXPECT_EQ(counter.paints, 0);
    bar.setTimes(6, 100, true); // a real change still shows
    QTest::qWait(50);
    EXPECT_GT(counter.paints, 0);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

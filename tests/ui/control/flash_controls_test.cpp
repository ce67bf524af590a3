#include "tests/ui/control/control_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <set>

using namespace quillon;
using namespace quillon::test;

namespace {

void fire(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

class FlashFixture : public ControlFixture {
protected:
    void openMovie(int frames) {
        flash->framesOf[QStringLiteral("/v/m.swf")] = frames;
        open(QStringLiteral("m.swf"));
    }
    std::set<int> shownImages() const {
        std::set<int> shown;
        for (int i = 1; i <= 6; ++i)
            if (!window->Image1[i]->isHidden())
                shown.insert(i);
        return shown;
    }
};

struct MaximumCase {
    int frames, maximum;
    const char* counter;
};

class FlashSeekBarMaximum : public FlashFixture,
                            public ::testing::WithParamInterface<MaximumCase> {};

} // namespace

TEST_P(FlashSeekBarMaximum, SetWhenTheMovieHasLoaded) {
    openMovie(GetParam().frames);
    EXPECT_EQ(window->Slider1->maximum(), GetParam().maximum);
    EXPECT_TRUE(window->Slider1->isEnabled());
    EXPECT_EQ(window->Label4->text(), QString::fromLatin1(GetParam().counter));
    EXPECT_TRUE(window->Timer2->isActive());
}

INSTANTIATE_TEST_SUITE_P(Frames, FlashSeekBarMaximum,
                         ::testing::Values(MaximumCase{3, 1, "0 / 2"},
                                           MaximumCase{120, 115, "0 / 119"}));

TEST_F(FlashFixture, MovieThatDoesNotLoadShowsNowLoading) {
    flash->loadFails = true;
    open(QStringLiteral("m.swf"));
    EXPECT_EQ(window->Label4->text(), QStringLiteral("Now Loading..."));
    EXPECT_FALSE(window->Slider1->isEnabled());
    EXPECT_FALSE(window->Timer2->isActive());
}

TEST_F(FlashFixture, HiddenControlsPutTheFrameInTheTitle) {
    window->Check1->setChecked(true);
    openMovie(120);
    flash->gotoFrame(7);
    const QString counter = window->Label4->text();
    fire(window->Timer2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("≪ 007 / 119 ≫ Quillon - m.swf"));
    EXPECT_EQ(window->Label4->text(), counter);

    window->Check1->setChecked(false);
    flash->gotoFrame(8);
    fire(window->Timer2);
    EXPECT_EQ(window->Label4->text(), QStringLiteral("8 / 119"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("≪ 007 / 119 ≫ Quillon - m.swf"));
}

TEST_F(FlashFixture, ButtonsAndTheirLooks) {
    openMovie(120); // AutoStart: playing
    fire(window->Timer2);
    EXPECT_EQ(shownImages(), (std::set<int>{2, 3, 4}));

    flash->gotoFrame(30);
    flash->play();
    QTest::mouseClick(window->Image1[2], Qt::LeftButton); // pause
    EXPECT_FALSE(flash->isPlaying());
    EXPECT_EQ(flash->frameNum(), 30);
    EXPECT_EQ(shownImages(), (std::set<int>{1, 3, 5}));
    fire(window->Timer2); // paused stays paused
    EXPECT_EQ(shownImages(), (std::set<int>{1, 3, 5}));

    QTest::mouseClick(window->Image1[2], Qt::LeftButton); // not in the playing look: nothing
    EXPECT_EQ(shownImages(), (std::set<int>{1, 3, 5}));

    QTest::mouseClick(window->Image1[1], Qt::LeftButton); // play
    EXPECT_TRUE(flash->isPlaying());
    EXPECT_EQ(shownImages(), (std::set<int>{2, 3, 4}));

    flash->calls.clear();
    flash->setLoop(true);
    QTest::mouseClick(window->Image1[3], Qt::LeftButton); // stop: reload from the start
    EXPECT_FALSE(flash->isPlaying());
    EXPECT_EQ(flash->frameNum(), 0);
    EXPECT_FALSE(flash->loop());
    EXPECT_EQ(window->Slider1->value(), 0);
    EXPECT_EQ(shownImages(), (std::set<int>{1, 5, 6}));
    const QStringList reload{QStringLiteral("setMovie(") + paths.appDir + u')',
                             QStringLiteral("setMovie(/v/m.swf)")};
    EXPECT_EQ(flash->calls.mid(1, 2), reload);
}

TEST_F(FlashFixture, TogglePlayUsesTheFlashButtons) {
    openMovie(120);
    fire(window->Timer2);
    control->togglePlay();
    EXPECT_FALSE(flash->isPlaying());
    control->togglePlay();
    EXPECT_TRUE(flash->isPlaying());
    control->stopAndRewind();
    EXPECT_FALSE(flash->isPlaying());
    EXPECT_EQ(flash->frameNum(), 0);
}

TEST_F(FlashFixture, ReachingTheBarsEndRestartsOnlyALoopingMovie) {
    for (const bool loop : {false, true}) {
        openMovie(120);
        flash->gotoFrame(115);
        flash->play();
        flash->loopValue = loop;
        fire(window->Timer2);
        EXPECT_EQ(flash->frameNum(), 0) << loop;
        EXPECT_EQ(window->Slider1->value(), 0) << loop;
        EXPECT_EQ(flash->isPlaying(), loop);
    }
}

TEST_F(FlashFixture, HeldFlashSeekCountsLikeTheMediaSeek) {
    openMovie(1000);
    flash->gotoFrame(100);
    flash->play();
    std::vector<std::pair<int, int>> moves;
    for (int tick = 1; tick <= 22; ++tick) {
        const int before = flash->frameNum();
        control->flashSeekWithHold(5);
        if (flash->frameNum() != before)
            moves.emplace_back(tick, flash->frameNum() - before);
        EXPECT_TRUE(flash->isPlaying()) << tick; // a playing movie plays on
    }
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 5}, {16, 10}, {22, 10}}));

    control->resetHold();
    flash->stop();
    control->flashSeekWithHold(-10);
    EXPECT_EQ(flash->frameNum(), 100 + 5 + 10 + 10 - 10);
    EXPECT_FALSE(flash->isPlaying());
}

TEST_F(FlashFixture, SeekBarClickGoesToTheFrameOnRelease) {
    openMovie(120);
    QSlider* bar = window->Slider1;
    const int x = bar->width() / 2;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(x, bar->height() / 2));
    EXPECT_FALSE(window->Timer2->isActive());
    const int expected = int(x / (double(bar->width()) / 115));
    EXPECT_EQ(bar->value(), expected);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(x, bar->height() / 2));
    EXPECT_EQ(flash->frameNum(), expected);
    EXPECT_TRUE(flash->isPlaying()); // it was playing
    EXPECT_TRUE(window->Timer2->isActive());
    fire(window->Timer2);
    EXPECT_EQ(window->Label4->text(), QStringLiteral("%1 / 119").arg(expected));
}

TEST_F(FlashFixture, HidingTheControlsGivesTheViewTheSeekRow) {
    openMovie(120);
    control->flashControls(true);
    const int shownHeight = flash->height();
    EXPECT_FALSE(window->Slider1->isHidden());
    EXPECT_FALSE(window->Picture4->isHidden());

    control->flashControls(false);
    EXPECT_TRUE(shownImages().empty());
    EXPECT_TRUE(window->Slider1->isHidden());
    EXPECT_TRUE(window->Picture4->isHidden());
    EXPECT_EQ(flash->height(), shownHeight + PlayerWindow::kSeekRowPixels);
    EXPECT_EQ(flash->width(), window->width() - 20);
    // The hide-controls box stays uncovered.
    EXPECT_LE(flash->geometry().bottom(), window->bottomBar->geometry().top());
}

TEST_F(FlashFixture, QualityMenuTicksTheCurrentQualityAndSetsTheChosenOne) {
    openMovie(120);
    flash->qualityValue = QStringLiteral("medium");
    control->prepareFlashMenu();
    EXPECT_FALSE(window->FlashMenu_KOU->isChecked());
    EXPECT_TRUE(window->FlashMenu_CYUU->isChecked());
    EXPECT_FALSE(window->FlashMenu_TEI->isChecked());
    window->FlashMenu_TEI->trigger();
    EXPECT_EQ(flash->quality(), QStringLiteral("low"));
    EXPECT_EQ(window->Label5->text(), QStringLiteral("low"));
    fire(window->Timer2);
    EXPECT_EQ(window->Label5->text(), QStringLiteral("low"));

    // A click on the quality label pops the menu up with the current entry ticked.
    QTest::mouseClick(window->Label5, Qt::LeftButton);
    EXPECT_TRUE(window->FlashMenu->isVisible());
    EXPECT_TRUE(window->FlashMenu_TEI->isChecked());
    EXPECT_FALSE(window->FlashMenu_CYUU->isChecked());
    window->FlashMenu->hide();
}

TEST_F(FlashFixture, HiddenControlsTitleIsNotTakenOverByTheMediaClock) {
    window->Check1->setChecked(true);
    openMovie(120);
    flash->gotoFrame(7);
    fire(window->Timer2);
    ASSERT_EQ(window->windowTitle(), QStringLiteral("≪ 007 / 119 ≫ Quillon - m.swf"));
    fire(window->Timer1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("≪ 007 / 119 ≫ Quillon - m.swf"));
    EXPECT_FALSE(window->Timer1->isActive());
}

TEST_F(FlashFixture, KeysPauseAndStopAMovieWithTheControlsHidden) {
    window->Check1->setChecked(true);
    openMovie(120); // AutoStart: playing
    fire(window->Timer2);
    flash->gotoFrame(30);
    flash->play();
    control->togglePlay();
    EXPECT_FALSE(flash->isPlaying());
    EXPECT_EQ(flash->frameNum(), 30);
    control->togglePlay();
    EXPECT_TRUE(flash->isPlaying());
    control->stopAndRewind();
    EXPECT_FALSE(flash->isPlaying());
    EXPECT_EQ(flash->frameNum(), 0);
    // The hidden buttons stay hidden.
    EXPECT_TRUE(shownImages().empty());

    // Shown again, the buttons take the look of the movie's state.
    window->Check1->setChecked(false);
    control->flashControls(true);
    fire(window->Timer2);
    EXPECT_EQ(shownImages(), (std::set<int>{1, 5, 6}));
}

TEST_F(FlashFixture, MovieTheEngineCannotShowPutsItsNameBackInTheTitle) {
    flash->loadFails = true;
    open(QStringLiteral("m.swf"));
    window->setWindowTitle(QStringLiteral("≪ 007 / 119 ≫ Quillon - old.swf"));
    emit flash->error();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillon - m.swf"));
}

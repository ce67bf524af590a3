#include "tests/ui/input_tick/tick_fixture.h"

#include "main/playback/status_display.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

constexpr int kPlaying = OlderMediaEngine::Playing;
constexpr int kPaused = OlderMediaEngine::Paused;

} // namespace

TEST_F(TickFixture, HeldF3TogglesOnceAndAgainOnlyAfterATickWithoutInput) {
    open(QStringLiteral("a.mpg"));
    ASSERT_EQ(older->state, kPlaying);
    older->calls.clear();

    press(Qt::Key_F3);
    ticks(15); // about a second
    EXPECT_EQ(count(older->calls, QStringLiteral("pause()")), 1);
    EXPECT_EQ(older->state, kPaused);
    EXPECT_EQ(tick->lastActionCode(), action_code::kTogglePlay);

    // Let go for one tick, press again: a second toggle.
    releaseAll();
    ticks(1);
    EXPECT_EQ(tick->lastActionCode(), 0);
    press(Qt::Key_F3);
    ticks(5);
    EXPECT_EQ(count(older->calls, QStringLiteral("play()")), 1);
    EXPECT_EQ(older->state, kPlaying);
}

TEST_F(TickFixture, PadSixHeldKeepsSeekingAndMasksF3) {
    older->loadedDuration = 600;
    open(QStringLiteral("a.mpg"));
    older->position = 100;
    older->calls.clear();

    pressPad(Qt::Key_6);
    ticks(1);
    EXPECT_DOUBLE_EQ(older->position, 103);
    press(Qt::Key_F3);
    ticks(15); // ticks 2 to 16 of the hold: the sixteenth moves by twice the step
    EXPECT_DOUBLE_EQ(older->position, 109);
    EXPECT_EQ(count(older->calls, QStringLiteral("pause()")), 0);
    EXPECT_EQ(older->state, kPlaying);
    EXPECT_EQ(tick->lastActionCode(), action_code::kSeekForwardPad);
}

TEST_F(TickFixture, WhichWindowIsInFrontDecidesWhatSeeks) {
    settings.GO1 = padButton1();
    older->loadedDuration = 600;
    open(QStringLiteral("a.mpg"));

    struct Case {
        const char* what;
        FrontWindow front;
        int key;    // plain key held, 0 none
        int padKey; // keypad key held, 0 none
        bool joystick;
        double moved;
    };
    const Case cases[] = {
        {"right arrow, player", FrontWindow::Player, Qt::Key_Right, 0, false, 3},
        {"right arrow, file list", FrontWindow::FileList, Qt::Key_Right, 0, false, 0},
        {"left arrow, file list", FrontWindow::FileList, Qt::Key_Left, 0, false, 0},
        {"pad 6, file list", FrontWindow::FileList, 0, Qt::Key_6, false, 0},
        {"page up, file list", FrontWindow::FileList, Qt::Key_PageUp, 0, false, 0},
        {"joystick GO1, file list", FrontWindow::FileList, 0, 0, true, 3},
        {"joystick GO1, player", FrontWindow::Player, 0, 0, true, 3},
        {"right arrow, another program", FrontWindow::Other, Qt::Key_Right, 0, false, 0},
    };
    for (const Case& c : cases) {
        releaseAll();
        ticks(1);
        older->position = 100;
        front = c.front;
        if (c.key)
            press(c.key);
        if (c.padKey)
            pressPad(c.padKey);
        if (c.joystick)
            holdPadButton1();
        ticks(1);
        EXPECT_DOUBLE_EQ(older->position - 100, c.moved) << c.what;
    }
}

TEST_F(TickFixture, JoystickAssignmentFiresOnlyOnItsOwnText) {
    older->loadedDuration = 600;
    open(QStringLiteral("a.mpg"));
    older->position = 100;
    settings.GO1 = QStringLiteral("パッド1: 2ボタン");
    holdPadButton1();
    ticks(1);
    EXPECT_EQ(tick->joystickText(), padButton1());
    EXPECT_DOUBLE_EQ(older->position, 100);
    // An empty assignment never matches, not even the "N" of no input.
    releaseAll();
    settings.GO1.clear();
    ticks(1);
    EXPECT_EQ(tick->joystickText(), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(older->position, 100);
}

TEST_F(TickFixture, VolumeStepSetsTwoHundredMillisecondsForTheNextTickOnly) {
    open(QStringLiteral("a.mpg"));
    wave.level = 30000;
    tick->start();
    EXPECT_TRUE(player->Timer4->isActive());
    EXPECT_EQ(player->Timer4->interval(), 65);

    press(Qt::Key_F6);
    ticks(1);
    EXPECT_EQ(wave.level, 31310);
    EXPECT_EQ(player->Timer4->interval(), 200);
    ticks(1); // held: another step, again 200 ms
    EXPECT_EQ(wave.level, 32620);
    EXPECT_EQ(player->Timer4->interval(), 200);
    releaseAll();
    press(Qt::Key_F5);
    ticks(1);
    EXPECT_EQ(wave.level, 31310);
    releaseAll();
    ticks(1);
    EXPECT_EQ(player->Timer4->interval(), 65);

    // The mute key has no action of its own but holds back the volume keys below it.
    press(Qt::Key_F7);
    press(Qt::Key_F6);
    const int level = wave.level;
    ticks(2);
    EXPECT_EQ(wave.level, level);
    EXPECT_EQ(tick->lastActionCode(), action_code::kMute);
    EXPECT_EQ(player->Timer4->interval(), 65);
    releaseAll();

    // The running timer drives the tick.
    press(Qt::Key_F6);
    const int before = wave.sets;
    EXPECT_TRUE(QTest::qWaitFor([&] { return wave.sets > before; }, 2000));
}

TEST_F(TickFixture, FlashBlockSeeksByFrames) {
    flash->loadedFrames = 120;
    open(QStringLiteral("m.swf"));
    ASSERT_TRUE(flash->isVisibleTo(player.get()));
    struct Case {
        int key;
        bool pad;
        int moved;
    };
    for (const Case c : {Case{Qt::Key_Right, false, 5}, Case{Qt::Key_Left, false, -5},
                         Case{Qt::Key_6, true, 5}, Case{Qt::Key_4, true, -5},
                         Case{Qt::Key_PageUp, false, 10}, Case{Qt::Key_PageDown, false, -10}}) {
        releaseAll();
        ticks(1);
        flash->gotoFrame(50);
        c.pad ? pressPad(c.key) : press(c.key);
        ticks(1);
        EXPECT_EQ(flash->frameNum() - 50, c.moved) << c.key << " pad " << c.pad;
    }
}

TEST_F(TickFixture, FileListBlockMovesTheFlashMovieByJoystickOnly) {
    settings.GO2 = padButton1();
    flash->loadedFrames = 120;
    open(QStringLiteral("m.swf"));
    front = FrontWindow::FileList;
    flash->gotoFrame(50);
    press(Qt::Key_PageUp);
    ticks(1);
    EXPECT_EQ(flash->frameNum(), 50);
    releaseAll();
    ticks(1);
    holdPadButton1();
    ticks(1);
    EXPECT_EQ(flash->frameNum(), 60);
}

TEST_F(TickFixture, NewerEngineItemTakesTheMediaBlock) {
    open(QStringLiteral("a.wmv"));
    ASSERT_TRUE(state.newerEngine);
    newer->setState(NewerMediaEngine::Playing);
    press(Qt::Key_F3);
    ticks(4);
    EXPECT_EQ(newer->state, NewerMediaEngine::Paused);
    releaseAll();
    ticks(1);
    press(Qt::Key_F12);
    ticks(4);
    EXPECT_TRUE(newer->full);
}

TEST_F(TickFixture, ListMovesActOncePerPressInEveryBlock) {
    struct Case {
        const char* item; // "" for no item (the other block)
        FrontWindow front;
    };
    for (const Case c :
         {Case{"", FrontWindow::Player}, Case{"a.mpg", FrontWindow::Player},
          Case{"m.swf", FrontWindow::Player}, Case{"a.mpg", FrontWindow::FileList}}) {
        if (*c.item)
            open(QString::fromLatin1(c.item));
        front = c.front;
        previousCalls = nextCalls = 0;
        releaseAll();
        ticks(1);
        press(Qt::Key_F10);
        ticks(10);
        releaseAll();
        ticks(1);
        press(Qt::Key_F9);
        ticks(10);
        EXPECT_EQ(previousCalls, 1) << c.item << int(c.front);
        EXPECT_EQ(nextCalls, 1) << c.item << int(c.front);
    }
}

TEST_F(TickFixture, FileListBlockSkipsOnlyAVisibleOlderEngineWithAFile) {
    older->loadedDuration = 600;
    open(QStringLiteral("a.mpg"));
    older->position = 100;
    front = FrontWindow::FileList;
    press(Qt::Key_Tab);
    ticks(3);
    EXPECT_DOUBLE_EQ(older->position, 186); // SkipTime2 86 s, once

    releaseAll();
    ticks(1);
    older->hide();
    press(Qt::Key_Tab);
    ticks(1);
    EXPECT_DOUBLE_EQ(older->position, 186);
}

TEST_F(TickFixture, NewerEngineHoverStripIs85PixelsHigh) {
    open(QStringLiteral("a.wmv"));
    player->Check1->setChecked(true);
    ASSERT_EQ(newer->ui, QStringLiteral("none"));
    QWidget* frame = player->newerEngineFrame;
    cursor = frame->mapToGlobal(QPoint(frame->width() / 2, frame->height() - 90));
    ticks(8);
    EXPECT_EQ(newer->ui, QStringLiteral("none"));
    cursor = frame->mapToGlobal(QPoint(frame->width() / 2, frame->height() - 80));
    ticks(6);
    EXPECT_EQ(newer->ui, QStringLiteral("full"));
}

TEST_F(TickFixture, RestingAtTheBottomOfTheVideoShowsTheHiddenBarAfterSixTicks) {
    open(QStringLiteral("a.mpg"));
    player->Check1->setChecked(true);
    ASSERT_FALSE(older->controls);

    const QPoint inStrip = older->mapToGlobal(QPoint(older->width() / 2, older->height() - 50));
    const QPoint above = older->mapToGlobal(QPoint(older->width() / 2, older->height() - 120));
    const QPoint leftEdge = older->mapToGlobal(QPoint(5, older->height() - 50));
    cursor = inStrip;
    ticks(5);
    EXPECT_FALSE(older->controls);
    ticks(1);
    EXPECT_TRUE(older->controls);
    EXPECT_EQ(tick->hoverCount(), 6);

    for (const QPoint outside : {above, leftEdge}) {
        cursor = outside;
        ticks(1);
        EXPECT_FALSE(older->controls);
        EXPECT_EQ(tick->hoverCount(), 0);
    }
    // Only with the player window in front.
    front = FrontWindow::FileList;
    cursor = inStrip;
    ticks(8);
    EXPECT_FALSE(older->controls);
}

TEST_F(TickFixture, OlderFullScreenBarFollowsTheBottomStripOncePerEntry) {
    open(QStringLiteral("a.mpg"));
    older->displaySizeValue = OlderMediaEngine::FullScreen;
    front = FrontWindow::Other; // the full-screen video counts as the player
    older->calls.clear();

    cursor = QPoint(500, 768 - 75); // on the strip's edge: not in it
    ticks(2);
    EXPECT_EQ(count(older->calls, QStringLiteral("setShowFullScreenControls(true)")), 0);
    cursor = QPoint(500, 768 - 74);
    ticks(4);
    EXPECT_EQ(count(older->calls, QStringLiteral("setShowFullScreenControls(true)")), 1);
    EXPECT_EQ(count(older->calls, QStringLiteral("setShowDisplay(true)")), 1);
    EXPECT_TRUE(tick->fullScreenBarOn());
    cursor = QPoint(500, 300);
    ticks(4);
    EXPECT_EQ(count(older->calls, QStringLiteral("setShowFullScreenControls(false)")), 1);
    EXPECT_FALSE(tick->fullScreenBarOn());

    // Keys reach the media block although the player window is not in front.
    press(Qt::Key_F12);
    ticks(2);
    EXPECT_EQ(older->displaySizeValue, OlderMediaEngine::FitToWindow);
}

TEST_F(TickFixture, AFullScreenVideoOutsideThePlayerWindowTakesTheMediaKeys) {
    open(QStringLiteral("a.mpg"));
    // The engine's view leaves the player window while it fills the screen.
    QWidget* home = older->parentWidget();
    older->setParent(nullptr);
    older->displaySizeValue = OlderMediaEngine::FullScreen;
    front = FrontWindow::Other;
    older->calls.clear();
    press(Qt::Key_F3);
    ticks(2);
    EXPECT_EQ(count(older->calls, QStringLiteral("pause()")), 1);
    releaseAll();
    ticks(1);
    press(Qt::Key_F12);
    ticks(2);
    EXPECT_EQ(older->displaySizeValue, OlderMediaEngine::FitToWindow);
    older->setParent(home);
}

TEST_F(TickFixture, FileListInFrontOfAFullScreenVideoTakesAKeyOnce) {
    open(QStringLiteral("a.mpg"));
    older->displaySizeValue = OlderMediaEngine::FullScreen;
    front = FrontWindow::FileList;
    wave.level = 30000;
    press(Qt::Key_F6);
    ticks(1);
    EXPECT_EQ(wave.level, 31310);
    releaseAll();
    ticks(1);
    older->calls.clear();
    press(Qt::Key_F3);
    ticks(3);
    EXPECT_EQ(count(older->calls, QStringLiteral("pause()")), 1);
}

TEST_F(TickFixture, HeldF2SwitchesThePermanentStatusDisplayOnce) {
    open(QStringLiteral("a.mpg"));
    older->displaySizeValue = OlderMediaEngine::FullScreen;
    press(Qt::Key_F2);
    ticks(10);
    EXPECT_TRUE(control->statusDisplay().permanent());
    EXPECT_EQ(tick->lastActionCode(), action_code::kPermanentOn);
    releaseAll();
    ticks(1);
    press(Qt::Key_F2);
    ticks(10);
    EXPECT_FALSE(control->statusDisplay().permanent());
    EXPECT_EQ(tick->lastActionCode(), action_code::kPermanentOff);

    // Outside full screen the key is taken but nothing is shown.
    releaseAll();
    ticks(1);
    older->displaySizeValue = OlderMediaEngine::FitToWindow;
    press(Qt::Key_F2);
    ticks(1);
    EXPECT_FALSE(control->statusDisplay().permanent());
}

TEST_F(TickFixture, SpaceLeavesMouseLockMode) {
    behaviour->mouseLockButton(Qt::LeftButton);
    ASSERT_TRUE(behaviour->mouseLockOn());
    ticks(2);
    EXPECT_TRUE(behaviour->mouseLockOn());
    front = FrontWindow::Other; // in whichever window
    press(Qt::Key_Space);
    ticks(1);
    EXPECT_FALSE(behaviour->mouseLockOn());
}

TEST_F(TickFixture, LockedCursorIsPutBackInsideTheMailboxFieldEachTick) {
    behaviour->mouseLockButton(Qt::LeftButton);
    const QRect field = behaviour->mailboxFieldRect();
    ASSERT_FALSE(field.isEmpty());
    cursorPuts.clear();
    cursor = field.bottomRight() + QPoint(300, 200);
    ticks(1);
    ASSERT_EQ(cursorPuts.size(), 1u);
    EXPECT_EQ(cursorPuts.back(), field.bottomRight());
    ticks(1); // inside now: left alone
    EXPECT_EQ(cursorPuts.size(), 1u);

    // Left alone while another program is in front.
    front = FrontWindow::Other;
    cursor = QPoint(0, 0);
    ticks(1);
    EXPECT_EQ(cursorPuts.size(), 1u);

    front = FrontWindow::Player;
    press(Qt::Key_Space);
    ticks(1);
    releaseAll();
    ticks(1);
    EXPECT_EQ(cursorPuts.size(), 1u);
}

// Space toggles play as in other players: once per press, not while a text field has the
// keyboard, and in mouse-lock it only lets the mode go (held on, it does not toggle after).
TEST_F(TickFixture, SpaceTogglesPlayOutsideTextFieldsAndMouseLock) {
    open(QStringLiteral("a.mpg"));
    ASSERT_EQ(older->state, kPlaying);
    press(Qt::Key_Space);
    ticks(5);
    EXPECT_EQ(older->state, kPaused);
    releaseAll();
    ticks(1);

    // A text field with the keyboard keeps Space.
    {
        QLineEdit field;
        field.show();
        field.activateWindow();
        field.setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), &field);
        press(Qt::Key_Space);
        ticks(3);
        EXPECT_EQ(older->state, kPaused);
        releaseAll();
        ticks(1);
    }

    behaviour->mouseLockButton(Qt::LeftButton);
    ASSERT_TRUE(behaviour->mouseLockOn());
    press(Qt::Key_Space);
    ticks(5);
    EXPECT_FALSE(behaviour->mouseLockOn());
    EXPECT_EQ(older->state, kPaused);
    releaseAll();
    ticks(1);
    press(Qt::Key_Space);
    ticks(2);
    EXPECT_EQ(older->state, kPlaying);
}

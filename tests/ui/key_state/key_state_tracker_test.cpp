#include "platform/key_state_tracker.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

void send(QWidget& w, QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 scanCode) {
    QKeyEvent e(type, key, mods, scanCode, 0, 0);
    QApplication::sendEvent(&w, &e);
}

} // namespace

// Keypad 6 pressed with Shift held arrives as Right; Shift let go first, its release arrives as 6.
// The key must not stay held.
TEST(KeyStateTracker, ReleaseMatchesItsPressByScanCode) {
    KeyStateTracker keys;
    QWidget w;
    constexpr quint32 kKeypad6 = 85;
    send(w, QEvent::KeyPress, Qt::Key_Right, Qt::KeypadModifier | Qt::ShiftModifier, kKeypad6);
    ASSERT_TRUE(keys.isDown(Qt::Key_Right));
    send(w, QEvent::KeyRelease, Qt::Key_6, Qt::KeypadModifier, kKeypad6);
    keys.pollDone(); // the press has been seen by a poll
    EXPECT_FALSE(keys.isDown(Qt::Key_Right));
    EXPECT_FALSE(keys.isDown(Qt::Key_Right, true));
    EXPECT_FALSE(keys.isDown(Qt::Key_6, true));
}

TEST(KeyStateTracker, OtherKeysStayHeld) {
    KeyStateTracker keys;
    QWidget w;
    send(w, QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, 69);
    send(w, QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier, 112);
    send(w, QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier, 69);
    keys.pollDone(); // the press of F3 has been seen by a poll
    EXPECT_FALSE(keys.isDown(Qt::Key_F3));
    EXPECT_TRUE(keys.isDown(Qt::Key_PageUp));
}

// What each poll sees of a key, the events between two polls given as a script:
// p press, r release, a auto-repeat (release and press of a key held), | a poll.
struct PollCase {
    const char* name;
    const char* script;
    const char* seen; // per poll: 1 down, 0 up
};

class KeyPolls : public ::testing::TestWithParam<PollCase> {};

TEST_P(KeyPolls, APressBetweenTwoPollsIsSeenOnce) {
    const PollCase& c = GetParam();
    KeyStateTracker keys;
    QWidget w;
    QString seen;
    for (const char* s = c.script; *s; ++s) {
        switch (*s) {
        case 'p':
            send(w, QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier, 75);
            break;
        case 'r':
            send(w, QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier, 75);
            break;
        case 'a': {
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier, 75, 0, 0, {}, true);
            QApplication::sendEvent(&w, &up);
            QKeyEvent down(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier, 75, 0, 0, {}, true);
            QApplication::sendEvent(&w, &down);
            break;
        }
        case '|':
            seen += keys.isDown(Qt::Key_F9) ? u'1' : u'0';
            keys.pollDone();
            break;
        }
    }
    EXPECT_EQ(seen.toStdString(), c.seen) << c.script;
}

INSTANTIATE_TEST_SUITE_P(
    Tracker, KeyPolls,
    ::testing::Values(PollCase{"tap", "|pr||", "010"}, PollCase{"twoTapsOneTick", "|prpr||", "010"},
                      PollCase{"tapEachTick", "pr|pr|", "11"},
                      PollCase{"held", "p|||r||", "11100"},
                      PollCase{"heldWithRepeat", "p|a|a|r|", "1110"},
                      PollCase{"repeatThenReleaseBetweenPolls", "p|aar|", "10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyStateTracker, AKeypadTapCountsOnThePad) {
    KeyStateTracker keys;
    QWidget w;
    send(w, QEvent::KeyPress, Qt::Key_6, Qt::KeypadModifier, 85);
    send(w, QEvent::KeyRelease, Qt::Key_6, Qt::KeypadModifier, 85);
    EXPECT_TRUE(keys.isDown(Qt::Key_6, true));
    EXPECT_FALSE(keys.isDown(Qt::Key_4, true));
    keys.pollDone();
    EXPECT_FALSE(keys.isDown(Qt::Key_6, true));
}

// F12 pressed in the full-screen window, which closes before the key comes up: the release goes
// to the window that has the focus then (or nowhere). The key must not stay held, or its
// once-row would match on every tick and hide the rows below it.
TEST(KeyStateTracker, AChangeOfTheActiveWindowForgetsHeldKeys) {
    KeyStateTracker keys;
    QWidget fullScreen;
    QWidget player;
    player.show();
    fullScreen.show();
    fullScreen.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), fullScreen.windowHandle());
    send(fullScreen, QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier, 96);
    ASSERT_TRUE(keys.isDown(Qt::Key_F12));
    fullScreen.close();
    player.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), player.windowHandle());
    EXPECT_FALSE(keys.isDown(Qt::Key_F12));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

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
    EXPECT_FALSE(keys.isDown(Qt::Key_F3));
    EXPECT_TRUE(keys.isDown(Qt::Key_PageUp));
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

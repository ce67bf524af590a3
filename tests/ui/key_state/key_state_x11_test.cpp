// The key state read from the X server: the physical state of a key, while one of our windows
// is active. Keys are pressed and let go with xdotool (the XTEST extension), as a person would.
// Skipped (77) without an X display or xdotool.
#include "platform/key_state_x11.h"
#include "tests/support/child_process.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/keysym.h>

using namespace quillon;
using namespace quillon::test;

namespace {

bool xdotool(const QStringList& args) {
    return runToEnd(QStandardPaths::findExecutable(QStringLiteral("xdotool")), args, 20000) == 0;
}

// Waits (bounded) until the key state says `down` for key; the X server applies the fake
// key a moment after xdotool has sent it.
bool becomes(const X11KeyState& keys, int key, bool down, bool keypad = false) {
    for (int i = 0; i < 200; ++i) {
        QTest::qWait(10);
        if (keys.isDown(key, keypad) == down)
            return true;
    }
    return false;
}

class X11Keys : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool";
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        for (int i = 0; i < 200 && QGuiApplication::focusWindow() != window.windowHandle(); ++i)
            QTest::qWait(10);
        ASSERT_EQ(QGuiApplication::focusWindow(), window.windowHandle());
    }
    void TearDown() override {
        // Nothing stays pressed for the tests that follow.
        xdotool({QStringLiteral("keyup"), QStringLiteral("F12"), QStringLiteral("KP_6"),
                 QStringLiteral("Right")});
    }
    QWidget window;
};

} // namespace

TEST(KeysymTable, KeysOfTheInputTick) {
    using V = std::vector<unsigned long>;
    EXPECT_EQ(keysymsForQtKey(Qt::Key_F12, false, false), V{XK_F12});
    EXPECT_EQ(keysymsForQtKey(Qt::Key_F1, false, true), V{XK_F1});
    EXPECT_EQ(keysymsForQtKey(Qt::Key_Escape, false, false), V{XK_Escape});
    EXPECT_EQ(keysymsForQtKey(Qt::Key_Tab, false, false), V{XK_Tab});
    EXPECT_EQ(keysymsForQtKey(Qt::Key_PageUp, false, true), V{XK_Prior});
    EXPECT_EQ(keysymsForQtKey(Qt::Key_Space, false, false), V{XK_space});
    EXPECT_EQ(keysymsForQtKey(Qt::Key_Shift, false, false), (V{XK_Shift_L, XK_Shift_R}));
    // Pad 6 is "6" with Num Lock on and the right arrow with it off.
    EXPECT_EQ(keysymsForQtKey(Qt::Key_6, true, true), V{XK_KP_6});
    EXPECT_TRUE(keysymsForQtKey(Qt::Key_6, true, false).empty());
    EXPECT_EQ(keysymsForQtKey(Qt::Key_Right, false, false), (V{XK_KP_Right, XK_Right}));
    EXPECT_EQ(keysymsForQtKey(Qt::Key_Right, false, true), V{XK_Right});
    EXPECT_EQ(keysymsForQtKey(Qt::Key_6, false, true), (V{XK_KP_6, XK_6}));
}

TEST_F(X11Keys, AKeyIsDownWhileItIsHeldAndUpOnceLetGo) {
    X11KeyState keys(nullptr);
    ASSERT_TRUE(keys.readsX());
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("F12")}));
    EXPECT_TRUE(becomes(keys, Qt::Key_F12, true));
    EXPECT_FALSE(keys.isDown(Qt::Key_F11));
    // Let go while another window has the focus: still up for us.
    QWidget other;
    other.show();
    other.activateWindow();
    for (int i = 0; i < 200 && QGuiApplication::focusWindow() != other.windowHandle(); ++i)
        QTest::qWait(10);
    other.close();
    window.activateWindow();
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("F12")}));
    EXPECT_TRUE(becomes(keys, Qt::Key_F12, false));
}

TEST_F(X11Keys, NothingIsDownWhileNoWindowOfTheProgramIsActive) {
    X11KeyState keys(nullptr);
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("F12")}));
    ASSERT_TRUE(becomes(keys, Qt::Key_F12, true));
    window.hide();
    for (int i = 0; i < 200 && QGuiApplication::focusWindow(); ++i)
        QTest::qWait(10);
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
    EXPECT_FALSE(keys.isDown(Qt::Key_F12));
}

TEST_F(X11Keys, PadSixFollowsNumLock) {
    X11KeyState keys(nullptr);
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("KP_6")}));
    // Either the pad's 6 or the right arrow, never both and never neither.
    bool seen = false;
    for (int i = 0; i < 200 && !seen; ++i) {
        QTest::qWait(10);
        seen = keys.isDown(Qt::Key_6, true) != keys.isDown(Qt::Key_Right);
    }
    EXPECT_TRUE(seen);
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("KP_6")}));
    EXPECT_TRUE(becomes(keys, Qt::Key_6, false, true));
    EXPECT_TRUE(becomes(keys, Qt::Key_Right, false));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return 77;
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 77;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

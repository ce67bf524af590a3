// The key state read from the X server: the physical state of a key, while one of our windows
// is active. Keys are pressed and let go with xdotool (the XTEST extension), as a person would.
// The test runs on an X server of its own, so windows and keys of tests running beside it on
// the shared display cannot take the focus or press keys in between. Skipped (77) without Xvfb
// or xdotool.
#include "platform/key_state_tracker.h"
#include "platform/key_state_x11.h"
#include "tests/support/child_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;
using namespace quillon::test;

namespace {

bool xdotool(const QStringList& args) {
    return runToEnd(QStandardPaths::findExecutable(QStringLiteral("xdotool")), args, 20000) == 0;
}

// Bounds in time, not in turns: on a loaded machine each turn of a wait can take far longer
// than its nominal 10 ms, and the X server may answer late.
constexpr int kWaitMs = 15000;

template <typename Done>
bool waitFor(Done done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > kWaitMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Waits (bounded) until the key state says `down` for key; the X server applies the fake
// key a moment after xdotool has sent it.
bool becomes(const X11KeyState& keys, int key, bool down, bool keypad = false) {
    return waitFor([&] { return keys.isDown(key, keypad) == down; });
}

bool focusIs(QWidget& w) {
    return waitFor([&] { return QGuiApplication::focusWindow() == w.windowHandle(); });
}

// A private Xvfb, started before Qt connects to a display. Its display number comes back
// through -displayfd; the kernel ends it should this test die (PR_SET_PDEATHSIG).
pid_t g_server = 0;

void endServer() {
    if (g_server > 0) {
        ::kill(g_server, SIGTERM);
        ::waitpid(g_server, nullptr, 0);
        g_server = 0;
    }
}

bool startPrivateServer() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return false;
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const std::string program = xvfb.toStdString();
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        ::execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                "640x480x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    g_server = pid;
    std::atexit(endServer);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 30000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty()) {
        endServer();
        return false;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

class X11Keys : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool";
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(focusIs(window));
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
    focusIs(other);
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
    waitFor([] { return QGuiApplication::focusWindow() == nullptr; });
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
    EXPECT_FALSE(keys.isDown(Qt::Key_F12));
}

// A tap (press and release at once, as xdotool key sends it) is over before any key map
// read: the poll after it still sees the key down, once.
TEST_F(X11Keys, ATapBetweenTwoPollsIsSeenByOnePoll) {
    KeyStateTracker presses;
    X11KeyState keys(nullptr, &presses);
    ASSERT_TRUE(keys.readsX());
    for (const char* key : {"F3", "F9", "Right"}) {
        const int qtKey = QString::fromLatin1(key) == QLatin1String("F3")   ? Qt::Key_F3
                          : QString::fromLatin1(key) == QLatin1String("F9") ? Qt::Key_F9
                                                                            : Qt::Key_Right;
        keys.pollDone();
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(key)}));
        // The tap's events have arrived once the release has.
        EXPECT_TRUE(waitFor([&] { return presses.pressedSincePoll(qtKey); })) << key;
        QTest::qWait(50); // the key map shows the key up by now
        EXPECT_TRUE(keys.isDown(qtKey)) << key;
        keys.pollDone();
        QTest::qWait(20);
        EXPECT_FALSE(keys.isDown(qtKey)) << key;
    }
}

TEST_F(X11Keys, PadSixFollowsNumLock) {
    X11KeyState keys(nullptr);
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("KP_6")}));
    // Either the pad's 6 or the right arrow, never both and never neither.
    EXPECT_TRUE(waitFor([&] { return keys.isDown(Qt::Key_6, true) != keys.isDown(Qt::Key_Right); }));
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("KP_6")}));
    EXPECT_TRUE(becomes(keys, Qt::Key_6, false, true));
    EXPECT_TRUE(becomes(keys, Qt::Key_Right, false));
}

int main(int argc, char** argv) {
    if (!startPrivateServer())
        return 77;
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 77;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

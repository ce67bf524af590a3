#include "platform/desktop_shell.h"
#include "platform/key_state_tracker.h"
#include "platform/process_launcher.h"
#include "platform/qt_clock.h"
#include "tests/support/gtest_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

void send(QWidget& w, QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
          bool autoRepeat = false) {
    QKeyEvent e(type, key, mods, QString(), autoRepeat);
    QApplication::sendEvent(&w, &e);
}

TEST(KeyStateTracker, FollowsPressesAndReleases) {
    KeyStateTracker keys;
    QWidget w;
    send(w, QEvent::KeyPress, Qt::Key_F3);
    EXPECT_TRUE(keys.isDown(Qt::Key_F3));
    EXPECT_FALSE(keys.isDown(Qt::Key_F4));
    keys.pollDone(); // a poll has seen the press
    // Auto-repeat sends releases while the key is still held.
    send(w, QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier, true);
    EXPECT_TRUE(keys.isDown(Qt::Key_F3));
    send(w, QEvent::KeyRelease, Qt::Key_F3);
    EXPECT_FALSE(keys.isDown(Qt::Key_F3));
}

TEST(KeyStateTracker, KeypadKeysAreToldApart) {
    KeyStateTracker keys;
    QWidget w;
    send(w, QEvent::KeyPress, Qt::Key_6, Qt::KeypadModifier);
    EXPECT_TRUE(keys.isDown(Qt::Key_6, true));
    keys.pollDone(); // a poll has seen the press
    send(w, QEvent::KeyRelease, Qt::Key_6, Qt::KeypadModifier);
    EXPECT_FALSE(keys.isDown(Qt::Key_6, true));
    // The number row's 6 is not the keypad's.
    send(w, QEvent::KeyPress, Qt::Key_6);
    EXPECT_FALSE(keys.isDown(Qt::Key_6, true));
    EXPECT_TRUE(keys.isDown(Qt::Key_6));
}

TEST(KeyStateTracker, ForgetsEverythingWhenTheApplicationLosesTheFocus) {
    KeyStateTracker keys;
    QWidget w;
    send(w, QEvent::KeyPress, Qt::Key_PageUp);
    ASSERT_TRUE(keys.isDown(Qt::Key_PageUp));
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(keys.isDown(Qt::Key_PageUp));
}

TEST(QtClock, WaitLetsEventsRunAndTakesItsTime) {
    QtClock clock;
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    const qint64 before = clock.tickCount();
    clock.waitWithEvents(100);
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.tickCount() - before, 100);
    EXPECT_LT(clock.tickCount() - before, 1000);
}

TEST(ProcessLauncher, RunAndWaitGivesTheExitCode) {
    QtProcessLauncher p;
    // The argument reaches the program as one argument, blanks and quotes included.
    EXPECT_EQ(
        p.runAndWait(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"), QStringLiteral("test \"$0\" = '\"a b\"' && exit 3"),
                      QStringLiteral("\"a b\"")},
                     false),
        3);
    EXPECT_EQ(p.runAndWait(QStringLiteral("/nonexistent/program"), {}, false), -1);
    EXPECT_FALSE(p.startDetached(QStringLiteral("/nonexistent/program"), {}));
}

TEST(ProcessLauncher, WaitWithEventsKeepsTheWindowThreadRunning) {
    QtProcessLauncher p;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    EXPECT_EQ(p.runAndWait(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("sleep 0.3")}, true),
              0);
    EXPECT_GT(ticks, 3);
    ticks = 0;
    EXPECT_EQ(p.runAndWait(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("sleep 0.2")}, false),
              0);
    EXPECT_EQ(ticks, 0);
}

TEST(ProcessLauncher, StartDetachedRunsInTheWorkingFolder) {
    QTemporaryDir dir;
    QtProcessLauncher p;
    ASSERT_TRUE(p.startDetached(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), QStringLiteral("pwd > out.txt")},
                                dir.path()));
    QElapsedTimer t;
    t.start();
    QFile f(dir.filePath(QStringLiteral("out.txt")));
    while (f.size() == 0 && t.elapsed() < 3000)
        QThread::msleep(20);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(f.readAll()).trimmed(), dir.path());
}

TEST(DesktopShell, UrlsAndLocalPaths) {
    EXPECT_EQ(urlForOpening(QStringLiteral("http://a.jp/x?y=1")),
              QUrl(QStringLiteral("http://a.jp/x?y=1")));
    EXPECT_EQ(urlForOpening(QStringLiteral("/a b/c#1.avi")),
              QUrl::fromLocalFile(QStringLiteral("/a b/c#1.avi")));
    // A path holding a colon is still a file, not a scheme.
    EXPECT_EQ(urlForOpening(QStringLiteral("/x/mailto:y")),
              QUrl::fromLocalFile(QStringLiteral("/x/mailto:y")));
    EXPECT_TRUE(urlForOpening(QStringLiteral("/a b/c#1.avi")).isLocalFile());
}

} // namespace

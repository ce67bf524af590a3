#include "platform/desktop_shell.h"
#include "platform/key_state_tracker.h"
#include "platform/process_launcher.h"
#include "platform/qt_clock.h"
#include "tests/support/gtest_qt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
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


// Writes a file with this text and makes it executable.
void writeScript(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Launchers started by the Desktop Entry rules: the whole Exec line with its quoting and field
// codes, and Terminal=true through a terminal. Real programs: a recording script writes its
// arguments, one a line, and the terminals GIO knows are recording scripts in a private PATH.
TEST(ProcessLauncher, DesktopEntriesStartByTheirExecRules) {
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    const QString out = root + QStringLiteral("argv.txt");
    const QByteArray record = "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; printf 'FOO=%s\\n' \"$FOO\"; } "
                              "> '" + out.toUtf8() + ".part' && /bin/mv '" + out.toUtf8() + ".part' '" +
                              out.toUtf8() + "'\n";
    const QString program = root + QStringLiteral("my player");
    writeScript(program, "#!/bin/sh\n" + record);
    // Every terminal GIO may look for; each writes its own name first.
    const QString terminals = root + QStringLiteral("terminals");
    QDir().mkpath(terminals);
    for (const char* name : {"xdg-terminal-exec", "kgx", "gnome-terminal", "mate-terminal",
                             "xfce4-terminal", "tilix", "konsole", "nxterm", "color-xterm", "rxvt",
                             "dtterm", "xterm"})
        writeScript(terminals + u'/' + QLatin1String(name),
                    "#!/bin/sh\nset -- \"terminal=${0##*/}\" \"$@\"\n" + record);
    const QString item = root + QStringLiteral("a clip (1) #2.mpg");
    const QByteArray quotedProgram = '"' + program.toUtf8() + '"';

    struct Case {
        const char* name;
        QByteArray entry; // the lines after [Desktop Entry]
        QString item;
        QStringList argv; // what the program (or terminal) got, FOO= last
    };
    const QString launcherFile = root + QStringLiteral("viewer.desktop");
    const Case cases[] = {
        {"several words, quoting and %f",
         "Exec=" + quotedProgram + " --title \"two words\" \"say \\\\\"hi\\\\\"\" %f\n", item,
         {QStringLiteral("--title"), QStringLiteral("two words"), QStringLiteral("say \"hi\""), item,
          QStringLiteral("FOO=")}},
        // GIO hands a local file to %U as its path where no other scheme is declared.
        {"env in front and %U", "Exec=env FOO=1 " + quotedProgram + " %U\n", item,
         {item, QStringLiteral("FOO=1")}},
        {"an address for %u", "Exec=" + quotedProgram + " %u\n", QStringLiteral("http://h/a b.zip"),
         {QStringLiteral("http://h/a%20b.zip"), QStringLiteral("FOO=")}},
        {"%F %i %c %k", "Icon=viewer-icon\nExec=" + quotedProgram + " %F %i %c %k\n", item,
         {item, QStringLiteral("--icon"), QStringLiteral("viewer-icon"), QStringLiteral("My Viewer"),
          launcherFile, QStringLiteral("FOO=")}},
        {"Terminal=true", "Terminal=true\nExec=" + quotedProgram + " %f\n", item,
         {QStringLiteral("terminal="), program, item, QStringLiteral("FOO=")}},
    };
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(terminals) + ':' + oldPath);
    QtProcessLauncher p;
    for (const Case& c : cases) {
        QFile::remove(out);
        writeScript(launcherFile, "[Desktop Entry]\nType=Application\nName=My Viewer\n" + c.entry);
        EXPECT_TRUE(p.launchDesktopEntry(launcherFile, {c.item})) << c.name;
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(out) && t.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        QStringList got = QString::fromUtf8(f.readAll()).split(u'\n');
        got.removeLast();
        if (c.argv.first().startsWith(QStringLiteral("terminal=")))
            EXPECT_TRUE(got.value(0).startsWith(QStringLiteral("terminal="))) << c.name;
        else
            EXPECT_EQ(got, c.argv) << c.name;
        if (c.argv.first().startsWith(QStringLiteral("terminal="))) {
            // Whichever terminal GIO picked, its last arguments are the launcher's command.
            EXPECT_EQ(got.mid(got.size() - 3), c.argv.mid(c.argv.size() - 3)) << c.name;
        }
    }
    // Not a launcher at all: refused, nothing started.
    writeScript(launcherFile, "[Desktop Entry]\nType=Link\nURL=http://h/\n");
    EXPECT_FALSE(p.launchDesktopEntry(launcherFile, {item}));
    qputenv("PATH", oldPath);
}

} // namespace

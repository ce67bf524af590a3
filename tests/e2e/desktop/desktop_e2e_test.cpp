// The real program as a desktop sees it: its MPRIS2 player driven by playerctl on a private
// session bus, the screen kept awake while a video plays (a stand-in screen saver on the bus,
// or the X server's own saver), and quick key taps. Each test runs on a private X server with
// openbox and a private dbus-daemon, all ended with the test.
#include "tests/support/child_process.h"
#include "tests/support/temp_app_dir.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <functional>

using namespace quillon::test;

namespace {

constexpr int kWaitMs = 30000;

QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Waits (bounded in time) with the test's own event loop running, so that a service the test
// offers on the bus answers meanwhile.
bool waitFor(const std::function<bool()>& done, int ms = kWaitMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

// A stand-in for the desktop's screen saver: records the calls it gets.
class StandInScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls; // "Inhibit <cookie>", "UnInhibit <cookie>"
public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        Q_UNUSED(reason);
        const uint cookie = ++next_;
        calls << QStringLiteral("Inhibit %1 %2").arg(cookie).arg(application);
        return cookie;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }

private:
    uint next_ = 40;
};

class DesktopPlumbing : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* needed : {"Xvfb", "openbox", "dbus-daemon", "playerctl", "ffmpeg"})
            if (tool(needed).isEmpty())
                GTEST_SKIP() << "needs " << needed;
        ASSERT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("quillon"))));
        server->setStandardOutputFile(dir.file(QStringLiteral("display.txt")));
        server.start(tool("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                    QStringLiteral("-screen"), QStringLiteral("0"),
                                    QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                    QStringLiteral("tcp")});
        QString display;
        ASSERT_TRUE(waitFor([&] {
            QFile f(dir.file(QStringLiteral("display.txt")));
            if (f.open(QIODevice::ReadOnly))
                display = QString::fromLatin1(f.readAll()).trimmed();
            return !display.isEmpty();
        }, 10000)) << "Xvfb gave no display";
        display.prepend(u':');
        bus.start(tool("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                        QStringLiteral("--print-address=1")});
        ASSERT_TRUE(waitFor([&] {
            if (bus->canReadLine())
                address = QString::fromLatin1(bus->readLine()).trimmed();
            return !address.isEmpty();
        }, 10000)) << "dbus-daemon gave no address";

        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        wm->setProcessEnvironment(env);
        wm.start(tool("openbox"), {});
        x = nullptr;
        ASSERT_TRUE(waitFor([&] { return (x = XOpenDisplay(display.toLatin1().constData())); },
                            10000));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QUILLON_TEST_LOG"), dir.file(QStringLiteral("test.log")));
        env.insert(QStringLiteral("QUILLON_DIALOG_LOG"), dir.file(QStringLiteral("dialogs.log")));
        env.insert(QStringLiteral("QUILLON_MPV_AO"), QStringLiteral("null"));
        // The recent files go here, not into the user's own list.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.file(QStringLiteral("xdg-data")));
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("media"))));
    }
    void TearDown() override {
        if (program.running())
            program.end();
        if (x)
            XCloseDisplay(x);
        x = nullptr;
    }

    // A clip made with ffmpeg: a test picture (video) or a tone (sound alone).
    void makeClip(const QString& name, int seconds, bool video = true) {
        const QString src = video ? QStringLiteral("testsrc=duration=%1:size=320x240:rate=25")
                                  : QStringLiteral("sine=duration=%1");
        QStringList args = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            src.arg(seconds)};
        if (video)
            args << QStringLiteral("-c:v") << QStringLiteral("mpeg4");
        args << dir.file(QStringLiteral("media/") + name);
        ASSERT_EQ(runToEnd(QStringLiteral("ffmpeg"), args, 60000), 0);
    }
    void startProgram(const QString& clip) {
        program->setProcessEnvironment(env);
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(dir.file(QStringLiteral("quillon")),
                      {dir.file(QStringLiteral("media/") + clip)});
    }
    // Runs a desktop tool against the private display and bus; its trimmed output. The
    // test's event loop runs meanwhile (the stand-in screen saver answers).
    QString run(const QString& program, const QStringList& args) {
        ChildProcess p;
        p->setProcessEnvironment(env);
        p.start(program, args);
        waitFor([&] { return !p.running(); }, 20000);
        return QString::fromUtf8(p->readAllStandardOutput()).trimmed();
    }
    QString ctl(const QStringList& args) {
        return run(tool("playerctl"), QStringList{QStringLiteral("-p"), QStringLiteral("quillon")} + args);
    }
    bool becomes(const QStringList& args, const QString& expected) {
        return waitFor([&] { return ctl(args) == expected; });
    }
    QString testLog() {
        QFile f(dir.file(QStringLiteral("test.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    TempAppDir dir;
    ChildProcess server, bus, wm, program;
    QString address;
    QProcessEnvironment env;
    Display* x = nullptr;
};

const QStringList kStatus = {QStringLiteral("status")};
const QStringList kTitle = {QStringLiteral("metadata"), QStringLiteral("title")};

double seconds(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : -1;
}

TEST_F(DesktopPlumbing, PlayerctlDrivesThePlayer) {
    makeClip(QStringLiteral("a.avi"), 30);
    makeClip(QStringLiteral("b.avi"), 30);
    const QString xbel = QStringLiteral("xdg-data/recently-used.xbel");
    ASSERT_TRUE(dir.writeFile(xbel, "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n"
                                    "<bookmark href=\"file:///elsewhere.txt\"/>\n</xbel>\n"));
    startProgram(QStringLiteral("a.avi"));
    ASSERT_TRUE(becomes(kStatus, QStringLiteral("Playing"))) << ctl(kStatus).toStdString();
    EXPECT_EQ(ctl(kTitle), QStringLiteral("a.avi"));
    EXPECT_EQ(ctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}),
              QStringLiteral("file://") + dir.file(QStringLiteral("media/a.avi")));
    const double length =
        ctl({QStringLiteral("metadata"), QStringLiteral("mpris:length")}).toDouble();
    EXPECT_NEAR(length, 30e6, 0.5e6);
    // playerctl quotes an object path.
    QString track = ctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")});
    track.remove(u'\'');
    EXPECT_TRUE(track.startsWith(QStringLiteral("/org/quillon/Quillon/Track/")))
        << track.toStdString();

    ctl({QStringLiteral("play-pause")});
    EXPECT_TRUE(becomes(kStatus, QStringLiteral("Paused"))) << ctl(kStatus).toStdString();
    const double paused = seconds(ctl({QStringLiteral("position")}));
    ctl({QStringLiteral("position"), QStringLiteral("12")});
    EXPECT_TRUE(waitFor([&] { return seconds(ctl({QStringLiteral("position")})) > 11.5; }, 10000))
        << "position " << paused << " stayed";
    ctl({QStringLiteral("play-pause")});
    EXPECT_TRUE(becomes(kStatus, QStringLiteral("Playing")));
    const double before = seconds(ctl({QStringLiteral("position")}));
    EXPECT_TRUE(waitFor([&] { return seconds(ctl({QStringLiteral("position")})) > before + 0.5; }));

    // The list's ↓: the next row opens.
    ctl({QStringLiteral("next")});
    EXPECT_TRUE(becomes(kTitle, QStringLiteral("b.avi"))) << ctl(kTitle).toStdString();

    // Quit is the ordinary exit: the program ends and the resume state names the item.
    run(tool("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--type=method_call"),
                            QStringLiteral("--dest=org.mpris.MediaPlayer2.quillon"),
                            QStringLiteral("/org/mpris/MediaPlayer2"),
                            QStringLiteral("org.mpris.MediaPlayer2.Quit")});
    ASSERT_TRUE(program->waitForFinished(20000)) << "Quit did not end the program";
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_TRUE(testLog().contains(QStringLiteral("\nexit"))) << testLog().toStdString();
    const QSettings stored(dir.file(QStringLiteral("Quillon.ini")), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("Start/StartFile")).toString(),
              dir.file(QStringLiteral("media/b.avi")));

    // Both items joined the desktop's recent files, beside what was there.
    QFile recent(dir.file(xbel));
    ASSERT_TRUE(recent.open(QIODevice::ReadOnly));
    const QString list = QString::fromUtf8(recent.readAll());
    EXPECT_TRUE(list.contains(QStringLiteral("file:///elsewhere.txt"))) << list.toStdString();
    for (const char* name : {"media/a.avi", "media/b.avi"})
        EXPECT_TRUE(list.contains(QStringLiteral("href=\"file://") +
                                  dir.file(QString::fromLatin1(name)) + u'"'))
            << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("name=\"Quillon\""))) << list.toStdString();
}

TEST_F(DesktopPlumbing, TheScreenSaverIsHeldWhileAVideoPlays) {
    QDBusConnection conn = QDBusConnection::connectToBus(address, QStringLiteral("stand-in"));
    ASSERT_TRUE(conn.isConnected());
    StandInScreenSaver saver;
    ASSERT_TRUE(conn.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                    QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(conn.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    makeClip(QStringLiteral("clip.avi"), 6);
    startProgram(QStringLiteral("clip.avi"));
    const auto callsAre = [&](int n) { return waitFor([&] { return saver.calls.size() >= n; }); };
    ASSERT_TRUE(callsAre(1)) << "no Inhibit while playing";
    EXPECT_TRUE(saver.calls[0].startsWith(QStringLiteral("Inhibit 41 Quillon")))
        << saver.calls.join(u',').toStdString();
    ctl({QStringLiteral("pause")});
    ASSERT_TRUE(callsAre(2)) << saver.calls.join(u',').toStdString();
    EXPECT_EQ(saver.calls[1], QStringLiteral("UnInhibit 41"));
    ctl({QStringLiteral("play")});
    ASSERT_TRUE(callsAre(3)) << saver.calls.join(u',').toStdString();
    EXPECT_TRUE(saver.calls[2].startsWith(QStringLiteral("Inhibit 42")));
    // The clip plays to its end: the only row, so the list stops at its first entry.
    ASSERT_TRUE(callsAre(4)) << saver.calls.join(u',').toStdString();
    EXPECT_EQ(saver.calls[3], QStringLiteral("UnInhibit 42"));
    EXPECT_TRUE(becomes(kStatus, QStringLiteral("Stopped"))) << ctl(kStatus).toStdString();
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(saver.calls.size(), 4) << saver.calls.join(u',').toStdString();
    conn.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
}

TEST_F(DesktopPlumbing, SoundAloneLeavesTheScreenSaverAlone) {
    QDBusConnection conn = QDBusConnection::connectToBus(address, QStringLiteral("stand-in"));
    ASSERT_TRUE(conn.isConnected());
    StandInScreenSaver saver;
    ASSERT_TRUE(conn.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                    QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(conn.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    makeClip(QStringLiteral("tone.wav"), 20, false);
    startProgram(QStringLiteral("tone.wav"));
    ASSERT_TRUE(becomes(kStatus, QStringLiteral("Playing")));
    waitFor([] { return false; }, 2000);
    EXPECT_TRUE(saver.calls.isEmpty()) << saver.calls.join(u',').toStdString();
    conn.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
}

// No screen saver and no portal on the bus: the X server's own saver is held off while the
// video plays (with a 2 s saver time it would come on), and comes on once it is paused.
TEST_F(DesktopPlumbing, TheXSaverStaysOffWhileAVideoPlays) {
    if (tool("xset").isEmpty())
        GTEST_SKIP() << "needs xset";
    run(tool("xset"), {QStringLiteral("s"), QStringLiteral("2"), QStringLiteral("2")});
    const auto saverOn = [&] {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        XScreenSaverQueryInfo(x, DefaultRootWindow(x), info);
        const bool on = info->state == ScreenSaverOn;
        XFree(info);
        return on;
    };
    makeClip(QStringLiteral("a.avi"), 30);
    startProgram(QStringLiteral("a.avi"));
    ASSERT_TRUE(becomes(kStatus, QStringLiteral("Playing")));
    ASSERT_TRUE(waitFor([&] { return testLog().contains(QStringLiteral("awake\ton")); }));
    // Long past the saver's time with no input.
    waitFor([] { return false; }, 4500);
    EXPECT_FALSE(saverOn()) << "the saver came on while the video played";
    ctl({QStringLiteral("pause")});
    EXPECT_TRUE(waitFor(saverOn, 10000)) << "the saver stayed off after the pause";
}

// Taps as xdotool sends them (press and release at once, well inside one input tick).
TEST_F(DesktopPlumbing, QuickKeyTapsAct) {
    if (tool("xdotool").isEmpty())
        GTEST_SKIP() << "needs xdotool";
    makeClip(QStringLiteral("a.avi"), 30);
    makeClip(QStringLiteral("b.avi"), 30);
    startProgram(QStringLiteral("a.avi"));
    ASSERT_TRUE(becomes(kStatus, QStringLiteral("Playing")));
    const QString xdotool = tool("xdotool");
    const QString name = QStringLiteral("Quillon - a.avi");
    ASSERT_TRUE(waitFor([&] {
        if (run(xdotool, {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}) ==
            name)
            return true;
        run(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), QStringLiteral("^") + name,
                      QStringLiteral("windowactivate")});
        return false;
    })) << "the player window could not be brought to front";

    // F3: play / pause.
    run(xdotool, {QStringLiteral("key"), QStringLiteral("F3")});
    EXPECT_TRUE(becomes(kStatus, QStringLiteral("Paused"))) << ctl(kStatus).toStdString();
    // →: 3 seconds on, once.
    waitFor([] { return false; }, 500);
    const double before = seconds(ctl({QStringLiteral("position")}));
    run(xdotool, {QStringLiteral("key"), QStringLiteral("Right")});
    EXPECT_TRUE(waitFor([&] { return seconds(ctl({QStringLiteral("position")})) > before + 2.5; },
                        5000));
    waitFor([] { return false; }, 500);
    EXPECT_NEAR(seconds(ctl({QStringLiteral("position")})), before + 3, 0.5);
    // F9: the next row.
    run(xdotool, {QStringLiteral("key"), QStringLiteral("F9")});
    EXPECT_TRUE(becomes(kTitle, QStringLiteral("b.avi"))) << ctl(kTitle).toStdString();
    EXPECT_TRUE(becomes(kStatus, QStringLiteral("Playing")));
    // Space, as in other players: play / pause.
    run(xdotool, {QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(becomes(kStatus, QStringLiteral("Paused"))) << ctl(kStatus).toStdString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "desktop_e2e_test.moc"

// The real program on its own X server with a window manager that frames its windows: both
// windows, frames included, are tiled inside the screen. Skipped where Xvfb or openbox is not
// installed.
#include "tests/support/child_process.h"
#include "tests/support/temp_app_dir.h"
#include "tests/support/x_errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>

using namespace quillon::test;

namespace {

QString windowName(Display* d, Window w) {
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    QString name;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after,
                           &data) == Success &&
        data) {
        name = QString::fromUtf8(reinterpret_cast<char*>(data), int(n));
        XFree(data);
    }
    return name;
}

// The outer rectangle (frame included) of the client window whose name starts with prefix.
// Windows come and go while the tree is walked: a request on one that is gone fails (the
// error trap counts it) and the walk goes on; the caller looks again.
std::optional<QRect> outerRect(Display* d, Window w, const QString& prefix) {
    if (windowName(d, w).startsWith(prefix)) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
            return std::nullopt;
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        long l = 0, r = 0, t = 0, b = 0;
        if (XGetWindowProperty(d, w, extents, 0, 4, False, XA_CARDINAL, &type, &format, &n, &after,
                               &data) == Success &&
            data && n == 4) {
            const long* e = reinterpret_cast<long*>(data);
            l = e[0], r = e[1], t = e[2], b = e[3];
        }
        if (data)
            XFree(data);
        return QRect(int(x - l), int(y - t), int(a.width + l + r), int(a.height + t + b));
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<QRect> found;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = outerRect(d, children[i], prefix);
    if (children)
        XFree(children);
    return found;
}

// A private X server with openbox framing its windows.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty())
            GTEST_SKIP() << "needs Xvfb and openbox";
        ASSERT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("quillon"))));

        // A private X server: its display number is written to the file descriptor given.
        installXErrorTrap();
        server->setStandardOutputFile(dir.file(QStringLiteral("display.txt")));
        server.start(xvfb,
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        QElapsedTimer t;
        t.start();
        while (display.isEmpty() && t.elapsed() < 10000) {
            QThread::msleep(50);
            QFile f(dir.file(QStringLiteral("display.txt")));
            if (f.open(QIODevice::ReadOnly))
                display = QString::fromLatin1(f.readAll()).trimmed();
        }
        ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display";
        display.prepend(u':');

        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        wm->setProcessEnvironment(env);
        wm.start(openbox, {});
        for (int i = 0; i < 100 && !x; ++i) {
            x = XOpenDisplay(display.toLatin1().constData());
            if (!x)
                QThread::msleep(50);
        }
        ASSERT_NE(x, nullptr);
        // The window manager is up once it names itself on the root window.
        const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
        bool wmUp = false;
        for (int i = 0; i < 100 && !wmUp; ++i) {
            Atom type;
            int format;
            unsigned long n, after;
            unsigned char* data = nullptr;
            wmUp = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &n, &after, &data) == Success &&
                   data && n == 1;
            if (data)
                XFree(data);
            if (!wmUp)
                QThread::msleep(50);
        }
        ASSERT_TRUE(wmUp) << "openbox did not start";
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QUILLON_TEST_LOG"), dir.file(QStringLiteral("test.log")));
        env.insert(QStringLiteral("QUILLON_DIALOG_LOG"), dir.file(QStringLiteral("dialogs.log")));
        env.insert(QStringLiteral("QUILLON_MPV_AO"), QStringLiteral("null"));
    }
    void TearDown() override {
        if (x)
            XCloseDisplay(x);
        x = nullptr;
    }

    TempAppDir dir;
    ChildProcess server;
    ChildProcess wm;
    QString display;
    QProcessEnvironment env;
    Display* x = nullptr;
};

TEST_F(Desktop, FramedWindowsAreTiledInsideTheScreen) {
    ChildProcess program;
    program->setProcessEnvironment(env);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(dir.file(QStringLiteral("quillon")), {});

    // Both windows, once framed and placed again, with their frames inside the screen.
    const QRect screen(0, 0, 1280, 800);
    std::optional<QRect> list, player;
    const auto placed = [&] {
        XErrorScope errors(x);
        list = outerRect(x, DefaultRootWindow(x), QStringLiteral("ファイルリスト"));
        player = outerRect(x, DefaultRootWindow(x), QStringLiteral("Quillon"));
        if (errors.failed())
            return false; // a window went away during the walk: look again
        return list && player && list->height() > 200 && screen.contains(*list) &&
               screen.contains(*player) && player->bottom() == screen.bottom();
    };
    QElapsedTimer t;
    t.start();
    while (!placed() && t.elapsed() < 30000 && program.running())
        QThread::msleep(100);
    ASSERT_TRUE(list.has_value());
    ASSERT_TRUE(player.has_value());
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toStdString();
    };
    EXPECT_TRUE(screen.contains(*list)) << text(*list);
    EXPECT_TRUE(screen.contains(*player)) << text(*player);
    // Margin tiling: the list 28 pixels in, the player beside it, both the screen's height.
    EXPECT_EQ(list->left(), 28) << text(*list);
    EXPECT_EQ(list->bottom(), screen.bottom()) << text(*list);
    EXPECT_EQ(player->left(), list->right() + 1) << text(*player);
    EXPECT_EQ(player->right(), screen.right()) << text(*player);
    EXPECT_EQ(player->bottom(), screen.bottom()) << text(*player);
}

// The title of the visible client window whose name starts with prefix ("" when none).
QString titleStartingWith(Display* d, Window w, const QString& prefix) {
    const QString name = windowName(d, w);
    if (name.startsWith(prefix))
        return name;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return {};
    QString found;
    for (unsigned int i = 0; i < count && found.isEmpty(); ++i)
        found = titleStartingWith(d, children[i], prefix);
    if (children)
        XFree(children);
    return found;
}

// A clip played, F12 into full screen and F12 back: the player's keys still act (F9 goes to the
// next row). A key is held for a few ticks of the 65 ms input tick, as a person holds it.
TEST_F(Desktop, KeysStillActAfterFullScreen) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "needs xdotool and ffmpeg";
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("media"))));
    for (const char* name : {"a.avi", "b.avi"})
        ASSERT_EQ(runToEnd(QStringLiteral("ffmpeg"),
                           {"-v", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=duration=30:size=320x240:rate=25", "-c:v", "mpeg4",
                            dir.file(QStringLiteral("media/")) + QLatin1String(name)},
                           60000),
                  0);
    ChildProcess program;
    program->setProcessEnvironment(env);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(dir.file(QStringLiteral("quillon")), {dir.file(QStringLiteral("media/a.avi"))});

    const auto title = [&] {
        XErrorScope errors(x);
        const QString t = titleStartingWith(x, DefaultRootWindow(x), QStringLiteral("Quillon"));
        return errors.failed() ? QString() : t;
    };
    QElapsedTimer t;
    t.start();
    while (title() != QStringLiteral("Quillon - a.avi") && t.elapsed() < 30000 && program.running())
        QThread::msleep(100);
    ASSERT_EQ(title(), QStringLiteral("Quillon - a.avi"));
    QProcessEnvironment xenv = env;
    const auto run = [&](const QStringList& args) {
        ChildProcess tool;
        tool->setProcessEnvironment(xenv);
        tool.start(xdotool, args);
        return tool->waitForFinished(20000) && tool->exitCode() == 0;
    };
    const auto hold = [&](const QString& key) {
        ASSERT_TRUE(run({QStringLiteral("keydown"), key}));
        QThread::msleep(300);
        ASSERT_TRUE(run({QStringLiteral("keyup"), key}));
        QThread::msleep(700);
    };
    // The player in front (the window manager may still be busy with the new windows).
    bool active = false;
    for (int i = 0; i < 50 && !active; ++i) {
        ChildProcess query;
        query->setProcessEnvironment(xenv);
        query.start(xdotool, {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
        query->waitForFinished(20000);
        active = QString::fromUtf8(query->readAllStandardOutput()).trimmed() ==
                 QStringLiteral("Quillon - a.avi");
        if (!active) {
            run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral("^Quillon - a.avi"), QStringLiteral("windowactivate")});
            QThread::msleep(200);
        }
    }
    ASSERT_TRUE(active) << "the player window could not be brought to front";
    hold(QStringLiteral("F12"));
    hold(QStringLiteral("F12"));
    hold(QStringLiteral("F9"));
    t.restart();
    while (title() != QStringLiteral("Quillon - b.avi") && t.elapsed() < 10000)
        QThread::msleep(100);
    EXPECT_EQ(title(), QStringLiteral("Quillon - b.avi"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

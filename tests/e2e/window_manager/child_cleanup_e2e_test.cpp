// Programs a test starts are ended however the test ends: here the test process is made to end
// the way a failing X test does (Xlib's exit on an error, an abort, a fatal signal), and the
// programs it had started, and what they started in turn, must be gone afterwards. The X error
// trap keeps a request on a vanished window from ending the process at all.
#include "tests/support/child_process.h"
#include "tests/support/temp_app_dir.h"
#include "tests/support/x_errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace quillon::test;

namespace {

// Child mode: starts a shell that leaves a grandchild behind, writes the grandchild's pid and
// ends as `how` says, without running any destructor.
int runChildMode(const char* how, const char* pidFile) {
    auto* guard = new ChildProcess; // never deleted: only the exit-time cleanup may end it
    guard->start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("sleep 600 & echo $! > '%1'; wait").arg(QString::fromLocal8Bit(pidFile))});
    for (int i = 0; i < 500 && QFile(QString::fromLocal8Bit(pidFile)).size() == 0; ++i)
        QThread::msleep(10);
    if (std::strcmp(how, "exit") == 0)
        std::exit(1); // what Xlib's default error handler does
    if (std::strcmp(how, "abort") == 0)
        std::abort();
    std::raise(SIGSEGV);
    return 3;
}

bool alive(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) == 0;
}

struct Ending {
    const char* how;
};

class ChildCleanup : public ::testing::TestWithParam<Ending> {};

TEST_P(ChildCleanup, ProgramsStartedByATestEndWithIt) {
    TempAppDir dir(false);
    const QString pidFile = dir.file(QStringLiteral("grandchild.pid"));
    ChildProcess self;
    self.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--child-mode"), QString::fromLatin1(GetParam().how), pidFile});
    ASSERT_TRUE(self->waitForFinished(30000));
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t grandchild = pid_t(f.readAll().trimmed().toInt());
    ASSERT_GT(grandchild, 0);
    bool gone = !alive(grandchild);
    for (int i = 0; i < 200 && !gone; ++i) { // bounded: 10 s at most
        QThread::msleep(50);
        gone = !alive(grandchild);
    }
    if (!gone)
        ::kill(grandchild, SIGKILL);
    EXPECT_TRUE(gone) << "the program started by the test outlived it (" << GetParam().how << ")";
}

INSTANTIATE_TEST_SUITE_P(Endings, ChildCleanup,
                         ::testing::Values(Ending{"exit"}, Ending{"abort"}, Ending{"segv"}),
                         [](const auto& info) { return std::string(info.param.how); });

TEST(XErrorTrap, ARequestOnAVanishedWindowFailsInsteadOfEndingTheTest) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "needs Xvfb";
    TempAppDir dir(false);
    installXErrorTrap();
    ChildProcess server;
    server->setStandardOutputFile(dir.file(QStringLiteral("display.txt")));
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    QString display;
    for (int i = 0; i < 200 && display.isEmpty(); ++i) {
        QThread::msleep(50);
        QFile f(dir.file(QStringLiteral("display.txt")));
        if (f.open(QIODevice::ReadOnly))
            display = QString::fromLatin1(f.readAll()).trimmed();
    }
    ASSERT_FALSE(display.isEmpty());
    Display* x = nullptr;
    for (int i = 0; i < 100 && !x; ++i) {
        x = XOpenDisplay((u':' + display).toLatin1().constData());
        if (!x)
            QThread::msleep(50);
    }
    ASSERT_NE(x, nullptr);
    const Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x, w);
    XErrorScope errors(x);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(x, w, XA_WM_NAME, 0, 16, False, AnyPropertyType, &type, &format, &n, &after,
                       &data);
    if (data)
        XFree(data);
    EXPECT_TRUE(errors.failed());
    XCloseDisplay(x);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--child-mode") == 0)
        return runChildMode(argv[2], argv[3]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The real program on its own X server: a right click on a file-list row, "送る" and a
// launcher of the send-to folder start that launcher's program with the row's path as one
// argument. Skipped where Xvfb or xdotool is not installed.
#include "tests/support/gtest_qt.h"
#include "tests/support/temp_app_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// A child process ended (SIGTERM, then SIGKILL) however the test ends.
struct Child {
    QProcess p;
    ~Child() {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(2000);
        }
    }
};

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void write(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Runs xdotool on the display; its standard output, trimmed ("" when it failed).
QString xdotool(const QProcessEnvironment& env, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(2000);
        return {};
    }
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
}

TEST(SendToE2E, ARowSentToALauncherReachesItsProgram) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    TempAppDir dir;
    ASSERT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("quillon"))));
    QTemporaryDir home, media;
    ASSERT_TRUE(home.isValid() && media.isValid());

    // The file to send, the only row of the listed folder; a program that writes down its
    // arguments one a line; a launcher of it in the send-to folder.
    const QString item = media.filePath(QStringLiteral("my clip (1).txt"));
    write(item, "text");
    const QString received = home.filePath(QStringLiteral("received.txt"));
    const QString recorder = home.filePath(QStringLiteral("bin dir/record"));
    write(recorder,
          "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + received.toUtf8() +
              ".part\" && mv \"" + received.toUtf8() + ".part\" \"" + received.toUtf8() + "\"\n",
          true);
    write(home.filePath(QStringLiteral(".local/share/Quillon/SendTo/記録.desktop")),
          "[Desktop Entry]\nType=Application\nName=rec\nExec=\"" + recorder.toUtf8() + "\" %f\n");

    Child server;
    server.p.setStandardOutputFile(dir.file(QStringLiteral("display.txt")));
    server.p.start(xvfb,
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    QString display;
    QElapsedTimer t;
    t.start();
    while (display.isEmpty() && t.elapsed() < 10000) {
        QThread::msleep(50);
        display = readAll(dir.file(QStringLiteral("display.txt"))).trimmed();
    }
    ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display";

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), u':' + display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QUILLON_TEST_LOG"), dir.file(QStringLiteral("test.log")));
    env.insert(QStringLiteral("QUILLON_DIALOG_LOG"), dir.file(QStringLiteral("dialogs.log")));
    env.insert(QStringLiteral("QUILLON_MPV_AO"), QStringLiteral("null"));
    Child program;
    program.p.setProcessEnvironment(env);
    program.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.p.start(dir.file(QStringLiteral("quillon")), {media.path()});

    t.restart();
    while (!readAll(dir.file(QStringLiteral("test.log"))).contains(QStringLiteral("ready")) &&
           t.elapsed() < 30000 && program.p.state() != QProcess::NotRunning)
        QThread::msleep(100);
    ASSERT_TRUE(readAll(dir.file(QStringLiteral("test.log"))).contains(QStringLiteral("ready")));
    const QString window =
        xdotool(env, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), QStringLiteral("ファイルリスト")})
            .section(u'\n', 0, 0);
    ASSERT_FALSE(window.isEmpty()) << "no file-list window";

    // The first row of the file list lies just below its top (4320 twips = 288 pixels). The
    // menu for a text file: header, open with the associated program, "開く", "送る".
    const QStringList clickRow{
        QStringLiteral("mousemove"), QStringLiteral("--window"), window,
        QStringLiteral("40"),        QStringLiteral("298"),      QStringLiteral("click"),
        QStringLiteral("3")};
    const QStringList chooseSendTo{
        QStringLiteral("key"),  QStringLiteral("--delay"), QStringLiteral("150"),
        QStringLiteral("Down"), QStringLiteral("Down"),    QStringLiteral("Down"),
        QStringLiteral("Down"), QStringLiteral("Right"),   QStringLiteral("Return")};
    // Tried a few times: the first click may arrive before the window has taken the pointer.
    for (int attempt = 0; attempt < 3 && !QFileInfo::exists(received); ++attempt) {
        xdotool(env, clickRow);
        QThread::msleep(500);
        xdotool(env, chooseSendTo);
        t.restart();
        while (!QFileInfo::exists(received) && t.elapsed() < 5000)
            QThread::msleep(100);
        if (!QFileInfo::exists(received))
            xdotool(env, {QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape"),
                          QStringLiteral("Escape")});
    }
    ASSERT_TRUE(QFileInfo::exists(received)) << "the launcher's program was not started";
    EXPECT_EQ(readAll(received), item + u'\n');
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

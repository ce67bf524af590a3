// A newcomer's first minutes, on the real program and its own X server: start it on a folder
// holding a clip, a picture, a ZIP and a web page; play the clip, pause, seek, skip; open the
// picture, the archive and the page; close; start again and find the clip resumed. Each step
// is checked through what the program writes (its log, its settings file) and through
// screenshots compared loosely. Skipped where Xvfb, xdotool, ImageMagick or ffmpeg is missing.
#include "tests/support/gtest_qt.h"
#include "tests/support/temp_app_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace quillon::test;

namespace {

constexpr int kScreenW = 1280;
constexpr int kScreenH = 800;

// A child process ended (SIGTERM, then SIGKILL) however the test ends.
struct Child {
    QProcess p;
    ~Child() { stop(); }
    bool stop() {
        if (p.state() == QProcess::NotRunning)
            return true;
        p.terminate();
        if (p.waitForFinished(15000))
            return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        p.kill();
        p.waitForFinished(2000);
        return false;
    }
};

// Whether a process has Qt WebEngine's libraries mapped.
bool webEngineMapped(const QProcess& p) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(p.processId()));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs a helper program to its end; its standard output, trimmed ("" when it failed).
QString runTool(const QProcessEnvironment& env, const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(2000);
        return {};
    }
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
}

// Waits (bounded) until done() holds or the program has ended.
bool waitFor(const std::function<bool()>& done, int ms, const QProcess& program) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms || program.state() == QProcess::NotRunning)
            return done();
        QThread::msleep(100);
    }
    return true;
}

class Smoke : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import", "ffmpeg", "zip"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << "needs " << tool;
        ASSERT_TRUE(QFileInfo::exists(app.file(QStringLiteral("quillon"))));
        makeMedia();
        startServer();
    }

    void makeMedia() {
        const QString folder = media.path();
        clip = folder + QStringLiteral("/a clip.avi");
        picture = folder + QStringLiteral("/b picture.png");
        archive = folder + QStringLiteral("/c pack.zip");
        page = folder + QStringLiteral("/d page.html");
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                "testsrc=duration=30:size=320x240:rate=25", "-f",
                                                "lavfi", "-i", "sine=duration=30", "-c:v", "mpeg4",
                                                "-c:a", "libmp3lame", "-shortest", clip});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000));
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().constData();
        QImage pic(320, 240, QImage::Format_RGB32);
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                pic.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        ASSERT_TRUE(pic.save(picture));
        QFile html(page);
        ASSERT_TRUE(html.open(QIODevice::WriteOnly));
        html.write("<html><body style='background:#3070d0;color:white'><h1>Quillon</h1>"
                   "<p>page</p></body></html>");
        html.close();
        QProcess zip;
        zip.setWorkingDirectory(folder);
        zip.start(QStringLiteral("zip"),
                  {QStringLiteral("-q"), archive, QStringLiteral("b picture.png")});
        ASSERT_TRUE(zip.waitForFinished(20000));
        ASSERT_EQ(zip.exitCode(), 0);
    }

    void startServer() {
        server.p.setStandardOutputFile(app.file(QStringLiteral("display.txt")));
        server.p.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(kScreenW).arg(kScreenH),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QString display;
        QElapsedTimer t;
        t.start();
        while (display.isEmpty() && t.elapsed() < 10000) {
            QThread::msleep(50);
            display = readText(app.file(QStringLiteral("display.txt"))).trimmed();
        }
        ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display";
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), u':' + display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QUILLON_DIALOG_LOG"), app.file(QStringLiteral("dialogs.log")));
        env.insert(QStringLiteral("QUILLON_MPV_AO"), QStringLiteral("null"));
    }

    void startProgram(Child& program, const QString& log, const QStringList& args) {
        logPath = app.file(log);
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("QUILLON_TEST_LOG"), logPath);
        program.p.setProcessEnvironment(e);
        program.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.p.start(app.file(QStringLiteral("quillon")), args);
        ASSERT_TRUE(waitFor([&] { return readText(logPath).contains(QStringLiteral("ready")); },
                            60000, program.p))
            << "no start";
    }

    QString xdotool(const QStringList& args) {
        return runTool(env, QStringLiteral("xdotool"), args);
    }
    QString windowNamed(const QString& name) {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QStringLiteral("^") + name})
            .section(u'\n', 0, 0);
    }
    QRect geometry(const QString& window) {
        const QString shell =
            xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        int v[4] = {0, 0, 0, 0};
        const char* keys[4] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
        for (const QString& line : shell.split(u'\n'))
            for (int i = 0; i < 4; ++i)
                if (line.startsWith(QLatin1String(keys[i])))
                    v[i] = line.mid(int(qstrlen(keys[i]))).toInt();
        return QRect(v[0], v[1], v[2], v[3]);
    }
    // The screen as it is now.
    QImage screenshot(const QString& name) {
        const QString path = app.file(name + QStringLiteral(".png"));
        runTool(env, QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"), path});
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }
    // Loose checks: a picture with some variety in it, not one flat colour.
    static int colours(const QImage& image, const QRect& area) {
        QSet<QRgb> seen;
        const QRect r = area.intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); y += 4)
            for (int x = r.left(); x <= r.right(); x += 4)
                seen.insert(image.pixel(x, y) & 0xF0F0F0);
        return int(seen.size());
    }
    static bool sameArea(const QImage& a, const QImage& b, const QRect& area) {
        return a.copy(area) == b.copy(area);
    }
    // Clicks at a point of a window with a mouse button.
    void click(const QString& window, int x, int y, int button = 1) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                 QString::number(x), QString::number(y), QStringLiteral("click"),
                 QString::number(button)});
    }
    // Each key is held a while: the program polls the keyboard every 65 ms.
    void key(const QString& window, const QStringList& keys) {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        for (const QString& k : keys) {
            xdotool({QStringLiteral("keydown"), k});
            QThread::msleep(300);
            xdotool({QStringLiteral("keyup"), k});
            QThread::msleep(200);
        }
    }
    QString storedSetting(const QString& key) {
        const QString out = runTool(env, app.file(QStringLiteral("quillon-tool")),
                                    {QStringLiteral("settings"), app.path()});
        for (const QString& line : out.split(u'\n'))
            if (line.startsWith(key + u'='))
                return line.mid(key.size() + 1);
        return QStringLiteral("<missing>");
    }

    TempAppDir app;
    QTemporaryDir media, home;
    Child server;
    QProcessEnvironment env;
    QString logPath, clip, picture, archive, page;
};

// Rows of the file list, 14 pixels high, start 288 pixels below its top (4320 twips).
constexpr int kListTop = 288;
int rowY(int row) {
    return kListTop + 7 + row * 14;
}

TEST_F(Smoke, FirstMinutesOfANewcomer) {
    {
        Child program;
        startProgram(program, QStringLiteral("first.log"), {media.path()});
        // Chromium is loaded for the first page, not for starting.
        EXPECT_FALSE(webEngineMapped(program.p));
        const QString list = windowNamed(QStringLiteral("ファイルリスト"));
        const QString player = windowNamed(QStringLiteral("Quillon"));
        ASSERT_FALSE(list.isEmpty());
        ASSERT_FALSE(player.isEmpty());
        QThread::msleep(1000);
        // The two windows side by side fill the screen's height; the list is the narrow one.
        const QRect l = geometry(list), p = geometry(player);
        EXPECT_GT(l.height(), kScreenH * 3 / 4);
        EXPECT_GT(p.height(), kScreenH * 3 / 4);
        EXPECT_LT(l.width(), p.width());
        EXPECT_GT(p.width(), kScreenW / 2);
        const QImage start = screenshot(QStringLiteral("1-start"));
        ASSERT_EQ(start.size(), QSize(kScreenW, kScreenH));
        EXPECT_GT(colours(start, l), 8) << "the file list looks blank";

        // Row 0 is the clip: it plays, and the picture moves.
        click(list, 40, rowY(0));
        // The player's picture area, above its control bar.
        const QRect video(p.x(), p.y(), p.width(), p.height() - 120);
        QThread::msleep(3000);
        const QImage playing1 = screenshot(QStringLiteral("2-playing"));
        QThread::msleep(1200);
        const QImage playing2 = screenshot(QStringLiteral("3-playing"));
        EXPECT_GT(colours(playing1, video), 8) << "no video";
        EXPECT_FALSE(sameArea(playing1, playing2, video)) << "the clip does not play";

        // F3 pauses: the picture stands still. Right seeks on, Tab skips; F3 plays again.
        key(player, {QStringLiteral("F3")});
        QThread::msleep(1000);
        const QImage paused1 = screenshot(QStringLiteral("4-paused"));
        QThread::msleep(1200);
        const QImage paused2 = screenshot(QStringLiteral("5-paused"));
        EXPECT_TRUE(sameArea(paused1, paused2, video)) << "the clip does not pause";
        key(player, {QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Tab")});
        QThread::msleep(800);
        const QImage seeked = screenshot(QStringLiteral("6-seeked"));
        EXPECT_FALSE(sameArea(paused2, seeked, video)) << "seeking shows no other frame";

        // The picture, the archive and the page, each by a click on its row.
        // A picture stays a few seconds before the list walks on: look at once.
        click(list, 40, rowY(1));
        QThread::msleep(700);
        const QImage pictureShown = screenshot(QStringLiteral("7-picture"));
        EXPECT_GT(colours(pictureShown, video), 8);
        click(list, 40, rowY(2));
        QThread::msleep(1500);
        const QImage archiveShown = screenshot(QStringLiteral("8-archive"));
        EXPECT_FALSE(sameArea(pictureShown, archiveShown, l)) << "the archive frame did not open";
        click(list, 40, rowY(3));
        QThread::msleep(3000);
        const QImage pageShown = screenshot(QStringLiteral("9-page"));
        EXPECT_FALSE(sameArea(archiveShown, pageShown, video)) << "the page is not shown";
        EXPECT_TRUE(webEngineMapped(program.p));
        // The page's own blue, not only something other than the archive.
        const QImage pageArea = pageShown.copy(video);
        int blue = 0;
        for (int y = 0; y < pageArea.height(); y += 8)
            for (int x = 0; x < pageArea.width(); x += 8)
                blue += (pageArea.pixel(x, y) & 0xF0F0F0) == (qRgb(0x30, 0x70, 0xd0) & 0xF0F0F0);
        EXPECT_GT(blue, 100) << "the page's background does not show";

        // Back to the clip, and close.
        click(list, 40, rowY(0));
        QThread::msleep(3000);
        ASSERT_TRUE(program.stop()) << "the program did not end cleanly";
        EXPECT_TRUE(readText(logPath).contains(QStringLiteral("exit")));
    }
    EXPECT_EQ(storedSetting(QStringLiteral("Start.StartFile")), clip);
    bool ok = false;
    const int stoppedAt = storedSetting(QStringLiteral("Start.StartPlayTime")).toInt(&ok);
    ASSERT_TRUE(ok);
    EXPECT_GE(stoppedAt, 1);

    // Started again without an argument, the clip is taken up where it stopped.
    Child again;
    startProgram(again, QStringLiteral("second.log"), {});
    ASSERT_TRUE(waitFor([&] { return readText(logPath).contains(QStringLiteral("resume\t")); },
                        20000, again.p))
        << readText(logPath).toStdString();
    QThread::msleep(1500);
    const QImage resumed = screenshot(QStringLiteral("10-resumed"));
    EXPECT_GT(colours(resumed, resumed.rect()), 8);
    EXPECT_TRUE(again.stop());
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

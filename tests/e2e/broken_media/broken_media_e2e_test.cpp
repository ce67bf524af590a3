// Zero-length and truncated files of every extension the item opener knows, handed one after
// another to the real program on its own X server (as a second start hands a file over).
// After each the program still runs and its window title names the item; no message box
// comes up. Skipped where Xvfb, xdotool or ffmpeg is missing.
#include "tests/support/gtest_qt.h"
#include "tests/support/temp_app_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace quillon::test;

namespace {

// A child process ended (SIGTERM, then SIGKILL) however the test ends.
struct Child {
    QProcess p;
    ~Child() { stop(); }
    void stop() {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (p.waitForFinished(15000))
            return;
        p.kill();
        p.waitForFinished(2000);
    }
};

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return done();
        QThread::msleep(50);
    }
    return true;
}

// Every extension the item opener tells apart, by what it does with it.
const char* const kExtensions[] = {
    // media for the engines
    "3gp", "aac", "asf", "asx", "avi", "flac", "flv", "m2ts", "m4a", "m4v", "mid", "midi",
    "mkv", "mp3", "mp4", "mpeg", "mpg", "oga", "opus", "ra", "ram", "rm", "ts", "wav", "webm",
    "wma", "wmv",
    // pictures
    "bmp", "cur", "dib", "emf", "gif", "ico", "jpeg", "jpg", "png", "wmf",
    // Flash, pages and text, music scripts
    "swf", "dcr", "htm", "html", "mov", "txt", "text", "bms", "bme",
    // programs and archive kinds played as files
    "rpm", "exe", "gca",
    // archives and lists: handed over from outside they open in the archive view, and the
    // player's title stays as it was
    "zip", "lzh", "cab", "rar", "tar", "m3u"};
const QStringList kArchiveViewExtensions = {"zip", "lzh", "cab", "rar", "tar", "m3u"};

class BrokenMedia : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "ffmpeg"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << "needs " << tool;
        ASSERT_TRUE(QFileInfo::exists(app.file(QStringLiteral("quillon"))));
        makeSamples();
        startServer();
    }

    // A whole sample of a few kinds to cut from; the rest are cut from a mixed byte run.
    QByteArray sample(const QString& ext) {
        static const QStringList ffmpegKinds = {
            QStringLiteral("avi"), QStringLiteral("mp4"), QStringLiteral("mkv"),
            QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("flac"),
            QStringLiteral("webm"), QStringLiteral("ts"),  QStringLiteral("flv"),
            QStringLiteral("mpg"), QStringLiteral("m4a"), QStringLiteral("oga")};
        const QString whole = work.path() + QStringLiteral("/whole.") + ext;
        if (ffmpegKinds.contains(ext)) {
            QProcess ffmpeg;
            ffmpeg.start(QStringLiteral("ffmpeg"),
                         {"-v", "error", "-y", "-f", "lavfi", "-i",
                          "testsrc=duration=2:size=160x120:rate=10", "-f", "lavfi", "-i",
                          "sine=duration=2", "-shortest", whole});
            if (ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) {
                QFile f(whole);
                if (f.open(QIODevice::ReadOnly))
                    return f.readAll();
            }
        }
        if (ext == QLatin1String("png") || ext == QLatin1String("jpg") ||
            ext == QLatin1String("bmp") || ext == QLatin1String("gif")) {
            QImage pic(64, 48, QImage::Format_RGB32);
            pic.fill(qRgb(40, 120, 200));
            QFile f(whole);
            if (pic.save(whole) && f.open(QIODevice::ReadOnly))
                return f.readAll();
        }
        QByteArray b;
        for (int i = 0; i < 4096; ++i)
            b += char((i * 37) ^ (i >> 3));
        return b;
    }

    void makeSamples() {
        ASSERT_TRUE(work.isValid());
        for (const char* e : kExtensions) {
            const QString ext = QLatin1String(e);
            const QByteArray whole = sample(ext);
            // Zero length, and the first part of the file (a header without its data).
            for (const auto& [name, bytes] :
                 {std::pair{QStringLiteral("empty.") + ext, QByteArray()},
                  std::pair{QStringLiteral("cut.") + ext, whole.left(qMax<qsizetype>(
                                                              1, whole.size() / 3))}}) {
                const QString path = media.path() + u'/' + name;
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(bytes);
                files << path;
            }
        }
    }

    void startServer() {
        server.p.setStandardOutputFile(app.file(QStringLiteral("display.txt")));
        server.p.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        QString display;
        waitFor([&] {
            display = readText(app.file(QStringLiteral("display.txt"))).trimmed();
            return !display.isEmpty();
        }, 10000);
        ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display";
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), u':' + display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QUILLON_DIALOG_LOG"), app.file(QStringLiteral("dialogs.log")));
        env.insert(QStringLiteral("QUILLON_MPV_AO"), QStringLiteral("null"));
        env.insert(QStringLiteral("QUILLON_TEST_LOG"), app.file(QStringLiteral("test.log")));
    }

    // The title of the player window: the visible window whose name starts with "Quillon".
    QString playerTitle() {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--name"), QStringLiteral("^Quillon"), QStringLiteral("getwindowname"),
                 QStringLiteral("%@")});
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(2000);
            return {};
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    TempAppDir app;
    QTemporaryDir media, home, work;
    Child server;
    QProcessEnvironment env;
    QStringList files;
};

} // namespace

TEST_F(BrokenMedia, EveryKindZeroLengthAndTruncatedKeepsTheProgramRunning) {
    Child program;
    program.p.setProcessEnvironment(env);
    program.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.p.start(app.file(QStringLiteral("quillon")), {});
    ASSERT_TRUE(program.p.waitForStarted(30000));
    const QString log = app.file(QStringLiteral("test.log"));
    ASSERT_TRUE(waitFor([&] { return readText(log).contains(QStringLiteral("ready")); }, 60000))
        << "no start";

    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        // A second start hands the file over to the running program and ends.
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(app.file(QStringLiteral("quillon")), {path});
        ASSERT_TRUE(second.waitForFinished(30000)) << "the second start did not end";
        ASSERT_TRUE(waitFor([&] {
            return readText(log).contains(QStringLiteral("handoff\t") + path);
        }, 30000)) << "not handed over";
        const QString name = QFileInfo(path).fileName();
        if (kArchiveViewExtensions.contains(QFileInfo(path).suffix())) {
            // Still there and answering: its window is found by its title.
            EXPECT_TRUE(waitFor([&] { return !playerTitle().isEmpty(); }, 15000));
        } else {
            // The title names the item (directly, or through the time text of a media item),
            // or a later row of the folder not handed over yet: a cut clip that still plays a
            // moment ends, and the program walks on through the list by itself.
            const qsizetype at = files.indexOf(path);
            const auto namesThisOrALaterRow = [&](const QString& title) {
                if (title.contains(name))
                    return true;
                for (qsizetype j = at + 1; j < files.size(); ++j) {
                    const QString n = QFileInfo(files[j]).fileName();
                    if (n.compare(name, Qt::CaseInsensitive) > 0 && title.contains(n))
                        return true;
                }
                return false;
            };
            const bool titled =
                waitFor([&] { return namesThisOrALaterRow(playerTitle()); }, 15000);
            EXPECT_TRUE(titled) << "title: " << playerTitle().toStdString();
        }
        // Without an event loop here, only a wait notices that the program has ended.
        ASSERT_FALSE(program.p.waitForFinished(100)) << "the program ended on "
                                                     << name.toStdString();
    }
    // No message box along the way (the opener's only one, the tag warning, is for a reply
    // that is a page; none of these files is one).
    EXPECT_EQ(readText(app.file(QStringLiteral("dialogs.log"))), QString());
    program.stop();
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

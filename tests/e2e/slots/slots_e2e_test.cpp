// The real program on a private X server plays a clip made by ffmpeg; a click on
// "　セ｜ブ▼" and on the first slot saves the place. The program ends, starts again without an
// argument, and a click on "　ロ｜ド▲" and the first slot puts the clip at that second,
// stopped. Skipped where ffmpeg, Xvfb or xdotool is missing.
#include "common/ini.h"
#include "tests/support/temp_app_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// A child process ended (SIGTERM, then SIGKILL) when the test ends, however it ends.
struct Child {
    QProcess p;
    ~Child() { end(); }
    bool end() {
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

class Program {
public:
    Program(const TempAppDir& dir, QProcessEnvironment env, const QString& log)
        : log_(dir.file(log)) {
        env.insert(QStringLiteral("QUILLON_TEST_LOG"), log_);
        child_.p.setProcessEnvironment(env);
        child_.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_ = dir.file(QStringLiteral("quillon"));
    }
    void start(const QStringList& args = {}) { child_.p.start(program_, args); }
    bool end() { return child_.end(); }
    QStringList lines() const {
        QFile f(log_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The fields after the prefix of the first log line starting with it (waiting up to ms),
    // skipping the first `skip` such lines.
    QStringList waitForLine(const QString& prefix, int ms, int skip = 0) {
        QElapsedTimer t;
        t.start();
        do {
            int seen = 0;
            for (const QString& l : lines())
                if (l.startsWith(prefix) && seen++ == skip)
                    return l.mid(prefix.size()).split(u'\t');
            if (child_.p.state() == QProcess::NotRunning)
                break;
            child_.p.waitForFinished(50);
        } while (t.elapsed() < ms);
        return {};
    }

    // The fields of the last log line starting with prefix (empty when none).
    QStringList lastLine(const QString& prefix) const {
        QStringList out;
        for (const QString& l : lines())
            if (l.startsWith(prefix))
                out = l.mid(prefix.size()).split(u'\t');
        return out;
    }

private:
    Child child_;
    QString program_;
    QString log_;
};

bool click(const QProcessEnvironment& env, const QString& x, const QString& y) {
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("1")});
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

constexpr int kStartupMs = 30000;

TEST(SlotsE2E, ASavedSecondIsLoadedAfterARestart) {
    for (const char* tool : {"ffmpeg", "Xvfb", "xdotool"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is needed";
    TempAppDir dir;
    ASSERT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("quillon"))));
    const QString clip = dir.file(QStringLiteral("media/slot clip.avi"));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("media/other.txt"), "not media\n"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=duration=30:size=160x120:rate=25", "-f", "lavfi", "-i",
                  "sine=duration=30", "-c:v", "mpeg4", "-c:a", "libmp3lame", "-shortest", clip});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().constData();

    // A private X server without a window manager, so windows stay where the program puts
    // them; its display number is written to the file descriptor given.
    Child server;
    server.p.setStandardOutputFile(dir.file(QStringLiteral("display.txt")));
    server.p.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    QString display;
    for (int i = 0; i < 200 && display.isEmpty(); ++i) {
        QThread::msleep(50);
        QFile f(dir.file(QStringLiteral("display.txt")));
        if (f.open(QIODevice::ReadOnly))
            display = QString::fromLatin1(f.readAll()).trimmed();
    }
    ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), u':' + display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QUILLON_DIALOG_LOG"), dir.file(QStringLiteral("dialogs.log")));
    env.insert(QStringLiteral("QUILLON_MPV_AO"), QStringLiteral("null"));
    const QString ini = dir.file(QStringLiteral("Quillon.ini"));

    // First run: the clip plays; after a few seconds its place goes into slot 1, and it plays
    // on a little before the program is ended.
    int savedAt = -1;
    {
        Program first(dir, env, QStringLiteral("first.log"));
        first.start({clip});
        ASSERT_FALSE(first.waitForLine(QStringLiteral("ready"), kStartupMs).isEmpty());
        const QStringList labels = first.waitForLine(QStringLiteral("slot labels\t"), 5000);
        ASSERT_EQ(labels.size(), 4);
        QThread::msleep(5000);
        const QStringList now = first.lastLine(QStringLiteral("slot labels\t"));
        ASSERT_TRUE(click(env, now[0], now[1]));
        const QStringList entries = first.waitForLine(QStringLiteral("slot menu\tsave\t"), 10000);
        ASSERT_EQ(entries.size(), 12) << first.lines().join(u'\n').toStdString();
        ASSERT_TRUE(click(env, entries[0], entries[1]));
        for (int i = 0; i < 100; ++i) {
            bool ok = false;
            savedAt = quillon::ini::read(ini, QStringLiteral("SAVE1"), QStringLiteral("FileTime"))
                          .toInt(&ok);
            if (ok)
                break;
            savedAt = -1;
            QThread::msleep(100);
        }
        ASSERT_GE(savedAt, 2) << "nothing saved, or the clip did not play";
        EXPECT_EQ(quillon::ini::read(ini, QStringLiteral("SAVE1"), QStringLiteral("FileName")),
                  QStringLiteral("slot clip.avi"));
        EXPECT_EQ(quillon::ini::read(ini, QStringLiteral("SAVE1"), QStringLiteral("FileDir")),
                  dir.file(QStringLiteral("media")));
        // Far enough on that the resume (5 s before the end) lands seconds away from the slot.
        QThread::msleep(8000);
        ASSERT_TRUE(first.end());
    }
    // The exit's rewrite of the settings file kept the slot.
    EXPECT_EQ(quillon::ini::read(ini, QStringLiteral("SAVE1"), QStringLiteral("FileTime")),
              QString::number(savedAt));
    EXPECT_EQ(quillon::ini::read(ini, QStringLiteral("Start"), QStringLiteral("StartFile")), clip);
    EXPECT_GE(quillon::ini::read(ini, QStringLiteral("Start"), QStringLiteral("StartPlayTime"))
                  .toDouble(),
              savedAt + 7);

    // Second run, no argument: the resume puts the clip elsewhere; the slot brings it back to
    // the saved second, stopped.
    {
        Program second(dir, env, QStringLiteral("second.log"));
        second.start();
        ASSERT_FALSE(second.waitForLine(QStringLiteral("ready"), kStartupMs).isEmpty());
        const QStringList labels = second.waitForLine(QStringLiteral("slot labels\t"), 5000);
        ASSERT_EQ(labels.size(), 4);
        ASSERT_FALSE(second.waitForLine(QStringLiteral("resume\t"), 10000).isEmpty());
        const QStringList now = second.lastLine(QStringLiteral("slot labels\t"));
        ASSERT_TRUE(click(env, now[2], now[3]));
        const QStringList entries = second.waitForLine(QStringLiteral("slot menu\tload\t"), 10000);
        ASSERT_EQ(entries.size(), 12);
        ASSERT_TRUE(click(env, entries[0], entries[1]));
        ASSERT_FALSE(second.waitForLine(QStringLiteral("slot loaded\t1\t"), 10000).isEmpty());
        const QStringList at = second.waitForLine(QStringLiteral("slot position\t"), 10000);
        ASSERT_EQ(at.size(), 2);
        bool ok = false;
        const double position = at[0].toDouble(&ok);
        ASSERT_TRUE(ok);
        EXPECT_NEAR(position, savedAt, 0.5);
        EXPECT_EQ(at[1], QStringLiteral("0")); // stopped
        EXPECT_TRUE(second.end());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

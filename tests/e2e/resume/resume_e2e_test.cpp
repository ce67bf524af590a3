// The real program plays a clip made by ffmpeg, is ended with SIGTERM, and a start without an
// argument takes the clip up again 5 s before where it stopped.
#include "tests/support/gtest_qt.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_app_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

class Program {
public:
    explicit Program(const TempAppDir& dir) : dir_(dir) {}
    ~Program() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(5000);
        }
    }
    void start(const QString& log, const QStringList& args = {}) {
        log_ = dir_.file(log);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QUILLON_TEST_LOG"), log_);
        e.insert(QStringLiteral("QUILLON_DIALOG_LOG"), dir_.file(QStringLiteral("dialogs.log")));
        p_.setProcessEnvironment(e);
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child_.start(dir_.file(QStringLiteral("quillon")), args);
    }
    QStringList lines() const {
        QFile f(log_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The first log line starting with prefix, waiting up to ms for it.
    QString waitForLine(const QString& prefix, int ms) {
        QElapsedTimer t;
        t.start();
        do {
            for (const QString& l : lines())
                if (l.startsWith(prefix))
                    return l;
            if (p_.state() == QProcess::NotRunning)
                break;
            p_.waitForFinished(50);
        } while (t.elapsed() < ms);
        return {};
    }
    // SIGTERM, as a desktop session's logout or `kill` sends it.
    bool terminate() {
        p_.terminate();
        return p_.waitForFinished(15000) && p_.exitStatus() == QProcess::NormalExit &&
               p_.exitCode() == 0;
    }

private:
    const TempAppDir& dir_;
    // In a process group of its own, ended with whatever it started however the test ends.
    ChildProcess child_;
    QProcess& p_ = child_.process();
    QString log_;
};

// "SECTION.Key=value" lines of `quillon-tool settings APPDIR`.
QMap<QString, QString> storedSettings(const TempAppDir& dir) {
    QProcess tool;
    tool.start(dir.file(QStringLiteral("quillon-tool")), {QStringLiteral("settings"), dir.path()});
    QMap<QString, QString> out;
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return out;
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            out.insert(line.left(eq), line.mid(eq + 1));
    }
    return out;
}

QString settingsFileText(const TempAppDir& dir) {
    QFile f(dir.file(QStringLiteral("Quillon.ini")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

constexpr int kStartupMs = 30000;

TEST(ResumeE2E, StopsWithSigtermAndResumesFiveSecondsEarlier) {
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "ffmpeg is needed to make the clip";
    TempAppDir dir;
    ASSERT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("quillon"))));
    const QString clip = dir.file(QStringLiteral("media/テスト clip.avi"));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("media/notes.txt"), "not media\n"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=duration=20:size=160x120:rate=25", "-f", "lavfi", "-i",
                  "sine=duration=20", "-c:v", "mpeg4", "-c:a", "libmp3lame", "-shortest", clip});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().constData();

    // First run: the clip as the argument plays at once; about 8 s later SIGTERM ends it.
    {
        Program first(dir);
        first.start(QStringLiteral("first.log"), {clip});
        ASSERT_FALSE(first.waitForLine(QStringLiteral("ready"), kStartupMs).isEmpty());
        QThread::msleep(8000);
        ASSERT_TRUE(first.terminate());
        EXPECT_TRUE(first.lines().contains(QStringLiteral("exit")));
    }
    const QMap<QString, QString> stored = storedSettings(dir);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.value(QStringLiteral("Start.StartFile")), clip);
    const QString playTime = stored.value(QStringLiteral("Start.StartPlayTime"));
    bool ok = false;
    const int stoppedAt = playTime.toInt(&ok); // whole seconds
    ASSERT_TRUE(ok) << playTime.toStdString();
    EXPECT_GE(stoppedAt, 5); // a slow machine takes longer to start playing
    EXPECT_LE(stoppedAt, 10);
    // The exit wrote every CONTROL key into the file, with the values the tool reads back.
    const QString file = settingsFileText(dir);
    ASSERT_TRUE(file.contains(QStringLiteral("[CONTROL]\r\n")));
    int controlKeys = 0;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (!it.key().startsWith(QStringLiteral("CONTROL.")))
            continue;
        ++controlKeys;
        const QString line = it.key().mid(8) + u'=' + it.value() + QStringLiteral("\r\n");
        EXPECT_TRUE(file.contains(line)) << line.toStdString();
    }
    EXPECT_GT(controlKeys, 0);

    // Second run, no argument: the clip is taken up again, paused 5 s before the stored time.
    {
        Program second(dir);
        second.start(QStringLiteral("second.log"));
        ASSERT_FALSE(second.waitForLine(QStringLiteral("ready"), kStartupMs).isEmpty());
        const QString resumed = second.waitForLine(QStringLiteral("resume\t"), 10000);
        ASSERT_FALSE(resumed.isEmpty());
        const double at = resumed.section(u'\t', 1).toDouble(&ok);
        ASSERT_TRUE(ok) << resumed.toStdString();
        EXPECT_NEAR(at, stoppedAt - 5, 0.5);
        QThread::msleep(1500); // paused: it stays there
        ASSERT_TRUE(second.terminate());
    }
    // Not played on: the stored time is kept rather than moved 5 s back.
    const QMap<QString, QString> again = storedSettings(dir);
    EXPECT_EQ(again.value(QStringLiteral("Start.StartFile")), clip);
    EXPECT_EQ(again.value(QStringLiteral("Start.StartPlayTime")), playTime);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

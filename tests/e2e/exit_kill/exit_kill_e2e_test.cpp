// The real program, asked to close (SIGTERM runs the exit sequence) and then killed with
// SIGKILL after a varying delay, fifty times: "Quillon.ini", "search.ini", "WebList.lst" and
// "VirtualFolder.ini" are each either the previous version or a whole new one, never empty or
// half written; sections and keys the program does not know survive its writes.
#include "common/ini.h"
#include "tests/support/temp_app_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

using namespace quillon;
using namespace quillon::test;

namespace {

// A note in the test's output that does not fail it.
#define ADD_TRACE_NOTE(text) std::fprintf(stderr, "note: start-up failed: %s\n", (text).c_str())

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A settings file with keys of every part and some the program does not know.
QByteArray previousSettings() {
    QByteArray s = "[Start]\r\nFormSize=0\r\nStartFile=/nowhere/old.avi\r\nStartPlayTime=3\r\n"
                   "[CONTROL]\r\nSkipTime=11\r\nNotOurs=kept\r\n[Plugin Notes]\r\n";
    // Large enough that writing it takes a moment.
    for (int i = 0; i < 20000; ++i)
        s += "Note" + QByteArray::number(i) + "=keep this line " + QByteArray::number(i) + "\r\n";
    s += "[FILELOG]\r\n1=/nowhere/old.avi\r\n";
    return s;
}

const QByteArray kSearch = "*.avi\r\n*.mpg\r\n";
const QByteArray kWebList = "http://example.com/a.html\r\n";
const QByteArray kVirtual = "[VF]\r\nName1=list\r\n";

class ProgramRun {
public:
    explicit ProgramRun(const TempAppDir& dir) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QUILLON_TEST_LOG"), dir.file(QStringLiteral("test.log")));
        e.insert(QStringLiteral("QUILLON_DIALOG_LOG"), dir.file(QStringLiteral("dialogs.log")));
        p_.setProcessEnvironment(e);
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        log_ = dir.file(QStringLiteral("test.log"));
        QFile::remove(log_);
        p_.start(dir.file(QStringLiteral("quillon")), {QStringLiteral("/nowhere/new.avi")});
    }
    ~ProgramRun() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(10000);
        }
    }
    bool waitReady() {
        for (int step = 0; step < 1800; ++step) { // 90 s at most
            QFile f(log_);
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains("ready\n"))
                return true;
            if (p_.state() == QProcess::NotRunning || p_.waitForFinished(50))
                return false;
        }
        return false;
    }
    // What the start did instead of becoming ready, for the failure message.
    std::string why() const {
        QFile f(log_);
        const QByteArray log = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return "state " + std::to_string(int(p_.state())) + ", exit code " +
               std::to_string(p_.exitCode()) + ", log: " + log.toStdString();
    }
    void closeThenKillAfter(int ms) {
        ::kill(pid_t(p_.processId()), SIGTERM);
        if (ms > 0)
            p_.waitForFinished(ms);
        if (p_.state() != QProcess::NotRunning)
            ::kill(pid_t(p_.processId()), SIGKILL);
        p_.waitForFinished(10000);
    }
    void closeNormally() {
        ::kill(pid_t(p_.processId()), SIGTERM);
        p_.waitForFinished(60000);
    }

private:
    QProcess p_;
    QString log_;
};

// The settings file is the previous one, or a new one that holds every line the program does
// not own and the values it writes.
void expectWholeSettings(const QString& path, const QByteArray& previous) {
    const QByteArray now = bytesOf(path);
    if (now == previous)
        return;
    ASSERT_FALSE(now.isEmpty());
    const qsizetype notes = previous.indexOf("[Plugin Notes]");
    const QByteArray notesBlock = previous.mid(notes, previous.indexOf("[FILELOG]") - notes);
    EXPECT_TRUE(now.contains(notesBlock)) << "the unknown section was cut";
    EXPECT_TRUE(now.contains("\r\nNotOurs=kept\r\n"));
    EXPECT_TRUE(now.endsWith("\r\n"));
    EXPECT_EQ(ini::read(path, QStringLiteral("CONTROL"), QStringLiteral("SkipTime")),
              QStringLiteral("11"));
    EXPECT_FALSE(ini::read(path, QStringLiteral("CONTROL"), QStringLiteral("PlayEndTime")).isEmpty());
}

TEST(ExitKillE2E, KilledAnywhereInTheExitLeavesEveryFileWhole) {
    TempAppDir dir;
    ASSERT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("quillon"))));
    const QByteArray previous = previousSettings();
    // Delays spread over the exit (a fixed sequence, so a failure can be repeated).
    quint32 seed = 12345;
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(dir.writeFile(QStringLiteral("Quillon.ini"), previous));
        ASSERT_TRUE(dir.writeFile(QStringLiteral("search.ini"), kSearch));
        ASSERT_TRUE(dir.writeFile(QStringLiteral("WebList.lst"), kWebList));
        ASSERT_TRUE(dir.writeFile(QStringLiteral("VirtualFolder.ini"), kVirtual));
        seed = seed * 1103515245u + 12345u;
        const int delayMs = int((seed >> 16) % 400);
        {
            // What is tested is the exit; a start that crashes before it is ready (a fault of
            // the start-up, reported on its own) is started again, at most twice.
            std::unique_ptr<ProgramRun> r;
            for (int attempt = 0; attempt < 3; ++attempt) {
                r = std::make_unique<ProgramRun>(dir);
                if (r->waitReady())
                    break;
                ADD_TRACE_NOTE(r->why());
                r.reset();
            }
            ASSERT_TRUE(r) << "the program never became ready";
            r->closeThenKillAfter(delayMs);
        }
        expectWholeSettings(dir.file(QStringLiteral("Quillon.ini")), previous);
        const QByteArray search = bytesOf(dir.file(QStringLiteral("search.ini")));
        EXPECT_FALSE(search.isEmpty());
        EXPECT_TRUE(search.endsWith("\r\n")) << search.toStdString();
        EXPECT_EQ(bytesOf(dir.file(QStringLiteral("WebList.lst"))), kWebList);
        EXPECT_EQ(bytesOf(dir.file(QStringLiteral("VirtualFolder.ini"))), kVirtual);
    }
    // An exit left to finish keeps what the program does not know, and writes its own keys.
    ASSERT_TRUE(dir.writeFile(QStringLiteral("Quillon.ini"), previous));
    {
        ProgramRun r(dir);
        ASSERT_TRUE(r.waitReady());
        r.closeNormally();
    }
    const QString ini = dir.file(QStringLiteral("Quillon.ini"));
    EXPECT_NE(bytesOf(ini), previous);
    expectWholeSettings(ini, previous);
    EXPECT_FALSE(ini::read(ini, QStringLiteral("Start"), QStringLiteral("FormSize")).isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

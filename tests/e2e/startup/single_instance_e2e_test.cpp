// Two real quillon processes started from a private copy of the application directory: the
// first publishes its mailbox, the second hands its argument over and ends. The first logs
// what it receives to the file named by QUILLON_TEST_LOG.
#include "main/core/single_instance.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_app_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quillon;
using namespace quillon::test;

namespace {

class Instance {
public:
    explicit Instance(const TempAppDir& dir) : dir_(dir) {}
    ~Instance() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(5000);
        }
    }
    QString logPath() const { return dir_.file(QStringLiteral("handoff.log")); }
    QProcessEnvironment env() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QUILLON_TEST_LOG"), logPath());
        e.insert(QStringLiteral("QUILLON_DIALOG_LOG"), dir_.file(QStringLiteral("dialogs.log")));
        e.insert(QStringLiteral("QUILLON_MPV_AO"), QStringLiteral("null"));
        return e;
    }
    void start(const QStringList& args = {}) {
        p_.setProcessEnvironment(env());
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child_.start(dir_.file(QStringLiteral("quillon")), args);
    }
    QStringList logLines() const {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    bool waitForLine(const QString& line, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (logLines().contains(line))
                return true;
            if (p_.state() == QProcess::NotRunning)
                return logLines().contains(line);
            p_.waitForFinished(50);
        }
        return false;
    }
    QProcess& process() { return p_; }

private:
    const TempAppDir& dir_;
    // In a process group of its own, ended with whatever it started however the test ends.
    ChildProcess child_;
    QProcess& p_ = child_.process();
};

struct SecondStart {
    int exitCode = -1;
    qint64 elapsedMs = 0;
    bool finished = false;
};

SecondStart runSecond(const Instance& first, const TempAppDir& dir, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(first.env());
    QElapsedTimer t;
    t.start();
    p.start(dir.file(QStringLiteral("quillon")), args);
    SecondStart s;
    s.finished = p.waitForFinished(10000);
    s.elapsedMs = t.elapsed();
    s.exitCode = p.exitCode();
    if (!s.finished)
        p.kill();
    p.waitForFinished(2000);
    return s;
}

// A socket file as a crashed instance leaves it: bound, nobody listening.
bool makeStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    if (size_t(p.size()) >= sizeof addr.sun_path)
        return false;
    memcpy(addr.sun_path, p.constData(), size_t(p.size()) + 1);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

constexpr int kStartupMs = 60000;

TEST(SingleInstanceE2E, SecondStartHandsItsArgumentOverAndEnds) {
    TempAppDir dir;
    ASSERT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("quillon"))));
    Instance first(dir);
    first.start();
    ASSERT_TRUE(first.waitForLine(QStringLiteral("ready"), kStartupMs));
    const QString socket = readMailboxFile(dir.file(QStringLiteral("Mehwnd.tmp")));
    ASSERT_FALSE(socket.isEmpty());
    EXPECT_TRUE(QFileInfo(socket).exists());

    const QString arg = QStringLiteral("/no such/フォルダ/x y.avi");
    const SecondStart s = runSecond(first, dir, {u'"' + arg + u'"'});
    ASSERT_TRUE(s.finished);
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_TRUE(first.waitForLine(QStringLiteral("handoff\t") + arg, 5000));

    // No argument: an empty hand-off (the running instance comes to front).
    const SecondStart empty = runSecond(first, dir, {});
    ASSERT_TRUE(empty.finished);
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(first.waitForLine(QStringLiteral("handoff\t"), 5000));
    EXPECT_EQ(first.process().state(), QProcess::Running);

    // SIGTERM closes the player window normally: the exit runs and the socket goes.
    first.process().terminate();
    ASSERT_TRUE(first.process().waitForFinished(10000));
    EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process().exitCode(), 0);
    EXPECT_TRUE(first.logLines().contains(QStringLiteral("exit")));
    EXPECT_FALSE(QFileInfo::exists(socket));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("Mehwnd.tmp"))));
}

// A start while the running instance is going away (it was told to end a moment before): the
// argument must not be handed to the instance that is ending, or nothing shows at all. The
// ending instance is held where its exit has begun, so the moment cannot slip by.
TEST(SingleInstanceE2E, AStartWhileTheInstanceEndsRunsOnItsOwn) {
    TempAppDir dir;
    Instance first(dir);
    first.start();
    ASSERT_TRUE(first.waitForLine(QStringLiteral("ready"), kStartupMs));
    first.process().terminate();
    const bool exiting = first.waitForLine(QStringLiteral("exiting"), 10000);
    const pid_t firstPid = pid_t(first.process().processId());
    if (firstPid > 0)
        ::kill(firstPid, SIGSTOP);
    ASSERT_TRUE(exiting);

    const QString media = dir.file(QStringLiteral("media"));
    ASSERT_TRUE(dir.writeFile(QStringLiteral("media/clip.avi"), "not really a clip"));
    ChildProcess second;
    QProcessEnvironment env = first.env();
    const QString secondLog = dir.file(QStringLiteral("second.log"));
    env.insert(QStringLiteral("QUILLON_TEST_LOG"), secondLog);
    second->setProcessEnvironment(env);
    second->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(dir.file(QStringLiteral("quillon")), {media + QStringLiteral("/clip.avi")});
    const auto secondLines = [&] {
        QFile f(secondLog);
        return f.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                   : QStringList();
    };
    // The old instance goes on ending a moment later; the new start, which found it holding
    // the instance lock without taking hand-offs, waits for it and then runs on its own.
    QElapsedTimer t;
    t.start();
    bool continued = false;
    while (!secondLines().contains(QStringLiteral("ready")) && second.running() &&
           t.elapsed() < kStartupMs) {
        if (!continued && t.elapsed() > 1000 && firstPid > 0) {
            ::kill(firstPid, SIGCONT);
            continued = true;
        }
        second->waitForFinished(50);
    }
    if (!continued && firstPid > 0)
        ::kill(firstPid, SIGCONT);
    EXPECT_TRUE(secondLines().contains(QStringLiteral("ready")))
        << "the second start ended without a window (exit code " << second->exitCode() << ")";
    EXPECT_TRUE(secondLines().contains(
        QStringLiteral("open\tlocal\t%1/clip.avi\t%1").arg(media)));
    // (waitForFinished is false for a process whose end was seen already.)
    EXPECT_TRUE(first.process().state() == QProcess::NotRunning ||
                first.process().waitForFinished(15000));
}

// An HTTP server on 127.0.0.1 that answers every request with a header promising a huge
// body and then sends it a byte at a time, slowly, for ever: a fetch from it never ends and
// never times out. It runs on a thread of its own, so it serves while the test waits.
class TrickleServer {
public:
    TrickleServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~TrickleServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (const Client& c : clients_)
            ::close(c.fd);
        if (fd_ >= 0)
            ::close(fd_);
    }
    quint16 port() const { return port_; }
    bool requested() const { return requests_.load() > 0; }

private:
    void run() {
        static const char head[] = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                   "Content-Length: 100000000\r\n\r\n";
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 200) == 1) {
                const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (c >= 0)
                    clients_.push_back({c, false});
            }
            for (Client& c : clients_) {
                char buf[4096];
                bool got = false;
                while (::recv(c.fd, buf, sizeof buf, 0) > 0)
                    got = true;
                if (got && !c.answered) {
                    c.answered = true;
                    ++requests_;
                    [[maybe_unused]] ssize_t n = ::send(c.fd, head, sizeof head - 1, MSG_NOSIGNAL);
                } else if (c.answered) {
                    [[maybe_unused]] ssize_t n = ::send(c.fd, " ", 1, MSG_NOSIGNAL);
                }
            }
        }
    }

    struct Client {
        int fd;
        bool answered;
    };
    int fd_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<Client> clients_; // the server thread's own
};

bool finishedWithin(QProcess& p, int ms) {
    return p.state() == QProcess::NotRunning || p.waitForFinished(ms);
}

// SIGTERM while start-up waits for a page that never finishes arriving: the wait gives up,
// the exit runs and the process is gone within a few seconds; the next start runs.
TEST(SingleInstanceE2E, TerminationDuringAStartUpFetchEndsTheProcess) {
    TempAppDir dir;
    TrickleServer server;
    ASSERT_NE(server.port(), 0);
    Instance first(dir);
    // A web address ending in "/ all" lists the page's links: start-up fetches the page.
    first.start({QStringLiteral("http://127.0.0.1:%1/links/ all").arg(server.port())});
    QElapsedTimer t;
    t.start();
    while (!server.requested() && t.elapsed() < kStartupMs && first.process().state() != QProcess::NotRunning)
        first.process().waitForFinished(50);
    ASSERT_TRUE(server.requested()) << "the page was never asked for";
    EXPECT_FALSE(first.logLines().contains(QStringLiteral("ready"))) << "start-up did not wait";
    QThread::msleep(500);
    first.process().terminate();
    t.restart();
    const bool ended = finishedWithin(first.process(), 10000);
    EXPECT_TRUE(ended) << "still running " << t.elapsed() << " ms after SIGTERM";
    ASSERT_TRUE(ended || finishedWithin(first.process(), 60000));
    EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process().exitCode(), 0);
    EXPECT_TRUE(first.logLines().contains(QStringLiteral("exit")));

    // Nothing is left holding the instance: a new start runs at once.
    Instance next(dir);
    next.start({QStringLiteral("/nowhere/next.avi")});
    EXPECT_TRUE(next.waitForLine(QStringLiteral("ready"), kStartupMs));
}

// Keeps a process stopped and continues it however the test ends.
class StoppedProcess {
public:
    explicit StoppedProcess(pid_t pid) : pid_(pid) {
        if (pid_ > 0)
            ::kill(pid_, SIGSTOP);
    }
    ~StoppedProcess() {
        if (pid_ > 0)
            ::kill(pid_, SIGCONT);
    }

private:
    pid_t pid_;
};

// A start that finds the instance lock held by a process that never answers (here one that
// took the lock as a start does and was then stopped) ends after a few seconds and names it.
TEST(SingleInstanceE2E, AStartAgainstAStoppedLockHolderEndsSoonAndNamesIt) {
    TempAppDir dir;
    const QString lockPath = instanceLockPath(mailboxSocketPath(dir.path()));
    {
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // Takes the lock, writes its process id into the file as a start does, and waits.
    ChildProcess holder;
    holder.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 9<>\"$0\"; flock -n 9 || exit 3; echo $$ >\"$0\"; "
                                 "exec sleep 120"),
                  lockPath});
    const pid_t holderPid = pid_t(holder->processId());
    ASSERT_GT(holderPid, 0);
    QElapsedTimer t;
    t.start();
    while (instanceLockHolder(lockPath) != holderPid && holder.running() && t.elapsed() < 10000)
        holder->waitForFinished(20);
    ASSERT_EQ(instanceLockHolder(lockPath), holderPid);
    StoppedProcess stopped(holderPid);

    Instance first(dir);
    QProcess second;
    second.setProcessEnvironment(first.env());
    t.restart();
    second.start(dir.file(QStringLiteral("quillon")), {QStringLiteral("/nowhere/b.avi")});
    const bool ended = second.waitForFinished(20000);
    const qint64 took = t.elapsed();
    if (!ended) {
        second.kill();
        second.waitForFinished(5000);
    }
    const QString err = QString::fromLocal8Bit(second.readAllStandardError());
    ASSERT_TRUE(ended) << "the start waited on: " << err.toStdString();
    EXPECT_LT(took, 12000);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("does not answer"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("PID %1, stopped: sleep 120").arg(holderPid)))
        << err.toStdString();
    EXPECT_EQ(instanceLockHolder(lockPath), holderPid); // nothing was taken from it
}

TEST(SingleInstanceE2E, StaleMailboxDoesNotStopANewStart) {
    TempAppDir dir;
    // The mailbox names the socket a crashed instance left behind.
    const QString stale = mailboxSocketPath(dir.path());
    ASSERT_TRUE(makeStaleSocket(stale));
    ASSERT_TRUE(writeMailboxFile(dir.file(QStringLiteral("Mehwnd.tmp")), stale));

    Instance first(dir);
    first.start({QStringLiteral("/nowhere/a.avi")});
    ASSERT_TRUE(first.waitForLine(QStringLiteral("ready"), kStartupMs));
    EXPECT_EQ(first.process().state(), QProcess::Running);
    EXPECT_TRUE(first.logLines().contains(QStringLiteral("open\tlocal\t/nowhere/a.avi\t/nowhere")));

    // The new instance answers there now.
    const SecondStart s = runSecond(first, dir, {QStringLiteral("www.example.com")});
    ASSERT_TRUE(s.finished);
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_TRUE(first.waitForLine(QStringLiteral("handoff\twww.example.com"), 5000));
    EXPECT_TRUE(
        first.logLines().contains(QStringLiteral("open\tweb-url\thttp://www.example.com\t")));

    // Ctrl+C in a terminal ends it the normal way too.
    ::kill(pid_t(first.process().processId()), SIGINT);
    ASSERT_TRUE(first.process().waitForFinished(10000));
    EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(first.logLines().contains(QStringLiteral("exit")));
}

// The nice values of the main thread and of the media engines' threads (made before the
// priority is set), from /proc. The web engine's threads are left out: Chromium sets the
// priority of some of its own threads itself.
QList<int> threadNiceValues(qint64 pid) {
    QList<int> out;
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(base + u'/' + tid + QStringLiteral("/stat"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString stat = QString::fromLatin1(f.readAll());
        const qsizetype open = stat.indexOf(u'(');
        const qsizetype close = stat.lastIndexOf(u')');
        const QString name = stat.mid(open + 1, close - open - 1);
        if (tid != QString::number(pid) && !name.startsWith(QStringLiteral("mpv/")))
            continue;
        const QStringList fields = stat.mid(close + 2).split(u' ');
        if (fields.size() > 16)
            out << fields[16].toInt(); // field 19 of the stat line
    }
    return out;
}

TEST(StartupPriorityE2E, ConfiguredPriorityReachesEveryThread) {
    const struct {
        const char* setting;
        int nice;
    } cases[] = {{"3", 19}, {"7", 0}, {"0", 0}};
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "ffmpeg is needed to make the clip";
    for (const auto& c : cases) {
        TempAppDir dir;
        dir.writeFile(QStringLiteral("Quillon.ini"),
                      QByteArray("[CONTROL]\r\nCPU_PRIORITY=") + c.setting + "\r\n");
        // The engines make their threads with the first file: a clip as the argument is
        // opened during start-up, before the configured priority is set.
        const QString clip = dir.file(QStringLiteral("clip.mp4"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                "testsrc=duration=5:size=160x120:rate=25",
                                                clip});
        ASSERT_TRUE(ffmpeg.waitForFinished(30000));
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().constData();
        Instance first(dir);
        first.start({clip});
        ASSERT_TRUE(first.waitForLine(QStringLiteral("ready"), kStartupMs)) << c.setting;
        ASSERT_TRUE(first.waitForLine(QStringLiteral("first frame"), kStartupMs)) << c.setting;
        const QList<int> nice = threadNiceValues(first.process().processId());
        ASSERT_GT(nice.size(), 1) << "the main thread and the engines' threads";
        for (int n : nice)
            EXPECT_EQ(n, c.nice) << "CPU_PRIORITY=" << c.setting;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

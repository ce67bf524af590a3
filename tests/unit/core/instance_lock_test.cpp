// The instance lock and the mailbox's owner rules: one holder at a time, a live socket is
// never taken over, and a peer of another user is not heard.
#include "main/core/single_instance.h"

#include "tests/support/child_process.h"
#include "tests/support/gtest_qt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;

namespace {

void pump(QSignalSpy& spy, int ms) {
    QElapsedTimer t;
    t.start();
    while (spy.isEmpty() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(InstanceLock, OneHolderAtATimeAndFreeAgainWhenReleased) {
    QTemporaryDir dir;
    const QString lockPath = instanceLockPath(dir.filePath(QStringLiteral("q.sock")));
    EXPECT_EQ(lockPath, dir.filePath(QStringLiteral("q.sock.lock")));
    {
        InstanceLock first = InstanceLock::tryAcquire(lockPath);
        ASSERT_TRUE(first.held());
        EXPECT_FALSE(InstanceLock::tryAcquire(lockPath).held());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(lockPath).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_TRUE(InstanceLock::tryAcquire(lockPath).held());
    // A link in the lock file's place is not followed.
    const QString linked = dir.filePath(QStringLiteral("l.sock.lock"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), linked));
    EXPECT_FALSE(InstanceLock::tryAcquire(linked).held());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere"))));
}

// While another start holds the lock and its mailbox answers, the text goes there; with the
// lock free, this start becomes the instance.
TEST(InstanceLock, ClaimHandsOverToTheHolderOrTakesTheLock) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("q.sock"));
    const QString mailbox = dir.filePath(QStringLiteral("Mehwnd.tmp"));
    {
        InstanceClaim mine = claimInstance(mailbox, socket, QStringLiteral("x"), 0);
        EXPECT_EQ(mine.role, StartRole::Instance);
        ASSERT_TRUE(mine.lock.held());
        // The holder is still starting (no socket yet): the next claim waits, then gives up.
        InstanceClaim late = claimInstance(mailbox, socket, QStringLiteral("y"), 200);
        EXPECT_EQ(late.role, StartRole::Undecided);
        EXPECT_FALSE(late.lock.held());

        MailboxServer server;
        ASSERT_TRUE(server.listen(socket));
        QSignalSpy spy(&server, &MailboxServer::received);
        InstanceClaim second;
        // The hand-off needs the server's event loop: claim from a second thread.
        std::thread t([&] { second = claimInstance(mailbox, socket, QStringLiteral("z"), 5000); });
        pump(spy, 10000);
        t.join();
        EXPECT_EQ(second.role, StartRole::HandedOff);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("z"));
    }
    EXPECT_EQ(claimInstance(mailbox, socket, QString(), 0).role, StartRole::Instance);
}

// A start that gets no answer from the lock holder: it waits while the holder is at work (a
// start or an exit under way) and gives up soon when the holder does nothing (stuck, or
// stopped), naming it either way.
TEST(InstanceLock, ClaimGivesUpSoonOnAHolderThatIsNotAtWork) {
    const struct {
        const char* name;
        const char* command; // run by the holder once it has the lock
        bool stop;
        bool waitsItAllOut;
    } cases[] = {
        {"idle", "exec sleep 60", false, false},
        {"stopped", "exec sleep 60", true, false},
        {"busy", "while :; do :; done", false, true},
    };
    constexpr int kWaitMs = 4000;
    constexpr int kQuietMs = 1500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString socket = dir.filePath(QStringLiteral("q.sock"));
        const QString lockPath = instanceLockPath(socket);
        test::ChildProcess holder;
        holder.start(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("exec 9<>\"$0\"; flock -n 9 || exit 3; echo $$ >\"$0\"; ") +
                          QLatin1StringView(c.command),
                      lockPath});
        const qint64 pid = holder->processId();
        ASSERT_GT(pid, 0);
        QElapsedTimer t;
        t.start();
        while (instanceLockHolder(lockPath) != pid && holder.running() && t.elapsed() < 10000)
            holder->waitForFinished(20);
        ASSERT_EQ(instanceLockHolder(lockPath), pid);
        if (c.stop)
            ::kill(pid_t(pid), SIGSTOP);

        t.restart();
        const InstanceClaim claim = claimInstance(QString(), socket, QStringLiteral("x"), kWaitMs,
                                                  kQuietMs);
        const qint64 took = t.elapsed();
        const QString message = unansweringOwnerMessage(claim.ownerPid);
        if (c.stop)
            ::kill(pid_t(pid), SIGCONT);
        EXPECT_EQ(claim.role, StartRole::Undecided);
        EXPECT_FALSE(claim.lock.held());
        EXPECT_EQ(claim.ownerPid, pid);
        EXPECT_GE(took, kQuietMs);
        if (c.waitsItAllOut)
            EXPECT_GE(took, kWaitMs);
        else
            EXPECT_LT(took, kWaitMs - 500);
        EXPECT_TRUE(message.contains(QStringLiteral("PID %1").arg(pid))) << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("stopped")), c.stop) << message.toStdString();
    }
    // Nobody holds it: nobody is named.
    QTemporaryDir dir;
    EXPECT_EQ(instanceLockHolder(instanceLockPath(dir.filePath(QStringLiteral("q.sock")))), 0);
    EXPECT_TRUE(unansweringOwnerMessage(0).contains(QStringLiteral("does not answer")));
}

// A second server at the same path does not delete the live socket of the first.
TEST(InstanceLock, LiveSocketIsNeverTakenOver) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("q.sock"));
    MailboxServer first;
    ASSERT_TRUE(first.listen(socket));
    MailboxServer second;
    EXPECT_FALSE(second.listen(socket));
    QSignalSpy spy(&first, &MailboxServer::received);
    std::thread t([&] {
        EXPECT_EQ(handOffToRunningInstance(QString(), QStringLiteral("still here"), 2000, socket),
                  HandOff::Delivered);
    });
    pump(spy, 5000);
    t.join();
    ASSERT_EQ(spy.count(), 1);
}

// Without $XDG_RUNTIME_DIR the socket and its lock go to a private folder of the user, not
// among the files of the application directory (the file list shows them).
TEST(InstanceLock, WithoutRuntimeFolderTheSocketStaysOutOfTheApplicationFolder) {
    QTemporaryDir app;
    QTemporaryDir temp;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString path = mailboxSocketPath(app.path() + u'/');
    if (!runtime.isNull())
        qputenv("XDG_RUNTIME_DIR", runtime);
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);

    EXPECT_FALSE(path.startsWith(app.path())) << path.toStdString();
    const QString own = temp.path() + QStringLiteral("/quillon-%1/").arg(::geteuid());
    EXPECT_TRUE(path.startsWith(own)) << path.toStdString();
    EXPECT_EQ(QFileInfo(own).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

// The peer check: a process of another user that reaches the socket is not heard.
TEST(InstanceLock, PeerOfAnotherUserIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString socket = dir.filePath(QStringLiteral("q.sock"));
    MailboxServer server;
    ASSERT_TRUE(server.listen(socket));
    // Let the other user past the file mode, so that only the peer check stands in the way.
    ASSERT_EQ(::chmod(QFile::encodeName(socket).constData(), 0666), 0);
    QSignalSpy spy(&server, &MailboxServer::received);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(socket);
        memcpy(addr.sun_path, p.constData(), size_t(p.size()) + 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            _exit(3);
        const char msg[] = "QUILLON-HANDOFF 1\n/tmp/from another user";
        const ssize_t n = ::write(fd, msg, sizeof msg - 1);
        ::close(fd);
        _exit(n == ssize_t(sizeof msg - 1) ? 0 : 4);
    }
    int status = 0;
    // Serve the connection while the child runs.
    QElapsedTimer t;
    t.start();
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done == 0) {
        ::kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user could not reach the socket";
    pump(spy, 1000);
    EXPECT_TRUE(spy.isEmpty());

    // The same message from this user is heard.
    std::thread same([&] {
        handOffToRunningInstance(QString(), QStringLiteral("/tmp/mine"), 2000, socket);
    });
    pump(spy, 5000);
    same.join();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/tmp/mine"));
}

} // namespace

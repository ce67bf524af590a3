#include "main/core/single_instance.h"

#include "main/core/app_paths.h"

#include "common/paths.h"
#include "common/textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace quillon {
namespace {

// Every message starts with this line; what does not is not a hand-off.
const QByteArray kHeader = QByteArrayLiteral("QUILLON-HANDOFF 1\n");
const char* kBufferProperty = "quillonBuffer";

QByteArray readSmallFile(const QString& path, qint64 limit) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return f.read(limit);
}

// What /proc tells of a process: its state letter and the processor time it has used.
struct ProcessSample {
    bool ok = false;
    char state = 0;
    qint64 cpuMs = 0;
};

ProcessSample sampleProcess(qint64 pid) {
    ProcessSample s;
    if (pid <= 0)
        return s;
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid), 4096);
    // The command name in parentheses may hold blanks and parentheses: the fields that
    // matter come after the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return s;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 13 || fields[0].isEmpty())
        return s;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const qint64 used = fields[11].toLongLong() + fields[12].toLongLong(); // utime + stime
    s.ok = true;
    s.state = fields[0].at(0);
    s.cpuMs = ticks > 0 ? used * 1000 / ticks : 0;
    return s;
}

bool isStopped(char state) {
    return state == 'T' || state == 't';
}

} // namespace

QString readMailboxFile(const QString& mailboxFile) {
    bool ok = false;
    const QStringList lines = textfile::readLines(mailboxFile, &ok);
    if (!ok || lines.isEmpty())
        return {};
    return lines.first().trimmed();
}

bool writeMailboxFile(const QString& mailboxFile, const QString& socketPath) {
    return textfile::writeLines(mailboxFile, {socketPath});
}

QString mailboxSocketPath(const QString& appDir) {
    // The user's own runtime folder; the application directory only when none can be had at
    // all (then as a hidden file).
    const QString runtime = AppPaths::userRuntimeDir();
    const QString id = AppPaths::instanceId(appDir);
    if (runtime.isEmpty())
        return paths::join(appDir, QStringLiteral(".quillon-%1.sock").arg(id));
    return paths::join(runtime, QStringLiteral("quillon-%1.sock").arg(id));
}

QString instanceLockPath(const QString& socketPath) {
    return socketPath + QStringLiteral(".lock");
}

InstanceLock& InstanceLock::operator=(InstanceLock&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

InstanceLock InstanceLock::tryAcquire(const QString& lockPath) {
    InstanceLock lock;
    // Close-on-exec: a program started from here must not keep the lock after we end.
    const int fd = ::open(QFile::encodeName(lockPath).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return lock;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        ::close(fd);
        return lock;
    }
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return lock;
    }
    // Who holds it, for a start that finds it taken and gets no answer.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
    }
    lock.fd_ = fd;
    return lock;
}

qint64 instanceLockHolder(const QString& lockPath) {
    const int fd = ::open(QFile::encodeName(lockPath).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat st {};
    char buf[32] = {};
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
        // Held by someone? A shared lock is refused while the holder's exclusive one stands.
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
            ::flock(fd, LOCK_UN);
        else
            n = ::pread(fd, buf, sizeof buf - 1, 0);
    }
    ::close(fd);
    if (n <= 0)
        return 0;
    bool ok = false;
    const qint64 pid = QByteArray(buf, int(n)).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return 0;
    // Gone (its lock went with it a moment ago): nobody to name.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return 0;
    return pid;
}

QString describeProcess(qint64 pid) {
    if (pid <= 0)
        return QStringLiteral("process id unknown");
    QString out = QStringLiteral("PID %1").arg(pid);
    if (isStopped(sampleProcess(pid).state))
        out += QStringLiteral(", stopped");
    QByteArray cmd = readSmallFile(QStringLiteral("/proc/%1/cmdline").arg(pid), 4096);
    while (cmd.endsWith('\0'))
        cmd.chop(1);
    cmd.replace('\0', ' ');
    if (cmd.isEmpty()) {
        cmd = readSmallFile(QStringLiteral("/proc/%1/comm").arg(pid), 64).trimmed();
        if (!cmd.isEmpty())
            cmd = '[' + cmd + ']';
    }
    // One line, whatever the arguments hold.
    QString text = QString::fromLocal8Bit(cmd);
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    constexpr qsizetype kMaxCommand = 300;
    if (text.size() > kMaxCommand)
        text = text.left(kMaxCommand) + QStringLiteral("...");
    if (!text.isEmpty())
        out += QStringLiteral(": ") + text;
    return out;
}

QString unansweringOwnerMessage(qint64 ownerPid) {
    return QStringLiteral("quillon: another start of this program holds the mailbox but does "
                          "not answer (%1); ending")
        .arg(describeProcess(ownerPid));
}

InstanceClaim claimInstance(const QString& mailboxFile, const QString& socketPath,
                            const QString& text, int waitMs, int quietMs) {
    InstanceClaim claim;
    if (handOffToRunningInstance(mailboxFile, text, 500, socketPath) == HandOff::Delivered) {
        claim.role = StartRole::HandedOff;
        return claim;
    }
    const QString lockPath = instanceLockPath(socketPath);
    constexpr int kStepMs = 50;
    // The holder is looked at this often: busy means a tenth of the time on a processor (a
    // start or an exit at work, however loaded the machine), or waiting on the disk.
    constexpr qint64 kLookMs = 500;
    QElapsedTimer clock;
    clock.start();
    qint64 quiet = 0; // how long the holder has been neither answering nor busy
    qint64 lookedAt = 0;
    qint64 holder = instanceLockHolder(lockPath);
    ProcessSample last = sampleProcess(holder);
    for (;;) {
        claim.lock = InstanceLock::tryAcquire(lockPath);
        if (claim.lock.held()) {
            claim.role = StartRole::Instance;
            return claim;
        }
        // The holder is starting: its socket answers once its window is up.
        if (handOffToRunningInstance(QString(), text, 200, socketPath) == HandOff::Delivered) {
            claim.role = StartRole::HandedOff;
            return claim;
        }
        const qint64 now = clock.elapsed();
        if (now - lookedAt >= kLookMs) {
            const qint64 pid = instanceLockHolder(lockPath);
            const ProcessSample s = sampleProcess(pid);
            const bool busy = pid > 0 && pid == holder && s.ok && last.ok &&
                              !isStopped(s.state) &&
                              (s.state == 'D' || (s.cpuMs - last.cpuMs) * 10 >= now - lookedAt);
            if (!busy)
                quiet += now - lookedAt;
            holder = pid;
            last = s;
            lookedAt = now;
        }
        if (now >= waitMs || quiet >= quietMs) {
            claim.ownerPid = holder > 0 ? holder : instanceLockHolder(lockPath);
            return claim;
        }
        QThread::msleep(kStepMs);
    }
}

long peerUserId(const QLocalSocket& socket) {
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return -1;
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return long(cred.uid);
}

HandOff handOffToRunningInstance(const QString& mailboxFile, const QString& text, int timeoutMs,
                                 const QString& fallbackSocket) {
    QString path = readMailboxFile(mailboxFile);
    if (path.isEmpty())
        path = fallbackSocket;
    if (path.isEmpty())
        return HandOff::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return HandOff::NoInstance;
    // The argument may be a private path: it goes only to a program of the same user.
    if (peerUserId(socket) != long(geteuid())) {
        socket.abort();
        return HandOff::NoInstance;
    }
    socket.write(kHeader + text.toUtf8());
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs)) {
            socket.abort();
            return HandOff::NoInstance;
        }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return HandOff::Delivered;
}

MailboxServer::MailboxServer(QObject* parent) : QObject(parent) {}

MailboxServer::~MailboxServer() = default;

bool MailboxServer::listen(const QString& socketPath) {
    delete server_;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &MailboxServer::accept);
    // A socket that answers belongs to a live instance and is never taken from it (Qt's
    // listen would replace it: the socket is made elsewhere and renamed into place).
    {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        const bool live = probe.waitForConnected(200);
        probe.abort();
        if (live)
            return false;
    }
    bool ok = server_->listen(socketPath);
    if (!ok) {
        // A socket file left by an instance that crashed: nobody answers there.
        QLocalServer::removeServer(socketPath);
        ok = server_->listen(socketPath);
    }
    // Qt leaves the owner's execute bit on; a socket needs read and write only.
    if (ok)
        ::chmod(QFile::encodeName(server_->fullServerName()).constData(), 0600);
    return ok;
}

QString MailboxServer::socketPath() const {
    return server_ ? server_->fullServerName() : QString();
}

bool MailboxServer::isListening() const {
    return server_ && server_->isListening();
}

void MailboxServer::accept() {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        if (peerUserId(*s) != long(geteuid())) {
            s->abort();
            s->deleteLater();
            continue;
        }
        s->setProperty(kBufferProperty, QByteArray());
        connect(s, &QLocalSocket::readyRead, this, [s] {
            QByteArray buf = s->property(kBufferProperty).toByteArray() + s->readAll();
            if (buf.size() > kMaxMessageBytes + kHeader.size()) {
                s->abort();
                return;
            }
            s->setProperty(kBufferProperty, buf);
        });
        connect(s, &QLocalSocket::disconnected, this, [this, s] { finish(s); });
        if (s->state() != QLocalSocket::ConnectedState)
            finish(s);
    }
}

void MailboxServer::finish(QLocalSocket* s) {
    if (s->property("quillonDone").toBool())
        return;
    s->setProperty("quillonDone", true);
    const QByteArray buf = s->property(kBufferProperty).toByteArray() + s->readAll();
    s->deleteLater();
    if (!buf.startsWith(kHeader) || buf.size() > kMaxMessageBytes + kHeader.size())
        return;
    emit received(QString::fromUtf8(buf.mid(kHeader.size())));
}

} // namespace quillon

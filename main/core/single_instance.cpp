#include "main/core/single_instance.h"

#include "common/paths.h"
#include "common/textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {
namespace {

// Every message starts with this line; what does not is not a hand-off.
const QByteArray kHeader = QByteArrayLiteral("QUILLON-HANDOFF 1\n");
const char* kBufferProperty = "quillonBuffer";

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
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString dir = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : appDir;
    const QByteArray id =
        QCryptographicHash::hash(QDir::cleanPath(appDir).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    const QString name = dir == appDir ? QStringLiteral(".quillon-%1.sock")
                                       : QStringLiteral("quillon-%1.sock");
    return paths::join(dir, name.arg(QString::fromLatin1(id)));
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
    lock.fd_ = fd;
    return lock;
}

InstanceClaim claimInstance(const QString& mailboxFile, const QString& socketPath,
                            const QString& text, int waitMs) {
    InstanceClaim claim;
    if (handOffToRunningInstance(mailboxFile, text, 500, socketPath) == HandOff::Delivered) {
        claim.role = StartRole::HandedOff;
        return claim;
    }
    const QString lockPath = instanceLockPath(socketPath);
    constexpr int kStepMs = 50;
    for (int waited = 0; waited <= waitMs; waited += kStepMs) {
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
        QThread::msleep(kStepMs);
    }
    return claim;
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

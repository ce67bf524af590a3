#include "main/core/single_instance.h"

#include "common/paths.h"
#include "common/textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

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
    return paths::join(dir, QStringLiteral("quillon-%1.sock").arg(QString::fromLatin1(id)));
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

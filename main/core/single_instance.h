#pragma once
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace quillon {

// The single-instance mailbox. The running instance listens on a local socket that only its
// own user can reach (mode 0600, peers checked by user id) and publishes the socket's full
// path as the first line of "Mehwnd.tmp"; a later start connects, sends its argument and ends.

// First line of the mailbox file; empty when it cannot be read.
QString readMailboxFile(const QString& mailboxFile);
// Writes the socket path as the file's only line (replacing the file atomically).
bool writeMailboxFile(const QString& mailboxFile, const QString& socketPath);

// Where the instance of an application directory listens: in the user's runtime folder
// ($XDG_RUNTIME_DIR, else a private folder of the user in the temporary folder), never among
// the files of the application directory, which the file list shows; the name is made from the directory, so copies of the program in different
// folders are separate programs.
QString mailboxSocketPath(const QString& appDir);

// The lock file beside a mailbox socket. Whoever holds the lock (flock) owns the mailbox:
// exactly one instance listens, and only the owner replaces or removes the socket.
QString instanceLockPath(const QString& socketPath);

// A held instance lock; released when the object goes (or the process ends, however).
class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(InstanceLock&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    InstanceLock& operator=(InstanceLock&& o) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // Takes the lock without waiting; an object that holds nothing when another process has
    // it or the file cannot be made (a link, another user's file). The holder writes its
    // process id into the file, so a start that finds the lock taken can say by whom.
    static InstanceLock tryAcquire(const QString& lockPath);
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

enum class StartRole {
    Instance,  // this start holds the lock: it runs as the program
    HandedOff, // a running instance took the text: this start ends
    Undecided, // another start holds the lock but does not answer
};

struct InstanceClaim {
    StartRole role = StartRole::Undecided;
    InstanceLock lock; // held when role is Instance; keep it for the life of the process
    qint64 ownerPid = 0; // Undecided: the process holding the lock, 0 when unknown
};

// Start-up's choice between handing over and running. Hands the text to a running instance
// when one answers; otherwise takes the instance lock. When another start holds the lock but
// does not answer yet (it is starting, or ending, at the same moment), keeps trying both, so
// that of two starts at once exactly one runs. It gives up (Undecided) once the holder has
// not answered for quietMs while doing nothing that can be seen (a stopped process, or one
// that uses next to no processor time: it is stuck), or after waitMs in all however busy the
// holder is.
InstanceClaim claimInstance(const QString& mailboxFile, const QString& socketPath,
                            const QString& text, int waitMs = 30000, int quietMs = 5000);

// The process holding the instance lock at lockPath, as it wrote itself into the lock file;
// 0 when the lock is free, the file names nobody or the process is gone.
qint64 instanceLockHolder(const QString& lockPath);

// One line naming a process for a message: "PID 123 (stopped): /path/prog arg", with the
// command line from /proc when it can be read ("PID 123" alone when not).
QString describeProcess(qint64 pid);

// The message of a start that ends because the lock holder does not answer.
QString unansweringOwnerMessage(qint64 ownerPid);

enum class HandOff {
    Delivered,  // a running instance took the text
    NoInstance, // no mailbox file, or its socket does not answer (a stale file)
};

// The second start's side: hands text (possibly empty) to the instance named by the mailbox
// file. When that file cannot be read, fallbackSocket (the socket an instance of this
// application directory listens on) is tried, so a running instance whose file went missing
// still gets the text. Gives up after timeoutMs when a socket does not answer; a peer of
// another user is not sent anything.
HandOff handOffToRunningInstance(const QString& mailboxFile, const QString& text,
                                 int timeoutMs = 500, const QString& fallbackSocket = {});

// The running instance's side. Emits received() once per complete hand-off, on the window
// thread. Connections from other users and malformed messages are dropped.
class MailboxServer final : public QObject {
    Q_OBJECT
public:
    explicit MailboxServer(QObject* parent = nullptr);
    ~MailboxServer() override;

    // Listens at socketPath, replacing a stale socket file left there (one that nobody
    // answers at; the caller holds the instance lock). false when the socket cannot be made
    // (the program then runs without a mailbox).
    bool listen(const QString& socketPath);
    QString socketPath() const;
    bool isListening() const;

    static constexpr qint64 kMaxMessageBytes = 4 * 1024 * 1024;

signals:
    void received(const QString& text);

private:
    void accept();
    void finish(QLocalSocket* socket);
    QLocalServer* server_ = nullptr;
};

// The user id of a connected local socket's peer, or -1 when it cannot be read.
long peerUserId(const QLocalSocket& socket);

} // namespace quillon

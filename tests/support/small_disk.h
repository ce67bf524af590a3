#pragma once
// A small file system a test can fill up: a tmpfs mounted at a fresh temporary folder.
//
// The mount is made in a mount namespace of the test's own (unshared once, its mounts made
// private), so it is never seen outside the test process and its children, and it goes away
// with the process however the test ends (a crash, SIGKILL from a time-out); the destructor
// also unmounts it at once. Mounting needs the right to mount (root in CI); where it is not
// permitted, reason() says why and the test skips.
//
// Header only, so that the tests of the lowest layers use it without the test support library.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace quillon::test {

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes) {
        if (!dir_.isValid()) {
            why_ = QStringLiteral("no temporary folder for the mount");
            return;
        }
        why_ = privateNamespace();
        if (!why_.isEmpty())
            return;
        const QByteArray options = "size=" + QByteArray::number((bytes + 1023) / 1024) + "k,mode=0755";
        const QByteArray at = QFile::encodeName(dir_.path());
        if (::mount("quillon-test", at.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            why_ = QStringLiteral("mounting a tmpfs is not permitted here: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Why there is no mount (for GTEST_SKIP); empty when mounted.
    QString reason() const { return why_; }
    // The mounted folder, ending with "/".
    QString path() const { return dir_.path() + u'/'; }
    QString file(const QString& name) const { return path() + name; }

    // Takes every free block with the file "fill"; true when the disk is full afterwards
    // (a write fails with ENOSPC).
    bool fill() const {
        const QByteArray name = QFile::encodeName(file(QStringLiteral("fill")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        static const QByteArray block(65536, 'f');
        bool full = false;
        for (qsizetype chunk = block.size(); chunk > 0 && !full;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(chunk));
            if (n < 0 && errno == ENOSPC)
                chunk /= 2; // the last blocks, smaller and smaller
            else if (n < 0)
                break;
            full = chunk == 0;
        }
        ::close(fd);
        return full || isFull();
    }
    // Gives the space back.
    void unfill() const { QFile::remove(file(QStringLiteral("fill"))); }

private:
    bool isFull() const {
        const QByteArray name = QFile::encodeName(file(QStringLiteral(".probe")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno == ENOSPC;
        const ssize_t n = ::write(fd, "x", 1);
        const bool full = n < 0 && errno == ENOSPC;
        ::close(fd);
        ::unlink(name.constData());
        return full;
    }
    static QString privateNamespace() {
        static const QString why = [] {
            if (::unshare(CLONE_NEWNS) != 0)
                return QStringLiteral("no mount namespace of our own: ") +
                       QString::fromLocal8Bit(std::strerror(errno));
            // Nothing mounted here may reach the system's namespace, nor the other way.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return QStringLiteral("cannot make the mounts private: ") +
                       QString::fromLocal8Bit(std::strerror(errno));
            return QString();
        }();
        return why;
    }

    QTemporaryDir dir_;
    QString why_;
    bool mounted_ = false;
};

} // namespace quillon::test

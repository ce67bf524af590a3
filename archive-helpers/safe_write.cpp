#include "archive-helpers/safe_write.h"

#include <limits>

#include "common/file_names.h"

#include <QFile>
#include <QRandomGenerator>

#include <array>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quillon::archive_helper {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool writeAll(int fd, const char* p, size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

} // namespace

FolderFd& FolderFd::operator=(FolderFd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

FolderFd::~FolderFd() {
    if (fd_ >= 0)
        ::close(fd_);
}

FolderFd openOutputFolder(const QByteArray& path) {
    QByteArray p = path;
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    return FolderFd(::open(p.constData(), kFolderFlags));
}

FolderFd openFoldersBelow(const FolderFd& base, const QStringList& steps) {
    if (!base.valid())
        return {};
    FolderFd cur(::fcntl(base.get(), F_DUPFD_CLOEXEC, 0));
    for (const QString& step : steps) {
        if (!cur.valid())
            return {};
        const QByteArray name = file_names::toBytes(step);
        if (name.isEmpty() || name == "." || name == ".." || name.contains('/'))
            return {};
        int fd = ::openat(cur.get(), name.constData(), kFolderFlags);
        if (fd < 0 && errno == ENOENT) {
            if (::mkdirat(cur.get(), name.constData(), 0777) != 0 && errno != EEXIST)
                return {};
            fd = ::openat(cur.get(), name.constData(), kFolderFlags);
        }
        cur = FolderFd(fd);
    }
    return cur;
}

int entryKindAt(const FolderFd& folder, const QByteArray& name) {
    struct stat st {};
    if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    if (S_ISREG(st.st_mode))
        return 1;
    if (S_ISDIR(st.st_mode))
        return 2;
    return 3;
}

int64_t freeBytes(const FolderFd& folder) {
    struct statvfs vfs {};
    if (::fstatvfs(folder.get(), &vfs) != 0)
        return -1;
    return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
}

int64_t writeLimit(int64_t limit, int64_t free) {
    if (free < 0)
        return limit;
    const int64_t usable = free - free / 20;
    return usable < limit ? usable : limit;
}

WriteResult writeFileAt(const FolderFd& folder, const QByteArray& name, const DataSource& source,
                        int64_t finalSize, int64_t maxBytes, const std::function<bool()>& verify) {
    if (!folder.valid() || name.isEmpty() || name.contains('/'))
        return WriteResult::Failed;
    if (finalSize > maxBytes)
        return WriteResult::TooLarge;
    QByteArray tmp;
    int fd = -1;
    for (int tries = 0; tries < 32 && fd < 0; ++tries) {
        tmp = ".quillon-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::openat(folder.get(), tmp.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return WriteResult::Failed;
    }
    if (fd < 0)
        return WriteResult::Failed;

    WriteResult result = WriteResult::Ok;
    int64_t end = 0;
    const bool dataOk = source([&](int64_t offset, const void* data, size_t size) {
        if (offset < 0 || offset + int64_t(size) > maxBytes) {
            result = WriteResult::TooLarge;
            return false;
        }
        if (offset != end && ::lseek(fd, offset, SEEK_SET) < 0)
            return false;
        if (!writeAll(fd, static_cast<const char*>(data), size))
            return false;
        end = offset + int64_t(size);
        return true;
    });
    if (result == WriteResult::Ok && !dataOk)
        result = WriteResult::Failed;
    if (result == WriteResult::Ok && verify && !verify())
        result = WriteResult::Failed;
    struct stat st {};
    if (result == WriteResult::Ok && ::fstat(fd, &st) == 0 && st.st_size < finalSize &&
        ::ftruncate(fd, finalSize) != 0)
        result = WriteResult::Failed;
    // The temporary file is private; an extracted file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (::close(fd) != 0 && result == WriteResult::Ok)
        result = WriteResult::Failed;
    if (result == WriteResult::Ok &&
        ::renameat(folder.get(), tmp.constData(), folder.get(), name.constData()) != 0)
        result = WriteResult::Failed;
    if (result != WriteResult::Ok)
        ::unlinkat(folder.get(), tmp.constData(), 0);
    return result;
}

uint32_t crc32Update(uint32_t crc, const void* data, size_t size) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<std::optional<uint32_t>> rar4FileCrcs(const QByteArray& path) {
    std::vector<std::optional<uint32_t>> crcs;
    QFile f(QString::fromUtf8(path));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    const auto le16 = [](const QByteArray& b, int at) {
        return uint32_t(uchar(b[at])) | uint32_t(uchar(b[at + 1])) << 8;
    };
    const auto le32 = [&](const QByteArray& b, int at) {
        return le16(b, at) | le16(b, at + 2) << 16;
    };
    if (f.read(7) != QByteArray("Rar!\x1a\x07\x00", 7))
        return {};
    const qint64 size = f.size();
    qint64 pos = 7;
    // Every header moves on by at least its 7 bytes, so the walk ends.
    while (pos + 7 <= size) {
        if (!f.seek(pos))
            return {};
        const QByteArray h = f.read(7);
        if (h.size() < 7)
            return {};
        const uint32_t type = uchar(h[2]);
        const uint32_t flags = le16(h, 3);
        const uint32_t headSize = le16(h, 5);
        if (headSize < 7)
            return {};
        if (type == 0x7B)
            break; // end of archive
        qint64 add = 0;
        if (type == 0x74) {
            if (headSize < 32)
                return {};
            const QByteArray fh = f.read(25);
            if (fh.size() < 25)
                return {};
            add = le32(fh, 0);
            if (flags & 0x100) { // 64-bit sizes
                if (!f.seek(pos + 32))
                    return {};
                const QByteArray high = f.read(4);
                if (high.size() < 4)
                    return {};
                add |= qint64(le32(high, 0)) << 32;
            }
            if (flags & 0x03) // continued from or in another volume
                crcs.push_back(std::nullopt);
            else
                crcs.push_back(le32(fh, 9));
        } else if (flags & 0x8000) {
            const QByteArray a = f.read(4);
            if (a.size() < 4)
                return {};
            add = le32(a, 0);
        }
        // A damaged size can point past any file: stop instead of overflowing the position.
        if (add < 0 || add > std::numeric_limits<qint64>::max() - pos - qint64(headSize))
            return {};
        pos += qint64(headSize) + add;
    }
    return crcs;
}

} // namespace quillon::archive_helper

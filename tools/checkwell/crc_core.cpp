#include "tools/checkwell/crc_core.h"

#include "common/file_names.h"
#include "common/numbers.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libdeflate.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace quillon::checkwell {
namespace {

constexpr int kSlices = 16;
using Crc16Tables = std::array<std::array<quint16, 256>, kSlices>;

// Slicing-by-16: table k advances a byte through k further zero bytes, so sixteen bytes are
// folded into the register with sixteen independent look-ups.
const Crc16Tables& crc16Tables() {
    static const Crc16Tables tables = [] {
        Crc16Tables t{};
        for (int i = 0; i < 256; ++i) {
            quint16 r = quint16(i);
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 1) ? quint16((r >> 1) ^ 0x8408) : quint16(r >> 1);
            t[0][i] = r;
        }
        for (int k = 1; k < kSlices; ++k)
            for (int i = 0; i < 256; ++i)
                t[k][i] = quint16((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
        return t;
    }();
    return tables;
}

} // namespace

namespace {
constexpr qint64 kMaxChunkMillions = 1000000;
} // namespace

std::optional<Request> parseArgument(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    Request r;
    r.path = text;
    r.chunkBytes = 15 * qint64(1000000);
    const qsizetype space = text.lastIndexOf(u' ');
    if (space < 0)
        return r;
    const QString rest = text.left(space);
    const qsizetype slash = rest.lastIndexOf(QStringLiteral("/ "));
    if (slash < 0)
        return r;
    // A chunk size below one million would never move the read position on; one beyond a
    // million millions (no buffer is ever larger than its file) would overflow the byte count.
    const qint64 millions = std::clamp<qint64>(toInteger(text.mid(space + 1)), 1, kMaxChunkMillions);
    r.chunkBytes = millions * qint64(1000000);
    r.width = int(toInteger(rest.mid(slash + 2)));
    r.path = rest.left(slash);
    return r;
}

quint16 crc16TableEntry(int i) {
    return crc16Tables()[0][i & 0xFF];
}

quint16 crc16Update(quint16 reg, const unsigned char* p, std::size_t n) {
    const Crc16Tables& t = crc16Tables();
    quint32 crc = reg;
    while (n >= kSlices) {
        crc ^= quint32(p[0]) | (quint32(p[1]) << 8);
        crc = t[15][crc & 0xFF] ^ t[14][crc >> 8] ^ t[13][p[2]] ^ t[12][p[3]] ^ t[11][p[4]] ^
              t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^ t[5][p[10]] ^
              t[4][p[11]] ^ t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]];
        p += kSlices;
        n -= kSlices;
    }
    while (n--)
        crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return quint16(crc);
}

namespace {

constexpr quint32 kCrc32Poly = 0xEDB88320u;

// Product of two polynomials modulo the CRC-32 polynomial, in the reflected bit order (the
// top bit is x^0).
quint32 multiplyModPoly(quint32 a, quint32 b) {
    quint32 product = 0;
    for (quint32 m = 1u << 31; m; m >>= 1) {
        if (a & m)
            product ^= b;
        b = (b & 1) ? (b >> 1) ^ kCrc32Poly : b >> 1;
    }
    return product;
}

// x^(8 n) modulo the polynomial: what a register becomes over n zero bytes.
quint32 zeroBytesOperator(std::size_t n) {
    quint32 result = 1u << 31; // x^0
    quint32 power = 1u << 23;  // x^8
    while (n) {
        if (n & 1)
            result = multiplyModPoly(power, result);
        power = multiplyModPoly(power, power);
        n >>= 1;
    }
    return result;
}

// The register step is linear: feeding A then B from register r gives the register after A
// moved over B's length, xor B fed from a zero register. So pieces can be hashed apart.
quint32 crc32Register(quint32 reg, const unsigned char* data, std::size_t size) {
    // libdeflate works on the finished value (register inverted before and after).
    return ~quint32(libdeflate_crc32(~reg, data, size));
}

} // namespace

quint32 crc32Update(quint32 reg, const unsigned char* data, std::size_t size) {
    constexpr std::size_t kPiece = std::size_t(1) << 21;
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t pieces = std::min<std::size_t>({4, hw, size / kPiece});
    if (pieces < 2)
        return crc32Register(reg, data, size);
    // Large blocks are hashed in up to four pieces at once, each by libdeflate.
    const std::size_t len = size / pieces;
    std::vector<quint32> part(pieces);
    std::vector<std::thread> workers;
    for (std::size_t i = 1; i < pieces; ++i) {
        const std::size_t from = i * len;
        const std::size_t n = i + 1 == pieces ? size - from : len;
        workers.emplace_back([&part, i, data, from, n] { part[i] = crc32Register(0, data + from, n); });
    }
    part[0] = crc32Register(reg, data, len);
    for (std::thread& t : workers)
        t.join();
    quint32 r = part[0];
    for (std::size_t i = 1; i < pieces; ++i) {
        const std::size_t n = i + 1 == pieces ? size - i * len : len;
        r = multiplyModPoly(zeroBytesOperator(n), r) ^ part[i];
    }
    return r;
}

QString resultText(int width, quint32 value) {
    const int digits = width == 16 ? 4 : 8;
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QString resultLine(int width, const QString& result) {
    if (width != 16 && width != 32)
        return {};
    return QStringLiteral("CRC値(%1bit)[ ").arg(width) + result + QStringLiteral(" ]");
}

QString elapsedText(qint64 milliseconds) {
    return QStringLiteral("   処理時間[ ") + shortestDecimal(double(milliseconds) / 1000.0) +
           QStringLiteral("秒 ]");
}

QString byteLabel(qint64 bytes) {
    return groupedNumber(bytes) + QStringLiteral(" byte");
}

int percentAt(qint64 f, qint64 n) {
    if (n <= 1)
        return 0;
    return int(roundHalfEven(double(f) / double(n - 1) * 100.0));
}

namespace {

// A chunk read by one thread and hashed in order by the calling one, a few megabytes behind:
// reading (copying out of the page cache) and hashing overlap, so the chunk costs about what
// the slower of the two costs. Two threads at most, whatever the machine has: more readers
// only made a loaded machine wait for its slowest core.
struct ChunkPipeline {
    static constexpr qint64 kSlice = qint64(4) << 20; // read, hashed, checked for a stop
    std::atomic<qint64> readTo{0}; // bytes of the chunk in the buffer
    std::atomic<bool> failed{false};
    std::atomic<bool> halt{false};

    // The reader: the chunk slice by slice into the buffer.
    void read(int fd, qint64 chunkAt, unsigned char* buffer, qint64 size) {
        qint64 at = 0;
        while (at < size && !halt.load(std::memory_order_relaxed)) {
            const qint64 want = std::min(kSlice, size - at);
            const ssize_t got = ::pread(fd, buffer + at, std::size_t(want), off_t(chunkAt + at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                failed.store(true); // the file ended early or cannot be read
                break;
            }
            at += got;
            readTo.store(at, std::memory_order_release);
            readTo.notify_one();
        }
        // Wakes the hasher whatever the reason the reader stopped.
        readTo.store(failed.load() ? -1 : at, std::memory_order_release);
        readTo.notify_one();
    }

    // The hasher: what is read, in order; false when the chunk could not be had whole.
    bool hash(int width, quint32& reg, const unsigned char* buffer, qint64 size,
              const std::atomic<bool>* stop) {
        qint64 at = 0;
        while (at < size) {
            if (stop && stop->load(std::memory_order_relaxed)) {
                halt.store(true);
                return false;
            }
            qint64 ready = readTo.load(std::memory_order_acquire);
            while (ready >= 0 && ready <= at) {
                readTo.wait(ready, std::memory_order_acquire);
                ready = readTo.load(std::memory_order_acquire);
            }
            if (ready < 0)
                return false;
            const qint64 upTo = std::min(ready, at + kSlice);
            const std::size_t n = std::size_t(upTo - at);
            reg = width == 16 ? crc16Update(quint16(reg), buffer + at, n)
                              : crc32Register(reg, buffer + at, n);
            at = upTo;
        }
        return true;
    }
};

// Opens a regular file for reading; -1 for anything else. The open does not wait: a pipe
// under the name would block it until a writer came, and a device such as /dev/zero has no
// length to read to.
int openRegularFile(const QByteArray& path, qint64* size) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (size)
        *size = qint64(st.st_size);
    return fd;
}

} // namespace

qint64 fileLength(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(file_names::resolve(path).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return 0;
    return qint64(st.st_size);
}

Outcome computeFileCrc(const QString& path, int width, qint64 chunkBytes, const EventFn& onEvent,
                       const std::atomic<bool>* stop) {
    Outcome out;
    if (width != 16 && width != 32)
        return out;
    if (path.isEmpty()) {
        out.status = Outcome::ReadFailed;
        return out;
    }
    const QByteArray local = file_names::resolve(path);
    qint64 n = 0;
    {
        const int probe = openRegularFile(local, &n);
        if (probe < 0) {
            out.status = Outcome::ReadFailed;
            return out;
        }
        ::close(probe);
    }
    if (chunkBytes < 1)
        chunkBytes = 1000000;

    quint32 reg = width == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    // One buffer for every chunk, never larger than the file.
    std::vector<unsigned char> buffer(std::size_t(std::min(chunkBytes, std::max<qint64>(n, 1))));
    const bool overlap = std::thread::hardware_concurrency() > 1;

    for (qint64 f = 0; f <= n - 1; f += chunkBytes) {
        if ((stop && stop->load(std::memory_order_relaxed)) ||
            (onEvent && !onEvent({Event::ChunkStart, f, n}))) {
            out.status = Outcome::Stopped;
            return out;
        }
        const qint64 want = std::min(chunkBytes, n - f);
        const int fd = openRegularFile(local, nullptr);
        if (fd < 0) {
            out.status = Outcome::ReadFailed;
            return out;
        }
        ChunkPipeline chunk;
        bool whole = false;
        if (overlap) {
            std::thread reader([&] { chunk.read(fd, f, buffer.data(), want); });
            whole = chunk.hash(width, reg, buffer.data(), want, stop);
            chunk.halt.store(true);
            reader.join();
        } else {
            chunk.read(fd, f, buffer.data(), want);
            whole = chunk.hash(width, reg, buffer.data(), want, stop);
        }
        ::close(fd);
        if (chunk.failed.load()) {
            out.status = Outcome::ReadFailed;
            return out;
        }
        if (!whole || (stop && stop->load(std::memory_order_relaxed))) {
            out.status = Outcome::Stopped;
            return out;
        }
        if (onEvent && !onEvent({Event::ChunkRead, f, n})) {
            out.status = Outcome::Stopped;
            return out;
        }
    }
    out.status = Outcome::Done;
    out.value = width == 16 ? reg : ~reg;
    out.result = resultText(width, out.value);
    return out;
}

} // namespace quillon::checkwell

#include "main/pictures/picture_reading.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <mutex>

namespace quillon {

namespace {

constexpr int kQtDefaultMb = 128;
// Above 2 GB (a 500-megapixel picture) one picture is more than a list player should try to
// hold, whatever the machine has free.
constexpr int kLargestMb = 2047;

} // namespace

int pictureAllocationLimitMb(std::optional<std::uint64_t> availableBytes) {
    if (!availableBytes)
        return kQtDefaultMb;
    const std::uint64_t halfMb = *availableBytes / 2 / (1024 * 1024);
    return int(std::clamp<std::uint64_t>(halfMb, kQtDefaultMb, kLargestMb));
}

std::optional<std::uint64_t> availableMemoryBytes() {
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read whole: a /proc file reports no size, so it always looks at its end.
    for (const QByteArray& raw : meminfo.readAll().split('\n')) {
        const QByteArray line = raw.simplified();
        if (!line.startsWith("MemAvailable:"))
            continue;
        const QList<QByteArray> parts = line.split(' ');
        bool ok = false;
        const qulonglong kb = parts.size() >= 2 ? parts[1].toULongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        return std::uint64_t(kb) * 1024;
    }
    return std::nullopt;
}

void allowLargePictures() {
    static std::once_flag once;
    std::call_once(once, [] {
        QImageReader::setAllocationLimit(pictureAllocationLimitMb(availableMemoryBytes()));
    });
}

} // namespace quillon

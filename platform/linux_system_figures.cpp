#include "platform/linux_system_figures.h"

#include <QFile>
#include <QMap>
#include <QStorageInfo>

#include <algorithm>

#include <sys/statvfs.h>

namespace quillon {

namespace {

// The drive box's rule, shared with the file-list window: a mounted volume counts unless
// its file system is a pseudo one. Qt already leaves out /dev, /proc, /sys and empty file
// systems, but it keeps tmpfs at /run, /run/user/<id>, /run/lock and the like, which are no
// drives to a user.
bool isPseudo(const QString& type, const QString& mountPoint) {
    static const QStringList pseudo = {
        QStringLiteral("proc"),        QStringLiteral("sysfs"),       QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"),     QStringLiteral("devtmpfs"),    QStringLiteral("devpts"),
        QStringLiteral("mqueue"),      QStringLiteral("debugfs"),     QStringLiteral("tracefs"),
        QStringLiteral("securityfs"),  QStringLiteral("pstore"),      QStringLiteral("bpf"),
        QStringLiteral("configfs"),    QStringLiteral("fusectl"),     QStringLiteral("hugetlbfs"),
        QStringLiteral("autofs"),      QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("nsfs"),        QStringLiteral("rpc_pipefs"),  QStringLiteral("selinuxfs"),
        QStringLiteral("fuse.portal"), QStringLiteral("squashfs")};
    if (pseudo.contains(type))
        return true;
    if (type == QLatin1String("tmpfs") || type == QLatin1String("ramfs"))
        return !(mountPoint == QLatin1String("/tmp") ||
                 mountPoint.startsWith(QLatin1String("/run/media/")));
    return false;
}

} // namespace

std::optional<MemoryFigures> parseMeminfo(const QByteArray& text) {
    QMap<QByteArray, quint64> kb;
    for (const QByteArray& line : text.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QList<QByteArray> rest = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const quint64 v = rest.value(0).toULongLong(&ok);
        if (ok)
            kb.insert(line.left(colon), v);
    }
    if (!kb.contains("MemTotal"))
        return std::nullopt;
    MemoryFigures m;
    m.totalPhysical = kb.value("MemTotal") * 1024;
    const quint64 available = kb.contains("MemAvailable")
                                  ? kb.value("MemAvailable")
                                  : kb.value("MemFree") + kb.value("Buffers") + kb.value("Cached");
    m.availablePhysical = available * 1024;
    const quint64 swapTotal = kb.value("SwapTotal");
    const quint64 swapFree = kb.value("SwapFree");
    m.swapInUse = (swapTotal > swapFree ? swapTotal - swapFree : 0) * 1024;
    return m;
}

std::optional<MemoryFigures> LinuxSystemFigures::memory() {
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseMeminfo(f.readAll());
}

std::optional<DiskFigures> LinuxSystemFigures::disk(const QString& root) {
    struct statvfs s {};
    if (root.isEmpty() || ::statvfs(QFile::encodeName(root).constData(), &s) != 0)
        return std::nullopt;
    const qint64 unit = s.f_frsize ? qint64(s.f_frsize) : qint64(s.f_bsize);
    return DiskFigures{qint64(s.f_blocks) * unit, qint64(s.f_bavail) * unit,
                       qint64(s.f_bfree) * unit};
}

QStringList LinuxSystemFigures::drives() {
    return driveBoxEntries();
}

QStringList driveBoxEntries() {
    QList<MountedVolume> volumes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        volumes.push_back({v.rootPath(), QString::fromUtf8(v.fileSystemType())});
    return driveBoxEntries(volumes);
}

QStringList driveBoxEntries(const QList<MountedVolume>& volumes) {
    QStringList points;
    for (const MountedVolume& v : volumes) {
        if (!v.mountPoint.startsWith(QLatin1Char('/')) || v.mountPoint == QLatin1String("/"))
            continue;
        if (isPseudo(v.fileSystemType, v.mountPoint) || points.contains(v.mountPoint))
            continue;
        points << v.mountPoint;
    }
    std::sort(points.begin(), points.end());
    points.prepend(QStringLiteral("/"));
    return points;
}

} // namespace quillon

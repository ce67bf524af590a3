#pragma once
#include "platform/system_figures.h"

#include <QList>

namespace quillon {

// The figures from /proc/meminfo (MemTotal, MemAvailable, SwapTotal − SwapFree), statvfs and
// the drive box's mount points.
class LinuxSystemFigures : public SystemFigures {
public:
    std::optional<MemoryFigures> memory() override;
    std::optional<DiskFigures> disk(const QString& root) override;
    bool diskQueryAvailable() override { return true; }
    QStringList drives() override;
};

// A mounted file system as the volume list names it.
struct MountedVolume {
    QString mountPoint;
    QString fileSystemType;
};

// The drive box's entries: "/" first, then the mount points of real file systems in name
// order. Pseudo file systems (proc, sysfs, cgroup, tmpfs, squashfs images, ...) are left out,
// except tmpfs at /tmp and below /run/media.
QStringList driveBoxEntries(const QList<MountedVolume>& volumes);
// The entries for this machine's volumes (QStorageInfo).
QStringList driveBoxEntries();

// The figures in the text of /proc/meminfo (values in kB); nullopt when MemTotal is missing.
// Without MemAvailable (kernels before 3.14) free + buffers + cached stands in.
std::optional<MemoryFigures> parseMeminfo(const QByteArray& text);

} // namespace quillon

#pragma once
#include <QString>
#include <QStringList>

namespace quillon::drives {

// The drive box's entries from the text of /proc/self/mounts: "/" first, then the mount
// points of real file systems in name order (pseudo file systems such as proc, sysfs, cgroup
// and tmpfs are left out, except tmpfs at /tmp and below /run/media). Octal escapes of the
// mounts file ("\040" for a blank) are decoded.
QStringList parseMounts(const QString& mountsText);

// parseMounts of this machine's /proc/self/mounts ("/" alone when it cannot be read).
QStringList mountPoints();

// The drive a path lies on: the longest entry of drives that is the path itself or one of
// its parent folders; "/" when none is.
QString driveOf(const QString& path, const QStringList& drives);

} // namespace quillon::drives

#pragma once
#include <QString>
#include <QStringList>

namespace quillon::drives {

// The drive box's entries: "/" first, then the mount points of real file systems in name
// order, from this machine's mounted volumes (platform driveBoxEntries).
QStringList mountPoints();

// The drive a path lies on: the longest entry of drives that is the path itself or one of
// its parent folders; "/" when none is.
QString driveOf(const QString& path, const QStringList& drives);

} // namespace quillon::drives

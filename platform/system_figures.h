#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace quillon {

// Byte counts of the machine's memory, read afresh on every call.
struct MemoryFigures {
    quint64 totalPhysical = 0;
    quint64 availablePhysical = 0;
    quint64 swapInUse = 0; // swap total less swap free
};

// Byte counts of one mounted file system.
struct DiskFigures {
    qint64 total = 0;
    qint64 availableToCaller = 0; // what an unprivileged user may still write
    qint64 free = 0;              // all free bytes, the reserved ones included
};

// Memory and disk figures of the machine. Every call asks the system again; nullopt when it
// cannot say. Window thread only (calls are quick).
class SystemFigures {
public:
    virtual ~SystemFigures() = default;
    virtual std::optional<MemoryFigures> memory() = 0;
    // The file system at root (a drive box entry such as "/" or "/home").
    virtual std::optional<DiskFigures> disk(const QString& root) = 0;
    // Whether disks can be asked at all (without it the drive summary reads "不明").
    virtual bool diskQueryAvailable() = 0;
    // The drive box's entries: "/" first, then the mount points of real file systems.
    virtual QStringList drives() = 0;
};

} // namespace quillon

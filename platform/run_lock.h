#pragma once
#include <QString>
#include <QtGlobal>

namespace quillon {

// A lock file by which a running companion program can be found and ended: the program holds
// an exclusive flock on the file for its whole run and writes its process id into it. The
// lock goes with the process, so a crash never leaves a program that seems to run.
class RunLock {
public:
    RunLock() = default;
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Takes the lock (without waiting) and records this process's id. false when another
    // process holds it or the file cannot be opened.
    bool acquire(const QString& path);
    void release();

private:
    int fd_ = -1;
};

// The process id recorded in a lock file that a live process holds; 0 when nobody holds it
// (no file, an unlocked file, an unreadable id). Only a process whose program file is named
// programName counts, so a stale or foreign id is never taken for the program.
qint64 runLockHolder(const QString& path, const QString& programName);

// Asks the holder of the lock to end (SIGTERM). false when nobody holds it.
bool terminateRunLockHolder(const QString& path, const QString& programName);

} // namespace quillon

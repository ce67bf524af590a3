#include "platform/priority.h"

#include <QDir>

#include <cerrno>
#include <sys/resource.h>

namespace quillon {

ProcessPriority priorityFromSetting(int cpuPriority) {
    switch (cpuPriority) {
    case 1:
        return ProcessPriority::High;
    case 3:
        return ProcessPriority::Idle;
    default:
        return ProcessPriority::Normal;
    }
}

int niceValueOf(ProcessPriority p) {
    switch (p) {
    case ProcessPriority::High:
        return -5;
    case ProcessPriority::Idle:
        return 19;
    case ProcessPriority::Normal:
        break;
    }
    return 0;
}

bool setProcessPriority(ProcessPriority p) {
    const int nice = niceValueOf(p);
    bool ok = setpriority(PRIO_PROCESS, 0, nice) == 0;
    // Threads started earlier keep the value they were created with: set each one.
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& t : tasks) {
        bool isNumber = false;
        const int tid = t.toInt(&isNumber);
        if (isNumber && setpriority(PRIO_PROCESS, id_t(tid), nice) != 0)
            ok = false;
    }
    return ok;
}

int currentNiceValue() {
    errno = 0;
    return getpriority(PRIO_PROCESS, 0);
}

} // namespace quillon

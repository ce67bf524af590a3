#include "platform/priority.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>

#include <cerrno>
#include <optional>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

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

namespace {

const QString kRtService = QStringLiteral("org.freedesktop.RealtimeKit1");
const QString kRtPath = QStringLiteral("/org/freedesktop/RealtimeKit1");

class RealtimeKit : public NiceBroker {
public:
    std::optional<int> lowestNice() override {
        if (!QCoreApplication::instance())
            return std::nullopt;
        QDBusMessage m = QDBusMessage::createMethodCall(
            kRtService, kRtPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        m << kRtService << QStringLiteral("MinNiceLevel");
        const QDBusMessage reply = QDBusConnection::systemBus().call(m, QDBus::Block, 1000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        bool ok = false;
        const int level = reply.arguments().at(0).value<QDBusVariant>().variant().toInt(&ok);
        return ok ? std::optional<int>(level) : std::nullopt;
    }
    bool setThreadNice(qint64 threadId, int nice) override {
        if (!QCoreApplication::instance())
            return false;
        QDBusMessage m = QDBusMessage::createMethodCall(kRtService, kRtPath, kRtService,
                                                        QStringLiteral("MakeThreadHighPriority"));
        m << quint64(threadId) << qint32(nice);
        const QDBusMessage reply = QDBusConnection::systemBus().call(m, QDBus::Block, 1000);
        return reply.type() == QDBusMessage::ReplyMessage;
    }
};

QList<qint64> threadsOfProcess() {
    QList<qint64> out;
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& t : tasks) {
        bool isNumber = false;
        const qint64 tid = t.toLongLong(&isNumber);
        if (isNumber)
            out << tid;
    }
    if (out.isEmpty())
        out << qint64(::syscall(SYS_gettid));
    return out;
}

// Whether this process may lower its nice value to `nice` by itself: the super-user (or
// CAP_SYS_NICE, which the kernel checks when asked) or an RLIMIT_NICE that reaches it.
bool mayLowerTo(int nice) {
    if (::geteuid() == 0)
        return true;
    rlimit limit{};
    return ::getrlimit(RLIMIT_NICE, &limit) == 0 &&
           (limit.rlim_cur == RLIM_INFINITY || rlim_t(20 - nice) <= limit.rlim_cur);
}

} // namespace

std::unique_ptr<NiceBroker> makeRealtimeKitBroker() {
    return std::make_unique<RealtimeKit>();
}

PriorityOutcome setProcessPriority(ProcessPriority p, NiceBroker* broker) {
    const int nice = niceValueOf(p);
    if (p == ProcessPriority::Idle && !mayLowerTo(0)) {
        const std::optional<int> lowest = broker ? broker->lowestNice() : std::nullopt;
        if (!lowest || *lowest > 0)
            return PriorityOutcome::Refused;
    }
    bool all = true;
    bool any = false;
    // Threads started earlier keep the value they were created with: each one is set.
    for (const qint64 tid : threadsOfProcess()) {
        if (::setpriority(PRIO_PROCESS, id_t(tid), nice) == 0) {
            any = true;
            continue;
        }
        if ((errno == EACCES || errno == EPERM) && broker && broker->setThreadNice(tid, nice)) {
            any = true;
            continue;
        }
        all = false;
    }
    if (all)
        return PriorityOutcome::Applied;
    // Half a change helps nobody: what did change goes back as far as it can.
    if (any && p != ProcessPriority::Normal)
        setProcessPriority(ProcessPriority::Normal, broker);
    return PriorityOutcome::Refused;
}

int currentNiceValue() {
    errno = 0;
    return getpriority(PRIO_PROCESS, 0);
}

} // namespace quillon

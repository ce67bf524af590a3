#include "tests/support/child_process.h"

#include <QElapsedTimer>
#include <QThread>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace quillon::test {
namespace {

// Groups still running, readable from a signal handler: a fixed table of atomics.
constexpr int kSlots = 64;
std::array<std::atomic<pid_t>, kSlots> g_groups{};

void killAllGroups(int sig) {
    for (auto& g : g_groups) {
        const pid_t pgid = g.load();
        if (pgid > 0)
            ::kill(-pgid, sig);
    }
}

void onFatalSignal(int sig) {
    killAllGroups(SIGKILL);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installCleanupOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit([] { killAllGroups(SIGKILL); });
        for (const int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGHUP})
            std::signal(sig, onFatalSignal);
    });
}

void remember(pid_t pgid) {
    for (auto& g : g_groups) {
        pid_t empty = 0;
        if (g.compare_exchange_strong(empty, pgid))
            return;
    }
}

void forget(pid_t pgid) {
    for (auto& g : g_groups) {
        pid_t expected = pgid;
        if (g.compare_exchange_strong(expected, 0))
            return;
    }
}

void groupAlive(pid_t pgid, bool* alive) {
    *alive = pgid > 0 && ::kill(-pgid, 0) == 0;
}

} // namespace

ChildProcess::ChildProcess() {
    installCleanupOnce();
    p_.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

ChildProcess::~ChildProcess() {
    end();
}

void ChildProcess::start(const QString& program, const QStringList& args) {
    p_.start(program, args);
    if (p_.waitForStarted(10000) && p_.processId() > 0) {
        group_ = p_.processId();
        remember(pid_t(group_));
    }
}

void ChildProcess::end(int graceMs) {
    if (group_ <= 0 && !running())
        return;
    const pid_t pgid = pid_t(group_);
    if (pgid > 0)
        ::kill(-pgid, SIGTERM);
    else
        p_.terminate();
    if (running() && !p_.waitForFinished(graceMs)) {
        if (pgid > 0)
            ::kill(-pgid, SIGKILL);
        p_.kill();
        p_.waitForFinished(5000);
    }
    // Whatever the child left behind in its group goes too.
    bool alive = false;
    groupAlive(pgid, &alive);
    for (int i = 0; alive && i < 50; ++i) {
        ::kill(-pgid, i < 10 ? SIGTERM : SIGKILL);
        QThread::msleep(20);
        groupAlive(pgid, &alive);
    }
    if (pgid > 0)
        forget(pgid);
    group_ = 0;
}

int runToEnd(const QString& program, const QStringList& args, int timeoutMs, QByteArray* output) {
    ChildProcess child;
    child->setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, args);
    if (child->error() == QProcess::FailedToStart)
        return -1;
    const bool finished = child->waitForFinished(timeoutMs);
    if (output)
        *output = child->readAll();
    if (!finished || child->exitStatus() != QProcess::NormalExit)
        return -1;
    return child->exitCode();
}

} // namespace quillon::test

#include "platform/priority.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;

TEST(Priority, FromTheSetting) {
    const struct {
        int setting;
        ProcessPriority p;
        int nice;
    } cases[] = {{1, ProcessPriority::High, -5},  {2, ProcessPriority::Normal, 0},
                 {3, ProcessPriority::Idle, 19},  {0, ProcessPriority::Normal, 0},
                 {7, ProcessPriority::Normal, 0}, {-1, ProcessPriority::Normal, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(priorityFromSetting(c.setting), c.p) << c.setting;
        EXPECT_EQ(niceValueOf(c.p), c.nice) << c.setting;
    }
}

// Linux keeps a nice value per thread: a thread that was already running must change too.
// Runs in a child process, since lowering the priority cannot be undone without privileges.
TEST(Priority, IdleReachesThreadsStartedEarlier) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<long> tid{0};
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            tid = syscall(SYS_gettid);
            while (!stop)
                usleep(1000);
        });
        while (tid == 0)
            usleep(1000);
        setProcessPriority(ProcessPriority::Idle);
        const int workerNice = getpriority(PRIO_PROCESS, id_t(tid.load()));
        const int ownNice = currentNiceValue();
        stop = true;
        worker.join();
        _exit(workerNice == 19 && ownNice == 19 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// Runs body in a forked child that has dropped to an ordinary user (nobody) with a second
// thread running, as the program's own threads do; the child's exit code is body's.
int asOrdinaryUser(const std::function<int(long workerTid)>& body) {
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // An ordinary user's limits: no lowering of nice values at all.
        rlimit none{0, 0};
        if (setrlimit(RLIMIT_NICE, &none) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(90);
        std::atomic<long> tid{0};
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            tid = syscall(SYS_gettid);
            while (!stop)
                usleep(1000);
        });
        while (tid == 0)
            usleep(1000);
        const int rc = body(tid.load());
        stop = true;
        worker.join();
        _exit(rc);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Stands in for RealtimeKit: records each thread it is asked for, grants what it is told to.
class RecordingBroker : public NiceBroker {
public:
    std::optional<int> lowest;
    bool grants = true;
    std::set<long> threads;
    std::set<int> values;
    std::optional<int> lowestNice() override { return lowest; }
    bool setThreadNice(qint64 threadId, int nice) override {
        threads.insert(long(threadId));
        values.insert(nice);
        return grants;
    }
};

} // namespace

// Without help an ordinary user can neither raise the priority nor come back from a lowered
// one: both are refused and nothing changes (a lowered player could never be normal again).
TEST(Priority, AnOrdinaryUserWithoutHelpIsRefusedAndNothingChanges) {
    const int rc = asOrdinaryUser([](long worker) {
        if (setProcessPriority(ProcessPriority::High) != PriorityOutcome::Refused)
            return 1;
        if (currentNiceValue() != 0 || getpriority(PRIO_PROCESS, id_t(worker)) != 0)
            return 2;
        if (setProcessPriority(ProcessPriority::Idle) != PriorityOutcome::Refused)
            return 3;
        if (currentNiceValue() != 0 || getpriority(PRIO_PROCESS, id_t(worker)) != 0)
            return 4;
        if (setProcessPriority(ProcessPriority::Normal) != PriorityOutcome::Applied)
            return 5;
        return 0;
    });
    EXPECT_EQ(rc, 0);
}

TEST(Priority, WhatLinuxRefusesGoesToTheBrokerForEveryThread) {
    const int rc = asOrdinaryUser([](long worker) {
        RecordingBroker broker;
        broker.lowest = -15;
        if (setProcessPriority(ProcessPriority::High, &broker) != PriorityOutcome::Applied)
            return 1;
        if (!broker.threads.count(worker) || !broker.threads.count(long(getpid())) ||
            broker.values != std::set<int>{-5})
            return 2;
        // Lowering needs no help; it is made because the broker can bring it back.
        RecordingBroker back;
        back.lowest = -15;
        if (setProcessPriority(ProcessPriority::Idle, &back) != PriorityOutcome::Applied ||
            !back.threads.empty() || getpriority(PRIO_PROCESS, id_t(worker)) != 19)
            return 3;
        setProcessPriority(ProcessPriority::Normal, &back);
        if (back.values != std::set<int>{0} || !back.threads.count(worker))
            return 4;
        // A broker that refuses: refused, as without one.
        RecordingBroker no;
        no.lowest = -15;
        no.grants = false;
        if (setProcessPriority(ProcessPriority::High, &no) != PriorityOutcome::Refused)
            return 5;
        // A broker that grants no nice value of 0: "低" is not made.
        RecordingBroker shallow;
        shallow.lowest = 5;
        if (setProcessPriority(ProcessPriority::Idle, &shallow) != PriorityOutcome::Refused)
            return 6;
        return 0;
    });
    EXPECT_EQ(rc, 0);
}

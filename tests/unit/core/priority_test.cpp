#include "platform/priority.h"

#include <gtest/gtest.h>

#include <atomic>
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

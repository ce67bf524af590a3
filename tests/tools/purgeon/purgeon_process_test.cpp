// The memory cleaner run as a process: it must really commit the memory it is asked for
// (its peak resident size shows it), give it back and end.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct CleanerRun {
    bool ended = false;
    int exitCode = -1;
    long peakKiB = 0;
};

// Starts the cleaner with the arguments, waits up to a minute for it to end (then kills it
// and its group), and reads its peak resident size.
CleanerRun runCleaner(const std::vector<std::string>& args) {
    const std::string program = std::string(QUILLON_TEST_APP_DIR) + "/prg/Purgeon/Purgeon";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    CleanerRun run;
    if (rc != 0)
        return run;
    struct Guard {
        pid_t pid;
        bool reaped = false;
        ~Guard() {
            if (!reaped) {
                kill(-pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } guard{pid};
    for (int i = 0; i < 6000; ++i) {
        int status = 0;
        rusage usage{};
        const pid_t r = wait4(pid, &status, WNOHANG, &usage);
        if (r == pid) {
            guard.reaped = true;
            run.ended = true;
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.peakKiB = usage.ru_maxrss;
            return run;
        }
        if (r < 0 && errno != EINTR)
            return run;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return run;
}

constexpr long kMiB = 1024; // in KiB
// What the program itself may take besides the block.
constexpr long kOwnKiB = 24 * kMiB;

} // namespace

TEST(Purgeon, CommitsAndTouchesTheAmountAndEnds) {
    for (const std::string& arg : {std::string("\"25\""), std::string("25")}) {
        const CleanerRun r = runCleaner({arg});
        ASSERT_TRUE(r.ended) << arg;
        EXPECT_EQ(r.exitCode, 0) << arg;
        EXPECT_GE(r.peakKiB, 25 * kMiB) << arg;
        EXPECT_LT(r.peakKiB, 25 * kMiB + kOwnKiB) << arg;
    }
}

TEST(Purgeon, NoArgumentOrZeroMeansAHundredMegabytes) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"\"0\""}}) {
        const CleanerRun r = runCleaner(args);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_GE(r.peakKiB, 100 * kMiB);
        EXPECT_LT(r.peakKiB, 100 * kMiB + kOwnKiB);
    }
}

TEST(Purgeon, MoreThan2048MegabytesIsCommittedToo) {
    // A tenth of a machine with 24 GB; 32 bits of bytes would have made it nothing.
    const CleanerRun r = runCleaner({"\"2100\""});
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_GE(r.peakKiB, 2100 * kMiB);
    EXPECT_LT(r.peakKiB, 2100 * kMiB + kOwnKiB);
}

TEST(Purgeon, NegativeCommitsNothing) {
    for (const char* arg : {"\"-5\"", "-0.6"}) {
        const CleanerRun r = runCleaner({arg});
        ASSERT_TRUE(r.ended) << arg;
        EXPECT_EQ(r.exitCode, 0) << arg;
        EXPECT_LT(r.peakKiB, kOwnKiB) << arg;
    }
}

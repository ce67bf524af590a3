#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace quillon {
namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_signal{0};     // the first termination signal, 0 before one came
std::atomic<bool> g_handled{false};
std::atomic<bool> g_stopWatchdog{false};
std::atomic<bool> g_armed{false};   // the watchdog runs and waits on g_wake
sem_t g_wake;                      // posted by the first signal (and to stop the watchdog)
std::thread g_watchdog;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "used from a signal handler");

void onSignal(int sig) {
    const int saved = errno;
    int none = 0;
    if (g_signal.compare_exchange_strong(none, sig)) {
        // A second signal gets the default action: it ends the process at once.
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        if (g_armed.load())
            sem_post(&g_wake);
    }
    const unsigned char b = static_cast<unsigned char>(sig);
    // Nothing else is safe inside a signal handler; a full pipe just drops the byte.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
    errno = saved;
}

void install(void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// Sleeps until the first signal, then gives the program kGraceMs to end on its own. The
// time is counted in short steps, so time spent stopped (SIGSTOP, a debugger) is not
// counted: a process continued after a stop still gets to finish its exit.
void watch() {
    while (sem_wait(&g_wake) != 0 && errno == EINTR) {
    }
    if (g_stopWatchdog.load())
        return;
    constexpr int kStepMs = 100;
    for (int waited = 0; waited < TerminationSignals::kGraceMs;) {
        timespec step {};
        clock_gettime(CLOCK_REALTIME, &step);
        step.tv_nsec += kStepMs * 1000000L;
        if (step.tv_nsec >= 1000000000L) {
            step.tv_sec += 1;
            step.tv_nsec -= 1000000000L;
        }
        // Posts and interruptions (a later signal) leave the count as it is.
        if (sem_timedwait(&g_wake, &step) != 0 && errno == ETIMEDOUT)
            waited += kStepMs;
    }
    ::_exit(g_handled.load() ? 0 : 128 + g_signal.load());
}

} // namespace

bool terminationPending() {
    return g_signal.load() != 0;
}

bool terminationHandled() {
    return g_handled.load();
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    // (After a signal the watchdog of the instance before is still armed.)
    if (g_signal.load() == 0 && !g_watchdog.joinable() && sem_init(&g_wake, 0, 0) == 0) {
        g_stopWatchdog = false;
        g_watchdog = std::thread(watch);
        g_armed = true;
    }
    install(onSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_)
        return;
    install(SIG_DFL);
    if (g_watchdog.joinable()) {
        if (g_signal.load() != 0) {
            // The process is ending: the watchdog stays armed until it has.
            g_watchdog.detach();
        } else {
            g_armed = false;
            g_stopWatchdog = true;
            sem_post(&g_wake);
            g_watchdog.join();
            sem_destroy(&g_wake);
        }
    }
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPipe() {
    unsigned char b = 0;
    while (::read(g_pipe[0], &b, 1) == 1) {
        emit terminationRequested(int(b));
        g_handled = true;
    }
}

} // namespace quillon

#pragma once
// Programs a test starts (X servers, window managers, the program itself, helpers), ended
// however the test ends: when the guard goes out of scope, when the test process exits
// (exit(), a failed assertion, Xlib's error exit) and on a fatal signal. Each child leads a
// process group of its own, so what it started in turn is ended with it; each child also gets
// SIGKILL from the kernel should the test process die without running any of this (SIGKILL
// from a timeout).
#include <QProcess>
#include <QStringList>

namespace quillon::test {

class ChildProcess {
public:
    ChildProcess();
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    QProcess& process() { return p_; }
    QProcess* operator->() { return &p_; }
    void start(const QString& program, const QStringList& args = {});
    // SIGTERM to the group, SIGKILL to what is left after graceMs; waits for the child.
    void end(int graceMs = 3000);
    bool running() const { return p_.state() != QProcess::NotRunning; }

private:
    QProcess p_;
    qint64 group_ = 0;
};

// Runs a program to its end (at most timeoutMs, then it is killed); its exit code, or -1 when
// it did not start, crashed or ran out of time. Output is kept in `output` when given.
int runToEnd(const QString& program, const QStringList& args, int timeoutMs = 30000,
             QByteArray* output = nullptr);

} // namespace quillon::test

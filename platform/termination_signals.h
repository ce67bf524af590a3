#pragma once
#include <QObject>

class QSocketNotifier;

namespace quillon {

// SIGTERM and SIGINT turned into a Qt signal on the window thread (through a self-pipe), so
// the program can close its windows normally instead of dying in the middle of a step.
// One instance at a time; the handlers are restored to the default when it goes.
//
// A termination signal always ends the process within kGraceMs: whatever the window thread
// is doing (a wait that never ends, a dialog nobody answers, a call that blocks), a watchdog
// thread ends the process then, with exit code 0 when the close has been handled (the
// program's own exit has run) and 128 + the signal number when it never got that far. A
// second termination signal ends the process at once (the default action).
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    bool isActive() const { return notifier_ != nullptr; }

    static constexpr int kGraceMs = 5000;

signals:
    void terminationRequested(int signalNumber);

private:
    void readPipe();
    QSocketNotifier* notifier_ = nullptr;
};

// A termination signal has come: the program is ending. Waits that let events run give up
// once this is set (after letting the pending events run once, so the close is handled).
bool terminationPending();
// The window thread has handled the termination signal (terminationRequested was emitted
// and returned): the program's own exit has run.
bool terminationHandled();

} // namespace quillon

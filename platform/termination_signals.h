#pragma once
#include <QObject>

class QSocketNotifier;

namespace quillon {

// SIGTERM and SIGINT turned into a Qt signal on the window thread (through a self-pipe), so
// the program can close its windows normally instead of dying in the middle of a step.
// One instance at a time; the handlers are restored to the default when it goes.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    bool isActive() const { return notifier_ != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPipe();
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace quillon

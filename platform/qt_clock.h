#pragma once
#include "platform/clock.h"

#include <QElapsedTimer>

namespace quillon {

// The real clock: a monotonic tick count; waits sleep in 10 ms steps and let pending events
// run between them, and end early once a termination signal has come. Call from the window
// thread.
class QtClock final : public Clock {
public:
    QtClock();
    qint64 tickCount() const override;
    void processEvents() override;
    void waitWithEvents(int ms) override;
    void sleep(int ms) override;
    bool endRequested() const override;

private:
    QElapsedTimer timer_;
};

} // namespace quillon

#pragma once
#include <QtGlobal>

namespace quillon {

// Time and waiting. The program's waits let pending window events run while they wait (so
// the interface stays responsive and handlers may be re-entered); they are implemented once
// here so tests can run them without real sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed point (a tick count).
    virtual qint64 tickCount() const = 0;
    // Lets pending events run once.
    virtual void processEvents() = 0;
    // Waits about ms milliseconds in 10 ms sleeps, letting pending events run between them.
    virtual void waitWithEvents(int ms) = 0;
    // Sleeps without processing events.
    virtual void sleep(int ms) = 0;
    // The program has been told to end (a termination signal): waits give up, so nothing
    // holds the end up. waitWithEvents then returns after letting the events run once.
    virtual bool endRequested() const { return false; }
};

} // namespace quillon

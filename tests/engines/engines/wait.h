#pragma once
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

namespace quillon::test {

// Runs the event loop until `done()` holds or `ms` have passed; returns done().
template <typename F> bool waitUntil(F done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QTest::qWait(10);
    }
    return true;
}

// True once the spy has recorded at least `count` signals, waiting up to `ms` for them.
inline bool waitForSignals(QSignalSpy& spy, int count = 1, int ms = 5000) {
    return waitUntil([&] { return spy.count() >= count; }, ms);
}

} // namespace quillon::test

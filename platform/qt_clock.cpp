#include "platform/qt_clock.h"

#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QThread>

namespace quillon {

QtClock::QtClock() {
    timer_.start();
}

qint64 QtClock::tickCount() const {
    return timer_.elapsed();
}

void QtClock::processEvents() {
    QCoreApplication::processEvents();
}

void QtClock::waitWithEvents(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents();
        // The events just run have handled the signal (the windows closed): nothing is
        // worth waiting for any more.
        if (t.elapsed() >= ms || terminationPending())
            break;
        QThread::msleep(10);
    } while (t.elapsed() < ms);
    QCoreApplication::processEvents();
}

bool QtClock::endRequested() const {
    return terminationPending();
}

void QtClock::sleep(int ms) {
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace quillon

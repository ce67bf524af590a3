#include "platform/qt_clock.h"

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
        if (t.elapsed() >= ms)
            break;
        QThread::msleep(10);
    } while (t.elapsed() < ms);
    QCoreApplication::processEvents();
}

void QtClock::sleep(int ms) {
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace quillon

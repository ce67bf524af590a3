#include "tests/support/systools_doubles.h"

namespace quillon::test {

QString FakeDisplayModes::key(const DisplayMode& m) {
    return QStringLiteral("%1x%2 %3").arg(m.width).arg(m.height).arg(m.bitsPerPixel);
}

QList<DisplayMode> FakeDisplayModes::enumerate() {
    calls.push_back(QStringLiteral("enumerate"));
    return modes;
}

int FakeDisplayModes::test(const DisplayMode& mode) {
    calls.push_back(QStringLiteral("test ") + key(mode));
    return testResults.value(key(mode), 0);
}

int FakeDisplayModes::change(const DisplayMode& mode) {
    calls.push_back(QStringLiteral("change ") + key(mode));
    if (changeResult == 0)
        current = mode;
    return changeResult;
}

} // namespace quillon::test

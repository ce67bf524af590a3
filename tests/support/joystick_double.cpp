#include "tests/support/joystick_double.h"

namespace quillon::test {

FakeJoystick::Device& FakeJoystick::plug(int id, int buttons) {
    Device& d = devices.at(size_t(id));
    d = Device{};
    d.present = true;
    d.caps.buttons = buttons;
    return d;
}

int FakeJoystick::deviceCount() {
    if (reportedCount >= 0)
        return reportedCount;
    int n = 0;
    for (const Device& d : devices)
        n += d.present ? 1 : 0;
    return n;
}

bool FakeJoystick::position(int id, JoystickPosition& out) {
    positionAsked.push_back(id);
    if (id < 0 || id >= kSlots || !devices[id].present || devices[id].positionFails)
        return false;
    out = devices[id].position;
    return true;
}

bool FakeJoystick::capabilities(int id, JoystickCaps& out) {
    capsAsked.push_back(id);
    if (id < 0 || id >= kSlots || !devices[id].present || devices[id].capsFails)
        return false;
    out = devices[id].caps;
    return true;
}

} // namespace quillon::test

#pragma once
#include "platform/joystick.h"

#include <array>
#include <vector>

namespace quillon::test {

// Controllers set up by the test. Each id answers only while present; position and
// capability reads can be made to fail one by one. Every id asked is recorded, in range or
// not, so a test can see which devices were looked at.
class FakeJoystick : public Joystick {
public:
    struct Device {
        bool present = false;
        bool positionFails = false;
        bool capsFails = false;
        JoystickPosition position{32767, 32767, 0};
        JoystickCaps caps;
    };
    static constexpr int kSlots = 8; // more than the interface's ids, to show they go unused
    std::array<Device, kSlots> devices{};
    // -1: count the present devices; otherwise what deviceCount reports.
    int reportedCount = -1;
    std::vector<int> positionAsked;
    std::vector<int> capsAsked;

    // Makes id present with a 0 … 65535 range, centred, with the given number of buttons.
    Device& plug(int id, int buttons = 4);

    int deviceCount() override;
    bool position(int id, JoystickPosition& out) override;
    bool capabilities(int id, JoystickCaps& out) override;
};

} // namespace quillon::test

#pragma once
#include <QtGlobal>

namespace quillon {

// One reading of a game controller: the first two axes on a 0 … 65535 scale and the buttons
// held, bit b − 1 for button b.
struct JoystickPosition {
    int x = 0;
    int y = 0;
    quint32 buttons = 0;
};

// A controller's axis ranges and its number of buttons.
struct JoystickCaps {
    int minX = 0;
    int maxX = 65535;
    int minY = 0;
    int maxY = 65535;
    int buttons = 0;
};

// Game controllers by device id 0 … 4, polled; nothing here blocks. Calls come from the window
// thread only.
class Joystick {
public:
    static constexpr int kMaxDevices = 5;

    virtual ~Joystick() = default;
    // How many controllers the system has; 0 means none at all.
    virtual int deviceCount() = 0;
    // The current reading of device id; false when the device is absent, unreadable or the
    // id is out of range (out is then left as it was).
    virtual bool position(int id, JoystickPosition& out) = 0;
    // False when the device is absent or the id is out of range.
    virtual bool capabilities(int id, JoystickCaps& out) = 0;
};

} // namespace quillon

#pragma once
#include "platform/joystick.h"

#include <QString>

#include <linux/joystick.h>

#include <array>
#include <memory>

namespace quillon {

// The state of one /dev/input/jsN device as its event stream has told it so far.
struct JsDeviceState {
    int x = 32767; // centred until the driver reports otherwise
    int y = 32767;
    quint32 buttons = 0;
};

// The driver's axis value (−32767 … 32767; −32768 is clamped) on the 0 … 65535 scale.
int jsAxisToScale(int value);

// Applies one driver event. Initial-state events (JS_EVENT_INIT) count like live ones; axes
// beyond the first two and buttons beyond 32 are ignored.
void applyJsEvent(JsDeviceState& state, const js_event& event);

// The Linux joystick interface: deviceDir/js0 … js4 are ids 0 … 4. Each device is opened on
// first use without blocking and kept open; every position call drains the events pending
// since the last one. A device that disappears is closed and fails until it can be opened
// again.
std::unique_ptr<Joystick>
makeLinuxJoystick(const QString& deviceDir = QStringLiteral("/dev/input"));

} // namespace quillon

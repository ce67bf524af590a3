#pragma once
#include "platform/joystick.h"

#include <QString>

#include <array>

namespace quillon {

class Clock;

// One device id of the joystick table, as the start-up scan found it.
struct JoystickRow {
    bool connected = false;
    int xLow = 0;
    int xHigh = 0;
    int yLow = 0;
    int yHigh = 0;
    int buttons = 0;
};

// One poll of one row: −1 left/up, 0, +1 right/down, and the buttons held.
struct JoystickInput {
    int horizontal = 0;
    int vertical = 0;
    quint32 buttons = 0;
};

using JoystickRows = std::array<JoystickRow, Joystick::kMaxDevices>;
using JoystickInputs = std::array<JoystickInput, Joystick::kMaxDevices>;

inline constexpr int kJoystickDeadZone = 16384;
// The joystick text when nothing is pressed.
inline const QString kNoJoystickInput = QStringLiteral("N");

// The text of one poll: "N", or the last match over the pads in id order, each pad giving
// its horizontal direction, then its vertical one, then its held buttons from 1 upwards, as
// "パッド<n>: ←|→|↑|↓" or "パッド<n>: <b>ボタン" (n = id + 1).
QString joystickText(const JoystickRows& rows, const JoystickInputs& inputs);

// The joystick table over the joystick service. The service and the clock may be null (no
// joystick: nothing is ever connected; no clock: no events are run after a text is made);
// both must outlive the table.
class JoystickTable {
public:
    explicit JoystickTable(Joystick* joystick, Clock* clock = nullptr);

    // Fills the table anew: ids 0 … 4 in turn until the first one that cannot be read; the
    // thresholds lie deadZone inside each axis range.
    void scan(int deadZone = kJoystickDeadZone);
    // Reads every connected row; a row whose device no longer answers reads as no input.
    JoystickInputs poll();
    // Polls and makes the text, then lets pending window events run once.
    QString text();

    const JoystickRows& rows() const { return rows_; }

private:
    Joystick* joystick_;
    Clock* clock_;
    JoystickRows rows_{};
};

} // namespace quillon

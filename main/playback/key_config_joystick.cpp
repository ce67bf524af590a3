#include "main/playback/key_config_joystick.h"

#include "platform/clock.h"

namespace quillon {

namespace {

int direction(int value, int low, int high) {
    if (value > high)
        return +1;
    if (value < low)
        return -1;
    return 0;
}

} // namespace

QString joystickText(const JoystickRows& rows, const JoystickInputs& inputs) {
    QString text = kNoJoystickInput;
    for (int i = 0; i < Joystick::kMaxDevices; ++i) {
        const QString pad =
            QStringLiteral("パッド") + QString::number(i + 1) + QStringLiteral(": ");
        const JoystickInput& in = inputs[i];
        if (in.horizontal < 0)
            text = pad + QStringLiteral("←");
        else if (in.horizontal > 0)
            text = pad + QStringLiteral("→");
        if (in.vertical < 0)
            text = pad + QStringLiteral("↑");
        else if (in.vertical > 0)
            text = pad + QStringLiteral("↓");
        // The mask holds 32 buttons; a larger count cannot name more of them.
        const int buttons = qMin(rows[i].buttons, 32);
        for (int b = 1; b <= buttons; ++b) {
            if (in.buttons & (quint32(1) << (b - 1)))
                text = pad + QString::number(b) + QStringLiteral("ボタン");
        }
    }
    return text;
}

JoystickTable::JoystickTable(Joystick* joystick, Clock* clock)
    : joystick_(joystick), clock_(clock) {}

void JoystickTable::scan(int deadZone) {
    // A scan that stops early must not leave rows of an earlier scan connected.
    rows_ = JoystickRows{};
    if (!joystick_)
        return;
    for (int id = 0; id < Joystick::kMaxDevices; ++id) {
        if (joystick_->deviceCount() <= 0)
            return;
        JoystickPosition pos;
        if (!joystick_->position(id, pos))
            return;
        JoystickCaps caps;
        if (!joystick_->capabilities(id, caps))
            return;
        JoystickRow& row = rows_[id];
        row.connected = true;
        row.xLow = caps.minX + deadZone;
        row.xHigh = caps.maxX - deadZone;
        row.yLow = caps.minY + deadZone;
        row.yHigh = caps.maxY - deadZone;
        row.buttons = caps.buttons;
    }
}

JoystickInputs JoystickTable::poll() {
    JoystickInputs inputs{};
    if (!joystick_)
        return inputs;
    for (int id = 0; id < Joystick::kMaxDevices; ++id) {
        const JoystickRow& row = rows_[id];
        if (!row.connected)
            continue;
        // An unplugged pad must not read as held to one side, so a failed read is no input.
        JoystickPosition pos;
        if (!joystick_->position(id, pos))
            continue;
        inputs[id].horizontal = direction(pos.x, row.xLow, row.xHigh);
        inputs[id].vertical = direction(pos.y, row.yLow, row.yHigh);
        inputs[id].buttons = pos.buttons;
    }
    return inputs;
}

QString JoystickTable::text() {
    const QString t = joystickText(rows_, poll());
    if (clock_)
        clock_->processEvents();
    return t;
}

} // namespace quillon

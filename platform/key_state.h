#pragma once

namespace quillon {

// Which keys are held down right now, as the input tick polls them. Keys are Qt key codes
// (Qt::Key_F3, Qt::Key_Shift, ...); keypad 4/6 are Qt::Key_4/Qt::Key_6 with keypad true.
class KeyState {
public:
    virtual ~KeyState() = default;
    virtual bool isDown(int qtKey, bool keypad = false) const = 0;
    bool shiftDown() const;
};

} // namespace quillon

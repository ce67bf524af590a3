#pragma once

namespace quillon {

// Which keys are held down, as the input tick polls them. Keys are Qt key codes
// (Qt::Key_F3, Qt::Key_Shift, ...); keypad 4/6 are Qt::Key_4/Qt::Key_6 with keypad true.
// A key counts as down while it is held and, as the classic key poll reported it, when it was
// pressed since the last poll even if it is up again: a quick tap between two polls is seen
// by exactly one poll.
class KeyState {
public:
    virtual ~KeyState() = default;
    virtual bool isDown(int qtKey, bool keypad = false) const = 0;
    // Ends one poll: the presses seen so far no longer count once their keys are up.
    virtual void pollDone() const {}
    bool shiftDown() const;
};

} // namespace quillon

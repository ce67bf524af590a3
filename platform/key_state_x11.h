#pragma once
#include "platform/key_state.h"

#include <array>
#include <memory>
#include <vector>

namespace quillon {

class KeyStateTracker;

// The X keysyms whose keys count as qtKey held, as the input tick asks for it. keypad true:
// the numeric pad only; keypad false: the main keys and, where the pad produces the same key
// (an arrow with Num Lock off, a digit with Num Lock on), the pad as well. Empty for a key that
// has no fixed place on the keyboard.
std::vector<unsigned long> keysymsForQtKey(int qtKey, bool keypad, bool numLock);

// The keyboard state the input tick polls: the physical state of the keys, read from the X
// server (XQueryKeymap), and only while one of the program's windows is active. Where the
// program does not run on X (Wayland, offscreen) the event tracker answers instead. A key
// released over another window (a full-screen window that closed, another program) is thus
// never left held. The key map shows only what is held at the moment it is read, so the
// presses since the last poll come from the event tracker (`presses`). Window thread only.
class X11KeyState final : public KeyState {
public:
    // Reads X when the running application is on X; `fallback` answers otherwise. Both are
    // borrowed and may be null.
    explicit X11KeyState(const KeyState* fallback, const KeyStateTracker* presses = nullptr);
    ~X11KeyState() override;

    bool isDown(int qtKey, bool keypad = false) const override;
    void pollDone() const override;
    // Whether the X server is asked (false: the fallback answers).
    bool readsX() const { return display_ != nullptr; }

private:
    void refresh() const;
    bool keysymDown(unsigned long keysym) const;

    const KeyState* fallback_;
    const KeyStateTracker* presses_;
    void* display_ = nullptr; // Display*, owned by Qt
    // One keymap read serves the many keys of one tick: it holds until control returns to
    // the event loop.
    mutable std::array<char, 32> keys_{};
    mutable bool numLock_ = false;
    std::shared_ptr<bool> fresh_ = std::make_shared<bool>(false);
    unsigned int numLockMask_ = 0;
};

// The keyboard state for this process: X where the program runs on X, the event tracker
// elsewhere (the tracker is kept running for that fallback).
std::unique_ptr<KeyState> makeDesktopKeyState(const KeyStateTracker* tracker);

} // namespace quillon

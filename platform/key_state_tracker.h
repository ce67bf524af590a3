#pragma once
#include "platform/key_state.h"

#include <QObject>
#include <QHash>
#include <QSet>

namespace quillon {

// The keyboard state the input tick polls: an application-wide event filter records the key
// presses and releases delivered to our windows. Everything held is forgotten when the
// application loses the focus or its active window changes (the releases would go elsewhere).
// The fallback where the X server cannot be asked (key_state_x11.h). Window thread only.
class KeyStateTracker final : public QObject, public KeyState {
    Q_OBJECT
public:
    // Installs itself on the running application (when there is one).
    explicit KeyStateTracker(QObject* parent = nullptr);
    ~KeyStateTracker() override;

    // keypad true: held on the numeric pad only; keypad false: held anywhere (a keypad arrow
    // counts as the arrow, as the classic key state did). Shift is also taken from the
    // window system's modifier state, so a Shift held before our window had the focus counts.
    bool isDown(int qtKey, bool keypad = false) const override;
    void pollDone() const override;
    // Pressed since the last pollDone (held or not); auto-repeat does not press again.
    bool pressedSincePoll(int qtKey, bool keypad = false) const;
    // Forgets the held keys and the presses not yet polled.
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pressed {
        int key = 0;
        bool keypad = false;
    };
    QSet<int> down_;       // held keys, any source
    QSet<int> keypadDown_; // held keys pressed on the numeric pad
    mutable QSet<int> pressed_;       // pressed since the last poll, any source
    mutable QSet<int> keypadPressed_; // of those, pressed on the numeric pad
    // What each physical key recorded when it went down. The key code of a release follows the
    // modifiers held at that moment (keypad 6 is Right while Shift is held, 6 after Shift is let
    // go), so a release is matched to its press by the key's scan code.
    QHash<quint32, Pressed> byScanCode_;
};

} // namespace quillon

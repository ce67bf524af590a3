#pragma once
#include <QColor>
#include <QString>

#include <functional>

namespace quillon {

class KeyState;

// What the capture needs of the settings dialog's assignment fields Text14(0 … 16) and of its
// capture timer Timer1. The dialog (or KeyCaptureFields) implements it.
class AssignmentFields {
public:
    virtual ~AssignmentFields() = default;
    virtual void setFieldText(int index, const QString& text) = 0;
    // Capture colour on, or back to the normal window background.
    virtual void setCaptureBackground(int index, bool capturing) = 0;
    virtual void startCaptureTimer(int intervalMs) = 0;
    virtual void stopCaptureTimer() = 0;
};

// Assigning a joystick input to an action on the "キーコンフィグ" page: the focused field
// takes whatever the joystick does; Backspace or Delete empties it. Keyboard keys are never
// assigned.
class KeyCapture {
public:
    static constexpr int kIntervalMs = 30;
    static QColor captureColour() { return QColor(255, 255, 128); }

    // joystickText is asked on every tick (JoystickTable::text in the program).
    KeyCapture(AssignmentFields& fields, const KeyState& keys,
               std::function<QString()> joystickText);

    void focusIn(int index);
    void focusOut(int index);
    // One tick of the capture timer.
    void tick();

    // The field being captured, -1 when none has the focus.
    int focusedIndex() const { return focused_; }

private:
    AssignmentFields& fields_;
    const KeyState& keys_;
    std::function<QString()> joystickText_;
    int focused_ = -1;
};

} // namespace quillon

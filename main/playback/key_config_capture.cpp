#include "main/playback/key_config_capture.h"

#include "main/playback/key_config.h"
#include "main/playback/key_config_joystick.h"
#include "platform/key_state.h"

#include <Qt>

namespace quillon {

KeyCapture::KeyCapture(AssignmentFields& fields, const KeyState& keys,
                       std::function<QString()> joystickText)
    : fields_(fields), keys_(keys), joystickText_(std::move(joystickText)) {}

void KeyCapture::focusIn(int index) {
    if (index < 0 || index >= kKeyActionCount)
        return;
    // Focus can move straight from one field to another before the old one reports its loss.
    if (focused_ >= 0 && focused_ != index)
        fields_.setCaptureBackground(focused_, false);
    focused_ = index;
    fields_.setCaptureBackground(index, true);
    fields_.startCaptureTimer(kIntervalMs);
}

void KeyCapture::focusOut(int index) {
    if (index < 0 || index >= kKeyActionCount)
        return;
    fields_.setCaptureBackground(index, false);
    if (index != focused_)
        return; // a late loss of a field already left
    focused_ = -1;
    fields_.stopCaptureTimer();
}

void KeyCapture::tick() {
    if (focused_ < 0)
        return;
    if (keys_.isDown(Qt::Key_Backspace) || keys_.isDown(Qt::Key_Delete)) {
        fields_.setFieldText(focused_, QString());
        return;
    }
    const int index = focused_;
    const QString text = joystickText_ ? joystickText_() : kNoJoystickInput;
    // Making the text runs pending events, which may have moved the focus meanwhile.
    if (text != kNoJoystickInput && focused_ == index)
        fields_.setFieldText(index, text);
}

} // namespace quillon

#pragma once
#include "main/playback/key_config.h"
#include "main/playback/key_config_capture.h"

#include <QObject>
#include <QPalette>

#include <array>
#include <optional>

class QLineEdit;
class QTimer;

namespace quillon {

// Binds KeyCapture to the dialog's seventeen assignment fields and its capture timer: focus
// changes drive the capture, the timer drives its ticks, and the fields are made read-only so
// typing changes nothing (only the capture writes them). The fields, the timer and keys must
// outlive this object.
class KeyCaptureFields : public QObject, public AssignmentFields {
    Q_OBJECT
public:
    KeyCaptureFields(const std::array<QLineEdit*, kKeyActionCount>& fields, QTimer* timer,
                     const KeyState& keys, std::function<QString()> joystickText,
                     QObject* parent = nullptr);

    // Field i shows assignment i (the dialog opening) / assignment i takes field i (OK).
    void showAssignments(const Settings& s);
    void storeAssignments(Settings& s) const;

    KeyCapture& capture() { return capture_; }

    void setFieldText(int index, const QString& text) override;
    void setCaptureBackground(int index, bool capturing) override;
    void startCaptureTimer(int intervalMs) override;
    void stopCaptureTimer() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLineEdit*, kKeyActionCount> fields_;
    QTimer* timer_;
    std::array<std::optional<QPalette>, kKeyActionCount> normalPalettes_;
    KeyCapture capture_;
};

} // namespace quillon

#include "main/playback/key_config_capture_fields.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>

namespace quillon {

KeyCaptureFields::KeyCaptureFields(const std::array<QLineEdit*, kKeyActionCount>& fields,
                                   QTimer* timer, const KeyState& keys,
                                   std::function<QString()> joystickText, QObject* parent)
    : QObject(parent), fields_(fields), timer_(timer),
      capture_(*this, keys, std::move(joystickText)) {
    for (QLineEdit* field : fields_) {
        field->setReadOnly(true);
        field->installEventFilter(this);
    }
    connect(timer_, &QTimer::timeout, this, [this] { capture_.tick(); });
}

void KeyCaptureFields::showAssignments(const Settings& s) {
    const auto texts = assignmentsOf(s);
    for (int i = 0; i < kKeyActionCount; ++i)
        fields_[i]->setText(texts[i]);
}

void KeyCaptureFields::storeAssignments(Settings& s) const {
    std::array<QString, kKeyActionCount> texts;
    for (int i = 0; i < kKeyActionCount; ++i)
        texts[i] = fields_[i]->text();
    setAssignments(s, texts);
}

void KeyCaptureFields::setFieldText(int index, const QString& text) {
    fields_[index]->setText(text);
}

void KeyCaptureFields::setCaptureBackground(int index, bool capturing) {
    QLineEdit* field = fields_[index];
    std::optional<QPalette>& normal = normalPalettes_[index];
    if (capturing) {
        if (!normal)
            normal = field->palette();
        QPalette p = *normal;
        p.setColor(QPalette::Base, KeyCapture::captureColour());
        field->setPalette(p);
    } else if (normal) {
        field->setPalette(*normal);
        normal.reset();
    }
}

void KeyCaptureFields::startCaptureTimer(int intervalMs) {
    timer_->start(intervalMs);
}

void KeyCaptureFields::stopCaptureTimer() {
    timer_->stop();
}

bool KeyCaptureFields::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (int i = 0; i < kKeyActionCount; ++i) {
            if (fields_[i] != watched)
                continue;
            if (event->type() == QEvent::FocusIn)
                capture_.focusIn(i);
            else
                capture_.focusOut(i);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillon

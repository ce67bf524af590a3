#pragma once
// Takes an engine's widget out of its window to fill the screen, and puts it back where it
// was. The widget is deleted with its original parent even while it is full screen.
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace quillon::engines {

class FullScreenSwitch {
public:
    explicit FullScreenSwitch(QWidget* widget) : widget_(widget) {}

    bool isOn() const { return on_; }
    void set(bool on);

private:
    QWidget* widget_;
    QPointer<QWidget> parent_;
    QRect geometry_;
    bool visible_ = false;
    bool on_ = false;
};

} // namespace quillon::engines

#include "engines/full_screen.h"

namespace quillon::engines {

void FullScreenSwitch::set(bool on) {
    if (on == on_)
        return;
    if (on) {
        parent_ = widget_->parentWidget();
        geometry_ = widget_->geometry();
        visible_ = widget_->isVisible();
        if (parent_) {
            QObject::connect(parent_, &QObject::destroyed, widget_, &QObject::deleteLater,
                             Qt::UniqueConnection);
        }
        widget_->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
        widget_->showFullScreen();
        on_ = true;
        return;
    }
    on_ = false;
    widget_->showNormal();
    widget_->setParent(parent_, Qt::Widget);
    widget_->setGeometry(geometry_);
    widget_->setVisible(visible_);
}

} // namespace quillon::engines

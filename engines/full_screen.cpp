#include "engines/full_screen.h"

#include <QScreen>
#include <QWidget>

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
        QScreen* screen = widget_->screen();
        widget_->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
        // Without a window manager the full-screen state alone leaves the window at its old
        // size: cover the screen the video was on ourselves.
        if (screen)
            widget_->setGeometry(screen->geometry());
        widget_->showFullScreen();
        on_ = true;
        return;
    }
    on_ = false;
    widget_->showNormal();
    widget_->setParent(parent_, Qt::Widget);
    widget_->setGeometry(geometry_);
    widget_->setVisible(visible_);
    // The full-screen window had the focus and is gone: the window the video is back in takes
    // it, or no window of the program would be active and its keys would go unread.
    if (QWidget* window = widget_->window(); window && window != widget_ && window->isVisible())
        window->activateWindow();
}

} // namespace quillon::engines

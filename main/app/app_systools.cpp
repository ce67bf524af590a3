// App builds the system tools: the form menu with its display modes, memory release and tool
// launchers, and where it pops up.
#include "main/app/app.h"

#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/history_menus.h"
#include "main/core/screen_metrics.h"
#include "main/playback/player_window.h"
#include "main/playback/window_behaviour.h"
#include "main/systools/display_mode_menu.h"
#include "main/systools/form_menu.h"
#include "platform/linux_system_figures.h"
#include "platform/xrandr_display_modes.h"

#include "platform/clock.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace quillon {

void App::buildSystools() {
    if (!services_.displayModes) {
        ownDisplayModes_ = std::make_unique<XrandrDisplayModes>();
        services_.displayModes = ownDisplayModes_.get();
    }
    if (!services_.figures) {
        ownFigures_ = std::make_unique<LinuxSystemFigures>();
        services_.figures = ownFigures_.get();
    }
    if (!player_->FormMenu0)
        return;
    formMenu_ = new FormMenu(*player_, services_, paths_.appDir,
                             history_ ? history_->FormMenu5 : nullptr, this);
    DisplayModeMenu* modes = formMenu_->modes();
    modes->hooks.screenPixels = [this] {
        return QSize(screen_.screenWidthTwips / screen_.twipsPerPixelX,
                     screen_.screenHeightTwips / screen_.twipsPerPixelY);
    };
    modes->hooks.relayOut = [this](QSize px) { relayOutForNewDisplayMode(px); };

    formMenu_->watchSurface(player_.get());
    FileListWindow* w = fileList_.get();
    formMenu_->watchSurface(w);
    for (QWidget* c : {static_cast<QWidget*>(w->Command1), static_cast<QWidget*>(w->Command2),
                       static_cast<QWidget*>(w->Command3), static_cast<QWidget*>(w->Command4),
                       static_cast<QWidget*>(w->Label1), static_cast<QWidget*>(w->Label2)})
        formMenu_->watchControl(c);
    // A context-menu request that still reaches the file-list window (the menu key) opens the
    // same menu.
    folderBrowser_->onMainContextMenu = [this](const QPoint& globalPos) {
        formMenu_->prepare();
        formMenu_->popUp(globalPos);
    };
}

void App::relayOutForNewDisplayMode(QSize screenPixels) {
    // The screen has a new size: the work area, the screen figures (the playback timer's
    // screen height among them) and the player's width beside the file list follow it.
    // The window system tells Qt of the new size a little later; wait for it (a while at
    // most), letting events run.
    for (int i = 0; i < 200 && services_.clock; ++i) {
        const QScreen* s = QGuiApplication::primaryScreen();
        if (!s || s->geometry().size() * s->devicePixelRatio() == screenPixels)
            break;
        services_.clock->waitWithEvents(10);
    }
    const bool wide = behaviour_ && behaviour_->wide();
    if (wide)
        behaviour_->wideToggle(); // back to the tiled layout, re-applied below
    const ScreenMetrics fresh = readScreenMetrics(nullptr);
    if (fresh.screenWidthTwips > 0) {
        const int tppX = screen_.twipsPerPixelX;
        const int tppY = screen_.twipsPerPixelY;
        screen_ = fresh;
        // Geometry stays in the twips fixed at start-up.
        screen_.twipsPerPixelX = tppX;
        screen_.twipsPerPixelY = tppY;
    }
    tiling_.top = screen_.workArea.top;
    tiling_.height = screen_.workArea.height();
    tiling_.playerLeft = tiling_.fileListLeft + tiling_.fileListWidth;
    tiling_.playerWidth = screen_.workArea.right - (tiling_.fileListLeft + tiling_.fileListWidth);
    applyTiling();
    if (behaviour_)
        behaviour_->layOut();
    if (wide)
        behaviour_->wideToggle();
    if (settings_.FormSize && *settings_.FormSize == 1) {
        settings_.FormSize = 0;
        player_->showMaximized();
    }
}

} // namespace quillon

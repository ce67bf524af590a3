// App builds the window behaviour, the input tick and the rename tools and connects them.
#include "main/app/app.h"

#include "main/archive/archive_view.h"
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/history_menus.h"
#include "main/mediainfo/rename_tools.h"
#include "main/playback/input_tick.h"
#include "main/playback/item_opener.h"
#include "main/playback/key_config_joystick.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "main/playback/window_behaviour.h"

#include <QListWidget>

namespace quillon {

void App::buildBehaviour() {
    FileListWindow* w = fileList_.get();
    behaviour_ =
        new WindowBehaviour(*player_, *w, *control_, item_, settings_, screen_, tiling_, this);
    WindowBehaviourHooks& b = behaviour_->hooks;
    // Before the player window has loaded, its resizes come from start-up's own placing.
    b.playerLoaded = [this] { return playerLoaded_; };
    b.updateWindowTitle = [this] { opener_->updateWindowTitle(); };
    b.selectedPlayListText = [w] {
        const QListWidgetItem* i = w->List1->currentItem();
        return i && i->isSelected() ? i->text() : QString();
    };
    opener_->hooks.refocusMouseLock = [this] { behaviour_->refocusMouseLock(); };

    folderBrowser_->onWideToggle = [this] { behaviour_->wideToggle(); };
    folderBrowser_->onSplitterDragged = [this](int dx) {
        behaviour_->splitterRelease(dx * screen_.twipsPerPixelX);
    };
    // The default widths: the file-list window back to 171 pixels, the player beside it.
    folderBrowser_->onRestoreDefaultWidths = [this] {
        behaviour_->splitterRelease(-settings_.FormChangeWidth);
    };
    // Hover over a web-mode row names it in the player window's caption.
    const auto webRowHover = [this](const QString& row) {
        const QString caption = QStringLiteral("Quillon - ") + row;
        if (player_->windowTitle() != caption)
            player_->setWindowTitle(caption);
    };
    folderBrowser_->onWebRowHover = webRowHover;
    archive_->onWebRowHover = webRowHover;
    // The end of a switch to file or virtual mode refreshes the caption.
    folderBrowser_->onModeSwitchEnd = [this] { opener_->updateWindowTitle(); };

    tick_ = new InputTick(*player_, *w, *control_, *behaviour_, item_, settings_, screen_,
                          services_.keys, joysticks_.get(), this);
    tick_->inputs.selectPreviousItem = [this] { folderBrowser_->selectPreviousItem(); };
    tick_->inputs.selectNextItem = [this] { folderBrowser_->selectNextItem(); };
    startupHooks.startInputTimer = [this] { tick_->start(); };

    rename_ = new RenameTools(*w, *player_, item_, services_, this);
    rename_->reloadFileList = [this, w] { folderBrowser_->folderTreeChanged(w->Dir1->path()); };
}

} // namespace quillon

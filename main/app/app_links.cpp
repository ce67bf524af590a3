// App connects the parts that offer an operation to the menus and buttons of other parts
// that call it: the form menu's capture and thumbnails, the item context menu's thumbnails,
// and the settings dialog's plug-in list, send-to button and redirect service name.
#include "main/app/app.h"

#include "main/browser/item_context_menu.h"
#include "main/browser/send_to_registration.h"
#include "main/core/settings_dialog.h"
#include "main/pictures/capture.h"
#include "main/systools/form_menu.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

namespace quillon {

void App::linkParts() {
    if (formMenu_ && capture_) {
        formMenu_->hooks.capture = [this] { capture_->captureFrame(); };
        formMenu_->hooks.showThumbnails = [this] { capture_->showForPlayingItem(); };
    }
    if (contextMenu_ && capture_) {
        // 1 is the folder tree's folder; a file-list row is a movie or Flash file, or a
        // folder when the list shows one.
        contextMenu_->hooks.showThumbnails = [this](int sourceMode, const QString& path) {
            if (sourceMode == 1 || QFileInfo(path).isDir())
                capture_->showForFolder(path);
            else
                capture_->showForMovie(path);
        };
    }

    SettingsDialogHooks& s = settingsDialogHooks;
    if (pluginControl_) {
        s.fillPluginList = [this](QListWidget& list) { list.addItems(pluginListLines()); };
    }
    s.sendToCaption = [this] { return sendto::buttonCaption(paths_); };
    // The button's caption says what a press does; the caption that follows is read back
    // from the launcher's presence.
    s.toggleSendTo = [this] {
        const QString caption = settingsDialog_ && settingsDialog_->Command8
                                    ? settingsDialog_->Command8->text()
                                    : sendto::buttonCaption(paths_);
        sendto::pressButton(caption, paths_, services_.dialogs);
    };
    s.redirectServiceName = [this] { return settings_.LinkRedirectHost2; };
}

} // namespace quillon

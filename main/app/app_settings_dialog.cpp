// App opens the settings dialog from the file list's "設定" button and connects it to the
// running program.
#include "main/app/app.h"

#include "main/archive/archive_view.h"
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/core/settings_dialog.h"
#include "main/playback/key_config_joystick.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"

namespace quillon {

void App::buildSettingsDialog() {
    folderBrowser_->onOpenSettingsDialog = [this] { openSettingsDialog(); };
}

void App::openSettingsDialog() {
    if (settingsDialog_) {
        settingsDialog_->raise();
        settingsDialog_->activateWindow();
        return;
    }
    SettingsDialogHooks h;
    h.setPlaybackRate = [this](double rate) {
        if (item_.newerEngine) {
            if (engines_.newer)
                engines_.newer->setRate(rate);
        } else if (engines_.older) {
            engines_.older->setRate(rate);
        }
    };
    h.reportArchiveLibraries = [this](QListWidget& list) {
        if (archive_)
            archive_->reportArchiveLibraries(list);
    };
    h.joystickText = [this] { return joysticks_ ? joysticks_->text() : QString(); };
    h.setFlashQuality = [this](const QString& q) {
        if (control_)
            control_->setFlashQuality(q);
    };
    // The plug-in list, the send-to button and the redirect service name (app_links.cpp).
    h.fillPluginList = settingsDialogHooks.fillPluginList;
    h.sendToCaption = settingsDialogHooks.sendToCaption;
    h.toggleSendTo = settingsDialogHooks.toggleSendTo;
    h.redirectServiceName = settingsDialogHooks.redirectServiceName;
    h.closed = [this] {
        if (settingsDialog_)
            settingsDialog_->deleteLater();
        settingsDialog_ = nullptr;
    };
    settingsDialog_ = new SettingsDialog(settings_, services_, paths_, player_.get(),
                                         fileList_.get(), std::move(h), scriptTable_);
    settingsDialog_->setMachineDefaults({paths_.systemRoot, paths_.tempDir, paths_.desktopDir});
    settingsDialog_->loadDialog();
}

} // namespace quillon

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
#include "platform/dialogs.h"
#include "platform/priority.h"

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
    h.setPriority = [this](int cpuPriority) { applyPriority(cpuPriority); };
    h.closed = [this] {
        if (settingsDialog_)
            settingsDialog_->deleteLater();
        settingsDialog_ = nullptr;
    };
    settingsDialog_ = new SettingsDialog(settings_, services_, paths_, player_.get(),
                                         fileList_.get(), std::move(h), scriptTable_);
    // The default work folder's parent is shown (and checked to exist) by the dialog.
    if (settings_.ArcTempDir == paths_.arcTempDefault)
        AppPaths::makePrivateFolder(paths_.arcTempDefault);
    settingsDialog_->setMachineDefaults({paths_.systemRoot, arcTempDefault(paths_), paths_.desktopDir});
    settingsDialog_->loadDialog();
}

void App::applyPriority(int cpuPriority) {
    const ProcessPriority p = priorityFromSetting(cpuPriority);
    if (!niceBroker_)
        niceBroker_ = makeRealtimeKitBroker();
    if (setProcessPriority(p, niceBroker_.get()) == PriorityOutcome::Applied ||
        priorityRefusalSaid_ || !services_.dialogs)
        return;
    priorityRefusalSaid_ = true;
    QString text;
    switch (p) {
    case ProcessPriority::High:
        text = QStringLiteral("プロセスの優先順位を「高」にできませんでした。\n"
                              "一般のユーザーが優先順位を上げるには RealtimeKit (rtkit) が要ります。");
        break;
    case ProcessPriority::Idle:
        text = QStringLiteral("プロセスの優先順位を「低」にしませんでした。\n"
                              "下げた優先順位を元に戻すには RealtimeKit (rtkit) が要るため、"
                              "「通常」のままにします。");
        break;
    case ProcessPriority::Normal:
        text = QStringLiteral("プロセスの優先順位を「通常」に戻せませんでした。\n"
                              "次に起動したときに「通常」になります。");
        break;
    }
    services_.dialogs->message(text + QStringLiteral("\n設定はそのまま残します。"),
                               QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace quillon

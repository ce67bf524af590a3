// App builds the save and load slots and the frame controller and connects them.
#include "main/app/app.h"

#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/playback/engines.h"
#include "main/playback/frame_controller.h"
#include "main/playback/item_opener.h"
#include "main/playback/play_list.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "main/playback/save_slots.h"

#include <QMenu>
#include <QSlider>
#include <QTimer>

namespace quillon {

void App::buildSlots() {
    FileListWindow* w = fileList_.get();
    slots_ = new SaveSlots(*player_, item_, ini_, this);
    SaveSlotsHooks& s = slots_->hooks;
    s.clearReselectFlags = [w] {
        w->reselectRequest = false;
        w->folderMatch = false;
    };
    s.switchToFileMode = [this] { folderBrowser_->switchMode(0); };
    s.goToFolder = [this](const QString& folder) { folderBrowser_->goToFolder(folder); };
    s.selectFirstRowStartingWith = [w](const QString& prefix) {
        ListBox* list = w->List1;
        for (int row = 0; row < list->count(); ++row) {
            if (!list->item(row)->text().startsWith(prefix, Qt::CaseSensitive))
                continue;
            // Already selected (the listing marked the current item's row): chosen again, so
            // that it opens.
            if (list->selectedRow() == row)
                list->setCurrentRow(-1);
            list->setCurrentRow(row);
            return true;
        }
        return false;
    };
    s.setFlashSeekBar = [this](int frame) { player_->Slider1->setValue(frame); };
    s.onLoaded = [this](int slot, qint32 at) {
        log(QStringLiteral("slot loaded\t%1\t%2").arg(slot).arg(at));
        if (config_.testLogPath.isEmpty())
            return;
        // For process tests: where the engine stands once the seek has had time to land.
        QTimer::singleShot(1000, this, [this] {
            double pos = -1;
            if (item_.kind == ItemKind::Media && !item_.newerEngine && engines_.older)
                pos = engines_.older->currentPosition();
            else if (item_.kind == ItemKind::Media && engines_.newer)
                pos = engines_.newer->currentPosition();
            else if (item_.kind == ItemKind::Flash && engines_.flash)
                pos = engines_.flash->currentFrame();
            const int state = engines_.older ? engines_.older->playState() : -1;
            log(QStringLiteral("slot position\t%1\t%2").arg(pos, 0, 'f', 2).arg(state));
        });
    };

    if (!config_.testLogPath.isEmpty())
        logSlotControls();

    frameController_ = new FrameController(*player_, *control_, settings_, this);
    control_->hooks.openFrameController = [this] { frameController_->open(); };
    opener_->hooks.closeFrameController = [this] { frameController_->close(); };
    playList_->closeFrameController = [this] { frameController_->close(); };
}

namespace {
QString screenCentre(const QWidget* w, const QRect& r) {
    const QPoint c = w->mapToGlobal(r.center());
    return QStringLiteral("%1\t%2").arg(c.x()).arg(c.y());
}
} // namespace

// For process tests that click the labels and entries: where they are on the screen, once
// start-up has placed the windows (see logSlotLabels) and whenever a slot menu has popped up.
void App::logSlotControls() {
    const auto centre = screenCentre;
    for (const bool save : {true, false}) {
        QMenu* menu = save ? player_->SaveMenuOpen : player_->LoadMenuOpen;
        connect(menu, &QMenu::aboutToShow, this, [this, menu, save, centre] {
            QTimer::singleShot(0, this, [this, menu, save, centre] {
                QString line = QStringLiteral("slot menu\t") +
                               (save ? QStringLiteral("save") : QStringLiteral("load"));
                const auto& entries = save ? player_->SaveMenu : player_->LoadMenu;
                for (int n = 1; n <= 6; ++n)
                    line += u'\t' + centre(menu, menu->actionGeometry(entries[n]));
                log(line);
            });
        });
    }
}

// Start-up runs the event loop on its way (the first open, the web engine), and the last
// tiling moves and resizes the windows only at its end: the labels' places are known once
// it has shown them.
void App::logSlotLabels() {
    log(QStringLiteral("slot labels\t") + screenCentre(player_->Label2, player_->Label2->rect()) +
        u'\t' + screenCentre(player_->Label1, player_->Label1->rect()));
}

} // namespace quillon

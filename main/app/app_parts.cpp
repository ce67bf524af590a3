// App builds the parts and connects their hooks to each other.
#include "main/app/app.h"

#include "main/archive/archive_view.h"
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/folder_tree.h"
#include "main/browser/history_menus.h"
#include "main/core/shutdown.h"
#include "main/pictures/picture_view.h"
#include "main/playback/item_opener.h"
#include "main/playback/key_config_joystick.h"
#include "main/playback/play_list.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "main/playback/web_address_bar.h"
#include "main/web/link_harvester.h"
#include "main/web/web_list.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QPushButton>

namespace quillon {

void App::buildParts() {
    FileListWindow* w = fileList_.get();
    const auto open = [this](const QString& t) { openFromOutside(t); };

    folderBrowser_ = new FolderBrowser(*w, settings_, paths_, services_, item_, this);
    pictures_ = std::make_unique<PictureView>(*player_, item_);
    opener_ = new ItemOpener(*player_, *pictures_, item_, settings_, paths_, services_, this);
    history_ = std::make_unique<HistoryMenus>();
    archive_ = new ArchiveView(*w, settings_, paths_, services_, this);
    control_ =
        new PlayerControl(*player_, item_, settings_, paths_, services_, config_.waveOut, this);
    playList_ = new PlayList(*w, *player_, settings_, *control_, this);
    webBar_ = new WebAddressBar(*player_, services_, this);
    joysticks_ = std::make_unique<JoystickTable>(config_.joystick, services_.clock);

    folderBrowser_->onOpenFromOutside = open;
    folderBrowser_->onOpenItem = [this](const QString& path, const QString& name, int origin) {
        opener_->openItem(path, name, origin);
    };
    folderBrowser_->onFolderHistoryAdd = [this](const QString& f) {
        history_->addToFolderHistory(f);
    };
    folderBrowser_->isPlayerWindowActive = [this] { return player_->isActiveWindow(); };
    history_->onOpenFromOutside = open;
    archive_->openItem = [this](const QString& path, const QString& name, int origin) {
        opener_->openItem(path, name, origin);
    };
    archive_->isPlayerWindowActive = [this] {
        return player_->isActiveWindow() || fileList_->isActiveWindow();
    };
    startupHooks.openArchiveEntryAtStartup = [this](const QString& entry) {
        archive_->openEntryAtStartup(entry);
    };
    startupHooks.raisePauseWhenOpen = [this] { control_->raisePauseWhenOpen(); };
    startupHooks.prepareStatusDisplay = [this] { control_->prepareStatusDisplay(); };
    startupHooks.scanJoysticks = [this] { joysticks_->scan(kJoystickDeadZone); };

    const auto selectedText = [w] {
        const QListWidgetItem* i = w->List1->currentItem();
        return i && i->isSelected() ? i->text() : QString();
    };
    control_->hooks.selectedPlayListText = selectedText;
    playList_->selectPreviousItem = [this] { folderBrowser_->selectPreviousItem(); };
    playList_->selectNextItem = [this] { folderBrowser_->selectNextItem(); };
    webBar_->isWebMode = [w] { return w->listMode == 1; };
    webBar_->addToPlayList = [this](const QString& a) { playList_->addAddress(a); };

    ItemOpenerHooks& h = opener_->hooks;
    h.openFromOutside = open;
    h.listMode = [w] {
        switch (w->listMode) {
        case 1:
            return ListMode::Web;
        case 2:
            return ListMode::VirtualFolder;
        default:
            return ListMode::File;
        }
    };
    h.listFolder = [w] { return w->Dir1->path(); };
    h.selectedPlayListText = selectedText;
    h.showTimeInTitle = [this] { control_->showTimeInTitle(); };
    h.resetStatusDisplay = [this](bool switchOff) { control_->resetStatusDisplay(switchOff); };
    // The file history records what the path list now points at. A followed shortcut never
    // gets this far; its target does, when it is opened from the list in turn.
    h.syncPathListSelection = [this, w] {
        w->List2->setCurrentRow(w->List1->currentRow());
        if (const QListWidgetItem* row = w->List2->currentItem())
            history_->addToFileHistory(row->text());
    };
    h.repaintFileList = [w] { w->List1->repaint(); };
    h.onOpenArchive = [this](const QString& path, const QString&, const QString&) {
        archive_->open(path);
    };
    h.onHideArchiveFrame = [this] { archive_->close(); };
    h.archiveLibraryPresent = [this](const QString& kind) {
        return archive_->libraryPresentFor(kind);
    };
}

} // namespace quillon

namespace quillon {

void App::runExitSequence() {
    FileListWindow* w = fileList_.get();
    const EngineSet e = engines_;
    ExitInputs in;
    in.releaseStatusDisplay = [this] { control_->releaseStatusDisplay(); };
    in.saveWebList = [this](QString* error) { return webList_->saveQuietly(error); };
    in.reportNotSaved = [this](const QString& message) {
        if (services_.dialogs)
            services_.dialogs->message(message, QStringLiteral("注意"), MsgButtons::Ok,
                                       MsgIcon::Warning);
    };
    in.linkViewFlag = [this] { return harvester_->linkViewFlag; };
    in.searchEntries = [w] {
        QStringList out;
        for (int i = 0; i < w->Combo1->count(); ++i)
            out << w->Combo1->itemText(i);
        return out;
    };
    in.webMode = [w] { return w->listMode == 1; };
    in.linkViewButtonVisible = [w] { return w->Command10 && !w->Command10->isHidden(); };
    in.archiveFrameShown = [w] { return w->archiveFrameShown(); };
    in.archivePath = [this] { return archive_->openArchivePath(); };
    in.archiveSelectedEntry = [this] { return archive_->selectedEntryPath(); };
    in.playListSelectedText = [w] {
        const QListWidgetItem* i = w->List1->currentItem();
        return i && i->isSelected() ? i->text() : QString();
    };
    in.playListSelectedPath = [w] {
        const int row = w->List1->currentRow();
        return row >= 0 && row < w->List2->count() ? w->List2->item(row)->text() : QString();
    };
    in.tilingFlag = [this] { return tiling_.flush ? 1 : 0; };
    if (e.older) {
        in.olderFileName = [e] { return e.older->fileName(); };
        in.olderPosition = [e] { return e.older->currentPosition(); };
    }
    if (e.newer) {
        in.newerUrl = [e] { return e.newer->url(); };
        in.newerPlaylistCount = [e] { return e.newer->playlistCount(); };
        in.newerPosition = [e] { return e.newer->currentPosition(); };
    }
    if (e.flash) {
        in.flashMovie = [e] { return e.flash->movie(); };
        in.flashFrame = [e] { return e.flash->currentFrame(); };
    }
    if (e.browser)
        in.browserLocation = [e] { return e.browser->locationUrl(); };
    in.quickStartTime = [this] { return opener_->quickStartTime(); };
    in.unloadMedia = [e] {
        if (e.newer)
            e.newer->clearPlaylist();
        if (e.older)
            e.older->setFileName(QString());
    };
    in.unloadWindows = [this] { fileList_->hide(); };
    // The process ends through App's quit once the close has gone through.
    ExitSequence(settings_, paths_, item_, *services_.keys, ini_, history_.get(), std::move(in))
        .run();
}

} // namespace quillon

// App builds web mode: the downloader's main-program side, the link view, and their hooks in
// the item opener and Open from outside.
#include "main/app/app.h"

#include "common/textfile.h"
#include "main/browser/file_list_window.h"
#include "main/playback/item_opener.h"
#include "main/web/link_harvester.h"
#include "main/web/page_fetch.h"
#include "main/web/pre_reading.h"
#include "main/web/web_list.h"
#include "main/browser/folder_browser.h"

#include <QAction>

#include <QTimer>

namespace quillon {

void App::buildWeb() {
    FileListWindow* w = fileList_.get();
    fetcher_ = new PageFetcher(*w, paths_, settings_, services_, this);
    harvester_ = new LinkHarvester(*w, settings_, paths_, services_, *fetcher_, this);
    webList_ = new WebList(*w, settings_, paths_, services_, *fetcher_, *harvester_, this);
    webPictures_ =
        new WebPictures(*w, settings_, paths_, services_, config_.engineFactory, this);

    LinkViewHooks& lv = harvester_->hooks;
    lv.saveWebList = [this] { webList_->save(); };
    lv.loadWebList = [this] { webList_->load(); };
    lv.writeCachePages = [this] {
        webPictures_->writePages(PicturePageMode::Cache, settings_.WebCashOnce);
    };
    lv.closePreReading = [this] { webPictures_->closePreReading(); };
    lv.setHarvestMenuVisible = [this](bool visible) {
        webList_->WebListMake->setVisible(visible);
        webList_->websen5->setVisible(visible);
    };
    webList_->openInBrowser = [this](const QString& address) {
        item_.browserOpen = true;
        opener_->openItem(address, address, 0);
        item_.browserOpen = false;
    };
    webList_->showThumbnailPages = [this] {
        webPictures_->writePages(PicturePageMode::Thumbnail, settings_.WebThumbnailsOnce);
    };

    // The mode buttons: entering web mode shows the web list; leaving it saves the list when
    // it was showing; every switch closes the pre-reading and the downloader.
    FolderBrowser* fb = folderBrowser_;
    fb->onEnterWebMode = [this] {
        webList_->load();
        harvester_->linkViewFlag = false;
    };
    fb->onLeavingWebMode = [this](bool inWebList) {
        if (inWebList)
            webList_->save();
        harvester_->linkViewFlag = false;
    };
    fb->onCloseWebPageWindow = [this] { webPictures_->closePreReading(); };
    fb->onModeSwitchEnd = [this, before = fb->onModeSwitchEnd] {
        if (before)
            before();
        fetcher_->closeDownloader();
    };
    // The file list's right click in web mode (the choice by list mode is made in
    // buildContextMenu).
    webModeFileListMenu = [this](int row, const QPoint& pos) { webList_->rightClick(row, pos); };

    ItemOpenerHooks& h = opener_->hooks;
    h.closeDownloader = [this] { fetcher_->closeDownloader(); };
    h.fetchHead = [this](const QString& url) -> std::optional<QByteArray> {
        fetcher_->setPhase(PageFetcher::MediaCheck);
        fetcher_->startProgress();
        const QString head = fetcher_->headFetch(url, 1023);
        if (head.isEmpty()) {
            // No answer in the downloader's time: the check is over, and so is its caption.
            fetcher_->closeDownloader();
            return std::nullopt;
        }
        return textfile::encode(head);
    };
    h.downloadToFile = [this](const QString& url, const QString& file) {
        return !fetcher_->pageFetch(url, file);
    };

    OpenTargets& t = openTargets;
    t.closeDownloader = [this, w] {
        w->Timer2->stop();
        fetcher_->closeDownloader();
    };
    t.clearLinkViewFlag = [this] { harvester_->linkViewFlag = false; };
    t.openLinkView = [this](const QString& page) { harvester_->openLinkView(page); };
    t.harvestLinks = [this](const QString& page, const QString& pattern) {
        harvester_->harvestPage({pattern, QString(), QString(), QString(), QString()}, page);
    };
    t.returnToPlainWebMode = [this] { harvester_->leaveLinkView(); };
    t.expandRange = [this](const QString& text) { return harvester_->expandIntoLists(text); };
}

} // namespace quillon

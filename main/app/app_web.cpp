// App builds web mode: the downloader's main-program side, the link view, and their hooks in
// the item opener and Open from outside.
#include "main/app/app.h"

#include "common/textfile.h"
#include "main/browser/file_list_window.h"
#include "main/playback/item_opener.h"
#include "main/web/link_harvester.h"
#include "main/web/page_fetch.h"

#include <QTimer>

namespace quillon {

void App::buildWeb() {
    FileListWindow* w = fileList_.get();
    fetcher_ = new PageFetcher(*w, paths_, settings_, services_, this);
    harvester_ = new LinkHarvester(*w, settings_, paths_, services_, *fetcher_, this);

    ItemOpenerHooks& h = opener_->hooks;
    h.closeDownloader = [this] { fetcher_->closeDownloader(); };
    h.fetchHead = [this](const QString& url) -> std::optional<QByteArray> {
        fetcher_->setPhase(PageFetcher::MediaCheck);
        fetcher_->startProgress();
        const QString head = fetcher_->headFetch(url, 1023);
        if (head.isEmpty())
            return std::nullopt;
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

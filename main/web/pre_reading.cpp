#include "main/web/pre_reading.h"

#include "engines/browser_engine.h"
#include "main/browser/file_list_window.h"
#include "main/core/app_paths.h"
#include "main/core/settings.h"
#include "main/playback/engines.h"
#include "platform/shell.h"

#include <QVBoxLayout>

namespace quillon {

WebPictures::WebPictures(FileListWindow& window, const Settings& settings, const AppPaths& paths,
                         Services services, EngineFactory* engines, QObject* parent)
    : QObject(parent), w_(window), settings_(settings), paths_(paths), services_(services),
      engines_(engines) {}

WebPictures::~WebPictures() {
    closePreReading();
}

void WebPictures::writePages(PicturePageMode mode, int perPage) {
    pageCount_ = writePicturePages(w_.List1->texts(), mode, perPage, paths_.dataDir, paths_.dataDir,
                                   settings_.WebImageHost);
    if (mode == PicturePageMode::Thumbnail) {
        if (services_.shell)
            services_.shell->open(paths_.dataDir + picturePageName(mode, 1));
        return;
    }
    startPreReading();
}

void WebPictures::startPreReading() {
    closePreReading();
    if (!engines_)
        return;
    // The cache pages are the program's own: shown through its page scheme, their pictures
    // load from the web as into any web page.
    for (int page = 1; page <= qMax(1, pageCount_); ++page)
        engines::registerOwnPage(paths_.dataDir + picturePageName(PicturePageMode::Cache, page));
    auto* win = new QWidget(nullptr, Qt::Tool);
    win->setAttribute(Qt::WA_DontShowOnScreen);
    win->setWindowTitle(QStringLiteral("先読み"));
    BrowserEngine* b = engines_->makeBrowserEngine(win);
    auto* layout = new QVBoxLayout(win);
    layout->addWidget(b);
    window_ = win;
    browser_ = b;
    connect(b, &BrowserEngine::statusTextChanged, this, &WebPictures::onStatusText);
    // One page only: it is visited once, and the window closes after it.
    if (pageCount_ <= 1) {
        nextPage_ = 2;
        navigate(1);
    } else {
        nextPage_ = 3;
        navigate(2);
    }
}

void WebPictures::navigate(int page) {
    if (browser_)
        browser_->navigate(paths_.dataDir + picturePageName(PicturePageMode::Cache, page));
}

void WebPictures::onStatusText(const QString& text) {
    if (text != QStringLiteral("ページが表示されました") || !window_)
        return;
    if (nextPage_ == 2) {
        closePreReading();
        return;
    }
    if (nextPage_ > pageCount_)
        nextPage_ = 1;
    navigate(nextPage_);
    ++nextPage_;
}

void WebPictures::closePreReading() {
    if (!window_)
        return;
    QWidget* win = window_;
    window_ = nullptr;
    browser_ = nullptr;
    // It may be the browser's own signal that is running now.
    win->hide();
    win->deleteLater();
}

} // namespace quillon

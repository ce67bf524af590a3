#pragma once
#include "main/web/picture_pages.h"
#include "platform/services.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace quillon {

class BrowserEngine;
class EngineFactory;
class FileListWindow;
struct AppPaths;
struct Settings;

// Writing picture pages from the file list, and the pre-reading window: a hidden window with
// a browser of its own that visits the cache pages 2, 3, ..., P, 1, each once the one before
// has been displayed, so the pictures are fetched ahead of the user. Window thread only.
class WebPictures : public QObject {
    Q_OBJECT
public:
    WebPictures(FileListWindow& window, const Settings& settings, const AppPaths& paths,
                Services services, EngineFactory* engines, QObject* parent = nullptr);
    ~WebPictures() override;

    // Writes the pages for the file list's pictures. Thumbnail pages: the first is opened with
    // the desktop's browser. Cache pages: the pre-reading starts.
    void writePages(PicturePageMode mode, int perPage);
    // Unloads the pre-reading window when it is open.
    void closePreReading();

    bool preReading() const { return window_ != nullptr; }
    int pageCount() const { return pageCount_; }
    BrowserEngine* preReadingBrowser() const { return browser_; }

private:
    void startPreReading();
    void onStatusText(const QString& text);
    void navigate(int page);

    FileListWindow& w_;
    const Settings& settings_;
    const AppPaths& paths_;
    Services services_;
    EngineFactory* engines_;
    int pageCount_ = 0;
    int nextPage_ = 3;
    QPointer<QWidget> window_;
    QPointer<BrowserEngine> browser_;
};

} // namespace quillon

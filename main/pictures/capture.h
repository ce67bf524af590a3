#pragma once
// Frame capture ("キャプチャー") and thumbnails ("サムネールの表示"). Both open the item a
// second time in the capture window, with engines of its own, set the wanted position there
// and grab that engine's frame; "a changed frame" is a grab that differs from the one before.
#include "main/pictures/thumbnail_plan.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace quillon {

class Clock;
class Dialogs;
class EngineFactory;
class FlashEngine;
class OlderMediaEngine;
class PlayerWindow;
struct Settings;

// The capture window "キャプチャー中...": a grabbing older media engine (`MediaPlayer1`), a
// second one that is only given the file name (`MediaPlayer2`), a Flash engine and the two
// picture boxes. Made on demand; the engines are null without an engine factory.
class CaptureWindow : public QWidget {
    Q_OBJECT
public:
    CaptureWindow(EngineFactory* factory, const QString& appDir);
    ~CaptureWindow() override;
    OlderMediaEngine* MediaPlayer1 = nullptr;
    OlderMediaEngine* MediaPlayer2 = nullptr;
    FlashEngine* ShockwaveFlash1 = nullptr;
    QLabel* Picture1 = nullptr;
    QImage Picture2; // the previous grab, for change detection
    // Empties the engines (the Flash engine loads the application folder, then nothing).
    void unload();

private:
    QString appDir_;
};

// The thumbnail window "サムネール - " + source: an icon view and the hidden list of the
// positions of frame thumbnails. Closing it discards it (and ends a run in progress).
class ThumbnailWindow : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailWindow(QWidget* parent = nullptr);
    QListWidget* ListView1 = nullptr;
    QStringList List1; // positions, in thumbnail order (frame thumbnails only)
    QLabel* progress = nullptr;
    QString source;
    bool closed = false;
    // A click on item `index` (0-based), as the release of the mouse acts on it.
    std::function<void(int index)> onActivate;
    void addThumbnail(const QImage& image, const QString& text);

protected:
    void closeEvent(QCloseEvent* e) override;
};

// What capture and thumbnails reach outside themselves; App fills it.
struct CaptureHooks {
    EngineFactory* engines = nullptr;
    Clock* clock = nullptr;
    Dialogs* dialogs = nullptr;
    QString appDir;
    QSize workAreaPixels;                  // the desktop's work area
    std::function<void(bool enabled)> enableWindows; // the player and file-list windows
    // Opens a path in the player window (Open from outside) and brings it to the front.
    std::function<void(const QString& path)> openPath;
};


class CaptureAndThumbnails : public QObject {
    Q_OBJECT
public:
    CaptureAndThumbnails(PlayerWindow& player, const Settings& settings, QObject* parent = nullptr);
    ~CaptureAndThumbnails() override;
    CaptureHooks hooks;

    // "キャプチャー": the frame now shown (video or Flash) saved as the next free numbered
    // bitmap beside the CapSaveFileName template. Returns the file written, empty for none.
    QString captureFrame();

    // "サムネールの表示" for a folder (one thumbnail per picture, Flash movie or movie) and
    // for one movie or Flash movie (frames at regular steps). The thumbnail window shows them
    // as they come; closing it stops the run.
    void showForFolder(const QString& folder);
    void showForMovie(const QString& path);
    // For the item playing in the player window (video or Flash), nothing for other items.
    void showForPlayingItem();

    ThumbnailWindow* thumbnailWindow() const { return thumbs_; }

    // Grabs a frame of the grabbing engine that differs from the previous grab (up to 26
    // tries, 100 ms apart); the last grab when none differs.
    QImage grabChangedFrame(CaptureWindow& cw);

private:
    void wait(int ms);
    // The capture window shown around its Flash engine only, sized to `size`.
    void showFlashEngine(FlashEngine* f, QSize size);
    // Until the movie is loaded (false when it fails or takes too long).
    bool waitForFlashMovie(FlashEngine* f);
    // Goes to a frame (kept within the movie) and waits until the engine shows it.
    void goToFlashFrame(FlashEngine* f, int frame);
    CaptureWindow* openCaptureWindow();
    void closeCaptureWindow();
    ThumbnailWindow* freshThumbnailWindow(const QString& source);
    void finishRun();
    void movieRun(const QString& path);
    void flashRun(const QString& path);
    void folderRun(const QString& folder);
    void activate(int index);
    thumbs::Settings planSettings() const;

    PlayerWindow& player_;
    const Settings& settings_;
    CaptureWindow* capture_ = nullptr;
    QPointer<ThumbnailWindow> thumbs_;
};

} // namespace quillon

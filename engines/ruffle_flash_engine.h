#pragma once
// The Flash engine that draws the movie: Ruffle (the Flash Player emulator, WebAssembly) in a
// Qt WebEngine view, fed through the "quillon-flash:" scheme. Contract, beside FlashEngine's:
// - The SWF header reader is the source of truth for the frame count, rate, size and
//   background; Ruffle only says when the movie is loaded (ready state 4).
// - frameNum/currentFrame are the frame the picture shows. The host page runs Ruffle on a
//   clock of its own that lets exactly one frame pass at a time (at the movie's rate while
//   playing, wrapping with loop) and reports each frame once it is drawn. gotoFrame stops the
//   movie and steps it forward to a later frame; an earlier one (and 0) reloads the movie
//   paused at its start and steps on from there, as Ruffle cannot seek. The counter moves
//   with the picture, not ahead of it.
// - The background (the override, else the movie's own colour) is the CSS background of the
//   player under Ruffle's transparent stage, so a change shows at once. Quality is handed to
//   Ruffle when a movie loads (setMovie or a rewind): Ruffle's script interface takes it only
//   then, so a change while a movie shows takes effect at its next load.
// - A movie that cannot be read, or that Ruffle fails to load within a while, reports error()
//   (errorDescription says why) and the view shows the program's own message in its place.
// - grabFrame is the view's own picture of the page (not the screen's, which other windows
//   may cover).
// - The web view (and the web module) starts on the first movie, not at construction. Should
//   the page fail to start (no WebEngine module, a crashed renderer), the engine goes on as the
//   timeline engine.
// - Only local files are drawn by Ruffle; http(s) movies go to the timeline engine.
// Window thread only.
#include "engines/engine_interfaces.h"
#include "engines/swf_header.h"

#include <optional>

class QLabel;
class QStackedLayout;
class QTimer;

namespace quillon::engines {

class FlashPage;
class SwfFlashEngine;

class RuffleFlashEngine : public FlashEngine {
    Q_OBJECT
public:
    explicit RuffleFlashEngine(QString ruffleDir, QWidget* parent = nullptr);
    ~RuffleFlashEngine() override;

    void setMovie(const QString& path) override;
    QString movie() const override { return movie_; }
    bool loop() const override;
    void setLoop(bool on) override;
    int frameNum() const override;
    void setFrameNum(int frame) override { gotoFrame(frame); }
    int currentFrame() const override { return frameNum(); }
    int totalFrames() const override;
    bool isPlaying() const override;
    void setPlaying(bool on) override { on ? play() : stop(); }
    void gotoFrame(int frame) override;
    void play() override;
    void stop() override;
    QString backgroundColorText() const override { return bgText_; }
    void setBackgroundColorText(const QString& hex) override;
    void setBackgroundColor(int rgb) override;
    QString quality() const override { return quality_; }
    void setQuality(const QString& quality) override;
    int readyState() const override;
    QImage grabFrame() override;
    QString errorDescription() const override { return error_; }

    // The timeline engine took over (the page could not start, or a remote movie).
    bool usingTimeline() const { return timelineActive_; }
    // The web view has been made (for the lazy-start checks).
    bool viewStarted() const { return page_ != nullptr; }
    const SwfHeader& header() const { return header_; }

private:
    void ensureView();
    void loadIntoPage(bool play);
    void pageMessage(const QString& json);
    void pageFailed();
    void fail(const QString& text);
    void setReady(int state);
    void runJs(const QString& script);
    QString backgroundCss() const;
    SwfFlashEngine* timeline();
    void handToTimeline(bool forThisMovieOnly);

    QString ruffleDir_;
    QStackedLayout* stack_;
    FlashPage* page_ = nullptr; // its widget is a child of this engine
    QWidget* view_ = nullptr;
    SwfFlashEngine* timeline_ = nullptr;
    bool timelineActive_ = false;
    bool pageBroken_ = false;
    bool pageReady_ = false;
    bool loadPending_ = false;
    bool pendingPlay_ = false;
    QTimer* loadTimeout_;
    QLabel* notice_ = nullptr; // the message for a movie that cannot be played

    QString movie_;
    QString movieKey_;
    SwfHeader header_;
    QString error_;
    QString bgText_;
    std::optional<quint32> bgOverride_;
    QString quality_ = QStringLiteral("high");
    int ready_ = Loading;
    int frame_ = 0;
    bool playing_ = false;
    bool loop_ = true;
    bool playWhenReady_ = false;
    bool rewinding_ = false;
    int seekAfterRewind_ = -1; // the frame a reload steps on to once it stands at the start
};

// Which Flash engine the program uses: Ruffle's when its files are present and WebEngine is
// built in, unless QUILLON_FLASH_ENGINE=timeline; the timeline engine otherwise.
FlashEngine* makeFlashEngine(QWidget* parent);

} // namespace quillon::engines

#pragma once
// The four outside engines the player window hosts, as abstract widgets. Callers include
// "main/playback/engines.h"; the classes live here so that their meta-objects are built once,
// in quillon_engines, and both the real engines and the test doubles derive from them.
//
// Common contract:
// - Every call is made on the GUI thread. No call blocks on the network: loading is
//   asynchronous and its outcome arrives as signals.
// - A call that cannot take effect (nothing loaded, no engine library in this build, a value
//   the engine rejects) does nothing and returns the last known or empty value; nothing throws
//   and nothing shows a message. Failures of loading surface as the error signals.
// - Each engine is a QWidget the player window places and shows; "visible" and "enabled" are
//   the widget's own.
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

namespace quillon {

// The older media engine (`MediaPlayer1`).
class OlderMediaEngine : public QWidget {
    Q_OBJECT
public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 }; // other values: in transition
    enum DisplaySize { FullScreen = 3, FitToWindow = 4 };
    enum DisplayMode { TimeMode = 0, FramesMode = 1 };

    using QWidget::QWidget;

    // Path or URL. Setting a name loads it (even the same name again: a reload); "" unloads.
    virtual void setFileName(const QString& name) = 0;
    virtual QString fileName() const = 0;

    // Position and duration count seconds in time mode and frames (time × frame rate) in
    // frame mode. Positions outside the item are clamped by the engine.
    virtual double currentPosition() const = 0;
    virtual void setCurrentPosition(double position) = 0;
    virtual double duration() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0; // halts and keeps the position
    virtual int playState() const = 0;

    virtual double rate() const = 0; // 1.0 normal
    virtual void setRate(double rate) = 0;

    // 3: the video fills the screen in a window of its own; 4: back inside the player window.
    virtual int displaySize() const = 0;
    virtual void setDisplaySize(int size) = 0;

    virtual int displayMode() const = 0;
    virtual void setDisplayMode(int mode) = 0;

    // The repeat section, in seconds: play runs from start to end and then starts again at the
    // start. An end of 0 or below the start means "to the end of the item".
    virtual double selectionStart() const = 0;
    virtual void setSelectionStart(double seconds) = 0;
    virtual double selectionEnd() const = 0;
    virtual void setSelectionEnd(double seconds) = 0;

    // Hundredths of a decibel: 0 is full volume, -10000 silence (stored as `MediaPlayerVol`).
    virtual int volume() const = 0;
    virtual void setVolume(int hundredthsDb) = 0;

    // The engine's own bar and display, the bar shown at the bottom in full screen, and the two
    // per-type display options (A: audio controls, B: tracker).
    virtual bool showControls() const = 0;
    virtual void setShowControls(bool on) = 0;
    virtual bool showDisplay() const = 0;
    virtual void setShowDisplay(bool on) = 0;
    virtual bool showFullScreenControls() const = 0;
    virtual void setShowFullScreenControls(bool on) = 0;
    virtual bool showAudioControls() const = 0;
    virtual void setShowAudioControls(bool on) = 0;
    virtual bool showTracker() const = 0;
    virtual void setShowTracker(bool on) = 0;

    // "" while nothing failed; the text of the last load or playback failure otherwise
    // ("不明なエラーが発生しました。" when the cause is not known).
    virtual QString errorDescription() const = 0;

    // The loaded video's own size in pixels and frame rate; empty / 0 before it is known.
    virtual QSize imageSourceSize() const = 0;
    virtual double frameRate() const = 0;

    // Colour (0xRRGGBB) painted where there is no video.
    virtual void setBackgroundColor(quint32 rgb) = 0;

    // A still of the frame now at the current position, at the video's own size; null when no
    // video frame is available.
    virtual QImage grabFrame() = 0;

signals:
    void endOfStream(); // the item played to its end
    void playStateChanged(int oldState, int newState);
    void error();     // see errorDescription()
    void newStream(); // a loaded item is open: duration known
};

// The newer media engine (`WindowsMediaPlayer1`).
class NewerMediaEngine : public QWidget {
    Q_OBJECT
public:
    enum PlayState { Stopped = 1, Paused = 2, Playing = 3, MediaEnded = 8, Ready = 10 };
    enum OpenState { PlaylistChanging = 1, MediaOpen = 13 };

    using QWidget::QWidget;

    // Setting a URL loads it into a one-item playlist; "" unloads.
    virtual void setUrl(const QString& url) = 0;
    virtual QString url() const = 0;

    // Controls object.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;                    // back to the start
    virtual double currentPosition() const = 0; // seconds
    virtual void setCurrentPosition(double seconds) = 0;
    virtual QString currentPositionString() const = 0; // "MM:SS"; "" when nothing is loaded

    // Current media.
    virtual QString durationString() const = 0; // "MM:SS"; "" when not known
    virtual double duration() const = 0;

    // Settings object.
    virtual int volume() const = 0; // 0 … 100
    virtual void setVolume(int volume) = 0;
    virtual double rate() const = 0;
    virtual void setRate(double rate) = 0;

    virtual int playState() const = 0;
    virtual int openState() const = 0;

    // Current playlist: 0 or 1 items; clearing it unloads.
    virtual int playlistCount() const = 0;
    virtual void clearPlaylist() = 0;

    virtual bool fullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
    virtual QString uiMode() const = 0; // "full" or "none"
    virtual void setUiMode(const QString& mode) = 0;

    virtual QString errorDescription() const = 0;
    virtual QSize imageSourceSize() const = 0;

signals:
    void openStateChanged(int newState);
    void playStateChanged(int newState);
    void error();
    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; x, y in pixels of the
    // engine's area.
    void mouseDown(int button, int shift, int x, int y);
};

// The Flash engine (`ShockwaveFlash1`).
class FlashEngine : public QWidget {
    Q_OBJECT
public:
    enum ReadyState { Loading = 0, Uninitialized = 1, Loaded = 2, Interactive = 3, Complete = 4 };

    using QWidget::QWidget;

    // Setting a movie path loads it (ready state 4 once read). A folder or "" unloads, which is
    // how callers force a reload of the same movie.
    virtual void setMovie(const QString& path) = 0;
    virtual QString movie() const = 0;

    virtual bool loop() const = 0;
    virtual void setLoop(bool on) = 0;

    // Frames count from 0 to totalFrames() − 1.
    virtual int frameNum() const = 0;
    virtual void setFrameNum(int frame) = 0; // as gotoFrame
    virtual int currentFrame() const = 0;
    virtual int totalFrames() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void setPlaying(bool on) = 0;
    virtual void gotoFrame(int frame) = 0; // halts there; clamped to the movie
    virtual void play() = 0;
    virtual void stop() = 0; // halts on the current frame

    // Hexadecimal RRGGBB text overriding the movie's own background; "" for none.
    virtual QString backgroundColorText() const = 0;
    virtual void setBackgroundColorText(const QString& hex) = 0;
    // 0xRRGGBB, or -1 for none (the movie's own colour).
    virtual void setBackgroundColor(int rgb) = 0;

    virtual QString quality() const = 0; // "high", "medium" or "low"
    virtual void setQuality(const QString& quality) = 0;

    virtual int readyState() const = 0;

    // The frame as drawn now, at the engine's size.
    virtual QImage grabFrame() = 0;

    // "" while nothing failed; why the last movie could not be shown otherwise. An engine
    // that never fails (the timeline engine leaves an unreadable movie unloaded) keeps "".
    virtual QString errorDescription() const { return {}; }

signals:
    void readyStateChanged(int newState);
    void error(); // the movie set last cannot be shown; see errorDescription()
};

// The embedded browser (`WebBrowser1`).
class BrowserEngine : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // A URL, an absolute path or a path relative to the working directory; "" shows an empty
    // page.
    virtual void navigate(const QString& address) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual QString locationUrl() const = 0;
    virtual QString title() const = 0;

signals:
    void statusTextChanged(const QString& text);
    void titleChanged(const QString& title);
    void documentComplete(bool ok); // the page has been displayed (or failed to load)
};

} // namespace quillon

#pragma once
// Test doubles of the four engines. Each records the calls made on it in `calls`
// ("setFileName(a.mpg)", "play()", "setCurrentPosition(12.5)", ...; getters are not recorded),
// keeps its state in public fields a test can script, and moves through the same states the
// real engine would for play/pause/stop (emitting the same signals). Tests raise the engine
// events with the emit* helpers.
#include "main/playback/engines.h"

#include <QMap>
#include <QStringList>

#include <vector>

namespace quillon::test {

class FakeOlderMediaEngine : public OlderMediaEngine {
    Q_OBJECT
public:
    using OlderMediaEngine::OlderMediaEngine;

    QStringList calls;
    QString fileNameValue;
    double position = 0; // seconds
    double durationSeconds = 0;
    double fps = 25;
    int state = Stopped;
    double rateValue = 1.0;
    int displaySizeValue = FitToWindow;
    int displayModeValue = TimeMode;
    double selStart = 0;
    double selEnd = 0;
    int volumeValue = 0;
    bool controls = true, display = true, fullScreenControls = false, audioControls = false,
         tracker = true;
    QString errorText;
    QSize sourceSize;
    quint32 background = 0;
    QImage frame; // returned by grabFrame()
    // What a load does to the scripted state: a name in this list fails (error()), others
    // take loadedDuration and loadedSize and emit newStream().
    QStringList failingNames;
    double loadedDuration = 60;
    QSize loadedSize{320, 240};

    void setFileName(const QString& name) override;
    QString fileName() const override { return fileNameValue; }
    double currentPosition() const override;
    void setCurrentPosition(double p) override;
    double duration() const override;
    void play() override;
    void pause() override;
    void stop() override;
    int playState() const override { return state; }
    double rate() const override { return rateValue; }
    void setRate(double r) override;
    int displaySize() const override { return displaySizeValue; }
    void setDisplaySize(int s) override;
    int displayMode() const override { return displayModeValue; }
    void setDisplayMode(int m) override;
    double selectionStart() const override { return selStart; }
    void setSelectionStart(double s) override;
    double selectionEnd() const override { return selEnd; }
    void setSelectionEnd(double s) override;
    int volume() const override { return volumeValue; }
    void setVolume(int v) override;
    bool showControls() const override { return controls; }
    void setShowControls(bool on) override;
    bool showDisplay() const override { return display; }
    void setShowDisplay(bool on) override;
    bool showFullScreenControls() const override { return fullScreenControls; }
    void setShowFullScreenControls(bool on) override;
    bool showAudioControls() const override { return audioControls; }
    void setShowAudioControls(bool on) override;
    bool showTracker() const override { return tracker; }
    void setShowTracker(bool on) override;
    QString errorDescription() const override { return errorText; }
    QSize imageSourceSize() const override { return sourceSize; }
    double frameRate() const override { return fps; }
    void setBackgroundColor(quint32 rgb) override;
    QImage grabFrame() override;

    void setState(int newState); // emits playStateChanged when it changes
    void emitEndOfStream();
    void emitError(const QString& description);
    void emitNewStream() { emit newStream(); }
};

class FakeNewerMediaEngine : public NewerMediaEngine {
    Q_OBJECT
public:
    using NewerMediaEngine::NewerMediaEngine;

    QStringList calls;
    QString urlValue;
    double position = 0;
    double durationSeconds = 0;
    int volumeValue = 100;
    double rateValue = 1.0;
    int state = Stopped;
    int open = 0;
    int playlist = 0;
    bool full = false;
    QString ui = QStringLiteral("full");
    QString errorText;
    QSize sourceSize;
    QStringList failingNames;
    double loadedDuration = 60;

    void setUrl(const QString& url) override;
    QString url() const override { return urlValue; }
    void play() override;
    void pause() override;
    void stop() override;
    double currentPosition() const override { return position; }
    void setCurrentPosition(double s) override;
    QString currentPositionString() const override;
    QString durationString() const override;
    double duration() const override { return durationSeconds; }
    int volume() const override { return volumeValue; }
    void setVolume(int v) override;
    double rate() const override { return rateValue; }
    void setRate(double r) override;
    int playState() const override { return state; }
    int openState() const override { return open; }
    int playlistCount() const override { return playlist; }
    void clearPlaylist() override;
    bool fullScreen() const override { return full; }
    void setFullScreen(bool on) override;
    QString uiMode() const override { return ui; }
    void setUiMode(const QString& mode) override;
    QString errorDescription() const override { return errorText; }
    QSize imageSourceSize() const override { return sourceSize; }

    void setState(int newState);     // emits playStateChanged when it changes
    void setOpenState(int newState); // emits openStateChanged when it changes
    void emitMediaEnded() { setState(MediaEnded); }
    void emitError(const QString& description);
    void emitMouseDown(int button, int shift, int x, int y) { emit mouseDown(button, shift, x, y); }
};

class FakeFlashEngine : public FlashEngine {
    Q_OBJECT
public:
    using FlashEngine::FlashEngine;

    QStringList calls;
    QString movieValue;
    bool loopValue = true;
    int frame = 0;
    int total = 0;
    bool playing = false;
    QString bgText;
    int bgColor = -1;
    QString qualityValue = QStringLiteral("high");
    int ready = Uninitialized;
    QImage frameImage;
    // A movie path in this map loads with that frame count; other non-empty files ending in
    // ".swf" load with loadedFrames; folders and "" unload (ready state 0, no frames).
    QMap<QString, int> framesOf;
    int loadedFrames = 100;
    bool loadFails = false; // movies never reach ready state 4

    void setMovie(const QString& path) override;
    QString movie() const override { return movieValue; }
    bool loop() const override { return loopValue; }
    void setLoop(bool on) override;
    int frameNum() const override { return frame; }
    void setFrameNum(int f) override;
    int currentFrame() const override { return frame; }
    int totalFrames() const override { return total; }
    bool isPlaying() const override { return playing; }
    void setPlaying(bool on) override;
    void gotoFrame(int f) override;
    void play() override;
    void stop() override;
    QString backgroundColorText() const override { return bgText; }
    void setBackgroundColorText(const QString& hex) override;
    void setBackgroundColor(int rgb) override;
    QString quality() const override { return qualityValue; }
    void setQuality(const QString& q) override;
    int readyState() const override { return ready; }
    QImage grabFrame() override;

    void setReady(int state); // emits readyStateChanged when it changes
};

class FakeBrowserEngine : public BrowserEngine {
    Q_OBJECT
public:
    using BrowserEngine::BrowserEngine;

    QStringList calls;
    QStringList history; // addresses navigated to, oldest first
    int current = -1;
    QString titleValue;

    void navigate(const QString& address) override;
    void goBack() override;
    void goForward() override;
    QString locationUrl() const override;
    QString title() const override { return titleValue; }

    void emitStatusText(const QString& text) { emit statusTextChanged(text); }
    void emitTitle(const QString& title);
    void emitDocumentComplete(bool ok = true) { emit documentComplete(ok); }
};

// Makes doubles and remembers each one it made, in order of creation.
class FakeEngineFactory : public EngineFactory {
public:
    std::vector<FakeOlderMediaEngine*> olders;
    std::vector<FakeNewerMediaEngine*> newers;
    std::vector<FakeFlashEngine*> flashes;
    std::vector<FakeBrowserEngine*> browsers;

    OlderMediaEngine* makeOlderMediaEngine(QWidget* parent) override;
    NewerMediaEngine* makeNewerMediaEngine(QWidget* parent) override;
    FlashEngine* makeFlashEngine(QWidget* parent) override;
    BrowserEngine* makeBrowserEngine(QWidget* parent) override;
};

} // namespace quillon::test

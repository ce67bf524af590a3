#pragma once
// The older media engine on libmpv: play states 0/1/2, time or frame positions, the repeat
// section, volume in hundredths of a decibel, and its own control bar.
#include "engines/engine_interfaces.h"
#include "engines/full_screen.h"

class QTimer;

namespace quillon::engines {

class EngineBar;
class MpvMedia;

class MpvOlderMediaEngine : public OlderMediaEngine {
    Q_OBJECT
public:
    explicit MpvOlderMediaEngine(QWidget* parent = nullptr);
    ~MpvOlderMediaEngine() override;

    void setFileName(const QString& name) override;
    QString fileName() const override { return fileName_; }
    double currentPosition() const override;
    void setCurrentPosition(double position) override;
    double duration() const override;
    void play() override;
    void pause() override;
    void stop() override;
    int playState() const override { return state_; }
    double rate() const override;
    void setRate(double rate) override;
    int displaySize() const override;
    void setDisplaySize(int size) override;
    int displayMode() const override { return displayMode_; }
    void setDisplayMode(int mode) override;
    double selectionStart() const override { return selStart_; }
    void setSelectionStart(double seconds) override;
    double selectionEnd() const override { return selEnd_; }
    void setSelectionEnd(double seconds) override;
    int volume() const override { return volume_; }
    void setVolume(int hundredthsDb) override;
    bool showControls() const override { return showControls_; }
    void setShowControls(bool on) override;
    bool showDisplay() const override { return showDisplay_; }
    void setShowDisplay(bool on) override;
    bool showFullScreenControls() const override { return showFullScreenControls_; }
    void setShowFullScreenControls(bool on) override;
    bool showAudioControls() const override { return showAudioControls_; }
    void setShowAudioControls(bool on) override { showAudioControls_ = on; }
    bool showTracker() const override { return showTracker_; }
    void setShowTracker(bool on) override { showTracker_ = on; }
    QString errorDescription() const override { return error_; }
    QSize imageSourceSize() const override;
    double frameRate() const override;
    void setBackgroundColor(quint32 rgb) override;
    QImage grabFrame() override;

    // For the benchmark: frames mpv dropped or showed late since the engine was made.
    qint64 droppedFrames() const;
    qint64 delayedFrames() const;
    // mpv's volume (0 … 100) for a volume in hundredths of a decibel.
    static double mpvVolumeFor(int hundredthsDb);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setState(int state);
    void layoutChildren();
    void refreshBar();
    bool selectionActive() const { return selEnd_ > 0 && selEnd_ > selStart_; }
    double framesPerSecond() const;
    void onPosition(double seconds);

    MpvMedia* media_;
    EngineBar* bar_;
    QTimer* barTimer_;
    FullScreenSwitch fullScreen_;
    QString fileName_;
    QString error_;
    int state_ = Stopped;
    int displayMode_ = TimeMode;
    double selStart_ = 0;
    double selEnd_ = 0;
    int volume_ = 0;
    bool playWhenLoaded_ = false;
    bool showControls_ = true;
    bool showDisplay_ = true;
    bool showFullScreenControls_ = false;
    bool showAudioControls_ = false;
    bool showTracker_ = true;
};

} // namespace quillon::engines

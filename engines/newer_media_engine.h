#pragma once
// The newer media engine on libmpv: a one-item playlist that starts playing once its media is
// open (unless stopped or paused first), states 1/2/3/8/10, volume 0 … 100, "full"/"none"
// control bar and the mouse-down event.
#include "engines/engine_interfaces.h"
#include "engines/full_screen.h"

class QTimer;

namespace quillon::engines {

class EngineBar;
class MpvMedia;

class MpvNewerMediaEngine : public NewerMediaEngine {
    Q_OBJECT
public:
    explicit MpvNewerMediaEngine(QWidget* parent = nullptr);
    ~MpvNewerMediaEngine() override;

    void setUrl(const QString& url) override;
    QString url() const override { return url_; }
    void play() override;
    void pause() override;
    void stop() override;
    double currentPosition() const override;
    void setCurrentPosition(double seconds) override;
    QString currentPositionString() const override;
    QString durationString() const override;
    double duration() const override;
    int volume() const override { return volume_; }
    void setVolume(int volume) override;
    double rate() const override;
    void setRate(double rate) override;
    int playState() const override { return state_; }
    int openState() const override { return openState_; }
    int playlistCount() const override { return url_.isEmpty() ? 0 : 1; }
    void clearPlaylist() override;
    bool fullScreen() const override { return fullScreen_.isOn(); }
    void setFullScreen(bool on) override;
    QString uiMode() const override { return uiMode_; }
    void setUiMode(const QString& mode) override;
    QString errorDescription() const override { return error_; }
    QSize imageSourceSize() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    enum class Wanted { Play, Pause, Stop };
    void setState(int state);
    void setOpenState(int state);
    void layoutChildren();

    MpvMedia* media_;
    EngineBar* bar_;
    QTimer* barTimer_;
    FullScreenSwitch fullScreen_;
    QString url_;
    QString error_;
    QString uiMode_ = QStringLiteral("full");
    int state_ = Stopped;
    int openState_ = 0;
    int volume_ = 100;
    Wanted wanted_ = Wanted::Play;
    bool opening_ = false; // from setUrl until the media is open (or failed)
};

} // namespace quillon::engines

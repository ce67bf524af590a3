#pragma once
// The media engines' own control bar: play/pause, stop, a position slider and the time.
// It only reports what the user did; the engine decides what happens.
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace quillon::engines {

class EngineBar : public QWidget {
    Q_OBJECT
public:
    explicit EngineBar(QWidget* parent = nullptr);

    static constexpr int kHeight = 26;

    void setTimes(double position, double duration, bool playing);
    // The text line under the bar (the older engine's "display"); hidden when empty.
    void setDisplayVisible(bool on);

signals:
    void playPauseClicked();
    void stopClicked();
    void seekRequested(double seconds);

private:
    QToolButton* playPause_;
    QToolButton* stop_;
    QSlider* slider_;
    QLabel* time_;
    double duration_ = 0;
    bool shownPlaying_ = false; // the play/pause button shows the pause icon
    bool dragging_ = false;
};

} // namespace quillon::engines

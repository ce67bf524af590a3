#pragma once
#include <QObject>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace quillon {

// The two green lines shown over a full-screen video: the time and the volume.
// " " + the part of the time text between "≪ " and " ≫" + " ".
QString statusTimeLine(const QString& timeText);
// " " + level × 50 ÷ 65535 (a blank before a single digit) + " " + b × "■" + (10 − b) × "□" + " "
// with b = level × 10 ÷ 65535, both rounded down.
QString statusVolumeLine(int level);
inline constexpr QPoint kStatusTimePosition{40, 40};
// Centred horizontally (50 px a character), 80 px above the bottom of the screen.
QPoint statusVolumePosition(const QString& line, QSize screen);
inline constexpr int kStatusFontHeight = 50;
inline constexpr int kStatusShowTicks = 41;

// Draws the lines on a frameless, translucent, always-on-top, input-transparent overlay over
// the screen. The tick runs on the player window's timer (Timer5, 50 ms).
class StatusDisplay : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        std::function<bool()> engineInUseFullScreen; // the engine in use shows full screen
        std::function<bool()> olderEngineInUse;      // only the older engine gets the lines
        std::function<QString()> timeText;            // the refreshed time text
        std::function<int()> volumeLevel;             // 0 … 65535
        std::function<QSize()> screenSize;            // pixels
    };
    StatusDisplay(QTimer& timer5, Inputs inputs, QObject* parent = nullptr);
    ~StatusDisplay() override;

    void showOnce();
    void permanentOn();
    void permanentOff();
    // Forgets both lines (a new item) and resets the counter.
    void resetTexts();
    // Stops the display when nothing full-screen can show it.
    void switchOff();

    bool permanent() const { return permanent_; }
    int tickCounter() const { return counter_; }
    const QString& drawnTimeLine() const { return timeLine_; }
    const QString& drawnVolumeLine() const { return volumeLine_; }
    bool overlayVisible() const;
    // The part of the screen the overlay covers (the glyphs of both lines).
    QRegion overlayMask() const;
    // One Timer5 tick: draws while the counter is below 41 or the display is permanent.
    void tick();

private:
    void draw();
    void forget();

    QTimer& timer_;
    Inputs in_;
    std::unique_ptr<QWidget> overlay_;
    QString timeLine_, volumeLine_;
    int counter_ = 0;
    bool permanent_ = false;
};

} // namespace quillon

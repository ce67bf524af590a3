#pragma once
#include "main/playback/seek.h"
#include "main/playback/time_text.h"
#include "platform/services.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QEvent;

namespace quillon {

class PlayerWindow;
class StatusDisplay;
class WaveOut;
struct AppPaths;
struct ItemState;
struct Settings;

// What player control needs from other parts. Every member may stay empty: the step it
// serves then does nothing, or takes the default noted.
struct PlayerControlHooks {
    // Filled by the file-list window: the selected play-list text ("" when none).
    std::function<QString()> selectedPlayListText;
    // Filled by the frame controller: opens its window ("フレーム指定コントローラー").
    std::function<void()> openFrameController;
    // The screen size in pixels for the status display; empty: the primary screen.
    std::function<QSize()> screenSize;
    // Finds a program on PATH ("" when absent); empty: QStandardPaths::findExecutable.
    std::function<QString(const QString& program)> findProgram;
};

// Player control: play, pause, stop and rewind, skips and held seeks, frame steps, reload,
// full screen, the time text in the title, the engines' own bars, the seek bars, the Flash
// buttons, tick and quality menu, the wave-out volume and its mixer, the status display,
// play speed and the end-of-item signal.
//
// Every user action is one public operation here; the input tick, the buttons and the menus
// call the same ones. Connects to the player window's controls, timers and engines in its
// constructor, so the engines must be hosted in the window first; the window, state, settings
// and paths are borrowed and outlive it. WaveOut may be null (no sound card: volume 0, steps
// do nothing). GUI thread only. An operation whose engine is missing or empty carries on
// without effect.
class PlayerControl : public QObject {
    Q_OBJECT
public:
    PlayerControl(PlayerWindow& window, ItemState& state, const Settings& settings,
                  const AppPaths& paths, Services services, WaveOut* waveOut,
                  QObject* parent = nullptr);
    ~PlayerControl() override;

    PlayerControlHooks hooks;

    // --- Media and Flash ---------------------------------------------------------------
    // Of the engine in use (the newer one for .wmv/.asf/.asx items, else the older one).
    void play();
    void stop();
    void togglePlay();
    void stopAndRewind();
    // Adds whole seconds to the position of the engine in use, then focuses the player.
    void skip(int seconds);
    // Skip by a setting's seconds rounded to whole seconds (">" SkipTime2, ">>" SkipTime).
    void skipBySetting(double seconds);
    // Called on every input tick a seek key is held; resetHold() when none is.
    void seekWithHold(int seconds);
    void flashSeekWithHold(int frames);
    void resetHold() { hold_.reset(); }
    const HoldCounter& holdCounter() const { return hold_; }
    // +1 or -1 frame: the Flash movie when it shows, else the older engine.
    void frameStep(int step);
    // Loads the older engine's file again at the same position.
    void reload();
    void fullScreenToggle();

    // --- Time text and title clock -----------------------------------------------------
    QString timeText(bool refresh);
    // One Timer1 tick: the time text (cached) in the title while the controls are hidden;
    // otherwise, or after the older engine's unknown error, the clock stops.
    void titleClockTick();
    // With the controls hidden: starts the title clock and shows the refreshed time text.
    void showTimeInTitle();

    // --- Engine bars, seek bars --------------------------------------------------------
    void engineBar(bool show);
    // Whether the bar of the engine in use is showing.
    bool engineBarShown() const;
    bool engineBarHiddenFlag() const { return engineBarHidden_; }
    void mediaSeekBarTick();
    void mediaSeekBarPressed(int x);
    void mediaSeekBarMoved(int x);
    void mediaSeekBarReleased();

    // --- Flash (flash_controls.cpp) ------------------------------------------------------
    void flashReadyStateChanged(int state);
    void flashTick();
    // Image1 click by index: 1 play, 2 pause, 3 stop; the other images do nothing.
    void flashButton(int index);
    void flashControls(bool show);
    void flashSeekBarPressed(int x);
    void flashSeekBarMoved(int x);
    void flashSeekBarReleased();
    // Ticks the entry of the current quality in FlashMenu and pops it up at a global point.
    void prepareFlashMenu();
    void showFlashMenu(const QPoint& globalPos);
    void setFlashQuality(const QString& quality);
    enum class FlashLook { Playing, Paused, Stopped };
    void applyFlashLook(FlashLook look);

    // --- Volume and status display -------------------------------------------------------
    int volumeLevel() const;
    // One step up (+1) or down (-1); returns the new level.
    int volumeStep(int direction);
    // The speaker picture: starts the first volume mixer found on PATH; false when none.
    bool openVolumeMixer();
    // Made at start-up ("prepare the status display"); the operations below make it when
    // it is missing.
    void prepareStatusDisplay();
    StatusDisplay& statusDisplay();
    void statusShowOnce();
    void statusPermanentOn();
    void statusPermanentOff();
    // For the item opener: forget the drawn texts, switch off when asked, reset the counter.
    void resetStatusDisplay(bool switchOff);
    // At exit: stops the display and lets its overlay go.
    void releaseStatusDisplay();

    // --- Engine events -------------------------------------------------------------------
    // The newer engine pauses once, when its media is next open (resume at start-up).
    void raisePauseWhenOpen() { pauseWhenOpen_ = true; }
    void olderNewStream();
    void olderPlayStateChanged(int newState);
    void newerOpenStateChanged(int newState);
    void newerPlayStateChanged(int newState);
    void newerMouseDown(int button, int shift, int x, int y);
    void engineError();

    // The play speed an engine gets from FastPlay2 (percent): none for 100 (the rate is left
    // alone), 1.0 for 0, else FastPlay2 ÷ 100.
    static std::optional<double> fastPlayRate(int fastPlay2);
    // Whether a left press at y on the newer engine toggles play.
    static bool newerPressToggles(int button, int y, bool engineBarHidden);
    // The older engine's four-character extension field ("mp3 ", "midi", "gif ").
    static QString extensionField(const QString& fileName);

signals:
    // An item played to its end: the older engine's end of stream, the media seek bar at its
    // end, or the newer engine's media-ended state (one Timer6 tick later).
    void endOfItem();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void connectEngines();
    bool newerInUse() const;
    bool controlsHidden() const;
    bool olderUnknownError() const;
    bool flashShown() const;
    bool imageShown(int index) const;
    void moveBy(double seconds);
    void flashMoveBy(int frames);
    void setFlashCounter(const QString& text);
    QString selectedText() const;
    QString nameForTitle() const;
    QSize screenSize() const;

    PlayerWindow& window_;
    ItemState& state_;
    const Settings& settings_;
    const AppPaths& paths_;
    Services services_;
    WaveOut* waveOut_;
    std::unique_ptr<StatusDisplay> status_;
    TimeTextCache timeCache_;
    HoldCounter hold_;
    bool engineBarHidden_ = false;
    bool pauseWhenOpen_ = false;
};

} // namespace quillon

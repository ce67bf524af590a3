#pragma once
#include "main/playback/frame_controller_window.h"

#include <QObject>
#include <QPointer>

namespace quillon {

class PlayerControl;
class PlayerWindow;
struct Settings;

// The frame controller: a modeless window that steps the shown media or Flash item by 1 or
// 10 frames, shows the current frame every second, and edits the older engine's repeat
// section (OnceMore, PlayStartTime, EndSel, PlayEndTime), whose values the exit writes back.
// The window exists at most once; closing it (or close()) discards it, and open() makes a new
// one. The player window, player control and settings are borrowed and outlive this object.
// GUI thread only. Engine calls that fail have no effect.
class FrameController : public QObject {
    Q_OBJECT
public:
    FrameController(PlayerWindow& player, PlayerControl& control, Settings& settings,
                    QObject* parent = nullptr);
    ~FrameController() override;

    // "フレーム指定コントローラー": shows the window (made and loaded when there is none).
    void open();
    // Discards the window; nothing when none is open.
    void close();
    // The open window, or null.
    FrameControllerWindow* window() const { return window_; }

    // The buttons: the frame step of player control by n, then the display refreshed.
    void stepFrames(int n);
    // Text1 from the older engine (stopped or paused: its frame; playing: unchanged; other
    // states: "0") or from the Flash frame counter.
    void refreshFrameDisplay();
    // "現再生時間を開始時間に設定" / "現再生時間を終了時間に設定".
    void takeStartFromPosition();
    void takeEndFromPosition();
    // "適用" ticked or unticked.
    void applyToggled(bool on);
    // The section group and its controls enabled or disabled together.
    void enableSectionControls(bool on);

private:
    void load();

    PlayerWindow& player_;
    PlayerControl& control_;
    Settings& settings_;
    QPointer<FrameControllerWindow> window_;
    bool loaded_ = false;
};

} // namespace quillon

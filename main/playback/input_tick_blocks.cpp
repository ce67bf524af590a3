// The four blocks of the input tick, row by row in the order they are tried, and the actions
// they share.
#include "main/core/item_state.h"
#include "main/core/settings.h"
#include "main/playback/engines.h"
#include "main/playback/input_tick.h"
#include "main/playback/key_config.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "main/playback/status_display.h"
#include "main/playback/window_behaviour.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quillon {

namespace c = action_code;
using K = KeyAction;

void InputTick::buildBlocks() {
    const auto on = [this](K a) { return [this, a] { return fires(a); }; };
    const auto joy = [this](K a) { return [this, a] { return joystickFires(a); }; };
    const auto key = [this](int qtKey) { return [this, qtKey] { return keyDown(qtKey); }; };
    const auto seek = [this](int s) { return [this, s] { control_.seekWithHold(s); }; };
    const auto flashSeek = [this](int f) { return [this, f] { control_.flashSeekWithHold(f); }; };
    const auto vol = [this](int d, bool status) {
        return [this, d, status] { volume(d, status); };
    };
    const auto nothing = [] {};
    const auto wideAct = [this] { wide(); };
    const auto prevAct = [this] { previous(); };
    const auto nextAct = [this] { next(); };
    const Repeat every = Repeat::EveryTick;
    const Repeat once = Repeat::Once;

    media_ = {
        {c::kSeekForwardPad, every, on(K::GO1), seek(3)},
        {c::kSeekBackPad, every, on(K::BACK1), seek(-3)},
        {c::kTogglePlay, once, on(K::PLAYSELLECT), [this] { control_.togglePlay(); }},
        {c::kStop, once, on(K::STOP), [this] { control_.stopAndRewind(); }},
        // The mute key has no action, but it holds back the rows below it.
        {c::kMute, every, on(K::VOLMUTE), nothing},
        {c::kVolumeUp, every, on(K::VOLUP), vol(1, true)},
        {c::kVolumeDown, every, on(K::VOLDOWN), vol(-1, true)},
        {c::kSeekForwardArrow, every, key(Qt::Key_Right), seek(3)},
        {c::kSeekBackArrow, every, key(Qt::Key_Left), seek(-3)},
        {c::kSeekForwardLarge, every, on(K::GO2), seek(10)},
        {c::kSeekBackLarge, every, on(K::BACK2), seek(-10)},
        {c::kShowOnce, every, on(K::INFO),
         [this] {
             if (engineInUseFullScreen())
                 control_.statusShowOnce();
         }},
        {c::kPermanentOn, Repeat::OncePermanent, on(K::INFO2),
         [this] {
             if (!engineInUseFullScreen())
                 return;
             if (control_.statusDisplay().permanent())
                 control_.statusPermanentOff();
             else
                 control_.statusPermanentOn();
         }},
        {c::kFullScreen, once, on(K::ALLWIDE), [this] { control_.fullScreenToggle(); }},
        {c::kWide, once, on(K::WIDE), wideAct},
        {c::kPrevious, once, on(K::LISTUP), prevAct},
        {c::kNext, once, on(K::LISTDOWN), nextAct},
        {c::kSkip, once, on(K::SKIP1), [this] { control_.skipBySetting(settings_.SkipTime2); }},
        {c::kSkip, once, on(K::SKIP2), [this] { control_.skipBySetting(settings_.SkipTime); }},
        {c::kSpace, once, [this] { return spaceToggles(); }, [this] { control_.togglePlay(); }},
    };

    flash_ = {
        {c::kSeekForwardPad, every, on(K::GO1), flashSeek(5)},
        {c::kSeekBackPad, every, on(K::BACK1), flashSeek(-5)},
        {c::kTogglePlay, once, on(K::PLAYSELLECT), [this] { flashPlayOrPause(); }},
        {c::kStop, once, on(K::STOP), [this] { control_.flashButton(3); }},
        {c::kMute, every, on(K::VOLMUTE), nothing},
        {c::kVolumeUp, every, on(K::VOLUP), vol(1, false)},
        {c::kVolumeDown, every, on(K::VOLDOWN), vol(-1, false)},
        {c::kSeekForwardArrow, every, key(Qt::Key_Right), flashSeek(5)},
        {c::kSeekBackArrow, every, key(Qt::Key_Left), flashSeek(-5)},
        {c::kSeekForwardLarge, every, on(K::GO2), flashSeek(10)},
        {c::kSeekBackLarge, every, on(K::BACK2), flashSeek(-10)},
        {c::kWide, once, on(K::WIDE), wideAct},
        {c::kPrevious, once, on(K::LISTUP), prevAct},
        {c::kNext, once, on(K::LISTDOWN), nextAct},
        {c::kSpace, once, [this] { return spaceToggles(); }, [this] { flashPlayOrPause(); }},
    };

    other_ = {
        {c::kWide, once, on(K::WIDE), wideAct},
        {c::kPrevious, once, on(K::LISTUP), prevAct},
        {c::kNext, once, on(K::LISTDOWN), nextAct},
        {c::kMute, every, on(K::VOLMUTE), nothing},
        {c::kVolumeUp, every, on(K::VOLUP), vol(1, false)},
        {c::kVolumeDown, every, on(K::VOLDOWN), vol(-1, false)},
    };

    // The lists keep the arrow and page keys: the seek rows here listen to the joystick alone.
    fileList_ = {
        {c::kSeekForwardArrow, every, joy(K::GO1), [this] { fileListSeek(3, 5); }},
        {c::kSeekBackArrow, every, joy(K::BACK1), [this] { fileListSeek(-3, -5); }},
        {c::kSeekForwardLarge, every, joy(K::GO2), [this] { fileListSeek(10, 10); }},
        {c::kSeekBackLarge, every, joy(K::BACK2), [this] { fileListSeek(-10, -10); }},
        {c::kFullScreen, once, on(K::ALLWIDE), [this] { control_.fullScreenToggle(); }},
        {c::kWide, once, on(K::WIDE), wideAct},
        {c::kVolumeUp, every, on(K::VOLUP), vol(1, false)},
        {c::kVolumeDown, every, on(K::VOLDOWN), vol(-1, false)},
        {c::kTogglePlay, once, on(K::PLAYSELLECT),
         [this] {
             if (olderQualifies() || newerQualifies())
                 control_.togglePlay();
             else if (flashQualifies())
                 flashPlayOrPause();
         }},
        {c::kStop, once, on(K::STOP),
         [this] {
             if (olderQualifies() || newerQualifies())
                 control_.stopAndRewind();
             else if (flashQualifies())
                 control_.flashButton(3);
         }},
        {c::kMute, every, on(K::VOLMUTE), nothing},
        {c::kPrevious, once, on(K::LISTUP), prevAct},
        {c::kNext, once, on(K::LISTDOWN), nextAct},
        {c::kSkip, once, on(K::SKIP1),
         [this] {
             if (olderQualifies())
                 control_.skipBySetting(settings_.SkipTime2);
         }},
        {c::kSkip, once, on(K::SKIP2),
         [this] {
             if (olderQualifies())
                 control_.skipBySetting(settings_.SkipTime);
         }},
    };
}

void InputTick::volume(int direction, bool statusDisplay) {
    control_.volumeStep(direction);
    volumeActed_ = true;
    if (statusDisplay && engineInUseFullScreen())
        control_.statusShowOnce();
}

void InputTick::wide() {
    behaviour_.wideToggle();
}

void InputTick::previous() {
    if (inputs.selectPreviousItem)
        inputs.selectPreviousItem();
}

void InputTick::next() {
    if (inputs.selectNextItem)
        inputs.selectNextItem();
}

void InputTick::flashPlayOrPause() {
    const FlashEngine* flash = player_.ShockwaveFlash1;
    control_.flashButton(flash && flash->isPlaying() ? 2 : 1);
}

bool InputTick::olderQualifies() const {
    const OlderMediaEngine* e = player_.MediaPlayer1;
    return e && !e->fileName().isEmpty() && e->isVisibleTo(&player_);
}

bool InputTick::newerQualifies() const {
    const NewerMediaEngine* e = player_.WindowsMediaPlayer1;
    return e && player_.newerEngineFrame->isVisibleTo(&player_) && e->playlistCount() > 0;
}

bool InputTick::flashQualifies() const {
    const FlashEngine* e = player_.ShockwaveFlash1;
    return e && !e->movie().isEmpty() && e->isVisibleTo(&player_);
}

bool InputTick::spaceToggles() const {
    if (!keyDown(Qt::Key_Space) || behaviour_.mouseLockOn() || spaceLeftMouseLock_)
        return false;
    // Space belongs to a text field that has the keyboard.
    const QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
        qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus))
        return false;
    if (const auto* box = qobject_cast<const QComboBox*>(focus); box && box->isEditable())
        return false;
    return true;
}

void InputTick::fileListSeek(int seconds, int frames) {
    // Player control seeks the engine in use, so the two media engines count as one view.
    if (olderQualifies() || newerQualifies())
        control_.seekWithHold(seconds);
    if (flashQualifies())
        control_.flashSeekWithHold(frames);
}

} // namespace quillon

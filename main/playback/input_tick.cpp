#include "main/playback/input_tick.h"

#include "main/browser/file_list_window.h"
#include "main/core/item_state.h"
#include "main/core/screen_metrics.h"
#include "main/playback/engines.h"
#include "main/playback/key_config.h"
#include "main/playback/key_config_joystick.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"
#include "main/playback/status_display.h"
#include "main/playback/window_behaviour.h"
#include "platform/key_state.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QCheckBox>
#include <QCursor>
#include <QFrame>
#include <QTimer>

namespace quillon {

namespace {
// The older engine's full-screen bar comes up when the cursor is this close to the bottom.
constexpr int kFullScreenStripPixels = 75;
constexpr int kOlderHoverPixels = 100;
constexpr int kNewerHoverPixels = 85;
constexpr int kHoverLeftInsetPixels = 10;
// Ticks of rest in the hover strip before the engine bar shows (about 0.4 s).
constexpr int kHoverTicks = 6;
} // namespace

InputTick::InputTick(PlayerWindow& player, FileListWindow& files, PlayerControl& control,
                     WindowBehaviour& behaviour, const ItemState& state, const Settings& settings,
                     const ScreenMetrics& screen, const KeyState* keys, JoystickTable* joystick,
                     QObject* parent)
    : QObject(parent), player_(player), files_(files), control_(control), behaviour_(behaviour),
      state_(state), settings_(settings), screen_(screen), keys_(keys), joystick_(joystick),
      joyText_(kNoJoystickInput) {
    buildBlocks();
    connect(player_.Timer4, &QTimer::timeout, this, &InputTick::tick);
}

InputTick::~InputTick() = default;

void InputTick::start() {
    player_.Timer4->start(kIntervalMs);
}

FrontWindow InputTick::front() const {
    if (inputs.frontWindow)
        return inputs.frontWindow();
    // The window that has the keyboard. QApplication's active window can lag behind it: after
    // a full-screen video went back into the player it still named the engine for a while,
    // and no key of the player acted.
    if (const QWindow* focus = QGuiApplication::focusWindow()) {
        if (focus == player_.windowHandle())
            return FrontWindow::Player;
        if (focus == files_.windowHandle())
            return FrontWindow::FileList;
        return FrontWindow::Other;
    }
    const QWidget* active = QApplication::activeWindow();
    if (active == &player_)
        return FrontWindow::Player;
    if (active == &files_)
        return FrontWindow::FileList;
    return FrontWindow::Other;
}

QPoint InputTick::cursor() const {
    return inputs.cursorPos ? inputs.cursorPos() : QCursor::pos();
}

bool InputTick::keyDown(int qtKey) const {
    return keys_ && keys_->isDown(qtKey, false);
}

bool InputTick::joystickFires(KeyAction action) const {
    return quillon::joystickFires(settings_, action, joyText_);
}

bool InputTick::fires(KeyAction action) const {
    return keys_ ? actionFires(*keys_, settings_, action, joyText_) : joystickFires(action);
}

bool InputTick::engineInUseFullScreen() const {
    if (state_.newerEngine)
        return player_.WindowsMediaPlayer1 && player_.WindowsMediaPlayer1->fullScreen();
    return player_.MediaPlayer1 &&
           player_.MediaPlayer1->displaySize() == OlderMediaEngine::FullScreen;
}

void InputTick::tick() {
    if (busy_)
        return;
    busy_ = true;
    player_.Timer4->setInterval(kIntervalMs);
    volumeActed_ = false;

    const FrontWindow f = front();
    joyText_ = joystick_ ? joystick_->text() : kNoJoystickInput;
    const OlderMediaEngine* older = player_.MediaPlayer1;
    const NewerMediaEngine* newer = player_.WindowsMediaPlayer1;
    const bool olderFull = older && older->displaySize() == OlderMediaEngine::FullScreen;
    const bool newerFull = newer && newer->fullScreen();

    bool matched = false;
    const bool playerSideOn = f == FrontWindow::Player || olderFull || newerFull;
    if (playerSideOn) {
        playerSide(f);
        const FlashEngine* flash = player_.ShockwaveFlash1;
        // A full-screen video has left the player window for a screen of its own; it is
        // still the item showing.
        if ((older && (olderFull || older->isVisibleTo(&player_))) || state_.newerEngine)
            matched = runBlock(media_);
        else if (flash && flash->isVisibleTo(&player_))
            matched = runBlock(flash_);
        else
            matched = runBlock(other_);
    }
    // With the file-list window in front of a full-screen video both sides see the keys; a
    // key the player side took is not taken twice (a volume key would step twice a tick).
    if (f == FrontWindow::FileList && !matched)
        matched = runBlock(fileList_);
    if (!matched) {
        lastCode_ = 0;
        popupKeys_ = false;
        control_.resetHold();
    }
    // A key pressed in an open drop-down or menu is that pop-up's (Esc closes it): still held
    // once the pop-up has gone, it does not act here too.
    if (inputs.popupOpen ? inputs.popupOpen() : QApplication::activePopupWidget() != nullptr)
        popupKeys_ = true;

    const bool space = keyDown(Qt::Key_Space);
    if (space && behaviour_.mouseLockOn()) {
        behaviour_.releaseMouseLock();
        spaceLeftMouseLock_ = true;
    } else if (playerSideOn || f == FrontWindow::FileList) {
        // Only while one of our windows is in front: Space is read from our own windows, so
        // a cursor held while another program has the keyboard could not be let go.
        behaviour_.keepCursorInside();
    }
    if (!space)
        spaceLeftMouseLock_ = false;

    if (volumeActed_)
        player_.Timer4->setInterval(kVolumeIntervalMs);
    // A tap seen by this tick is not seen again by the next one.
    if (keys_)
        keys_->pollDone();
    busy_ = false;
}

bool InputTick::runBlock(const Block& block) {
    for (const Row& row : block) {
        if (!row.fires())
            continue;
        if (popupKeys_)
            return true; // taken by the pop-up; let go before it acts here
        if (row.repeat == Repeat::OncePermanent) {
            // One press switches once, whichever way it switched: the code of the switch
            // made stays while the key is held.
            if (lastCode_ == action_code::kPermanentOn || lastCode_ == action_code::kPermanentOff)
                return true;
            lastCode_ = control_.statusDisplay().permanent() ? action_code::kPermanentOff
                                                             : action_code::kPermanentOn;
            row.act();
            return true;
        }
        const bool acts = row.repeat == Repeat::EveryTick || lastCode_ != row.code;
        lastCode_ = row.code;
        if (acts)
            row.act();
        return true;
    }
    return false;
}

void InputTick::playerSide(FrontWindow f) {
    const QPoint c = cursor();
    const OlderMediaEngine* older = player_.MediaPlayer1;
    if (older && older->displaySize() == OlderMediaEngine::FullScreen)
        fullScreenStrip(c);
    else if (f == FrontWindow::Player)
        hoverStrip(c);
}

void InputTick::fullScreenStrip(const QPoint& c) {
    OlderMediaEngine* older = player_.MediaPlayer1;
    const bool inStrip = c.y() > screen_.screenHeightPixels() - kFullScreenStripPixels;
    if (inStrip && !fullScreenBar_) {
        older->setShowDisplay(true);
        older->setShowFullScreenControls(true);
        fullScreenBar_ = true;
    } else if (!inStrip && fullScreenBar_) {
        older->setShowFullScreenControls(false);
        fullScreenBar_ = false;
    }
}

void InputTick::hoverStrip(const QPoint& c) {
    const QWidget* area = nullptr;
    int stripHeight = 0;
    if (player_.MediaPlayer1 && player_.MediaPlayer1->isVisibleTo(&player_)) {
        area = player_.MediaPlayer1;
        stripHeight = kOlderHoverPixels;
    } else if (player_.newerEngineFrame->isVisibleTo(&player_)) {
        area = player_.newerEngineFrame;
        stripHeight = kNewerHoverPixels;
    }
    if (!area)
        return;
    const QRect r(area->mapToGlobal(QPoint(0, 0)), area->size());
    const int bottom = r.top() + r.height();
    const bool inside = c.x() > r.left() + kHoverLeftInsetPixels && c.x() < r.left() + r.width() &&
                        c.y() > bottom - stripHeight && c.y() < bottom;
    if (!inside) {
        hoverCount_ = 0;
        if (player_.Check1->isChecked() && control_.engineBarShown())
            control_.engineBar(false);
        return;
    }
    if (++hoverCount_ == kHoverTicks && !control_.engineBarShown())
        control_.engineBar(true);
}

} // namespace quillon

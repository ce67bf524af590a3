#pragma once
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

namespace quillon {

class FileListWindow;
class JoystickTable;
class KeyState;
class PlayerControl;
class PlayerWindow;
class WindowBehaviour;
struct ItemState;
struct ScreenMetrics;
struct Settings;
enum class KeyAction;

// Which window is in front, as the input tick sees it.
enum class FrontWindow { Player, FileList, Other };

// What the input tick reads from outside. Every member may stay empty: the default noted is
// used.
struct InputTickInputs {
    // The window in front. Empty: QApplication::activeWindow() compared with both windows.
    std::function<FrontWindow()> frontWindow;
    // Whether a drop-down or menu is open. Empty: QApplication::activePopupWidget().
    std::function<bool()> popupOpen;
    // The cursor in screen pixels. Empty: QCursor::pos.
    std::function<QPoint()> cursorPos;
    // Filled by the folder browser: Select previous item, Select next item.
    std::function<void()> selectPreviousItem;
    std::function<void()> selectNextItem;
};

// Action codes of the input tick: the last one taken is kept from tick to tick so that the
// actions that act once per press see a held key.
namespace action_code {
inline constexpr int kSeekBackPad = 100;
inline constexpr int kSeekForwardPad = 102;
inline constexpr int kSeekBackArrow = 37;
inline constexpr int kSeekForwardArrow = 39;
inline constexpr int kSeekForwardLarge = 33;
inline constexpr int kSeekBackLarge = 34;
inline constexpr int kTogglePlay = 114;
inline constexpr int kStop = 115;
inline constexpr int kVolumeDown = 116;
inline constexpr int kVolumeUp = 117;
inline constexpr int kMute = 118;
inline constexpr int kShowOnce = 112;
inline constexpr int kPermanentOn = 1113;
inline constexpr int kPermanentOff = 2113;
inline constexpr int kFullScreen = 123;
inline constexpr int kWide = 27;
inline constexpr int kPrevious = 121;
inline constexpr int kNext = 120;
inline constexpr int kSkip = 9;
inline constexpr int kSpace = 32; // Space: play / pause, beside the configured key
} // namespace action_code

// The input tick: the Timer4 handler of the player window. Every 65 ms (200 ms after a volume
// step) it reads the keyboard state, the joystick text and the cursor and turns them into the
// operations of player control, the folder browser and the window behaviour: the media,
// Flash, other and file-list blocks, the engine bars under a resting cursor, and Space
// leaving the mouse-lock mode. Outside mouse-lock, Space in the player toggles play as in
// other players, unless a text field has the keyboard or a configured key took Space.
//
// The windows, player control, the window behaviour, the item state, the settings and the
// screen metrics are borrowed and outlive it. keys and joystick may be null (no keyboard
// state, no joystick: nothing of theirs fires). GUI thread only; a tick is never re-entered.
class InputTick : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 65;
    static constexpr int kVolumeIntervalMs = 200;

    InputTick(PlayerWindow& player, FileListWindow& files, PlayerControl& control,
              WindowBehaviour& behaviour, const ItemState& state, const Settings& settings,
              const ScreenMetrics& screen, const KeyState* keys, JoystickTable* joystick,
              QObject* parent = nullptr);
    ~InputTick() override;

    InputTickInputs inputs;

    // Starts Timer4 (end of start-up).
    void start();
    // One tick.
    void tick();

    int lastActionCode() const { return lastCode_; }
    int hoverCount() const { return hoverCount_; }
    bool fullScreenBarOn() const { return fullScreenBar_; }
    const QString& joystickText() const { return joyText_; }

private:
    enum class Repeat { EveryTick, Once, OncePermanent };
    struct Row {
        int code;
        Repeat repeat;
        std::function<bool()> fires;
        std::function<void()> act;
    };
    using Block = std::vector<Row>;

    void buildBlocks();
    bool runBlock(const Block& block);
    void playerSide(FrontWindow front);
    void fullScreenStrip(const QPoint& cursor);
    void hoverStrip(const QPoint& cursor);

    FrontWindow front() const;
    QPoint cursor() const;
    bool keyDown(int qtKey) const;
    bool fires(KeyAction action) const;
    bool joystickFires(KeyAction action) const;
    bool engineInUseFullScreen() const;
    void volume(int direction, bool statusDisplay);
    void wide();
    void previous();
    void next();
    void flashPlayOrPause();
    bool olderQualifies() const;
    bool newerQualifies() const;
    bool flashQualifies() const;
    void fileListSeek(int seconds, int frames);
    bool spaceToggles() const;

    PlayerWindow& player_;
    FileListWindow& files_;
    PlayerControl& control_;
    WindowBehaviour& behaviour_;
    const ItemState& state_;
    const Settings& settings_;
    const ScreenMetrics& screen_;
    const KeyState* keys_;
    JoystickTable* joystick_;

    Block media_, flash_, other_, fileList_;
    QString joyText_;
    int lastCode_ = 0;
    bool popupKeys_ = false; // the keys held were pressed in a pop-up: none acts until let go
    int hoverCount_ = 0;
    bool fullScreenBar_ = false;
    bool volumeActed_ = false;
    bool busy_ = false;
    // Space let go mouse-lock and has not come up since: it does not toggle play as well.
    bool spaceLeftMouseLock_ = false;
};

} // namespace quillon

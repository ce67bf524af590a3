#pragma once
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace quillon {

class FileListWindow;
class PlayerControl;
class PlayerWindow;
struct ItemState;
struct ScreenMetrics;
struct Settings;
struct WindowTiling;

// What the window behaviour needs from other parts. Every member may stay empty: the default
// noted is used.
struct WindowBehaviourHooks {
    // Filled by App: the player window has finished loading; before that its resize and
    // window-state events change nothing. Empty: loaded.
    std::function<bool()> playerLoaded;
    // Filled by the item opener: Window title.
    std::function<void()> updateWindowTitle;
    // The selected play-list text ("" when nothing is selected). Empty: the file list's
    // selected row.
    std::function<QString()> selectedPlayListText;
    // The cursor in screen pixels, read and put. Empty: QCursor::pos and QCursor::setPos.
    std::function<QPoint()> cursorPos;
    std::function<void(const QPoint&)> setCursorPos;
};

// The player window's behaviour around playback: the hide-controls box Check1, the wide view
// (Command2, Esc), the maximize button switching the window tiling, the splitter between the
// two windows, Lay out, the mouse-lock mode on Label6 and the focus button Command1.
//
// Connects to those controls and watches the player window's resize and state changes in its
// constructor. Both windows, player control, the item state, the settings, the screen metrics
// and the tiling values are borrowed; the settings and the tiling are changed here
// (FormChangeWidth, the tiling flag and the window places). Delete it before the windows: it
// watches their events. GUI thread only.
class WindowBehaviour : public QObject {
    Q_OBJECT
public:
    WindowBehaviour(PlayerWindow& player, FileListWindow& files, PlayerControl& control,
                    ItemState& state, Settings& settings, const ScreenMetrics& screen,
                    WindowTiling& tiling, QObject* parent = nullptr);
    ~WindowBehaviour() override;

    WindowBehaviourHooks hooks;

    // The click of Check1 (also a tick or untick made by the wide view).
    void hideControls(bool ticked);

    // Hides or shows the file-list window, the player taking or giving back its width.
    void wideToggle();
    bool wide() const { return wide_; }

    // The player window's resize and window-state changes: minimized hides the file-list
    // window, maximized flips the tiling instead of maximizing.
    void windowResize();

    // The splitter handle dragged by offsetTwips (left button): the file-list window keeps at
    // least 171 pixels and the player at least 2000 twips.
    void splitterRelease(int offsetTwips);
    // "元のサイズに戻す": the file-list window back to 171 pixels (FormChangeWidth 0), the
    // player filling the rest.
    void restoreDefaultWidths();

    // Places the controls of both windows for the current sizes (not while minimized).
    void layOut();

    // Mouse-lock mode: on while Label6 is white.
    bool mouseLockOn() const;
    // A mouse button released over Label6.
    void mouseLockButton(Qt::MouseButton button);
    // The cursor moving over Label6.
    void mouseLockRefresh();
    // Focuses the player window and keeps the cursor inside the mailbox field again (also
    // after an item has been opened in the mode).
    void refocusMouseLock();
    // Space: the cursor is free again and Label6 gets the button-face colour back.
    void releaseMouseLock();
    // While the mode is on, a cursor outside the mailbox field is put back inside it.
    void keepCursorInside();
    // Text3's rectangle in screen pixels: where the cursor is kept.
    QRect mailboxFieldRect() const;

    // Command1 got the focus: passes it on to the first visible view (mode off only).
    void focusButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString selectedText() const;
    QPoint cursor() const;
    void putCursor(const QPoint& p);
    void focusPlayer();
    void placeMailboxField();
    QRect mailboxFieldInPlayer() const;
    void finishMaximize();
    void layOutBrowser();
    int fileListLeftFor(bool flush) const;
    // Places a window's outer rectangle (pixels), its frame included.
    static void placeOuter(QWidget* window, const QRect& outer);

    PlayerWindow& player_;
    FileListWindow& files_;
    PlayerControl& control_;
    ItemState& state_;
    Settings& settings_;
    const ScreenMetrics& screen_;
    WindowTiling& tiling_;
    bool wide_ = false;
    bool flipping_ = false;
    bool maximizePending_ = false;
};

} // namespace quillon

#include "main/playback/window_behaviour.h"

#include "main/browser/file_list_window.h"
#include "main/core/item_state.h"
#include "main/core/screen_metrics.h"
#include "main/core/settings.h"
#include "main/playback/engines.h"
#include "main/playback/player_control.h"
#include "main/playback/player_window.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace quillon {

namespace {
const QColor kMouseLockColour(255, 255, 255);
constexpr int kMinPlayerWidthTwips = WindowTiling::kMinPlayerWidthTwips;
constexpr int kImageLiftTwips = 5000;
} // namespace

WindowBehaviour::WindowBehaviour(PlayerWindow& player, FileListWindow& files,
                                 PlayerControl& control, ItemState& state, Settings& settings,
                                 const ScreenMetrics& screen, WindowTiling& tiling, QObject* parent)
    : QObject(parent), player_(player), files_(files), control_(control), state_(state),
      settings_(settings), screen_(screen), tiling_(tiling) {
    connect(player_.Check1, &QCheckBox::toggled, this, &WindowBehaviour::hideControls);
    connect(player_.Command2, &QPushButton::clicked, this, &WindowBehaviour::wideToggle);
    player_.installEventFilter(this);
    // Moves over the field refresh the mode without a button held.
    player_.Label6->setMouseTracking(true);
    player_.Label6->installEventFilter(this);
    player_.Command1->installEventFilter(this);
    placeMailboxField();
}

// The event filters go with this object (Qt drops a destroyed filter itself), so the windows
// may already be gone here.
WindowBehaviour::~WindowBehaviour() = default;

bool WindowBehaviour::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == &player_) {
        if (type == QEvent::Resize || type == QEvent::WindowStateChange)
            windowResize();
    } else if (watched == player_.Label6) {
        if (type == QEvent::MouseButtonRelease)
            mouseLockButton(static_cast<QMouseEvent*>(event)->button());
        else if (type == QEvent::MouseMove)
            mouseLockRefresh();
        // The right button belongs to the field: left to the player window, its context menu
        // event would pop up the form menu, which takes the release from the field.
        else if (type == QEvent::ContextMenu)
            return true;
    } else if (watched == player_.Command1 && type == QEvent::FocusIn) {
        focusButton();
    }
    return QObject::eventFilter(watched, event);
}

// --- helpers -------------------------------------------------------------------------------

QString WindowBehaviour::selectedText() const {
    if (hooks.selectedPlayListText)
        return hooks.selectedPlayListText();
    const QListWidgetItem* item = files_.List1->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

QPoint WindowBehaviour::cursor() const {
    return hooks.cursorPos ? hooks.cursorPos() : QCursor::pos();
}

void WindowBehaviour::putCursor(const QPoint& p) {
    if (hooks.setCursorPos)
        hooks.setCursorPos(p);
    else
        QCursor::setPos(p);
}

void WindowBehaviour::focusPlayer() {
    player_.activateWindow();
    player_.setFocus();
}

int WindowBehaviour::fileListLeftFor(bool flush) const {
    return screen_.workArea.left +
           (flush ? 0 : WindowTiling::kMarginPixels * screen_.twipsPerPixelX);
}

void WindowBehaviour::placeOuter(QWidget* window, const QRect& outer) {
    // The rectangle is the outer one; the window frame comes off the client size.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    window->move(outer.topLeft());
    window->resize(qMax(1, outer.width() - frame.width()),
                   qMax(1, outer.height() - frame.height()));
}

// --- hide controls, wide view ----------------------------------------------------------------

void WindowBehaviour::hideControls(bool ticked) {
    focusPlayer();
    if (state_.kind == ItemKind::Media) {
        if (ticked) {
            control_.engineBar(false);
            control_.showTimeInTitle();
        } else {
            control_.engineBar(true);
            player_.Timer1->stop();
            if (hooks.updateWindowTitle)
                hooks.updateWindowTitle();
        }
    } else if (state_.kind == ItemKind::Flash) {
        player_.Timer2->start();
        if (ticked) {
            control_.flashControls(false);
            player_.Timer2->setInterval(500);
        } else {
            const QString selected = selectedText();
            player_.setWindowTitle(QStringLiteral("Quillon - ") +
                                   (selected.isEmpty() ? state_.currentName : selected));
            control_.flashControls(true);
            player_.Timer2->setInterval(50);
        }
        control_.flashTick();
    }
}

void WindowBehaviour::wideToggle() {
    const int w =
        WindowTiling::kBaseWidthPixels * screen_.twipsPerPixelX + settings_.FormChangeWidth;
    wide_ = !wide_;
    if (wide_) {
        files_.hide();
        tiling_.playerLeft -= w;
        tiling_.playerWidth += w;
    } else {
        files_.show();
        tiling_.playerLeft += w;
        tiling_.playerWidth -= w;
    }
    // The player keeps its current top and height.
    const QRect frame = player_.frameGeometry();
    placeOuter(&player_, QRect(screen_.toPixelsX(tiling_.playerLeft), frame.top(),
                               screen_.toPixelsX(tiling_.playerWidth), frame.height()));
    if (settings_.AutoHide == 1)
        player_.Check1->setChecked(wide_);
    focusPlayer();
    if (OlderMediaEngine* older = player_.MediaPlayer1)
        older->setDisplaySize(OlderMediaEngine::FitToWindow);
}

// --- tiling, splitter, lay out ---------------------------------------------------------------

void WindowBehaviour::windowResize() {
    if (flipping_ || (hooks.playerLoaded && !hooks.playerLoaded()))
        return;
    const Qt::WindowStates s = player_.windowState();
    if (s & Qt::WindowMinimized) {
        files_.hide();
        return;
    }
    if (!(s & Qt::WindowMaximized)) {
        if (files_.isHidden() != wide_)
            files_.setVisible(!wide_);
        layOut();
        return;
    }

    // The maximize button switches between the two tilings; the window never stays maximized.
    // Handled once the state change has settled: the platform may report the maximized state
    // again after it was asked for, and that report must not flip the tiling back.
    if (!maximizePending_) {
        maximizePending_ = true;
        QTimer::singleShot(0, this, &WindowBehaviour::finishMaximize);
    }
}

void WindowBehaviour::finishMaximize() {
    maximizePending_ = false;
    const Qt::WindowStates s = player_.windowState();
    if (!(s & Qt::WindowMaximized) || (s & Qt::WindowMinimized))
        return;
    flipping_ = true;
    player_.setWindowState(s & ~Qt::WindowMaximized);
    tiling_.flush = !tiling_.flush;
    tiling_.fileListLeft = fileListLeftFor(tiling_.flush);
    tiling_.playerLeft =
        wide_ ? tiling_.fileListLeft : tiling_.fileListLeft + tiling_.fileListWidth;
    tiling_.playerWidth = screen_.workArea.right - tiling_.playerLeft;
    tiling_.top = screen_.workArea.top;
    tiling_.height = screen_.workArea.height();
    placeOuter(&files_,
               QRect(screen_.toPixelsX(tiling_.fileListLeft), screen_.toPixelsY(tiling_.top),
                     screen_.toPixelsX(tiling_.fileListWidth), files_.frameGeometry().height()));
    placeOuter(&player_, tiling_.playerPixels(screen_));
    if (!wide_)
        files_.show();
    flipping_ = false;
    layOut();
}

void WindowBehaviour::splitterRelease(int offsetTwips) {
    int d = offsetTwips;
    const int minListWidth = WindowTiling::kBaseWidthPixels * screen_.twipsPerPixelX;
    const int workRight = screen_.workArea.right;
    if (tiling_.fileListWidth + d <= minListWidth)
        d = minListWidth - tiling_.fileListWidth;
    else if (workRight - (tiling_.playerLeft + d) <= kMinPlayerWidthTwips)
        d = workRight - tiling_.playerLeft - kMinPlayerWidthTwips;

    settings_.FormChangeWidth += d;
    tiling_.fileListLeft = fileListLeftFor(tiling_.flush);
    tiling_.fileListWidth += d;
    tiling_.playerLeft += d;
    tiling_.playerWidth = workRight - tiling_.playerLeft;
    tiling_.top = screen_.workArea.top;
    tiling_.height = screen_.workArea.height();
    flipping_ = true; // the moves below are not window-state changes
    placeOuter(&files_,
               QRect(screen_.toPixelsX(tiling_.fileListLeft), screen_.toPixelsY(tiling_.top),
                     screen_.toPixelsX(tiling_.fileListWidth), files_.frameGeometry().height()));
    placeOuter(&player_, tiling_.playerPixels(screen_));
    flipping_ = false;
    layOut();
}

void WindowBehaviour::restoreDefaultWidths() {
    splitterRelease(WindowTiling::kBaseWidthPixels * screen_.twipsPerPixelX -
                    tiling_.fileListWidth);
}

void WindowBehaviour::layOut() {
    if (player_.isMinimized())
        return;
    player_.layOutViews();
    layOutBrowser();
    files_.layoutControls();
    placeMailboxField();
}

void WindowBehaviour::layOutBrowser() {
    // The item opener places a page when it opens it; afterwards the page follows the window
    // (wide view, splitter, resizing), as the other views do.
    BrowserEngine* browser = player_.WebBrowser1;
    if (!browser || browser->isHidden())
        return;
    const int tpp = player_.twipsPerPixel();
    const int left = PlayerWindow::kViewLeftTwips / tpp;
    if (state_.kind == ItemKind::WebPage) {
        const int frameHeightTw = player_.pictureFrameShape->height() * tpp;
        browser->setGeometry(left, 800 / tpp, qMax(0, player_.width() - 19),
                             qMax(0, (frameHeightTw - 800) / tpp));
    } else if (state_.kind == ItemKind::ScriptPage) {
        browser->setGeometry(left, 0, qMax(0, (player_.widthTwips() - 19 * tpp) / tpp),
                             qMax(0, (player_.heightTwips() - 26 * tpp) / tpp));
    }
}

QRect WindowBehaviour::mailboxFieldInPlayer() const {
    // The mode keeps the cursor inside the (hidden) mailbox field; lying inside Label6, the
    // locked cursor's clicks reach the label that drives the mode.
    const QLabel* label = player_.Label6;
    const QPoint topLeft = label->parentWidget()->mapTo(&player_, label->pos());
    const int inset = std::min(label->width(), label->height()) / 4;
    return QRect(topLeft, label->size()).adjusted(inset, inset, -inset, -inset);
}

void WindowBehaviour::placeMailboxField() {
    player_.Text3->setGeometry(mailboxFieldInPlayer());
}

// --- mouse-lock mode and the focus button ------------------------------------------------------

bool WindowBehaviour::mouseLockOn() const {
    return player_.Label6->palette().color(QPalette::Window) == kMouseLockColour;
}

void WindowBehaviour::mouseLockButton(Qt::MouseButton button) {
    if (!mouseLockOn()) {
        if (button != Qt::LeftButton)
            return;
        QPalette pal = player_.Label6->palette();
        pal.setColor(QPalette::Window, kMouseLockColour);
        player_.Label6->setPalette(pal);
        keepCursorInside();
        return;
    }
    ListBox* list = files_.List1;
    switch (button) {
    case Qt::LeftButton: {
        // The selection, not the current row: the focus alone makes a row current.
        const int row = list->selectedRow();
        if (row > 0)
            list->setCurrentRow(row - 1);
        break;
    }
    case Qt::RightButton: {
        const int n = list->count();
        if (n == 0)
            break;
        const int row = list->selectedRow();
        list->setCurrentRow(row < 0 || row >= n - 1 ? 0 : row + 1);
        break;
    }
    case Qt::MiddleButton: {
        QWidget* image = player_.Image3;
        image->move(image->x(), image->y() - kImageLiftTwips / screen_.twipsPerPixelY);
        break;
    }
    default:
        break;
    }
}

void WindowBehaviour::mouseLockRefresh() {
    if (mouseLockOn())
        refocusMouseLock();
}

void WindowBehaviour::refocusMouseLock() {
    focusPlayer();
    keepCursorInside();
}

void WindowBehaviour::releaseMouseLock() {
    QPalette pal = player_.Label6->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    player_.Label6->setPalette(pal);
}

QRect WindowBehaviour::mailboxFieldRect() const {
    // From Label6's place now, so it holds before the first Lay out has placed Text3.
    const QRect r = mailboxFieldInPlayer();
    return QRect(player_.mapToGlobal(r.topLeft()), r.size());
}

void WindowBehaviour::keepCursorInside() {
    if (!mouseLockOn())
        return;
    const QRect r = mailboxFieldRect();
    if (r.isEmpty())
        return;
    const QPoint p = cursor();
    if (r.contains(p))
        return;
    putCursor(
        QPoint(std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom())));
}

void WindowBehaviour::focusButton() {
    if (mouseLockOn())
        return;
    QWidget* views[] = {player_.MediaPlayer1, player_.WindowsMediaPlayer1, nullptr,
                        player_.WebBrowser1};
    if (player_.ShockwaveFlash1 && player_.ShockwaveFlash1->isVisibleTo(&player_))
        views[2] = player_.Slider1;
    for (QWidget* view : views) {
        if (view && view->isVisibleTo(&player_)) {
            view->setFocus();
            return;
        }
    }
}

} // namespace quillon

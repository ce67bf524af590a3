#include "platform/key_state_x11.h"

#include "platform/key_state_tracker.h"

#include <QGuiApplication>
#include <QMetaObject>

#ifdef QUILLON_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace quillon {

#ifdef QUILLON_HAVE_X11

std::vector<unsigned long> keysymsForQtKey(int qtKey, bool keypad, bool numLock) {
    // The pad's keys: what each gives with Num Lock on, and with it off.
    struct PadKey {
        int digitKey;
        KeySym digit;
        int otherKey;
        KeySym other;
    };
    static const PadKey pad[] = {
        {Qt::Key_0, XK_KP_0, Qt::Key_Insert, XK_KP_Insert},
        {Qt::Key_1, XK_KP_1, Qt::Key_End, XK_KP_End},
        {Qt::Key_2, XK_KP_2, Qt::Key_Down, XK_KP_Down},
        {Qt::Key_3, XK_KP_3, Qt::Key_PageDown, XK_KP_Next},
        {Qt::Key_4, XK_KP_4, Qt::Key_Left, XK_KP_Left},
        {Qt::Key_5, XK_KP_5, Qt::Key_Clear, XK_KP_Begin},
        {Qt::Key_6, XK_KP_6, Qt::Key_Right, XK_KP_Right},
        {Qt::Key_7, XK_KP_7, Qt::Key_Home, XK_KP_Home},
        {Qt::Key_8, XK_KP_8, Qt::Key_Up, XK_KP_Up},
        {Qt::Key_9, XK_KP_9, Qt::Key_PageUp, XK_KP_Prior},
        {Qt::Key_Period, XK_KP_Decimal, Qt::Key_Delete, XK_KP_Delete},
    };
    std::vector<unsigned long> out;
    for (const PadKey& k : pad) {
        if (numLock && k.digitKey == qtKey)
            out.push_back(k.digit);
        if (!numLock && k.otherKey == qtKey)
            out.push_back(k.other);
    }
    if (keypad) {
        // Keys that are on the pad alone, whatever Num Lock says.
        switch (qtKey) {
        case Qt::Key_Enter:
            out.push_back(XK_KP_Enter);
            break;
        case Qt::Key_Plus:
            out.push_back(XK_KP_Add);
            break;
        case Qt::Key_Minus:
            out.push_back(XK_KP_Subtract);
            break;
        case Qt::Key_Asterisk:
            out.push_back(XK_KP_Multiply);
            break;
        case Qt::Key_Slash:
            out.push_back(XK_KP_Divide);
            break;
        default:
            break;
        }
        return out;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35) {
        out.push_back(XK_F1 + (qtKey - Qt::Key_F1));
        return out;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
        // Qt's codes for digits and letters are their ASCII codes, as are X's keysyms.
        out.push_back(KeySym(qtKey));
        return out;
    }
    switch (qtKey) {
    case Qt::Key_Escape:
        out.push_back(XK_Escape);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        out.push_back(XK_Tab);
        break;
    case Qt::Key_Space:
        out.push_back(XK_space);
        break;
    case Qt::Key_Backspace:
        out.push_back(XK_BackSpace);
        break;
    case Qt::Key_Return:
        out.push_back(XK_Return);
        break;
    case Qt::Key_Enter:
        out.push_back(XK_KP_Enter);
        break;
    case Qt::Key_Insert:
        out.push_back(XK_Insert);
        break;
    case Qt::Key_Delete:
        out.push_back(XK_Delete);
        break;
    case Qt::Key_Home:
        out.push_back(XK_Home);
        break;
    case Qt::Key_End:
        out.push_back(XK_End);
        break;
    case Qt::Key_PageUp:
        out.push_back(XK_Prior);
        break;
    case Qt::Key_PageDown:
        out.push_back(XK_Next);
        break;
    case Qt::Key_Left:
        out.push_back(XK_Left);
        break;
    case Qt::Key_Right:
        out.push_back(XK_Right);
        break;
    case Qt::Key_Up:
        out.push_back(XK_Up);
        break;
    case Qt::Key_Down:
        out.push_back(XK_Down);
        break;
    case Qt::Key_Shift:
        out.push_back(XK_Shift_L);
        out.push_back(XK_Shift_R);
        break;
    case Qt::Key_Control:
        out.push_back(XK_Control_L);
        out.push_back(XK_Control_R);
        break;
    case Qt::Key_Alt:
        out.push_back(XK_Alt_L);
        out.push_back(XK_Alt_R);
        break;
    default:
        break;
    }
    return out;
}

namespace {
Display* qtDisplay() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}
} // namespace

X11KeyState::X11KeyState(const KeyState* fallback, const KeyStateTracker* presses)
    : fallback_(fallback), presses_(presses) {
    Display* d = qtDisplay();
    display_ = d;
    if (d)
        numLockMask_ = XkbKeysymToModifiers(d, XK_Num_Lock);
}

X11KeyState::~X11KeyState() = default;

void X11KeyState::refresh() const {
    if (*fresh_)
        return;
    auto* d = static_cast<Display*>(display_);
    keys_.fill(0);
    XQueryKeymap(d, keys_.data());
    XkbStateRec state{};
    numLock_ = XkbGetState(d, XkbUseCoreKbd, &state) == Success &&
               (state.locked_mods & numLockMask_) != 0;
    *fresh_ = true;
    // Read again once the event loop has run: the next tick sees the keys of its own moment.
    std::weak_ptr<bool> fresh = fresh_;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [fresh] {
            if (const auto f = fresh.lock())
                *f = false;
        },
        Qt::QueuedConnection);
}

bool X11KeyState::keysymDown(unsigned long keysym) const {
    const KeyCode code = XKeysymToKeycode(static_cast<Display*>(display_), KeySym(keysym));
    return code != 0 && (keys_[code / 8] & (1 << (code % 8))) != 0;
}

bool X11KeyState::isDown(int qtKey, bool keypad) const {
    if (!display_)
        return fallback_ && fallback_->isDown(qtKey, keypad);
    // The keys belong to the program only while one of its windows is active.
    if (!QGuiApplication::focusWindow())
        return false;
    if (presses_ && presses_->pressedSincePoll(qtKey, keypad))
        return true;
    refresh();
    for (const unsigned long sym : keysymsForQtKey(qtKey, keypad, numLock_))
        if (keysymDown(sym))
            return true;
    return false;
}

#else

std::vector<unsigned long> keysymsForQtKey(int, bool, bool) {
    return {};
}

X11KeyState::X11KeyState(const KeyState* fallback, const KeyStateTracker* presses)
    : fallback_(fallback), presses_(presses) {}
X11KeyState::~X11KeyState() = default;
void X11KeyState::refresh() const {}
bool X11KeyState::keysymDown(unsigned long) const {
    return false;
}
bool X11KeyState::isDown(int qtKey, bool keypad) const {
    return fallback_ && fallback_->isDown(qtKey, keypad);
}

#endif

void X11KeyState::pollDone() const {
    if (fallback_)
        fallback_->pollDone();
    if (presses_ && presses_ != fallback_)
        presses_->pollDone();
}

std::unique_ptr<KeyState> makeDesktopKeyState(const KeyStateTracker* tracker) {
    return std::make_unique<X11KeyState>(tracker, tracker);
}

} // namespace quillon

#include "platform/key_state_tracker.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace quillon {

KeyStateTracker::KeyStateTracker(QObject* parent) : QObject(parent) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(this);
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState s) {
                    if (s != Qt::ApplicationActive)
                        clear();
                });
        // A release goes to the window that has the focus at that moment: a full-screen
        // window that closes while a key is down takes the release with it.
        connect(app, &QGuiApplication::focusWindowChanged, this, [this] { clear(); });
    }
}

KeyStateTracker::~KeyStateTracker() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyStateTracker::pressedSincePoll(int qtKey, bool keypad) const {
    return keypad ? keypadPressed_.contains(qtKey) : pressed_.contains(qtKey);
}

void KeyStateTracker::pollDone() const {
    pressed_.clear();
    keypadPressed_.clear();
}

bool KeyStateTracker::isDown(int qtKey, bool keypad) const {
    if (pressedSincePoll(qtKey, keypad))
        return true;
    if (keypad)
        return keypadDown_.contains(qtKey);
    if (down_.contains(qtKey))
        return true;
    if (qtKey == Qt::Key_Shift && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    return false;
}

void KeyStateTracker::clear() {
    down_.clear();
    keypadDown_.clear();
    byScanCode_.clear();
    // A press made in a window that is gone is not acted on later either.
    pollDone();
}

bool KeyStateTracker::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        // A key bound to a shortcut arrives only as ShortcutOverride; both count as a press.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == 0 || k->key() == Qt::Key_unknown)
            break;
        const bool keypad = k->modifiers().testFlag(Qt::KeypadModifier);
        // A key that repeats is held: the poll sees it as held, not as pressed anew.
        if (!k->isAutoRepeat()) {
            pressed_.insert(k->key());
            if (keypad)
                keypadPressed_.insert(k->key());
        }
        down_.insert(k->key());
        if (keypad)
            keypadDown_.insert(k->key());
        if (k->nativeScanCode() != 0)
            byScanCode_.insert(k->nativeScanCode(), Pressed{k->key(), keypad});
        break;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Auto-repeat sends release/press pairs while the key stays down.
        if (k->isAutoRepeat())
            break;
        down_.remove(k->key());
        keypadDown_.remove(k->key());
        if (k->nativeScanCode() != 0) {
            const auto it = byScanCode_.constFind(k->nativeScanCode());
            if (it != byScanCode_.constEnd()) {
                down_.remove(it->key);
                keypadDown_.remove(it->key);
                byScanCode_.erase(it);
            }
        }
        break;
    }
    case QEvent::ApplicationDeactivate:
        clear();
        break;
    default:
        break;
    }
    return false;
}

} // namespace quillon

#include "main/systools/form_menu.h"

#include "common/wildcard.h"
#include "engines/engine_interfaces.h"
#include "main/playback/player_window.h"
#include "main/systools/display_mode_menu.h"
#include "main/systools/memory_menu.h"
#include "main/systools/tool_launchers.h"

#include <QAction>
#include <QChildEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace quillon {

bool framesApply(const QString& f) {
    for (const char* p : {"*.avi", "*.mpg", "*.mpeg", "*.wmv"})
        if (wildcardMatch(f, QLatin1String(p)))
            return true;
    return false;
}

namespace {

QAction* separator(QMenu* menu, const char* name) {
    auto* a = new QAction(menu);
    a->setSeparator(true);
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

FormMenu::FormMenu(PlayerWindow& player, const Services& services, const QString& appDir,
                   QMenu* history, QObject* parent)
    : QObject(parent), player_(player), services_(services),
      modes_(std::make_unique<DisplayModeMenu>(services, &player)),
      memory_(std::make_unique<MemoryMenu>(services, appDir, &player)),
      tools_(std::make_unique<ToolLaunchers>(services, &player)) {
    QMenu* m = player_.FormMenu0;
    capmenu = new QAction(QStringLiteral("キャプチャー"), m);
    capmenu->setObjectName(QStringLiteral("capmenu"));
    connect(capmenu, &QAction::triggered, this, [this] {
        if (hooks.capture)
            hooks.capture();
    });
    summenu = new QAction(QStringLiteral("サムネールの表示"), m);
    summenu->setObjectName(QStringLiteral("summenu"));
    connect(summenu, &QAction::triggered, this, [this] {
        if (hooks.showThumbnails)
            hooks.showThumbnails();
    });
    restartmenusen = separator(m, "restartmenusen");
    AVIMenuSen = separator(m, "AVIMenuSen");
    ListSortSen = separator(m, "ListSortSen");
    layOut(history);
}

FormMenu::~FormMenu() {
    for (const QPointer<QWidget>& w : surfaces_)
        if (w)
            w->removeEventFilter(this);
}

QMenu* FormMenu::menu() const {
    return player_.FormMenu0;
}

void FormMenu::layOut(QMenu* history) {
    QMenu* m = player_.FormMenu0;
    // The window builds its own entries with plain separators between them; the order and
    // the named separators are this part's.
    const QList<QAction*> before = m->actions();
    for (QAction* a : before) {
        m->removeAction(a);
        if (a->isSeparator() && a->objectName().isEmpty() && a->parent() == m)
            delete a;
    }
    m->addAction(capmenu);
    m->addAction(summenu);
    m->addAction(player_.restartmenu);
    m->addAction(restartmenusen);
    for (QAction* a : player_.FramePath)
        m->addAction(a);
    m->addAction(AVIMenuSen);
    m->addAction(player_.ListUpMenu);
    m->addAction(player_.ListClickMenu);
    m->addAction(player_.ListDownMenu);
    m->addAction(ListSortSen);
    m->addMenu(memory_->FormMenu00);
    m->addMenu(modes_->FormMenu1);
    m->addMenu(memory_->FormMenu2);
    m->addMenu(tools_->FormMenu3);
    m->addMenu(tools_->FormMenu4);
    if (history)
        m->addMenu(history);
}

template <typename F> void FormMenu::step(F&& f) {
    try {
        f();
    } catch (...) {
        // A step that fails is skipped; the next one runs.
    }
}

void FormMenu::prepare() {
    step([&] {
        const OlderMediaEngine* older = player_.MediaPlayer1;
        const QString f = older ? older->fileName().toLower() : QString();
        const FlashEngine* flash = player_.ShockwaveFlash1;
        bool frames = false;
        if (!f.isEmpty()) {
            player_.restartmenu->setVisible(true);
            restartmenusen->setVisible(true);
            frames = framesApply(f);
        } else if (flash && !flash->isHidden()) {
            player_.restartmenu->setVisible(false);
            restartmenusen->setVisible(true);
            frames = true;
        } else {
            player_.restartmenu->setVisible(false);
            restartmenusen->setVisible(false);
        }
        capmenu->setVisible(frames);
        summenu->setVisible(frames);
        AVIMenuSen->setVisible(frames);
        for (QAction* a : player_.FramePath)
            a->setVisible(frames);
    });
    step([&] { memory_->refreshMemoryEntries(); }); // the free memory caption with the rest
    step([&] { modes_->fillModeEntries(); });
    step([&] { tools_->prepareControlPanel(); });
    step([&] { tools_->prepareSystemTools(); });
}

void FormMenu::popUp(const QPoint& globalPos) {
    player_.activateWindow();
    player_.setFocus();
    player_.FormMenu0->popup(globalPos);
}

void FormMenu::watchSurface(QWidget* window) {
    if (!window)
        return;
    // Right buttons come here as presses and releases, not as context-menu requests.
    window->setContextMenuPolicy(Qt::PreventContextMenu);
    window->installEventFilter(this);
    surfaces_ << window;
    if (window == &player_ && player_.ShockwaveFlash1)
        watchEngineView(player_.ShockwaveFlash1);
}

void FormMenu::watchControl(QWidget* control) {
    if (!control)
        return;
    control->setContextMenuPolicy(Qt::PreventContextMenu);
    control->installEventFilter(this);
    surfaces_ << control;
}

bool FormMenu::onSurface(QWidget* window, const QPoint& localPos) const {
    QWidget* hit = window->childAt(localPos);
    if (!hit)
        return true;
    if (window != &player_)
        return false;
    // The views the engines and pictures are shown in are the player window's surface.
    const QWidget* views[] = {player_.MediaPlayer1, player_.ShockwaveFlash1,
                              player_.newerEngineFrame, player_.pictureFrameShape,
                              player_.Picture1};
    for (const QWidget* v : views)
        if (v && (hit == v || v->isAncestorOf(hit)))
            return true;
    // The bottom bar's face, its boxes and labels too (its buttons take their own presses);
    // the mouse-lock field and the speaker answer the right button themselves.
    const QWidget* bar = player_.bottomBar;
    if (bar && (hit == bar || bar->isAncestorOf(hit)))
        return hit != player_.Label6 && hit != player_.Image9;
    return false;
}

void FormMenu::watchEngineView(QWidget* view) {
    if (!view)
        return;
    // The view and everything inside it, including what it makes later (a web view makes its
    // drawing surface when the first movie comes, and that surface takes the mouse for
    // itself, so nothing reaches the window).
    view->installEventFilter(this);
    for (QWidget* c : view->findChildren<QWidget*>())
        c->installEventFilter(this);
    engineView_ = view;
}

bool FormMenu::inEngineView(QObject* o) const {
    auto* w = qobject_cast<QWidget*>(o);
    return w && engineView_ && (w == engineView_ || engineView_->isAncestorOf(w));
}

bool FormMenu::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::ChildAdded || type == QEvent::ChildPolished) && inEngineView(watched)) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
            child->installEventFilter(this);
            for (QWidget* c : child->findChildren<QWidget*>())
                c->installEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() != Qt::RightButton)
        return QObject::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    // Over the Flash movie: the movie's own menu is not offered, ours is.
    if (inEngineView(watched)) {
        if (type == QEvent::MouseButtonPress)
            prepare();
        else
            popUp(me->globalPosition().toPoint());
        return true;
    }
    if (!w || !surfaces_.contains(w))
        return QObject::eventFilter(watched, event);
    // A window counts only for presses on its own surface; a press that reached it from one
    // of its controls belongs to that control.
    if (w->isWindow() && !onSurface(w, me->position().toPoint()))
        return QObject::eventFilter(watched, event);
    if (type == QEvent::MouseButtonPress)
        prepare();
    else
        popUp(me->globalPosition().toPoint());
    return true;
}

} // namespace quillon

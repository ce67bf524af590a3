#include "main/pictures/picture_menu.h"

#include "main/pictures/picture_view.h"
#include "main/playback/player_window.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace quillon {

PictureMenu::PictureMenu(PlayerWindow& window, PictureView& view, QObject* parent)
    : QObject(parent), window_(window), view_(view) {
    pictureMenu = new QMenu(QStringLiteral("ピクチャー右クリック"), &window);
    pictureMenu->setObjectName(QStringLiteral("pictureMenu"));
    const auto add = [](QMenu* m, const char* name, const QString& caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    PicMenuInfo0 = add(pictureMenu, "PicMenuInfo0", QString());
    pictureMenu->addSeparator()->setObjectName(QStringLiteral("sen4"));
    pictureMenu0 = add(pictureMenu, "pictureMenu0", QStringLiteral("元画像を名前を付けて保存"));
    pictureMenu01 = add(pictureMenu, "pictureMenu01", QStringLiteral("表示画像を名前を付けて保存"));
    pictureMenu->addSeparator()->setObjectName(QStringLiteral("sen3"));
    basyoawaserumenu =
        add(pictureMenu, "basyoawaserumenu", QStringLiteral("ウインドウに位置を合わせる"));
    pictureMenu->addSeparator()->setObjectName(QStringLiteral("sen1"));
    ReSize0 = pictureMenu->addMenu(QStringLiteral("リサイズ"));
    ReSize0->setObjectName(QStringLiteral("ReSize0"));
    awaserumenu = add(ReSize0, "awaserumenu", QStringLiteral("ウインドウに大きさを合わせる"));
    awaserumenu2 = add(ReSize0, "awaserumenu2", QStringLiteral("横に大きさを合わせる"));
    ReSize0->addSeparator()->setObjectName(QStringLiteral("awaserumenuSen1"));
    gensundaimenu = add(ReSize0, "gensundaimenu", QStringLiteral("原寸大"));
    ReSize0->addSeparator()->setObjectName(QStringLiteral("awaserumenuSen2"));
    pictureMenu1 = add(ReSize0, "pictureMenu1", QStringLiteral("拡大(+1%)"));
    pictureMenu12 = add(ReSize0, "pictureMenu12", QStringLiteral("拡大(+5%)"));
    pictureMenu2 = add(ReSize0, "pictureMenu2", QStringLiteral("縮小(-1%)"));
    pictureMenu22 = add(ReSize0, "pictureMenu22", QStringLiteral("縮小(-5%)"));
    pictureMenu->addSeparator()->setObjectName(QStringLiteral("sen6"));
    PicEffect0 = pictureMenu->addMenu(QStringLiteral("エフェクト"));
    PicEffect0->setObjectName(QStringLiteral("PicEffect0"));
    pictureMenu->addSeparator()->setObjectName(QStringLiteral("sen5"));
    pictureMenu3 = add(pictureMenu, "pictureMenu3", QStringLiteral("プロパティ"));

    PictureView* v = &view_;
    connect(pictureMenu0, &QAction::triggered, this, [v] { v->saveSourcePicture(); });
    connect(pictureMenu01, &QAction::triggered, this, [v] { v->saveShownPicture(); });
    connect(basyoawaserumenu, &QAction::triggered, this, [v] { v->reposition(); });
    connect(awaserumenu, &QAction::triggered, this, [v] { v->fitToWindow(); });
    connect(awaserumenu2, &QAction::triggered, this, [v] { v->fitToWidth(); });
    connect(gensundaimenu, &QAction::triggered, this, [v] { v->ownSize(); });
    connect(pictureMenu1, &QAction::triggered, this, [v] { v->zoomStep(1); });
    connect(pictureMenu12, &QAction::triggered, this, [v] { v->zoomStep(5); });
    connect(pictureMenu2, &QAction::triggered, this, [v] { v->zoomStep(-1); });
    connect(pictureMenu22, &QAction::triggered, this, [v] { v->zoomStep(-5); });
    connect(pictureMenu3, &QAction::triggered, this, [v] { v->showProperties(); });

    popup = [](QMenu* menu, const QPoint& at) { menu->popup(at); };
    for (QWidget* w : {static_cast<QWidget*>(window_.Picture1), static_cast<QWidget*>(window_.Image3)}) {
        // The right click on a picture is ours: it must not reach the window's form menu.
        w->setContextMenuPolicy(Qt::PreventContextMenu);
        w->setCursor(Qt::OpenHandCursor);
        w->installEventFilter(this);
    }
}

PictureMenu::~PictureMenu() {
    for (QWidget* w : {static_cast<QWidget*>(window_.Picture1), static_cast<QWidget*>(window_.Image3)})
        if (w)
            w->removeEventFilter(this);
}

bool PictureMenu::eventFilter(QObject* watched, QEvent* event) {
    const bool onBox = watched == window_.Picture1;
    if (!onBox && watched != window_.Image3)
        return false;
    const int tpp = window_.twipsPerPixel();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        if (view_.press(e->button(), p.x() * tpp, p.y() * tpp, onBox)) {
            PicMenuInfo0->setText(view_.infoCaption());
            if (popup)
                popup(pictureMenu, e->globalPosition().toPoint());
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton && view_.dragging())
            return true; // another button let go during a left drag
        const QPoint p = e->position().toPoint();
        view_.release(p.x() * tpp, p.y() * tpp);
        return true;
    }
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace quillon

#include "main/mediainfo/rename_window.h"

#include "main/mediainfo/rename.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>

namespace quillon {

RenameWindow::RenameWindow(int twipsPerPixel, QWidget* parent)
    : QWidget(parent, Qt::Window), m_tpp(qMax(1, twipsPerPixel)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("リネーム"));

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->viewport()->installEventFilter(this);

    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->hide();

    Command1 = new QPushButton(QStringLiteral("リネーム開始"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->resize(kButtonWidthTwips / m_tpp, kButtonHeightTwips / m_tpp);

    ReNameMenu = new QMenu(QStringLiteral("リネームメニュー"), this);
    ReNameMenu->setObjectName(QStringLiteral("ReNameMenu"));
    checkout = ReNameMenu->addAction(QStringLiteral("リネームしない"));
    checkout->setObjectName(QStringLiteral("checkout"));

    resize(6030 / m_tpp, 4500 / m_tpp);
    layoutControls();
}

void RenameWindow::layoutControls() {
    if (isMinimized())
        return;
    // The rule is written for the outer window, title bar and borders included; without a
    // window manager both rectangles are the same and the caption counts as 0.
    const QRect outer = frameGeometry();
    const int caption = qMax(0, geometry().top() - outer.top());
    const rename::WindowLayout l =
        rename::windowLayout(outer.width() * m_tpp, outer.height() * m_tpp, caption * m_tpp,
                             {Command1->width() * m_tpp, Command1->height() * m_tpp});
    List1->setGeometry(l.list.left() / m_tpp, l.list.top() / m_tpp, l.list.width() / m_tpp,
                       l.list.height() / m_tpp);
    Command1->move(l.button.x() / m_tpp, l.button.y() / m_tpp);
}

void RenameWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

bool RenameWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == List1->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The menu acts on the lines the user selected; the right button selects nothing.
            if (type == QEvent::MouseButtonRelease)
                ReNameMenu->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RenameWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opened by the program, not shown again by the window manager after a minimise.
    if (!event->spontaneous())
        placeToolWindow(this, owner);
}

} // namespace quillon

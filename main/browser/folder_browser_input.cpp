// Mouse and keyboard on the window's controls: hover texts, drops, context menus, the
// splitter handle, Esc in the folder tree and Delete in the search box.
#include "main/browser/file_list_window.h"
#include "main/browser/folder_browser.h"
#include "main/browser/folder_listing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>

namespace quillon {

void FolderBrowser::installFilters() {
    for (QObject* o : std::initializer_list<QObject*>{
             m_w.List1->viewport(), m_w.Dir1->viewport(), m_w.Dir1, m_w.TreeView1->viewport(),
             m_w.Combo1, m_w.Combo1->view(), m_w.Label4, m_w.Command1, m_w.Command2, m_w.Command3,
             m_w.Label1, m_w.Label2, &m_w})
        o->installEventFilter(this);
    if (m_w.Combo1->lineEdit())
        m_w.Combo1->lineEdit()->installEventFilter(this);
    m_w.List1->viewport()->setMouseTracking(true);
    m_w.Dir1->viewport()->setMouseTracking(true);
    m_w.TreeView1->viewport()->setMouseTracking(true);
    m_w.List1->viewport()->setAcceptDrops(true);
    m_w.Dir1->viewport()->setAcceptDrops(true);
    m_w.List1->setContextMenuPolicy(Qt::DefaultContextMenu);
}

bool FolderBrowser::windowsActive() const {
    return m_w.isActiveWindow() || (isPlayerWindowActive && isPlayerWindowActive());
}

QString FolderBrowser::fileListHover(const QPoint& viewportPos) {
    if (m_w.listMode == 2)
        return m_w.List1->toolTip();
    QListWidgetItem* item = m_w.List1->itemAt(viewportPos);
    QString tip;
    if (item) {
        const int row = m_w.List1->row(item);
        tip = item->text();
        if (m_w.listMode == 0) {
            const QFileInfo info(row < m_w.List2->count() ? m_w.List2->item(row)->text()
                                                          : QString());
            if (info.exists() && !info.isDir())
                tip += QStringLiteral(" - [ ") + listing::byteCountText(double(info.size())) +
                       QStringLiteral("バイト ]");
        } else if (onWebRowHover) {
            onWebRowHover(tip);
        }
    }
    m_w.List1->setToolTip(tip);
    return tip;
}

QString FolderBrowser::folderTreeHover(const QPoint& viewportPos) {
    m_w.Dir1->setFocus();
    const QString folder = m_w.Dir1->folderAt(viewportPos);
    const QString tip = folder.isEmpty() ? QString() : listing::folderLabel(folder);
    m_w.Dir1->setToolTip(tip);
    return tip;
}

bool FolderBrowser::handleDrop(QEvent* event) {
    auto* drag = static_cast<QDropEvent*>(event);
    const QMimeData* mime = drag->mimeData();
    if (!mime || !mime->hasUrls())
        return false;
    if (event->type() != QEvent::Drop) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    const QList<QUrl> urls = mime->urls();
    if (urls.isEmpty())
        return true;
    const QString text =
        urls.first().isLocalFile() ? urls.first().toLocalFile() : urls.first().toString();
    if (onOpenFromOutside)
        onOpenFromOutside(text);
    return true;
}

bool FolderBrowser::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    QWidget* listViewport = m_w.List1->viewport();
    QWidget* treeViewport = m_w.Dir1->viewport();

    if ((watched == listViewport || watched == treeViewport) &&
        (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop))
        return handleDrop(event);

    // The right button opens the item context menu on the row under the pointer; it must
    // not choose that row (which would open the item) nor move the tree's current folder.
    if ((watched == listViewport || watched == treeViewport) &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;

    if (type == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(event);
        const bool idle = me->buttons() == Qt::NoButton;
        if (watched == listViewport && idle && windowsActive())
            fileListHover(me->position().toPoint());
        else if (watched == treeViewport && windowsActive()) {
            if (idle)
                folderTreeHover(me->position().toPoint());
            else
                m_w.Dir1->setFocus();
        } else if (watched == m_w.TreeView1->viewport()) {
            m_w.TreeView1->setFocus();
        } else if (watched == m_w.Label4 && m_splitterDragging) {
            const int x = int(me->globalPosition().x());
            if (onSplitterDragged && x != m_splitterPressX)
                onSplitterDragged(x - m_splitterPressX);
            m_splitterPressX = x;
        }
        return false;
    }

    if (type == QEvent::ToolTip && (watched == listViewport || watched == treeViewport)) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = watched == listViewport ? m_w.List1->toolTip() : m_w.Dir1->toolTip();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, static_cast<QWidget*>(watched));
        return true;
    }

    if (watched == m_w.Label4 &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            m_splitterDragging = true;
            m_splitterPressX = int(me->globalPosition().x());
        } else if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            m_splitterDragging = false;
        } else if (type == QEvent::MouseButtonRelease && me->button() == Qt::RightButton) {
            m_w.sizeMenu->popup(me->globalPosition().toPoint());
        }
        return true;
    }

    if (type == QEvent::ContextMenu) {
        auto* ce = static_cast<QContextMenuEvent*>(event);
        if (watched == listViewport) {
            QListWidgetItem* item = m_w.List1->itemAt(ce->pos());
            // In web mode a click below the last row acts on the last row (row -1).
            if ((item || m_w.listMode == 1) && onFileListContextMenu)
                onFileListContextMenu(item ? m_w.List1->row(item) : -1, ce->globalPos());
            return true;
        }
        if (watched == treeViewport) {
            const QString folder = m_w.Dir1->folderAt(ce->pos());
            if (!folder.isEmpty() && onFolderTreeContextMenu)
                onFolderTreeContextMenu(folder, ce->globalPos());
            return true;
        }
        if (watched == m_w.Label4)
            return true;
        if (watched == m_w.Command1 || watched == m_w.Command2 || watched == m_w.Command3 ||
            watched == m_w.Label1 || watched == m_w.Label2 || watched == &m_w) {
            if (onMainContextMenu)
                onMainContextMenu(ce->globalPos());
            return true;
        }
        return false;
    }

    if (watched == &m_w && type == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_w.listMode == 0)
            m_w.List1->setFocus();
        return false;
    }

    if (type == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (watched == m_w.Dir1 && ke->key() == Qt::Key_Escape) {
            if (onWideToggle)
                onWideToggle();
            return true;
        }
        if (ke->key() == Qt::Key_Delete && watched == m_w.Combo1->view()) {
            const QModelIndex index = m_w.Combo1->view()->currentIndex();
            if (index.isValid())
                removeSearchEntry(m_w.Combo1->itemText(index.row()));
            return true;
        }
        if (ke->key() == Qt::Key_Delete &&
            (watched == m_w.Combo1 || watched == m_w.Combo1->lineEdit())) {
            // The entry matching the box's text is the selected one; otherwise Delete edits.
            return removeSearchEntry(m_w.Combo1->currentText());
        }
    }
    return false;
}

} // namespace quillon

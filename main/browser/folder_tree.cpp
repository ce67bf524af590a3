#include "main/browser/folder_tree.h"

#include "main/browser/folder_model.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>

#include <utility>

namespace quillon {

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), m_model(new FolderModel(this)) {
    setModel(m_model);
    header()->hide();
    setRootIndex(m_model->index(m_root));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Folders that come or go on disk above the current row do not move it on the screen:
    // the view scrolls by as much as the rows above it changed. (Rows the user opens stay
    // where the user put them.)
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_model, &FolderModel::diskChangesAboutToApply, this, &FolderTree::noteCurrentRowPlace);
    connect(m_model, &FolderModel::diskChangesApplied, this, &FolderTree::keepCurrentRowInPlace);
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (isEnabled() && index.isValid())
            setPath(m_model->filePath(index));
    });
}

QString FolderTree::normalised(const QString& folder) {
    if (folder.isEmpty())
        return {};
    return QDir::cleanPath(folder);
}

bool FolderTree::setPath(const QString& folder) {
    const QString p = normalised(folder);
    if (p.isEmpty() || !p.startsWith(QLatin1Char('/')) || !QFileInfo(p).isDir())
        return false;
    if (p == m_path)
        return true;
    m_path = p;
    if (!(m_path == m_root ||
          m_path.startsWith(m_root == QLatin1String("/") ? m_root : m_root + '/')))
        setDriveRoot(QStringLiteral("/"));
    showCurrent();
    emit pathChanged(m_path);
    return true;
}

void FolderTree::setDriveRoot(const QString& root) {
    const QString r = normalised(root);
    if (r.isEmpty() || !QFileInfo(r).isDir())
        return;
    m_root = r;
    setRootIndex(m_model->index(m_root));
    showCurrent();
}

void FolderTree::showCurrent() {
    if (m_path.isEmpty())
        return;
    const QModelIndex index = m_model->index(m_path);
    if (!index.isValid())
        return;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    // The current folder itself stays collapsed: expanding it would make the model read
    // every entry of a folder that may hold 100 000 files.
    setCurrentIndex(index);
    scrollTo(index);
}

void FolderTree::noteCurrentRowPlace() {
    const QModelIndex current = currentIndex();
    m_anchorTop = current.isValid() ? visualRect(current).top() : kNoAnchor;
}

void FolderTree::keepCurrentRowInPlace() {
    const QModelIndex current = currentIndex();
    if (m_anchorTop == kNoAnchor || !current.isValid())
        return;
    const int moved = visualRect(current).top() - m_anchorTop;
    if (moved != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + moved);
    m_anchorTop = kNoAnchor;
}

QString FolderTree::folderAt(const QPoint& viewportPos) const {
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? m_model->filePath(index) : QString();
}

} // namespace quillon

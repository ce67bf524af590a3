#include "main/browser/folder_model.h"

#include <QDir>
#include <QFile>
#include <QAbstractFileIconProvider>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace quillon {

struct FolderModel::Node {
    QString name;
    QString path;
    Node* parent = nullptr;
    int row = 0;
    bool read = false; // its subfolders have been read (and it is watched)
    std::vector<std::unique_ptr<Node>> children;

    void renumber(size_t from = 0) {
        for (size_t i = from; i < children.size(); ++i)
            children[i]->row = int(i);
    }
};

namespace {

QString childPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

FolderModel::FolderModel(QObject* parent) : QAbstractItemModel(parent), m_top(new Node) {
    m_top->read = true;
    auto root = std::make_unique<Node>();
    root->name = root->path = QStringLiteral("/");
    root->parent = m_top.get();
    m_top->children.push_back(std::move(root));

    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_folderIcon = QAbstractFileIconProvider().icon(QAbstractFileIconProvider::Folder);

    m_changes.setSingleShot(true);
    m_changes.setInterval(kChangeDelayMs);
    connect(&m_changes, &QTimer::timeout, this, &FolderModel::applyPendingChanges);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &FolderModel::folderChanged);
}

FolderModel::~FolderModel() = default;

bool FolderModel::lessThan(const QString& a, const QString& b) const {
    const int c = m_collator.compare(a, b);
    return c != 0 ? c < 0 : a < b; // names equal but for case keep one fixed order
}

QStringList FolderModel::subfolders(const QString& path) const {
    QStringList names;
    const QByteArray encoded = QFile::encodeName(path);
    DIR* dir = opendir(encoded.constData());
    if (!dir)
        return names;
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') // ".", ".." and hidden folders
            continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            const QByteArray full = encoded + (encoded.endsWith('/') ? "" : "/") + e->d_name;
            folder = ::stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder)
            names << QFile::decodeName(e->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(),
              [this](const QString& a, const QString& b) { return lessThan(a, b); });
    return names;
}

FolderModel::Node* FolderModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_top.get();
}

QModelIndex FolderModel::indexOf(Node* node) const {
    if (!node || node == m_top.get())
        return {};
    return createIndex(node->row, 0, node);
}

void FolderModel::read(Node* node) {
    if (node->read)
        return;
    node->read = true;
    const QStringList names = subfolders(node->path);
    if (!names.isEmpty()) {
        beginInsertRows(indexOf(node), 0, int(names.size()) - 1);
        for (const QString& name : names) {
            auto child = std::make_unique<Node>();
            child->name = name;
            child->path = childPath(node->path, name);
            child->parent = node;
            node->children.push_back(std::move(child));
        }
        node->renumber();
        endInsertRows();
    }
    m_watcher.addPath(node->path);
}

void FolderModel::unwatch(Node* node) {
    if (!node->read)
        return;
    m_watcher.removePath(node->path);
    for (const auto& c : node->children)
        unwatch(c.get());
}

void FolderModel::reread(Node* node) {
    const QStringList now = subfolders(node->path);
    const QSet<QString> kept(now.begin(), now.end());
    const QModelIndex at = indexOf(node);
    for (int r = int(node->children.size()) - 1; r >= 0; --r) {
        if (kept.contains(node->children[size_t(r)]->name))
            continue;
        beginRemoveRows(at, r, r);
        unwatch(node->children[size_t(r)].get());
        node->children.erase(node->children.begin() + r);
        node->renumber(size_t(r));
        endRemoveRows();
    }
    QSet<QString> have;
    for (const auto& c : node->children)
        have.insert(c->name);
    for (const QString& name : now) {
        if (have.contains(name))
            continue;
        const auto pos = std::lower_bound(
            node->children.begin(), node->children.end(), name,
            [this](const std::unique_ptr<Node>& c, const QString& n) { return lessThan(c->name, n); });
        const int r = int(pos - node->children.begin());
        beginInsertRows(at, r, r);
        auto child = std::make_unique<Node>();
        child->name = name;
        child->path = childPath(node->path, name);
        child->parent = node;
        node->children.insert(node->children.begin() + r, std::move(child));
        node->renumber(size_t(r));
        endInsertRows();
    }
}

FolderModel::Node* FolderModel::find(const QString& path) const {
    Node* node = m_top->children.front().get();
    if (path == QLatin1String("/"))
        return node;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const auto it = std::find_if(node->children.begin(), node->children.end(),
                                     [&](const std::unique_ptr<Node>& c) { return c->name == part; });
        if (it == node->children.end())
            return nullptr;
        node = it->get();
    }
    return node;
}

void FolderModel::folderChanged(const QString& path) {
    m_pending.insert(path);
    if (!m_changes.isActive())
        m_changes.start(); // not restarted: a folder that never rests is still followed
}

void FolderModel::applyPendingChanges() {
    m_changes.stop();
    const QSet<QString> pending = std::exchange(m_pending, {});
    if (pending.isEmpty())
        return;
    emit diskChangesAboutToApply();
    for (const QString& path : pending) {
        if (Node* node = find(QDir::cleanPath(path)); node && node->read)
            reread(node);
    }
    emit diskChangesApplied();
}

QModelIndex FolderModel::index(const QString& path) {
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    Node* node = m_top->children.front().get();
    for (const QString& part : QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        read(node);
        const auto named = [&](const std::unique_ptr<Node>& c) { return c->name == part; };
        auto it = std::find_if(node->children.begin(), node->children.end(), named);
        if (it == node->children.end()) {
            // Made since the folder was read, and the change not applied yet (or never
            // reported: the watcher has limits): read the folder again before giving up.
            reread(node);
            it = std::find_if(node->children.begin(), node->children.end(), named);
            if (it == node->children.end())
                return {};
        }
        node = it->get();
    }
    return indexOf(node);
}

QString FolderModel::filePath(const QModelIndex& index) const {
    const Node* node = nodeOf(index);
    return node == m_top.get() ? QString() : node->path;
}

QModelIndex FolderModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex FolderModel::parent(const QModelIndex& child) const {
    const Node* node = nodeOf(child);
    return node == m_top.get() ? QModelIndex() : indexOf(node->parent);
}

int FolderModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int FolderModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant FolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return node->name;
    if (role == Qt::DecorationRole)
        return m_folderIcon;
    return {};
}

bool FolderModel::hasChildren(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return false;
    const Node* node = nodeOf(parent);
    return !node->read || !node->children.empty();
}

bool FolderModel::canFetchMore(const QModelIndex& parent) const {
    return parent.isValid() && !nodeOf(parent)->read;
}

void FolderModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        read(nodeOf(parent));
}

} // namespace quillon

#include "main/browser/virtual_tree.h"
#include "platform/system_figures.h"

#include "common/ini.h"
#include "main/browser/drives.h"
#include "main/browser/file_list_window.h"
#include "main/browser/virtual_folder_editor.h"
#include "main/browser/virtual_folders.h"
#include "main/core/item_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace quillon {
namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kFolderRole = Qt::UserRole + 2;
constexpr int kIconRole = Qt::UserRole + 3;

QIcon nodeIcon(int kind) {
    QStyle* style = QApplication::style();
    switch (kind) {
    case 2:
        return QIcon::fromTheme(QStringLiteral("folder-remote"),
                                style->standardIcon(QStyle::SP_DriveNetIcon));
    case 3:
        return QIcon::fromTheme(QStringLiteral("view-list"),
                                style->standardIcon(QStyle::SP_FileDialogListView));
    default:
        return QIcon::fromTheme(QStringLiteral("folder"), style->standardIcon(QStyle::SP_DirIcon));
    }
}

QTreeWidgetItem* makeNode(VirtualFolders::NodeKind kind, int group, const QString& folder,
                          const QString& text, int icon) {
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, kKindRole, int(kind));
    node->setData(0, kGroupRole, group);
    node->setData(0, kFolderRole, folder);
    node->setData(0, kIconRole, icon);
    node->setIcon(0, nodeIcon(icon));
    node->setToolTip(0, folder.isEmpty() ? text : folder);
    return node;
}

QString readMountsFile() {
    QFile f(QStringLiteral("/proc/self/mounts"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

VirtualFolders::VirtualFolders(FileListWindow& window, ini::Module& settingsFile,
                               const QString& appDir, Services services, const ItemState& item,
                               QObject* parent)
    : QObject(parent), w_(window), ini_(settingsFile), appDir_(appDir), services_(services),
      item_(item) {
    connect(w_.TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { chooseNode(node); });
    connect(w_.Command11, &QPushButton::clicked, this, &VirtualFolders::newGroup);
    connect(w_.Command12, &QPushButton::clicked, this, &VirtualFolders::editSelectedGroup);
}

VirtualFolders::~VirtualFolders() = default;

VirtualFolders::NodeKind VirtualFolders::kindOf(const QTreeWidgetItem* node) {
    return NodeKind(node->data(0, kKindRole).toInt());
}

int VirtualFolders::groupOf(const QTreeWidgetItem* node) {
    return node->data(0, kGroupRole).toInt();
}

QString VirtualFolders::folderOf(const QTreeWidgetItem* node) {
    return node->data(0, kFolderRole).toString();
}

int VirtualFolders::iconOf(const QTreeWidgetItem* node) {
    return node->data(0, kIconRole).toInt();
}

QString VirtualFolders::iniPath() const {
    return virtualfolders::filePath(appDir_);
}

bool VirtualFolders::shiftHeld() const {
    return services_.keys && services_.keys->shiftDown();
}

void VirtualFolders::loadGroupTable() {
    const virtualfolders::IniSwitch use(ini_, appDir_);
    names_ = virtualfolders::readGroupNames(ini_);
}

void VirtualFolders::buildTree() {
    QTreeWidget* tree = w_.TreeView1;
    tree->clear();
    const QString mounts = mountsText ? mountsText() : readMountsFile();
    // The same drive roots as the drive box.
    const QStringList drives =
        services_.figures ? services_.figures->drives() : drives::mountPoints();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString networkRoot = runtime.isEmpty() ? QString() : runtime + QStringLiteral("/gvfs");

    tree->addTopLevelItem(makeNode(NodeKind::AllGroups, -1, {}, QStringLiteral("全て表示"), 3));
    const virtualfolders::IniSwitch use(ini_, appDir_);
    for (int j = 0; j <= lastGroupIndex(); ++j) {
        QTreeWidgetItem* group = makeNode(NodeKind::Group, j, {}, names_[j], 1);
        tree->addTopLevelItem(group);
        group->addChild(makeNode(NodeKind::GroupAll, j, {}, QStringLiteral("全て表示"), 3));
        for (const QString& folder : virtualfolders::readFolders(ini_, j)) {
            const int icon = virtualfolders::isNetworkFolder(folder, mounts, networkRoot) ? 2 : 1;
            group->addChild(makeNode(NodeKind::Folder, j, folder,
                                     virtualfolders::folderNodeText(folder, drives), icon));
        }
    }
}

void VirtualFolders::chooseNode(QTreeWidgetItem* node) {
    if (!node || shiftHeld())
        return;
    QTreeWidget* tree = w_.TreeView1;
    // What the node stands for is taken now: the events that run while listing may rebuild
    // the tree.
    QStringList folders;
    QString label;
    const auto foldersOfGroup = [](const QTreeWidgetItem* group, QStringList& out) {
        for (int i = 0; i < group->childCount(); ++i)
            if (kindOf(group->child(i)) == NodeKind::Folder)
                out << folderOf(group->child(i));
    };
    switch (kindOf(node)) {
    case NodeKind::AllGroups:
        label = QStringLiteral("全て表示");
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (kindOf(tree->topLevelItem(i)) == NodeKind::Group)
                foldersOfGroup(tree->topLevelItem(i), folders);
        break;
    case NodeKind::GroupAll:
        label = QStringLiteral("全て表示");
        if (node->parent())
            foldersOfGroup(node->parent(), folders);
        break;
    case NodeKind::Folder:
        label = folderOf(node);
        folders << label;
        break;
    case NodeKind::Group:
        label = node->text(0); // a name, no folder: nothing is listed
        break;
    }

    w_.clearLists();
    w_.Label1->setText(label);
    w_.Label1->setToolTip(label);
    listFolders(folders);
}

void VirtualFolders::listFolders(const QStringList& folders) {
    QTreeWidget* tree = w_.TreeView1;
    const quint64 listing = ++listings_;
    w_.List1->hide();
    w_.update();
    w_.List1->setUpdatesEnabled(false);
    w_.List2->setUpdatesEnabled(false);
    tree->setEnabled(false);

    virtualfolders::ListingRows rows;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    virtualfolders::TreeWalk walk;
    walk.onFolder = [&rows](const QString& folder, const QStringList& names) {
        rows.addBlock(folder, names);
    };
    // Pending events run often enough to keep the windows responsive, not after every one
    // of a hundred thousand files.
    walk.onEvents = [this, &sinceEvents] {
        if (sinceEvents.elapsed() < 20 || !services_.clock)
            return;
        services_.clock->processEvents();
        sinceEvents.restart();
    };
    // Another listing or a mode switch made meanwhile replaces this one.
    walk.stop = [this, listing] { return listing != listings_ || w_.listMode != 2; };
    for (const QString& folder : folders) {
        if (walk.stop())
            break;
        // The guard against links holds within one folder's tree: a folder named in two groups
        // lists its whole tree twice, subfolders and all, as it lists its own files twice.
        QSet<QString> visited;
        virtualfolders::walkFolderTree(folder, walk, &visited);
        walk.onEvents();
    }

    const bool current = !walk.stop();
    if (current) {
        w_.List1->addItems(rows.names());
        w_.List2->addItems(rows.paths());
    }
    w_.List1->setUpdatesEnabled(true);
    w_.List2->setUpdatesEnabled(true);
    tree->setEnabled(true);
    // Replaced by a mode switch: the list is shown again for the mode that took over.
    if (listing == listings_)
        w_.List1->show();
    if (!current)
        return;
    FileListWindow::setHorizontalExtent(w_.List1);

    // The item showing keeps its row marked, without being opened again.
    if (item_.currentName.isEmpty())
        return;
    const QString folder = item_.currentFolder;
    const QString path = (folder.endsWith(u'/') ? folder : folder + u'/') + item_.currentName;
    const int row = w_.pathRowOf(path);
    if (row >= 0 && row < w_.List1->count()) {
        w_.ignoreNextClick = true;
        w_.List1->setCurrentRow(row);
        w_.ignoreNextClick = false;
        w_.folderMatch = false;
    }
}

void VirtualFolders::showEditor() {
    if (!editor_) {
        editor_ = std::make_unique<VirtualFolderEditor>(w_.twipsPerPixel());
        connect(editor_->Command3, &QPushButton::clicked, this, &VirtualFolders::addFolder);
        connect(editor_->Command1, &QPushButton::clicked, this, &VirtualFolders::saveGroup);
        connect(editor_->Command7, &QPushButton::clicked, this, &VirtualFolders::deleteGroup);
    }
    editor_->show();
    editor_->raise();
    editor_->activateWindow();
}

void VirtualFolders::newGroup() {
    editFlag_ = false;
    editingIndex_ = lastGroupIndex() + 1;
    showEditor();
    editor_->Text1->clear();
    editor_->setFolders({});
}

void VirtualFolders::editSelectedGroup() {
    const QList<QTreeWidgetItem*> selected = w_.TreeView1->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* node = selected.first();
    if (kindOf(node) == NodeKind::AllGroups) {
        newGroup();
        return;
    }
    QTreeWidgetItem* group = kindOf(node) == NodeKind::Group ? node : node->parent();
    if (!group)
        return;
    editFlag_ = true;
    showEditor();
    editor_->Text1->setText(group->text(0));
    QStringList folders;
    for (int i = 0; i < group->childCount(); ++i)
        if (kindOf(group->child(i)) == NodeKind::Folder)
            folders << folderOf(group->child(i));
    editor_->setFolders(folders);
    // Its place among the group nodes.
    int index = 0;
    for (int i = 0; i < w_.TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = w_.TreeView1->topLevelItem(i);
        if (top == group)
            break;
        if (kindOf(top) == NodeKind::Group)
            ++index;
    }
    editingIndex_ = index;
}

void VirtualFolders::addFolder() {
    if (!editor_)
        return;
    const QString chosen = pickFolder ? pickFolder(lastPicked_, editor_.get())
                           : services_.dialogs
                               ? services_.dialogs->pickFolder(lastPicked_, editor_.get())
                               : QString();
    if (chosen.isEmpty())
        return;
    lastPicked_ = chosen;
    editor_->List1->addItem(chosen);
}

void VirtualFolders::saveGroup() {
    if (!editor_)
        return;
    const QString name = editor_->Text1->text();
    const QStringList folders = editor_->folders();
    if (name.isEmpty() || folders.isEmpty())
        return;
    if (editingIndex_ >= virtualfolders::kMaxGroups) {
        if (services_.dialogs)
            services_.dialogs->message(QStringLiteral("仮想フォルダは%1個までしか作成できません。")
                                           .arg(virtualfolders::kMaxGroups),
                                       QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::None,
                                       editor_.get());
        return;
    }
    bool written = false;
    {
        const virtualfolders::IniSwitch use(ini_, appDir_);
        written = virtualfolders::writeGroup(ini_.path(), editingIndex_, name, folders);
    }
    if (!written) {
        // The group stays in the editor rather than being lost.
        if (services_.dialogs)
            services_.dialogs->message(QStringLiteral("仮想フォルダを保存できませんでした。"),
                                       QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::None,
                                       editor_.get());
        return;
    }
    if (editingIndex_ >= names_.size())
        names_.resize(editingIndex_ + 1);
    names_[editingIndex_] = name;
    buildTree();
    editor_->close();
    w_.clearLists();
}

void VirtualFolders::deleteGroup() {
    if (!editor_ || !editFlag_ || editingIndex_ < 0 || editingIndex_ > lastGroupIndex())
        return;
    bool written = false;
    {
        const virtualfolders::IniSwitch use(ini_, appDir_);
        written = virtualfolders::deleteGroup(ini_.path(), editingIndex_);
    }
    if (!written)
        return;
    names_.removeAt(editingIndex_);
    buildTree();
    editor_->close();
    w_.clearLists();
}

} // namespace quillon

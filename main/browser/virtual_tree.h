#pragma once
#include "platform/services.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTreeWidgetItem;

namespace quillon {

namespace ini {
class Module;
}
class FileListWindow;
class VirtualFolderEditor;
struct ItemState;

// Virtual mode of the file-list window: the group table read from "VirtualFolder.ini", the
// virtual tree TreeView1, listing a folder, a group or every group into the file list and the
// path list, and the editor "仮想フォルダ作成" behind "ﾌｫﾙﾀﾞ作成" and "変更". Every access to
// the file switches the settings module to it and back. The window, settings module and item
// state are borrowed and outlive this object. GUI thread only; listings let pending events run.
class VirtualFolders : public QObject {
    Q_OBJECT
public:
    VirtualFolders(FileListWindow& window, ini::Module& settingsFile, const QString& appDir,
                   Services services, const ItemState& item, QObject* parent = nullptr);
    ~VirtualFolders() override;

    // What a node of the tree stands for.
    enum class NodeKind { AllGroups, Group, GroupAll, Folder };
    // Its icon: 1 folder, 2 network folder, 3 "全て表示".
    static NodeKind kindOf(const QTreeWidgetItem* node);
    static int groupOf(const QTreeWidgetItem* node);
    static QString folderOf(const QTreeWidgetItem* node);
    static int iconOf(const QTreeWidgetItem* node);

    // The folder picker ("フォルダの追加"); empty: the dialogs service's.
    std::function<QString(const QString& initialFolder, QWidget* owner)> pickFolder;
    // /proc/self/mounts' text, for drive roots and network folders; empty: this machine's.
    std::function<QString()> mountsText;

    // Start-up: the group names of "VirtualFolder.ini".
    void loadGroupTable();
    const QStringList& groupNames() const { return names_; }
    int lastGroupIndex() const { return int(names_.size()) - 1; }

    // Empties TreeView1 and adds "全て表示", then each group with its "全て表示" and folders.
    void buildTree();
    // A node clicked: its folder, group or every group listed (nothing while Shift is held).
    void chooseNode(QTreeWidgetItem* node);
    // "ﾌｫﾙﾀﾞ作成": the editor, empty, for a new group.
    void newGroup();
    // "変更": the editor for the selected node's group (a new group for "全て表示").
    void editSelectedGroup();

    // The editor's own actions.
    void addFolder();   // "フォルダの追加"
    void saveGroup();   // "作成"
    void deleteGroup(); // "削除" of the group
    VirtualFolderEditor* editor() const { return editor_.get(); }
    bool editingExisting() const { return editFlag_; }
    int editingIndex() const { return editingIndex_; }

private:
    void showEditor();
    QString iniPath() const;
    bool shiftHeld() const;
    void listFolders(const QStringList& folders);

    FileListWindow& w_;
    ini::Module& ini_;
    QString appDir_;
    Services services_;
    const ItemState& item_;
    QStringList names_;
    std::unique_ptr<VirtualFolderEditor> editor_;
    bool editFlag_ = false;
    int editingIndex_ = 0;
    QString lastPicked_; // the folder "フォルダの追加" chose last
    quint64 listings_ = 0;
};

} // namespace quillon

#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace quillon {

namespace ini {
class Module;
}

// "VirtualFolder.ini": the virtual folder groups. Section "0", "1", … per group (no gaps),
// key FOLDERNAME the group's name, keys "0" … "255" its folders in order.
namespace virtualfolders {

inline constexpr int kMaxGroups = 51;
inline constexpr int kMaxFolders = 256;

// The application directory's "VirtualFolder.ini".
QString filePath(const QString& appDir);

// Points the settings module at "VirtualFolder.ini" for as long as it lives, then back at
// the path it had.
class IniSwitch {
public:
    IniSwitch(ini::Module& module, const QString& appDir);
    ~IniSwitch();
    IniSwitch(const IniSwitch&) = delete;
    IniSwitch& operator=(const IniSwitch&) = delete;

private:
    ini::Module& module_;
    QString previous_;
};

// Group names of sections "0" to "50", up to the first without a FOLDERNAME.
QStringList readGroupNames(const ini::Module& file);
// A group's folders, keys "0" to "255" up to the first empty one.
QStringList readFolders(const ini::Module& file, int group);

// The group's section holds exactly name and folders (keys beyond them removed), in one
// replacement of the file; other sections and lines are kept. false when it was not written.
bool writeGroup(const QString& path, int group, const QString& name, const QStringList& folders);
// Removes group's section and moves each following group down by one; the section that was
// last goes. false when the file was not written.
bool deleteGroup(const QString& path, int group);

// Whether a path dropped on the editor's folder list is taken: not when a "/" is followed
// later by a "." (every file with an extension, and folders with a dot in a name).
bool acceptsDroppedPath(const QString& path);

// A drive root: "/" or a mount point of the drive box's list.
bool isDriveRoot(const QString& folder, const QStringList& drives);
// The folder node's text: the last part of the path, or the whole path of a drive root.
QString folderNodeText(const QString& folder, const QStringList& drives);
// A network folder: on a network file system (NFS, SMB/CIFS, SSHFS, ...) or below the
// desktop's network mounts ($XDG_RUNTIME_DIR/gvfs). mountsText is /proc/self/mounts' text.
bool isNetworkFolder(const QString& folder, const QString& mountsText,
                     const QString& networkMountsRoot);

// One call of the folder-tree listing: the files of folder (file-system order) and then, in
// turn, each subfolder. A subfolder that is (or links to) a folder already in `visited` is not
// listed again; unreadable folders add nothing. onFolder gets each listed folder (ending in
// "/") and its file names; onEvents runs every few files. stop() true ends the walk early.
struct TreeWalk {
    std::function<void(const QString& folder, const QStringList& names)> onFolder;
    std::function<void()> onEvents;
    std::function<bool()> stop;
};
void walkFolderTree(const QString& folder, const TreeWalk& walk, QSet<QString>* visited);

// Rows of a listing: each folder's block of files goes above the blocks listed before it.
class ListingRows {
public:
    void addBlock(const QString& folder, const QStringList& names);
    // File names and full paths, the folder listed last first.
    QStringList names() const;
    QStringList paths() const;
    int count() const { return count_; }

private:
    struct Block {
        QString folder;
        QStringList names;
    };
    std::vector<Block> blocks_;
    int count_ = 0;
};

} // namespace virtualfolders
} // namespace quillon

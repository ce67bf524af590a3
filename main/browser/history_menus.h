#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace quillon {

class SettingsLineTable;
namespace ini {
class Module;
}

// The "履歴" submenu of the player window's context menu: the ten most recent files (or
// addresses) opened from the file list and the ten most recent folders shown. The captions
// are the only state; they are filled at start-up, changed by the two Add operations and
// written back at exit. Needs a QApplication. The player window's context menu includes
// FormMenu5 (App attaches it); HistoryMenus keeps ownership. GUI thread only.
class HistoryMenus {
public:
    HistoryMenus();
    ~HistoryMenus();
    HistoryMenus(const HistoryMenus&) = delete;
    HistoryMenus& operator=(const HistoryMenus&) = delete;

    QMenu* FormMenu5 = nullptr;     // "履歴"
    QMenu* FormMenu51 = nullptr;    // "ファイル"
    QAction* FormMenu510 = nullptr; // "表示→", no action
    std::array<QAction*, 10> FormMenu511{};
    QMenu* FormMenu52 = nullptr; // "フォルダ"
    QAction* FormMenu520 = nullptr;
    std::array<QAction*, 10> FormMenu521{};

    // Open from outside; filled by App. A chosen entry's value is handed to it.
    std::function<void(const QString&)> onOpenFromOutside;

    // The path-list entry of a new selection in the file list.
    void addToFileHistory(const QString& value);
    // The folder tree's new folder, on every folder change.
    void addToFolderHistory(const QString& folder);
    // Start-up, after the file list has its first folder.
    void loadHistories(const SettingsLineTable& table, const QString& currentFolder);
    // Exit: FILELOG, then DIRLOG; keys of empty entries are left as they are in the file.
    // Returns false when a write failed (the others are still made).
    bool saveHistories(const ini::Module& settings) const;

    // A click on entry index (0 … 9); "(なし)" does nothing.
    void chooseFileEntry(int index);
    void chooseFolderEntry(int index);

    const QStringList& fileCaptions() const { return files_; }
    const QStringList& folderCaptions() const { return folders_; }

private:
    void setFiles(QStringList captions);
    void setFolders(QStringList captions);
    void choose(const QStringList& captions, int index);

    std::unique_ptr<QMenu> root_;
    QStringList files_;
    QStringList folders_;
};

} // namespace quillon

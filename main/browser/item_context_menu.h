#pragma once
#include "main/browser/item_menu_texts.h"
#include "platform/services.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>

class QAction;
class QMenu;

namespace quillon {

class FileListWindow;
struct AppPaths;
struct Settings;

// The desktop file manager's property sheet of path, or, when no file manager answers, a plain
// message with its name, place, kind, size and dates ("プロパティ"). Used by every menu that
// offers "プロパティ"; either service may be null (then that step is skipped).
void showPropertiesOf(const QString& path, FileShell* fileShell, Dialogs* dialogs);

// The parts the item context menu starts that App wires. An empty hook is an entry that does
// nothing.
struct ItemContextMenuHooks {
    // The older media engine pauses before a program is started for the item.
    std::function<void()> pauseOlderEngine;
    // The rename tools: rename one file-list row (mode 0 its name, 1 its information name),
    // and the rename window for every listed file.
    std::function<void(int row, int mode)> renameOneFile;
    std::function<void()> openRenameWindow;
    // "サムネールの表示": thumbnails of the target. sourceMode 0 is the
    // file-list item (path), 1 the folder-tree folder (path).
    std::function<void(int sourceMode, const QString& path)> showThumbnails;
};

// The item context menu `migiclick` ("右クリック1") of the file list's rows in file mode and
// of the folder tree's rows: the header naming the target, media information, open folder,
// open with the associated program, the program submenus "開く" (the application directory's
// "shortcut/" folder) and "送る" (the send-to folder), rename, trash, binary preview, CRC,
// thumbnails and properties. Menu and entries are owned by this object. The window, settings
// and paths are borrowed and outlive it. Window thread only. Every action carries on past a
// failing step.
class ItemContextMenu : public QObject {
    Q_OBJECT
public:
    ItemContextMenu(FileListWindow& window, const Settings& settings, const AppPaths& paths,
                    Services services, QObject* parent = nullptr);
    ~ItemContextMenu() override;

    ItemContextMenuHooks hooks;

    enum class Source { None, FileList, FolderTree };

    // Prepares the menu for file-list row `row` (file mode). false, and no menu, when there is
    // no such row or its text is empty.
    bool prepareForFileRow(int row);
    // Prepares the menu for a folder-tree row (a folder path). false when it is empty.
    bool prepareForFolder(const QString& folder);
    // Fills the two program submenus and shows the entries for a file or a folder target.
    void buildProgramSubmenus(bool isFile);
    // Shows the prepared menu at a screen position (returns at once).
    void popup(const QPoint& globalPos);

    // --- The entries' actions, on the prepared target ---
    void openWith(int k); // "開く" entry k, 2..21
    void sendTo(int k);   // "送る" entry k, 2..21
    void openWithAssociatedProgram();
    void openFolder();
    void showProperties();
    void moveToTrash();
    void copyName();
    void computeCrc(int width); // 16 or 32
    void openBinaryPreview();
    void showThumbnails();
    void renameFile(int mode);
    void renameAllFiles();

    // --- The target ---
    Source source() const { return m_source; }
    int targetRow() const { return m_row; }
    QString targetFolder() const { return m_folder; }
    // The file-list target's path-list entry, or the folder-tree target's folder.
    QString targetItem() const;
    // 0 the file-list item, 1 the folder-tree folder.
    int thumbnailSourceMode() const { return m_thumbnailSourceMode; }
    const std::array<QString, kProgramSubmenuSize>& openWithTable() const { return m_openTable; }
    const std::array<QString, kProgramSubmenuSize>& sendToTable() const { return m_sendTable; }

    // --- The menu and its entries, named as the window names them ---
    QMenu* migiclick;
    QAction* namemenu1;
    QAction* namemenu11;
    QAction* sen0;
    QAction* Filezyouhou; // media information, "? x ?" until a lookup
    QAction* zyouhousen;
    QAction* folderopen;
    QAction* clickMenu0;
    QMenu* OpenMenu0;
    std::array<QAction*, kProgramSubmenuSize + 2> OpenMenu{}; // entries 2..21
    QMenu* SendtoMenu0;
    std::array<QAction*, kProgramSubmenuSize + 2> SendtoMenu{}; // entries 2..21
    QAction* sen1;
    QAction* clickMenu1;
    QAction* zyouhouRename;
    QAction* zyouhouALLRename;
    QAction* clickMenu3;
    QAction* sen2;
    QAction* BinaryOpen;
    QMenu* MenuCRCGet;
    std::map<int, QAction*> CRCGet; // 16 and 32
    QAction* MoveList1;
    QAction* clickMenu2sen;
    QAction* clickMenu2;

private:
    void buildMenu();
    void setHeader(const MenuHeader& header);
    void fillSubmenu(std::array<QAction*, kProgramSubmenuSize + 2>& entries,
                     std::array<QString, kProgramSubmenuSize>& table,
                     std::array<QString, kProgramSubmenuSize>& launchers, const QString& folder);
    void startProgram(const QString& program, const QStringList& arguments);
    // A launcher by its own Exec rules, any other shortcut's program with the item.
    void startEntry(const QString& launcher, const QString& program, const QString& item);
    QString targetPathOfRow(int row) const; // the path-list entry of a file-list row
    void removeRow(int row, const QString& path);

    FileListWindow& m_w;
    const Settings& m_settings;
    const AppPaths& m_paths;
    Services m_services;
    Source m_source = Source::None;
    int m_row = -1;
    QString m_folder;
    int m_thumbnailSourceMode = 0;
    std::array<QString, kProgramSubmenuSize> m_openTable;
    std::array<QString, kProgramSubmenuSize> m_sendTable;
    std::array<QString, kProgramSubmenuSize> m_openLaunchers;
    std::array<QString, kProgramSubmenuSize> m_sendLaunchers;
};

} // namespace quillon

#pragma once
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "platform/services.h"

#include <functional>
#include <memory>

namespace quillon {

namespace listing {
class FolderScan;
}

class FileListWindow;
struct Settings;
struct AppPaths;

struct ItemState;

// File mode of the file-list window: the drive box and folder tree, the quick-folder
// buttons, listing a folder with its totals, the search and its history, moving the
// selection, the mode switch, the list fonts, hover tooltips and drops. Connects to the
// window's controls in its constructor; the references must outlive it. Runs on the GUI
// thread only. Steps that fail have no effect and the next step runs.
class FolderBrowser : public QObject {
    Q_OBJECT
public:
    FolderBrowser(FileListWindow& window, Settings& settings, const AppPaths& paths,
                  const Services& services, ItemState& item, QObject* parent = nullptr);

    // --- Hooks, filled by the parts that come later (App wires them) ---
    // The item opener: a file-list row was chosen (origin 0 = file list).
    std::function<void(const QString& path, const QString& name, int origin)> onOpenItem;
    // The folder history: the folder tree arrived at a folder.
    std::function<void(const QString& folder)> onFolderHistoryAdd;
    // The settings dialog ("設定").
    std::function<void()> onOpenSettingsDialog;
    // The player window's wide-view toggle (Esc in the folder tree).
    std::function<void()> onWideToggle;
    // Open from outside: the first path dropped on the lists.
    std::function<void(const QString& text)> onOpenFromOutside;
    // Window tiling: the splitter handle dragged by dx pixels; "元のサイズに戻す".
    std::function<void(int dx)> onSplitterDragged;
    std::function<void()> onRestoreDefaultWidths;
    // Context menus: a file-list row, a folder-tree row, and the player window's main menu
    // (buttons, labels and the background).
    std::function<void(int row, const QPoint& globalPos)> onFileListContextMenu;
    std::function<void(const QString& folder, const QPoint& globalPos)> onFolderTreeContextMenu;
    std::function<void(const QPoint& globalPos)> onMainContextMenu;
    // Mode switch: the web page window (closed by every mode button), the web list (saved on
    // leaving web mode: inWebList tells whether it was showing rather than the link view),
    // entering web and virtual mode, and the end of the file and virtual switches (player
    // caption refresh, closing a running downloader).
    std::function<void()> onCloseWebPageWindow;
    std::function<void(bool inWebList)> onLeavingWebMode;
    std::function<void()> onEnterWebMode;
    std::function<void()> onEnterVirtualMode;
    std::function<void()> onModeSwitchEnd;
    // Hover in web mode: the player window's caption shows the row.
    std::function<void(const QString& rowText)> onWebRowHover;
    // Whether the player window is the active window (hover works only while one of the two
    // windows is active).
    std::function<bool()> isPlayerWindowActive;

    // --- Operations ---
    // Once at start-up after the settings are read: search box, Image4's tooltip, the start
    // folder (the command-line path when given, else the folder of StartFile, else the
    // application directory), the list font, the first listing.
    void initialise(const QString& commandLinePath = {});
    // Clear lists, list the folder tree's folder and complete the listing.
    void listFolder();
    // The files of folder into the file list (nothing while Shift is held). false when a
    // listing started by an event that ran meanwhile has filled the list instead.
    bool listFolderFiles(const QString& folder);
    // The path list from the file list and the totals text. false when a listing started by
    // an event that ran while the sizes were still being added up has taken over.
    bool completeFolderListing();
    // Everything that follows the folder tree arriving at a folder.
    void folderTreeChanged(const QString& folder);
    void selectPreviousItem();
    void selectNextItem();
    void goToFolder(const QString& path);
    // The folder picker; empty on cancel.
    QString pickFolder(const QString& initialFolder, QWidget* owner,
                       const QString& title = QStringLiteral("フォルダを選択してください"));
    // Selects and opens the first row whose path equals path (also when that row is already
    // selected); false when there is none.
    bool selectFullPath(const QString& path);
    // "|＝|": scrolls the selected row into view without opening it.
    void showSelection();
    void search();
    // Removes the search-history entry equal to text; false when there is none.
    bool removeSearchEntry(const QString& text);
    void startListExport();
    void chooseListFont(int index);
    // 0 network folder picker, 1 desktop, 2 documents, 3 the Folder setting.
    void quickFolder(int which);
    // 0 file, 1 web, 2 virtual. Nothing happens when that mode's button is already chosen.
    void switchMode(int mode);
    // Hover texts (also set as the tooltips): the file list's row under a viewport position
    // and the folder tree's row.
    QString fileListHover(const QPoint& viewportPos);
    QString folderTreeHover(const QPoint& viewportPos);

    double folderTotal() const { return m_total; }
    QString totalsTextShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void installFilters();
    void driveBoxChosen(int index);
    void fileListRowChanged(int row);
    void fillDriveBox();
    void setDriveBoxTo(const QString& path);
    void addSearchEntry(const QString& text);
    void loadSearchBox();
    void modeToFile();
    void modeToWeb();
    void modeToVirtual();
    void setFileModeElementsVisible(bool visible);
    void selectRowOfText(const QString& text);
    bool handleDrop(QEvent* event);
    bool windowsActive() const;
    void processEvents();

    FileListWindow& m_w;
    Settings& m_settings;
    const AppPaths& m_paths;
    Services m_services;
    ItemState& m_item;
    double m_total = 0;
    // The listing whose file list has been filled and whose path list and totals are next:
    // its rows, and its scan while worker threads may still be adding up sizes.
    QStringList m_listedRows;
    std::shared_ptr<listing::FolderScan> m_scan;
    quint64 m_listings = 0; // listings started, to tell when one ran inside another's events
    QString m_shownDrive;   // the drive box's entry of the folder last shown
    int m_splitterPressX = 0;
    bool m_splitterDragging = false;
};

} // namespace quillon

#pragma once
#include "main/browser/folder_tree.h"
#include "main/browser/list_box.h"

#include <QLabel>
#include <QWidget>

#include <array>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;

namespace quillon {

// A picture that acts as a button: reports the mouse button released over it.
class ImageButton : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void released(Qt::MouseButton button);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The file-list window, caption "ファイルリスト": the lists, the mode buttons, the folder
// controls and the search box. Holds the named controls and the operations that belong to
// the window itself (pairing the file list with the path list, clearing them, the
// horizontal extent, the list font, placing controls in twips). The behaviour of each part
// lives with that part (FolderBrowser, ModeSwitch, ...). Controls are owned by the window.
class FileListWindow : public QWidget {
    Q_OBJECT
public:
    explicit FileListWindow(int twipsPerPixel = 15, QWidget* parent = nullptr);

    // Mode buttons.
    QRadioButton* Option1; // "ﾌｧｲﾙ"
    QRadioButton* Option2; // "Web"
    QRadioButton* Option3; // "仮想"

    ListBox* List1; // file list (names), rows kept in listTextLess order
    ListBox* List2; // path list, never shown; row i is the full path of List1 row i

    // File mode.
    QComboBox* Drive1;
    FolderTree* Dir1;
    QLabel* Label1; // folder label
    QLabel* Label2; // "情報": the totals text is its tooltip
    ImageButton* Image1;
    ImageButton* Image2;
    ImageButton* Image3;
    ImageButton* Image4;
    QComboBox* Combo1;     // search box
    QPushButton* Command4; // "検索"
    QPushButton* Command5; // "設定"
    QPushButton* Command7; // "作成"

    // File and virtual mode.
    QPushButton* Command2; // "↑"
    QPushButton* Command1; // "↓"
    QPushButton* Command3; // "|＝|"

    // Archive frame (filled by the archive view).
    QGroupBox* Frame1;
    QComboBox* Combo5;
    ListBox* List4;

    QLabel* Label4; // splitter handle "⇔"

    // Web mode (filled by the web list and the link harvester).
    QLineEdit* Text2;
    QPushButton* Command8;  // "リストに追加"
    QPushButton* Command9;  // "すべて削除"
    QPushButton* Command10; // "<<Webモードにもどす"
    QComboBox* Combo4;      // category box
    QLineEdit* Text4;       // page address box
    QLabel* Label3;         // download progress label
    QTimer* Timer1;         // download progress timer, 200 ms
    QTimer* Timer2;         // download completion timer, 200 ms

    // Virtual mode (filled by the virtual folders).
    QTreeWidget* TreeView1;
    QPushButton* Command11; // "ﾌｫﾙﾀﾞ作成"
    QPushButton* Command12; // "変更"

    // Size menu of the splitter handle.
    QMenu* sizeMenu;            // "サイズメニュー"
    QAction* restoreSizeAction; // "元のサイズに戻す"
    QMenu* listFontMenu;        // "リストフォントサイズ"
    std::array<QAction*, 6> ListFontMenu01{};

    // 0 file, 1 web, 2 virtual.
    int listMode = 0;
    // Selection flags shared with the item opener, the archive view and the virtual folders.
    // reselectRequest / folderMatch: the next file-mode selection only restores a row (the
    // opener clears the flag and does not open the item). ignoreNextClick: the window drops
    // the next selection of a file-list row itself.
    bool reselectRequest = false;
    bool folderMatch = false;
    bool ignoreNextClick = false;

    // --- Pairing of the file list and the path list ---
    void clearLists();
    // Repaints both lists.
    void refreshLists();
    // Replaces the file list with names, sorted once (the path list is left empty); returns
    // the rows as they now stand.
    QStringList setFileListNames(QStringList names);
    // Fills the path list from the file list: prefix + row text, for every row in order.
    void fillPathListFromFileList(const QString& prefix);
    // The same, given the file list's rows (what setFileListNames returned).
    void fillPathListFromFileList(const QString& prefix, const QStringList& fileRows);
    // Makes the path list an exact copy of the file list (web mode keeps addresses in both).
    void mirrorPathList();
    // Puts name into its sorted place in the file list and path at the same row of the path
    // list; returns the row.
    int insertSortedPair(const QString& name, const QString& path);
    // First file-list row whose text equals text exactly, or -1.
    int fileRowOfText(const QString& text) const;
    // First path-list row equal to path, or -1.
    int pathRowOf(const QString& path) const;

    // The widest row in the list's font plus 5 pixels becomes its horizontal extent.
    static void setHorizontalExtent(ListBox* list);
    // The same, given the list's rows.
    static void setHorizontalExtent(ListBox* list, const QStringList& rows);
    // Keeps a combo box's drop-down list as wide as its widest entry.
    static void fitDropDownToItems(QComboBox* box);

    // List font sizes: index 0..5 -> point size and weight; applies to List1 and List4 and
    // checks the menu entry.
    void applyListFont(int index);
    static int listFontPointSize(int index);
    static bool listFontBold(int index);

    // --- Geometry in twips ---
    int twipsPerPixel() const { return m_tpp; }
    void setTwipsPerPixel(int tpp);
    int toPixels(int twips) const { return twips / m_tpp; }
    void placeTwips(QWidget* w, int left, int top, int width, int height);
    // The file list starts this far below the top and reaches the bottom edge.
    void setListTopTwips(int twips);
    int listTopTwips() const { return m_listTop; }
    // Places the controls whose size follows the window size.
    void layoutControls();

    // The archive frame is showing (it may be, even while the window itself is not shown).
    bool archiveFrameShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void placeControls();

    int m_tpp = 15;
    int m_listTop = 4320;
};

} // namespace quillon

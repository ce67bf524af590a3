#pragma once
#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quillon {

// The virtual folder editor, caption "仮想フォルダ作成": the group name, its folder list (in
// order, not sorted) and the buttons. It does its own list edits (drops, remove, move up and
// down); adding through the folder picker, saving and deleting are the virtual folders'
// (VirtualFolders wires them). A modeless top-level window without owner.
class VirtualFolderEditor : public QWidget {
    Q_OBJECT
public:
    explicit VirtualFolderEditor(int twipsPerPixel = 15);
    // The window this one belongs to: it opens centred on it, inside the screen. Empty: its
    // parent's window, else the window active as it opens.
    QPointer<QWidget> owner;

    QLabel* Label1;        // "仮想フォルダ名"
    QLineEdit* Text1;      // the group name
    QGroupBox* Frame1;     // "追加フォルダ"
    QListWidget* List1;    // the group's folders
    QPushButton* Command3; // "フォルダの追加"
    QPushButton* Command4; // "削除" (remove the selected folder)
    QPushButton* Command5; // "↑"
    QPushButton* Command6; // "↓"
    QPushButton* Command1; // "作成"
    QPushButton* Command2; // "キャンセル"
    QPushButton* Command7; // "削除" (delete the group)

    QStringList folders() const;
    void setFolders(const QStringList& folders);
    // Appends each dropped path that is no file-like path and not in the list yet.
    void dropPaths(const QStringList& paths);
    void removeSelected();
    void moveSelected(int by); // -1 up, +1 down

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw);
    int tpp_;
};

} // namespace quillon

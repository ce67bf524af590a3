#pragma once
// The picture menu "ピクチャー右クリック" (`pictureMenu`) and the mouse on a shown picture:
// the left drag and the right click that opens the menu instead of the form menu.
#include <QObject>
#include <QPoint>

#include <functional>

class QAction;
class QMenu;

namespace quillon {

class PictureView;
class PlayerWindow;

class PictureMenu : public QObject {
    Q_OBJECT
public:
    // Watches the player window's picture box and view; both are borrowed.
    PictureMenu(PlayerWindow& window, PictureView& view, QObject* parent = nullptr);
    ~PictureMenu() override;

    QMenu* pictureMenu = nullptr;
    QAction* PicMenuInfo0 = nullptr;
    QAction* pictureMenu0 = nullptr;  // "元画像を名前を付けて保存"
    QAction* pictureMenu01 = nullptr; // "表示画像を名前を付けて保存"
    QAction* basyoawaserumenu = nullptr;
    QMenu* ReSize0 = nullptr;
    QAction* awaserumenu = nullptr;
    QAction* awaserumenu2 = nullptr;
    QAction* gensundaimenu = nullptr;
    QAction* pictureMenu1 = nullptr;
    QAction* pictureMenu12 = nullptr;
    QAction* pictureMenu2 = nullptr;
    QAction* pictureMenu22 = nullptr;
    // "エフェクト": the picture effects add their entries here.
    QMenu* PicEffect0 = nullptr;
    QAction* pictureMenu3 = nullptr; // "プロパティ"

    // Shows the menu at a global position; tests replace it to record instead.
    std::function<void(QMenu* menu, const QPoint& globalPos)> popup;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    PlayerWindow& window_;
    PictureView& view_;
};

} // namespace quillon

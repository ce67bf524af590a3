#pragma once
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace quillon {

// The frame controller's window, caption "フレーム指定コントローラー": frame step buttons, the
// current frame, and the repeat-section group "区間再生". A view: FrameController wires the
// controls. A top-level window without owner; it deletes itself when closed.
class FrameControllerWindow : public QWidget {
    Q_OBJECT
public:
    explicit FrameControllerWindow(int twipsPerPixel = 15);
    // The window this one belongs to: it opens centred on it, inside the screen, and stays
    // above it while open. Empty: the window active as it opens.
    QPointer<QWidget> owner;

    QPushButton* Command1; // "<"  back 1 frame
    QPushButton* Command2; // ">"  forward 1 frame
    QPushButton* Command3; // "≪" back 10 frames
    QPushButton* Command4; // "≫" forward 10 frames
    QLineEdit* Text1;      // current frame number (display only)
    QTimer* Timer1;        // refreshes Text1 every second

    QGroupBox* Frame1;     // "区間再生"
    QLabel* Label1;        // "開始時間"
    QLineEdit* Text2;      // section start (display only)
    QLabel* Label3;        // "秒"
    QLabel* Label2;        // "終了時間"
    QLineEdit* Text3;      // section end (display only)
    QLabel* Label4;        // "秒"
    QPushButton* Command5; // "現再生時間を開始時間に設定"
    QPushButton* Command6; // "現再生時間を終了時間に設定"
    QCheckBox* Check1;     // "適用"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw);
    int tpp_;
};

} // namespace quillon

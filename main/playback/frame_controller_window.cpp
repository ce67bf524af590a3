#include "main/playback/frame_controller_window.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace quillon {
namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& tooltip = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!tooltip.isEmpty())
        b->setToolTip(tooltip);
    return b;
}

QLineEdit* box(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight);
    // Shown, never read back: typing into them would change nothing.
    e->setReadOnly(true);
    return e;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

FrameControllerWindow::FrameControllerWindow(int twipsPerPixel)
    // A tool window: the window system keeps it above the window it belongs to (its
    // transient parent, set as it opens), which a normal window would not be.
    : QWidget(nullptr, Qt::Tool), tpp_(twipsPerPixel > 0 ? twipsPerPixel : 15) {
    setObjectName(QStringLiteral("FrameControllerWindow"));
    setWindowTitle(QStringLiteral("フレーム指定コントローラー"));
    setAttribute(Qt::WA_DeleteOnClose);

    Command3 = button(this, "Command3", QStringLiteral("≪"), QStringLiteral("10フレーム戻します"));
    Command1 = button(this, "Command1", QStringLiteral("<"), QStringLiteral("1フレーム戻します"));
    Text1 = box(this, "Text1", QStringLiteral("1"));
    Command2 = button(this, "Command2", QStringLiteral(">"), QStringLiteral("1フレーム進めます"));
    Command4 = button(this, "Command4", QStringLiteral("≫"), QStringLiteral("10フレーム進めます"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    Frame1 = new QGroupBox(QStringLiteral("区間再生"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = label(Frame1, "Label1", QStringLiteral("開始時間"));
    Text2 = box(Frame1, "Text2", QStringLiteral("0"));
    Label3 = label(Frame1, "Label3", QStringLiteral("秒"));
    Label2 = label(Frame1, "Label2", QStringLiteral("終了時間"));
    Text3 = box(Frame1, "Text3", QStringLiteral("0"));
    Label4 = label(Frame1, "Label4", QStringLiteral("秒"));
    Command5 = button(Frame1, "Command5", QStringLiteral("現再生時間を開始時間に設定"));
    Command6 = button(Frame1, "Command6", QStringLiteral("現再生時間を終了時間に設定"));
    Check1 = new QCheckBox(QStringLiteral("適用"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));

    // Geometry in twips: the step row on top, the section group below.
    place(Command3, 120, 120, 600, 420);
    place(Command1, 760, 120, 480, 420);
    place(Text1, 1280, 150, 1200, 360);
    place(Command2, 2520, 120, 480, 420);
    place(Command4, 3040, 120, 600, 420);
    place(Frame1, 120, 660, 5520, 1980);
    place(Label1, 160, 360, 900, 300);
    place(Text2, 1100, 330, 1000, 330);
    place(Label3, 2160, 360, 300, 300);
    place(Label2, 160, 780, 900, 300);
    place(Text3, 1100, 750, 1000, 330);
    place(Label4, 2160, 780, 300, 300);
    place(Command5, 2500, 300, 2900, 390);
    place(Command6, 2500, 720, 2900, 390);
    place(Check1, 160, 1260, 1500, 360);
    // Wide enough for the buttons' texts in the desktop's font.
    const int textWidth = qMax(Command5->sizeHint().width(), Command6->sizeHint().width());
    if (textWidth * tpp_ > 2900) {
        const int extra = textWidth * tpp_ - 2900 + 120;
        place(Command5, 2500, 300, 2900 + extra, 390);
        place(Command6, 2500, 720, 2900 + extra, 390);
        place(Frame1, 120, 660, 5520 + extra, 1980);
    }
    setFixedSize((Frame1->geometry().right() + 1) + 120 / tpp_,
                 (Frame1->geometry().bottom() + 1) + 120 / tpp_);
}

void FrameControllerWindow::place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw) {
    w->setGeometry(leftTw / tpp_, topTw / tpp_, widthTw / tpp_, heightTw / tpp_);
}

void FrameControllerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opened by the program, not shown again by the window manager after a minimise.
    if (!event->spontaneous())
        placeToolWindow(this, owner, true);
}

} // namespace quillon

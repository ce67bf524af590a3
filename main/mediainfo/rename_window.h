#pragma once
#include <QPointer>
#include <QWidget>

class QAction;
class QListWidget;
class QMenu;
class QPushButton;

namespace quillon {

// The rename window, caption "リネーム": the proposed names (several can be selected), the
// hidden list of the files' full paths in the same order, the start button and the right-click
// menu. A view: RenameTools fills it and does what its controls ask. Deletes itself when
// closed. GUI thread only.
class RenameWindow : public QWidget {
    Q_OBJECT
public:
    explicit RenameWindow(int twipsPerPixel = 15, QWidget* parent = nullptr);
    // The window this one belongs to: it opens centred on it, inside the screen. Empty: its
    // parent's window, else the window active as it opens.
    QPointer<QWidget> owner;

    QListWidget* List1;    // proposed names, extended selection
    QListWidget* List2;    // full paths, never shown; row i belongs to List1 row i
    QPushButton* Command1; // "リネーム開始"
    QMenu* ReNameMenu;     // "リネームメニュー"
    QAction* checkout;     // "リネームしない"

    int twipsPerPixel() const { return m_tpp; }
    // Places List1 and Command1 for the current window size (nothing while minimised).
    void layoutControls();

    static constexpr int kButtonWidthTwips = 1455;
    static constexpr int kButtonHeightTwips = 375;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_tpp;
};

} // namespace quillon
